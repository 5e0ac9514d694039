// The daily and date-range sessions reports: which files and sessions they
// list, their totals and tax, their windows from the menu items, and the
// printed table they share with the annual report.

#include "FakeServices.h"
#include "PrintedPdf.h"
#include "ReportTestSupport.h"

#include "app/App.h"
#include "app/MenuBar21.h"
#include "projectfile/ProjectFileFormat.h"
#include "reports/ReportPrinting.h"
#include "reports/ReportValues.h"
#include "reports/ReportWindows.h"
#include "reports/SessionReports.h"
#include "reports/dailyReportWindow.h"
#include "reports/sessionsReportWindow2.h"
#include "projectwindow/controls/AutoButton.h"
#include "settings/Globals.h"

#include "platform/DateControl.h"
#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/RecordingGraphics.h"
#include "platform/Windows.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QRegularExpression>
#include <gtest/gtest.h>

using projectfile::ProjectData;
using projectfile::Row;

namespace {

using testsupport::column;

// A session stating its length without times, which the report windows
// (pricing them as the project windows do) charge as whole minutes.
Row session(const QString& date, const QString& minutes, const QString& description,
            const QString& amount, bool billed = false)
{
    // The whole cell list is replaced, so the values stand by position: the length goes in twice,
    // and the two empty cells after the date are the start and end times.
    Row r = projectfile::emptyRow(projectfile::kSessionColumns);
    r.cells = {date, "", "", "0", minutes, "60.00", amount, description, minutes,
               billed ? "billed" : "notbilled", "", "", ""};
    // The check mark and the "billed" cell say the same thing twice; both are set from one
    // argument so that a row never disagrees with itself.
    r.checked = billed;
    return r;
}

// Builds a complete project file through the program's own writer, so the reports read the same
// format that a saved project has. The ASSERT inside returns from this helper alone: after a
// failed write the calling test goes on, already marked as failed.
void writeProject(const QString& folder, const QString& name, const QList<Row>& sessions)
{
    ProjectData d;
    d.rate = "60.00";
    d.status = "In Progress";
    d.statusDate = "2026-12-01";
    d.taxRate = "0";
    d.sessions = sessions;
    // Each file written here carries a taxi expense of 99.00 dated on the day the tests report. It
    // must show up in no sessions list and in no total, so a report that mixed expenses in would
    // miss the expected sums at once.
    d.expenses << Row{{"2026-12-13", "Taxi", "99.00", "0", "", "", "notbilled"}, false};
    ASSERT_TRUE(platform::writeLines(platform::child(folder, name), projectfile::writeProjectLines(d)));
}

class SessionReports : public testsupport::ReportFolderTest {
protected:
    // Lays out one data folder for all the tests of the fixture. The dates surround 2026-12-13: a
    // day before, a day after and the same day a year earlier, so a window that is off by a day or
    // ignores the year gives other rows. Changing a session here changes the totals worked out by
    // hand in the tests below.
    void SetUp() override
    {
        // The base goes first, because the folder in data, which all the writing below needs,
        // belongs to it.
        ReportFolderTest::SetUp();
        PrefsModule::gCurrencyChar = "$";
        // The sessions are not in date order, and the lists expected below keep the order of the
        // file. The last description contains "#@#", the text that parts the cells of a line in
        // the files, so it also has to survive the writing and the reading.
        writeProject(data, "Acme - Site",
                     {session("2026-12-12", "20", "Day before", "20.00"),
                      session("2026-12-13", "45.5", "Morning", "45.50"),
                      session("2025-12-13", "10", "A year ago", "10.00"),
                      session("2026-12-13", "30", "Billed #@# one", "30.00", true)});
        // The small "a" tests that clients are matched without regard to letter case: this file
        // and "Acme - Site" belong to one client.
        writeProject(data, "acme - Shop", {session("2026-12-14", "60", "Next day", "60.00")});
        // A name that merely begins like "Acme" must not count for that client, and the negative
        // length lets the totals go down as well as up.
        writeProject(data, "Acme Corp - Tower", {session("2026-12-13", "-15", "Tower", "-15.00")});
        // Side files, a hidden file and a folder: none is read.
        writeProject(data, ".hidden - x", {session("2026-12-13", "999", "Hidden", "999.00")});
        // The next three files hold the reported date at the start of a line, as a session line
        // does, so being read by mistake could show in the day's list.
        ASSERT_TRUE(platform::writeLines(platform::child(data, "StatusList"), {"2026-12-13#@#x"}));
        ASSERT_TRUE(platform::writeLines(platform::child(data, "Hourvane Client Data"), {"2026-12-13#@#x"}));
        ASSERT_TRUE(platform::writeLines(platform::child(data, "sessionCategories"), {"2026-12-13"}));
        // The folder is named like a project file, so its name alone cannot rule it out.
        QDir().mkpath(platform::child(data, "Old - Folder"));
        // The companies are entered out of order so that the sorted menu proves something, and the
        // last client has just a name, which then has to serve as its label. The count is kept
        // apart from the list and must be set to match it.
        PrefsModule::clientClassData = {ClientClass(), ClientClass(), ClientClass()};
        PrefsModule::clientClassData[0].ClientCompany = "Acme Corp";
        PrefsModule::clientClassData[1].ClientCompany = "Acme";
        PrefsModule::clientClassData[2].ClientName = "Bob";
        PrefsModule::clientCount = 3;
        reports::registerWindows();
    }

