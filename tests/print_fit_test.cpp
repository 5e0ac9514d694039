// Every printed output keeps every word inside the printable area of the
// page, whatever page size, orientation and margins the page setup holds:
// the invoice, the time sheet, the sessions log and the four reports, each
// printed through its printer road into a PDF whose word boxes are read
// back. A layout wider than the printable area is drawn smaller, and no
// word of it is lost: watermarks and long names included. A short invoice
// on a page across keeps its amount due with the totals it closes.

#include "FakeServices.h"
#include "PrintedPdf.h"
#include "TestSupport.h"

#include "invoice/InvoiceModule.h"
#include "platform/ListBox.h"
#include "platform/Printing.h"
#include "projectwindow/logWindow.h"
#include "reports/ClientReport.h"
#include "reports/ReportValues.h"
#include "reports/ReportWidgets.h"
#include "reports/dailyReportWindow.h"
#include "reports/sessionsReportWindow2.h"
#include "reports/simpleReportwindow.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

FakeServices& fakeServices();

namespace {

constexpr double kMmToPoints = 72 / 25.4;

struct PageSetup {
    QPageSize::PageSizeId size;
    int orientation; // 1: landscape
    double left, top, right, bottom; // mm

    QString text() const
    {
        return QStringLiteral("pageSize=%1;orientation=%2;margins=%3,%4,%5,%6")
            .arg(int(size))
            .arg(orientation)
            .arg(left)
            .arg(top)
            .arg(right)
            .arg(bottom);
    }
    std::string name() const { return text().toStdString(); }
};

PageSetup even(QPageSize::PageSizeId size, int orientation, double margin)
{
    return {size, orientation, margin, margin, margin, margin};
}

const PageSetup kSetups[] = {
    even(QPageSize::A4, 0, 0),      even(QPageSize::A4, 0, 10),     even(QPageSize::A4, 0, 20),
    even(QPageSize::A4, 0, 25),     even(QPageSize::A4, 0, 30),     even(QPageSize::Letter, 0, 0),
    even(QPageSize::Letter, 0, 25), even(QPageSize::Letter, 0, 30), even(QPageSize::A4, 1, 25),
    even(QPageSize::Letter, 1, 30), {QPageSize::A4, 0, 30, 5, 10, 30},
};

// A4 and Letter, upright and across, with even margins of 0, 12.7, 25
// and 30 mm and with a wide left margin beside a narrow right one.
QList<PageSetup> everySetup()
{
    QList<PageSetup> setups;
    for (const QPageSize::PageSizeId size : {QPageSize::A4, QPageSize::Letter})
        for (const int orientation : {0, 1}) {
            for (const double margin : {0.0, 12.7, 25.0, 30.0})
                setups << even(size, orientation, margin);
            setups << PageSetup{size, orientation, 40, 12.7, 5, 12.7};
        }
    return setups;
}

// A print road: prints its output with the page setup held in the
// settings, into the file the fake printer dialog is given.
struct Road {
    const char* name;
    std::function<void()> print;
    QStringList words; // each must be printed (once, unless listed twice)
};

QString s(const char* t) { return QString::fromUtf8(t); }

// Prints through the road with the page setup and checks every word box
// against the printable rectangle, and that the expected words are there.
// Gives the file printed.
QString expectPrintedInside(const Road& road, const PageSetup& setup)
{
    const QString pdf = testsupport::makeTempFolder() + QStringLiteral("/printed.pdf");
    const QString before = Globals::settings;
    Globals::settings = setup.text();
    fakeServices().printFiles.enqueue(pdf);
    road.print();
    Globals::settings = before;
    const std::string where = std::string(road.name) + " on " + setup.name();

    const QSizeF page = testsupport::pdfPageSize(pdf);
    EXPECT_GT(page.width(), 0) << where;
    // pdftotext's boxes are the glyphs' boxes: a little tolerance.
    const double tolerance = 1.5;
    const QRectF printable = QRectF(QPointF(setup.left * kMmToPoints, setup.top * kMmToPoints),
                                    QPointF(page.width() - setup.right * kMmToPoints,
                                            page.height() - setup.bottom * kMmToPoints))
                                 .adjusted(-tolerance, -tolerance, tolerance, tolerance);
    const QList<testsupport::PdfWord> words = testsupport::pdfWordBoxes(pdf);
    EXPECT_FALSE(words.isEmpty()) << where;
    int outside = 0;
    for (const testsupport::PdfWord& w : words)
        if (!printable.contains(w.box) && ++outside <= 5)
            ADD_FAILURE() << where << ": \"" << w.text.toStdString() << "\" on page " << w.page
                          << " at " << w.box.left() << "," << w.box.top() << " to " << w.box.right()
                          << "," << w.box.bottom();
    EXPECT_EQ(outside, 0) << where;

    QStringList printed;
    for (const testsupport::PdfWord& w : words)
        printed << w.text;
    for (const QString& word : road.words)
        EXPECT_EQ(printed.count(word), road.words.count(word)) << where << ": " << word.toStdString();
    return pdf;
}

class PrintedPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrefsModule::applyMissingFileDefaults();
        PrefsModule::gDataFolder = testsupport::makeTempFolder();
        PrefsModule::gCurrencyChar = s("$");
        invoiceModule::invoiceDate = QDate(2026, 12, 13);
        invoiceModule::gCategoryTotals = false;
        Globals::gSessionsOn = true;
        Globals::gSummaryOn = false;
        Globals::gTotalsOnly = false;
        Globals::gExpensesOn = true;
        Globals::gFlatRatesOn = true;
    }
    void TearDown() override
    {
        invoiceModule::tsHeading.clear();
        PrefsModule::gSessionDetailsOn = false;
        PrefsModule::gSessionNotesOn = false;
    }

    // A project of 65 sessions whose descriptions fill their column, and
    // expenses whose amounts, tax and totals stand in the right columns.
    static void fillProject(logWindow& w)
    {
        w.setWindowTitle(s("Acme - Website"));
        for (int i = 1; i <= 65; ++i) {
            w.listbox1->AddRow(QStringList{
                s("2026-12-01"), s("9:00 AM"), s("10:00 AM"), s("0"), QString(), s("125.00"), QString(),
                QStringLiteral("Task%1 reviewed the layout of every page and wrote down what the next "
                               "round changes")
                    .arg(i),
                QString(), s("notbilled"), QStringLiteral("Note%1 for the client").arg(i), QString(),
                QString()});
        }
        for (int i = 1; i <= 3; ++i)
            w.exBox->AddRow(QStringList{s("2026-12-02"), QStringLiteral("Expense%1").arg(i),
                                        QStringLiteral("%1.11").arg(i * 111), s("10"), QString(),
                                        QString(), s("notbilled"), QString()});
        for (int row = 0; row < w.exBox->ListCount(); ++row)
            w.exBox_CellLostFocus(row, 2); // its tax and total
        w.updateRows();
        w.totalExpenses();
        w.totalFlatRates();
        w.doTotalPayments();
        w.doGrandTotal();
    }

    static QStringList taskWords(int count = 65)
    {
        QStringList words;
        for (int i = 1; i <= count; ++i)
            words << QStringLiteral("Task%1").arg(i);
        return words;
    }

    // One-line sessions of an hour at 125.00, "Task1" to "Task<count>",
    // not yet worked out (updateRows).
    static void addShortSessions(logWindow& w, int count)
    {
        for (int i = 1; i <= count; ++i)
            w.listbox1->AddRow(QStringList{s("2026-12-01"), s("9:00 AM"), s("10:00 AM"), s("0"), QString(),
                                           s("125.00"), QString(), QStringLiteral("Task%1").arg(i), QString(),
                                           s("notbilled"), QString(), QString(), QString()});
    }

    // A short invoice: one-line sessions and two expenses taxed at 10%.
    static void fillShortProject(logWindow& w, int sessions)
    {
        w.setWindowTitle(s("Acme - Website"));
        addShortSessions(w, sessions);
        w.updateRows();
        w.addExpense(s("2026-12-03"), s("Train ticket"), s("30.00"), s("10"));
        w.addExpense(s("2026-12-04"), s("Hotel"), s("80.00"), s("10"));
    }

    // The last page of the PDF whose text holds the line; 0 when none.
    static int pageHolding(const QString& pdf, const QString& line)
    {
        int found = 0;
        for (int page = 1; page <= testsupport::pdfPageCount(pdf); ++page)
            if (testsupport::pdfText(pdf, page).simplified().contains(line))
                found = page;
        return found;
    }
};

} // namespace

