// The project-data import (an exchange file into a project window) and the
// custom delimited import (session rows from comma- or tab-separated text).

#include "ExchangeTestData.h"
#include "FakeServices.h"

#include "ExportTestSupport.h"
#include "MoneyRoads.h"

#include "exchange/CustomImport.h"
#include "exchange/CustomImportWindow.h"
#include "exchange/ExportCommands.h"
#include "exchange/ExportListboxWindow.h"
#include "exchange/ExportRules.h"
#include "exchange/ProjectImport.h"
#include "exchange/SummaryExport.h"
#include "invoice/InvoiceModule.h"
#include "manager/newProject.h"
#include "platform/RecordingGraphics.h"
#include "platform/Windows.h"
#include "settings/ClientStore.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "projectfile/ExchangeFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>

#include <atomic>
#include <random>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace exchangetest;
namespace sessionCol = sessionMath::sessionCol;

namespace {

QString writeText(const QString& name, const QByteArray& text)
{
    const QString path = testsupport::makeTempFolder(QStringLiteral("in")) + u'/' + name;
    testsupport::writeFile(path, text);
    return path;
}

// Its sessions state the amounts their times charge at their rates, as an
// export writes them (a stated amount is kept).
const QByteArray kWholeFile = "2026-02-01#@#9:00 AM#@#10:30 AM#@#0#@##@#60.00#@#90.00#@#Design#@#a@#@b\n"
                              "2026-02-02#@##@##@#0#@#1:15#@#40.00#@#50.00#@#Call#@#\n"
                              "expenseData\n"
                              "2026-02-03#@#Taxi#@#12.50#@#0#@#0.00#@#12.50#@#\n"
                              "flatrateData\n"
                              "2026-02-04#@#Logo#@#100.00\n"
                              "paymentsData\n"
                              "2026-02-05#@#Deposit#@#30.00\n"
                              "projectNotes\n"
                              "first###second\n"
                              "INV-9\n";

// A named pipe that notices a reader blocked in opening it: a helper
// thread keeps trying to open it for writing without waiting, which
// succeeds only while a reader has it open; it then lets that reader go (it
// reads the end of the file) and remembers that it was opened.
class WatchedPipe {
public:
    explicit WatchedPipe(const QString& path) : path_(path)
    {
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        watcher_ = std::thread([this] {
            const QByteArray name = QFile::encodeName(path_);
            while (!done_) {
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    opened_ = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~WatchedPipe()
    {
        done_ = true;
        watcher_.join();
    }
    bool opened() const { return opened_; }

private:
    QString path_;
    std::atomic<bool> done_{false};
    std::atomic<bool> opened_{false};
    std::thread watcher_;
};

// The application told that it runs on a computer of a locale, for as
// long as this lives: the platform's date forms follow QLocale's default.
struct ComputerLocale {
    explicit ComputerLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ComputerLocale() { QLocale::setDefault(saved); }
    ComputerLocale(const ComputerLocale&) = delete;
    ComputerLocale& operator=(const ComputerLocale&) = delete;
    const QLocale saved;
};

class ProjectImportWindow : public Fixture {
protected:
    // A project window read from a file holding the project.
    logWindow* open(const QString& name, const ProjectData& d)
    {
        writeProject(pathOf(name), d);
        logWindow* w = app->displayProject(pathOf(name));
        EXPECT_NE(w, nullptr);
        return w;
    }

    // A new project at 60.00 with session rows brought in by one of the two
    // importers. The rows are cells in the order both take them: Date,
    // Start, End, Pause, Time, Rate, Amount, Description (the custom import
    // with its field numbers as they open, from a Tab-separated file).
    enum Importer { Delimited, Exchange };
    logWindow* imported(Importer road, const QString& name, const QList<QStringList>& rows,
                        const ProjectData& into = project())
    {
        logWindow* w = open(name, into);
        QByteArray text;
        for (const QStringList& r : rows)
            text += r.join(road == Delimited ? QStringLiteral("\t") : QStringLiteral("#@#")).toUtf8() + '\n';
        if (road == Exchange) {
            text += "expenseData\nflatrateData\npaymentsData\nprojectNotes\n\n\n";
            fakeServices().fileAnswers.enqueue(writeText(QStringLiteral("Hourvane Data Export"), text));
            w->FileImportProjectData_Action();
        } else {
            fakeServices().fileAnswers.enqueue(writeText(QStringLiteral("rows.txt"), text));
            CustomImportWindow* ci = CustomImportWindow::openFor(w);
            ci->RadioButton2->setChecked(true);
            EXPECT_TRUE(ci->PushButton1_Action());
            settle();
        }
        return w;
    }

    // A project window's sessions in the delimited export with every
    // session cell, and their totals where asked, written to file.
    static void writeDelimitedExport(logWindow* from, QChar delimiter, const QString& file, bool totals = false)
    {
        exportRules::DelimitedOptions o;
        o.delimiter = delimiter;
        o.totals = totals;
        o.date = o.start = o.end = o.time = o.rate = o.amount = o.description = true;
        testsupport::writeFile(
            file, exchange::fileText(exportRules::delimitedLines(exchange::exportedProject(*from), o)).toUtf8());
    }

    // A file brought into a project window by the custom import with a
    // date form, a delimiter and the field numbers of Date, Start, End,
    // Pause, Time, Rate, Amount and Description; the closing message is the
    // one fakeServices holds.
    static void importFile(logWindow* to, const QString& file, customImport::DateForm form, bool tab,
                           const std::array<qint64, customImport::kMappedColumns>& fields)
    {
        CustomImportWindow* ci = CustomImportWindow::openFor(to);
        ci->RadioButton2->setChecked(tab);
        ci->RadioButton5->setChecked(form == customImport::DateForm::Computer);
        ci->RadioButton3->setChecked(form == customImport::DateForm::Spreadsheet);
        ci->RadioButton4->setChecked(form == customImport::DateForm::Bank);
        for (int i = 0; i < customImport::kMappedColumns; ++i)
            ci->findChild<QLineEdit*>(QStringLiteral("EditField%1").arg(i + 1))->setText(QString::number(fields[i]));
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
        fakeServices().fileAnswers.enqueue(file);
        ASSERT_TRUE(ci->PushButton1_Action());
        settle();
    }

    // That file brought into a project window by the custom import, with
    // the field numbers of the export's columns (it has no Pause), and the
    // project saved.
    static bool importDelimitedExport(logWindow* to, QChar delimiter, const QString& file)
    {
        CustomImportWindow* ci = CustomImportWindow::openFor(to);
        ci->RadioButton2->setChecked(delimiter == u'\t');
        ci->EditField4->setText("0");
        ci->EditField5->setText("4");
        ci->EditField6->setText("5");
        ci->EditField7->setText("6");
        ci->EditField8->setText("7");
        fakeServices().fileAnswers.enqueue(file);
        if (!ci->PushButton1_Action())
            return false;
        settle();
        return to->saveTheData();
    }
};

} // namespace

// ---- reading the exchange file ------------------------------------------------------

TEST(ProjectImport, OnlyAWholeExchangeFileIsTaken)
{
    const struct {
        const char* what;
        QByteArray text;
        bool taken;
        int sessions, expenses;
    } cases[] = {
        {"a whole file", kWholeFile, true, 2, 1},
        {"a project without sessions", "expenseData\n#@#x#@#1#@#0#@#0#@#1#@#\nflatrateData\npaymentsData\n"
                                       "projectNotes\n\n\n",
         true, 0, 1},
        {"section words in capitals", "s#@#1\nEXPENSEDATA\nFLATRATEDATA\nPAYMENTSDATA\nPROJECTNOTES\nn\ni\n", true, 1, 0},
        {"a file cut in its flat-rate section", kWholeFile.left(kWholeFile.indexOf("paymentsData")), false, 0, 0},
        {"a project data file", "60.00\n1:30\n90.00\n2026-01-05#@#9:00 AM#@#10:30 AM#@#90#@#W\n"
                                "expenseData#@#Taxi#@#5#@#0#@#2026-01-02#@#notbilled\n#@#\nBegun\n",
         false, 0, 0},
        {"an empty file", "", false, 0, 0},
    };
    for (const auto& c : cases) {
        QString problem;
        const auto x = projectImport::readImportFile(writeText(QStringLiteral("x"), c.text), &problem);
        EXPECT_EQ(x.has_value(), c.taken) << c.what;
        EXPECT_EQ(problem.isEmpty(), c.taken) << c.what;
        if (x) {
            EXPECT_EQ(x->sessions.size(), c.sessions) << c.what;
            EXPECT_EQ(x->expenses.size(), c.expenses) << c.what;
        }
    }
    QString problem;
    EXPECT_FALSE(projectImport::readImportFile(testsupport::makeTempFolder() + "/missing", &problem));
    EXPECT_TRUE(problem.contains("cannot be read"));
}

TEST(ProjectImport, SessionsWithoutStartOrEndKeepTheMinutesOfTheirTime)
{
    QList<Row> rows;
    for (const QStringList& cells : {QStringList{"2026-02-01", "9:00 AM", "10:30 AM", "15", ""},
                                     QStringList{"2026-02-02", "", "", "0", "1:15"},
                                     QStringList{"2026-02-03", "9:00 AM", "", "0", ""}}) {
        Row r = projectfile::emptyRow(projectfile::kSessionColumns);
        for (int c = 0; c < cells.size(); ++c)
            r.cells[c] = cells[c];
        rows << r;
    }
    EXPECT_TRUE(projectImport::prepareSessions(rows, {1, 2, 3}, {false, 0}, "$", "60.00").isEmpty());
    EXPECT_EQ(rows[0].cells[sessionCol::Minutes], "75"); // 90 minutes less a pause of 15
    EXPECT_EQ(rows[0].cells[sessionCol::Time], "1:15");
    EXPECT_EQ(rows[1].cells[sessionCol::Minutes], "75");
    EXPECT_EQ(rows[1].cells[sessionCol::Time], "1:15");
    EXPECT_EQ(rows[2].cells[sessionCol::Minutes], "");
    EXPECT_EQ(rows[0].cells[sessionCol::DateKey],
              QString::number(platform::totalSeconds(QDate(2026, 2, 1))));
}

// A row that states its Time with Start and End keeps that time and never
// gets a pause below 0: its pause is what lies between (the delimited
// export has no Pause column); a Time over a day keeps its whole days, with
// the pause that leaves when that is shorter than the Time; otherwise the
// End follows the Time, as typing it in the window moves it.
TEST(ProjectImport, ARowStatingItsTimeWithStartAndEndKeepsIt)
{
    const struct {
        const char* what;
        QStringList cells; // Date, Start, End, Pause, Time
        sessionMath::Rounding rounding;
        const char* minutes;
        const char* pause;
        const char* end; // "" for the End as it was
    } cases[] = {
        {"a pause the export left out", {"2026-02-01", "12:50 PM", "1:25 PM", "", "0:09"}, {}, "9", "26", ""},
        {"the pause the file states", {"2026-02-01", "12:50 PM", "1:25 PM", "26", "0:09"}, {}, "9", "26", ""},
        {"a session over a day", {"2026-02-01", "9:00 AM", "9:30 AM", "", "24:30"}, {}, "1470", "", ""},
        {"over a day, no pause", {"2026-02-01", "9:00 AM", "9:30 AM", "0", "24:30"}, {}, "1470", "0", ""},
        {"over a day with a pause", {"2026-02-01", "9:00 AM", "9:30 AM", "", "48:20"}, {}, "2900", "10", ""},
        {"a day exactly, paused for the span", {"2026-02-01", "9:00 AM", "9:30 AM", "", "24:00"}, {}, "1440", "30", ""},
        {"a day less 10 minutes", {"2026-02-01", "9:00 AM", "9:30 AM", "", "23:50"}, {}, "1430", "40", ""},
        {"decimal hours", {"2026-02-01", "9:00 AM", "11:00 AM", "", "1.5"}, {}, "90", "30", ""},
        {"a spreadsheet's seconds", {"2026-02-01", "9:00 AM", "11:00 AM", "", "2:00:00"}, {}, "120", "", ""},
        {"rounded elsewhere, imported under a rounding", {"2026-02-01", "10:00 AM", "10:07 AM", "0", "0:15"}, {true, 15}, "15", "0", "10:15 AM"},
        {"stated, never rounded again", {"2026-02-01", "9:00 AM", "11:07 AM", "0", "2:07"}, {true, 15}, "127", "0", ""},
        {"rounded, with a pause", {"2026-02-01", "12:50 PM", "1:25 PM", "", "0:15"}, {true, 15}, "15", "20", ""},
        {"rounded elsewhere", {"2026-02-01", "9:00 AM", "9:08 AM", "", "0:15"}, {}, "15", "", "9:15 AM"},
        {"past midnight", {"2026-02-01", "11:00 PM", "1:15 AM", "", "2:00"}, {}, "120", "15", ""},
        {"beyond the span", {"2026-02-01", "9:00 AM", "10:00 AM", "", "2:00"}, {}, "120", "", "11:00 AM"},
        {"beyond the span, paused", {"2026-02-01", "9:00 AM", "10:00 AM", "10", "2:00"}, {}, "120", "10", "11:10 AM"},
        {"an End before the Start", {"2026-02-01", "10:30 AM", "10:15 AM", "", "0:30"}, {}, "30", "", "11:00 AM"},
        {"no time: start, end and pause", {"2026-02-01", "9:00 AM", "10:30 AM", "15", ""}, {}, "75", "15", ""},
    };
    for (const auto& c : cases) {
        Row r = projectfile::emptyRow(projectfile::kSessionColumns);
        for (int i = 0; i < c.cells.size(); ++i)
            r.cells[i] = c.cells[i];
        QList<Row> rows{r};
        EXPECT_TRUE(projectImport::prepareSessions(rows, {1}, c.rounding, "$", "60.00").isEmpty()) << c.what;
        ASSERT_EQ(rows.size(), 1) << c.what;
        EXPECT_EQ(rows[0].cells[sessionCol::Minutes], c.minutes) << c.what;
        EXPECT_EQ(rows[0].cells[sessionCol::Time], sessionMath::hmText(QString(c.minutes).toLongLong())) << c.what;
        EXPECT_EQ(rows[0].cells[sessionCol::Pause], c.pause) << c.what;
        EXPECT_EQ(rows[0].cells[sessionCol::End], *c.end ? QString(c.end) : c.cells[2]) << c.what;
        EXPECT_EQ(rows[0].cells[sessionCol::Start], c.cells[1]) << c.what;
        // Its times agree with the time it keeps.
        Row again = rows[0];
        sessionMath::recalcRowTime(again, {});
        EXPECT_EQ(again.cells[sessionCol::Minutes], c.minutes) << c.what;
    }
}

TEST(ProjectImport, RowsWhoseTimeDoesNotReadAreLeftOutByTheirLines)
{
    QList<Row> rows;
    for (const QStringList& cells : {QStringList{"2026-02-01", "", "", "0", "1,5", "60.00", "", "comma"},
                                     QStringList{"2026-02-02", "", "", "0", "90", "60.00", "", "bare"},
                                     QStringList{"2026-02-03", "9:00 AM", "10:00 AM", "0", "x", "60.00", "", "timed"},
                                     QStringList{"2026-02-04", "9:00 AM", "", "0", "x", "60.00", "", "no end"},
                                     QStringList{"2026-02-05", "", "", "0", "", "60.00", "", "no time"},
                                     // an amount with nothing to charge it for would become 0.00
                                     QStringList{"2026-02-06", "", "", "0", "", "60.00", "90.00", "amount only"},
                                     QStringList{"2026-02-07", "", "", "0", " ", "", "0.00", "nothing charged"},
                                     QStringList{"", "", "", "", "", "", "", ""}}) { // a blank line
        Row r = projectfile::emptyRow(projectfile::kSessionColumns);
        for (int c = 0; c < cells.size(); ++c)
            r.cells[c] = cells[c];
        rows << r;
    }
    const QList<projectImport::RefusedRow> refused =
        projectImport::prepareSessions(rows, {11, 12, 13, 14, 15, 16, 17, 18}, {false, 0}, "$", "60.00");
    ASSERT_EQ(refused.size(), 4);
    EXPECT_EQ(refused[0].line, 12);
    EXPECT_TRUE(refused[0].reason.contains("\"90\" could count minutes or hours"));
    EXPECT_EQ(refused[1].line, 13);
    EXPECT_TRUE(refused[1].reason.contains("the Time \"x\" does not read")); // not dropped for the span
    EXPECT_EQ(refused[2].line, 14);
    EXPECT_EQ(refused[3].line, 16);
    EXPECT_EQ(refused[3].reason, "it has an amount but no time to charge it for");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].cells.mid(sessionCol::Time, 1) + rows[0].cells.mid(sessionCol::Minutes, 1),
              (QStringList{"1:30", "90"}));
    EXPECT_EQ(rows[1].cells[sessionCol::Description], "no time");
    EXPECT_EQ(rows[1].cells[sessionCol::Minutes], "");
    EXPECT_EQ(rows[2].cells[sessionCol::Description], "nothing charged");

    // The message: one sentence per reason, lines in the file's order, every
    // line named; a long list goes on over lines of 20 numbers.
    EXPECT_EQ(projectImport::refusedText({{7, "b"}, {3, "a"}, {9, "a"}}), "Lines 3, 9: a.\nLine 7: b.");
    QList<projectImport::RefusedRow> many;
    for (int line = 1; line <= 41; ++line)
        many.append({line, "no date"});
    for (int reason = 0; reason < 20; ++reason)
        many.append({100 + reason, QString("reason %1").arg(reason)});
    const QStringList lines = projectImport::refusedText(many).split('\n');
    ASSERT_EQ(lines.size(), 23);
    EXPECT_EQ(lines[0], "Lines 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,");
    EXPECT_EQ(lines[1], "21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,");
    EXPECT_EQ(lines[2], "41: no date.");
    EXPECT_EQ(lines[21], "Line 118: reason 18.");
    EXPECT_EQ(lines[22], "Line 119: reason 19.");
    // A list longer than a message box holds: its beginning in the box,
    // the whole under "Show Details...".
    many.clear();
    for (int line = 1; line <= 1000; ++line)
        many.append({line, "no date"});
    const QString all = projectImport::refusedText(many);
    EXPECT_TRUE(all.endsWith(", 1000: no date."));
    const platform::DetailShown shown = platform::detailShown(all);
    EXPECT_LE(shown.informative.count('\n'), 20);
    EXPECT_EQ(shown.detailed, all);
}

// ---- into a project window ------------------------------------------------------------

TEST_F(ProjectImportWindow, AnExportedProjectImportsIntoAnEmptyProjectWithTheSameTotals)
{
    ProjectData source = project(QStringLiteral("50.00"));
    source.sessions = {session("2026-03-02", "9:00 AM", "10:30 AM", 90, "60.00"),
                       session("2026-03-03", "", "", 45, "80.00")};
    source.expenses = {expense("2026-03-04", "Taxi", "12.50")};
    source.flatRates = {flatRate("2026-03-05", "Logo", "200.00")};
    source.payments = {payment("2026-03-06", "Deposit", "100.00")};
    source.notes = QStringLiteral("Source notes");
    source.invoiceNumber = QStringLiteral("00017");
    logWindow* from = open(QStringLiteral("Acme - Source"), source);
    const QString exportFile = testsupport::makeTempFolder(QStringLiteral("export")) + "/Hourvane Data Export";
    fakeServices().fileAnswers.enqueue(exportFile);
    from->doHVExport();
    ASSERT_TRUE(QFileInfo(exportFile).isFile());

    logWindow* to = open(QStringLiteral("Beta - Empty"), project(QStringLiteral("50.00")));
    fakeServices().fileAnswers.enqueue(exportFile);
    to->FileImportProjectData_Action();
    EXPECT_EQ(fakeServices().messages, QStringList{"5 rows were imported, all of them unbilled."});

    for (auto label : {&logWindow::StaticText10, &logWindow::StaticText19, &logWindow::totalExFld,
                       &logWindow::totalFrFld, &logWindow::totalPayments, &logWindow::grandTotalFld})
        EXPECT_EQ((to->*label)->text(), (from->*label)->text());
    EXPECT_EQ(to->listbox1->ListCount(), 2);
    EXPECT_EQ(to->listbox1->Cell(1, sessionCol::Time), "0:45");
    EXPECT_EQ(to->invNumFld->text(), "00017");
    EXPECT_EQ(to->notesFld->toPlainText(), "\n\nSource notes");

    // The project was saved with the imported rows and the same totals.
    const Money saved = unbilled(readProject(pathOf("Beta - Empty")));
    const Money original = unbilled(readProject(pathOf("Acme - Source")));
    EXPECT_DOUBLE_EQ(saved.charges, original.charges);
    EXPECT_DOUBLE_EQ(saved.expenses, original.expenses);
    EXPECT_DOUBLE_EQ(saved.flatRates, original.flatRates);
    EXPECT_DOUBLE_EQ(saved.payments, original.payments);
}

// An exported project imported into a project of another rate, taxes off,
// keeps its grand total: the sessions priced at their project's rate and
// taxed flat-rate items keep their amounts; a refund and a credit keep
// their signs.
TEST_F(ProjectImportWindow, AnExportedProjectKeepsItsGrandTotalInAProjectOfAnotherRate)
{
    ProjectData source = project(QStringLiteral("50.00"));
    source.sessions = {session("2026-01-05", "9:00 AM", "10:00 AM", 60, ""),
                       session("2026-01-06", "9:00 AM", "10:30 AM", 90, "70.00")};
    source.expenses = {totals::makeExpenseRow("2026-01-07", "Refund", "-20.00", "10"),
                       totals::makeExpenseRow("2026-01-07", "Taxi, \"airport\"", "12.00", "10")};
    for (Row& r : source.expenses)
        r.cells.resize(projectfile::kExpenseColumns);
    Row taxedItem = flatRate("2026-01-08", "Logo", "100.00");
    taxedItem.cells[sessionMath::itemCol::TaxPercent] = QStringLiteral("20");
    totals::recalcFlatRateRow(taxedItem, QString());
    source.flatRates = {taxedItem, flatRate("2026-01-08", "Credit", "-10.00")};
    source.payments = {payment("2026-01-09", "Deposit", "30.00")};
    logWindow* from = open(QStringLiteral("Acme - Source"), source);
    const QString exportFile = testsupport::makeTempFolder(QStringLiteral("export")) + "/Hourvane Data Export";
    fakeServices().fileAnswers.enqueue(exportFile);
    from->doHVExport();

    logWindow* to = open(QStringLiteral("Beta - Other Rate"), project(QStringLiteral("80.00")));
    fakeServices().fileAnswers.enqueue(exportFile);
    to->FileImportProjectData_Action();
    // 50 + 105 - 22 + 13.20 + 120 - 10 - 30
    EXPECT_EQ(from->grandTotalFld->text(), "226.20");
    EXPECT_EQ(to->grandTotalFld->text(), from->grandTotalFld->text());
    EXPECT_EQ(to->totalFrFld->text(), from->totalFrFld->text());
    EXPECT_EQ(to->StaticText10->text(), from->StaticText10->text());
    EXPECT_DOUBLE_EQ(platform::amountValue(projectfile::unbilledTotals(readProject(pathOf("Beta - Other Rate"))).grandTotal),
                     226.20);
}

TEST_F(ProjectImportWindow, RowsFollowTheProjectsOwnUnbilledAndTotalsIncludeThem)
{
    ProjectData own = project();
    own.sessions = {session("2026-01-10", "9:00 AM", "10:00 AM", 60, "60.00", true)};
    own.payments = {payment("2026-01-11", "Earlier", "10.00")};
    own.notes = QStringLiteral("Own");
    own.invoiceNumber = QStringLiteral("OLD");
    logWindow* w = open(QStringLiteral("Acme - Own"), own);

    fakeServices().fileAnswers.enqueue(writeText(QStringLiteral("Hourvane Data Export"), kWholeFile));
    w->FileImportProjectData_Action();

    ASSERT_EQ(w->listbox1->ListCount(), 3);
    EXPECT_TRUE(w->listbox1->CellCheck(0, 0)); // the own billed row stays billed
    for (int r = 1; r < 3; ++r)
        EXPECT_FALSE(w->listbox1->CellCheck(r, 0));
    // Times and amounts from start, end and pause; the row with no times
    // keeps the 75 minutes of its Time cell.
    EXPECT_EQ(w->listbox1->Cell(1, sessionCol::Time), "1:30");
    EXPECT_EQ(w->listbox1->Cell(1, sessionCol::Amount), "90.00");
    EXPECT_EQ(w->listbox1->Cell(2, sessionCol::Minutes), "75");
    EXPECT_EQ(w->listbox1->Cell(2, sessionCol::Amount), "50.00");
    EXPECT_EQ(w->listbox1->Cell(1, sessionCol::Notes), "a\rb");
    EXPECT_EQ(w->StaticText10->text(), "140.00");
    EXPECT_EQ(w->totalExFld->text(), "12.50");
    EXPECT_EQ(w->totalFrFld->text(), "100.00"); // the imported flat rate counts at once
    EXPECT_EQ(w->totalPayments->text(), "40.00"); // and so does the imported payment
    EXPECT_EQ(w->grandTotalFld->text(), "212.50");
    EXPECT_EQ(w->notesFld->toPlainText(), "Own\n\nfirst\nsecond");
    EXPECT_EQ(w->invNumFld->text(), "INV-9");
    EXPECT_EQ(w->myInvNumber, "INV-9");
    EXPECT_EQ(readProject(pathOf("Acme - Own")).sessions.size(), 3);
}

TEST_F(ProjectImportWindow, AnIncompleteFileIsRefusedAndNothingIsAddedOrSaved)
{
    ProjectData own = project();
    own.sessions = {session("2026-01-10", "9:00 AM", "10:00 AM", 60, "60.00")};
    logWindow* w = open(QStringLiteral("Acme - Own"), own);
    const QByteArray before = testsupport::readFile(pathOf("Acme - Own"));

    fakeServices().fileAnswers.enqueue(
        writeText(QStringLiteral("cut"), kWholeFile.left(kWholeFile.indexOf("projectNotes"))));
    w->FileImportProjectData_Action();
    EXPECT_EQ(fakeServices().messages, QStringList{projectImport::kRefusedText});
    EXPECT_EQ(w->listbox1->ListCount(), 1);
    EXPECT_EQ(w->exBox->ListCount(), 0);
    EXPECT_EQ(testsupport::readFile(pathOf("Acme - Own")), before);

    // A cancelled dialog does nothing at all.
    fakeServices().messages.clear();
    w->FileImportProjectData_Action();
    EXPECT_TRUE(fakeServices().messages.isEmpty());
    EXPECT_EQ(w->listbox1->ListCount(), 1);
}

TEST_F(ProjectImportWindow, TheClosingMessageCountsTheRowsThatCameInUnbilled)
{
    ProjectData own = project();
    own.invoiceNumber = QStringLiteral("OLD");
    logWindow* w = open(QStringLiteral("Acme - Own"), own);

    // Billed work in the project that wrote the file, a decimal time, a
    // bare number, and no invoice number.
    fakeServices().fileAnswers.enqueue(
        writeText(QStringLiteral("Hourvane Data Export"),
                  "2026-02-01#@#9:00 AM#@#10:30 AM#@#0#@#1:30#@#60.00#@#90.00#@#Billed before#@#\n"
                  "2026-02-02#@##@##@#0#@#1,5#@#60.00#@#90.00#@#Decimal comma#@#\n"
                  "2026-02-03#@##@##@#0#@#90#@#60.00#@#5400.00#@#Bare number#@#\n"
                  "expenseData\n"
                  "2026-02-04#@#Taxi#@#12.50#@#0#@#0.00#@#12.50#@#\n"
                  "flatrateData\npaymentsData\nprojectNotes\n\n\n"));
    w->FileImportProjectData_Action();

    EXPECT_EQ(fakeServices().messages, QStringList{"3 rows were imported, all of them unbilled."});
    ASSERT_EQ(w->listbox1->ListCount(), 2);
    EXPECT_FALSE(w->listbox1->CellCheck(0, 0));
    EXPECT_EQ(w->listbox1->Cell(1, sessionCol::Description), "Decimal comma");
    EXPECT_EQ(w->listbox1->Cell(1, sessionCol::Time), "1:30");
    EXPECT_EQ(w->listbox1->Cell(1, sessionCol::Amount), "90.00");
    EXPECT_EQ(w->StaticText10->text(), "180.00");
    // A file without an invoice number leaves the project's.
    EXPECT_EQ(w->invNumFld->text(), "OLD");
    EXPECT_EQ(w->myInvNumber, "OLD");
    EXPECT_EQ(readProject(pathOf("Acme - Own")).invoiceNumber, "OLD");

    EXPECT_TRUE(fakeServices().messageDetails.value(0).contains(
        "\nLine 3: the Time \"90\" could count minutes or hours"));

    const QList<projectImport::RefusedRow> oneRow{{4, "no date"}}, twoRows{{4, "no date"}, {6, "no date"}};
    const projectImport::Added one{1, {}}, some{3, oneRow}, more{3, twoRows}, none{0, oneRow};
    EXPECT_EQ(projectImport::addedText(one), "1 row was imported, unbilled.");
    EXPECT_EQ(projectImport::addedText(none), "No rows were imported.");
    for (const projectImport::Added& a : {one, some, more})
        EXPECT_TRUE(projectImport::addedDetail(a).contains("does not record what was billed"));
    EXPECT_FALSE(projectImport::addedDetail(one).contains("left out"));
    EXPECT_TRUE(projectImport::addedDetail(some).contains(".\n\n1 line was left out"));
    EXPECT_TRUE(projectImport::addedDetail(some).endsWith("\nLine 4: no date."));
    EXPECT_TRUE(projectImport::addedDetail(more).contains("2 lines were left out"));
    EXPECT_TRUE(projectImport::addedDetail(more).endsWith("\nLines 4, 6: no date."));
    EXPECT_TRUE(projectImport::addedDetail(none).startsWith("1 line was left out"));
}

// An expense, flat-rate item or payment whose amount reads two ways
// ("1,250": 1250 or 1.25?) or names another currency than the project's
// is refused as the window refuses it typed into its cell, with the same
// reason, and named by its line among the refused lines; the other rows
// come in, and the window, its file and the closing message agree.
TEST_F(ProjectImportWindow, AnItemAmountThatTheWindowWouldRefuseIsLeftOutByItsLine)
{
    for (const char* currency : {"$", "Fr."}) {
        const QString own = QString::fromUtf8(currency);
        PrefsModule::gCurrencyChar = own;
        const QString name = QStringLiteral("Acme - Items in %1").arg(own);
        logWindow* w = open(name, project());
        // The reason the window gives each text typed into an expense cell.
        const auto cellReason = [w](const QString& typed, int column = sessionMath::itemCol::Amount) {
            w->exBox->AddRow(QStringList{"2026-02-03", "probe", "1.00", "0", "", "", "notbilled", ""});
            const int row = w->exBox->LastIndex();
            fakeServices().messages.clear();
            fakeServices().messageDetails.clear();
            w->exBox->EditCell(row, column);
            w->exBox->ActiveCell()->setText(typed);
            w->exBox->EndEdit(true);
            w->exBox->RemoveRow(row);
            const QString detail = fakeServices().messageDetails.value(0);
            fakeServices().messages.clear();
            fakeServices().messageDetails.clear();
            // "\"1,250\" could be ...: write the one you mean. The previous
            // value was kept.": the reason alone.
            const qsizetype from = detail.indexOf(u'"', 1) + 2;
            return detail.mid(from, detail.indexOf(QStringLiteral(". The previous value")) - from);
        };
        const QString twoWays = cellReason(QStringLiteral("1,250"));
        const QString flatTwoWays = cellReason(QStringLiteral("12.500"));
        const QString other = cellReason(QStringLiteral("EUR 45"));
        const QString otherTax = cellReason(QStringLiteral("kr 7"), sessionMath::itemCol::TaxPercent);
        ASSERT_EQ(twoWays, "could be 1250 or 1.25: write the one you mean");
        ASSERT_EQ(other, QStringLiteral("names a currency other than \"%1\"").arg(own));
        ASSERT_EQ(otherTax, platform::kPercentWithCurrency);
        fakeServices().fileAnswers.enqueue(writeText(QStringLiteral("Hourvane Data Export"),
                                                     "2026-02-01#@##@##@#0#@#1:00#@#60.00#@#60.00#@#Design#@#\n"
                                                     "expenseData\n"
                                                     "2026-02-03#@#Taxi#@#1,250#@#0#@#0.00#@#1.25#@#\n"
                                                     "2026-02-03#@#Train#@#12.50#@#0#@#0.00#@#12.50#@#\n"
                                                     "2026-02-03#@#Hotel#@#EUR 45#@#0#@#0.00#@#45.00#@#\n"
                                                     "2026-02-03#@#Meal#@#20.00#@#kr 7#@#0.00#@#20.00#@#\n"
                                                     "flatrateData\n"
                                                     "2026-02-04#@#Logo#@#12.500\n"
                                                     "2026-02-04#@#Site#@#100.00\n"
                                                     "paymentsData\n"
                                                     "2026-02-05#@#Deposit#@#1.250\n"
                                                     "2026-02-05#@#Advance#@#30,00\n"
                                                     "projectNotes\n\n\n"));
        w->FileImportProjectData_Action();

        // Only what reads one way in the project's currency came in.
        ASSERT_EQ(w->exBox->ListCount(), 1) << currency;
        EXPECT_EQ(w->exBox->Cell(0, sessionMath::itemCol::Description), "Train");
        ASSERT_EQ(w->frbox->ListCount(), 1) << currency;
        EXPECT_EQ(w->frbox->Cell(0, sessionMath::itemCol::Description), "Site");
        ASSERT_EQ(w->paymentBox->ListCount(), 1) << currency;
        EXPECT_EQ(w->paymentBox->Cell(0, sessionMath::itemCol::Description), "Advance");
        EXPECT_EQ(w->totalExFld->text(), "12.50") << currency;
        EXPECT_EQ(w->totalFrFld->text(), "100.00") << currency;
        EXPECT_EQ(w->totalPayments->text(), "30.00") << currency;
        EXPECT_EQ(w->grandTotalFld->text(), "142.50") << currency; // 60 + 12.50 + 100 - 30
        EXPECT_DOUBLE_EQ(
            platform::amountValue(projectfile::unbilledTotals(readProject(pathOf(name))).grandTotal), 142.50);

        // The closing message counts what came in and names every line left out.
        ASSERT_EQ(fakeServices().messages, QStringList{"4 rows were imported, all of them unbilled."});
        const QString detail = fakeServices().messageDetails.value(0);
        EXPECT_TRUE(detail.contains("\n5 lines were left out, as the project window would refuse them:\n"))
            << detail.toStdString();
        for (const QString& line :
             {QStringLiteral("Line 3: the expense amount \"1,250\" %1.").arg(twoWays),
              QStringLiteral("Line 5: the expense amount \"EUR 45\" %1.").arg(other),
              QStringLiteral("Line 6: the tax percentage \"kr 7\" %1.").arg(otherTax),
              QStringLiteral("Line 8: the flat-rate amount \"12.500\" %1.").arg(flatTwoWays),
              QStringLiteral("Line 11: the payment \"1.250\" %1.").arg(twoWays)})
            EXPECT_TRUE(detail.contains(line)) << line.toStdString() << "\n" << detail.toStdString();
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
    }
}

TEST_F(ProjectImportWindow, BothImportersRefuseAnythingButARegularFile)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("odd"));
    WatchedPipe pipe(folder + "/pipe");
    const QString whole = writeText(QStringLiteral("whole"), kWholeFile);
    QFile::link(whole, folder + "/link to a file");
    QFile::link(folder + "/pipe", folder + "/link to a pipe");
    QFile::link("/dev/zero", folder + "/link to a device");
    QFile::link(folder + "/gone", folder + "/dangling link");
    const struct {
        const char* name;
        bool taken;
    } cases[] = {{"link to a file", true},   {"pipe", false},          {"link to a pipe", false},
                 {"link to a device", false}, {"dangling link", false}, {"", false} /* the folder */};
    customImport::Mapping m;
    for (const auto& c : cases) {
        const QString path = folder + "/" + QString::fromLatin1(c.name);
        EXPECT_EQ(projectImport::isImportableFile(path), c.taken) << c.name;
        if (QString::fromLatin1(c.name).contains("device"))
            continue; // read, it would never end
        QString problem;
        EXPECT_EQ(projectImport::readImportFile(path, &problem).has_value(), c.taken) << c.name;
        if (!c.taken)
            EXPECT_TRUE(problem.contains("cannot be read")) << c.name;
        EXPECT_EQ(customImport::readDelimitedFile(path, m).opened, c.taken) << c.name;
    }
    EXPECT_FALSE(projectImport::isImportableFile("/dev/zero"));

