// The three-way merge of a project a window saves over a file another
// writer changed: what one side changed comes from that side, changes of
// both to different values or rows all go in, and only the same value or
// row changed differently (or removed by one, changed by the other) is a
// conflict. Where the windows stood is never one.

#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectMerge3.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace projectfile;

namespace {

Row session(const QString& date, const QString& description, const QString& minutes, const QString& amount)
{
    Row r = emptyRow(kSessionColumns);
    r.cells[sessionCol::Date] = date;
    r.cells[sessionCol::Start] = QStringLiteral("9:00 AM");
    r.cells[sessionCol::End] = QStringLiteral("10:00 AM");
    r.cells[sessionCol::Pause] = QStringLiteral("0");
    r.cells[sessionCol::Minutes] = minutes;
    r.cells[sessionCol::Rate] = QStringLiteral("60.00");
    r.cells[sessionCol::Amount] = amount;
    r.cells[sessionCol::Description] = description;
    return r;
}

Row payment(const QString& date, const QString& amount)
{
    Row r = emptyRow(kPaymentColumns);
    r.cells[0] = date;
    r.cells[1] = QStringLiteral("Transfer");
    r.cells[2] = amount;
    return r;
}

ProjectData baseProject()
{
    ProjectData d;
    d.rate = QStringLiteral("60.00");
    d.sessions = {session("2026-12-01", "Design", "60", "60.00"), session("2026-12-02", "Build", "60", "60.00")};
    Row e = emptyRow(kExpenseColumns);
    e.cells[0] = QStringLiteral("2026-12-01");
    e.cells[1] = QStringLiteral("Fonts");
    e.cells[2] = QStringLiteral("20.00");
    d.expenses = {e};
    d.payments = {payment("2026-12-03", "50.00")};
    d.status = QStringLiteral("Begun");
    d.statusDate = QStringLiteral("2026-12-01");
    d.notes = QStringLiteral("As read");
    d.windowLeft = QStringLiteral("10");
    d.windowTop = QStringLiteral("20");
    d.windowWidth = QStringLiteral("800");
    d.windowHeight = QStringLiteral("600");
    d.pageSetup = QStringLiteral("A4");
    d.controllerLeft = 5;
    d.controllerTop = 6;
    return d;
}

// The file's lines of a project: what the merge is judged by.
std::string lines(const ProjectData& d) { return writeProjectLines(d).join(u'\n').toStdString(); }

using Change = std::function<void(ProjectData&)>;

const Change none = [](ProjectData&) {};
const Change movedWindow = [](ProjectData& d) {
    d.windowLeft = QStringLiteral("300");
    d.windowWidth = QStringLiteral("1000");
    d.pageSetup = QStringLiteral("Letter");
    d.controllerLeft = 400;
    d.screenIndex = 1;
};
const Change movedWindowElsewhere = [](ProjectData& d) {
    d.windowLeft = QStringLiteral("-50");
    d.pageSetup = QStringLiteral("A5");
    d.controllerTop = 90;
};
const Change sessionAdded = [](ProjectData& d) { d.sessions << session("2026-12-13", "Timed there", "60", "60.00"); };
const Change otherSessionAdded = [](ProjectData& d) {
    d.sessions << session("2026-12-13", "Timed here", "30", "30.00");
};
const Change notesTyped = [](ProjectData& d) { d.notes = QStringLiteral("Typed here"); };
const Change otherNotesTyped = [](ProjectData& d) { d.notes = QStringLiteral("Typed there"); };
const Change firstSessionRenamed = [](ProjectData& d) { d.sessions[0].cells[sessionCol::Description] = "Design v2"; };
const Change firstSessionRenamedOtherwise = [](ProjectData& d) {
    d.sessions[0].cells[sessionCol::Description] = "Sketches";
};
const Change secondSessionRepriced = [](ProjectData& d) { d.sessions[1].cells[sessionCol::Amount] = "75.00"; };
const Change firstSessionRemoved = [](ProjectData& d) { d.sessions.removeFirst(); };
const Change statusPaid = [](ProjectData& d) {
    d.status = QStringLiteral("Paid");
    d.statusDate = QStringLiteral("2026-12-13");
    d.paidDate = QDate(2026, 12, 13);
};
const Change paymentAdded = [](ProjectData& d) { d.payments << payment("2026-12-13", "70.00"); };
const Change paymentRemoved = [](ProjectData& d) { d.payments.clear(); };
const Change paymentChanged = [](ProjectData& d) { d.payments[0].cells[2] = QStringLiteral("55.00"); };

Change both(const Change& a, const Change& b)
{
    return [a, b](ProjectData& d) {
        a(d);
        b(d);
    };
}

ProjectData changed(const Change& c)
{
    ProjectData d = baseProject();
    c(d);
    return d;
}

} // namespace

