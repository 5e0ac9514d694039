// A stored session's minutes and amount are what its file says: the
// rounding rounds a session's length only where it is worked out (Stop,
// the user's edit of its times, a row made without minutes), never when a
// project is opened, comes to the front, is read by the manager, the
// reports, the summary export or the overview, nor when the rounding
// preference changes. What a client was paid or billed therefore never
// moves by itself, whatever the project records of its invoicing.

#include "FakeServices.h"
#include "MoneyRoads.h"
#include "ReportTestSupport.h"

#include "app/App.h"
#include "exchange/ProjectImport.h"
#include "exchange/ProjectMerge.h"
#include "exchange/SummaryExport.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectValues.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/SessionMath.h"
#include "projectwindow/Totals.h"
#include "projectwindow/controls/FileLister.h"
#include "projectwindow/logWindow.h"
#include "reports/ProjectsOverview.h"
#include "reports/ReportValues.h"
#include "settings/Globals.h"

#include "platform/Files.h"
#include "platform/ListBox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

#include <functional>

using projectfile::ProjectData;
using projectfile::Row;
using testsupport::RoadFigures;
namespace col = sessionMath::sessionCol;

namespace {

Row session(const QString& date, const QString& start, const QString& end, int minutes, const QString& rate,
            const QString& amount, bool billed = false)
{
    Row r = projectfile::emptyRow(projectfile::kSessionColumns);
    r.cells = {date,   start, end,     "0", sessionMath::hmText(minutes), rate, amount, "Work", QString::number(minutes),
               billed ? "billed" : "notbilled", "", "", ""};
    r.checked = billed;
    return r;
}

Row payment(const QString& date, const QString& amount)
{
    Row r = projectfile::emptyRow(projectfile::kPaymentColumns);
    r.cells[0] = date;
    r.cells[1] = "Payment";
    r.cells[2] = amount;
    r.cells[6] = "notbilled";
    return r;
}

ProjectData project(const QString& status)
{
    ProjectData d;
    d.rate = "60.00";
    d.status = status;
    d.statusDate = "2026-11-21";
    d.taxRate = "0";
    return d;
}

class StoredMoney : public testsupport::ReportFolderTest {
protected:
    void SetUp() override
    {
        ReportFolderTest::SetUp();
        PrefsModule::gCurrencyChar = "$";
        Globals::gRoundOn = false;
        Globals::gRoundAmount = 15;
        Globals::gShowDelWarning = false;
        testsupport::useDefaultStatusNames();
    }
    void TearDown() override
    {
        const QList<QPointer<logWindow>> open = Globals::logWins;
        for (const QPointer<logWindow>& w : open)
            if (w) {
                w->AutoButton3->hide();
                delete w.data();
            }
        Globals::gRoundOn = false;
        ReportFolderTest::TearDown();
    }

    logWindow* open(const QString& path) { return testsupport::openProject(*app, path); }
};

QStringList cellsOf(const platform::ListBox* list, int column, int rows)
{
    QStringList out;
    for (int r = 0; r < rows && r < list->ListCount(); ++r)
        out << list->Cell(r, column);
    return out;
}

} // namespace

