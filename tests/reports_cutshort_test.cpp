// A project file cut short: it ends before the "#@#" line that closes its
// rows, at a line end or inside a line. What followed the cut (later
// sessions, its expenses and flat rates, the footer with its status and
// stored totals) is not known, and every report says so where the file's
// figures would be: the daily and date-range reports after the sessions
// they read, the client report in place of the block's figures (and under
// the Grand Total, which leaves the file out), the projects overview in
// its Status cell; on screen and on paper.

#include "FakeServices.h"
#include "PrintedPdf.h"
#include "ReportTestSupport.h"

#include "app/App.h"
#include "app/MenuBar21.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/controls/AutoButton.h"
#include "reports/AnnualReport.h"
#include "reports/ColumnReportWindow.h"
#include "reports/ReportValues.h"
#include "reports/ReportWindows.h"
#include "reports/SessionReports.h"
#include "reports/dailyReportWindow.h"
#include "reports/reportsWindow.h"
#include "reports/sessionsReportWindow2.h"
#include "settings/Globals.h"

#include "platform/DateControl.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/RecordingGraphics.h"
#include "platform/Windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using testsupport::column;

const QDate kDay(2026, 12, 13);

projectfile::Row session(const QString& date, const QString& description)
{
    projectfile::Row r = projectfile::emptyRow(projectfile::kSessionColumns);
    r.cells = {date, "9:00 AM", "9:30 AM", "0", "30", "60.00", "30.00", description, "30", "notbilled", "", "", ""};
    return r;
}

// Five sessions of 30 minutes on the day, an expense of $100 and a flat
// rate of $70 after them: $320.00 in all, $150.00 of time charges.
QStringList lumenLines()
{
    projectfile::ProjectData d;
    d.rate = "60.00";
    d.status = "In Progress";
    d.statusDate = "2026-12-01";
    d.taxRate = "0";
    d.begunDate = QDate(2026, 12, 1);
    for (int i = 1; i <= 5; ++i)
        d.sessions << session(platform::sqlDate(kDay), QStringLiteral("Session %1").arg(i));
    d.expenses << projectfile::Row{{"2026-12-13", "Taxi", "100.00", "0", "", "", "notbilled"}, false};
    d.flatRates << projectfile::Row{{"2026-12-13", "Logo", "70.00", "0", "0", "0", "notbilled"}, false};
    return projectfile::writeProjectLines(d);
}

struct Cut {
    const char* what;
    QByteArray bytes;
};

// The file cut after its third session: at the line end, and inside the
// fourth session's line.
QList<Cut> cuts()
{
    const QStringList lines = lumenLines();
    const QByteArray three = (lines.mid(0, 6).join('\n') + '\n').toUtf8();
    return {{"cut at a line end", three}, {"cut inside a line", three + lines.at(6).left(30).toUtf8()}};
}

// The printed lines that hold a word, joined.
QStringList printedLinesWith(const QString& pdf, const QString& word)
{
    QStringList found;
    for (const QStringList& line : testsupport::pdfLines(pdf))
        if (line.contains(word))
            found << line.join(' ');
    return found;
}

class CutShort : public testsupport::ReportFolderTest {
protected:
    void SetUp() override
    {
        ReportFolderTest::SetUp();
        PrefsModule::gCurrencyChar = "$";
        // A whole project of another day, for the totals to hold.
        projectfile::ProjectData d;
        d.rate = "60.00";
        d.status = "In Progress";
        d.taxRate = "0";
        d.begunDate = QDate(2026, 12, 1);
        d.sessions << session("2026-12-01", "Earlier");
        ASSERT_TRUE(platform::writeLines(platform::child(data, "Acme - Whole"), projectfile::writeProjectLines(d)));
        reports::registerWindows();
    }

    void writeCut(const Cut& cut) { testsupport::writeFile(platform::child(data, "Lumen - Site"), cut.bytes); }
};

} // namespace

TEST_F(CutShort, TheReaderKnowsAFileWithoutItsEndOfRowsLineWhereverItIsCut)
{
    for (const Cut& cut : cuts()) {
        writeCut(cut);
        for (const projectfile::ValueRequest& request :
             {projectfile::ValueRequest{projectfile::SessionPick::Range, kDay, kDay}, projectfile::ValueRequest{}}) {
            projectfile::ValueRequest r = request;
            r.footerLines = r.sessions == projectfile::SessionPick::None ? 3 : 0;
            const projectfile::ProjectValues v =
                projectfile::readProjectValues({"Lumen - Site", platform::child(data, "Lumen - Site")}, r);
            EXPECT_TRUE(reports::isCutShort(v)) << cut.what;
            EXPECT_EQ(reports::leftOutReason(v), reports::kCutShortNote) << cut.what;
            EXPECT_EQ(reports::statusText(v), reports::kCutShortNote) << cut.what;
        }
    }
    // The whole file is no file cut short.
    testsupport::writeFile(platform::child(data, "Lumen - Site"), (lumenLines().join('\n') + '\n').toUtf8());
    const projectfile::ProjectValues whole = projectfile::readProjectValues(
        {"Lumen - Site", platform::child(data, "Lumen - Site")}, projectfile::ValueRequest{projectfile::SessionPick::All});
    EXPECT_FALSE(reports::isCutShort(whole));
    EXPECT_EQ(reports::leftOutReason(whole), "");
}