TEST_F(PrintedPages, InvoicesKeepEveryWordInsideThePrintableAreaOfEveryPageSetup)
{
    // The invoice: the compact session list, amounts beside the dates.
    PrefsModule::gSessionDetailsOn = false;
    PrefsModule::gSessionNotesOn = false;
    logWindow w;
    fillProject(w);
    const auto print = [&w] {
        ASSERT_EQ(invoiceModule::printInvoice(&w), invoiceModule::PrintResult::Printed);
    };
    // The expenses' amounts, tax and totals: the invoice's right columns.
    const QStringList expenseColumns{s("111.11"), s("11.11"), s("122.22"), s("222.11"), s("22.21"),
                                     s("244.32"), s("333.11"), s("33.31"), s("366.42")};
    const Road invoice{"invoice", print, taskWords() + expenseColumns};
    for (const PageSetup& setup : kSetups)
        expectPrintedInside(invoice, setup);

    // The time sheet: the detailed session list, its descriptions in the
    // right column, and the notes.
    invoiceModule::tsHeading = s("Time Sheet");
    PrefsModule::gSessionDetailsOn = true;
    PrefsModule::gSessionNotesOn = true;
    QStringList notes;
    for (int i = 1; i <= 65; ++i)
        notes << QStringLiteral("Note%1").arg(i);
    const Road timeSheet{"time sheet", print, taskWords() + notes + QStringList{s("Sheet")}};
    for (const PageSetup& setup : kSetups)
        expectPrintedInside(timeSheet, setup);
}

