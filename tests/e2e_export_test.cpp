// Every export of a full project, through the menu commands of its window:
// sessions (one billed), expenses with tax, flat rates, payments, balance,
// credit and discount. What each export writes must read back into the
// cells and figures the project window shows.

#include "ExportTestSupport.h"
#include "FakeServices.h"
#include "PrintedPdf.h"
#include "TestSupport.h"

#include "app/App.h"
#include "app/MenuBar21.h"
#include "exchange/CustomImport.h"
#include "exchange/CustomImportWindow.h"
#include "exchange/ExportCommands.h"
#include "exchange/ExportListboxWindow.h"
#include "exchange/ExportWindow2.h"
#include "exchange/SummaryExport.h"
#include "exchange/copiedWindow.h"
#include "invoice/InvoiceModule.h"
#include "invoice/InvoiceProject.h"
#include "platform/Amount.h"
#include "platform/ListBox.h"
#include "platform/RecordingGraphics.h"
#include "platform/Windows.h"
#include "projectwindow/SessionMath.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

using platform::ListBox;
namespace col = sessionMath::sessionCol;
namespace itemCol = sessionMath::itemCol;
namespace sumCol = summaryExport::column;

namespace {

// The path is taken from this source file's own location, so the fixture is found whatever the
// working directory is, but the source tree must be present when the tests run.
QString fixture(const QString& name)
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("data/projectfile/") + name);
}

// A fresh App, a project window and two temporary folders are set up for each test. The data
// folder holds the project and serves as the program's data folder; the out folder takes the
// exports, so that what an export writes never mixes with project files.
class ExportEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<App>();
        exchange::registerExportWindows();
        data = testsupport::makeTempFolder(QStringLiteral("data"));
        out = testsupport::makeTempFolder(QStringLiteral("out"));
        PrefsModule::gDataFolder = data;
        Globals::gInProgressString = QStringLiteral("In Progress");
        Globals::gInvoiceSentString = QStringLiteral("Invoice Sent");
        // The fixture is copied into the data folder and opened from there, because a test may
        // save the window, and that must not change the fixture the other tests start from.
        const QString path = data + "/Acme - Website";
        testsupport::writeFile(path, testsupport::readFile(fixture("full_project")));
        w = app->displayProject(path);
        ASSERT_TRUE(w);
        // Called directly rather than left to a timer, so that its work is done before a test
        // looks at the check marks of the lists.
        w->SetChecksTimer_Action();
        platform::bringToFront(w);
    }
    void TearDown() override
    {
        // The export windows that a test opened go first, while the App still exists. One that was
        // not opened comes back as null, and deleting null does nothing. The casts give the braced
        // list one common element type, without which it would not compile.
        for (QWidget* other : {static_cast<QWidget*>(platform::existing<ExportWindow2>()),
                               static_cast<QWidget*>(platform::existing<ExportListboxWindow>()),
                               static_cast<QWidget*>(platform::existing<copiedWindow>())})
            delete other;
        // A QPointer turns null when its window is deleted, so this also covers a SetUp that
        // failed to open the project.
        if (w) {
            w->AutoButton3->hide();
            delete w.data();
        }
        // The App goes last, after the windows that were opened under it.
        app.reset();
    }

    // Runs a menu command by its name. A missing or disabled item is recorded as a test failure
    // and gives false. An enabled item gives what the menu bar returns, so false without a failure
    // means that the bar did not report the command as handled; the summary test relies on that
    // difference.
    static bool choose(const char* name)
    {
        platform::MenuBar& bar = MenuBar21();
        // Enabling is worked out afresh before the item is looked at, since it may have changed
        // since the last command.
        bar.updateEnabling();
        platform::MenuItem* item = bar.find(QString::fromLatin1(name));
        EXPECT_TRUE(item && item->isEnabled()) << name;
        return item && item->isEnabled() && bar.choose(item);
    }

    // Picks the cells in the order of the given columns, not in the list's own order, so an
    // expected record can be written in the column order of the exported file.
    static QStringList cells(const ListBox* list, int row, std::initializer_list<int> columns)
    {
        QStringList out;
        for (int c : columns)
            out << list->Cell(row, c);
        return out;
    }

    // The name is given with its extension, unlike the answers queued for the file dialog: the
    // answer "report" is read back here as "report.txt".
    QString read(const QString& name) const { return QString::fromUtf8(testsupport::readFile(out + "/" + name)); }

    // The delimited export with headings and totals, chosen in the Export
    // Data window, into out/<name>.csv; false when the window did not open.
    bool exportWithHeadingsAndTotals(const char* name) const
    {
        if (!choose("FileExportProjectData"))
            return false;
        ExportWindow2* dialog = platform::existing<ExportWindow2>();
        if (!dialog)
            return false;
        // These two boxes are the headings and the totals. They are set on at each call, so the
        // result does not hang on how the dialog opens.
        dialog->CheckBox21->setChecked(true);
        dialog->CheckBox22->setChecked(true);
        // The answer must be queued before the click, because the click asks for the file. click()
        // runs the button's handlers before it returns, so a caller can read the file at once.
        fakeServices().fileAnswers.enqueue(out + "/" + name);
        dialog->PushButton1->click();
        return true;
    }

    std::unique_ptr<App> app;
    // A guarded pointer, so that TearDown can tell whether the window still exists.
    QPointer<logWindow> w;
    QString data;
    QString out;
};

} // namespace