// Its currency is lost with its end: its sessions are counted in no total.
TEST_F(CutShort, TheSessionsReportsShowTheSessionsReadAndThenSaySoOnScreenAndOnPaper)
{
    const QStringList listed{"Session 1", "Session 2", "Session 3", reports::kCutShortNoTotalNote};
    const auto lumenRows = [](const platform::ListBox* list) {
        QStringList out;
        for (int r = 0; r < list->ListCount(); ++r)
            if (list->Cell(r, 0) == "Lumen - Site")
                out << list->Cell(r, 1);
        return out;
    };
    // The mark on paper: whole, wrapped in its column, on lines of its own
    // beside the file's name, no figure beside it.
    const auto checkPrinted = [](const QString& pdf, const std::string& what) {
        const QStringList marks = printedLinesWith(pdf, "short:");
        ASSERT_EQ(marks.size(), 1) << what;
        EXPECT_TRUE(marks[0].startsWith("Lumen - Site Cut short:")) << what;
        EXPECT_FALSE(marks[0].contains("min.")) << what;
        const QString text = testsupport::pdfText(pdf).simplified();
        EXPECT_TRUE(text.contains(reports::kCutShortNoTotalNote)) << what;
        EXPECT_TRUE(text.contains("Totals: 0 min.")) << what;
    };
    for (const Cut& cut : cuts()) {
        writeCut(cut);
        EXPECT_TRUE(MenuBar21().choose(MenuBar21().find("OptionsMakeDailyReport")));
        dailyReportWindow* daily = platform::existing<dailyReportWindow>();
        ASSERT_NE(daily, nullptr);
        daily->DateControl1->setDateValue(kDay);
        daily->PushButton1->click();
        daily->waitForReport();
        EXPECT_EQ(lumenRows(daily->ListBox1), listed) << cut.what;
        EXPECT_EQ(daily->StaticText5->text(), "0 min.") << cut.what;
        EXPECT_EQ(daily->StaticText2->text(), "$0.00") << cut.what;
        checkPrinted(testsupport::printedPdf([daily] { daily->Canvas1->Action(); }), std::string("daily, ") + cut.what);
        daily->close();

        EXPECT_TRUE(MenuBar21().choose(MenuBar21().find("OptionsMakeDateRangeSessionsReport")));
        sessionsReportWindow2* range = platform::existing<sessionsReportWindow2>();
        ASSERT_NE(range, nullptr);
        range->waitForReport();
        range->DateControl1->setDateValue(QDate(2026, 12, 2));
        range->DateControl2->setDateValue(QDate(2026, 12, 31));
        range->PushButton1->click();
        range->waitForReport();
        EXPECT_EQ(column(range->ListBox1, 1), listed) << cut.what;
        EXPECT_EQ(range->StaticText7->text(), "0 min.") << cut.what;
        checkPrinted(testsupport::printedPdf([range] { range->Canvas1->Action(); }),
                     std::string("date range, ") + cut.what);
        // A range with no session of the file still names it: sessions of
        // any day may have stood past the cut.
        range->DateControl1->setDateValue(QDate(2026, 11, 1));
        range->DateControl2->setDateValue(QDate(2026, 11, 30));
        range->PushButton1->click();
        range->waitForReport();
        EXPECT_EQ(column(range->ListBox1, 1), QStringList{reports::kCutShortNoTotalNote}) << cut.what;
        EXPECT_EQ(range->StaticText7->text(), "0 min.") << cut.what;
        range->close();
    }
}