// Rows of 7 and 22 minutes saved under no rounding, opened under a
// quarter-hour rounding, brought to the front, saved and opened again:
// every road states 7/7.00 and 22/22.00.
TEST_F(StoredMoney, AProjectSavedUnroundedKeepsItsMinutesOnEveryRoadUnderAnotherRounding)
{
    ProjectData d = project("In Progress");
    d.sessions << session("2026-11-03", "9:00 AM", "9:07 AM", 7, "60.00", "7.00")
               << session("2026-11-04", "10:00 AM", "10:22 AM", 22, "60.00", "22.00");
    const QString path = save("Acme - Work", d);

    Globals::gRoundOn = true;
    Globals::gRoundAmount = 15;
    logWindow* w = open(path);
    ASSERT_NE(w, nullptr);
    w->Event_Activate();
    ASSERT_TRUE(w->saveTheData());
    testsupport::closeProject(w);
    w = open(path);
    ASSERT_NE(w, nullptr);
    w->Event_Activate();

    const RoadFigures expected{{"7", "22"}, {"7.00", "22.00"}, "29.00", "29.00", "0:29"};
    EXPECT_EQ(testsupport::windowRoad(*w), expected);
    EXPECT_EQ(cellsOf(w->listbox1, col::Time, 2), (QStringList{"0:07", "0:22"}));
    const RoadFigures invoice = testsupport::invoiceRoad(*w);
    EXPECT_EQ(invoice.charges, "29.00");
    EXPECT_EQ(invoice.grandTotal, "29.00");
    testsupport::closeProject(w);

    EXPECT_EQ(testsupport::managerRoad(path), testsupport::asShownBy(expected, testsupport::managerRoad(path)));
    EXPECT_EQ(testsupport::reportRoad(path), testsupport::asShownBy(expected, testsupport::reportRoad(path)));
    const QList<QStringList> exported = summaryExport::gatherRows(data);
    ASSERT_EQ(exported.size(), 1);
    EXPECT_EQ(testsupport::plainAmount(exported[0][summaryExport::column::Sessions]), "29.00");
    const auto overview = projectsOverview::rowsOf(
        projectfile::readAllProjectValues(reports::projectFiles(data), projectsOverview::valueRequest()));
    ASSERT_EQ(overview.size(), 1u);
    EXPECT_EQ(testsupport::plainAmount(overview[0][7]), "29.00");
    const ProjectData saved = projectfile::readProjectFile(path, {}, nullptr);
    ASSERT_EQ(saved.sessions.size(), 2);
    EXPECT_EQ(saved.sessions[0].cells[col::Minutes], "7");
    EXPECT_EQ(saved.sessions[1].cells[col::Amount], "22.00");
}

// A pasted row that holds its times only is worked out under the rounding
// of the day (10:00-10:07 is 15 minutes, 15.00); one that holds its
// minutes is a stored session and keeps them.
TEST_F(StoredMoney, APastedRowWithTimesOnlyIsWorkedOutAndOneWithMinutesKeepsThem)
{
    const QString path = save("Acme - Paste", project("In Progress"));
    Globals::gRoundOn = true;
    Globals::gRoundAmount = 15;
    logWindow* w = open(path);
    ASSERT_NE(w, nullptr);
    Module1::gTheSessions = sessionMath::sessionClipboardText(
        {{"2026-11-05", "10:00 AM", "10:07 AM", "0", "", "", "", "Times only", "", "notbilled", "", "", ""},
         {"2026-11-06", "9:00 AM", "9:07 AM", "0", "0:07", "60.00", "7.00", "Stored", "7", "notbilled", "", "",
          ""}});
    w->SessionsPasteSession_Action();
    EXPECT_EQ(cellsOf(w->listbox1, col::Minutes, 2), (QStringList{"15", "7"}));
    EXPECT_EQ(cellsOf(w->listbox1, col::Amount, 2), (QStringList{"15.00", "7.00"}));
    EXPECT_EQ(cellsOf(w->listbox1, col::Time, 2), (QStringList{"0:15", "0:07"}));
    EXPECT_EQ(w->StaticText10->text(), "22.00");
    testsupport::closeProject(w);
    const RoadFigures manager = testsupport::managerRoad(path);
    EXPECT_EQ(manager.charges, "22.00");
}