    // Takes the path to the rows without a window: the dates go into the request with which the
    // files are read, the client is applied afterwards to what was read. No client means all of
    // them, while an empty text is a client label of its own.
    std::vector<sessionReport::Row> rowsFor(const QDate& from, const QDate& to,
                                            const std::optional<QString>& client = std::nullopt)
    {
        return sessionReport::sessionRows(
            projectfile::readAllProjectValues(reports::projectFiles(data), sessionReport::valueRequest(from, to)),
            client);
    }
    // Keeps the order of the rows, so comparing the result checks the sorting as well as the
    // choice.
    static QStringList descriptions(const std::vector<sessionReport::Row>& rows)
    {
        QStringList out;
        for (const sessionReport::Row& r : rows)
            out << r.description;
        return out;
    }
};

} // namespace

// The day is asked for as a range with the same date at both ends. The rows come file by file in
// the order of the names, then in the order within each file, and the billed session counts like
// the others.
TEST_F(SessionReports, OnlyProjectFilesAreReadAndADayListsItsSessionsBilledOrNot)
{
    const QDate day(2026, 12, 13);
    const auto rows = rowsFor(day, day);
    EXPECT_EQ(descriptions(rows), (QStringList{"Morning", "Billed #@# one", "Tower"}));
    EXPECT_EQ(rows[0].project, "Acme - Site");
    EXPECT_EQ(rows[0].minutes, "45.5");
    EXPECT_EQ(rows[0].amount, "45.50");
    EXPECT_EQ(rows[2].project, "Acme Corp - Tower");
    const sessionReport::Totals t = sessionReport::totalsOf(rows);
    EXPECT_EQ(t.minutes, 60); // 45.5 dropped to 45, then 75, then 60
    // The amounts are added as stated, cents included: 45.50 + 30.00 - 15.00. The fraction dropped
    // from the minutes does not lower the charge.
    EXPECT_DOUBLE_EQ(t.amount, 60.5);
}