    // Through the commands: each returns at once with its message.
    logWindow* w = open(QStringLiteral("Acme - Own"), project());
    fakeServices().fileAnswers.enqueue(folder + "/pipe");
    w->FileImportProjectData_Action();
    CustomImportWindow* ci = CustomImportWindow::openFor(w);
    fakeServices().fileAnswers.enqueue(folder + "/link to a pipe");
    EXPECT_FALSE(ci->PushButton1_Action());
    EXPECT_EQ(fakeServices().messages, (QStringList{projectImport::kRefusedText, "The data could not be imported."}));
    EXPECT_EQ(w->listbox1->ListCount(), 0);
    ci->close();
    // Nothing ever opened the pipe.
    EXPECT_FALSE(pipe.opened());
}

// ---- the custom delimited import --------------------------------------------------------

TEST(CustomImport, DateForms)
{
    using customImport::DateForm;
    const struct {
        const char* text;
        DateForm form;
        QDate date;
    } cases[] = {
        {"20090723", DateForm::Bank, QDate(2009, 7, 23)},
        {"20240229", DateForm::Bank, QDate(2024, 2, 29)},
        // Days outside the calendar are no dates, never brought into it.
        {"20091350", DateForm::Bank, QDate()},
        {"20230229", DateForm::Bank, QDate()},
        {"20260100", DateForm::Bank, QDate()},
        {"40012345", DateForm::Bank, QDate()}, // a transfer reference
        {"29-Feb-24", DateForm::Spreadsheet, QDate(2024, 2, 29)},
        {"31-Feb-26", DateForm::Spreadsheet, QDate()},
        {"0-Jan-26", DateForm::Spreadsheet, QDate()},
        {"2/30/26", DateForm::Computer, QDate()},
        {"23-Jul-08", DateForm::Spreadsheet, QDate(2008, 7, 23)},
        {"5-DEC-99", DateForm::Spreadsheet, QDate(1999, 12, 5)},
        {"1-Jan-74", DateForm::Spreadsheet, QDate(2074, 1, 1)},
        {"1-jan-75", DateForm::Spreadsheet, QDate(1975, 1, 1)},
        {"23-July-08", DateForm::Spreadsheet, QDate(2008, 7, 23)}, // the month's whole name
        {" 1-Dec-26 ", DateForm::Spreadsheet, QDate(2026, 12, 1)},
        {"7/23/08", DateForm::Computer, QDate(2008, 7, 23)},       // en_US
        {"Date", DateForm::Computer, QDate()},
        {"Date", DateForm::Bank, QDate()},
        {"", DateForm::Spreadsheet, QDate()},
        {"31/31/31", DateForm::Computer, QDate()},
        // Texts with digits that are no date in the form: an export's
        // captions, a description, a date of another form.
        {"23-Foo-08", DateForm::Spreadsheet, QDate()},
        {"1-Dec-2026", DateForm::Spreadsheet, QDate()},
        {"2026-12-01", DateForm::Spreadsheet, QDate()},
        {"2026-12-01", DateForm::Bank, QDate()},
        {"2026 licence", DateForm::Bank, QDate()},
        {"200907231", DateForm::Bank, QDate()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(customImport::importDate(QString::fromLatin1(c.text), c.form), c.date) << c.text;
    for (const char* caption : {"TAX (8%):", "TOTALS:", "Invoice #: 12", "Date: Dec 13, 2026", "Hotel, 2 nights",
                                "Client: Acme 2", "GRAND TOTAL:"})
        for (const DateForm form : {DateForm::Computer, DateForm::Spreadsheet, DateForm::Bank})
            EXPECT_FALSE(customImport::importDate(QString::fromLatin1(caption), form).isValid())
                << caption << " form " << int(form);
}

TEST(CustomImport, FieldsAreTakenByNumberAsTheyStand)
{
    EXPECT_EQ(customImport::fieldNumber("2.9"), 2);
    EXPECT_EQ(customImport::fieldNumber("abc"), 0);
    EXPECT_EQ(customImport::fieldNumber(""), 0);

    customImport::Mapping m;
    m.fields = {1, 2, 3, 0, 0, 2, 9, 4};
    m.dateForm = customImport::DateForm::Bank;
    auto reader = platform::TextReader::fromText("Date,Start,End,Note\n"
                                                 "20260105,9:00 AM,10:00 AM,\"Design, review\"\n"
                                                 "\n"
                                                 "   \n"
                                                 "20260106,1:00 PM\n");
    const customImport::ReadResult r = customImport::readDelimited(reader, m);
    ASSERT_EQ(r.leftOut.size(), 1); // the heading line
    EXPECT_EQ(r.leftOut[0].line, 1);
    EXPECT_TRUE(r.leftOut[0].reason.startsWith("not a date in the bank form")) << r.leftOut[0].reason.toStdString();
    EXPECT_EQ(r.lines, (QList<int>{2, 5}));
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0].cells.mid(0, 8),
              QStringList({"2026-01-05", "9:00 AM", "10:00 AM", "", "", "9:00 AM", "", "Design, review"}));
    EXPECT_EQ(r.rows[1].cells.mid(0, 8), QStringList({"2026-01-06", "1:00 PM", "", "", "", "1:00 PM", "", ""}));
    EXPECT_FALSE(r.rows[0].checked);

    // Tab-separated: commas stay inside the fields.
    m.delimiter = QStringLiteral("\t");
    m.fields = {1, 0, 0, 0, 0, 0, 0, 2};
    auto tabs = platform::TextReader::fromText("20260107\tA, B\n");
    EXPECT_EQ(customImport::readDelimited(tabs, m).rows.value(0).cells.value(7), "A, B");

    m.fields[0] = 0;
    EXPECT_FALSE(customImport::mappingProblem(m).isEmpty());
}

TEST_F(ProjectImportWindow, CustomRowsGoToTheWindowThatOpenedTheImport)
{
    logWindow* a = open(QStringLiteral("Acme - A"), project());
    logWindow* b = open(QStringLiteral("Acme - B"), project());
    CustomImportWindow* ci = CustomImportWindow::openFor(a);
    Module1::gFrontLogWindow = b;
    ci->RadioButton3->setChecked(true);
    ci->EditField4->setText("0");
    ci->EditField5->setText("0");
    ci->EditField6->setText("0");
    ci->EditField7->setText("0");
    ci->EditField8->setText("4");

    // A cancelled file dialog leaves the window open with its settings.
    EXPECT_FALSE(ci->PushButton1_Action());
    EXPECT_TRUE(ci->isVisible());
    EXPECT_EQ(ci->mapping().fields[7], 4);

    fakeServices().fileAnswers.enqueue(writeText(QStringLiteral("rows.csv"), "23-Jul-08,9:00 AM,10:30 AM,Design\n"
                                                                              "heading,x,y,z\n"));
    QPointer<CustomImportWindow> guard = ci;
    EXPECT_TRUE(ci->PushButton1_Action());
    settle();
    EXPECT_FALSE(guard && guard->isVisible());
    ASSERT_EQ(a->listbox1->ListCount(), 1);
    EXPECT_EQ(b->listbox1->ListCount(), 0);
    EXPECT_EQ(a->listbox1->Cell(0, sessionCol::Date), "2008-07-23");
    EXPECT_EQ(a->listbox1->Cell(0, sessionCol::Time), "1:30");
    EXPECT_EQ(a->listbox1->Cell(0, sessionCol::Description), "Design");
    EXPECT_EQ(a->StaticText10->text(), "90.00");
    EXPECT_EQ(fakeServices().messages.size(), 1); // the heading line was not imported

    // Opened again: the defaults; and once its window has gone, nothing is
    // imported anywhere.
    ci = CustomImportWindow::openFor(a);
    EXPECT_EQ(ci->EditField8->text(), "8");
    EXPECT_TRUE(ci->RadioButton5->isChecked());
    EXPECT_TRUE(ci->RadioButton1->isChecked());
    delete a;
    fakeServices().messages.clear();
    fakeServices().fileAnswers.enqueue(writeText(QStringLiteral("rows.csv"), "7/23/08\n"));
    EXPECT_FALSE(ci->PushButton1_Action());
    EXPECT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(b->listbox1->ListCount(), 0);

    // A mapping without a date is refused before any file is asked for.
    ci->myWindow = b;
    ci->EditField1->setText("0");
    fakeServices().messages.clear();
    EXPECT_FALSE(ci->PushButton1_Action());
    EXPECT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(fakeServices().fileAnswers.size(), 1); // the file was not asked for
}

TEST_F(ProjectImportWindow, CustomRowsAreRefusedOnceTheirWindowIsClosedButStillThere)
{
    // A closed project window lingers as an object; rows put into it would
    // never reach its file.
    logWindow* a = open(QStringLiteral("Acme - A"), project());
    const QByteArray before = testsupport::readFile(pathOf("Acme - A"));
    CustomImportWindow* ci = CustomImportWindow::openFor(a);
    ci->EditField4->setText("0");
    ci->EditField5->setText("0");
    ci->EditField6->setText("0");
    ci->EditField7->setText("0");
    ci->EditField8->setText("0");
    const QString rows = writeText(QStringLiteral("rows.csv"), "7/23/08,9:00 AM,10:30 AM\n");

    a->close();
    ASSERT_TRUE(a->isClosed());
    fakeServices().fileAnswers.enqueue(rows);
    EXPECT_FALSE(ci->PushButton1_Action());
    EXPECT_EQ(fakeServices().fileAnswers.size(), 1);
    EXPECT_EQ(fakeServices().messages, QStringList{"The data could not be imported."});

    EXPECT_EQ(a->listbox1->ListCount(), 0);
    EXPECT_EQ(testsupport::readFile(pathOf("Acme - A")), before);
    ci->close();
}

TEST(CustomImport, QuotedFieldsReadAsRfc4180WithTheComma)
{
    const struct {
        const char* what;
        QString text;
        QString delimiter;
        QList<QStringList> records;
    } cases[] = {
        {"a comma and doubled quotes", "a,\"Design, review \"\"v2\"\"\",b", ",",
         {{"a", "Design, review \"v2\"", "b"}}},
        {"a line break in quotes", "\"two\nlines\",x\nnext", ",", {{"two\nlines", "x"}, {"next"}}},
        {"CR LF kept in quotes, ending a line outside", "\"cr\r\nlf\",x\r\ny\rz", ",",
         {{"cr\r\nlf", "x"}, {"y"}, {"z"}}},
        {"a quote inside a field", "5\" screen,x", ",", {{"5\" screen", "x"}}},
        {"text after the closing quote", "\"closed\"after,x", ",", {{"\"closed\"after", "x"}}},
        {"a stray quote closed lines later", "\"5 inch pipe,a\nb,say \"hi\"\nc", ",",
         {{"\"5 inch pipe", "a"}, {"b", "say \"hi\""}, {"c"}}},
        {"a stray quote with the Tab", "\"5 inch pipe\ta\nb\tsay \"hi\"\nc", "\t",
         {{"\"5 inch pipe", "a"}, {"b", "say \"hi\""}, {"c"}}},
        {"a quoted field closed before a blank", "\"5 inch\" pipe,x", ",", {{"\"5 inch\" pipe", "x"}}},
        {"a quote nothing closes", "\"never closed,x\nnext,y", ",", {{"\"never closed", "x"}, {"next", "y"}}},
        {"empty quoted and trailing fields", "\"\",\na,", ",", {{"", ""}, {"a", ""}}},
        {"quotes are text with the Tab", "\"a\tb\"\tc,d", "\t", {{"\"a", "b\"", "c,d"}}},
    };
    for (const auto& c : cases) {
        QList<QStringList> records;
        // The stray quotes are read as the importer reads, quotes on with
        // either delimiter.
        const bool quoting = c.delimiter == "," || QString(c.what).startsWith("a stray");
        for (qsizetype pos = 0; pos < c.text.size();)
            records << customImport::nextRecord(c.text, pos, c.delimiter, quoting);
        EXPECT_EQ(records, c.records) << c.what;
    }
}