// The roads by which a rounding turned on since moved money a client paid
// or was billed: each leaves every paid and billed figure as it was, in the
// window, its invoice, the saved file, the manager's summary and the
// reports, and in the project opened again.
TEST_F(StoredMoney, NoRoadMovesWhatWasPaidOrBilled)
{
    // A Completed project of 7 + 7 minutes and a stated 0:50.
    const auto completed = [](const QList<Row>& payments) {
        ProjectData d = project("Completed");
        d.sessions << session("2026-11-03", "9:00 AM", "9:07 AM", 7, "60.00", "7.00")
                   << session("2026-11-04", "10:00 AM", "10:07 AM", 7, "60.00", "7.00")
                   << session("2026-11-05", "", "", 50, "60.00", "50.00");
        d.payments = payments;
        return d;
    };
    const auto addExpense = [](logWindow* w) { w->addExpense("2026-11-21", "Taxi", "10.00", "0"); };
    const auto pasteSession = [](logWindow* w) {
        Module1::gTheSessions = sessionMath::sessionClipboardText(
            {{"2026-11-22", "9:00 AM", "9:30 AM", "0", "", "", "", "More", "", "notbilled", "", "", ""}});
        w->SessionsPasteSession_Action();
    };
    const auto deleteAndUndoPayment = [](logWindow* w) {
        w->PagePanel1->setValue(projectform::PaymentsPage);
        w->paymentBox->ListIndex(0);
        w->deleteSelectedRows();
        w->Event_Deactivate();
        w->Event_Activate();
        ASSERT_TRUE(w->undoDelete());
        w->Event_Activate();
    };
    const auto movePaymentDay = [](logWindow* w) {
        w->paymentBox->Cell(0, 0, "2026-11-01");
        w->Event_Activate();
        w->paymentBox->Cell(0, 0, "2026-11-20");
        w->Event_Activate();
    };
    const auto clearBilled = [](logWindow* w) {
        w->listbox1->CellCheck(0, 0, false);
        w->Event_Activate();
    };
    // A billed row cleared, deleted and brought back, then ticked again;
    // and one billed at a rate edited since, the same way.
    const auto clearDeleteUndoTick = [](logWindow* w) {
        for (int r : {0, 1}) {
            w->listbox1->CellCheck(r, 0, false);
            w->Event_Activate();
            w->PagePanel1->setValue(projectform::SessionsPage);
            w->listbox1->ListIndex(r);
            w->deleteSelectedRows();
            w->Event_Deactivate();
            w->Event_Activate();
            ASSERT_TRUE(w->undoDelete());
            w->listbox1->CellCheck(r, 0, true);
        }
    };
    ProjectData paidInFull = project("Paid");
    paidInFull.sessions << session("2026-11-03", "9:00 AM", "9:37 AM", 37, "60.00", "37.00", true)
                        << session("2026-11-04", "9:00 AM", "9:10 AM", 10, "60.00", "10.00");
    paidInFull.payments << payment("2026-11-20", "10.00");
    ProjectData billed = project("In Progress");
    billed.sessions << session("2026-11-03", "9:00 AM", "11:19 AM", 139, "50.00", "115.83", true)
                    << session("2026-11-04", "1:00 PM", "2:00 PM", 60, "60.00", "45.00", true)
                    << session("2026-11-05", "9:00 PM", "9:07 PM", 7, "60.00", "7.00");

    const struct {
        const char* road;
        ProjectData project;
        qint64 step;
        std::function<void(logWindow*)> act;
        QStringList minutes, amounts; // of the stored rows, top to bottom
        const char* paid;             // the payments total
    } cases[] = {
        {"paid ahead of the work, an expense added", completed({payment("2026-11-01", "64.00")}), 15, addExpense,
         {"7", "7", "50"}, {"7.00", "7.00", "50.00"}, "64.00"},
        {"a payment without a day, a session pasted", completed({payment("", "64.00")}), 15, pasteSession,
         {"7", "7", "50"}, {"7.00", "7.00", "50.00"}, "64.00"},
        {"a payment dated 20.11.2026, an expense added", completed({payment("20.11.2026", "64.00")}), 15,
         addExpense, {"7", "7", "50"}, {"7.00", "7.00", "50.00"}, "64.00"},
        {"a part payment deleted and brought back", completed({payment("2026-11-20", "30.00")}), 15,
         deleteAndUndoPayment, {"7", "7", "50"}, {"7.00", "7.00", "50.00"}, "30.00"},
        {"a payment's day moved earlier and back", completed({payment("2026-11-20", "30.00")}), 15,
         movePaymentDay, {"7", "7", "50"}, {"7.00", "7.00", "50.00"}, "30.00"},
        {"a billed row cleared in a project paid in full", paidInFull, 5, clearBilled, {"37", "10"},
         {"37.00", "10.00"}, "10.00"},
        {"billed rows cleared, deleted, brought back and ticked", billed, 15, clearDeleteUndoTick,
         {"139", "60", "7"}, {"115.83", "45.00", "7.00"}, "0.00"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        Globals::gRoundOn = false;
        const QString path = save(QStringLiteral("Road%1 - Work").arg(n++), c.project);
        Globals::gRoundOn = true;
        Globals::gRoundAmount = c.step;
        logWindow* w = open(path);
        ASSERT_NE(w, nullptr);
        w->Event_Activate();
        c.act(w);
        const int rows = int(c.minutes.size());
        EXPECT_EQ(cellsOf(w->listbox1, col::Minutes, rows), c.minutes);
        EXPECT_EQ(cellsOf(w->listbox1, col::Amount, rows), c.amounts);
        EXPECT_EQ(testsupport::plainAmount(w->totalPayments->text()), c.paid);
        const RoadFigures shown = testsupport::windowRoad(*w);
        const RoadFigures invoice = testsupport::invoiceRoad(*w);
        EXPECT_EQ(invoice.charges, shown.charges);
        EXPECT_EQ(invoice.grandTotal, shown.grandTotal);
        ASSERT_TRUE(w->saveTheData());
        testsupport::closeProject(w);

        const RoadFigures manager = testsupport::managerRoad(path);
        EXPECT_EQ(manager.charges, shown.charges);
        EXPECT_EQ(manager.grandTotal, shown.grandTotal);
        const RoadFigures report = testsupport::reportRoad(path);
        EXPECT_EQ(report.charges, shown.charges);
        EXPECT_EQ(report.totalTime, shown.totalTime);
        w = open(path);
        ASSERT_NE(w, nullptr);
        w->Event_Activate();
        EXPECT_EQ(testsupport::windowRoad(*w), shown);
        testsupport::closeProject(w);
    }
}

// Sources sent on 11-20 (or whose file kept no day at all) merged into a
// project sent on 03-01, under a rounding turned on since: every merged
// session keeps its minutes and its money.
TEST_F(StoredMoney, MergedSessionsKeepTheirMinutesAndMoney)
{
    ProjectData target = project("Invoice Sent");
    target.sentDate = QDate(2026, 3, 1);
    target.sessions << session("2026-02-20", "9:00 AM", "10:00 AM", 60, "60.00", "60.00");
    for (const bool dated : {true, false}) {
        SCOPED_TRACE(dated ? "sent on 11-20" : "no day kept");
        ProjectData source = project("Invoice Sent");
        if (dated)
            source.sentDate = QDate(2026, 11, 20);
        source.sessions << session("2026-11-03", "9:00 AM", "9:07 AM", 7, "60.00", "7.00")
                        << session("2026-11-04", "10:00 AM", "10:22 AM", 22, "60.00", "22.00");
        Globals::gRoundOn = false;
        const QString path = save(dated ? "Source - Dated" : "Source - Undated", source);
        Globals::gRoundOn = true;
        Globals::gRoundAmount = 15;
        const projectfile::ReadOptions options = App::projectReadOptions();
        const std::optional<projectMerge::ReadProject> read =
            projectMerge::readAsOpened(path, data, dated ? "Source - Dated" : "Source - Undated", options);
        ASSERT_TRUE(read.has_value());
        const ProjectData merged = projectMerge::mergeProjects(target, {read->data}, options);
        QStringList minutes, amounts;
        for (const Row& r : merged.sessions) {
            minutes << r.cells[col::Minutes];
            amounts << r.cells[col::Amount];
        }
        EXPECT_EQ(minutes, (QStringList{"60", "7", "22"}));
        EXPECT_EQ(amounts, (QStringList{"60.00", "7.00", "22.00"}));
    }
}

// A delimited line exported under a rounding and imported again states its
// time: it is taken as stated, never rounded again ("2:07, 95.00, 201.08"
// under a quarter-hour rounding stays 127 minutes and 201.08).
TEST_F(StoredMoney, AnImportedRowStatingItsTimeIsTakenAsStated)
{
    Row r = projectfile::emptyRow(projectfile::kSessionColumns);
    r.cells[col::Date] = "2026-11-03";
    r.cells[col::Start] = "9:00 AM";
    r.cells[col::End] = "11:07 AM";
    r.cells[col::Time] = "2:07";
    r.cells[col::Rate] = "95.00";
    r.cells[col::Amount] = "201.08";
    QList<Row> rows{r};
    EXPECT_TRUE(projectImport::prepareSessions(rows, {1}, {true, 15}, "$", "95.00").isEmpty());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].cells[col::Minutes], "127");
    EXPECT_EQ(rows[0].cells[col::Time], "2:07");
    QList<sessionMath::ListRow> priced{rows[0]};
    totals::recalcTotalMins2(priced, {{true, 15}, "95.00"});
    EXPECT_EQ(sessionMath::cell(priced[0], col::Amount), "201.08");
}