TEST_F(CutShort, TheClientReportShowsNoFigureOfTheFileAndTheGrandTotalSaysWhatItLeavesOut)
{
    const QString note = QStringLiteral("The Grand Total leaves out 1 file shown without figures");
    for (const Cut& cut : cuts()) {
        writeCut(cut);
        EXPECT_FALSE(MenuBar21().choose(MenuBar21().find("OptionsMakeReport")));
        reportsWindow* w = platform::existing<reportsWindow>();
        ASSERT_NE(w, nullptr);
        // Whatever the status and begun-date filters ask: the file's status
        // and begun date are not known.
        w->CheckBox5->click();
        w->PopupMenu3->setCurrentIndex(1); // In Progress
        w->CheckBox1->click();
        w->DateControl1->setDateValue(QDate(2026, 12, 1));
        w->DateControl2->setDateValue(QDate(2026, 12, 31));
        w->PushButton1->click();
        w->waitForReport();
        const clientReport::Report& report = w->report();
        ASSERT_EQ(report.blocks.size(), 2u) << cut.what;
        EXPECT_DOUBLE_EQ(report.grandTotal, 30.0) << cut.what;
        EXPECT_EQ(clientReport::grandTotalNote(report), note) << cut.what;

        // On screen: the block's names and why, nothing else, then the
        // grand total and what it leaves out.
        platform::RecordingGraphics g;
        clientReport::drawReport(g, report, "$");
        const QStringList texts = g.texts();
        const qsizetype lumen = texts.indexOf("Client: Lumen");
        ASSERT_GE(lumen, 0) << cut.what;
        EXPECT_EQ(texts.mid(lumen, 3),
                  (QStringList{"Client: Lumen", "Project: Site", "Status: " + reports::kCutShortNote}))
            << cut.what;
        EXPECT_EQ(texts.mid(lumen + 3), (QStringList{"Grand Total: $30.00", note})) << cut.what;
        EXPECT_GT(clientReport::screenHeight(report), clientReport::baselineOf(clientReport::grandTotalLine(report) + 1))
            << cut.what;

        // On paper the same.
        const QString pdf = testsupport::printedPdf([w] { w->PushButton4->click(); });
        QStringList printed;
        for (const QStringList& line : testsupport::pdfLines(pdf))
            printed << line.join(' ');
        const qsizetype block = printed.indexOf("Client: Lumen Project: Site");
        ASSERT_GE(block, 0) << cut.what << "\n" << printed.join('\n').toStdString();
        EXPECT_EQ(printed.mid(block + 1),
                  (QStringList{"Status: " + reports::kCutShortNote, "Grand Total: $30.00", note}))
            << cut.what;
        w->close();
    }
}

TEST_F(CutShort, TheOverviewAndTheAnnualReportNameTheFileWithoutFigures)
{
    for (const Cut& cut : cuts()) {
        writeCut(cut);
        EXPECT_TRUE(MenuBar21().choose(MenuBar21().find("OptionsNewReport")));
        ColumnReportWindow* w = platform::existing<ColumnReportWindow>();
        ASSERT_NE(w, nullptr);
        w->waitForReport();
        ASSERT_EQ(w->Listbox1->ListCount(), 2) << cut.what;
        QStringList row;
        for (int c = 0; c < 12; ++c)
            row << w->Listbox1->Cell(1, c);
        EXPECT_EQ(row, (QStringList{"", "Lumen", "Site", "", "", "", reports::kCutShortNote, "", "", "", "", ""}))
            << cut.what;
        w->close();

        // Whether it was paid is not known: the annual report names it.
        const std::vector<annualReport::Row> rows = annualReport::makeRows(
            projectfile::readAllProjectValues(reports::projectFiles(data), annualReport::valueRequest()), "Paid",
            "2026");
        ASSERT_EQ(rows.size(), 1u) << cut.what;
        EXPECT_EQ(rows[0].project, "Lumen - Site") << cut.what;
        EXPECT_EQ(rows[0].leftOut, reports::kCutShortNote) << cut.what;
        EXPECT_DOUBLE_EQ(annualReport::totalsOf(rows).grand, 0.0) << cut.what;
    }
}

// A file cut inside its footer keeps its currency for the reports where its
// currency line stands whole before the cut: cut before it, or inside it,
// the currency is not known.
TEST_F(CutShort, ACutFootersCurrencyIsKnownWhereItsLineStandsWhole)
{
    projectfile::ProjectData d;
    d.rate = "60.00";
    d.currency = "£";
    d.taxRate = "0";
    d.sessions << session(platform::sqlDate(kDay), "Session");
    const QStringList lines = projectfile::writeProjectLines(d);
    const qsizetype footer = lines.indexOf("#@#");
    ASSERT_GT(footer, 0);
    ASSERT_EQ(lines.value(footer + projectfile::footer::Currency), "£");
    const auto through = [&](int footerLines) { return (lines.mid(0, footer + 1 + footerLines).join('\n') + '\n').toUtf8(); };
    const struct {
        const char* what;
        QByteArray bytes;
        std::optional<QString> currency;
    } cases[] = {
        {"cut after footer line 4", through(4), std::nullopt},
        {"cut inside the currency line", through(4) + "\xc2", std::nullopt},
        {"cut after the currency line without its line end", through(5).chopped(1), std::nullopt},
        {"cut after the currency line", through(5), QString("£")},
        {"cut after footer line 20", through(20), QString("£")},
        {"whole", (lines.join('\n') + '\n').toUtf8(), QString("£")},
    };
    for (const auto& c : cases) {
        testsupport::writeFile(platform::child(data, "Pound - Site"), c.bytes);
        const projectfile::ProjectValues v = projectfile::readProjectValues(
            {"Pound - Site", platform::child(data, "Pound - Site")}, sessionReport::valueRequest(kDay, kDay));
        EXPECT_EQ(reports::ownCurrency(v), c.currency) << c.what;
        // The footer as a whole still reads as empty lines.
        EXPECT_EQ(v.footerLine(projectfile::footer::Currency), reports::isCutShort(v) ? "" : "£") << c.what;
    }
}