// The comma and Tab exports of sessions whose descriptions hold a comma,
// quotes, line breaks and a tab read back through the custom import with
// every mapped cell as the export wrote it (the Tab export writes blanks
// for tabs and line breaks).
TEST(CustomImport, TheDelimitedExportReadsBackCellForCell)
{
    auto row = [](const QString& date, const QString& start, const QString& end, const QString& time,
                  const QString& description) {
        return QStringList{date, start, end, "0", time, "60.00", "90.00", description, "90", "notbilled"};
    };
    exportRules::ExportedProject p;
    p.clientName = QStringLiteral("Smith, Jones");
    p.projectName = QStringLiteral("Site \"2\"");
    p.sessions = {row("2026-12-01", "9:00 AM", "10:30 AM", "1:30", "Design, review \"v2\""),
                  row("2026-12-02", "", "", "1:30", "Call\nwith notes\r\nand a\ttab"),
                  row("2026-12-03", "1:00 PM", "2:30 PM", "1:30", "\"quoted\""),
                  row("2026-12-04", "", "", "1:30", "")};
    p.expenses = {{"2026-12-01", "Taxi, airport", "12.50"}};

    exportRules::DelimitedOptions all;
    all.client = all.project = all.invoiceNumber = all.headings = all.totals = true;
    all.date = all.start = all.end = all.time = all.rate = all.amount = all.description = true;
    all.expenses = all.payments = true;
    exportRules::DelimitedOptions some; // no description: the lines end in a delimiter
    some.headings = some.date = some.time = some.amount = true;
    const struct {
        const char* what;
        exportRules::DelimitedOptions options;
        std::array<qint64, 8> fields; // the import's field numbers
        QList<int> columns;           // the session columns exported
    } cases[] = {
        {"every cell", all, {1, 2, 3, 0, 4, 5, 6, 7}, {0, 1, 2, 4, 5, 6, 7}},
        {"date, time and amount", some, {1, 0, 0, 0, 2, 0, 3, 0}, {0, 4, 6}},
    };
    for (const auto& c : cases) {
        for (const QChar d : {QLatin1Char(','), QLatin1Char('\t')}) {
            const std::string what = std::string(c.what) + (d == u',' ? ", comma" : ", tab");
            exportRules::DelimitedOptions o = c.options;
            o.delimiter = d;
            const QString path = writeText(QStringLiteral("export.csv"),
                                           exchange::fileText(exportRules::delimitedLines(p, o)).toUtf8());
            customImport::Mapping m;
            m.fields = c.fields;
            m.delimiter = QString(d);
            const customImport::ReadResult r = customImport::readDelimitedFile(path, m);
            ASSERT_EQ(r.rows.size(), p.sessions.size()) << what;
            for (int i = 0; i < p.sessions.size(); ++i)
                for (int column = 0; column < customImport::kMappedColumns; ++column) {
                    const QString cell = p.sessions[i][column];
                    const QString expected = !c.columns.contains(column) ? QString()
                                             : d == u','                 ? cell
                                                                         : testsupport::tabExportCell(cell);
                    EXPECT_EQ(r.rows[i].cells[column], expected) << what << " row " << i << " column " << column;
                }
            // The Time cells keep their minutes as the rows join a project.
            QList<Row> rows = r.rows;
            EXPECT_TRUE(projectImport::prepareSessions(rows, r.lines, {false, 0}, "$", "60.00").isEmpty()) << what;
            for (const Row& joined : rows)
                EXPECT_EQ(joined.cells[sessionCol::Time], "1:30") << what;
        }
    }
}

// The sample files the delimited fuzzing starts from: an export with each
// delimiter and files in the spreadsheet and bank date forms.
TEST(CustomImport, SampleFilesRead)
{
    using customImport::DateForm;
    const struct {
        const char* name;
        const char* delimiter;
        DateForm form;
        int rows, refused;
        const char* firstDescription;
    } cases[] = {
        {"comma_export.csv", ",", DateForm::Computer, 3, 8, "Design, review \"v2\"\nand a second line"},
        {"tab_export.txt", "\t", DateForm::Computer, 3, 1, "Design, review \"v2\" and a second line"},
        {"spreadsheet_dates.csv", ",", DateForm::Spreadsheet, 2, 0, "Design"},
        {"bank_dates.csv", ",", DateForm::Bank, 1, 1, "Bank line"}, // "90" is no time
    };
    for (const auto& c : cases) {
        customImport::Mapping m;
        m.fields = {1, 2, 3, 0, 4, 5, 6, 7};
        m.delimiter = QString::fromLatin1(c.delimiter);
        m.dateForm = c.form;
        const QString path = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(
            QStringLiteral("data/delimited/") + QString::fromLatin1(c.name));
        const customImport::ReadResult r = customImport::readDelimitedFile(path, m);
        QList<Row> rows = r.rows;
        const qsizetype refused =
            r.leftOut.size() + projectImport::prepareSessions(rows, r.lines, {false, 0}, "$", "60.00").size();
        EXPECT_EQ(rows.size(), c.rows) << c.name;
        EXPECT_EQ(refused, c.refused) << c.name;
        EXPECT_EQ(rows.value(0).cells.value(sessionCol::Description), QString::fromUtf8(c.firstDescription))
            << c.name;
        EXPECT_EQ(rows.value(0).cells.value(sessionCol::Time), "1:30") << c.name;
    }
}

// ---- typed and imported alike ---------------------------------------------------------

// A Pause or Time typed into the session list is refused (a message, the
// cell keeps its value and opens again) exactly where both importers
// refuse the row by its line, and read to the same minutes where they take
// it.
TEST_F(ProjectImportWindow, PauseAndTimeTextsAreRefusedOrReadAlikeTypedAndImported)
{
    const struct {
        const char *start, *end;
        int column; // Pause or Time
        const char* typed;
        const char* minutes; // nullptr: refused
    } cases[] = {
        {"9:00 AM", "9:08 AM", sessionCol::Pause, "10", nullptr}, // longer than the session
        {"9:00 AM", "10:00 AM", sessionCol::Pause, "1440", nullptr},
        {"9:00 AM", "10:00 AM", sessionCol::Pause, "-5", nullptr},
        {"9:00 AM", "10:00 AM", sessionCol::Pause, "abc", nullptr},
        {"9:00 AM", "10:00 AM", sessionCol::Pause, "15", "45"},
        {"9:00 AM", "10:00 AM", sessionCol::Time, "1.5", "90"},
        {"9:00 AM", "10:00 AM", sessionCol::Time, "1,5", "90"},
        {"9:00 AM", "10:00 AM", sessionCol::Time, "2:00:00", "120"},
        {"9:00 AM", "10:00 AM", sessionCol::Time, "99999:59", "5999999"},
        {"9:00 AM", "10:00 AM", sessionCol::Time, "-1:30", nullptr},
        {"9:00 AM", "10:00 AM", sessionCol::Time, "x", nullptr},
        {"9:00 AM", "10:00 AM", sessionCol::Time, "\uff12:\uff10\uff10", nullptr}, // full-width digits
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        const std::string what = std::string(c.column == sessionCol::Pause ? "Pause " : "Time ") + c.typed;
        ++n;

        // Typed into the window.
        logWindow* w = open(QStringLiteral("Acme - Typed %1").arg(n), project());
        w->listbox1->AddRow(QStringList{"2026-03-02", c.start, c.end, "0", "", "60.00", "", "Typed", "",
                                        "notbilled", "", "", ""});
        w->listbox1_CellLostFocus(0, sessionCol::End);
        QStringList before;
        for (int col = 0; col < sessionCol::Count; ++col)
            before << w->listbox1->Cell(0, col);
        const QString chargesBefore = w->StaticText10->text();
        fakeServices().messages.clear();
        w->listbox1->EditCell(0, c.column);
        w->listbox1->ActiveCell()->setText(typed);
        w->listbox1->EndEdit(true);
        QString amount;
        if (!c.minutes) {
            EXPECT_EQ(fakeServices().messages.size(), 1) << what;
            for (int col = 0; col < sessionCol::Count; ++col)
                EXPECT_EQ(w->listbox1->Cell(0, col), before[col]) << what << " column " << col;
            EXPECT_EQ(w->StaticText10->text(), chargesBefore) << what;
            EXPECT_EQ(w->listbox1->EditRow(), 0) << what;
            EXPECT_EQ(w->listbox1->EditColumn(), c.column) << what;
            w->listbox1->EndEdit(false);
        } else {
            EXPECT_TRUE(fakeServices().messages.isEmpty()) << what;
            EXPECT_EQ(w->listbox1->Cell(0, sessionCol::Minutes), c.minutes) << what;
            amount = w->listbox1->Cell(0, sessionCol::Amount);
            EXPECT_EQ(amount, totals::signedMoney(QString(c.minutes).toDouble())) << what;
        }

        // Imported, by each importer.
        const QStringList cells{"2026-03-02", c.start, c.end, c.column == sessionCol::Pause ? typed : "0",
                                c.column == sessionCol::Time ? typed : "", "60.00", "", "Imported"};
        for (const Importer road : {Delimited, Exchange}) {
            const std::string how = what + (road == Delimited ? ", delimited" : ", exchange");
            fakeServices().messages.clear();
            fakeServices().messageDetails.clear();
            logWindow* in = imported(road, QStringLiteral("Beta - Imported %1 %2").arg(n).arg(int(road)), {cells});
            if (!c.minutes) {
                EXPECT_EQ(in->listbox1->ListCount(), 0) << how;
                EXPECT_TRUE(fakeServices().messageDetails.value(0).contains("Line 1: ")) << how;
            } else {
                ASSERT_EQ(in->listbox1->ListCount(), 1) << how;
                EXPECT_EQ(in->listbox1->Cell(0, sessionCol::Minutes), c.minutes) << how;
                EXPECT_EQ(in->listbox1->Cell(0, sessionCol::Amount), amount) << how;
                EXPECT_EQ(in->StaticText10->text(), w->StaticText10->text()) << how;
            }
        }
    }
}

// Hand-made rows through both importers: each is refused and named by its
// line, with why, or charged its time at its rate; the message says how
// many came in.
TEST_F(ProjectImportWindow, HandMadeRowsAreRefusedByTheirLinesOrChargedTheirTimeAtTheirRate)
{
    const struct {
        QStringList cells;      // Date, Start, End, Pause, Time, Rate, Amount, Description
        const char* refusedFor; // the reason, as the message gives it; nullptr: taken
        const char* amount;     // what a row taken is charged
    } rows[] = {
        {{"2026-03-02", "10:30 AM", "10:15 AM", "0", "", "60.00", "", "an End before the Start"},
         "the session ends before it starts.", nullptr},
        {{"2026-03-02", "9:00 AM", "10:00 AM", "0", "-1:30", "60.00", "", "a negative Time"},
         "the Time \"-1:30\" is below 0.", nullptr},
        {{"2026-03-02", "9:00 AM", "10:00 AM", "0", "", "abc", "", "a rate of letters"},
         "the rate \"abc\" is not an amount.", nullptr},
        {{"2026-03-02", "abc", "10:00 AM", "0", "", "60.00", "", "letters for a Start"},
         "the Start \"abc\" is not a time of day.", nullptr},
        {{"2026-03-02", "\uff19:\uff10\uff10 AM", "10:00 AM", "0", "", "60.00", "", "a full-width Start"},
         "the Start \"\uff19:\uff10\uff10 AM\" is not a time of day.", nullptr},
        {{"2026-03-02", "9:00 AM", "1000", "0", "", "60.00", "", "an End without a colon"},
         "the End \"1000\" is not a time of day.", nullptr},
        {{"2026-03-02", "9:00 AM", "10:00 AM", "0", "2:00:00", "60.00", "", "a spreadsheet's duration"},
         nullptr, "120.00"},
        {{"2026-03-02", "9:00 AM", "11:00 AM", "0", "\uff12:\uff10\uff10", "60.00", "", "a full-width Time"},
         "the Time \"\uff12:\uff10\uff10\" does not read as hours and minutes (1:30) or decimal hours (1.5).",
         nullptr},
        {{"2026-03-02", "", "", "0", "90", "60.00", "", "a bare number"},
         "the Time \"90\" could count minutes or hours: write it as 1:30 or 1.5.", nullptr},
        {{"2026-03-02", "9:00 AM", "10:00 AM", "1e300", "", "60.00", "", "a Pause of no minutes"},
         "the Pause \"1e300\" is not a number of minutes, 0 or more.", nullptr},
        {{"2026-03-02", "9:00 AM", "9:08 AM", "10", "", "60.00", "", "a long pause"},
         "the pause is longer than the session.", nullptr},
        {{"2026-03-02", "", "", "0", "1.5", "40", "", "decimal hours"}, nullptr, "60.00"},
        {{"2026-03-02", "9:00 AM", "10:00 AM", "", "2:00", "60.00", "", "a Time beyond the span"},
         nullptr, "120.00"},
        {{"2026-03-02", "", "", "0", "", "60.00", "90.00", "an amount only"},
         "it has an amount but no time to charge it for.", nullptr},
        {{"2026-03-02", "9:00 AM", "10:30 AM", "15", "", "60", "", "a plain row"}, nullptr, "75.00"},
    };
    QList<QStringList> cells;
    for (const auto& r : rows)
        cells << r.cells;
    for (const Importer road : {Delimited, Exchange}) {
        const std::string how = road == Delimited ? "delimited" : "exchange";
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
        logWindow* w = imported(road, QStringLiteral("Acme - Hand-made %1").arg(int(road)), cells);
        ASSERT_EQ(fakeServices().messages.size(), 1) << how;
        EXPECT_EQ(fakeServices().messages[0], road == Delimited
                                                  ? "4 sessions were imported; 11 lines were not sessions."
                                                  : "4 rows were imported, all of them unbilled.")
            << how;
        const QString detail = fakeServices().messageDetails[0];
        int taken = 0;
        for (int i = 0; i < int(std::size(rows)); ++i) {
            const auto& r = rows[i];
            const QString named = QStringLiteral("Line %1: ").arg(i + 1);
            if (r.refusedFor) {
                EXPECT_TRUE(detail.contains(named + QString::fromUtf8(r.refusedFor)))
                    << how << " line " << i + 1 << "\n" << detail.toStdString();
                continue;
            }
            EXPECT_FALSE(detail.contains(named)) << how << " line " << i + 1;
            ASSERT_LT(taken, w->listbox1->ListCount()) << how;
            EXPECT_EQ(w->listbox1->Cell(taken, sessionCol::Description), r.cells[7]) << how;
            EXPECT_EQ(w->listbox1->Cell(taken, sessionCol::Amount), r.amount) << how << " line " << i + 1;
            ++taken;
        }
        EXPECT_EQ(w->listbox1->ListCount(), taken) << how;
        EXPECT_EQ(w->StaticText10->text(), "375.00") << how;
        EXPECT_EQ(w->StaticText19->text(), "6:45") << how;
    }
}

// Times a spreadsheet rewrote, through both importers: a Time under a day
// it took for a clock time ("12:45:00 AM", "01:30:00 PM") is that duration,
// a Start or End with seconds or on the 24-hour clock that time of day,
// each written as the window writes it, unless the line's amount at its
// rate is for that time and whole days more; a Time that reads two ways
// ("90": minutes or hours?) is still refused and told.
TEST_F(ProjectImportWindow, TimesASpreadsheetRewroteComeInAsTheWindowWritesThem)
{
    const struct {
        QStringList cells; // Date, Start, End, Pause, Time, Rate, Amount, Description
        const char* times; // Start, End and Time as the window holds them; nullptr: refused
        const char* minutes;
    } rows[] = {
        {{"2026-12-01", "", "", "0", "12:05:00 AM", "60", "5", "Call"}, "- 0:05", "5"},
        {{"2026-12-02", "", "", "0", "12:45:00 AM", "60", "", "Review"}, "- 0:45", "45"},
        {{"2026-12-03", "04:00:00 PM", "05:30:00 PM", "0", "01:30:00 AM", "60", "90", "Design"},
         "4:00 PM-5:30 PM 1:30", "90"},
        {{"2026-12-04", "08:00:00", "20:30:00", "0", "12:30:00 PM", "60", "", "Build"}, "8:00 AM-8:30 PM 12:30",
         "750"},
        {{"2026-12-05", "09:00:00 AM", "10:00:00 AM", "0", "25:00:00", "60", "1500", "Launch"},
         "9:00 AM-10:00 AM 25:00", "1500"},
        {{"2026-12-06", "", "", "0", "13:30:00", "60", "", "Long day"}, "- 13:30", "810"},
        {{"2026-12-07", "", "", "0", "01:30 pm", "60", "", "Long day"}, "- 13:30", "810"},
        {{"2026-12-08", "", "", "0", "90", "60", "", "Two ways"}, nullptr, nullptr},
        // A clock time is under a day only where nothing in its line says
        // otherwise: an amount its rate charges for whole days more (its
        // own rate, or the project's) tells a session of a day or more
        // whose days were lost.
        {{"2026-12-09", "09:00:00 AM", "10:00:00 AM", "0", "01:00:00 AM", "60", "1500", "Launch"}, nullptr, nullptr},
        {{"2026-12-10", "", "", "0", "01:00:00 AM", "", "2940.00", "Two days"}, nullptr, nullptr},
        {{"2026-12-11", "", "", "0", "01:00:00 AM", "60", "60.00", "An hour"}, "- 1:00", "60"},
    };
    QList<QStringList> cells;
    for (const auto& r : rows)
        cells << r.cells;
    for (const Importer road : {Delimited, Exchange}) {
        SCOPED_TRACE(road == Delimited ? "delimited" : "exchange");
        fakeServices().messageDetails.clear();
        logWindow* w = imported(road, QStringLiteral("Acme - Rewritten %1").arg(int(road)), cells);
        QStringList expected, got;
        for (const auto& r : rows)
            if (r.times)
                expected << QString::fromUtf8(r.times) + u' ' + QString::fromUtf8(r.minutes);
        for (int row = 0; row < w->listbox1->ListCount(); ++row)
            got << w->listbox1->Cell(row, sessionCol::Start) + u'-' + w->listbox1->Cell(row, sessionCol::End) + u' '
                       + w->listbox1->Cell(row, sessionCol::Time) + u' ' + w->listbox1->Cell(row, sessionCol::Minutes);
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(fakeServices().messageDetails.value(0).contains(
            "Line 8: the Time \"90\" could count minutes or hours: write it as 1:30 or 1.5."))
            << fakeServices().messageDetails.value(0).toStdString();
        for (const char* told : {"Line 9: the Time \"01:00:00 AM\" is a time of day, while its amount at its rate is "
                                 "for 25:00: write the Time as hours and minutes (25:00).",
                                 "Line 10: the Time \"01:00:00 AM\" is a time of day, while its amount at its rate is "
                                 "for 49:00: write the Time as hours and minutes (49:00)."})
            EXPECT_TRUE(fakeServices().messageDetails.value(0).contains(told))
                << fakeServices().messageDetails.value(0).toStdString();
        EXPECT_EQ(w->StaticText19->text(), "67:50");
    }
}

// A file of 77 lines that cannot come in, 54 of them for one reason: the
// closing message of either importer names every one of them, the whole
// list under the box's details when it is longer than the box holds.
TEST_F(ProjectImportWindow, EveryRefusedLineIsNamed)
{
    QList<QStringList> rows;
    QList<int> refusedLines;
    for (int line = 1; line <= 90; ++line) {
        const QString date = line <= 54 ? QString() : QStringLiteral("2026-03-02");
        const QString rate = line > 54 && line <= 77 ? QStringLiteral("abc") : QStringLiteral("60.00");
        rows << QStringList{date, "9:00 AM", "10:00 AM", "0", "", rate, "", "Work"};
        if (line <= 77)
            refusedLines << line;
    }
    static const QRegularExpression number(QStringLiteral("\\b[0-9]+\\b"));
    for (const Importer road : {Delimited, Exchange}) {
        const std::string how = road == Delimited ? "delimited" : "exchange";
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
        logWindow* w = imported(road, QStringLiteral("Acme - Many refused %1").arg(int(road)), rows);
        EXPECT_EQ(w->listbox1->ListCount(), 13) << how;
        ASSERT_EQ(fakeServices().messages.size(), 1) << how;
        EXPECT_TRUE((fakeServices().messages[0] + fakeServices().messageDetails[0]).contains("77")) << how;
        // The list of refused lines: after the count of sessions left out,
        // on the exchange road.
        QString list = fakeServices().messageDetails[0];
        list = list.mid(list.indexOf("Line"));
        QList<int> named;
        for (auto m = number.globalMatch(list); m.hasNext();)
            named << m.next().captured().toInt();
        EXPECT_EQ(named, refusedLines) << how << "\n" << list.toStdString();
        EXPECT_FALSE(list.contains("more")) << how;
        // Short enough for the box to show it whole.
        const platform::DetailShown shown = platform::detailShown(fakeServices().messageDetails[0]);
        EXPECT_EQ(shown.informative, fakeServices().messageDetails[0]) << how;
    }
}

// A project taxed at 8 % goes out through the delimited export (Date,
// Start, Time and Description, with the header, headings and totals) and
// the text report; a spreadsheet saves the dates as "1-Dec-26"; both come
// back through the custom import in the spreadsheet form. The sessions
// exported come back, and nothing else: the captions ("Invoice #: 12",
// "TAX (8%):", "TOTALS:", the report's "Date:") are lines that were no
// sessions, and the import says how many.
TEST_F(ProjectImportWindow, AnExportReadBackInTheSpreadsheetFormBringsItsSessionsAndNothingElse)
{
    ProjectData taxed = project();
    taxed.showTaxes = true;
    taxed.taxRate = QStringLiteral("8");
    taxed.invoiceNumber = QStringLiteral("12");
    taxed.sessions = {session("2026-12-01", "9:00 AM", "10:00 AM", 60, "60.00", false, "Design"),
                      session("2026-12-02", "1:00 PM", "3:30 PM", 150, "60.00", false, "Review")};
    logWindow* from = open(QStringLiteral("Acme - Taxed"), taxed);
    ASSERT_EQ(from->StaticText10->text(), "226.80");
    const QString out = testsupport::makeTempFolder(QStringLiteral("exports"));

    // As a spreadsheet saves what it opened: its dates in its own form.
    auto resaved = [](const QString& path) {
        QString text = QString::fromUtf8(testsupport::readFile(path));
        text.replace("2026-12-01", "1-Dec-26").replace("2026-12-02", "2-Dec-26");
        const QString again = path + ".resaved";
        testsupport::writeFile(again, text.toUtf8());
        return again;
    };

    Globals::gExDelimiter = QStringLiteral("comma");
    Globals::gInvNum = Globals::gExHeadings = Globals::gExTotals = true;
    Globals::gExDate = Globals::gExStart = Globals::gExTime = Globals::gExDescription = true;
    fakeServices().fileAnswers.enqueue(out + "/sessions.csv");
    from->doExport();
    const QList<QStringList> records =
        testsupport::readDelimited(QString::fromUtf8(testsupport::readFile(out + "/sessions.csv")), QLatin1Char(','));
    ASSERT_EQ(records, (QList<QStringList>{{"Invoice #: 12"},
                                           {"Date", "Start", "Time", "Description"},
                                           {"2026-12-01", "9:00 AM", "1:00", "Design"},
                                           {"2026-12-02", "1:00 PM", "2:30", "Review"},
                                           {"TAX (8%):", "", "16.80"},
                                           {"TOTALS:", "3:30", "226.80"}}));
    fakeServices().fileAnswers.enqueue(out + "/report.txt");
    from->FileExportProjectasText_Action();

    const struct {
        const char* what;
        QString file;
        bool tab;
        const char* fields[customImport::kMappedColumns]; // Date, Start, End, Pause, Time, Rate, Amount, Description
        const char* told;
        QStringList columns[2]; // Date, Start, Time, Rate (the project's where none), Description
    } exports[] = {
        {"the delimited export", resaved(out + "/sessions.csv"), false, {"1", "2", "0", "0", "3", "0", "0", "4"},
         "2 sessions were imported; 4 lines were not sessions.",
         {{"2026-12-01", "9:00 AM", "1:00", "60.00", "Design"}, {"2026-12-02", "1:00 PM", "2:30", "60.00", "Review"}}},
        // Its captions, headings and item sections: 16 lines.
        {"the text report", resaved(out + "/report.txt"), true, {"1", "0", "0", "0", "2", "4", "0", "8"},
         "2 sessions were imported; 16 lines were not sessions.",
         {{"2026-12-01", "", "1:00", "60.00", "Design"}, {"2026-12-02", "", "2:30", "60.00", "Review"}}},
    };
    // They come back into a project of the same rate and tax.
    ProjectData withoutSessions = taxed;
    withoutSessions.sessions.clear();
    int n = 0;
    for (const auto& e : exports) {
        SCOPED_TRACE(e.what);
        logWindow* to = open(QStringLiteral("Acme - Back %1").arg(++n), withoutSessions);
        CustomImportWindow* ci = CustomImportWindow::openFor(to);
        ci->RadioButton3->setChecked(true); // the spreadsheet form
        ci->RadioButton2->setChecked(e.tab);
        for (int i = 0; i < customImport::kMappedColumns; ++i)
            ci->findChild<QLineEdit*>(QStringLiteral("EditField%1").arg(i + 1))->setText(e.fields[i]);
        fakeServices().messages.clear();
        fakeServices().fileAnswers.enqueue(e.file);
        ASSERT_TRUE(ci->PushButton1_Action());
        settle();
        ASSERT_EQ(to->listbox1->ListCount(), 2);
        for (int row = 0; row < 2; ++row) {
            QStringList read;
            for (const int column : {sessionCol::Date, sessionCol::Start, sessionCol::Time, sessionCol::Rate,
                                     sessionCol::Description})
                read << to->listbox1->Cell(row, column);
            EXPECT_EQ(read, e.columns[row]) << "row " << row;
        }
        ASSERT_EQ(fakeServices().messages.size(), 1);
        EXPECT_EQ(fakeServices().messages[0], e.told);
        // The project charges what was exported, tax and all.
        EXPECT_EQ(to->StaticText19->text(), "3:30");
        EXPECT_EQ(to->StaticText10->text(), "226.80");
    }
}