TEST_F(PrintedPages, TheSessionsLogKeepsEveryWordInsideThePrintableAreaOfEveryPageSetup)
{
    logWindow w;
    fillProject(w);
    QStringList rates; // each session's rate and amount
    for (int i = 1; i <= 2 * 65; ++i)
        rates << s("125.00");
    const Road log{"sessions log", [&w] { w.printSessions(); }, taskWords() + rates};
    for (const PageSetup& setup : kSetups)
        expectPrintedInside(log, setup);
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

TEST_F(PrintedPages, ReportsKeepEveryWordInsideThePrintableAreaOfEveryPageSetup)
{
    // The daily and the date-range report: Amount the rightmost column.
    dailyReportWindow daily;
    sessionsReportWindow2 range;
    QStringList amounts;
    for (int i = 1; i <= 70; ++i) {
        const QStringList row{QStringLiteral("Acme - Website"), QStringLiteral("Task%1 of the day").arg(i),
                              s("60"), QStringLiteral("$%1.25").arg(1000 + i)};
        daily.ListBox1->AddRow(row);
        range.ListBox1->AddRow(row);
        amounts << QStringLiteral("$%1.25").arg(1000 + i);
    }
    // Rows naming a file and why, each printed whole, wrapped in its column.
    const QStringList reasons{reports::kUnreadableNote, reports::kNotTextNote, reports::kCutShortNote};
    for (const QString& reason : reasons) {
        daily.ListBox1->AddRow({QStringLiteral("Delta Consolidated Holdings - Website"), reason, QString(), QString()});
        range.ListBox1->AddRow({QStringLiteral("Delta Consolidated Holdings - Website"), reason, QString(), QString()});
    }
    // The last word of each reason, which a cut text loses.
    const QStringList reasonWords{s("read"), s("form"), s("missing")};
    // The annual report: Total the rightmost column.
    simpleReportwindow annual;
    annual.EditField1->setText(s("2026"));
    QStringList totals;
    for (int i = 1; i <= 70; ++i) {
        annual.ListBox1->AddRow({QStringLiteral("Client%1 - Website").arg(i), s("$100.00"), s("$20.00"),
                                 s("$30.00"), QStringLiteral("$%1.50").arg(2000 + i), s("2026-03-01")});
        totals << QStringLiteral("$%1.50").arg(2000 + i);
    }
    // The client report: blocks whose totals stand at the right.
    clientReport::Report report;
    report.heading = s("All Clients");
    QStringList blockTotals;
    for (int i = 1; i <= 30; ++i) {
        clientReport::Figures f;
        f.client = QStringLiteral("Client%1").arg(i);
        f.project = s("Website");
        f.status = s("In Progress");
        f.begun = s("2026-03-01");
        f.totalTime = s("10:00");
        f.timeCharges = 12345.67;
        f.total = 12345.67 + i;
        report.blocks.push_back(f);
        report.grandTotal += f.total;
        blockTotals << QStringLiteral("$%1.67").arg(12345 + i);
    }
    for (const QString& reason : reasons) {
        clientReport::Figures f;
        f.client = s("Delta");
        f.project = s("Website");
        f.status = reason;
        f.leftOut = true;
        report.blocks.push_back(f);
        ++report.withoutFigures;
    }
    const Road roads[] = {
        {"daily report", [&daily] { daily.Canvas1_Action(); }, taskWords(70) + amounts + reasonWords},
        {"date-range report", [&range] { range.Canvas1_Action(); }, taskWords(70) + amounts + reasonWords},
        {"annual report", [&annual] { annual.Canvas1_Action(); }, totals},
        {"client report",
         [&report] {
             reports::printThroughDialog(
                 [&report](platform::Graphics& g) { clientReport::printReport(g, report, s("$")); });
         },
         blockTotals + reasonWords + QStringList{s("leaves")}},
    };
    for (const Road& road : roads)
        for (const PageSetup& setup : kSetups)
            expectPrintedInside(road, setup);
}

TEST(PrinterFit, ADrawingWiderThanThePrintableAreaIsScaledDownEvenlyAndANarrowerOneKeepsItsSize)
{
    const PageSetup setup = even(QPageSize::A4, 0, 25);
    const double printableWidth = 595.276 - 50 * kMmToPoints;
    const double printableHeight = 841.89 - 50 * kMmToPoints;
    const QString pdf = testsupport::makeTempFolder() + QStringLiteral("/fit.pdf");
    fakeServices().printFiles.enqueue(pdf);
    auto g = platform::openPrinterDialog(nullptr, setup.text());
    ASSERT_NE(g, nullptr);

    g->fitWidth(300);
    EXPECT_NEAR(g->Width(), printableWidth, 0.01);
    EXPECT_NEAR(g->Height(), printableHeight, 0.01);
    EXPECT_EQ(g->scale(), 1);

    g->fitWidth(2 * printableWidth);
    EXPECT_NEAR(g->scale(), 0.5, 1e-5);
    EXPECT_NEAR(g->Width(), 2 * printableWidth, 0.01);
    EXPECT_NEAR(g->Height(), 2 * printableHeight, 0.01);
    // A word at the drawing's bottom right corner lands at the page's.
    g->TextSize = 20;
    const QString word = QStringLiteral("Corner");
    g->DrawString(word, g->Width() - g->StringWidth(word), g->Height() - 20);
    ASSERT_TRUE(g->finish());

    const QList<testsupport::PdfWord> words = testsupport::pdfWordBoxes(pdf);
    ASSERT_EQ(words.size(), 1);
    const QSizeF page = testsupport::pdfPageSize(pdf);
    EXPECT_NEAR(words[0].box.right(), page.width() - 25 * kMmToPoints, 1);
    EXPECT_LT(words[0].box.bottom(), page.height() - 25 * kMmToPoints);
    EXPECT_NEAR(words[0].box.height(), 10, 2.5); // 20 points drawn at half the size
}


TEST_F(PrintedPages, WatermarksAndLongNamesStayWholeInsideThePrintableAreaOfEveryPageSetup)
{
    // A typed watermark at the slider's default and largest sizes, a stock
    // one at the largest, a client name of 100 characters and a long
    // project name: each word printed once, inside the printable area.
    const QString client = s("Northwind Consolidated Holdings and Associated Trading Companies of "
                             "Greater Springfield Incorporated");
    ASSERT_EQ(client.size(), 100);
    const QString project = s("Redesign of the customer portal, the ordering and delivery pages, "
                              "the archive and the search");
    logWindow w;
    w.setWindowTitle(s("Northwind - Portal"));
    w.myClientName = client;
    w.myProjectName = project;
    addShortSessions(w, 3);
    w.updateRows();
    w.doGrandTotal();
    const QStringList names = (client + u' ' + project).split(u' ');
    const struct {
        const char* text;
        qint64 size;
    } watermarks[] = {{"Payment Overdue", 80}, {"Payment Overdue", 120}, {"In Progress", 120}};
    for (const auto& mark : watermarks) {
        invoiceModule::gWatermark = true;
        invoiceModule::gWatermarkText = s(mark.text);
        invoiceModule::gWatermarkSize = mark.size;
        const std::string name = QStringLiteral("invoice with \"%1\" at %2").arg(s(mark.text)).arg(mark.size).toStdString();
        const Road invoice{name.c_str(),
                           [&w] {
                               ASSERT_EQ(invoiceModule::printInvoice(&w), invoiceModule::PrintResult::Printed);
                           },
                           names + s(mark.text).split(u' ') + taskWords(3)};
        for (const PageSetup& setup : everySetup())
            expectPrintedInside(invoice, setup);
    }
}

TEST_F(PrintedPages, AShortLandscapeInvoiceKeepsItsAmountDueWithTheTotalsItCloses)
{
    // Two sessions, two expenses, a flat-rate item and a payment: on a page
    // across, the payments reach the foot of the first page, and the amount
    // due goes on with its total, never alone.
    logWindow w;
    fillShortProject(w, 2);
    w.frbox->AddRow(QStringList{s("2026-12-02"), s("Hosting"), s("100"), s("0"), QString(), QString(),
                                s("notbilled"), QString()});
    w.frbox_CellLostFocus(0, 2);
    w.paymentBox->AddRow(QStringList{s("2026-12-02"), s("Deposit"), s("50"), s("0"), QString(), QString(),
                                     s("notbilled"), QString()});
    w.paymentBox_CellLostFocus(0, 2);
    w.updateRows();
    w.totalExpenses();
    w.totalFlatRates();
    w.doTotalPayments();
    w.doGrandTotal();
    const QString due = s("Amount Due = $") + w.grandTotalFld->text();
    const Road invoice{"short invoice",
                       [&w] { ASSERT_EQ(invoiceModule::printInvoice(&w), invoiceModule::PrintResult::Printed); },
                       QStringList{s("Task1"), s("Task2"), s("Hotel"), s("Hosting"), s("Deposit")}};
    int pagesBroken = 0;
    for (const PageSetup& setup : everySetup()) {
        if (setup.orientation != 1)
            continue;
        const QString pdf = expectPrintedInside(invoice, setup);
        pagesBroken += testsupport::pdfPageCount(pdf) > 1;
        const int duePage = pageHolding(pdf, due);
        ASSERT_GT(duePage, 0) << setup.name();
        EXPECT_TRUE(testsupport::pdfText(pdf, duePage).contains(s("Total Payments = $50.00")))
            << setup.name() << ":\n" << testsupport::pdfText(pdf, duePage).toStdString();
    }
    EXPECT_GT(pagesBroken, 0) << "some setups break the page";
}

TEST_F(PrintedPages, AHiddenFlatRateSectionLeavesNoPageWithTheAmountDueAlone)
{
    // The flat-rate section switched off and its item billed earlier: the
    // section draws nothing and breaks no page, so the amount due stays
    // with the totals above it, whatever the rows and the page setup.
    Globals::gFlatRatesOn = false;
    // (Every other page foot and row count: the recorded drawings of the
    // invoice tests.)
    const PageSetup setups[] = {even(QPageSize::Letter, 1, 25), even(QPageSize::A4, 1, 25)};
    for (int n = 1; n <= 8; ++n) {
        logWindow w;
        fillShortProject(w, n);
        w.frbox->AddRow(QStringList{s("2026-11-02"), s("Hosting"), s("100"), s("0"), QString(), QString(),
                                    s("billed"), QString()});
        w.frbox_CellLostFocus(0, 2);
        w.frbox->CellCheck(0, 0, true);
        w.totalExpenses();
        w.totalFlatRates();
        w.doGrandTotal();
        const QString due = s("Amount Due = $") + w.grandTotalFld->text();
        const Road invoice{"invoice with the flat rates hidden",
                           [&w] {
                               ASSERT_EQ(invoiceModule::printInvoice(&w), invoiceModule::PrintResult::Printed);
                           },
                           QStringList{s("Hotel")}};
        for (const PageSetup& setup : setups) {
            const QString pdf = expectPrintedInside(invoice, setup);
            const int duePage = pageHolding(pdf, due);
            ASSERT_GT(duePage, 0) << n << " sessions on " << setup.name();
            EXPECT_TRUE(testsupport::pdfText(pdf, duePage).contains(s("Total Expenses = $")))
                << n << " sessions on " << setup.name() << ", page " << duePage << ":\n"
                << testsupport::pdfText(pdf, duePage).toStdString();
        }
    }
}

TEST_F(PrintedPages, LongTotalLabelsWrapAndKeepTheirFiguresOnEveryPageSetup)
{
    // An Amount Due label of 110 characters and a Total Expenses label of
    // 150, as the user may set them in the Preferences: each wraps within
    // the body, its figure printed inside the printable area on every page
    // setup, and the printed totals are all there and add up to the amount
    // due.
    const QString dueLabel = s("Amount now owing for the design, development and hosting work "
                               "described above, payable within thirty days net.");
    ASSERT_EQ(dueLabel.size(), 110);
    const QString expensesLabel = s("Total of the travel, lodging, printing and courier expenses "
                                    "that were paid on behalf of the client during the period "
                                    "covered by this invoice, as shown");
    ASSERT_EQ(expensesLabel.size(), 150);
    const QString savedDue = PrefsModule::gAmountDueText;
    const QString savedExpenses = PrefsModule::gTotalExpensesText;
    const struct {
        const char* name;
        QString due, expenses;
    } labels[] = {{"a long Amount Due label", dueLabel, savedExpenses},
                  {"a long Total Expenses label", savedDue, expensesLabel},
                  {"both long", dueLabel, expensesLabel}};
    for (const auto& l : labels) {
        PrefsModule::gAmountDueText = l.due;
        PrefsModule::gTotalExpensesText = l.expenses;
        logWindow w;
        fillShortProject(w, 3); // 375.00 of time, 121.00 of expenses
        w.updateRows();
        w.totalExpenses();
        w.doGrandTotal();
        ASSERT_EQ(w.StaticText10->text(), s("375.00"));
        ASSERT_EQ(w.totalExFld->text(), s("121.00"));
        ASSERT_EQ(w.grandTotalFld->text(), s("496.00"));
        const Road invoice{l.name,
                           [&w] {
                               ASSERT_EQ(invoiceModule::printInvoice(&w), invoiceModule::PrintResult::Printed);
                           },
                           {s("$121.00"), s("$496.00"), s("Task1"), s("Task2"), s("Task3")}};
        for (const PageSetup& setup : everySetup()) {
            const QString pdf = expectPrintedInside(invoice, setup);
            // Each figure closes its own label.
            const QString text = testsupport::pdfText(pdf).simplified();
            for (const QString& line : {QString(l.expenses + s(" = $121.00")), QString(l.due + s(" = $496.00"))})
                EXPECT_TRUE(text.contains(line)) << l.name << " on " << setup.name() << ": " << line.toStdString()
                                                 << "\n" << text.toStdString();
            EXPECT_TRUE(text.contains(s("$375.00"))) << l.name << " on " << setup.name();
        }
    }
    PrefsModule::gAmountDueText = savedDue;
    PrefsModule::gTotalExpensesText = savedExpenses;
}

TEST_F(PrintedPages, ListHeadingsAndLongFiguresKeepToTheirColumnsOnTwoPageSetups)
{
    // German headings as the Preferences' text page sets them, a Tax heading
    // longer than its column among them, and figures of twelve digits:
    // printed on an upright A4 page with wide margins and on a Letter page
    // across with narrow ones, with either session list, every word stands
    // inside the printable area, no two words of the page stand over each
    // other, and every heading and figure is printed.
    testsupport::useGermanListHeadings();
    logWindow w;
    w.setWindowTitle(s("Acme - Website"));
    addShortSessions(w, 3);
    w.updateRows();
    w.addExpense(s("2026-12-03"), s("Server"), s("123456789012.00"), s("10"));
    w.addExpense(s("2026-12-04"), s("Hotel"), s("80.00"), s("10"));
    w.frbox->AddRow(QStringList{s("2026-12-02"), s("Hosting"), s("123456789012.00"), s("10"), QString(), QString(),
                                s("notbilled"), QString()});
    w.frbox_CellLostFocus(0, 2);
    w.paymentBox->AddRow(QStringList{s("2026-12-02"), s("Deposit"), s("123456789012.00"), s("0"), QString(),
                                     QString(), s("notbilled"), QString()});
    w.paymentBox_CellLostFocus(0, 2);
    w.totalExpenses();
    w.totalFlatRates();
    w.doTotalPayments();
    w.doGrandTotal();
    // The figures of the rows: amount, tax and total of the first expense
    // and of the flat-rate item, the payment's amount.
    QStringList figures;
    for (const platform::ListBox* list : {w.exBox, w.frbox})
        for (const int column : {2, 4, 5})
            figures << list->Cell(0, column);
    figures << w.paymentBox->Cell(0, 2);
    ASSERT_EQ(figures.first(), s("123456789012.00"));
    ASSERT_EQ(figures.filter(s("123456789012.00")).size(), 3) << figures.join(u' ').toStdString();

    const PageSetup setups[] = {even(QPageSize::A4, 0, 30), even(QPageSize::Letter, 1, 5)};
    for (const char* tax : {"Mehrwertsteuer", "Umsatzsteuer", "Umsatzsteuer 19 % auf den Nettobetrag"}) {
        PrefsModule::gTaxText = s(tax);
        for (const bool detailed : {false, true}) {
            PrefsModule::gSessionDetailsOn = detailed;
            QStringList words = figures + QStringList{s("Auslage"), s("Pauschale"), s("Gesamtbetrag"),
                                                     s("Gesamtbetrag"), s("Arbeitszeit"), s("Beschreibung")};
            for (const QString& word : s(tax).split(u' '))
                words << word << word;
            if (detailed)
                words << s("Stundensatz") << s("Unterbrechung");
            const std::string name = QStringLiteral("invoice headed \"%1\" with the %2 session list")
                                         .arg(s(tax), detailed ? s("detailed") : s("compact"))
                                         .toStdString();
            const Road invoice{name.c_str(),
                               [&w] {
                                   ASSERT_EQ(invoiceModule::printInvoice(&w), invoiceModule::PrintResult::Printed);
                               },
                               words};
            for (const PageSetup& setup : setups) {
                const QString pdf = expectPrintedInside(invoice, setup);
                // pdftotext's boxes are the glyphs' boxes: a little tolerance.
                const QList<testsupport::PdfWord> boxes = testsupport::pdfWordBoxes(pdf);
                int over = 0;
                for (int i = 0; i < boxes.size(); ++i)
                    for (int j = i + 1; j < boxes.size(); ++j) {
                        const testsupport::PdfWord& a = boxes[i];
                        const testsupport::PdfWord& b = boxes[j];
                        if (a.page == b.page && a.box.adjusted(0.5, 0.5, -0.5, -0.5).intersects(b.box)
                            && ++over <= 5)
                            ADD_FAILURE() << name << " on " << setup.name() << ": \"" << a.text.toStdString()
                                          << "\" at " << a.box.left() << "," << a.box.top() << " to "
                                          << a.box.right() << " over \"" << b.text.toStdString() << "\" at "
                                          << b.box.left() << "," << b.box.top() << " to " << b.box.right();
                    }
                EXPECT_EQ(over, 0) << name << " on " << setup.name();
            }
        }
    }
}