// Guards the facts of the fixture that the other tests build on, such as the billed session in row
// 1 and the taxed first expense. If the fixture is changed, this test should fail first and show
// why the others do.
TEST_F(ExportEndToEnd, TheProjectIsWhatTheTestsExpect)
{
    EXPECT_EQ(w->listbox1->ListCount(), 3);
    EXPECT_TRUE(w->listbox1->CellCheck(1, 0)); // one billed session
    EXPECT_EQ(w->exBox->ListCount(), 2);
    EXPECT_NE(w->exBox->Cell(0, itemCol::Tax), "0.00");
    EXPECT_EQ(w->frbox->ListCount(), 2);
    EXPECT_EQ(w->paymentBox->ListCount(), 2);
    EXPECT_FALSE(w->myBalance.isEmpty());
    EXPECT_FALSE(w->myDiscount.isEmpty());
}

TEST_F(ExportEndToEnd, DelimitedDataReadsBackIntoTheWindowsCells)
{
    ASSERT_TRUE(exportWithHeadingsAndTotals("data"));

    // The records are checked strictly in sequence: at++ uses up one record per expectation, so a
    // missing or extra record also shifts the checks after it. value() gives an empty list past
    // the end, which makes a short file fail instead of crash.
    const QList<QStringList> records = testsupport::readDelimited(read("data.csv"), QLatin1Char(','));
    int at = 0;
    EXPECT_EQ(records.value(at++), QStringList{"Client: " + w->myClientName});
    EXPECT_EQ(records.value(at++), QStringList{"Project: " + w->myProjectName});
    EXPECT_EQ(records.value(at++), QStringList{"Invoice #: " + w->invNumFld->text()});
    EXPECT_EQ(records.value(at++), (QStringList{"Date", "Start", "End", "Time", "Rate", "Total", "Description"}));
    for (int row = 0; row < w->listbox1->ListCount(); ++row)
        EXPECT_EQ(records.value(at++), cells(w->listbox1, row,
                                             {col::Date, col::Start, col::End, col::Time, col::Rate, col::Amount,
                                              col::Description}))
            << row;
    // The billed session is named before the time charges, which leave it
    // out.
    EXPECT_EQ(records.value(at++), (QStringList{"BILLED (not in TOTALS):", w->listbox1->Cell(1, col::Time),
                                               w->listbox1->Cell(1, col::Amount)}));
    // The project is taxed: the tax the time charges hold is named before
    // them, so that the unbilled rows and the tax add up to them.
    ASSERT_TRUE(w->TaxCheckBox->isChecked());
    // Sums the sessions without a check mark in column 0, because the charges leave out the billed
    // ones.
    double unbilled = 0;
    for (int row = 0; row < w->listbox1->ListCount(); ++row)
        if (!w->listbox1->CellCheck(row, 0))
            unbilled += platform::amountValue(w->listbox1->Cell(row, col::Amount));
    const QStringList tax = records.value(at++);
    // Must stop the test here, since the next lines index the three fields directly.
    ASSERT_EQ(tax.size(), 3);
    // The middle field stays empty so that the amount falls in the third field, under the same
    // position as in the TOTALS record.
    EXPECT_EQ(tax[0], "TAX (" + w->taxFld->text() + "%):");
    EXPECT_EQ(tax[1], "");
    // Both sides are sums of amounts read from text, hence a small tolerance instead of an exact
    // comparison.
    EXPECT_NEAR(unbilled + platform::amountValue(tax[2]), platform::amountValue(w->StaticText10->text()), 0.001);
    // The tax is the one the project's invoice states.
    PrefsModule::gTaxText = QStringLiteral("Tax");
    // This graphics object records the texts drawn on it, so the invoice's figures can be read
    // without a page or a printer.
    platform::RecordingGraphics g(612, 792);
    invoiceModule::drawInvoice(g, invoiceModule::invoiceProject(*w), invoiceModule::Output::Preview);
    QStringList invoiceTax;
    // A tax text looks like "Tax (18%) = 693.00". The figure is what follows the last " = ", and
    // the 3 skips the length of that separator.
    for (const QString& t : g.texts())
        if (t.startsWith(PrefsModule::gTaxText + " ("))
            invoiceTax << t.mid(t.lastIndexOf(" = ") + 3);
    // Exactly one tax text is needed; otherwise the index below would be out of range or the
    // choice of line would be a guess.
    ASSERT_EQ(invoiceTax.size(), 1) << g.texts().join('|').toStdString();
    EXPECT_DOUBLE_EQ(platform::amountValue(tax[2]), platform::amountValue(invoiceTax[0]));
    // Without this, the comparison above would also pass if both sides were zero.
    EXPECT_NE(platform::amountValue(tax[2]), 0);
    EXPECT_EQ(records.value(at++), (QStringList{"TOTALS:", w->StaticText19->text(), w->StaticText10->text()}));
    // The order of the entries is the order of the sections in the file, because the same running
    // index goes on through them.
    const struct {
        ListBox* list;
        const char* heading;
        QString total;
    } sections[] = {{w->exBox, "Expenses", w->totalExFld->text()},
                    {w->frbox, "Flat Rate", w->totalFrFld->text()},
                    {w->paymentBox, "Payments", w->totalPayments->text()}};
    for (const auto& s : sections) {
        // An empty line parts the sections and is read as a record with a single empty field.
        EXPECT_EQ(records.value(at++), QStringList{""});
        EXPECT_EQ(records.value(at++), (QStringList{s.heading, "Amount"}));
        for (int row = 0; row < s.list->ListCount(); ++row)
            EXPECT_EQ(records.value(at++), cells(s.list, row, {itemCol::Description, itemCol::Amount})) << s.heading;
        // What the total leaves out and adds (each list has a billed row).
        EXPECT_TRUE(records.value(at).value(0).startsWith("BILLED")) << s.heading;
        // The number of these lines depends on what the section holds, so they are skipped by
        // their first word. Past the last record value() gives an empty text, which does not
        // match, so the loop ends.
        while (QRegularExpression("^(BILLED|TAX|TRAVEL)").match(records.value(at).value(0)).hasMatch())
            ++at;
        EXPECT_EQ(records.value(at++), (QStringList{"TOTAL:", s.total}));
    }
    // Nothing may follow the last total.
    EXPECT_EQ(at, records.size());
}