// An expense, a flat rate and a payment described by a date (a bank
// transfer is often logged by its date), and a session note that is a date
// alone, go out through the text report, a Tab export without headings and
// a CSV without Start and End, are saved by a spreadsheet with its dates in
// the chosen form, and come back through the custom import with the date
// and time fields where the export put them: the one session comes back,
// and nothing else; the message says what each line left out was.
TEST_F(ProjectImportWindow, ItemsAndNotesDescribedByDatesNeverComeBackAsSessions)
{
    using customImport::DateForm;
    const struct {
        const char* form;
        DateForm dateForm;
        const char* sessionDate; // 2026-12-01 in the form
        const char* noteDate;    // 2026-12-05 in the form
        const char* described;   // what the items are described by
    } forms[] = {
        {"computer, short form", DateForm::Computer, "12/1/26", "12/5/26", "12/5/26"},
        {"computer, month's name", DateForm::Computer, "2026-12-01", "2026-12-05", "Dec 5, 2026"},
        {"computer, SQL form", DateForm::Computer, "2026-12-01", "2026-12-05", "2026-12-10"},
        {"spreadsheet", DateForm::Spreadsheet, "1-Dec-26", "5-Dec-26", "5-Dec-26"},
        {"bank", DateForm::Bank, "20261201", "20261205", "20261205"},
        {"bank, a transfer reference", DateForm::Bank, "20261201", "20261205", "40012345"},
    };
    enum Export { TextReport, TabWithoutHeadings, CsvWithoutStartAndEnd };
    const struct {
        const char* what;
        Export road;
        std::array<qint64, customImport::kMappedColumns> fields; // Date, Start, End, Pause, Time, Rate, Amount, Description
    } exports[] = {
        {"the text report", TextReport, {1, 0, 0, 0, 2, 4, 6, 8}},
        {"a Tab export without headings", TabWithoutHeadings, {1, 0, 0, 0, 2, 0, 3, 4}},
        {"a CSV without Start and End", CsvWithoutStartAndEnd, {1, 0, 0, 0, 2, 3, 4, 5}},
    };
    const QString out = testsupport::makeTempFolder(QStringLiteral("exports"));
    int n = 0;
    for (const auto& f : forms) {
        ProjectData d = project();
        Row worked = session("2026-12-01", "", "", 90, "60.00", false, "Design");
        worked.cells[sessionCol::Notes] = QStringLiteral("2026-12-05");
        d.sessions = {worked};
        const QString described = QString::fromLatin1(f.described);
        d.expenses = {expense("2026-12-02", described, "12.50")};
        d.flatRates = {flatRate("2026-12-03", described, "300.00")};
        d.payments = {payment("2026-12-04", described, "20.00")};
        logWindow* from = open(QStringLiteral("Acme - From %1").arg(++n), d);
        ASSERT_EQ(from->listbox1->ListCount(), 1);

        for (const auto& e : exports) {
            SCOPED_TRACE(std::string(f.form) + ", " + e.what);
            const QString file = out + QStringLiteral("/export-%1-%2").arg(n).arg(int(e.road));
            if (e.road == TextReport) {
                fakeServices().fileAnswers.enqueue(file);
                from->FileExportProjectasText_Action();
            } else {
                exportRules::DelimitedOptions o;
                o.delimiter = e.road == TabWithoutHeadings ? QLatin1Char('\t') : QLatin1Char(',');
                o.headings = e.road == CsvWithoutStartAndEnd;
                o.totals = e.road == TabWithoutHeadings;
                o.date = o.time = o.amount = o.description = true;
                o.rate = e.road == CsvWithoutStartAndEnd;
                o.expenses = o.flatRates = o.payments = true;
                testsupport::writeFile(
                    file + ".txt",
                    exchange::fileText(exportRules::delimitedLines(exchange::exportedProject(*from), o)).toUtf8());
            }
            // As a spreadsheet saves it: every date in its own form.
            QString text = QString::fromUtf8(testsupport::readFile(file + ".txt"));
            text.replace("2026-12-01", f.sessionDate).replace("2026-12-05", f.noteDate);
            testsupport::writeFile(file + ".resaved", text.toUtf8());

            logWindow* to = open(QStringLiteral("Acme - To %1 %2").arg(n).arg(int(e.road)), project());
            importFile(to, file + ".resaved", f.dateForm, e.road != CsvWithoutStartAndEnd, e.fields);
            ASSERT_EQ(to->listbox1->ListCount(), 1) << to->listbox1->Cell(1, sessionCol::Time).toStdString();
            EXPECT_EQ(to->listbox1->Cell(0, sessionCol::Date), "2026-12-01");
            EXPECT_EQ(to->listbox1->Cell(0, sessionCol::Time), "1:30");
            EXPECT_EQ(to->listbox1->Cell(0, sessionCol::Description), "Design");
            EXPECT_EQ(to->StaticText10->text(), "90.00");
            // What each line left out was.
            ASSERT_EQ(fakeServices().messages.size(), 1);
            EXPECT_TRUE(fakeServices().messages[0].startsWith("1 session was imported;"))
                << fakeServices().messages[0].toStdString();
            const QString told = fakeServices().messageDetails.value(0);
            for (const char* what : {": an expense, not a session.", ": a flat-rate item, not a session.",
                                     ": a payment, not a session."})
                EXPECT_TRUE(told.contains(what)) << what << " in\n" << told.toStdString();
            if (e.road == TextReport)
                EXPECT_TRUE(told.contains(": a session's note, not a session.")) << told.toStdString();
            EXPECT_FALSE(told.contains("no date")) << told.toStdString();
        }
    }
}

// The summary export of all projects read back, by the field numbers of
// its columns or by those the window opens with: no project's row is a
// session (its status date in field 1, its time charges where a session's
// time would be), and the message says what the lines were.
TEST_F(ProjectImportWindow, TheSummaryExportReadBackBringsNoSession)
{
    ProjectData taxed = project();
    taxed.statusDate = QStringLiteral("2026-12-10");
    taxed.showTaxes = true;
    taxed.taxRate = QStringLiteral("8");
    taxed.sessions = {session("2026-12-01", "9:00 AM", "10:00 AM", 60, "60.00", false, "Design"),
                      session("2026-12-02", "1:00 PM", "3:30 PM", 150, "60.00", false, "Review")};
    taxed.expenses = {expense("2026-12-02", "Taxi", "12.50")};
    writeProject(pathOf("Acme - Taxed"), taxed);
    ProjectData other = project();
    other.statusDate = QStringLiteral("2026-11-30");
    other.sessions = {session("2026-11-01", "", "", 45, "60.00")};
    writeProject(pathOf("Beta - Other"), other);
    const QList<QStringList> rows = summaryExport::gatherRows(data);
    ASSERT_EQ(rows.size(), 2);
    ASSERT_EQ(rows[0][summaryExport::column::Sessions], "226.80");

    for (const QChar d : {QLatin1Char(','), QLatin1Char('\t')}) {
        const QString file = writeText(QStringLiteral("summary.txt"),
                                       exchange::fileText(summaryExport::summaryLines(rows, d)).toUtf8());
        for (const std::array<qint64, 8>& fields : {std::array<qint64, 8>{1, 2, 3, 4, 5, 6, 7, 8},
                                                    std::array<qint64, 8>{1, 0, 0, 0, 5, 0, 0, 4}}) {
            logWindow* to = open(QStringLiteral("Acme - Summary %1 %2").arg(int(d.unicode())).arg(fields[1]), project());
            importFile(to, file, customImport::DateForm::Computer, d == u'\t', fields);
            EXPECT_EQ(to->listbox1->ListCount(), 0) << to->listbox1->Cell(0, sessionCol::Time).toStdString();
            EXPECT_EQ(fakeServices().messages, QStringList{"No sessions were imported; 2 lines were not sessions."});
            EXPECT_EQ(fakeServices().messageDetails.value(0),
                      "Lines 1, 2: a project's row of the summary export, not a session.");
        }
    }
}

// The date forms a spreadsheet saves an export's dates in, and each of
// them as the form writes it.
struct SavedForm {
    const char* what;
    customImport::DateForm form;
    QString (*written)(const QDate&);
};
const SavedForm kSavedForms[] = {
    {"computer, short form", customImport::DateForm::Computer, [](const QDate& d) { return platform::shortDate(d); }},
    {"computer, SQL form", customImport::DateForm::Computer, [](const QDate& d) { return platform::sqlDate(d); }},
    {"spreadsheet", customImport::DateForm::Spreadsheet,
     [](const QDate& d) { return QStringLiteral("%1-%2-%3").arg(d.day()).arg(QLocale::c().monthName(d.month(), QLocale::ShortFormat)).arg(d.year() % 100, 2, 10, QLatin1Char('0')); }},
    {"bank", customImport::DateForm::Bank, [](const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }},
};

// A text as a spreadsheet saves it: every date of December 2026 it holds
// in the form.
QString inForm(const SavedForm& f, QString text)
{
    for (int day = 1; day <= 31; ++day) {
        const QDate d(2026, 12, day);
        text.replace(platform::sqlDate(d), f.written(d));
    }
    return text;
}

// A file so saved.
QString resavedIn(const SavedForm& f, const QString& path)
{
    const QString text = inForm(f, QString::fromUtf8(testsupport::readFile(path)));
    const QString again = path + QStringLiteral(".") + QString::fromLatin1(f.what).replace(u' ', u'-');
    testsupport::writeFile(again, text.toUtf8());
    return again;
}

// A session's notes that read as the text report's own lines (its total,
// a heading, a session line of an earlier report, after an empty line of
// the notes too) are notes: the report read back in every date form brings
// its sessions, no more and no fewer.
TEST_F(ProjectImportWindow, NotesThatReadAsTheReportsOwnLinesStayNotes)
{
    const char* const notes[] = {
        "TOTAL: 3 calls\nExpenses",
        "2026-12-05\t1:00\t\t60.00\t\t60.00\t\tOld",
        "TOTAL:\t60.00\n\nExpenses\nTaxi\t12.50\t",
        "Kept from the last report:\n\n2026-12-05\t1:00\t\t60.00\t\t60.00\t\tOld\n",
        "\nSessions\nDate\t\tTime\t\tRate\t\tAmount\tDescription\n2026-12-06\t2:00\t\t60.00\t\t120.00\t\tOld",
        "BILLED (not in TOTAL):\t60.00\nTOTAL:\t1.00\n\nPayments\n2026-12-07\t5.00\t",
        // A quote the next session's description closes.
        "\"Call back",
    };
    const QString out = testsupport::makeTempFolder(QStringLiteral("reports"));
    int n = 0;
    for (const char* note : notes) {
        ProjectData d = project();
        Row calls = session("2026-12-01", "", "", 60, "60.00", false, "Calls");
        calls.cells[sessionCol::Notes] = QString::fromUtf8(note).replace(u'\n', QStringLiteral("*#^"));
        d.sessions = {calls, session("2026-12-02", "", "", 150, "60.00", false, "Monitor 27\"")};
        d.expenses = {expense("2026-12-03", "2026-12-08", "12.50")};
        logWindow* from = open(QStringLiteral("Acme - Notes %1").arg(++n), d);
        const QString file = out + QStringLiteral("/report-%1").arg(n);
        fakeServices().fileAnswers.enqueue(file);
        from->FileExportProjectasText_Action();
        for (const SavedForm& f : kSavedForms) {
            SCOPED_TRACE(std::string(note) + " / " + f.what);
            logWindow* to = open(QStringLiteral("Acme - Back %1 %2").arg(n).arg(int(&f - kSavedForms)), project());
            importFile(to, resavedIn(f, file + ".txt"), f.form, true, {1, 0, 0, 0, 2, 4, 6, 8});
            ASSERT_EQ(to->listbox1->ListCount(), 2) << fakeServices().messageDetails.value(0).toStdString();
            EXPECT_EQ(to->listbox1->Cell(0, sessionCol::Date), "2026-12-01");
            EXPECT_EQ(to->listbox1->Cell(1, sessionCol::Date), "2026-12-02");
            EXPECT_EQ(to->listbox1->Cell(1, sessionCol::Description), "Monitor 27\"");
            EXPECT_EQ(to->StaticText10->text(), "210.00");
            EXPECT_TRUE(fakeServices().messages.value(0).startsWith("2 sessions were imported;"))
                << fakeServices().messages.value(0).toStdString();
        }
    }
}

namespace {

// Two projects to export one after the other, with the same items (an
// expense and a payment described by dates, a flat rate described so) and
// two sessions each: the first's on 12-01 and 12-02 (that of 12-01 billed
// where some are), the second's on 12-03 and 12-04 (that of 12-04 billed).
std::pair<ProjectData, ProjectData> twoProjectsToExport(const char* flatRateDescription, bool someBilled)
{
    ProjectData first = project();
    first.sessions = {session("2026-12-01", "9:00 AM", "10:00 AM", 60, "60.00", someBilled, "Design"),
                      session("2026-12-02", "1:00 PM", "3:30 PM", 150, "60.00", false, "Review")};
    first.expenses = {expense("2026-12-09", "2026-12-10", "12.50")};
    first.flatRates = {flatRate("2026-12-09", flatRateDescription, "300.00")};
    first.payments = {payment("2026-12-09", "2026-12-11", "20.00")};
    ProjectData second = first;
    second.sessions = {session("2026-12-03", "9:00 AM", "9:30 AM", 30, "60.00", false, "Call"),
                       session("2026-12-04", "2:00 PM", "3:00 PM", 60, "60.00", someBilled, "Fix")};
    return {first, second};
}

// The delimited export of the sessions' date, start, time and description
// and of every item section.
exportRules::DelimitedOptions sessionsAndItems(QChar delimiter, bool headings, bool totals, bool captions)
{
    exportRules::DelimitedOptions o;
    o.delimiter = delimiter;
    o.client = o.project = captions;
    o.headings = headings;
    o.totals = totals;
    o.date = o.start = o.time = o.description = true;
    o.expenses = o.flatRates = o.payments = true;
    return o;
}

} // namespace

// Two projects exported with the item sections on and the headings off,
// put one after the other in one file: the second project's sessions come
// back as sessions, whether its Client and Project lines or the first
// project's totals tell where it begins; no item does, however described.
TEST_F(ProjectImportWindow, TwoDelimitedExportsInOneFileReadAsTwoExports)
{
    const auto [first, second] = twoProjectsToExport("Logo", false);
    logWindow* a = open(QStringLiteral("Acme - First"), first);
    logWindow* b = open(QStringLiteral("Beta - Second"), second);
    const QString out = testsupport::makeTempFolder(QStringLiteral("exports"));

    const struct {
        const char* what;
        bool captions, totals;
    } cases[] = {
        {"with the Client and Project lines", true, false},
        {"with the totals", false, true},
        {"with both", true, true},
        {"with neither", false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        for (const QChar delimiter : {QLatin1Char(','), QLatin1Char('\t')}) {
            SCOPED_TRACE(std::string(c.what) + (delimiter == u',' ? ", comma" : ", Tab"));
            const exportRules::DelimitedOptions o = sessionsAndItems(delimiter, false, c.totals, c.captions);
            QStringList lines;
            for (logWindow* w : {a, b})
                lines << exportRules::delimitedLines(exchange::exportedProject(*w), o);
            const QString file = out + QStringLiteral("/both-%1.txt").arg(++n);
            testsupport::writeFile(file, exchange::fileText(lines).toUtf8());

            logWindow* to = open(QStringLiteral("Acme - Both %1").arg(n), project());
            importFile(to, file, customImport::DateForm::Computer, delimiter == u'\t', {1, 2, 0, 0, 3, 0, 0, 4});
            QStringList dates;
            for (int row = 0; row < to->listbox1->ListCount(); ++row)
                dates << to->listbox1->Cell(row, sessionCol::Date);
            EXPECT_EQ(dates, (QStringList{"2026-12-01", "2026-12-02", "2026-12-03", "2026-12-04"}))
                << fakeServices().messageDetails.value(0).toStdString();
            EXPECT_EQ(to->StaticText10->text(), "300.00");
            // Each project's items are told as what they are.
            const QString told = fakeServices().messageDetails.value(0);
            for (const QString& item : {QStringLiteral("an expense"), QStringLiteral("a payment")}) {
                const QRegularExpression twice(QStringLiteral("Lines \\d+, \\d+: ") + item + ", not a session.");
                EXPECT_TRUE(twice.match(told).hasMatch()) << told.toStdString();
            }
            EXPECT_FALSE(told.contains("not a date")) << told.toStdString();
        }
    }
}

// Two projects exported with headings, the date and description alone and
// the payments: the second project's heading line has two cells, as an item
// line has, but no amount in the second, so it opens the second project's
// sessions and its sessions come back.
TEST_F(ProjectImportWindow, TwoExportsOfTwoSessionCellsReadAsTwoExports)
{
    const auto [first, second] = twoProjectsToExport("Logo", false);
    const QList<logWindow*> projects{open(QStringLiteral("Acme - First"), first),
                                     open(QStringLiteral("Beta - Second"), second)};
    exportRules::DelimitedOptions o;
    o.headings = true;
    o.date = o.description = true;
    o.payments = true;
    QStringList lines;
    for (logWindow* w : projects)
        lines << exportRules::delimitedLines(exchange::exportedProject(*w), o);
    const QString file = testsupport::makeTempFolder(QStringLiteral("exports")) + QStringLiteral("/both.txt");
    testsupport::writeFile(file, exchange::fileText(lines).toUtf8());

    logWindow* to = open(QStringLiteral("Acme - Both"), project());
    importFile(to, file, customImport::DateForm::Computer, false, {1, 0, 0, 0, 0, 0, 0, 2});
    QStringList read;
    for (int row = 0; row < to->listbox1->ListCount(); ++row)
        read << to->listbox1->Cell(row, sessionCol::Date) + u' ' + to->listbox1->Cell(row, sessionCol::Description);
    EXPECT_EQ(read, (QStringList{"2026-12-01 Design", "2026-12-02 Review", "2026-12-03 Call", "2026-12-04 Fix"}))
        << fakeServices().messageDetails.value(0).toStdString();
}

// Any two exports put one after the other in one file, of every form that
// shares the delimiter (the delimited export with and without headings,
// totals and Client and Project lines, the text report, the summary export
// of all projects), saved in every date form: each reads as itself, the
// sessions of both come back, those of the summary's rows never, and no
// item described by a date does.
TEST_F(ProjectImportWindow, AnyTwoExportsInOneFileReadAsTwoExports)
{
    auto [first, second] = twoProjectsToExport("TOTAL:", true);
    first.statusDate = second.statusDate = QStringLiteral("2026-12-20");
    const QList<logWindow*> projects{open(QStringLiteral("Acme - First"), first),
                                     open(QStringLiteral("Beta - Second"), second)};
    const QList<QStringList> sessionDates{{"2026-12-01", "2026-12-02"}, {"2026-12-03", "2026-12-04"}};

    struct Form {
        std::string what;
        bool summary = false;
        std::function<QString(logWindow*)> text;
    };
    for (const QChar delimiter : {QLatin1Char('\t'), QLatin1Char(',')}) {
        std::vector<Form> forms;
        for (const bool headings : {false, true})
            for (const bool totals : {false, true})
                for (const bool captions : {false, true}) {
                    const exportRules::DelimitedOptions o = sessionsAndItems(delimiter, headings, totals, captions);
                    forms.push_back({std::string("delimited") + (headings ? ", headings" : "") + (totals ? ", totals" : "")
                                         + (captions ? ", Client and Project" : ""),
                                     false, [o](logWindow* w) {
                                         return exchange::fileText(
                                             exportRules::delimitedLines(exchange::exportedProject(*w), o));
                                     }});
                }
        if (delimiter == u'\t')
            forms.push_back({"text report", false, [](logWindow* w) {
                                 return exportRules::textReport(exchange::exportedProject(*w), QDate(2026, 12, 20));
                             }});
        forms.push_back({"summary", true, [delimiter](logWindow* w) {
                             const QString file = w->myProjectFile;
                             return exchange::fileText(summaryExport::summaryFileLines(
                                 {summaryExport::readSummaryRow(file, QFileInfo(file).fileName()).cells}, delimiter));
                         }});
        for (const Form& one : forms) {
            for (const Form& other : forms) {
                SCOPED_TRACE(one.what + " then " + other.what + (delimiter == u',' ? ", comma" : ", Tab"));
                const QString written = one.text(projects[0]) + other.text(projects[1]);
                const QStringList both = (one.summary ? QStringList() : sessionDates[0])
                                         + (other.summary ? QStringList() : sessionDates[1]);
                for (const SavedForm& f : kSavedForms) {
                    SCOPED_TRACE(f.what);
                    customImport::Mapping m;
                    m.fields = {1, 0, 0, 0, 0, 0, 0, 0};
                    m.delimiter = QString(delimiter);
                    m.dateForm = f.form;
                    const QString text = inForm(f, written);
                    auto reader = platform::TextReader::fromText(text);
                    QStringList dates;
                    for (const Row& row : customImport::readDelimited(reader, m).rows)
                        dates << row.cells[sessionCol::Date];
                    EXPECT_EQ(dates.join(u' ').toStdString(), both.join(u' ').toStdString()) << text.toStdString();
                }
            }
        }
    }
}

namespace {

// A project its user exports and saves again before importing it: taxed at
// 8 %, three sessions (the first billed, the second without a description,
// the third with notes of a date, an empty line and a total), items
// described by dates and by the exports' own captions.
ProjectData projectToSaveAgain()
{
    ProjectData d = project();
    d.showTaxes = true;
    d.taxRate = QStringLiteral("8");
    d.statusDate = QStringLiteral("2026-12-20");
    Row noted = session("2026-12-03", "4:00 PM", "5:30 PM", 90, "60.00", false, "Call, \"soon\"");
    noted.cells[sessionCol::Notes] = QStringLiteral("2026-12-05*#^*#^TOTAL: 3 calls");
    d.sessions = {session("2026-12-01", "9:00 AM", "10:00 AM", 60, "60.00", true, "Design"),
                  session("2026-12-02", "1:00 PM", "3:30 PM", 150, "60.00", false, ""), noted};
    d.expenses = {expense("2026-12-09", "2026-12-10", "12.50"), expense("2026-12-09", "Client:", "7.50")};
    d.flatRates = {flatRate("2026-12-09", "Logo", "300.00")};
    d.payments = {payment("2026-12-09", "2026-12-05", "20.00"), payment("2026-12-09", "TOTAL: 5", "5.00")};
    return d;
}

// An export of that project as written, and what reading it back gives.
struct ExportToRead {
    std::string what;
    QString text;
    QChar delimiter;
    std::array<qint64, customImport::kMappedColumns> fields; // 0 where the export has no such cell
    bool sessions = true;                                    // false for the summary's rows
    customImport::BilledInFile billed;                       // lines aside
    QList<int> items;                                        // the expenses, flat-rate items and payments listed
};

// The import's field numbers for the session cells a delimited export
// writes, in their order (0 for those it leaves out).
std::array<qint64, customImport::kMappedColumns> importFields(const exportRules::DelimitedOptions& o)
{
    std::array<qint64, customImport::kMappedColumns> fields{};
    qint64 next = 0;
    for (const auto& [chosen, column] :
         {std::pair{o.date, 0}, std::pair{o.start, 1}, std::pair{o.end, 2}, std::pair{o.time, 4}, std::pair{o.rate, 5},
          std::pair{o.amount, 6}, std::pair{o.description, 7}})
        if (chosen)
            fields[column] = ++next;
    return fields;
}

std::vector<ExportToRead> exportsToRead(const logWindow& from, const QString& projectFile)
{
    const exportRules::ExportedProject p = exchange::exportedProject(from);
    const QList<int> noItems{0, 0, 0};
    const QList<int> everyItem{int(p.expenses.size()), int(p.flatRates.size()), int(p.payments.size())};
    std::vector<ExportToRead> exports;
    const struct {
        const char* what;
        bool start, end, time, rate, amount, description;
    } cellChoices[] = {{"every cell", true, true, true, true, true, true},
                       {"date, time, amount", false, false, true, false, true, false},
                       {"date, start, time, description", true, false, true, false, false, true}};
    for (const QChar d : {QLatin1Char(','), QLatin1Char('\t')})
        for (const auto& cells : cellChoices)
            for (const bool headings : {false, true})
                for (const bool captions : {false, true})
                    for (const bool totals : {false, true})
                        for (const int items : {0, 1, 2}) { // none, every section, the payments alone
                            exportRules::DelimitedOptions o;
                            o.delimiter = d;
                            o.client = o.project = o.invoiceNumber = captions;
                            o.headings = headings;
                            o.totals = totals;
                            o.date = true;
                            o.start = cells.start;
                            o.end = cells.end;
                            o.time = cells.time;
                            o.rate = cells.rate;
                            o.amount = cells.amount;
                            o.description = cells.description;
                            o.expenses = o.flatRates = items == 1;
                            o.payments = items != 0;
                            ExportToRead e;
                            e.what = std::string("delimited, ") + (d == u',' ? "comma, " : "Tab, ") + cells.what
                                     + (headings ? ", headings" : "") + (captions ? ", captions" : "")
                                     + (totals ? ", totals" : "") + (items == 1 ? ", items" : "")
                                     + (items == 2 ? ", payments" : "");
                            e.text = exchange::fileText(exportRules::delimitedLines(p, o));
                            e.delimiter = d;
                            e.fields = importFields(o);
                            if (totals)
                                e.billed = {{}, 60, true, 60.00};
                            e.items = items == 1 ? everyItem : items == 2 ? QList<int>{0, 0, everyItem[2]} : noItems;
                            exports.push_back(e);
                        }
    ExportToRead report;
    report.what = "text report";
    report.text = exportRules::textReport(p, QDate(2026, 12, 20));
    report.delimiter = QLatin1Char('\t');
    report.fields = {1, 0, 0, 0, 2, 4, 6, 8};
    report.billed = {{}, 0, false, 60.00};
    report.items = everyItem;
    exports.push_back(report);
    for (const QChar d : {QLatin1Char(','), QLatin1Char('\t')}) {
        ExportToRead summary;
        summary.what = d == u',' ? "summary, comma" : "summary, Tab";
        summary.text = exchange::fileText(summaryExport::summaryFileLines(
            {summaryExport::readSummaryRow(projectFile, QFileInfo(projectFile).fileName()).cells}, d));
        summary.delimiter = d;
        summary.fields = {1, 0, 0, 0, 5, 0, 0, 4};
        summary.sessions = false;
        summary.items = noItems;
        exports.push_back(summary);
    }
    return exports;
}

// Of those, the delimited export of every line with the comma, the text
// report and the summary with the Tab.
std::vector<ExportToRead> someExportsToRead(const logWindow* from)
{
    std::vector<ExportToRead> some;
    for (const ExportToRead& e : exportsToRead(*from, from->myProjectFile))
        if (e.what == "delimited, comma, every cell, headings, captions, totals, items" || e.what == "text report"
            || e.what == "summary, Tab")
            some.push_back(e);
    return some;
}

} // namespace

// Every export (the delimited export with and without headings, the
// Client, Project and invoice lines, the totals and the item sections, of
// every session cell or a few; the text report; the summary export), saved
// again by a spreadsheet (every row written out to the widest with empty
// cells, with the comma and the Tab, CR LF, quoting its text cells or not,
// with and without the empty rows) or by an editor (the empty lines taken
// out, the trailing blanks trimmed), its dates in each form, reads back as
// exported: each session once with its cells, nothing else; each item told
// as what it is, whatever it is described as; the billed sessions the file
// names told to the cent.
TEST_F(ProjectImportWindow, AnExportSavedAgainReadsBackAsExported)
{
    logWindow* from = open(QStringLiteral("Acme - Saved Again"), projectToSaveAgain());
    ASSERT_EQ(from->StaticText10->text(), "259.20");
    const QString itemReasons[] = {QStringLiteral("an expense, not a session"),
                                   QStringLiteral("a flat-rate item, not a session"),
                                   QStringLiteral("a payment, not a session")};
    for (const ExportToRead& e : exportsToRead(*from, from->myProjectFile)) {
        QStringList expected;
        for (int row = 0; e.sessions && row < from->listbox1->ListCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < customImport::kMappedColumns; ++column)
                cells << (e.fields[column] > 0 ? from->listbox1->Cell(row, column) : QString());
            expected << cells.join(u'|');
        }
        for (const testsupport::SavedAgain& how : testsupport::kSavedAgain) {
            const QString saved = testsupport::savedAgain(how, e.text, e.delimiter);
            for (const SavedForm& f : kSavedForms) {
                const std::string trace = e.what + "; " + how.what + "; " + f.what;
                customImport::Mapping m;
                m.fields = e.fields;
                m.delimiter = QString(testsupport::delimiterAfter(how, e.delimiter));
                m.dateForm = f.form;
                auto reader = platform::TextReader::fromText(inForm(f, saved));
                const customImport::ReadResult r = customImport::readDelimited(reader, m);
                QStringList read;
                for (const Row& row : r.rows)
                    read << row.cells.first(customImport::kMappedColumns).join(u'|');
                EXPECT_EQ(read.join(u'\n').toStdString(), expected.join(u'\n').toStdString()) << trace;
                EXPECT_EQ(r.billed.lines.isEmpty(), e.billed.amount == 0) << trace;
                EXPECT_EQ(r.billed.minutes, e.billed.minutes) << trace;
                EXPECT_EQ(r.billed.timeOfEvery, e.billed.timeOfEvery) << trace;
                EXPECT_EQ(r.billed.amount, e.billed.amount) << trace;
                QStringList reasons;
                for (const projectImport::RefusedRow& left : r.leftOut)
                    reasons << left.reason;
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(reasons.count(itemReasons[i]), e.items[i]) << trace << "\n" << reasons.join(u'\n').toStdString();
            }
        }
    }
}