TEST(ProjectMerge3, TakesEveryChangeOnceAndKeepsApartOnlyWhatBothChangedDifferently)
{
    struct Case {
        const char* what;
        Change theirs;
        Change mine;
        // The merged project, as base with this applied (none: a conflict).
        Change expected;
        QStringList conflicts;
    };
    const Case cases[] = {
        {"nothing changed", none, none, none, {}},
        {"only theirs changed", sessionAdded, none, sessionAdded, {}},
        {"only mine changed", none, notesTyped, notesTyped, {}},
        {"the other copy only moved the window, a session timed here", movedWindow, otherSessionAdded,
         both(movedWindow, otherSessionAdded), {}},
        {"both moved the window: this window's place", movedWindowElsewhere, movedWindow, movedWindow, {}},
        {"a session added there, a note typed here", sessionAdded, notesTyped, both(sessionAdded, notesTyped), {}},
        {"a session added on each side: both, theirs first", sessionAdded, otherSessionAdded,
         both(sessionAdded, otherSessionAdded), {}},
        {"the same session added on both sides: once", sessionAdded, sessionAdded, sessionAdded, {}},
        {"different sessions changed", firstSessionRenamed, secondSessionRepriced,
         both(firstSessionRenamed, secondSessionRepriced), {}},
        {"the same session changed alike", firstSessionRenamed, firstSessionRenamed, firstSessionRenamed, {}},
        {"the same session changed differently", firstSessionRenamed, firstSessionRenamedOtherwise, nullptr,
         {QStringLiteral("the session of 2026-12-01 \"Design\"")}},
        {"a session removed there that was changed here", firstSessionRemoved, firstSessionRenamed, nullptr,
         {QStringLiteral("the session of 2026-12-01 \"Design\"")}},
        {"a session removed there, another changed here", firstSessionRemoved, secondSessionRepriced,
         both(secondSessionRepriced, firstSessionRemoved), {}},
        {"notes typed on both sides", otherNotesTyped, notesTyped, nullptr, {QStringLiteral("the notes")}},
        {"the same notes typed on both sides", notesTyped, notesTyped, notesTyped, {}},
        {"a status picked there, a session added here", statusPaid, otherSessionAdded,
         both(statusPaid, otherSessionAdded), {}},
        {"a payment added there, a session added here", paymentAdded, otherSessionAdded,
         both(paymentAdded, otherSessionAdded), {}},
        {"a payment removed there that was changed here", paymentRemoved, paymentChanged, nullptr,
         {QStringLiteral("the payment of 2026-12-03")}},
        {"everything at once on different values", both(movedWindow, both(statusPaid, sessionAdded)),
         both(notesTyped, both(paymentAdded, secondSessionRepriced)),
         both(movedWindow, both(statusPaid, both(sessionAdded, both(notesTyped, both(paymentAdded,
                                                                                     secondSessionRepriced))))),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MergeResult r = mergeProjects(baseProject(), changed(c.theirs), changed(c.mine));
        EXPECT_EQ(r.conflicts, c.conflicts);
        if (c.expected)
            EXPECT_EQ(lines(r.merged), lines(changed(c.expected)));
    }
}

TEST(ProjectMerge3, TheSessionTimedHereKeepsItsRowAndItsMarkWhereverTheMergePutsIt)
{
    const RunningMark here{QStringLiteral("desk"), QStringLiteral("run-1")};
    ProjectData base = baseProject();
    base.runningSession = 1;
    base.runningMark = here;
    // Timed on here: the row books more minutes at each save.
    ProjectData mine = base;
    mine.sessions[1].cells[sessionCol::Minutes] = QStringLiteral("90");
    mine.sessions[1].cells[sessionCol::Amount] = QStringLiteral("90.00");
    // There, the first session went and a payment came.
    ProjectData theirs = base;
    firstSessionRemoved(theirs);
    theirs.runningSession = 0;
    paymentAdded(theirs);

    const MergeResult r = mergeProjects(base, theirs, mine);
    ASSERT_TRUE(r.clean()) << r.conflicts.join(u';').toStdString();
    ASSERT_EQ(r.merged.sessions.size(), 1);
    EXPECT_EQ(r.merged.runningSession, 0);
    EXPECT_EQ(r.merged.runningMark.run, here.run);
    EXPECT_EQ(r.merged.sessions[0].cells[sessionCol::Minutes], QStringLiteral("90"));
    EXPECT_EQ(r.merged.payments.size(), 2);

    // A session another copy times there is left with its mark.
    ProjectData timedThere = baseProject();
    timedThere.sessions << session("2026-12-13", "Timed there", "15", "15.00");
    timedThere.runningSession = 2;
    timedThere.runningMark = {QStringLiteral("laptop"), QStringLiteral("run-9")};
    const MergeResult t = mergeProjects(baseProject(), timedThere, changed(notesTyped));
    ASSERT_TRUE(t.clean());
    EXPECT_EQ(t.merged.runningSession, 2);
    EXPECT_EQ(t.merged.runningMark.host, QStringLiteral("laptop"));
    EXPECT_EQ(t.merged.notes, QStringLiteral("Typed here"));
}

TEST(ProjectMerge3, ManyRowsMergeRowByRow)
{
    // Long lists are matched past their common start and end.
    ProjectData base = baseProject();
    for (int i = 0; i < 3000; ++i)
        base.sessions << session("2026-11-01", QStringLiteral("Row %1").arg(i), "60", "60.00");
    ProjectData theirs = base, mine = base;
    theirs.sessions[10].cells[sessionCol::Description] = QStringLiteral("Changed there");
    theirs.sessions.removeAt(2000);
    mine.sessions[2500].cells[sessionCol::Description] = QStringLiteral("Changed here");
    mine.sessions << session("2026-12-13", "Added here", "60", "60.00");
    const MergeResult r = mergeProjects(base, theirs, mine);
    ASSERT_TRUE(r.clean()) << r.conflicts.join(u';').toStdString();
    ASSERT_EQ(r.merged.sessions.size(), base.sessions.size());
    EXPECT_EQ(r.merged.sessions[10].cells[sessionCol::Description], QStringLiteral("Changed there"));
    EXPECT_EQ(r.merged.sessions[2499].cells[sessionCol::Description], QStringLiteral("Changed here"));
    EXPECT_EQ(r.merged.sessions.last().cells[sessionCol::Description], QStringLiteral("Added here"));
}