// Each case runs the whole reading again. "Next day" comes first although it is the latest,
// because "acme - Shop" sorts before "Acme - Site" and dates do not order the rows. A range whose
// end lies before its start gives no rows, and so does a client without files.
TEST_F(SessionReports, DateRanges)
{
    struct Case {
        QDate from, to;
        std::optional<QString> client; // nothing: all clients
        QStringList descriptions;
    };
    const Case cases[] = {
        // Both ends are included.
        {QDate(2026, 12, 12), QDate(2026, 12, 14), {},
         {"Next day", "Day before", "Morning", "Billed #@# one", "Tower"}},
        {QDate(2026, 12, 14), QDate(2026, 12, 12), {}, {}},
        {QDate(2025, 1, 1), QDate(2025, 12, 31), {}, {"A year ago"}},
        // A client by its files' names, letter case ignored, "Acme" not "Acme Corp".
        {QDate(2026, 12, 12), QDate(2026, 12, 14), "ACME", {"Next day", "Day before", "Morning", "Billed #@# one"}},
        {QDate(2026, 12, 12), QDate(2026, 12, 14), "Acme Corp", {"Tower"}},
        {QDate(2026, 12, 12), QDate(2026, 12, 14), "Bob", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(descriptions(rowsFor(c.from, c.to, c.client)), c.descriptions)
            << c.from.toString().toStdString() << " " << c.client.value_or("(all)").toStdString();
}

TEST_F(SessionReports, DailyWindowFromItsMenuItem)
{
    // The item is looked up on a second temporary menu bar, which lives until the end of the
    // statement, so what find returns can still be used inside choose.
    EXPECT_TRUE(MenuBar21().choose(MenuBar21().find("OptionsMakeDailyReport")));
    dailyReportWindow* w = platform::existing<dailyReportWindow>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Daily Report");
    EXPECT_EQ(w->ListBox1->ListCount(), 0);
    // This is the text before any report was made. A report that found nothing shows "0 min."
    // instead, so the two states can be told apart.
    EXPECT_EQ(w->StaticText5->text(), "000 min.");
    EXPECT_EQ(w->DateControl1->dateValue(), QDate(2026, 12, 13));

    w->PushButton1->click();
    w->PushButton1->click(); // twice: the rows once
    // The report is made in the background, so the list and the totals may be looked at only after
    // this wait.
    w->waitForReport();
    EXPECT_EQ(column(w->ListBox1, 1), (QStringList{"Morning", "Billed #@# one", "Tower"}));
    EXPECT_EQ(column(w->ListBox1, 0), (QStringList{"Acme - Site", "Acme - Site", "Acme Corp - Tower"}));
    // As the files state them: 45.5 minutes count 45 and charge 45.50.
    EXPECT_EQ(w->StaticText5->text(), "60 min.");
    EXPECT_EQ(w->StaticText2->text(), "$60.50");

    // Another day without Make Report keeps the rows.
    w->DateControl1->setDateValue(QDate(2026, 12, 14));
    EXPECT_EQ(w->ListBox1->ListCount(), 3);

    // Printed through the printer dialog.
    const QString pdf = testsupport::makeTempFolder() + "/daily.pdf";
    // The file must be queued before the print action, since the faked printing takes its target
    // from this queue.
    fakeServices().printFiles.enqueue(pdf);
    w->Canvas1->Action();
    const QString text = testsupport::pdfText(pdf);
    EXPECT_TRUE(text.contains("Daily Report for")) << text.toStdString();
    // The row prints the time as the file states it, with its fraction, while the total below it
    // counts whole minutes.
    EXPECT_TRUE(text.contains("45.5min.")) << text.toStdString();
    EXPECT_TRUE(text.contains("Totals: 60 min.")) << text.toStdString();
    EXPECT_TRUE(text.contains("$60.50")) << text.toStdString();

    // Asking again only brings the open window forward.
    EXPECT_TRUE(MenuBar21().choose(MenuBar21().find("OptionsMakeDailyReport")));
    // The same pointer shows that no second window was made, and the rows still there show that
    // the first was not reset.
    EXPECT_EQ(platform::existing<dailyReportWindow>(), w);
    EXPECT_EQ(w->ListBox1->ListCount(), 3);
}

// Opening this window starts a report by itself, unlike the daily one, so the test has to wait
// before it looks at the list and again after each later request.
TEST_F(SessionReports, DateRangeWindowMakesItsReportAtOnceAndForEachClient)
{
    EXPECT_TRUE(MenuBar21().choose(MenuBar21().find("OptionsMakeDateRangeSessionsReport")));
    sessionsReportWindow2* w = platform::existing<sessionsReportWindow2>();
    ASSERT_NE(w, nullptr);
    w->waitForReport();
    // Today to today: today's sessions.
    EXPECT_EQ(column(w->ListBox1, 1), (QStringList{"Morning", "Billed #@# one", "Tower"}));
    // "All Clients", a separator, the clients sorted.
    QStringList choices;
    for (int i = 0; i < w->PopupMenu1->count(); ++i)
        choices << w->PopupMenu1->itemText(i);
    EXPECT_EQ(choices, (QStringList{"All Clients", "", "Acme", "Acme Corp", "Bob"}));

    // The dates and the percentage are set before the client, because choosing a client starts the
    // report with what the fields hold at that moment.
    w->DateControl1->setDateValue(QDate(2026, 12, 12));
    w->DateControl2->setDateValue(QDate(2026, 12, 14));
    w->taxPC->setText("8");
    // Index 0 is "All Clients" and 1 the separator, so the sorted clients begin at 2.
    w->PopupMenu1->setCurrentIndex(2); // Acme: made at once
    w->waitForReport();
    EXPECT_EQ(column(w->ListBox1, 1), (QStringList{"Next day", "Day before", "Morning", "Billed #@# one"}));
    // The sum is 60.00 + 20.00 + 45.50 + 30.00.
    EXPECT_EQ(w->StaticText1->text(), "$155.50");
    // In whole minutes: 60 + 20 = 80, then 125.5 drops to 125, then 155.
    EXPECT_EQ(w->StaticText7->text(), "155 min.");
    // The tax is 8 percent of 155.50.
    EXPECT_EQ(w->taxText->text(), "12.44");

    // A percentage of 0 clears the tax.
    w->taxPC->setText("0");
    // The client stays the same here, so the button has to ask for the new report.
    w->PushButton1->click();
    w->waitForReport();
    EXPECT_EQ(w->taxText->text(), "0.00");

    // A negative sum keeps its sign.
    w->PopupMenu1->setCurrentIndex(3); // Acme Corp
    w->waitForReport();
    // The sign stands before the currency character, not between it and the figure.
    EXPECT_EQ(w->StaticText1->text(), "-$15.00");

    const QString pdf = testsupport::makeTempFolder() + "/range.pdf";
    fakeServices().printFiles.enqueue(pdf);
    w->Canvas1->Action();
    const QString text = testsupport::pdfText(pdf);
    EXPECT_TRUE(text.contains("Sessions Report: 2026-12-12 to 2026-12-14")) << text.toStdString();
    EXPECT_TRUE(text.contains("-$15.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Total Tax: $0.00")) << text.toStdString();
}

// The chosen year holds one session of 10.00, so the tax is a tenth of the percentage: 10 gives
// 1.00 and 7,5 gives 0.75. An empty field counts as 0, spaces around a number are ignored, and a
// comma may mark the decimals. Text with anything else in it stops the report with a message.
TEST_F(SessionReports, ATaxPercentThatIsNoNumberIsRefused)
{
    EXPECT_TRUE(MenuBar21().choose(MenuBar21().find("OptionsMakeDateRangeSessionsReport")));
    sessionsReportWindow2* w = platform::existing<sessionsReportWindow2>();
    w->waitForReport();
    w->DateControl1->setDateValue(QDate(2025, 1, 1));
    w->DateControl2->setDateValue(QDate(2025, 12, 31));
    struct Case {
        QString percent;
        bool made;
        QString tax;
    };
    const Case cases[] = {
        {"abc", false, ""}, {"8x", false, ""}, {"", true, "0.00"}, {" 10 ", true, "1.00"}, {"7,5", true, "0.75"},
    };
    for (const Case& c : cases) {
        fakeServices().messages.clear();
        // The list is emptied by hand, so that a count of 0 proves that no report was made rather
        // than that an old one was removed.
        w->ListBox1->DeleteAllRows();
        w->taxPC->setText(c.percent);
        w->PushButton1->click();
        w->waitForReport();
        EXPECT_EQ(w->ListBox1->ListCount(), c.made ? 1 : 0) << c.percent.toStdString();
        // Exactly one of the two must happen: a report without a message, or a message without a
        // report.
        EXPECT_EQ(fakeServices().messages.isEmpty(), c.made) << c.percent.toStdString();
        if (c.made)
            EXPECT_EQ(w->taxText->text(), c.tax) << c.percent.toStdString();
        else
            EXPECT_EQ(fakeServices().messages.value(0), "Please enter numbers only.");
    }
}

TEST_F(SessionReports, ARequestWhileOneRunsWaitsForIt)
{
    EXPECT_TRUE(MenuBar21().choose(MenuBar21().find("OptionsMakeDateRangeSessionsReport")));
    sessionsReportWindow2* w = platform::existing<sessionsReportWindow2>();
    // This has to be checked before any wait, or the first report would be finished and the clicks
    // below would no longer meet a running one.
    EXPECT_TRUE(w->isMakingReport());
    w->DateControl1->setDateValue(QDate(2025, 1, 1));
    w->DateControl2->setDateValue(QDate(2025, 12, 31));
    // Both clicks fall into the first report. The wait below covers the pending request too, and
    // one row is expected: neither today's three rows nor the new row twice may remain.
    w->PushButton1->click();
    w->PushButton1->click();
    w->waitForReport();
    EXPECT_EQ(column(w->ListBox1, 1), QStringList{"A year ago"});
}

// ---- the printed table -----------------------------------------------------------

namespace {

// Gives each row its own project name but the same time and amount. The time is passed without its
// unit, which is added on the way to the page: "30" is drawn as "30min.". The two closing lines
// allow checking that they stay together.
reportPrinting::Table tableOf(int rows)
{
    QList<QStringList> cells;
    for (int i = 0; i < rows; ++i)
        cells << QStringList{QStringLiteral("Acme - Project %1").arg(i), "Work", "30", "30.00"};
    return sessionReport::sessionTable("Sessions Report: a to b", cells,
                                       {{{"Totals: x", 300}}, {{"Total Tax: y", 300}}});
}

} // namespace

TEST(ReportPrinting, TitleHeadingsRowsAndClosingLines)
{
    platform::RecordingGraphics g;
    reportPrinting::printTable(g, tableOf(2));
    // The height is read after printing, so it is that of the font the table was drawn in, and the
    // positions below can be given in lines of 12.
    const double h = g.TextHeight();
    EXPECT_EQ(h, 12); // Geneva 10 on the recording: 1.2 × 10
    const platform::DrawOp* title = g.findText("Sessions Report: a to b");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->y, 40);
    EXPECT_EQ(title->font, "Geneva");
    const platform::DrawOp* heading = g.findText("Time");
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->underline);
    EXPECT_EQ(heading->x, 390);
    EXPECT_EQ(heading->y, 60);
    EXPECT_EQ(g.findText("30min.")->y, 80);
    // Rows at 80 and 92, the empty line at 104, the totals at 116.
    EXPECT_EQ(g.findText("Totals: x")->y, 80 + 3 * h); // one empty line after the rows
    // A row without a time (a file the report left out) prints no unit.
    reportPrinting::Table leftOut = tableOf(1);
    leftOut.rows << QStringList{"Acme - Unread", "Left out", "", ""};
    platform::RecordingGraphics withLeftOut;
    reportPrinting::printTable(withLeftOut, leftOut);
    EXPECT_NE(withLeftOut.findText("Left out"), nullptr);
    // The first row does draw "30min.", so this holds because findText does not match the unit
    // inside a longer text; it would find a unit drawn on its own.
    EXPECT_EQ(withLeftOut.findText("min."), nullptr);
    EXPECT_EQ(g.findText("Total Tax: y")->y, 80 + 4 * h);
    EXPECT_EQ(g.pageCount(), 1);

    // An empty list: the totals stand one line below the first row's place.
    platform::RecordingGraphics empty;
    reportPrinting::printTable(empty, tableOf(0));
    // The same rule as with rows: the totals stand one line further down than the number of rows,
    // here 80 + 12.
    EXPECT_EQ(empty.findText("Totals: x")->y, 80 + h);
}