// A project exported as CSV or Tab with its items and totals, or as the
// text report, checked in a spreadsheet and saved there (with or without
// the empty rows), brought into a project of the same tax: the three
// sessions come back and nothing else (a payment described by its date is
// no session), the time charges are those of the three sessions, and the
// closing message tells the billed one.
TEST_F(ProjectImportWindow, AnExportSavedBySpreadsheetBringsItsSessionsAndTellsTheBilledOne)
{
    ProjectData source = projectToSaveAgain();
    logWindow* from = open(QStringLiteral("Acme - Source"), source);
    const QString out = testsupport::makeTempFolder(QStringLiteral("saved"));
    Globals::gExHeadings = Globals::gExTotals = true;
    Globals::gExClient = Globals::gExProject = Globals::gInvNum = true;
    Globals::gExDate = Globals::gExStart = Globals::gExEnd = Globals::gExTime = Globals::gExRate = Globals::gExAmount =
        Globals::gExDescription = true;
    Globals::gExExpenses = Globals::gExFlatRates = Globals::gExPayments = true;
    for (const char* delimiter : {"comma", "tab"}) {
        Globals::gExDelimiter = QString::fromLatin1(delimiter);
        fakeServices().fileAnswers.enqueue(out + "/" + delimiter + ".csv");
        from->doExport();
    }
    fakeServices().fileAnswers.enqueue(out + "/report.txt");
    from->FileExportProjectasText_Action();

    const struct {
        const char* file;
        QChar delimiter;
        std::array<qint64, customImport::kMappedColumns> fields;
        const char* billed;
    } exports[] = {
        {"comma.csv", QLatin1Char(','), {1, 2, 3, 0, 4, 5, 6, 7}, "The file marks sessions of 1:00 and 60.00 as billed"},
        {"tab.csv", QLatin1Char('\t'), {1, 2, 3, 0, 4, 5, 6, 7}, "The file marks sessions of 1:00 and 60.00 as billed"},
        {"report.txt", QLatin1Char('\t'), {1, 0, 0, 0, 2, 4, 6, 8}, "The file marks sessions of 60.00 as billed"},
    };
    ProjectData withoutSessions = source;
    withoutSessions.sessions.clear();
    int n = 0;
    for (const auto& e : exports) {
        for (const bool emptyRowsOut : {false, true}) {
            for (const QChar savedWith : {QLatin1Char(','), QLatin1Char('\t')}) {
                SCOPED_TRACE(std::string(e.file) + (savedWith == u',' ? ", saved with commas" : ", saved with Tabs")
                             + (emptyRowsOut ? ", without the empty rows" : ""));
                const QString file = out + QStringLiteral("/saved-%1").arg(++n);
                testsupport::writeFile(
                    file, testsupport::savedBySpreadsheet(QString::fromUtf8(testsupport::readFile(out + "/" + e.file)),
                                                          e.delimiter, savedWith, false, emptyRowsOut)
                              .toUtf8());
                logWindow* to = open(QStringLiteral("Acme - Back %1").arg(n), withoutSessions);
                importFile(to, file, customImport::DateForm::Computer, savedWith == u'\t', e.fields);
                QStringList dates;
                for (int row = 0; row < to->listbox1->ListCount(); ++row)
                    dates << to->listbox1->Cell(row, sessionCol::Date);
                EXPECT_EQ(dates, (QStringList{"2026-12-01", "2026-12-02", "2026-12-03"}))
                    << fakeServices().messageDetails.value(0).toStdString();
                EXPECT_EQ(to->StaticText19->text(), "5:00");
                EXPECT_EQ(to->StaticText10->text(), "324.00");
                EXPECT_TRUE(fakeServices().messageDetails.value(0).startsWith(e.billed))
                    << fakeServices().messageDetails.value(0).toStdString();
            }
        }
    }
}

// The tests' spreadsheet save is the one Python's csv module writes: the
// rows read, each written out to the widest with empty cells, quoted where
// a cell needs it, CR LF.
TEST_F(ProjectImportWindow, TheTestsSpreadsheetSaveIsPythonsCsvs)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is missing";
    const QString folder = testsupport::makeTempFolder(QStringLiteral("python"));
    const QString script = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("scripts/save_as_spreadsheet.py"));
    for (const ExportToRead& e : someExportsToRead(open(QStringLiteral("Acme - Saved Again"), projectToSaveAgain()))) {
        const QString path = folder + QStringLiteral("/export.txt");
        testsupport::writeFile(path, e.text.toUtf8());
        for (const testsupport::SavedAgain& how : testsupport::kSavedAgain) {
            if (how.spreadsheet.isNull() || how.quotingText)
                continue;
            SCOPED_TRACE(e.what + "; " + how.what);
            QProcess p;
            p.start(python, {script, path, QString(e.delimiter), QString(how.spreadsheet),
                             how.emptyRowsOut ? QStringLiteral("out") : QStringLiteral("keep")});
            ASSERT_TRUE(p.waitForFinished(60000));
            ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
            EXPECT_EQ(testsupport::savedAgain(how, e.text, e.delimiter).toStdString(),
                      QString::fromUtf8(p.readAllStandardOutput()).toStdString());
        }
    }
}

namespace {

// An ordinary week's project: sessions of 0:05, 0:45, 1:30, 12:30 and 25:00
// (over a day), an expense and "2 nights hotel", a flat-rate item, a
// deposit and a payment described by its date.
ProjectData ordinaryWeek()
{
    ProjectData d = project();
    d.statusDate = QStringLiteral("2026-12-20");
    d.sessions = {session("2026-12-01", "9:00 AM", "9:05 AM", 5, "60.00", false, "Call"),
                  session("2026-12-02", "1:00 PM", "1:45 PM", 45, "60.00", false, "Review, \"v2\""),
                  session("2026-12-03", "4:00 PM", "5:30 PM", 90, "60.00", false, "Design"),
                  session("2026-12-04", "8:00 AM", "8:30 PM", 750, "60.00", false, "Build"),
                  session("2026-12-05", "9:00 AM", "10:00 AM", 1500, "60.00", false, "Launch")};
    d.expenses = {expense("2026-12-02", "Taxi, airport", "12.50"), expense("2026-12-03", "2 nights hotel", "240.00")};
    d.flatRates = {flatRate("2026-12-04", "Logo", "300.00")};
    d.payments = {payment("2026-12-01", "Deposit", "500.00"), payment("2026-12-06", "2026-12-05", "200.00")};
    return d;
}

// Every export of a project a user saves again in a spreadsheet: the comma
// and the Tab exports of every session cell and item, with and without
// headings, and with and without the captions (the Client, Project and
// invoice lines and the totals); the text report; the summary export.
std::vector<ExportToRead> everyExportKind(const logWindow& from)
{
    const exportRules::ExportedProject p = exchange::exportedProject(from);
    const QList<int> everyItem{int(p.expenses.size()), int(p.flatRates.size()), int(p.payments.size())};
    std::vector<ExportToRead> exports;
    for (const QChar d : {QLatin1Char(','), QLatin1Char('\t')})
        for (const bool headings : {false, true})
            for (const bool captions : {false, true}) {
                exportRules::DelimitedOptions o;
                o.delimiter = d;
                o.client = o.project = o.invoiceNumber = o.totals = captions;
                o.headings = headings;
                o.date = o.start = o.end = o.time = o.rate = o.amount = o.description = true;
                o.expenses = o.flatRates = o.payments = true;
                ExportToRead e;
                e.what = std::string(d == u',' ? "comma" : "Tab") + (headings ? ", headings" : "")
                         + (captions ? ", captions" : "");
                e.text = exchange::fileText(exportRules::delimitedLines(p, o));
                e.delimiter = d;
                e.fields = importFields(o);
                e.items = everyItem;
                exports.push_back(e);
            }
    // Those of exportsToRead, whose project has a billed session: this one
    // has none.
    for (ExportToRead& e : exportsToRead(from, from.myProjectFile))
        if (e.what == "text report" || e.what == "summary, comma" || e.what == "summary, Tab") {
            e.billed = {};
            exports.push_back(e);
        }
    return exports;
}

// What the import tells of a line whose date reads more than one way: a
// date in this computer's short form with a year of two digits, as
// LibreOffice writes one.
QString readsTwoWays()
{
    const QLocale computer;
    const QString form = computer.dateFormat(QLocale::ShortFormat).replace(QStringLiteral("yyyy"), QStringLiteral("yy"));
    return customImport::dateProblem(computer.toString(QDate(2026, 12, 1), form), customImport::DateForm::Spreadsheet);
}

// What a spreadsheet program's save of an export reads back as.
enum class ReadBack {
    AsExported,
    // Its dates read more than one way in the form (the year of two
    // digits); the computer form reads them.
    TwoWays,
    // The program split its lines at their colons, having taken them for
    // the delimiter: no session line stays one.
    SplitAtColons,
};

// An export of the project, saved again as a spreadsheet program saved it
// (its delimiter now savedWith), read back in the date form and joined to
// a project: exactly the sessions exported come back, each with every cell
// the export holds as the window holds it (the amount to the cent), none
// refused; every item is told as what it is; and nothing else is told
// otherwise than of the export as written (its captions, headings and the
// text report's notes); the billed sessions named are told to the cent.
// Where its dates read more than one way in this form, no session comes
// back, each is told so, and the computer form reads the file as
// exported. Where the program split the lines at their colons, nothing is
// misread: a session that comes back is one exported.
void expectReadsAsExported(const logWindow& from, const ExportToRead& e, const QString& saved, QChar savedWith,
                           const SavedForm& f, ReadBack outcome)
{
    using customImport::DateForm;
    const auto read = [&e](const QString& text, QChar delimiter, DateForm form) {
        customImport::Mapping m;
        m.fields = e.fields;
        m.delimiter = QString(delimiter);
        m.dateForm = form;
        auto reader = platform::TextReader::fromText(text);
        return customImport::readDelimited(reader, m);
    };
    const customImport::ReadResult r = read(saved, savedWith, f.form);
    QList<Row> joined = r.rows;
    const QList<projectImport::RefusedRow> refused =
        projectImport::prepareSessions(joined, r.lines, {false, 0}, QStringLiteral("$"), QStringLiteral("60.00"));

    const auto cells = [&e](const Row& row) {
        QStringList shown;
        for (const int column : {sessionCol::Date, sessionCol::Start, sessionCol::End, sessionCol::Time,
                                 sessionCol::Rate, sessionCol::Amount, sessionCol::Description}) {
            if (e.fields[column] == 0)
                continue;
            const QString cell = row.cells.value(column);
            shown << (column == sessionCol::Amount ? QString::number(platform::amountValue(cell), 'f', 2) : cell);
        }
        return shown.join(u'|');
    };
    QStringList exported, got;
    for (int row = 0; e.sessions && row < from.listbox1->ListCount(); ++row) {
        Row shown = projectfile::emptyRow(projectfile::kSessionColumns);
        for (int column = 0; column < shown.cells.size(); ++column)
            shown.cells[column] = from.listbox1->Cell(row, column);
        exported << cells(shown);
    }
    for (const Row& row : joined)
        got << cells(row);
    // In no form does a session come back otherwise than exported: a date
    // is read right or refused.
    for (const DateForm form : {DateForm::Computer, DateForm::Spreadsheet, DateForm::Bank}) {
        const customImport::ReadResult inForm = read(saved, savedWith, form);
        QList<Row> back = inForm.rows;
        projectImport::prepareSessions(back, inForm.lines, {false, 0}, QStringLiteral("$"), QStringLiteral("60.00"));
        for (const Row& row : back)
            EXPECT_TRUE(exported.contains(cells(row))) << "form " << int(form) << ": " << cells(row).toStdString();
    }
    if (outcome == ReadBack::SplitAtColons) {
        for (const QString& session : got)
            EXPECT_TRUE(exported.contains(session)) << session.toStdString() << "\n" << saved.toStdString();
        return;
    }
    EXPECT_TRUE(refused.isEmpty()) << projectImport::refusedText(refused).toStdString();
    const QStringList expected = outcome == ReadBack::TwoWays ? QStringList() : exported;
    EXPECT_EQ(got.join(u'\n').toStdString(), expected.join(u'\n').toStdString()) << saved.toStdString();

    // What the lines left out were, against the export as written.
    const auto reasons = [](const customImport::ReadResult& result) {
        QStringList told;
        for (const projectImport::RefusedRow& left : result.leftOut)
            told << left.reason;
        told.sort();
        return told;
    };
    QStringList asWritten = reasons(read(inForm(f, e.text), e.delimiter, f.form));
    if (outcome == ReadBack::TwoWays)
        for (qsizetype i = 0; i < exported.size(); ++i)
            asWritten << readsTwoWays();
    asWritten.sort();
    EXPECT_EQ(reasons(r).join(u'\n').toStdString(), asWritten.join(u'\n').toStdString()) << saved.toStdString();
    EXPECT_EQ(r.billed.lines.isEmpty(), e.billed.amount == 0);
    EXPECT_EQ(r.billed.amount, e.billed.amount);
    if (outcome == ReadBack::TwoWays) {
        SCOPED_TRACE("read in the computer form");
        expectReadsAsExported(from, e, saved, savedWith, kSavedForms[0], ReadBack::AsExported);
    }
}

// The ways a spreadsheet program saves an export again with its own
// defaults, headless.
struct ProgramSave {
    const char* what;
    bool libreOffice; // else Gnumeric
    // LibreOffice's CSV filter options to read and write the file with
    // (%1 the export's delimiter; none: its defaults, with which it opens
    // a comma file alone).
    const char* readOptions;
    const char* writeOptions;
    // Gnumeric's name to save under: ".csv" for its CSV, ".txt" for its
    // text.
    const char* savedName;
    // It writes with the delimiter it read; else with the comma.
    bool keepsDelimiter;
    // It writes a date it makes out in this computer's short form, its year
    // of two digits ("12/01/26"): in the spreadsheet form's file a date
    // that reads more than one way.
    bool shortDates;
};
const ProgramSave kProgramSaves[] = {
    // It takes every cell as it stands but figures ("60", "1500"), so a
    // Tab file does not open so.
    {"LibreOffice with no options", true, "", "", nullptr, false, false},
    // Told the delimiter, it makes out dates and times too, and saves them
    // as it shows them: "01:30:00 AM", "09:00:00 AM", "12/01/26".
    {"LibreOffice told the delimiter", true, "%1,34,76", "", nullptr, true, true},
    // Each cell saved as its value, not as shown, with the comma:
    // "01:30:00 AM", "12/01/2026".
    {"LibreOffice told the delimiter, saving values with the comma", true, "%1,34,76,1",
     "44,34,76,1,,0,false,true,false,false", nullptr, false, false},
    // Gnumeric makes out the delimiter, the dates and times: "2026/12/01",
    // "01:30:00", "13:00:00".
    {"Gnumeric's CSV", false, nullptr, nullptr, "saved.csv", false, false},
    {"Gnumeric's text", false, nullptr, nullptr, "saved.txt", true, false},
};

// What a save of the export in the form reads back as. Gnumeric makes out
// the delimiter from a file's first lines, and takes the colon for it
// where the captions ("Client: Acme") stand over session lines with no
// heading line, and in the text report ("Date: Dec 20, 2026"): it splits
// those files at their colons. LibreOffice makes out the spreadsheet
// form's month names ("1-Dec-26") only where they are the computer's own.
ReadBack readBackOf(const ProgramSave& way, const ExportToRead& e, const SavedForm& f)
{
    if (!way.libreOffice && (e.what == "text report" || e.what == "Tab, captions"))
        return ReadBack::SplitAtColons;
    if (way.shortDates && f.form == customImport::DateForm::Spreadsheet && e.sessions
        && QLocale().monthName(12, QLocale::ShortFormat) == QLatin1String("Dec"))
        return ReadBack::TwoWays;
    return ReadBack::AsExported;
}

// Every export of the ordinary week (week) in every date form, and those
// of a project with a billed session and items described as captions
// (billed) in the computer form, opened by a program's ways headless in
// the locale, saved again and read back on a computer of that locale: as
// readBackOf says. What the programs wrote of the week is kept in a folder
// where HOURVANE_KEEP_PROGRAM_SAVES names one (the source of the fixtures
// under tests/data/resaved), in a folder of the locale's name where one is
// given.
void expectProgramSavesReadBack(bool libreOffice, const QString& program, const logWindow* week,
                                const logWindow* billed, const testsupport::ProgramLocale& locale = {})
{
    const std::vector<ExportToRead> exports = everyExportKind(*week);
    const std::vector<ExportToRead> billedExports = someExportsToRead(billed);
    const QString keep = qEnvironmentVariable("HOURVANE_KEEP_PROGRAM_SAVES");
    for (const ProgramSave& way : kProgramSaves) {
        if (way.libreOffice != libreOffice)
            continue;
        SCOPED_TRACE(way.what);
        const QString folder = testsupport::makeTempFolder(QStringLiteral("saves"));
        // Each export in each form as a file, and what it is.
        struct Saved {
            const ExportToRead* e;
            const logWindow* from;
            const SavedForm* f;
            QString path, text;
        };
        std::vector<Saved> files;
        for (const ExportToRead& e : exports)
            for (const SavedForm& f : kSavedForms)
                files.push_back({&e, week, &f});
        for (const ExportToRead& e : billedExports)
            files.push_back({&e, billed, &kSavedForms[1]});
        for (Saved& s : files) {
            const QChar d = s.e->delimiter;
            if (way.libreOffice && QString::fromLatin1(way.readOptions).isEmpty() && d != u',')
                continue;
            s.path = folder + QStringLiteral("/%1.%2").arg(&s - files.data()).arg(d == u',' ? "csv" : "txt");
            testsupport::writeFile(s.path, inForm(*s.f, s.e->text).toUtf8());
        }
        std::erase_if(files, [](const Saved& s) { return s.path.isEmpty(); });
        QString error;
        if (way.libreOffice) {
            for (const QChar d : {QLatin1Char(','), QLatin1Char('\t')}) {
                QStringList paths;
                for (const Saved& s : files)
                    if (s.e->delimiter == d)
                        paths << s.path;
                const QStringList texts = testsupport::savedByLibreOffice(
                    program, paths, QString::fromLatin1(way.readOptions).arg(int(d.unicode())),
                    QString::fromLatin1(way.writeOptions), &error, locale);
                ASSERT_EQ(texts.size(), paths.size()) << error.toStdString();
                for (Saved& s : files)
                    if (s.e->delimiter == d)
                        s.text = texts[paths.indexOf(s.path)];
            }
        } else {
            for (Saved& s : files) {
                s.text = testsupport::savedByGnumeric(program, s.path, QString::fromLatin1(way.savedName), &error,
                                                      locale);
                ASSERT_TRUE(error.isEmpty()) << error.toStdString();
            }
        }
        for (const Saved& s : files) {
            SCOPED_TRACE(s.e->what + "; " + s.f->what);
            const QChar savedWith = way.keepsDelimiter ? s.e->delimiter : QLatin1Char(',');
            if (!keep.isEmpty() && s.from == week)
                testsupport::writeFile(keep + u'/'
                                           + (locale.name == testsupport::ProgramLocale().name ? QString()
                                                                                               : locale.name + u'/')
                                           + QString::fromLatin1(way.what) + u'/'
                                           + QString::fromStdString(s.e->what + "; " + s.f->what)
                                           + (savedWith == u',' ? ".csv" : ".txt"),
                                       s.text.toUtf8());
            expectReadsAsExported(*s.from, *s.e, s.text, savedWith, *s.f, readBackOf(way, *s.e, *s.f));
        }
    }
}

} // namespace

// Where LibreOffice is installed: every export of an ordinary week's
// project in every date form (the comma and the Tab exports with and
// without headings and captions, the text report, the summary), opened by
// it headless and saved again with its defaults, reads back as exported:
// exactly its sessions, over a day and under an hour, its items told as
// items. A Time under a day it wrote as a clock time ("12:45:00 AM") is that
// duration; a date it wrote "12/01/2026" reads in every form; one it wrote
// "12/01/26" in the spreadsheet form reads more than one way there and is
// told so, and the computer form reads it. The billed session of an export
// is told.
TEST_F(ProjectImportWindow, ExportsSavedAgainByLibreOfficeReadBackAsExported)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is missing (soffice: Debian's libreoffice-calc-nogui); its saves are read back "
                        "from tests/data/resaved";
    logWindow* week = open(QStringLiteral("Acme - Week"), ordinaryWeek());
    ASSERT_EQ(week->listbox1->Cell(4, sessionCol::Time), "25:00");
    expectProgramSavesReadBack(true, soffice, week, open(QStringLiteral("Acme - Saved Again"), projectToSaveAgain()));
}

// Where Gnumeric is installed, the same through its ssconvert, saving as
// its CSV and as its text: a date it wrote "2026/12/01" reads in every
// form, a time "00:45:00" or "13:00:00" as written. The files it splits at
// their colons misread nothing.
TEST_F(ProjectImportWindow, ExportsSavedAgainByGnumericReadBackAsExported)
{
    const QString ssconvert = QStandardPaths::findExecutable(QStringLiteral("ssconvert"));
    if (ssconvert.isEmpty())
        GTEST_SKIP() << "Gnumeric is missing (ssconvert: Debian's gnumeric); its saves are read back from "
                        "tests/data/resaved";
    logWindow* week = open(QStringLiteral("Acme - Week"), ordinaryWeek());
    ASSERT_EQ(week->listbox1->Cell(4, sessionCol::Time), "25:00");
    expectProgramSavesReadBack(false, ssconvert, week, open(QStringLiteral("Acme - Saved Again"), projectToSaveAgain()));
}