// A taxed project (60.00 an hour, sessions of 100.00 and 3750.00, tax
// 18 %) exported with headings and totals: a sheet that sums the file's
// session rows and the tax line it names comes to the "TOTALS:" charges,
// and each of the three is the figure the invoice states. The text report
// names the tax before its total in the same way.
TEST_F(ExportEndToEnd, ATaxedProjectsDelimitedExportAddsUpAsItsInvoice)
{
    // The fixture's sessions are removed from the top until none is left, so that the figures
    // below come from the two new rows alone.
    while (w->listbox1->ListCount() > 0)
        w->listbox1->RemoveRow(0);
    for (const auto& [minutes, description] : {std::pair{"100", "Design"}, std::pair{"3750", "Build"}}) {
        // The row starts as 13 empty cells, and those not set here stay empty. Time and Amount are
        // among them; the amounts are checked after the recalculation below.
        QStringList row(13);
        row[col::Date] = "2026-12-01";
        row[col::Pause] = "0";
        row[col::Rate] = "60.00";
        row[col::Description] = description;
        row[col::Minutes] = minutes;
        row[col::Billed] = "notbilled";
        w->listbox1->AddRow(row);
    }
    w->TaxCheckBox->setChecked(true);
    w->taxFld->setText("18");
    // At 60.00 an hour, 100 minutes come to 100.00 and 3750 minutes to 3750.00, together 3850.00.
    // The tax of 18 % is 693.00, which makes the 4543.00 asserted below. The box and the rate must
    // be set before this call.
    w->recalcTotalMins2();
    ASSERT_EQ(cells(w->listbox1, 1, {col::Amount}), QStringList{"3750.00"});
    ASSERT_EQ(w->StaticText10->text(), "4543.00");

    // What the invoice states: the charges before tax, the tax, the total.
    PrefsModule::gTimeChargesText = QStringLiteral("Time Charges");
    PrefsModule::gTaxText = QStringLiteral("Tax");
    PrefsModule::gTotalTimeChargesText = QStringLiteral("Total Time Charges");
    platform::RecordingGraphics g(612, 792);
    invoiceModule::drawInvoice(g, invoiceModule::invoiceProject(*w), invoiceModule::Output::Preview);
    // Finds the first recorded text that begins with the caption and reads the number after its
    // last " = ". A caption that is not there is noted with ADD_FAILURE and read as 0.0, because
    // an ASSERT returns no value and cannot be used in a lambda that returns a number.
    const auto invoiceFigure = [&g](const QString& caption) {
        for (const QString& t : g.texts())
            if (t.startsWith(caption))
                return platform::amountValue(t.mid(t.lastIndexOf(" = ") + 3));
        ADD_FAILURE() << caption.toStdString() << " not on the invoice: " << g.texts().join('|').toStdString();
        return 0.0;
    };
    const double invoiceBefore = invoiceFigure(PrefsModule::gTimeChargesText + " = ");
    const double invoiceTax = invoiceFigure(PrefsModule::gTaxText + " (18%) = ");
    const double invoiceTotal = invoiceFigure(PrefsModule::gTotalTimeChargesText + " = ");

    ASSERT_TRUE(exportWithHeadingsAndTotals("taxed"));

    // Read as a spreadsheet reads it: by Python's csv module where it is
    // installed.
    const QString path = out + "/taxed.csv";
    // The executable is looked up on the search path. An empty result means that it is not
    // installed, and the test support's own reader takes its place, so the test runs either way.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QString error;
    const QList<QStringList> records = python.isEmpty()
                                           ? testsupport::readDelimited(read("taxed.csv"), QLatin1Char(','))
                                           : testsupport::readStrictlyWithPython(python, path, QLatin1Char(','), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    qsizetype at = 0;
    // Passes over the client, project and invoice lines up to the column headings.
    while (at < records.size() && records[at].value(0) != "Date")
        ++at;
    ASSERT_LT(at, records.size());
    // The column is found by its heading, as a user summing the sheet would find it, and not by a
    // fixed number.
    const qsizetype amountColumn = records[at].indexOf("Total");
    double rows = 0;
    // Steps past the headings, then takes records while they begin with the year of the two
    // sessions. The first other record, which must be the tax line, ends the loop and leaves the
    // index on it.
    for (++at; at < records.size() && records[at].value(0).startsWith("2026-"); ++at)
        rows += platform::amountValue(records[at].value(amountColumn));
    ASSERT_EQ(records.value(at), (QStringList{"TAX (18%):", "", "693.00"}));
    // The index moves on to the TOTALS record after the tax is read.
    const double tax = platform::amountValue(records[at++].value(2));
    ASSERT_EQ(records.value(at).value(0), "TOTALS:");
    const double total = platform::amountValue(records[at].value(2));
    EXPECT_DOUBLE_EQ(rows, 3850);
    // 3850 and 693 make 4543, so the file adds up by itself before its figures are held against
    // the invoice.
    EXPECT_DOUBLE_EQ(rows + tax, total);
    EXPECT_DOUBLE_EQ(rows, invoiceBefore);
    EXPECT_DOUBLE_EQ(tax, invoiceTax);
    EXPECT_DOUBLE_EQ(total, invoiceTotal);

    fakeServices().fileAnswers.enqueue(out + "/report");
    ASSERT_TRUE(choose("FileExportProjectasText"));
    const QStringList lines = read("report.txt").split(QLatin1Char('\n'));
    // The whole line has to match, with a Tab before the amount. indexOf gives -1 when it is
    // absent, which the next line catches before the position is used.
    const qsizetype taxLine = lines.indexOf("TAX (18%):\t693.00");
    ASSERT_GE(taxLine, 0);
    EXPECT_EQ(lines.value(taxLine + 1), "TOTAL:\t4543.00");
}

// A project with billed sessions, expenses and flat rates, and taxed
// expenses, goes out through the delimited export with its totals and the
// text report: every total it writes is what the window shows, and the rows
// listed above it, less the billed ones a line names, with the tax (and the
// travel) a line names, add up to it. Read as a spreadsheet reads it.
TEST_F(ExportEndToEnd, EveryExportedTotalAddsUpTheRowsAndLinesAboveIt)
{
    // Tax is switched on and the totals worked out before the shown figures are read; otherwise
    // the window's figures could belong to the earlier state.
    w->TaxCheckBox->setChecked(true);
    w->recalcTotalMins2();
    // A billed session and a billed expense are needed here, or the lines that name billed amounts
    // would not be put to the test.
    ASSERT_TRUE(w->listbox1->CellCheck(1, 0));
    ASSERT_TRUE(w->exBox->CellCheck(1, 0));
    // Sessions, expenses, flat rates, payments: the order matters, because the totals found in
    // each file are compared with this as one list.
    const QStringList shown{w->StaticText10->text(), w->totalExFld->text(), w->totalFrFld->text(),
                            w->totalPayments->text()};
    ASSERT_TRUE(exportWithHeadingsAndTotals("billed"));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QString error;
    const QList<QStringList> records =
        python.isEmpty() ? testsupport::readDelimited(read("billed.csv"), QLatin1Char(','))
                         : testsupport::readStrictlyWithPython(python, out + "/billed.csv", QLatin1Char(','), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The first function gives the amount's column for a heading record and -1 for other records;
    // the second tells which records may count as rows.
    const QStringList delimitedTotals = testsupport::checkTotalsAddUp(
        records,
        [](const QStringList& r) -> int {
            // With the headings Date, Start, End, Time, Rate, Total, Description this gives 5.
            if (r.value(0) == "Date")
                return int(r.indexOf("Total"));
            // The item sections hold a description and an amount, so their amount is in column 1.
            return r.value(0) == "Expenses" || r.value(0) == "Flat Rate" || r.value(0) == "Payments" ? 1 : -1;
        },
        [](const QStringList& r) { return !r.value(0).isEmpty(); });
    EXPECT_EQ(delimitedTotals, shown) << read("billed.csv").toStdString();

    fakeServices().fileAnswers.enqueue(out + "/report");
    ASSERT_TRUE(choose("FileExportProjectasText"));
    QList<QStringList> lines;
    // Splitting at Tabs keeps the empty fields. An item line, which ends in a Tab, gives three
    // fields. A session line has doubled Tabs between most columns and gives eight: date, time,
    // empty, rate, empty, amount, empty, description.
    for (const QString& line : read("report.txt").split(QLatin1Char('\n')))
        lines << line.split(QLatin1Char('\t'));
    const QStringList reportTotals = testsupport::checkTotalsAddUp(
        lines,
        [](const QStringList& r) -> int {
            // The amount is the sixth field of a session line, counted with the empty ones between
            // the doubled Tabs. "Amount" is asked for as well, so a line that merely begins with
            // "Date" is not taken for the heading.
            if (r.value(0) == "Date" && r.contains("Amount"))
                return 5;
            // A section heading stands alone on its line, so one with further fields is not taken
            // for a heading.
            return r.size() == 1 && (r[0] == "Expenses" || r[0] == "Flat Rate Items" || r[0] == "Payments") ? 1 : -1;
        },
        // A session's line, not its notes; an item's line ends in a Tab.
        [](const QStringList& r) { return r.size() >= 3 && (r.size() < 8 || r[2].isEmpty()); });
    EXPECT_EQ(reportTotals, shown) << read("report.txt").toStdString();
}

// Exports the project with commas and with Tabs, reads each file back through the import's reader,
// and then takes the comma file through the import window into the same project.
TEST_F(ExportEndToEnd, DelimitedExportsReadBackThroughTheCustomImport)
{
    // Descriptions that a split at every delimiter would cut.
    w->listbox1->Cell(0, col::Description, "Design, review \"v2\"\nand a second line");
    // Holds a Tab, a comma and quotes, so that both delimiters meet a cell containing them.
    w->listbox1->Cell(2, col::Description, "Call\tback, \"soon\"");
    const int sessions = w->listbox1->ListCount();
    // The order in which the columns stand in the file. Pause is not among them, so the import
    // must be told to skip it.
    const std::initializer_list<int> exported = {col::Date, col::Start,  col::End,        col::Time,
                                                 col::Rate, col::Amount, col::Description};
    // The import's field numbers for Date, Start, End, Pause (not exported),
    // Time, Rate, Amount and Description.
    const std::array<qint64, 8> fields = {1, 2, 3, 0, 4, 5, 6, 7};
    // One round for each delimiter. Its name also serves as the file name, which gives comma.csv
    // and tab.csv.
    for (const char* delimiter : {"comma", "tab"}) {
        Globals::gExDelimiter = QString::fromLatin1(delimiter);
        ASSERT_TRUE(choose("FileExportProjectData"));
        ExportWindow2* dialog = platform::existing<ExportWindow2>();
        ASSERT_TRUE(dialog);
        // Checks the boxes one by one, whatever their state on opening, so that the columns
        // wanted, the headings and the totals are in the file.
        for (QCheckBox* b : {dialog->CheckBox12, dialog->CheckBox13, dialog->CheckBox16, dialog->CheckBox1,
                             dialog->CheckBox2, dialog->CheckBox3, dialog->CheckBox7, dialog->CheckBox4,
                             dialog->CheckBox23, dialog->CheckBox5, dialog->CheckBox9, dialog->CheckBox21,
                             dialog->CheckBox22})
            b->setChecked(true);
        fakeServices().fileAnswers.enqueue(out + "/" + delimiter);
        dialog->PushButton1->click();

        customImport::Mapping m;
        m.fields = fields;
        // The reader gets the character the export itself uses for this setting, so the two cannot
        // disagree about it.
        m.delimiter = QString(exportRules::delimiterOf(Globals::gExDelimiter));
        const customImport::ReadResult r =
            customImport::readDelimitedFile(out + "/" + delimiter + ".csv", m);
        // The file also has headings, totals and item sections, and the first description spans
        // two lines. An equal count shows that none of these turned into a session of its own.
        ASSERT_EQ(r.rows.size(), sessions) << delimiter;
        for (int row = 0; row < sessions; ++row) {
            QStringList expected = cells(w->listbox1, row, exported);
            if (m.delimiter == "\t") // the Tab export writes blanks for tabs and line breaks
                for (QString& cell : expected)
                    cell = exportRules::flatCell(cell, QLatin1Char('\t'));
            QStringList read;
            // The cells read are indexed by the window's columns, not by their position in the
            // file, so the mapping is tested along with the reading.
            for (int c : exported)
                read << r.rows[row].cells[c];
            EXPECT_EQ(read, expected) << delimiter << " row " << row;
        }
    }

    // Through the import window, into the project that was exported.
    CustomImportWindow* import = CustomImportWindow::openFor(w);
    // EditField1 to EditField8 take the eight numbers in order, so EditField4 gets the 0 for the
    // pause that was not exported.
    for (int i = 0; i < 8; ++i)
        import->findChild<QLineEdit*>(QStringLiteral("EditField%1").arg(i + 1))->setText(QString::number(fields[i]));
    // The comma file is used because it keeps Tabs and line breaks in the descriptions, which the
    // Tab file has turned into blanks.
    fakeServices().fileAnswers.enqueue(out + "/comma.csv");
    ASSERT_TRUE(import->PushButton1_Action());
    // The import adds to the project instead of replacing it: three sessions become six, and the
    // copies stand after the originals in the same order.
    ASSERT_EQ(w->listbox1->ListCount(), 2 * sessions);
    for (int row = 0; row < sessions; ++row)
        EXPECT_EQ(cells(w->listbox1, sessions + row, {col::Date, col::Start, col::End, col::Rate, col::Description}),
                  cells(w->listbox1, row, {col::Date, col::Start, col::End, col::Rate, col::Description}));
}

TEST_F(ExportEndToEnd, TextReportAndCopyProjectHoldTheWindowsFigures)
{
    fakeServices().fileAnswers.enqueue(out + "/report");
    ASSERT_TRUE(choose("FileExportProjectasText"));
    const QString report = read("report.txt");
    const QStringList lines = report.split(QLatin1Char('\n'));

    // Each session line: date, time, rate, amount and description as shown.
    for (int row = 0; row < w->listbox1->ListCount(); ++row) {
        const QStringList fields = cells(w->listbox1, row, {col::Date, col::Time, col::Rate, col::Amount, col::Description});
        // Date and time are parted by one Tab, the later fields by two.
        const QString line = fields[0] + "\t" + fields[1] + "\t\t" + fields[2] + "\t\t" + fields[3] + "\t\t" + fields[4];
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    }
    // The notes of the first session, as the notes field shows them.
    EXPECT_TRUE(report.contains("\nCall client\nSend notes\n\n"));
    for (const QString& total : {w->StaticText10->text(), w->totalExFld->text(), w->totalFrFld->text(),
                                 w->totalPayments->text()})
        EXPECT_TRUE(lines.contains("TOTAL:\t" + total)) << total.toStdString();
    for (int row = 0; row < w->exBox->ListCount(); ++row)
        EXPECT_TRUE(lines.contains(w->exBox->Cell(row, itemCol::Description) + "\t" + w->exBox->Cell(row, itemCol::Amount) + "\t"));
    EXPECT_TRUE(lines.contains("Balance Forward:\t" + w->myBalance));
    EXPECT_TRUE(lines.contains("Discount:\t" + w->myDiscount));
    // The report ends with a line break, so the split leaves an empty last entry and the grand
    // total is the one before it.
    EXPECT_EQ(lines.value(lines.size() - 2), "GRAND TOTAL:\t" + w->grandTotalFld->text());
    EXPECT_FALSE(report.contains(QLatin1Char('\r')));

    ASSERT_TRUE(choose("EditCopyProject"));
    // The clipboard must hold the same text as the file, character for character, so the checks
    // above cover the copy too.
    EXPECT_EQ(fakeServices().clipboard, report);
    EXPECT_TRUE(platform::isOpen(platform::existing<copiedWindow>()));
    // The window's flag must be down again once the copy is made.
    EXPECT_FALSE(w->copyProject);
}

TEST_F(ExportEndToEnd, SummaryOfAllProjectsHoldsTheProjectsFigures)
{
    // Beside the project: the folder's side files.
    testsupport::writeFile(data + "/StatusList", "Begun\n");
    testsupport::writeFile(data + "/RecentProjects", "Acme - Website\n");
    QDir(data).mkdir("File Lists");
    // Saves the window first, so that the project's file and the figures compared below are in the
    // same state.
    w->saveTheData();

    ASSERT_FALSE(choose("FileExportProjectSummary")); // an application command: passed on
    ExportListboxWindow* summary = platform::existing<ExportListboxWindow>();
    ASSERT_TRUE(summary);
    ASSERT_EQ(summary->ListBox1->ListCount(), 1);
    // The list has a single row, as asserted above, so row 0 is the project.
    auto cell = [&](int c) { return summary->ListBox1->Cell(0, c); };
    EXPECT_EQ(cell(sumCol::Date), w->statusDate);
    EXPECT_EQ(cell(sumCol::Invoice), w->invNumFld->text());
    EXPECT_EQ(cell(sumCol::Client), w->myClientName);
    EXPECT_EQ(cell(sumCol::Project), w->myProjectName);
    EXPECT_EQ(cell(sumCol::Sessions), w->StaticText10->text());
    EXPECT_EQ(cell(sumCol::Travel), w->EditField4->text());
    EXPECT_EQ(cell(sumCol::Balance), w->myBalance);
    EXPECT_EQ(cell(sumCol::Credit), w->myCredit);
    EXPECT_EQ(cell(sumCol::Discount), w->myDiscount);
    EXPECT_EQ(cell(sumCol::Payments), w->totalPayments->text());
    // Every item's amount before tax, billed or not, as the lists show them.
    for (const auto& [list, column] : {std::make_pair(w->exBox, sumCol::Expenses), std::make_pair(w->frbox, sumCol::FlatRates)}) {
        // Each list is summed on its own, for expenses and flat rates, and compared with the
        // column paired with it.
        double sum = 0;
        for (int row = 0; row < list->ListCount(); ++row)
            sum += platform::amountValue(list->Cell(row, itemCol::Amount));
        EXPECT_DOUBLE_EQ(platform::amountValue(cell(column)), sum);
    }

    fakeServices().fileAnswers.enqueue(out + "/summary");
    summary->BevelButton1->click();
    const QStringList fileLines = read("summary.txt").split('\n');
    // The headings, the one project, and the empty entry after the final line break.
    ASSERT_EQ(fileLines.size(), 3);
    // The heading line names the columns, as the list does.
    QStringList headings;
    QStringList shown;
    // Collects both lines over the full range of columns. In the file a Tab follows each field,
    // the last one included, which is why one is added after the join.
    for (int c = 0; c < sumCol::Count; ++c) {
        headings << summary->ListBox1->Heading(c);
        shown << cell(c);
    }
    EXPECT_EQ(fileLines[0], headings.join('\t') + "\t");
    EXPECT_EQ(fileLines[1], shown.join('\t') + "\t");
}

TEST_F(ExportEndToEnd, PrintedLogAndPaymentMessage)
{
    const QString pdf = out + "/log.pdf";
    // Queued before the command, which prints to this file, so its text can be read back
    // afterwards.
    fakeServices().printFiles.enqueue(pdf);
    ASSERT_TRUE(choose("FilePrintSessionsLog"));
    const QString text = testsupport::pdfText(pdf);
    EXPECT_TRUE(text.contains("Sessions Log: Acme - Website"));
    for (int row = 0; row < w->listbox1->ListCount(); ++row) {
        EXPECT_TRUE(text.contains("Amount: " + w->listbox1->Cell(row, col::Amount))) << row;
        // An empty text is contained in any text, so checking it would prove nothing.
        if (!w->listbox1->Cell(row, col::Description).isEmpty())
            EXPECT_TRUE(text.contains(w->listbox1->Cell(row, col::Description))) << row;
    }

    // The project's client must be known for the message to find an address; the company name is
    // the one in the project's title.
    ClientClass acme;
    acme.ClientName = QStringLiteral("Ann");
    acme.ClientCompany = QStringLiteral("Acme");
    acme.ClientEmail = QStringLiteral("ann@acme.example");
    PrefsModule::clientClassData = {acme};
    // Set together with the list, since the count is held apart from it and must agree.
    PrefsModule::clientCount = 1;
    ASSERT_TRUE(choose("OptionsSendPaymentReceivedEmail"));
    ASSERT_EQ(fakeServices().mails.size(), 1);
    EXPECT_EQ(fakeServices().mails[0].to, "ann@acme.example");
    EXPECT_TRUE(fakeServices().mails[0].body.startsWith("Payment has been received in the amount of " + w->myCurrency
                                                        + w->totalPayments->text() + "."))
        << fakeServices().mails[0].body.toStdString();
}