// Takes the number of rows a page holds from the printing code itself and tries the counts around
// it, where a closing line could fall off the page or be parted from the other. Two page heights
// show that the limit follows the page and is not fixed.
TEST(ReportPrinting, RowsPaginateByThePrintableHeightAndTheClosingLinesStayTogether)
{
    for (const double height : {792.0, 500.0}) {
        platform::RecordingGraphics probe(612, height);
        // The position of the last row depends on the height of a line, so the font of the table
        // must be set on a surface that nothing was printed on.
        probe.TextFont = "Geneva";
        probe.TextSize = 10;
        const int last = reportPrinting::lastRowPosition(probe);
        // Positions count from 0, so a last position of 9 would mean 10 rows.
        const int perPage = last + 1;
        for (const int rows : {perPage, perPage - 1, perPage - 2, 2 * perPage + 5}) {
            platform::RecordingGraphics g(612, height);
            reportPrinting::printTable(g, tableOf(rows));
            // A text is placed by its baseline; what lies below it, the height less the ascent,
            // must still fit on the page.
            const double descent = g.TextHeight() - g.TextAscent();
            for (const platform::DrawOp& op : g.ops)
                EXPECT_LE(op.y + descent, height) << op.text.toStdString();
            const platform::DrawOp* totals = g.findText("Totals: x");
            const platform::DrawOp* tax = g.findText("Total Tax: y");
            ASSERT_NE(totals, nullptr);
            ASSERT_NE(tax, nullptr);
            EXPECT_EQ(totals->page, tax->page) << rows;
            EXPECT_EQ(tax->y - totals->y, g.TextHeight());
            // Later pages carry rows from the first row's place, no title.
            int rowsDrawn = 0;
            // A row is counted by its time, the text in the column at 390 that ends with the unit.
            // The heading there reads "Time" and is not counted. The count over all pages shows
            // that no row is lost or drawn twice at a page break.
            for (const platform::DrawOp& op : g.ops)
                if (op.text.endsWith("min.") && op.x == 390) {
                    ++rowsDrawn;
                    EXPECT_GE(op.y, 80);
                }
            EXPECT_EQ(rowsDrawn, rows);
            EXPECT_EQ(g.texts().count("Sessions Report: a to b"), 1);
        }
        // A full page: the closing lines go to the next page, after an empty line.
        platform::RecordingGraphics g(612, height);
        reportPrinting::printTable(g, tableOf(perPage));
        EXPECT_EQ(g.findText("Totals: x")->page, 2);
        // With no rows left for the second page, the totals stand where they would under an empty
        // list.
        EXPECT_EQ(g.findText("Totals: x")->y, 80 + g.TextHeight());
    }
}