namespace {

// The computers a program saves the week's exports on and the import reads
// them on: the locale's name for the programs (made with localedef where
// the machine lacks it) and what the application is told.
struct Computer {
    const char* name;
    QLocale locale;
};
void PrintTo(const Computer& c, std::ostream* os) { *os << c.name; }
const Computer kComputers[] = {
    {"en_US.UTF-8", QLocale(QLocale::English, QLocale::UnitedStates)},
    {"en_GB.UTF-8", QLocale(QLocale::English, QLocale::UnitedKingdom)},
    {"fr_FR.UTF-8", QLocale(QLocale::French, QLocale::France)},
    {"de_DE.UTF-8", QLocale(QLocale::German, QLocale::Germany)},
};

// A timesheet of a session on every day of December 2026, its dates
// written as a user types them in this computer's short form, with the
// year of four digits ("12/13/2026" in the US, "13/12/2026" in Britain,
// "13.12.2026" in Germany).
QString typedTimesheet()
{
    const QLocale computer;
    QString form = computer.dateFormat(QLocale::ShortFormat);
    if (!form.contains(QLatin1String("yyyy")))
        form.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    QString text;
    for (int day = 1; day <= 31; ++day)
        text += computer.toString(QDate(2026, 12, day), form) + QStringLiteral(",1:30,Work\n");
    return text;
}

// That timesheet as a program saved it again, read on this computer: in
// the computer form every day comes back on its own date, none refused; in
// no form is a line read on another date.
void expectTimesheetReadsBack(const QString& saved)
{
    using customImport::DateForm;
    for (const DateForm form : {DateForm::Computer, DateForm::Spreadsheet, DateForm::Bank}) {
        SCOPED_TRACE(int(form));
        customImport::Mapping m;
        m.fields = {1, 0, 0, 0, 2, 0, 0, 3};
        m.dateForm = form;
        auto reader = platform::TextReader::fromText(saved);
        const customImport::ReadResult r = customImport::readDelimited(reader, m);
        if (form == DateForm::Computer)
            EXPECT_EQ(r.rows.size(), 31) << projectImport::refusedText(r.leftOut).toStdString() << "\n"
                                         << saved.toStdString();
        for (qsizetype i = 0; i < r.rows.size(); ++i)
            EXPECT_EQ(r.rows[i].cells[sessionCol::Date], platform::sqlDate(QDate(2026, 12, r.lines[i])))
                << saved.toStdString();
    }
}

class ProgramSavesOnAComputer : public ProjectImportWindow, public ::testing::WithParamInterface<Computer> {
protected:
    // Where the program is installed and the locale can be had: every
    // export of the week, its dates written in the computer's short form
    // (as its user types them, "01/12/2026" in Britain), in the SQL, the
    // spreadsheet and the bank forms, saved again by the program with its
    // defaults in the locale and read back on a computer of that locale.
    void expectSavesReadBack(bool libreOffice, const char* executable, const char* package)
    {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(executable));
        if (program.isEmpty())
            GTEST_SKIP() << QFileInfo(QString::fromLatin1(executable)).fileName().toStdString() << " is missing ("
                         << package << "); its saves in these locales are read back from tests/data/resaved";
        QString error;
        const std::optional<testsupport::ProgramLocale> locale = testsupport::programLocale(
            QString::fromLatin1(GetParam().name), testsupport::makeTempFolder(QStringLiteral("locales")), &error);
        if (!locale)
            GTEST_SKIP() << error.toStdString();
        const ComputerLocale computer(GetParam().locale);
        logWindow* week = open(QStringLiteral("Acme - Week"), ordinaryWeek());
        ASSERT_EQ(week->listbox1->Cell(4, sessionCol::Time), "25:00");
        expectProgramSavesReadBack(libreOffice, program, week,
                                   open(QStringLiteral("Acme - Saved Again"), projectToSaveAgain()), *locale);

        // A timesheet of every day of December, typed as its user types a
        // date ("13/12/2026" in Britain), saved again by the program's way
        // that makes out dates.
        const QString path = testsupport::makeTempFolder(QStringLiteral("timesheet")) + QStringLiteral("/timesheet.csv");
        testsupport::writeFile(path, typedTimesheet().toUtf8());
        const QString saved =
            libreOffice ? testsupport::savedByLibreOffice(program, {path}, QStringLiteral("44,34,76"), QString(), &error,
                                                          *locale)
                              .value(0)
                        : testsupport::savedByGnumeric(program, path, QStringLiteral("saved.csv"), &error, *locale);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        if (const QString keep = qEnvironmentVariable("HOURVANE_KEEP_PROGRAM_SAVES"); !keep.isEmpty())
            testsupport::writeFile(keep + u'/' + locale->name + (libreOffice ? "/LibreOffice" : "/Gnumeric")
                                       + QStringLiteral(" timesheet.csv"),
                                   saved.toUtf8());
        expectTimesheetReadsBack(saved);
    }
};

} // namespace

// Where LibreOffice is installed, on a US, a British, a French and a German
// computer: told the delimiter it writes the dates it makes out in the
// computer's short form with a year of two digits ("12/01/26", "01/12/26",
// "01.12.26"), which the computer form reads as exported on that computer
// and no other form misreads; saving values, "01/12/2026", which every form
// reads in the computer's order.
TEST_P(ProgramSavesOnAComputer, LibreOfficesSavesReadBackAsExported)
{
    expectSavesReadBack(true, "soffice", "Debian's libreoffice-calc-nogui");
}

// The same with Gnumeric's ssconvert, which writes "2026/12/01" and, on a
// computer of the decimal comma, its figures with one.
TEST_P(ProgramSavesOnAComputer, GnumericsSavesReadBackAsExported)
{
    expectSavesReadBack(false, "ssconvert", "Debian's gnumeric");
}

INSTANTIATE_TEST_SUITE_P(Computers, ProgramSavesOnAComputer, ::testing::ValuesIn(kComputers),
                         [](const ::testing::TestParamInfo<Computer>& info) {
                             return QString::fromLatin1(info.param.name).section(u'.', 0, 0).toStdString();
                         });

// What LibreOffice and Gnumeric wrote of the exports of the ordinary week
// in the test above, kept as fixtures, read back as exported wherever the
// programs are missing: Times under a day as clock times ("12:45:00 AM",
// "01:30:00 AM", Gnumeric's "00:45:00"), Starts and Ends with seconds or on
// the 24-hour clock, figures without their cents, dates "12/01/26" (in the
// computer form, and told as reading more than one way in the
// spreadsheet form), "12/01/2026" and "2026/12/01" in every form.
TEST_F(ProjectImportWindow, ExportsAsSpreadsheetProgramsSavedThemReadBackAsExported)
{
    logWindow* week = open(QStringLiteral("Acme - Week"), ordinaryWeek());
    const std::vector<ExportToRead> exports = everyExportKind(*week);
    enum Form { Short, Sql, Spreadsheet, Bank }; // kSavedForms
    const struct {
        const char* file;
        const char* exported;
        Form form;
        QChar savedWith;
        ReadBack outcome;
    } saves[] = {
        {"libreoffice-no-options-comma.csv", "comma, headings, captions", Spreadsheet, QLatin1Char(','),
         ReadBack::AsExported},
        {"libreoffice-comma-sql-dates.csv", "comma, captions", Sql, QLatin1Char(','), ReadBack::AsExported},
        {"libreoffice-tab-short-dates.txt", "Tab", Short, QLatin1Char('\t'), ReadBack::AsExported},
        {"libreoffice-tab-spreadsheet-form.txt", "Tab, headings, captions", Spreadsheet, QLatin1Char('\t'),
         ReadBack::TwoWays},
        {"libreoffice-report-bank-form.txt", "text report", Bank, QLatin1Char('\t'), ReadBack::AsExported},
        {"libreoffice-values-spreadsheet-form.csv", "Tab, captions", Spreadsheet, QLatin1Char(','),
         ReadBack::AsExported},
        {"libreoffice-values-report.csv", "text report", Spreadsheet, QLatin1Char(','), ReadBack::AsExported},
        {"gnumeric-comma-computer-form.csv", "comma, captions", Sql, QLatin1Char(','), ReadBack::AsExported},
        {"gnumeric-tab-spreadsheet-form.csv", "Tab, headings, captions", Spreadsheet, QLatin1Char(','),
         ReadBack::AsExported},
        {"gnumeric-text-tab.txt", "Tab, headings", Short, QLatin1Char('\t'), ReadBack::AsExported},
        {"gnumeric-summary.csv", "summary, Tab", Bank, QLatin1Char(','), ReadBack::AsExported},
        {"gnumeric-report-split-at-colons.csv", "text report", Sql, QLatin1Char(','), ReadBack::SplitAtColons},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.file);
        const auto e = std::find_if(exports.begin(), exports.end(),
                                    [&save](const ExportToRead& x) { return x.what == save.exported; });
        ASSERT_NE(e, exports.end());
        const QString saved = QString::fromUtf8(testsupport::readFile(
            QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("data/resaved/") + save.file)));
        ASSERT_FALSE(saved.isEmpty());
        expectReadsAsExported(*week, *e, saved, save.savedWith, kSavedForms[save.form], save.outcome);
    }

    // Through the window, the week as LibreOffice saved it comes back whole:
    // every session's time, and what the project charges.
    logWindow* to = open(QStringLiteral("Acme - Week back"), project());
    importFile(to, QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("data/resaved/libreoffice-tab-short-dates.txt")),
               customImport::DateForm::Computer, true, {1, 2, 3, 0, 4, 5, 6, 7});
    EXPECT_TRUE(fakeServices().messages.value(0).startsWith("5 sessions were imported;"))
        << fakeServices().messages.value(0).toStdString();
    QStringList times;
    for (int row = 0; row < to->listbox1->ListCount(); ++row)
        times << to->listbox1->Cell(row, sessionCol::Start) + u'-' + to->listbox1->Cell(row, sessionCol::End) + u' '
                     + to->listbox1->Cell(row, sessionCol::Time);
    EXPECT_EQ(times, (QStringList{"9:00 AM-9:05 AM 0:05", "1:00 PM-1:45 PM 0:45", "4:00 PM-5:30 PM 1:30",
                                  "8:00 AM-8:30 PM 12:30", "9:00 AM-10:00 AM 25:00"}));
    EXPECT_EQ(to->StaticText19->text(), week->StaticText19->text());
    EXPECT_EQ(to->StaticText10->text(), week->StaticText10->text());
}

// What LibreOffice and Gnumeric wrote on US, British, French and German
// computers in the tests above, kept as fixtures, read back on a computer
// of that locale wherever the programs are missing: the week's exports,
// their dates in the computer's short form with a year of two digits
// ("01/12/26" in Britain and France, "01.12.26" in Germany) read in the
// computer form as exported, and told as reading more than one way in the
// spreadsheet form; "01/12/2026" and Gnumeric's "2026/12/01" in every form.
// The timesheets of every day of December come back on their days in the
// computer form ("13/12/26" in Britain as in France, "12/13/26" in the US),
// and on no other day in any form.
TEST_F(ProjectImportWindow, ExportsAsSpreadsheetProgramsSavedThemOnEachComputerReadBackAsExported)
{
    enum Form { Short, Sql, Spreadsheet, Bank }; // kSavedForms
    const QLocale us(QLocale::English, QLocale::UnitedStates), britain(QLocale::English, QLocale::UnitedKingdom),
        france(QLocale::French, QLocale::France), germany(QLocale::German, QLocale::Germany);
    const auto fixture = [](const char* file) {
        return QString::fromUtf8(testsupport::readFile(
            QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("data/resaved/%1").arg(file))));
    };
    const struct {
        const char* file;
        QLocale computer;
        const char* exported;
        Form form;
        QChar savedWith;
        ReadBack outcome;
    } saves[] = {
        {"libreoffice-en_GB-comma-short-dates.csv", britain, "comma, captions", Short, QLatin1Char(','),
         ReadBack::AsExported},
        {"libreoffice-fr_FR-tab-short-dates.txt", france, "Tab, headings", Short, QLatin1Char('\t'),
         ReadBack::AsExported},
        {"libreoffice-de_DE-comma-short-dates.csv", germany, "comma, headings, captions", Short, QLatin1Char(','),
         ReadBack::AsExported},
        {"libreoffice-en_GB-tab-spreadsheet-form.txt", britain, "Tab, headings, captions", Spreadsheet,
         QLatin1Char('\t'), ReadBack::TwoWays},
        {"libreoffice-fr_FR-report-short-dates.txt", france, "text report", Short, QLatin1Char('\t'),
         ReadBack::AsExported},
        {"libreoffice-en_GB-values-short-dates.csv", britain, "Tab, captions", Short, QLatin1Char(','),
         ReadBack::AsExported},
        {"gnumeric-fr_FR-comma-short-dates.csv", france, "comma, headings, captions", Short, QLatin1Char(','),
         ReadBack::AsExported},
        {"gnumeric-de_DE-text-short-dates.txt", germany, "Tab, headings", Short, QLatin1Char('\t'),
         ReadBack::AsExported},
    };
    int n = 0;
    for (const auto& save : saves) {
        SCOPED_TRACE(save.file);
        const ComputerLocale computer(save.computer);
        logWindow* week = open(QStringLiteral("Acme - Week %1").arg(++n), ordinaryWeek());
        const std::vector<ExportToRead> exports = everyExportKind(*week);
        const auto e = std::find_if(exports.begin(), exports.end(),
                                    [&save](const ExportToRead& x) { return x.what == save.exported; });
        ASSERT_NE(e, exports.end());
        const QString saved = fixture(save.file);
        ASSERT_FALSE(saved.isEmpty());
        expectReadsAsExported(*week, *e, saved, save.savedWith, kSavedForms[save.form], save.outcome);
    }
    for (const auto& [file, locale] : {std::pair{"libreoffice-en_US-timesheet.csv", us},
                                       std::pair{"libreoffice-en_GB-timesheet.csv", britain},
                                       std::pair{"libreoffice-fr_FR-timesheet.csv", france},
                                       std::pair{"libreoffice-de_DE-timesheet.csv", germany},
                                       std::pair{"gnumeric-en_GB-timesheet.csv", britain}}) {
        SCOPED_TRACE(file);
        const ComputerLocale computer(locale);
        const QString saved = fixture(file);
        ASSERT_FALSE(saved.isEmpty());
        expectTimesheetReadsBack(saved);
    }
}

// An item of the text report or of the delimited export described as one of
// the exports' captions ("Client:", "TOTAL:", "Client: Acme", "TAX (5%):")
// is told as the item it is; the lines the export writes before the
// section's total, and the total, are told as captions.
TEST(CustomImport, ItemsDescribedAsCaptionsAreToldAsItems)
{
    exportRules::ExportedProject p;
    QStringList design(13);
    design[sessionCol::Date] = QStringLiteral("2026-12-01");
    design[sessionCol::Time] = QStringLiteral("1:00");
    p.sessions = {design};
    p.timeCharges = QStringLiteral("60.00");
    const QStringList descriptions{"Client:", "TOTAL:", "Client: Acme", "TAX (5%):", "Taxi"};
    for (const QString& d : descriptions)
        p.expenses << QStringList{"2026-12-09", d, "12.50", "0", "0.00", "12.50", "notbilled"};
    p.expenses << QStringList{"2026-12-09", "Hotel", "10.00", "0", "0.00", "10.00", "billed"};
    p.expensesBilled = QList<bool>(descriptions.size()) << true;
    p.travelAmount = QStringLiteral("15.00");
    p.expensesTotal = QStringLiteral("90.00");
    p.flatRatesTotal = p.paymentsTotal = QStringLiteral("0.00");
    exportRules::DelimitedOptions o;
    o.totals = true;
    o.date = o.time = true;
    o.expenses = true;
    for (const bool report : {false, true}) {
        SCOPED_TRACE(report ? "text report" : "delimited");
        customImport::Mapping m;
        m.fields = {1, 0, 0, 0, 2, 0, 0, 0};
        m.delimiter = report ? QStringLiteral("\t") : QStringLiteral(",");
        const QString text = report ? exportRules::textReport(p, QDate(2026, 12, 20))
                                    : exchange::fileText(exportRules::delimitedLines(p, o));
        auto reader = platform::TextReader::fromText(text);
        const customImport::ReadResult r = customImport::readDelimited(reader, m);
        ASSERT_EQ(r.rows.size(), 1);
        const QStringList lines = text.split(u'\n');
        QStringList told;
        for (const projectImport::RefusedRow& left : r.leftOut) {
            const QString line = lines.value(left.line - 1);
            const QStringList closing{"BILLED (not in TOTAL):", "10.00", "TRAVEL:", "15.00", "TOTAL:", "90.00"};
            const QStringList cells = line.split(m.delimiter);
            const bool caption = cells.size() == 2 && closing.indexOf(cells[0]) % 2 == 0
                                 && closing.value(closing.indexOf(cells[0]) + 1) == cells[1];
            const QString expected = caption ? "a caption, not a session" : "an expense, not a session";
            if (line.contains("12.50") || line.contains("10.00") || line.contains("15.00") || line.contains("90.00"))
                told << line + " | " + left.reason + (left.reason == expected ? "" : " (wrong)");
        }
        EXPECT_EQ(told.size(), 9);
        EXPECT_EQ(told.filter("(wrong)"), QStringList()) << told.join(u'\n').toStdString();
    }
}

// An item described as a list's total ("TOTAL:" and an amount) is an item:
// the delimited export quotes it, so the lines after it stay items.
TEST(CustomImport, AnItemDescribedAsATotalEndsNoSection)
{
    exportRules::ExportedProject p;
    QStringList design(13);
    design[sessionCol::Date] = QStringLiteral("2026-12-01");
    design[sessionCol::Time] = QStringLiteral("1:00");
    design[sessionCol::Description] = QStringLiteral("Design");
    p.sessions = {design};
    p.expenses = {{"2026-12-09", "TOTAL:", "12.50", "0", "0.00", "12.50", "notbilled"},
                  {"2026-12-09", "2026-12-10", "7.50", "0", "0.00", "7.50", "notbilled"}};
    p.expensesTotal = QStringLiteral("20.00");
    // With the date and the description alone and the headings, every line
    // but the empty one holds two cells, as a spreadsheet's lines all hold
    // as many: the export's quotes still tell.
    for (const bool twoCells : {false, true}) {
        for (const QChar delimiter : {QLatin1Char(','), QLatin1Char('\t')}) {
            for (const bool totals : {false, true}) {
                SCOPED_TRACE(std::string(delimiter == u',' ? "comma" : "Tab") + (totals ? ", totals" : "")
                             + (twoCells ? ", date and description" : ""));
                exportRules::DelimitedOptions o;
                o.delimiter = delimiter;
                o.totals = totals;
                o.headings = twoCells;
                o.date = o.description = true;
                o.time = !twoCells;
                o.expenses = true;
                const QString text = exchange::fileText(exportRules::delimitedLines(p, o));
                // A spreadsheet reads the item's description as it stands.
                EXPECT_TRUE(testsupport::readDelimited(text, delimiter).contains(QStringList{"TOTAL:", "12.50"}));

                customImport::Mapping m;
                m.fields = twoCells ? std::array<qint64, customImport::kMappedColumns>{1, 0, 0, 0, 0, 0, 0, 2}
                                    : std::array<qint64, customImport::kMappedColumns>{1, 0, 0, 0, 2, 0, 0, 3};
                m.delimiter = QString(delimiter);
                auto reader = platform::TextReader::fromText(text);
                const customImport::ReadResult r = customImport::readDelimited(reader, m);
                ASSERT_EQ(r.rows.size(), 1);
                QStringList reasons;
                for (const projectImport::RefusedRow& left : r.leftOut)
                    reasons << left.reason;
                const QString expense = QStringLiteral("an expense, not a session");
                EXPECT_EQ(reasons.count(expense), 2) << reasons.join(" | ").toStdString();
            }
        }
    }
}

// The summary export of all projects, one of whose files cannot be read,
// read back by the field numbers the issue names (Date 1, Time 5,
// Description 4) and by those of its columns: no row is a session; the
// unreadable file's row says so.
TEST_F(ProjectImportWindow, TheSummaryExportBesideAFileThatCannotBeReadBringsNoSession)
{
    ProjectData taxed = project();
    taxed.statusDate = QStringLiteral("2026-12-10");
    taxed.sessions = {session("2026-12-01", "9:00 AM", "10:00 AM", 60, "60.00", false, "Design")};
    writeProject(pathOf("Acme - Taxed"), taxed);
    writeProject(pathOf("Acme - Locked"), taxed);
    ProjectData other = project();
    other.statusDate = QStringLiteral("2026-11-30");
    other.sessions = {session("2026-11-01", "", "", 45, "60.00")};
    writeProject(pathOf("Beta - Other"), other);
    const QString out = testsupport::makeTempFolder(QStringLiteral("summary"));

    // Both files written before the projects they are read into join the
    // folder.
    QStringList files;
    for (const bool tab : {true, false}) {
        platform::setUnreadableForTests({pathOf("Acme - Locked")});
        ExportListboxWindow* w = ExportListboxWindow::showWindow();
        platform::setUnreadableForTests({});
        ASSERT_EQ(w->ListBox1->ListCount(), 3);
        EXPECT_EQ(w->ListBox1->Cell(0, summaryExport::column::Date), summaryExport::kNotRead);
        EXPECT_EQ(w->ListBox1->Cell(0, summaryExport::column::Project), "Locked");
        w->RadioButton1->setChecked(tab);
        w->RadioButton2->setChecked(!tab);
        files << out + QStringLiteral("/summary-%1.txt").arg(tab);
        fakeServices().fileAnswers.enqueue(files.last());
        w->BevelButton1_Action();
        settle();
    }
    for (const QString& file : files) {
        const bool tab = file.endsWith("1.txt");
        for (const std::array<qint64, 8>& fields :
             {std::array<qint64, 8>{1, 0, 0, 0, 5, 0, 0, 4}, std::array<qint64, 8>{1, 2, 3, 4, 5, 6, 7, 8}}) {
            SCOPED_TRACE(file.toStdString() + " " + std::to_string(fields[1]));
            logWindow* to = open(QStringLiteral("Acme - Summary %1 %2").arg(tab).arg(fields[1]), project());
            importFile(to, file, customImport::DateForm::Computer, tab, fields);
            EXPECT_EQ(to->listbox1->ListCount(), 0) << to->listbox1->Cell(0, sessionCol::Time).toStdString();
            EXPECT_EQ(fakeServices().messages, QStringList{"No sessions were imported; 4 lines were not sessions."});
            EXPECT_EQ(fakeServices().messageDetails.value(0),
                      "Line 1: a heading, not a session.\n"
                      "Lines 2, 3, 4: a project's row of the summary export, not a session.")
                << fakeServices().messageDetails.value(0).toStdString();
        }
    }
}

// A session the export marks billed comes back unbilled (the file does not
// say which one it is), and the message says how much time and money the
// file marks billed, so that the work is not billed twice.
TEST_F(ProjectImportWindow, ABilledSessionReadBackIsTold)
{
    ProjectData taxed = project();
    taxed.showTaxes = true;
    taxed.taxRate = QStringLiteral("8");
    taxed.sessions = {session("2026-12-01", "9:00 AM", "10:00 AM", 60, "60.00", true, "Design"),
                      session("2026-12-02", "1:00 PM", "3:30 PM", 150, "60.00", false, "Review")};
    logWindow* from = open(QStringLiteral("Acme - Billed"), taxed);
    ASSERT_EQ(from->StaticText10->text(), "162.00");
    const QString out = testsupport::makeTempFolder(QStringLiteral("exports"));
    writeDelimitedExport(from, QLatin1Char(','), out + "/sessions.csv", true);
    fakeServices().fileAnswers.enqueue(out + "/report");
    from->FileExportProjectasText_Action();

    const struct {
        const char* what;
        QString file;
        bool tab;
        std::array<qint64, 8> fields;
        const char *heading, *told;
    } roads[] = {
        {"the delimited export", out + "/sessions.csv", false, {1, 2, 3, 0, 4, 5, 6, 7},
         "2 sessions were imported, all of them unbilled; 3 lines were not sessions.",
         "The file marks sessions of 1:00 and 60.00 as billed (line 3)."},
        {"the text report", out + "/report.txt", true, {1, 0, 0, 0, 2, 4, 6, 8},
         "2 sessions were imported, all of them unbilled; 17 lines were not sessions.",
         "The file marks sessions of 60.00 as billed (line 12)."},
    };
    ProjectData withoutSessions = taxed;
    withoutSessions.sessions.clear();
    int n = 0;
    for (const auto& r : roads) {
        SCOPED_TRACE(r.what);
        logWindow* to = open(QStringLiteral("Acme - Billed back %1").arg(++n), withoutSessions);
        importFile(to, r.file, customImport::DateForm::Computer, r.tab, r.fields);
        ASSERT_EQ(to->listbox1->ListCount(), 2);
        EXPECT_EQ(fakeServices().messages, QStringList{r.heading});
        EXPECT_TRUE(fakeServices().messageDetails.value(0).startsWith(r.told))
            << fakeServices().messageDetails.value(0).toStdString();
    }
}