// A text has to be narrower than 150 to stay whole, so one of exactly 150 is already cut. The dots
// come on top of the 29 characters kept: 32 characters are 160 wide, still less than the 170
// between the columns at 50 and 220.
TEST(ReportPrinting, LongTextsAreCutToTheirColumn)
{
    platform::RecordingGraphics g;
    g.TextFont = "Geneva";
    g.TextSize = 10;
    // 5 units a character: 29 characters are 145 wide, 30 are 150.
    EXPECT_EQ(reportPrinting::fitted(g, QString(29, 'x')), QString(29, 'x'));
    EXPECT_EQ(reportPrinting::fitted(g, QString(30, 'x')), QString(29, 'x') + "...");
    EXPECT_EQ(reportPrinting::fitted(g, QString(80, 'x')), QString(29, 'x') + "...");
    EXPECT_EQ(reportPrinting::fitted(g, ""), "");
}

TEST(ReportPrinting, ARowWithoutFiguresWrapsItsTextsInsteadOfCuttingThem)
{
    platform::RecordingGraphics probe;
    probe.TextFont = "Geneva";
    probe.TextSize = 10;
    // 5 units a character: a line holds 29 characters below 150.
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {"Left out: the file cannot be read", {"Left out: the file cannot be", "read"}},
        {"Short", {"Short"}},
        {"", {""}},
        {QString(70, 'x'), {QString(29, 'x'), QString(29, 'x'), QString(12, 'x')}},
        {"a " + QString(30, 'y') + " b", {"a", QString(29, 'y'), "y b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reportPrinting::wrapped(probe, c.text), c.lines) << c.text.toStdString();

    // The row naming a file and why takes the lines its texts need; a
    // session's long description is cut as before, and the next row
    // follows the wrapped lines.
    const QString reason = reports::kNotTextNote;
    // This name has 34 characters, too many for one line, so both texts of the row wrap, each in
    // its own column.
    const QString project = "Delta Consolidated Holdings - Wide";
    const QString description = "A long description of the work of the day";
    platform::RecordingGraphics g;
    reportPrinting::printTable(
        g, sessionReport::sessionTable("Title", {{project, reason, "", ""}, {"Acme - Site", description, "60", "60.00"}},
                                       {{{"Totals", 400}}}));
    QStringList reasonLines, projectLines;
    double lastReasonY = 0;
    for (const platform::DrawOp& op : g.ops) {
        // Leaves out the title and the headings, which stand above the first row, and whatever is
        // not text.
        if (op.kind != platform::DrawOp::Text || op.y < reportPrinting::kFirstRowY)
            continue;
        // The pieces are told apart by their column, 220 for the reason and 50 for the project,
        // and the session's own texts are skipped by their beginnings. Joining them relies on
        // their being drawn from top to bottom.
        if (op.x == 220 && !op.text.startsWith("A long")) {
            reasonLines << op.text;
            lastReasonY = op.y;
        }
        if (op.x == 50 && !op.text.startsWith("Acme"))
            projectLines << op.text;
    }
    // Breaking at spaces drops just the space, so joining with spaces must give back the full
    // text; a missing or cut word would show.
    EXPECT_EQ(reasonLines.join(' '), reason);
    EXPECT_GT(reasonLines.size(), 1);
    EXPECT_EQ(projectLines.join(' '), project);
    const platform::DrawOp* cut = g.findText(reportPrinting::fitted(g, description));
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(cut->text.endsWith("..."));
    // The next row starts one line below the last line of the reason. That fits as long as the
    // reason takes at least as many lines as the project, which needs two.
    EXPECT_EQ(cut->y, lastReasonY + g.TextHeight());
}

// The order matters: close while the report runs, delete the window, let the reading finish, then
// deliver what it posted. Any other order would not show that a late result finds no window.
TEST_F(SessionReports, ClosingTheWindowWhileItFillsLosesNothing)
{
    EXPECT_TRUE(MenuBar21().choose(MenuBar21().find("OptionsMakeDateRangeSessionsReport")));
    // A QPointer turns null when its object is destroyed, so it can be asked after the window has
    // gone, where a plain pointer could not.
    QPointer<sessionsReportWindow2> w = platform::existing<sessionsReportWindow2>();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isMakingReport());
    w->close();
    // A deferred deletion waits for an event loop, and none is running here, so the event is sent
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    // The reading ends on its own; nothing reaches the window that has gone.
    QThreadPool::globalInstance()->waitForDone();
    // Results posted by the reading are delivered here, which must come after the wait, when
    // nothing more can be posted.
    QCoreApplication::processEvents();
    // A new window starts afresh.
    EXPECT_TRUE(MenuBar21().choose(MenuBar21().find("OptionsMakeDateRangeSessionsReport")));
    sessionsReportWindow2* again = platform::existing<sessionsReportWindow2>();
    ASSERT_NE(again, nullptr);
    again->waitForReport();
    EXPECT_EQ(again->ListBox1->ListCount(), 3);
}

TEST_F(SessionReports, AnEmptyDataFolderGivesAnEmptyReport)
{
    // The folder is changed before the window is opened, so its report finds no file at all.
    PrefsModule::gDataFolder = testsupport::makeTempFolder("empty");
    EXPECT_TRUE(MenuBar21().choose(MenuBar21().find("OptionsMakeDailyReport")));
    dailyReportWindow* w = platform::existing<dailyReportWindow>();
    w->PushButton1->click();
    w->waitForReport();
    EXPECT_EQ(w->ListBox1->ListCount(), 0);
    EXPECT_EQ(w->StaticText5->text(), "0 min.");
    EXPECT_EQ(w->StaticText2->text(), "$0.00");
}

TEST_F(SessionReports, AHalfWrittenFileLeavesOutItsCutLastLineAndSaysSo)
{
    // Written without its "#@#" line, cut in the middle of a line or at a
    // line end: a line cut inside counts for nothing, and as sessions of
    // any day may have followed the cut, the file says so after the
    // sessions it showed; its currency is lost with its end, so they are
    // in no total.
    const QByteArray head = "60.00\n1:00\n60.00\n"
                            "2026-12-13#@#9:00 AM#@#10:00 AM#@#20#@#Whole#@#60.00#@##@#notbilled#@#20#@#20.00\n";
    const QString cut = reports::kCutShortNoTotalNote;
    // Each tail is put behind the same head, which ends in one whole session. Expected are the
    // rows of this one file. The case with a complete end is the counterpart that must carry no
    // note.
    const struct {
        const char* what;
        QByteArray tail;
        QStringList descriptions;
    } cases[] = {
        {"cut inside a session of the day", "2026-12-13#@#9:00 AM#@#11:00 AM#@#120#@#Cut", {"Whole", cut}},
        {"cut inside the date", "2026-12-1", {"Whole", cut}},
        {"cut inside the first separator", "2026-12-13#@", {"Whole", cut}},
        {"cut inside a session of another day", "2025-01-02#@#9:00 AM#@#11:00 AM#@#120#@#Cut", {"Whole", cut}},
        {"cut inside an expense", "expenseData#@#Taxi#@#12", {"Whole", cut}},
        {"cut after a whole line", "", {"Whole", cut}},
        {"a last session with its line end", "2026-12-13#@#9:00 AM#@#10:00 AM#@#5#@#Last#@##@##@##@##@#5.00\n",
         {"Whole", "Last", cut}},
        {"whole, with its end-of-rows line", "#@#\nIn Progress\n" + QByteArray(11, '\n'), {"Whole"}},
        {"cut inside its footer", "#@#\nIn Progress\n", {"Whole", cut}},
    };
    for (const auto& c : cases) {
        // The bytes are written directly, because the writer used by the fixture would always
        // complete the file. Each case replaces the file of the one before.
        testsupport::writeFile(platform::child(data, "Cut - Short"), head + c.tail);
        const auto all = rowsFor(QDate(2026, 12, 13), QDate(2026, 12, 13));
        QStringList listed;
        for (const sessionReport::Row& r : all)
            if (r.project == "Cut - Short") {
                listed << r.description;
                // The note travels as an ordinary row, so its time and amount must be empty to
                // leave the totals alone.
                if (r.description == cut)
                    EXPECT_TRUE(r.minutes.isEmpty() && r.amount.isEmpty()) << c.what;
            }
        EXPECT_EQ(listed, c.descriptions) << c.what;
    }

    // Both windows list the mark, count nothing for it, and print it.
    testsupport::writeFile(platform::child(data, "Cut - Short"),
                           head + "2026-12-13#@#9:00 AM#@#11:00 AM#@#120#@#Cut");
    // The cut file comes last because its name sorts after the "Acme" ones.
    const QStringList listed{"Morning", "Billed #@# one", "Tower", "Whole", cut};
    EXPECT_TRUE(MenuBar21().choose(MenuBar21().find("OptionsMakeDailyReport")));
    dailyReportWindow* daily = platform::existing<dailyReportWindow>();
    daily->PushButton1->click();
    daily->waitForReport();
    EXPECT_EQ(column(daily->ListBox1, 1), listed);
    // Counting the 20 minutes of "Whole" would give 80.
    EXPECT_EQ(daily->StaticText5->text(), "60 min."); // the cut file's in no total

    EXPECT_TRUE(MenuBar21().choose(MenuBar21().find("OptionsMakeDateRangeSessionsReport")));
    sessionsReportWindow2* range = platform::existing<sessionsReportWindow2>();
    range->waitForReport();
    EXPECT_EQ(column(range->ListBox1, 1), listed);
    EXPECT_EQ(range->StaticText7->text(), "60 min.");

    // Printed, the mark stands on a line of its own, after the file's
    // session, with no time and no amount beside it.
    const auto checkPrinted = [](const QString& pdf, const char* what) {
        const QList<testsupport::PdfWord> words = testsupport::pdfWordBoxes(pdf);
        const auto mark = std::find_if(words.begin(), words.end(),
                                       [](const testsupport::PdfWord& w) { return w.text == "short:"; });
        ASSERT_NE(mark, words.end()) << what;
        const auto whole = std::find_if(words.begin(), words.end(),
                                        [](const testsupport::PdfWord& w) { return w.text == "Whole"; });
        ASSERT_NE(whole, words.end()) << what;
        // A greater y means further down the page.
        EXPECT_GT(mark->box.center().y(), whole->box.center().y()) << what;
        QStringList line;
        for (const QStringList& printed : testsupport::pdfLines(pdf))
            if (printed.contains("short:"))
                line = printed;
        // The first three words are the file's name, the next two the start of the note, so both
        // stand on one printed line.
        EXPECT_EQ(line.mid(0, 5), (QStringList{"Cut", "-", "Short", "Cut", "short:"})) << what;
        // No digit may appear anywhere in this line, so the name of the file must not contain one
        // either.
        for (const QString& w : line)
            EXPECT_FALSE(w.contains("min.") || w.contains('$') || w.contains(QRegularExpression("[0-9]")))
                << what << ": " << line.join(' ').toStdString();
        EXPECT_TRUE(testsupport::pdfText(pdf).contains("60 min.")) << what;
    };
    checkPrinted(testsupport::printedPdf([daily] { daily->Canvas1->Action(); }), "daily");
    checkPrinted(testsupport::printedPdf([range] { range->Canvas1->Action(); }), "date range");
}

// Tells an empty client label from no label at all, first in the rows and then in the window,
// where the empty entry has to be a choice of its own beside "All Clients".
TEST_F(SessionReports, AnEmptyClientLabelChoosesOnlyTheProjectsWithoutAClientPart)
{
    // A client with neither company nor name, and a project file whose
    // client part is empty.
    PrefsModule::clientClassData.append(ClientClass());
    // The count has to grow with the list, as in SetUp.
    PrefsModule::clientCount = 4;
    writeProject(data, " - Nameless", {session("2026-12-13", "5", "No client", "5.00")});

    const QDate day(2026, 12, 13);
    // QString() fills the optional with an empty text and so asks for the empty client; the next
    // call leaves the optional unset and gets all clients.
    EXPECT_EQ(descriptions(rowsFor(day, day, QString())), QStringList{"No client"});
    EXPECT_EQ(descriptions(rowsFor(day, day)), (QStringList{"No client", "Morning", "Billed #@# one", "Tower"}));

    EXPECT_TRUE(MenuBar21().choose(MenuBar21().find("OptionsMakeDateRangeSessionsReport")));
    sessionsReportWindow2* w = platform::existing<sessionsReportWindow2>();
    w->waitForReport();
    EXPECT_EQ(column(w->ListBox1, 1).size(), 4);
    // "All Clients", the separator, then the labels: the empty one first.
    ASSERT_EQ(w->PopupMenu1->itemText(2), "");
    // The separator at 1 has an empty text too, so the text cannot tell the two apart and the
    // choice has to go by its position.
    w->PopupMenu1->setCurrentIndex(2);
    w->waitForReport();
    EXPECT_EQ(column(w->ListBox1, 1), QStringList{"No client"});
    w->PopupMenu1->setCurrentIndex(0);
    w->waitForReport();
    EXPECT_EQ(column(w->ListBox1, 1).size(), 4);
}