// A date form reads real dates only: a month from 1 to 12 and a day the
// month has, never brought forward into the calendar ("31-Feb-26" is no 3
// March, an eight-digit bank reference no day of the year 4001), and the
// message says what the form wants.
TEST_F(ProjectImportWindow, ADateFormReadsOnlyRealDatesAndSaysWhatItWants)
{
    using customImport::DateForm;
    const struct {
        DateForm form;
        const char* text;
        const char* told;
        const char* imported; // the date of the second line
    } cases[] = {
        {DateForm::Spreadsheet, "31-Feb-26\n1-Mar-26\n", "Line 1: not a day of the calendar", "2026-03-01"},
        {DateForm::Spreadsheet, "01-Dec-2026\n1-Dec-26\n", "Line 1: not a date in the spreadsheet form",
         "2026-12-01"},
        {DateForm::Bank, "40012345\n20260301\n", "Line 1: not a day of the calendar", "2026-03-01"},
        {DateForm::Bank, "2026-03-01\n20260301\n", "Line 1: not a date in the bank form", "2026-03-01"},
        {DateForm::Computer, "2/30/26\n3/1/26\n", "Line 1: not a date in this computer's form", "2026-03-01"},
        // What a spreadsheet writes of the dates it makes out reads in
        // every form where its four-digit year leaves one reading; a year
        // of two digits may stand first or last, and reads in the computer
        // form alone, by this computer's order.
        {DateForm::Computer, "2026/13/01\n2026/03/01\n", "Line 1: not a date in this computer's form", "2026-03-01"},
        {DateForm::Spreadsheet, "3/1/26\n2026/03/01\n", "Line 1: a date that reads more than one way", "2026-03-01"},
        {DateForm::Spreadsheet, "13/01/2026\n03/01/2026\n", "Line 1: not a date in the spreadsheet form",
         "2026-03-01"},
        {DateForm::Bank, "03/01/26\n2026/3/1\n", "Line 1: a date that reads more than one way", "2026-03-01"},
        {DateForm::Bank, "2026/02/30\n3/1/2026\n", "Line 1: not a date in the bank form", "2026-03-01"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        logWindow* to = open(QStringLiteral("Acme - Dates %1").arg(++n), project());
        QByteArray text;
        for (const QByteArray& line : QByteArray(c.text).split('\n'))
            if (!line.isEmpty())
                text += line + ",1:30\n";
        importFile(to, writeText(QStringLiteral("dates.csv"), text), c.form, false, {1, 0, 0, 0, 2, 0, 0, 0});
        ASSERT_EQ(to->listbox1->ListCount(), 1);
        EXPECT_EQ(to->listbox1->Cell(0, sessionCol::Date), c.imported);
        EXPECT_TRUE(fakeServices().messageDetails.value(0).startsWith(c.told))
            << fakeServices().messageDetails.value(0).toStdString();
    }
    // The spreadsheet form names its form and an example.
    EXPECT_TRUE(customImport::dateProblem("01-Dec-2026", DateForm::Spreadsheet).contains("23-Jul-08"));
}

// A timesheet of December's sessions (days 1 to 31) that LibreOffice saved
// in this computer's short form, its year of two digits ("01/12/26" in
// Britain and France, "12/01/26" in the US, "01.12.26" in Germany), reads in
// the computer form on a computer of that locale with every date as
// written: none swapped, none refused. The other forms read none of them
// and advise the computer form, which reads them. A file whose dates are
// not all in this computer's order is advised nothing it would misread:
// the computer form refuses a date that does not read in this order and
// reads one that does, in this order.
TEST_F(ProjectImportWindow, ADateReadsInTheOrderOfTheComputerThatReadsIt)
{
    using customImport::DateForm;
    const int days[] = {1, 5, 9, 12, 13, 20, 31};
    const struct {
        QLocale locale;
        const char* written; // the short form LibreOffice saves in
    } computers[] = {
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "dd/MM/yy"},
        {QLocale(QLocale::French, QLocale::France), "dd/MM/yy"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "MM/dd/yy"},
        {QLocale(QLocale::German, QLocale::Germany), "dd.MM.yy"},
    };
    int n = 0;
    for (const auto& c : computers) {
        SCOPED_TRACE(c.locale.name().toStdString());
        const ComputerLocale computer(c.locale);
        QByteArray text;
        QStringList expected;
        for (const int day : days) {
            text += QDate(2026, 12, day).toString(QString::fromLatin1(c.written)).toUtf8() + ",1:30\n";
            expected << platform::sqlDate(QDate(2026, 12, day));
        }
        const QString file = writeText(QStringLiteral("timesheet.csv"), text);
        for (const DateForm form : {DateForm::Computer, DateForm::Spreadsheet, DateForm::Bank}) {
            SCOPED_TRACE(int(form));
            logWindow* to = open(QStringLiteral("Acme - Order %1").arg(++n), project());
            importFile(to, file, form, false, {1, 0, 0, 0, 2, 0, 0, 0});
            QStringList dates;
            for (int row = 0; row < to->listbox1->ListCount(); ++row)
                dates << to->listbox1->Cell(row, sessionCol::Date);
            EXPECT_EQ(dates, form == DateForm::Computer ? expected : QStringList())
                << fakeServices().messageDetails.value(0).toStdString();
            if (form != DateForm::Computer)
                EXPECT_EQ(fakeServices().messageDetails.value(0).toStdString(),
                          ("Lines 1, 2, 3, 4, 5, 6, 7: a date that reads more than one way (which of its numbers is "
                           "the year, the month, the day?); the computer form reads it in this computer's order."));
        }
    }

    // A US computer reads the British "01/12/26" as 12 January; a British
    // one reads a US file's dates that read in its order so, refuses the
    // others and tells why, and no form advises the computer form for it.
    {
        const ComputerLocale computer(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(customImport::importDate(QStringLiteral("01/12/26"), DateForm::Computer), QDate(2026, 1, 12));
        EXPECT_FALSE(customImport::importDate(QStringLiteral("13/12/26"), DateForm::Computer).isValid());
    }
    const ComputerLocale britain(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const QString usFile = writeText(QStringLiteral("us.csv"), "12/01/26,1:30\n12/13/26,1:30\n");
    const struct {
        DateForm form;
        QStringList dates;
        const char* told;
    } readings[] = {
        {DateForm::Computer, {"2026-01-12"}, "Line 2: not a date in this computer's form, such as 23/07/2008."},
        {DateForm::Spreadsheet, {},
         "Lines 1, 2: a date that reads more than one way (which of its numbers is the year, the month, the day?), "
         "and not every such date of the file is in this computer's order, such as 23/07/2008."},
        {DateForm::Bank, {},
         "Lines 1, 2: a date that reads more than one way (which of its numbers is the year, the month, the day?), "
         "and not every such date of the file is in this computer's order, such as 23/07/2008."},
    };
    for (const auto& r : readings) {
        SCOPED_TRACE(int(r.form));
        logWindow* to = open(QStringLiteral("Acme - Order %1").arg(++n), project());
        importFile(to, usFile, r.form, false, {1, 0, 0, 0, 2, 0, 0, 0});
        QStringList dates;
        for (int row = 0; row < to->listbox1->ListCount(); ++row)
            dates << to->listbox1->Cell(row, sessionCol::Date);
        EXPECT_EQ(dates, r.dates);
        EXPECT_EQ(fakeServices().messageDetails.value(0).toStdString(), r.told);
    }
}

// Random projects, whose items are described by dates of every form or by
// the exports' own words and whose notes are dates or headings, go out
// through the delimited export under random options and through the text
// report, are saved again in every way a spreadsheet or an editor saves
// them, with their dates in a random form, and come back through the
// custom import: exactly the sessions come back, with their dates; saved
// as a spreadsheet program writes the times, figures and dates it makes
// out, they come back with their dates and minutes too; and every total
// written adds up the lines above it. More rounds by hand:
// HOURVANE_IMPORT_ROUNDS=20000.
TEST(CustomImport, RandomExportsReadBackAsWhatTheyAre)
{
    using customImport::DateForm;
    const int asked = qEnvironmentVariableIntValue("HOURVANE_IMPORT_ROUNDS");
    std::mt19937 random(92);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto oneOf = [&](const QStringList& pool) { return pool[pick(0, int(pool.size()) - 1)]; };
    const QStringList itemWords{"12/5/26",  "Dec 5, 2026", "2026-12-10", "5-Dec-26",  "20261205", "40012345",
                                "Taxi",     "Expenses",    "Payments",   "Sessions",  "Flat Rate", "Date",
                                "TOTAL: 5", "Hotel, 2 nights", "\"Big\" 5-Dec-26", ""};
    const QStringList sessionWords{"Design", "Expenses", "Sessions", "12/5/26", "Call, \"soon\"", "Date", ""};
    const QStringList notes{"", "2026-12-05", "Expenses", "Sessions", "Payments\n2026-12-05", "a\n\n2026-12-06",
                            "TOTAL: 5", "Date\t\tTime"};
    const auto money = [](double v) { return totals::signedMoney(v); };
    for (int round = 0; round < (asked > 0 ? asked : 300); ++round) {
        SCOPED_TRACE(round);
        exportRules::ExportedProject p;
        const bool taxOn = pick(0, 1);
        double unbilledSessions = 0;
        for (int i = pick(0, 4); i > 0; --i) {
            const int minutes = pick(1, 600);
            const double amount = totals::toCents(minutes * 60.0 / 60.0);
            QStringList row(13);
            row[sessionCol::Date] = QStringLiteral("2026-12-0%1").arg(pick(1, 9));
            row[sessionCol::Start] = QStringLiteral("9:00 AM");
            row[sessionCol::End] = platform::shortTime(QTime(9, 0).addSecs(minutes * 60));
            row[sessionCol::Time] = sessionMath::hmText(minutes);
            row[sessionCol::Rate] = QStringLiteral("60.00");
            row[sessionCol::Amount] = money(amount);
            row[sessionCol::Description] = oneOf(sessionWords);
            row[sessionCol::Notes] = oneOf(notes).replace(u'\n', QStringLiteral("*#^"));
            const bool billed = pick(0, 3) == 0;
            p.sessions << row;
            p.sessionsBilled << billed;
            if (!billed)
                unbilledSessions += amount;
        }
        const double sessionsTax = taxOn ? totals::toCents(unbilledSessions * 0.08) : 0.0;
        p.timeCharges = money(unbilledSessions + sessionsTax);
        if (taxOn) {
            p.timeChargesTax = money(sessionsTax);
            p.taxPercent = QStringLiteral("8");
        }
        p.totalTime = QStringLiteral("1:00");
        const double travel = pick(0, 1) ? 15.0 : 0.0;
        p.travelAmount = money(travel);
        auto items = [&](QList<QStringList>& rows, QList<bool>& billed, bool taxed, double extra) {
            double total = extra;
            for (int i = pick(0, 3); i > 0; --i) {
                const double amount = pick(-500, 50000) / 100.0;
                const double tax = taxed && pick(0, 1) ? totals::toCents(amount * 0.1) : 0.0;
                rows << QStringList{"2026-12-02", oneOf(itemWords), money(amount), tax != 0 ? "10" : "0", money(tax),
                                    money(amount + tax), "notbilled", ""};
                billed << (pick(0, 3) == 0);
                if (!billed.last())
                    total += amount + tax;
            }
            return money(total);
        };
        p.expensesTotal = items(p.expenses, p.expensesBilled, true, travel);
        p.flatRatesTotal = items(p.flatRates, p.flatRatesBilled, true, 0);
        p.paymentsTotal = items(p.payments, p.paymentsBilled, false, 0);

        exportRules::DelimitedOptions o;
        o.delimiter = pick(0, 1) ? QLatin1Char('\t') : QLatin1Char(',');
        o.client = o.project = o.invoiceNumber = pick(0, 1);
        o.headings = pick(0, 1);
        o.totals = pick(0, 1);
        o.date = true;
        o.start = pick(0, 1);
        o.end = pick(0, 1);
        o.time = pick(0, 1);
        o.rate = pick(0, 1);
        o.amount = pick(0, 1);
        o.description = pick(0, 1);
        o.expenses = pick(0, 1);
        o.flatRates = pick(0, 1);
        o.payments = pick(0, 1);
        const std::array<qint64, customImport::kMappedColumns> fields = importFields(o);

        // Saved by a spreadsheet with its dates in the form the import reads.
        const DateForm form = DateForm(pick(0, 2));
        const auto resaved = [form](QString text) {
            for (int day = 1; day <= 9; ++day) {
                const QString sql = QStringLiteral("2026-12-0%1").arg(day);
                text.replace(sql, form == DateForm::Spreadsheet ? QStringLiteral("%1-Dec-26").arg(day)
                                  : form == DateForm::Bank      ? QStringLiteral("2026120%1").arg(day)
                                                                : sql);
            }
            return text;
        };
        const QString delimited = exchange::fileText(exportRules::delimitedLines(p, o));
        const QString report = exportRules::textReport(p, QDate(2026, 12, 13));
        const struct {
            const char* what;
            QString text;
            QString delimiter;
            std::array<qint64, customImport::kMappedColumns> fields;
        } roads[] = {{"delimited", delimited, QString(o.delimiter), fields},
                     {"text report", report, QStringLiteral("\t"), {1, 0, 0, 0, 2, 4, 6, 8}}};
        QStringList expected;
        for (const QStringList& s : p.sessions)
            expected << s[sessionCol::Date];
        for (const auto& road : roads) {
            for (const testsupport::SavedAgain& how : testsupport::kSavedAgain) {
                customImport::Mapping m;
                m.fields = road.fields;
                m.delimiter = QString(testsupport::delimiterAfter(how, road.delimiter[0]));
                m.dateForm = form;
                const QString text = resaved(testsupport::savedAgain(how, road.text, road.delimiter[0]));
                auto reader = platform::TextReader::fromText(text);
                const customImport::ReadResult r = customImport::readDelimited(reader, m);
                QStringList dates;
                for (const Row& row : r.rows)
                    dates << row.cells[sessionCol::Date];
                EXPECT_EQ(dates, expected)
                    << road.what << "; " << how.what << "; form " << int(form) << "\n" << text.toStdString();
            }
        }

        // The same project's exports as a spreadsheet program writes what it
        // makes out (LibreOffice, Gnumeric): the sessions' times as clock
        // times ("01:30:00 AM", "00:05:00", "09:00:00 AM", "13:00:00"),
        // figures without their cents, the dates with four-digit years
        // ("2026/12/01", "12/01/2026"), and in the computer form this
        // computer's short form ("12/1/26"), on a US, British, French or
        // German computer in its order. Drawn by a generator of their
        // own, so that the rounds above stay as they were: the sessions come
        // back with their dates, and joined to a project with their minutes
        // wherever the export holds their time.
        {
            std::mt19937 programRandom(round);
            const auto draw = [&programRandom](int high) {
                return std::uniform_int_distribution<int>(0, high)(programRandom);
            };
            const auto clock = [](qint64 minutes, bool marker) {
                const QTime t = QTime(0, 0).addSecs(minutes * 60);
                return marker ? QLocale::c().toString(t, QStringLiteral("hh:mm:ss AP"))
                              : QLocale::c().toString(t, QStringLiteral("hh:mm:ss"));
            };
            exportRules::ExportedProject saved = p;
            QList<qint64> minutes;
            for (QStringList& row : saved.sessions) {
                minutes << *sessionMath::readDuration(row[sessionCol::Time]);
                const bool marker = draw(1) == 0; // LibreOffice's clock, else Gnumeric's
                row[sessionCol::Time] = marker && minutes.last() < 24 * 60 ? clock(minutes.last(), true)
                                                                          : clock(minutes.last(), false);
                for (const int column : {sessionCol::Start, sessionCol::End})
                    row[column] = clock(sessionMath::minuteOfDay(row[column]), marker);
                for (const int column : {sessionCol::Rate, sessionCol::Amount})
                    if (row[column].endsWith(QLatin1String(".00")))
                        row[column].chop(3);
            }
            const int dateShape = draw(form == DateForm::Computer ? 2 : 1);
            // Saved and read on a US, British, French or German computer,
            // in its order of day and month.
            const ComputerLocale computer(kComputers[draw(3)].locale);
            const QString shortForm =
                QLocale().dateFormat(QLocale::ShortFormat).replace(QStringLiteral("yyyy"), QStringLiteral("yy"));
            const QString written =
                dateShape == 1 ? QString(shortForm).replace(QStringLiteral("yy"), QStringLiteral("yyyy")) : shortForm;
            const auto programDates = [&](QString text) {
                for (int day = 1; day <= 9; ++day)
                    text.replace(QStringLiteral("2026-12-0%1").arg(day),
                                 dateShape == 0 ? QStringLiteral("2026/12/0%1").arg(day)
                                                : QLocale().toString(QDate(2026, 12, day), written));
                return text;
            };
            const struct {
                const char* what;
                QString text;
                QString delimiter;
                std::array<qint64, customImport::kMappedColumns> fields;
            } programRoads[] = {{"delimited", exchange::fileText(exportRules::delimitedLines(saved, o)),
                                 QString(o.delimiter), fields},
                                {"text report", exportRules::textReport(saved, QDate(2026, 12, 13)),
                                 QStringLiteral("\t"), {1, 0, 0, 0, 2, 4, 6, 8}}};
            for (const auto& road : programRoads) {
                const testsupport::SavedAgain& how = testsupport::kSavedAgain[1 + draw(5)]; // a spreadsheet's
                customImport::Mapping m;
                m.fields = road.fields;
                m.delimiter = QString(testsupport::delimiterAfter(how, road.delimiter[0]));
                m.dateForm = form;
                const QString text = programDates(testsupport::savedAgain(how, road.text, road.delimiter[0]));
                auto reader = platform::TextReader::fromText(text);
                const customImport::ReadResult r = customImport::readDelimited(reader, m);
                QList<Row> joined = r.rows;
                projectImport::prepareSessions(joined, r.lines, {false, 0}, QStringLiteral("$"),
                                               QStringLiteral("60.00"));
                QStringList dates;
                for (const Row& row : r.rows)
                    dates << row.cells[sessionCol::Date];
                EXPECT_EQ(dates, expected) << road.what << "; " << how.what << "; form " << int(form) << "\n"
                                           << text.toStdString();
                const bool timed = road.fields[sessionCol::Time] > 0
                                   || (road.fields[sessionCol::Start] > 0 && road.fields[sessionCol::End] > 0);
                if (!timed)
                    continue;
                QStringList want, got;
                for (qsizetype i = 0; i < minutes.size(); ++i)
                    want << expected[i] + u' ' + QString::number(minutes[i]);
                for (const Row& row : joined)
                    got << row.cells[sessionCol::Date] + u' ' + row.cells[sessionCol::Minutes];
                EXPECT_EQ(got, want) << road.what << "; " << how.what << "; form " << int(form) << "\n"
                                     << text.toStdString();
            }
        }

        // Every total written adds up the rows and the lines above it.
        const auto itemHeading = [](const QStringList& r) {
            return r.value(0) == "Expenses" || r.value(0) == "Flat Rate" || r.value(0) == "Flat Rate Items" ||
                   r.value(0) == "Payments";
        };
        if (o.totals && o.headings && o.amount)
            testsupport::checkTotalsAddUp(
                testsupport::readDelimited(delimited, o.delimiter),
                [&](const QStringList& r) -> int {
                    if (r.value(0) == "Date")
                        return int(r.indexOf("Total"));
                    return itemHeading(r) && r.size() == 2 && r[1] == "Amount" ? 1 : -1;
                },
                [](const QStringList& r) { return !r.value(0).isEmpty() || r.size() > 1; });
        QList<QStringList> lines;
        for (const QString& line : report.split(u'\n'))
            lines << line.split(u'\t');
        // The report's own item headings follow a total; a note may read as
        // one.
        QString before;
        testsupport::checkTotalsAddUp(
            lines,
            [&](const QStringList& r) -> int {
                const QString previous = std::exchange(before, r.join(QString()).isEmpty() ? before : r.value(0));
                if (r.join(u'\t') == exportRules::kReportSessionsHeading)
                    return 5;
                return r.size() == 1 && itemHeading(r) && previous == "TOTAL:" ? 1 : -1;
            },
            [](const QStringList& r) { return r.size() >= 8 ? r[2].isEmpty() : r.size() == 3 && r[2].isEmpty(); });
    }
}

// A stray quote in a hand-made file (a cell that opens a quote it never
// closes, a later cell with a quote inside) swallows no rows: that line is
// read as it stands and the lines after it keep their own sessions.
TEST_F(ProjectImportWindow, AStrayQuoteSwallowsNoRows)
{
    for (const char* d : {",", "\t"}) {
        const QString delimiter = QString::fromLatin1(d);
        QByteArray text;
        for (const QStringList& cells : {QStringList{"2026-03-02", "9:00 AM", "11:30 AM", "0", "", "60.00", "", "\"5 inch pipe"},
                                         QStringList{"2026-03-03", "9:00 AM", "11:30 AM", "0", "", "60.00", "", "Fittings"},
                                         QStringList{"2026-03-04", "9:00 AM", "11:30 AM", "0", "", "60.00", "", "say \"hi\""},
                                         QStringList{"2026-03-05", "9:00 AM", "11:30 AM", "0", "", "60.00", "", "Done"}})
            text += cells.join(delimiter).toUtf8() + '\n';
        logWindow* w = open(QStringLiteral("Acme - Pipes %1").arg(d[0] == ',' ? "comma" : "tab"), project());
        CustomImportWindow* ci = CustomImportWindow::openFor(w);
        ci->RadioButton2->setChecked(delimiter == "\t");
        fakeServices().fileAnswers.enqueue(writeText(QStringLiteral("pipes.csv"), text));
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
        ASSERT_TRUE(ci->PushButton1_Action());
        settle();
        EXPECT_EQ(fakeServices().messages, QStringList{"4 sessions were imported."}) << d;
        EXPECT_EQ(fakeServices().messageDetails, QStringList{QString()}) << d;
        ASSERT_EQ(w->listbox1->ListCount(), 4) << d;
        EXPECT_EQ(w->listbox1->Cell(0, sessionCol::Description), "\"5 inch pipe") << d;
        EXPECT_EQ(w->listbox1->Cell(1, sessionCol::Description), "Fittings") << d;
        EXPECT_EQ(w->listbox1->Cell(2, sessionCol::Description), "say \"hi\"") << d;
        EXPECT_EQ(w->StaticText19->text(), "10:00") << d;
        EXPECT_EQ(w->StaticText10->text(), "600.00") << d;
    }
}

// The project's own exports of a session over a day with a pause (9:00 AM
// to 9:30 AM the next day, 30 minutes paused: 24:00 worked) and of one with
// a pause within the hour come back exactly: Start, End, Pause, time and
// amount, in the window and in the saved file. Python's csv reads the
// delimited exports to the same cells as the import.
TEST_F(ProjectImportWindow, TheOwnExportsOfASessionOverADayWithAPauseComeBackExactly)
{
    exchange::registerExportWindows();
    ProjectData source = project();
    Row overADay = session("2026-03-02", "9:00 AM", "9:30 AM", 1440, "60.00", false, "Over a day");
    overADay.cells[sessionCol::Pause] = QStringLiteral("30");
    Row paused = session("2026-03-03", "9:00 AM", "10:00 AM", 50, "60.00", false, "Paused");
    paused.cells[sessionCol::Pause] = QStringLiteral("10");
    source.sessions = {overADay, paused};
    logWindow* from = open(QStringLiteral("Acme - Source"), source);
    ASSERT_EQ(from->listbox1->Cell(0, sessionCol::Time), "24:00");
    ASSERT_EQ(from->listbox1->Cell(0, sessionCol::Amount), "1440.00");

    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    const QString folder = testsupport::makeTempFolder(QStringLiteral("own"));
    const QList<int> compared{sessionCol::Date, sessionCol::Start, sessionCol::End, sessionCol::Pause,
                              sessionCol::Time, sessionCol::Minutes, sessionCol::Amount};
    enum Road { Comma, Tab, ExchangeFile };
    for (const Road road : {Comma, Tab, ExchangeFile}) {
        const std::string how = road == Comma ? "comma" : road == Tab ? "tab" : "exchange";
        const QString file = folder + QStringLiteral("/export-%1").arg(int(road));
        const QString target = QStringLiteral("Beta - Target %1").arg(int(road));
        logWindow* to = open(target, project());
        if (road == ExchangeFile) {
            fakeServices().fileAnswers.enqueue(file);
            from->doHVExport();
            fakeServices().fileAnswers.enqueue(file);
            to->FileImportProjectData_Action();
        } else {
            const QChar delimiter = road == Comma ? QLatin1Char(',') : QLatin1Char('\t');
            writeDelimitedExport(from, delimiter, file);
            if (!python.isEmpty()) {
                QString error;
                const QList<QStringList> records = testsupport::readStrictlyWithPython(python, file, delimiter, &error);
                EXPECT_TRUE(error.isEmpty()) << how << error.toStdString();
                ASSERT_EQ(records.size(), 2) << how;
                for (int i = 0; i < 2; ++i)
                    EXPECT_EQ(records.at(i),
                              (QStringList{from->listbox1->Cell(i, 0), from->listbox1->Cell(i, 1),
                                           from->listbox1->Cell(i, 2), from->listbox1->Cell(i, 4),
                                           from->listbox1->Cell(i, 5), from->listbox1->Cell(i, 6),
                                           from->listbox1->Cell(i, 7)}))
                        << how;
            }
            ASSERT_TRUE(importDelimitedExport(to, delimiter, file)) << how;
        }
        ASSERT_EQ(to->listbox1->ListCount(), 2) << how;
        const ProjectData saved = readProject(pathOf(target));
        ASSERT_EQ(saved.sessions.size(), 2) << how;
        for (int i = 0; i < 2; ++i) {
            for (const int column : compared) {
                EXPECT_EQ(to->listbox1->Cell(i, column), from->listbox1->Cell(i, column))
                    << how << " row " << i << " column " << column;
                if (column != sessionCol::Time)
                    EXPECT_EQ(saved.sessions[i].cells[column], from->listbox1->Cell(i, column))
                        << how << " saved row " << i << " column " << column;
            }
        }
        EXPECT_EQ(to->StaticText10->text(), "1490.00") << how;
    }
}

// ---- round trips through the application's own exports -------------------------------

namespace {

// Random projects of sessions with pauses and one over a day, each with a
// rate of its own or none (charged at the project's rate); a seeded
// generator makes every run the same.
ProjectData randomProject(std::mt19937& random, const QString& rate)
{
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const QStringList rates{"45.00", "60.00", "72.50", "120.00", "33.33", "7.50", ""};
    ProjectData d = project(rate);
    const int count = pick(2, 6);
    for (int i = 0; i < count; ++i) {
        const int startMinute = pick(0, 24 * 60 - 1);
        const bool overADay = i == 0;
        const int pause = pick(0, 3) == 0 ? 0 : pick(1, 90);
        const int minutes = overADay ? 24 * 60 + pick(0, 300) : pick(1, 600);
        const QTime start = QTime(0, 0).addSecs(startMinute * 60);
        const QTime end = start.addSecs((minutes + pause) * 60);
        Row r = session(QDate(2026, 3, 1).addDays(pick(0, 60)).toString(Qt::ISODate), platform::shortTime(start),
                        platform::shortTime(end), minutes, rates[pick(0, int(rates.size()) - 1)], false,
                        QStringLiteral("Work %1, \"part\" %2").arg(i).arg(pick(0, 99)));
        r.cells[sessionCol::Pause] = QString::number(pause);
        d.sessions << r;
    }
    return d;
}

} // namespace

// Every session of a project exported (delimited, comma and Tab, and in the
// exchange format) and imported back, into a project of the same settings
// and into one of another rate and tax, keeps its time and amount: in the
// window and in the saved file.
TEST_F(ProjectImportWindow, RandomProjectsKeepEverySessionsTimeAndAmountThroughEachExport)
{
    exchange::registerExportWindows();
    std::mt19937 random(37);
    const QString folder = testsupport::makeTempFolder(QStringLiteral("roundtrip"));
    enum Road { Comma, Tab, Exchange };
    for (int n = 0; n < 8; ++n) {
        const ProjectData source = randomProject(random, QStringLiteral("60.00"));
        const QString sourceName = QStringLiteral("Acme - Source %1").arg(n);
        logWindow* from = open(sourceName, source);
        ASSERT_EQ(from->listbox1->ListCount(), source.sessions.size());
        for (int i = 0; i < source.sessions.size(); ++i)
            ASSERT_EQ(from->listbox1->Cell(i, sessionCol::Minutes), source.sessions[i].cells[sessionCol::Minutes]);

        for (const Road road : {Comma, Tab, Exchange}) {
            QString file = folder + QStringLiteral("/export-%1-%2").arg(n).arg(int(road));
            if (road == Exchange) {
                fakeServices().fileAnswers.enqueue(file);
                from->doHVExport();
            } else {
                writeDelimitedExport(from, road == Comma ? QLatin1Char(',') : QLatin1Char('\t'), file);
            }
            for (const bool otherSettings : {false, true}) {
                ProjectData settings = project(otherSettings ? QStringLiteral("95.00") : QStringLiteral("60.00"));
                if (otherSettings) {
                    settings.showTaxes = true;
                    settings.taxRate = QStringLiteral("8.5");
                }
                const QString targetName = QStringLiteral("Beta - Target %1 %2 %3").arg(n).arg(int(road)).arg(otherSettings);
                logWindow* to = open(targetName, settings);
                if (road == Exchange) {
                    fakeServices().fileAnswers.enqueue(file);
                    to->FileImportProjectData_Action();
                } else {
                    ASSERT_TRUE(importDelimitedExport(to, road == Comma ? QLatin1Char(',') : QLatin1Char('\t'), file));
                }
                EXPECT_TRUE(fakeServices().messages.size() <= 1);
                fakeServices().messages.clear();

                const std::string what = targetName.toStdString();
                const ProjectData saved = readProject(pathOf(targetName));
                ASSERT_EQ(to->listbox1->ListCount(), source.sessions.size()) << what;
                ASSERT_EQ(saved.sessions.size(), source.sessions.size()) << what;
                for (int i = 0; i < source.sessions.size(); ++i) {
                    for (const int column : {int(sessionCol::Time), int(sessionCol::Amount), int(sessionCol::Minutes)})
                        EXPECT_EQ(to->listbox1->Cell(i, column).toStdString(), from->listbox1->Cell(i, column).toStdString())
                            << what << " row " << i << " column " << column;
                    EXPECT_EQ(saved.sessions[i].cells[sessionCol::Minutes].toStdString(),
                              from->listbox1->Cell(i, sessionCol::Minutes).toStdString())
                        << what << " row " << i;
                    EXPECT_EQ(saved.sessions[i].cells[sessionCol::Amount].toStdString(),
                              from->listbox1->Cell(i, sessionCol::Amount).toStdString())
                        << what << " row " << i;
                }
                EXPECT_EQ(to->StaticText19->text(), from->StaticText19->text()) << what;
                if (!otherSettings)
                    EXPECT_EQ(to->StaticText10->text(), from->StaticText10->text()) << what;
            }
        }
        testsupport::deleteProjectWindows();
    }
}

// ---- one rate rule ------------------------------------------------------------------

namespace {

// The amount due as the invoice drawn from the window states it.
QString invoiceAmountDue(const logWindow& w)
{
    platform::RecordingGraphics g;
    invoiceModule::makeInvoice3(g, &w);
    const QString start = PrefsModule::gAmountDueText + QStringLiteral(" = ");
    for (const QString& text : g.texts())
        if (text.startsWith(start))
            return text.mid(start.size());
    return QString();
}

} // namespace

// One rate text is one rate, written alike, or one refusal with the same
// reason, wherever the user types it or a file brings it: a session's Rate
// cell, the project's Rate field, a new project's rate and both importers.
// "-5" was 5.00 in the cell and -5.00 imported, "abc" a new project's rate
// charging 0.00, and "1,000" 1.00 everywhere. In a project charged in Fr.,
// "Fr." alone was 0.00 and "EUR 45" 45 Fr.
TEST_F(ProjectImportWindow, ARateTextIsOneRateOrOneRefusalOnEveryRoad)
{
    ClientClass acme;
    acme.ClientCompany = QStringLiteral("Acme");
    PrefsModule::addClient(acme);
    const struct {
        const char* currency;
        const char* typed;
        const char* rate;    // as every road writes it; nullptr: refused
        const char* problem; // why, on every road
    } cases[] = {
        {"$", "45", "45.00", ""},
        {"$", "45,5", "45.50", ""},
        {"$", "$1,000.50", "1000.50", ""},
        {"$", "0", "0.00", ""},
        {"$", "-5", nullptr, "is below 0"},
        {"$", "-5.00", nullptr, "is below 0"},
        {"$", "abc", nullptr, "is not an amount"},
        {"$", "1,000", nullptr, "could be 1000 or 1.00: write the one you mean"},
        {"Fr.", "Fr. 45", "45.00", ""},
        {"Fr.", "Fr.12.50", "12.50", ""},
        {"Fr.", "Fr.", nullptr, "is not an amount"},
        {"Fr.", "EUR 45", nullptr, "names a currency other than \"Fr.\""},
        {"Fr.", "kr 45", nullptr, "names a currency other than \"Fr.\""},
        {"Fr.", "Fr. 1.250", nullptr, "could be 1250 or 1.25: write the one you mean"},
    };
    int n = 0;
    for (const auto& c : cases) {
        PrefsModule::gCurrencyChar = QString::fromUtf8(c.currency);
        const QString typed = QString::fromUtf8(c.typed);
        const QString why = u'"' + typed + QStringLiteral("\" ") + QString::fromUtf8(c.problem);
        const QString hour = c.rate ? totals::signedMoney(platform::amountValue(QString::fromUtf8(c.rate))) : QString();
        ++n;

        // The Rate cell of a session of an hour.
        logWindow* w = open(QStringLiteral("Acme - Cell %1").arg(n), project());
        w->listbox1->AddRow(QStringList{"2026-03-02", "9:00 AM", "10:00 AM", "0", "", "60.00", "", "Typed", "",
                                        "notbilled", "", "", ""});
        w->listbox1_CellLostFocus(0, sessionCol::End);
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
        w->listbox1->EditCell(0, sessionCol::Rate);
        w->listbox1->ActiveCell()->setText(typed);
        w->listbox1->EndEdit(true);
        if (c.rate) {
            EXPECT_TRUE(fakeServices().messages.isEmpty()) << c.typed << " cell";
            EXPECT_EQ(w->listbox1->Cell(0, sessionCol::Rate), c.rate) << c.typed << " cell";
            EXPECT_EQ(w->listbox1->Cell(0, sessionCol::Amount), hour) << c.typed << " cell";
        } else {
            EXPECT_EQ(w->listbox1->Cell(0, sessionCol::Rate), "60.00") << c.typed << " cell";
            EXPECT_EQ(w->listbox1->Cell(0, sessionCol::Amount), "60.00") << c.typed << " cell";
            EXPECT_TRUE(fakeServices().messageDetails.value(0).startsWith(why))
                << c.typed << " cell: " << fakeServices().messageDetails.value(0).toStdString();
            w->listbox1->EndEdit(false);
        }

        // The project's Rate field, applied to that session.
        w->listbox1->Cell(0, sessionCol::Rate, QStringLiteral("60.00"));
        w->recalcTotalMins2();
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
        w->Editfield1_GotFocus();
        w->Editfield1->setText(typed);
        fakeServices().answers.enqueue(0); // Apply
        w->Editfield1_LostFocus();
        if (c.rate) {
            EXPECT_TRUE(fakeServices().messages.isEmpty()) << c.typed << " field";
            EXPECT_EQ(w->Editfield1->text(), c.rate) << c.typed << " field";
            EXPECT_EQ(w->listbox1->Cell(0, sessionCol::Rate), c.rate) << c.typed << " field";
            EXPECT_EQ(w->grandTotalFld->text(), hour) << c.typed << " field";
        } else {
            EXPECT_TRUE(fakeServices().questions.isEmpty()) << c.typed << " field";
            EXPECT_EQ(w->Editfield1->text(), "60.00") << c.typed << " field";
            EXPECT_EQ(w->grandTotalFld->text(), "60.00") << c.typed << " field";
            EXPECT_TRUE(fakeServices().messageDetails.value(0).startsWith(why))
                << c.typed << " field: " << fakeServices().messageDetails.value(0).toStdString();
        }
        fakeServices().questions.clear();

        // A new project's rate.
        fakeServices().messages.clear();
        newProject* d = platform::single<newProject>();
        d->PopupMenu1->setCurrentIndex(d->PopupMenu1->findText(QStringLiteral("Acme")));
        d->EditField1->setText(QStringLiteral("New %1").arg(n));
        d->EditField2->setText(typed);
        logWindow* made = d->CreateNewProject();
        if (c.rate) {
            ASSERT_TRUE(made) << c.typed << " new project";
            EXPECT_EQ(made->Editfield1->text(), c.rate) << c.typed << " new project";
            EXPECT_EQ(readProject(pathOf(QStringLiteral("Acme - New %1").arg(n))).rate, c.rate)
                << c.typed << " new project";
        } else {
            EXPECT_EQ(made, nullptr) << c.typed << " new project";
            EXPECT_EQ(fakeServices().messages.value(0), QStringLiteral("The rate ") + why + u'.')
                << c.typed << " new project";
            EXPECT_FALSE(QFileInfo::exists(pathOf(QStringLiteral("Acme - New %1").arg(n))))
                << c.typed << " new project";
            d->close();
        }
        settle();

        // Imported, by each importer.
        for (const Importer road : {Delimited, Exchange}) {
            const std::string how = std::string(c.typed) + (road == Delimited ? " delimited" : " exchange");
            fakeServices().messageDetails.clear();
            logWindow* in = imported(road, QStringLiteral("Beta - Rate %1 %2").arg(n).arg(int(road)),
                                     {{"2026-03-02", "9:00 AM", "10:00 AM", "0", "", typed, "", "Imported"}});
            if (c.rate) {
                ASSERT_EQ(in->listbox1->ListCount(), 1) << how;
                EXPECT_EQ(in->listbox1->Cell(0, sessionCol::Rate), c.rate) << how;
                EXPECT_EQ(in->listbox1->Cell(0, sessionCol::Amount), hour) << how;
            } else {
                EXPECT_EQ(in->listbox1->ListCount(), 0) << how;
                EXPECT_TRUE(fakeServices().messageDetails.value(0).contains(QStringLiteral("Line 1: the rate ") + why))
                    << how << ": " << fakeServices().messageDetails.value(0).toStdString();
            }
        }
    }
}

// Rows imported without a rate take the project's as they come in, so a
// change of the project's rate moves them only when the user applies it:
// Cancel changes no row, before a reopening as after it, and Apply leaves a
// billed row the rate and the amount it was billed with. The window, the
// file and the invoice state the same amount due throughout.
TEST_F(ProjectImportWindow, RowsImportedWithoutARateMoveOnlyWhenTheNewRateIsApplied)
{
    for (const Importer road : {Delimited, Exchange}) {
        const std::string how = road == Delimited ? "delimited" : "exchange";
        const QString name = QStringLiteral("Acme - No Rates %1").arg(int(road));
        ProjectData into = project(QStringLiteral("80.00"));
        into.sessions = {session("2026-03-01", "9:00 AM", "9:08 AM", 8, QStringLiteral("60.00"), true),
                         session("2026-03-01", "10:00 AM", "11:00 AM", 60, QStringLiteral("80.00"))};
        const QStringList noRate{"2026-03-02", "9:00 AM", "10:00 AM", "0", "", "", "", "Imported"};
        logWindow* w = imported(road, name, {noRate, noRate, noRate}, into);
        w->SetChecksTimer_Action();
        ASSERT_EQ(w->listbox1->ListCount(), 5) << how;
        for (int row = 2; row < 5; ++row)
            EXPECT_EQ(w->listbox1->Cell(row, sessionCol::Rate), "80.00") << how << " row " << row;

        const auto expectDue = [&](const char* due, const std::string& when) {
            EXPECT_EQ(w->grandTotalFld->text(), due) << how << ", " << when;
            ASSERT_TRUE(w->saveTheData()) << how << ", " << when;
            EXPECT_EQ(readProject(pathOf(name)).storedTotals.grandTotal, due) << how << ", " << when;
            EXPECT_TRUE(invoiceAmountDue(*w).endsWith(QString::fromLatin1(due)))
                << how << ", " << when << ": " << invoiceAmountDue(*w).toStdString();
        };
        const auto changeRate = [&](const char* rate, int answer) {
            QFocusEvent in(QEvent::FocusIn);
            QApplication::sendEvent(w->Editfield1, &in);
            w->Editfield1->setText(QString::fromLatin1(rate));
            fakeServices().answers.enqueue(answer);
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(w->Editfield1, &out);
        };
        expectDue("320.00", "imported");

        changeRate("100", 1); // Cancel
        expectDue("320.00", "cancelled");
        EXPECT_EQ(w->Editfield1->text(), "100.00") << how;

        // The same after a reopening.
        testsupport::deleteProjectWindows();
        w = app->displayProject(pathOf(name));
        ASSERT_TRUE(w) << how;
        w->SetChecksTimer_Action();
        changeRate("110", 1);
        expectDue("320.00", "cancelled after a reopening");

        changeRate("100", 0); // Apply
        expectDue("400.00", "applied");
        EXPECT_TRUE(w->listbox1->CellCheck(0, 0)) << how;
        EXPECT_EQ(w->listbox1->Cell(0, sessionCol::Rate), "60.00") << how;
        EXPECT_EQ(w->listbox1->Cell(0, sessionCol::Amount), "8.00") << how;
        const Row billed = readProject(pathOf(name)).sessions.value(0);
        EXPECT_TRUE(billed.checked) << how;
        EXPECT_EQ(billed.cells.value(sessionCol::Rate), "60.00") << how;
        EXPECT_EQ(billed.cells.value(sessionCol::Amount), "8.00") << how;
        for (int row = 1; row < 5; ++row)
            EXPECT_EQ(w->listbox1->Cell(row, sessionCol::Rate), "100.00") << how << " row " << row;
        testsupport::deleteProjectWindows();
    }
}

// A session that states its amount keeps it, as it keeps a stated time:
// 150.00 over 1:30 in a project at 60.00 comes in at 150.00, charged at a
// rate of 100.00 worked out from the two (it came in at 90.00, without a
// word), on both importers, the delimited one with a Rate column or
// without. The closing message names those lines; a line that cannot keep
// its amount is named among the lines left out, with why. The window, its
// file, the invoice and the reopened project charge the same.
TEST_F(ProjectImportWindow, AnImportedSessionKeepsTheAmountItStates)
{
    const QList<QStringList> rows = {
        // Date, Start, End, Pause, Time, Rate, Amount, Description
        {"2026-03-02", "", "", "0", "1:30", "", "150.00", "stated amount"},
        {"2026-03-02", "", "", "0", "1:00", "60.00", "60.00", "agreeing"},
        {"2026-03-02", "9:00 AM", "10:00 AM", "0", "", "45.00", "$80.00", "billed at another rate"},
        {"2026-03-02", "", "", "0", "1:00", "", "-10.00", "a refund"},
        {"2026-03-02", "", "", "0", "1:00", "", "1,250", "two ways"},
        {"2026-03-02", "", "", "0", "2:00", "", "", "no amount"},
    };
    const QStringList rates{"100.00", "60.00", "80.00", "60.00"};
    const QStringList amounts{"150.00", "60.00", "80.00", "120.00"};
    const QStringList told{
        "Lines 1, 3: the amount stated is kept, at a rate worked out from it and the time.",
        "Line 4: its amount is below 0, which no rate of 0 or more charges.",
        "Line 5: the amount \"1,250\" could be 1250 or 1.25: write the one you mean."};
    enum Road { Exchange, Delimited, DelimitedWithoutRate };
    for (const Road road : {Exchange, Delimited, DelimitedWithoutRate}) {
        const std::string how = road == Exchange ? "exchange" : road == Delimited ? "delimited" : "no rate column";
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
        const QString name = QStringLiteral("Acme - Stated %1").arg(int(road));
        logWindow* w = nullptr;
        if (road == DelimitedWithoutRate) {
            w = open(name, project());
            QByteArray text;
            for (const QStringList& r : rows)
                text += r.join(u'\t').toUtf8() + '\n';
            fakeServices().fileAnswers.enqueue(writeText(QStringLiteral("no rate.txt"), text));
            CustomImportWindow* ci = CustomImportWindow::openFor(w);
            ci->RadioButton2->setChecked(true);
            ci->EditField6->setText("0"); // the Rate column not mapped
            ASSERT_TRUE(ci->PushButton1_Action()) << how;
            settle();
        } else {
            w = imported(road == Exchange ? ProjectImportWindow::Exchange : ProjectImportWindow::Delimited, name, rows);
        }
        ASSERT_NE(w, nullptr) << how;
        ASSERT_EQ(fakeServices().messages.size(), 1) << how;
        EXPECT_EQ(fakeServices().messages[0], road == Exchange
                                                  ? "4 rows were imported, all of them unbilled."
                                                  : "4 sessions were imported; 2 lines were not sessions.")
            << how;
        const QString detail = fakeServices().messageDetails.value(0);
        for (const QString& sentence : told)
            EXPECT_TRUE(detail.contains(sentence)) << how << "\n" << detail.toStdString();

        ASSERT_EQ(w->listbox1->ListCount(), 4) << how;
        QStringList shownRates, shownAmounts;
        for (int r = 0; r < 4; ++r) {
            shownRates << w->listbox1->Cell(r, sessionCol::Rate);
            shownAmounts << w->listbox1->Cell(r, sessionCol::Amount);
        }
        EXPECT_EQ(shownRates, rates) << how;
        EXPECT_EQ(shownAmounts, amounts) << how;
        EXPECT_EQ(w->StaticText10->text(), "410.00") << how;

        // Window, invoice, file and the project opened again charge the same.
        ASSERT_TRUE(w->saveTheData()) << how;
        const testsupport::RoadFigures window = testsupport::windowRoad(*w);
        EXPECT_EQ(window.charges, "410.00") << how;
        EXPECT_EQ(testsupport::invoiceRoad(*w), testsupport::asShownBy(window, testsupport::invoiceRoad(*w))) << how;
        EXPECT_EQ(testsupport::managerRoad(pathOf(name)), testsupport::asShownBy(window, testsupport::managerRoad(pathOf(name))))
            << how;
        EXPECT_EQ(testsupport::reportRoad(pathOf(name)), testsupport::asShownBy(window, testsupport::reportRoad(pathOf(name))))
            << how;
        testsupport::deleteProjectWindows();
        logWindow* again = app->displayProject(pathOf(name));
        ASSERT_NE(again, nullptr) << how;
        EXPECT_EQ(testsupport::windowRoad(*again), window) << how;
        testsupport::deleteProjectWindows();
    }
}

// Import Project Data's amounts and rates in the project's currency as it is
// usually written ("Rs.500" in a project in Rs is 500, never 0.50), and a
// tax percentage as the window's Tax % cell reads it: one way whatever its
// decimals ("8.875"), never below 0.
TEST_F(ProjectImportWindow, ImportedFiguresReadAsTheWindowReadsThemTyped)
{
    for (const char* currency : {"Rs", "Rs.", "Fr", "Fr.", "$", "kr."}) {
        const QString c = QString::fromUtf8(currency);
        const QString dotted = c.endsWith(u'.') || c == QStringLiteral("$") ? c : c + u'.';
        PrefsModule::gCurrencyChar = c;
        const QString name = QStringLiteral("Acme - Figures in %1").arg(c);
        logWindow* w = open(name, project());
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
        const QByteArray text = (QStringLiteral("2026-02-01#@##@##@#0#@#1:00#@#{c}500#@##@#Design#@#\n"
                                                "expenseData\n"
                                                "2026-02-03#@#Hotel#@#{c}400#@#8.875#@#0.00#@#0.00#@#\n"
                                                "2026-02-03#@#Refund#@#20.00#@#-5#@#0.00#@#20.00#@#\n"
                                                "flatrateData\n"
                                                "2026-02-04#@#Logo#@#{c} 500\n"
                                                "paymentsData\n"
                                                "2026-02-05#@#Deposit#@#{c}500\n"
                                                "projectNotes\n\n\n")
                                     .replace(QStringLiteral("{c}"), dotted))
                                    .toUtf8();
        fakeServices().fileAnswers.enqueue(writeText(QStringLiteral("Hourvane Data Export"), text));
        w->FileImportProjectData_Action();
        ASSERT_EQ(w->listbox1->ListCount(), 1) << currency << " " << fakeServices().messages.join('\n').toStdString()
                                               << fakeServices().messageDetails.join('\n').toStdString();
        EXPECT_EQ(w->listbox1->Cell(0, sessionCol::Rate), "500.00") << currency;
        EXPECT_EQ(w->listbox1->Cell(0, sessionCol::Amount), "500.00") << currency;
        ASSERT_EQ(w->exBox->ListCount(), 1) << currency;
        EXPECT_EQ(w->exBox->Cell(0, sessionMath::itemCol::Amount), "400.00") << currency;
        EXPECT_EQ(w->exBox->Cell(0, sessionMath::itemCol::Tax), "35.50") << currency; // 8.875 % of 400
        EXPECT_EQ(w->frbox->Cell(0, sessionMath::itemCol::Amount), "500.00") << currency;
        EXPECT_EQ(w->paymentBox->Cell(0, sessionMath::itemCol::Amount), "500.00") << currency;
        EXPECT_TRUE(fakeServices().messageDetails.value(0).contains(
            QStringLiteral("Line 4: the tax percentage \"-5\" %1.").arg(platform::kBelowZero)))
            << fakeServices().messageDetails.value(0).toStdString();
        EXPECT_EQ(w->grandTotalFld->text(), "935.50") << currency; // 500 + 435.50 + 500 - 500
        ASSERT_TRUE(w->saveTheData());
        testsupport::deleteProjectWindows();
        logWindow* again = app->displayProject(pathOf(name));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->grandTotalFld->text(), "935.50") << currency;
        testsupport::deleteProjectWindows();
    }
}

