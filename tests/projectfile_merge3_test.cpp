// The three-way merge of a project a window saves over a file another
// writer changed: what one side changed comes from that side, changes of
// both to different values or rows all go in, a row or a value both changed
// differently keeps this side's, told, and a row is known by its identity
// whatever was corrected in it; where a file holds none, a row retyped past
// knowing (or one of rows that cannot be told apart) keeps what each side
// holds, told. A billed mark goes with the charge it was given on. Where
// the windows stood is never a difference.

#include "TestSupport.h"

#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectMerge3.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <random>
#include <set>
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

// The project less its rows, for lists made at random.
ProjectData withoutRows()
{
    ProjectData d = baseProject();
    d.sessions.clear();
    d.expenses.clear();
    d.payments.clear();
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
// Sent on the 12th: its status, its date and the date it was sent.
const Change statusSent = [](ProjectData& d) {
    d.status = QStringLiteral("Invoice Sent");
    d.statusDate = QStringLiteral("2026-12-12");
    d.sentDate = QDate(2026, 12, 12);
};
Change rateRaisedTo(const char* rate)
{
    return [rate](ProjectData& d) { d.rate = QString::fromLatin1(rate); };
}
const Change paymentAdded = [](ProjectData& d) { d.payments << payment("2026-12-13", "70.00"); };
const Change otherPaymentAdded = [](ProjectData& d) { d.payments << payment("2026-12-14", "30.00"); };
const Change bothSessionsBilled = [](ProjectData& d) {
    for (Row& r : d.sessions) {
        r.checked = true;
        r.cells[sessionCol::Billed] = QStringLiteral("billed");
    }
};
const Change sessionPutBetween = [](ProjectData& d) {
    d.sessions.insert(1, session("2026-12-01", "Typed between", "30", "30.00"));
    d.sessions[1].cells[sessionCol::Start] = QStringLiteral("2:00 PM");
};
const Change everySessionRepriced = [](ProjectData& d) {
    for (Row& r : d.sessions) {
        r.cells[sessionCol::Rate] = QStringLiteral("80.00");
        r.cells[sessionCol::Amount] = QStringLiteral("80.00");
    }
};
const Change secondSessionRenamed = [](ProjectData& d) { d.sessions[1].cells[sessionCol::Description] = "Build v2"; };
const Change secondSessionRemoved = [](ProjectData& d) { d.sessions.removeAt(1); };
const Change paymentRemoved = [](ProjectData& d) { d.payments.clear(); };
const Change paymentChanged = [](ProjectData& d) { d.payments[0].cells[2] = QStringLiteral("55.00"); };
// Retyped past knowing by what it holds: its date, description and minutes.
const Change firstSessionRetyped = [](ProjectData& d) { d.sessions[0] = session("2026-12-05", "Workshop", "90", "90.00"); };
const Change firstSessionRetypedOtherwise = [](ProjectData& d) {
    d.sessions[0] = session("2026-12-06", "Meeting", "45", "45.00");
};
// Both of those, theirs first.
const Change bothRetyped = [](ProjectData& d) {
    d.sessions[0] = session("2026-12-05", "Workshop", "90", "90.00");
    d.sessions.insert(1, session("2026-12-06", "Meeting", "45", "45.00"));
};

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
        // The rows kept once where both sides' work met on them, told.
        QStringList kept = {};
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
        {"the same session changed differently: this side's, told", firstSessionRenamed, firstSessionRenamedOtherwise,
         firstSessionRenamedOtherwise, {},
         {QStringLiteral("the session of 2026-12-01 \"Design\": description \"Sketches\" here (kept), \"Design v2\" "
                         "elsewhere")}},
        {"a session removed there that was changed here: kept, told", firstSessionRemoved, firstSessionRenamed,
         firstSessionRenamed, {},
         {QStringLiteral("the session of 2026-12-01 \"Design\": changed here (kept), removed elsewhere")}},
        {"a session removed there, another changed here", firstSessionRemoved, secondSessionRepriced,
         both(secondSessionRepriced, firstSessionRemoved), {}},
        {"notes typed on both sides: this side's, told", otherNotesTyped, notesTyped, notesTyped, {},
         {QStringLiteral("the notes: \"Typed here\" here (kept), \"Typed there\" elsewhere")}},
        {"the rate changed on both sides, notes typed there: this side's rate, told, and the notes",
         both(otherNotesTyped, rateRaisedTo("80.00")), rateRaisedTo("70.00"),
         both(otherNotesTyped, rateRaisedTo("70.00")), {},
         {QStringLiteral("the rate: \"70.00\" here (kept), \"80.00\" elsewhere")}},
        {"a status picked on both sides: this side's status and its date, as one; the date sent there stays",
         statusSent, statusPaid, both(statusSent, statusPaid), {},
         {QStringLiteral("the status: status \"Paid\" here (kept), \"Invoice Sent\" elsewhere, date "
                         "\"2026-12-13\" here (kept), \"2026-12-12\" elsewhere")}},
        {"the same notes typed on both sides", notesTyped, notesTyped, notesTyped, {}},
        {"a status picked there, a session added here", statusPaid, otherSessionAdded,
         both(statusPaid, otherSessionAdded), {}},
        {"a payment added there, a session added here", paymentAdded, otherSessionAdded,
         both(paymentAdded, otherSessionAdded), {}},
        {"a payment removed there that was changed here: kept, told", paymentRemoved, paymentChanged, paymentChanged,
         {}, {QStringLiteral("the payment of 2026-12-03: changed here (kept), removed elsewhere")}},
        {"a session put between two the other side billed", bothSessionsBilled, sessionPutBetween,
         both(bothSessionsBilled, sessionPutBetween), {}},
        {"two sessions billed beside one put between them there", sessionPutBetween, bothSessionsBilled,
         both(bothSessionsBilled, sessionPutBetween), {}},
        {"a payment both added, beside one only this side added", paymentAdded, both(paymentAdded, otherPaymentAdded),
         both(paymentAdded, otherPaymentAdded), {}},
        {"the rate applied to every session there, one session edited here: one row with both",
         everySessionRepriced, secondSessionRenamed, both(everySessionRepriced, secondSessionRenamed), {}},
        {"a session edited there, removed here: kept as edited there, told", secondSessionRenamed,
         secondSessionRemoved, secondSessionRenamed, {},
         {QStringLiteral("the session of 2026-12-02 \"Build\": removed here, changed elsewhere (kept)")}},
        {"the same session removed on both sides", secondSessionRemoved, secondSessionRemoved, secondSessionRemoved,
         {}},
        {"a session of a file without identities retyped differently on both sides: both versions, told",
         firstSessionRetyped, firstSessionRetypedOtherwise, bothRetyped, {},
         {QStringLiteral("the session of 2026-12-01 \"Design\": removed on both sides, where each added rows: if "
                         "each retyped it, both versions stand; delete the one not wanted")}},
        {"a session retyped alike on both sides: once", firstSessionRetyped, firstSessionRetyped, firstSessionRetyped,
         {}},
        {"a session retyped here, removed there: the retyped one", firstSessionRemoved, firstSessionRetyped,
         firstSessionRetyped, {}},
        {"a session of a file without identities removed on both sides, another added on each: both, told",
         both(firstSessionRemoved, sessionAdded), both(firstSessionRemoved, otherSessionAdded),
         both(firstSessionRemoved, both(sessionAdded, otherSessionAdded)), {},
         {QStringLiteral("the session of 2026-12-01 \"Design\": removed on both sides, where each added rows: if "
                         "each retyped it, both versions stand; delete the one not wanted")}},
        {"everything at once on different values", both(movedWindow, both(statusPaid, sessionAdded)),
         both(notesTyped, both(paymentAdded, secondSessionRepriced)),
         both(movedWindow, both(statusPaid, both(sessionAdded, both(notesTyped, both(paymentAdded,
                                                                                     secondSessionRepriced))))),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MergeResult r = mergeProjects(baseProject(), changed(c.theirs), changed(c.mine));
        EXPECT_EQ(r.kept, c.kept);
        if (c.expected)
            EXPECT_EQ(lines(r.merged), lines(changed(c.expected)));
    }
}

namespace {

// Four sessions of different days, as the list first held them.
ProjectData fourSessions()
{
    ProjectData d = baseProject();
    d.sessions = {session("2026-12-01", "Design", "60", "60.00"), session("2026-12-02", "Build", "60", "60.00"),
                  session("2026-12-03", "Review", "30", "30.00"), session("2026-12-04", "Assembly", "90", "90.00")};
    return d;
}

QStringList descriptions(const QList<Row>& rows)
{
    QStringList out;
    for (const Row& r : rows)
        out << r.cells[sessionCol::Description];
    return out;
}

Row* sessionOf(ProjectData& d, const QString& description)
{
    for (Row& r : d.sessions)
        if (r.cells[sessionCol::Description] == description)
            return &r;
    return nullptr;
}

void bill(Row& r)
{
    r.checked = true;
    r.cells[sessionCol::Billed] = QStringLiteral("billed");
}

} // namespace

TEST(ProjectMerge3, RowsOneSideSortedOrMovedAreTheSameRowsTheOtherChanged)
{
    const ProjectData base = fourSessions();
    const auto sortedBy = [&](bool reversed) {
        ProjectData d = base;
        if (reversed)
            std::reverse(d.sessions.begin(), d.sessions.end());
        else
            std::stable_sort(d.sessions.begin(), d.sessions.end(), [](const Row& a, const Row& b) {
                return a.cells[sessionCol::Description] < b.cells[sessionCol::Description];
            });
        return d;
    };
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "sorted by description");
        const ProjectData sorted = sortedBy(reversed);
        // There, every session billed in turn, an expense added and a
        // session added after "Review".
        for (const QString& billed : descriptions(base.sessions)) {
            SCOPED_TRACE(billed.toStdString());
            ProjectData there = base;
            bill(*sessionOf(there, billed));
            there.expenses << there.expenses.first();
            there.expenses.last().cells[itemCol::Description] = QStringLiteral("Cables");
            there.sessions.insert(3, session("2026-12-05", "Added there", "15", "15.00"));

            // Sorted here, changed there; and the other way round.
            for (const bool sortedHere : {true, false}) {
                SCOPED_TRACE(sortedHere ? "sorted here" : "sorted there");
                const MergeResult r = sortedHere ? mergeProjects(base, there, sorted) : mergeProjects(base, sorted, there);
                // The sorted order, the session added there after the row
                // it followed, the row billed, the expense in.
                QStringList order = descriptions(sorted.sessions);
                order.insert(order.indexOf(QStringLiteral("Review")) + 1, QStringLiteral("Added there"));
                EXPECT_EQ(descriptions(r.merged.sessions), order);
                for (const Row& row : r.merged.sessions)
                    EXPECT_EQ(row.checked, row.cells[sessionCol::Description] == billed);
                EXPECT_EQ(r.merged.expenses.size(), 2);
                // Each merged row is the row of this window it comes from.
                const ProjectData& here = sortedHere ? sorted : there;
                ASSERT_EQ(r.fromMine.sessions.size(), r.merged.sessions.size());
                for (qsizetype i = 0; i < r.merged.sessions.size(); ++i) {
                    const qsizetype from = r.fromMine.sessions[i];
                    if (from < 0)
                        EXPECT_TRUE(sortedHere && r.merged.sessions[i].cells[sessionCol::Description] == "Added there");
                    else
                        EXPECT_EQ(here.sessions[from].cells[sessionCol::Description],
                                  r.merged.sessions[i].cells[sessionCol::Description]);
                }
            }
        }
    }

    // A row moved here and removed there goes; moved here and changed
    // differently there is the one row told, this side's kept where it
    // moved it.
    ProjectData moved = base;
    moved.sessions.move(0, 3);
    ProjectData removed = base;
    removed.sessions.removeAt(0);
    MergeResult r = mergeProjects(base, removed, moved);
    EXPECT_EQ(descriptions(r.merged.sessions), (QStringList{"Build", "Review", "Assembly"}));
    ProjectData movedAndRenamed = moved;
    movedAndRenamed.sessions[3].cells[sessionCol::Description] = QStringLiteral("Design v2");
    ProjectData renamed = base;
    renamed.sessions[0].cells[sessionCol::Description] = QStringLiteral("Sketches");
    r = mergeProjects(base, renamed, movedAndRenamed);
    EXPECT_EQ(r.kept, QStringList{QStringLiteral("the session of 2026-12-01 \"Design\": description \"Design v2\" "
                                                 "here (kept), \"Sketches\" elsewhere")});
    EXPECT_EQ(descriptions(r.merged.sessions), (QStringList{"Build", "Review", "Assembly", "Design v2"}));
    // Moved alike there with a rename: one row, renamed, where both put it.
    r = mergeProjects(base, movedAndRenamed, moved);
    EXPECT_EQ(descriptions(r.merged.sessions), (QStringList{"Build", "Review", "Assembly", "Design v2"}));
    // Both sorted differently: this window's order, each side's change in.
    ProjectData sortedThere = sortedBy(true);
    bill(*sessionOf(sortedThere, QStringLiteral("Build")));
    ProjectData sortedHere = sortedBy(false);
    sessionOf(sortedHere, QStringLiteral("Review"))->cells[sessionCol::Notes] = QStringLiteral("Typed here");
    r = mergeProjects(base, sortedThere, sortedHere);
    EXPECT_EQ(descriptions(r.merged.sessions), descriptions(sortedHere.sessions));
    EXPECT_TRUE(sessionOf(r.merged, QStringLiteral("Build"))->checked);
    EXPECT_EQ(sessionOf(r.merged, QStringLiteral("Review"))->cells[sessionCol::Notes], QStringLiteral("Typed here"));
}

namespace {

const RunningMark kDesk{QStringLiteral("desk"), QStringLiteral("100-1")};
const RunningMark kLaptop{QStringLiteral("laptop"), QStringLiteral("200-1")};

// The session a computer times, booked up to `minutes`.
Row timed(const QString& start, int minutes)
{
    Row r = session("2026-12-13", "", QString::number(minutes), QStringLiteral("%1.00").arg(minutes));
    r.cells[sessionCol::Start] = start;
    r.cells[sessionCol::End] = QString();
    return r;
}

// What a merged project's rows are, each list as its lines (with a
// session's mark), for comparing whole results.
QStringList rowLines(const ProjectData& d)
{
    QStringList out;
    for (qsizetype i = 0; i < d.sessions.size(); ++i) {
        const RunningSession* r = runningAt(d, i);
        out << formatSessionLine(d.sessions[i], d.rate, r, r ? r->mark : RunningMark{});
    }
    for (const Row& r : d.expenses)
        out << formatExpenseLine(r);
    for (const Row& r : d.flatRates)
        out << formatFlatRateLine(r);
    for (const Row& r : d.payments)
        out << formatPaymentLine(r);
    return out;
}

} // namespace

TEST(ProjectMerge3, EveryComputersRunningSessionKeepsItsRowAndItsMark)
{
    // Both computers time a session of the project: the desk's row is
    // first, the laptop's second, each marked by its own.
    ProjectData base = baseProject();
    base.sessions << timed("9:00 AM", 10) << timed("9:05 AM", 5);
    base.running = {{2, kDesk}, {3, kLaptop}};

    // The desk books on (theirs), and a payment came; the laptop books on
    // and its user adds an expense (mine). Each wrote the other's row as
    // it read it.
    ProjectData desk = base;
    desk.sessions[2] = timed("9:00 AM", 25);
    paymentAdded(desk);
    ProjectData laptop = base;
    laptop.sessions[3] = timed("9:05 AM", 20);
    laptop.expenses << laptop.expenses.first();
    laptop.expenses.last().cells[itemCol::Description] = QStringLiteral("Cables");

    MergeResult r = mergeProjects(base, desk, laptop);
    ASSERT_EQ(r.merged.sessions.size(), 4);
    EXPECT_EQ(r.merged.sessions[2].cells[sessionCol::Minutes], QStringLiteral("25"));
    EXPECT_EQ(r.merged.sessions[3].cells[sessionCol::Minutes], QStringLiteral("20"));
    EXPECT_EQ(r.merged.running, (QList<RunningSession>{{2, kDesk}, {3, kLaptop}}));
    EXPECT_EQ(r.merged.payments.size(), 2);
    EXPECT_EQ(r.merged.expenses.size(), 2);

    // The desk stops: its row is final and unmarked. The laptop, which
    // still writes the desk's row as it last read it, takes the stop: a
    // mark dropped is no change of its own.
    base = r.merged;
    ProjectData stopped = base;
    stopped.sessions[2] = timed("9:00 AM", 30);
    stopped.sessions[2].cells[sessionCol::End] = QStringLiteral("9:30 AM");
    stopped.running = {{3, kLaptop}};
    laptop = base;
    laptop.sessions[3] = timed("9:05 AM", 28);
    r = mergeProjects(base, stopped, laptop);
    EXPECT_EQ(r.merged.sessions[2].cells[sessionCol::End], QStringLiteral("9:30 AM"));
    EXPECT_EQ(r.merged.sessions[3].cells[sessionCol::Minutes], QStringLiteral("28"));
    EXPECT_EQ(r.merged.running, (QList<RunningSession>{{3, kLaptop}}));

    // The laptop stops too, while the desk's last file still marks the
    // laptop's row: the laptop's own stop is kept, no mark is left.
    base = r.merged;
    ProjectData laptopStopped = base;
    laptopStopped.sessions[3] = timed("9:05 AM", 31);
    laptopStopped.running.clear();
    ProjectData deskAgain = base;
    deskAgain.notes = QStringLiteral("Typed at the desk");
    r = mergeProjects(base, deskAgain, laptopStopped);
    EXPECT_TRUE(r.merged.running.isEmpty());
    EXPECT_EQ(r.merged.sessions[3].cells[sessionCol::Minutes], QStringLiteral("31"));
    EXPECT_EQ(r.merged.notes, QStringLiteral("Typed at the desk"));

    // Whatever the other side does to the marks alone, a row whose line
    // one side changed keeps that side's mark: a copy that wrote the
    // laptop's row unmarked (an older Hourvane) does not unmark it.
    base = baseProject();
    base.sessions << timed("9:05 AM", 5);
    base.running = {{2, kLaptop}};
    ProjectData unmarked = base;
    unmarked.running.clear();
    laptop = base;
    laptop.sessions[2] = timed("9:05 AM", 9);
    r = mergeProjects(base, unmarked, laptop);
    EXPECT_EQ(r.merged.running, (QList<RunningSession>{{2, kLaptop}}));
}

TEST(ProjectMerge3, RowsMoveWithTheirRunningMarksAndTheWindowsRows)
{
    // This side times a session (the last row) while the other removed the
    // first session: the mark follows the row, and each merged row says
    // which row of this side it is.
    ProjectData base = baseProject();
    base.sessions << timed("9:05 AM", 5);
    base.running = {{2, kLaptop}};
    ProjectData mine = base;
    mine.sessions[2] = timed("9:05 AM", 15);
    ProjectData theirs = base;
    firstSessionRemoved(theirs);
    theirs.running = {{1, kLaptop}};
    theirs.sessions.insert(1, session("2026-12-12", "Added there", "60", "60.00"));
    theirs.running = {{2, kLaptop}};
    const MergeResult r = mergeProjects(base, theirs, mine);
    ASSERT_EQ(r.merged.sessions.size(), 3);
    EXPECT_EQ(r.merged.sessions[2].cells[sessionCol::Minutes], QStringLiteral("15"));
    EXPECT_EQ(r.merged.running, (QList<RunningSession>{{2, kLaptop}}));
    EXPECT_EQ(r.fromMine.sessions, (QList<qsizetype>{1, -1, 2}));
    EXPECT_EQ(r.fromMine.payments, (QList<qsizetype>{0}));
}

TEST(ProjectMerge3, LongListsWithChangesAtBothEndsAndInTheMiddleMergeRowByRow)
{
    for (const int rows : {2000, 20000}) {
        SCOPED_TRACE(rows);
        ProjectData base = baseProject();
        base.sessions.clear();
        for (int i = 0; i < rows; ++i) {
            Row r = session(QStringLiteral("2026-%1-%2").arg(1 + i / 2000 % 12, 2, 10, QChar(u'0')).arg(1 + i % 28, 2, 10, QChar(u'0')),
                            QStringLiteral("Row %1").arg(i), "60", "60.00");
            r.cells[sessionCol::Start] = QStringLiteral("%1:%2").arg(i / 60 % 24).arg(i % 60, 2, 10, QChar(u'0'));
            base.sessions << r;
        }
        base.sessions << timed("9:05 AM", 5);
        base.running = {{rows, kLaptop}};

        // There: the first row billed, one in the middle removed, one put
        // in beside another, a row added at the end. Here: the running row
        // booked on, the second row and one in the middle edited.
        ProjectData theirs = base, mine = base;
        theirs.sessions[0].checked = true;
        theirs.sessions.removeAt(rows / 2);
        theirs.sessions.insert(rows / 3, session("2026-12-13", "Put in there", "15", "15.00"));
        theirs.sessions << session("2026-12-14", "Added there", "60", "60.00");
        theirs.running = {{rows, kLaptop}};
        mine.sessions[rows] = timed("9:05 AM", 25);
        mine.sessions[1].cells[sessionCol::Description] = QStringLiteral("Edited here");
        mine.sessions[rows / 2 + 1].cells[sessionCol::Description] = QStringLiteral("Edited here too");

        const MergeResult r = mergeProjects(base, theirs, mine);
        const QList<Row>& s = r.merged.sessions;
        ASSERT_EQ(s.size(), rows + 2);
        EXPECT_TRUE(s[0].checked);
        EXPECT_EQ(s[1].cells[sessionCol::Description], QStringLiteral("Edited here"));
        EXPECT_EQ(s[rows / 3].cells[sessionCol::Description], QStringLiteral("Put in there"));
        EXPECT_EQ(s[rows / 2 + 1].cells[sessionCol::Description], QStringLiteral("Edited here too"));
        EXPECT_EQ(std::count_if(s.cbegin(), s.cend(),
                                [&](const Row& x) {
                                    return x.cells[sessionCol::Description] == QStringLiteral("Row %1").arg(rows / 2);
                                }),
                  0);
        // The running row keeps its mark wherever the rows put in there
        // moved it; the row added there comes after it, as there.
        ASSERT_EQ(r.merged.running.size(), 1);
        EXPECT_EQ(s[r.merged.running.first().row].cells[sessionCol::Minutes], QStringLiteral("25"));
        EXPECT_EQ(r.merged.running.first().mark, kLaptop);
        EXPECT_EQ(s.last().cells[sessionCol::Description], QStringLiteral("Added there"));

        // Both changed the middle row's description: that row, and only
        // it, is told, this side's kept; the rest merges all the same.
        theirs.sessions[rows / 2 + 1].cells[sessionCol::Description] = QStringLiteral("Edited there");
        const MergeResult c = mergeProjects(base, theirs, mine);
        EXPECT_EQ(c.kept, QStringList{QStringLiteral("the session of %1 \"Row %2\": description \"Edited here too\" "
                                                     "here (kept), \"Edited there\" elsewhere")
                                          .arg(base.sessions[rows / 2 + 1].cells[sessionCol::Date])
                                          .arg(rows / 2 + 1)});
        EXPECT_EQ(c.merged.sessions.size(), rows + 2);
    }
}

namespace {

// Random changes of two sides to different rows and values of one base.
class RandomChanges {
public:
    explicit RandomChanges(unsigned seed) : rng_(seed) {}

    ProjectData base()
    {
        ProjectData d = withoutRows();
        for (int i = 0, n = pick(0, 40); i < n; ++i)
            d.sessions << newSession();
        for (int i = 0, n = pick(0, 12); i < n; ++i)
            d.expenses << newItem(kExpenseColumns);
        for (int i = 0, n = pick(0, 8); i < n; ++i)
            d.flatRates << newItem(kFlatRateColumns);
        for (int i = 0, n = pick(0, 8); i < n; ++i)
            d.payments << newItem(kPaymentColumns);
        if (!d.sessions.isEmpty() && pick(0, 1))
            d.running = {{pick(0, int(d.sessions.size()) - 1), kDesk}};
        return d;
    }

    // Changes theirs and mine from base, each touching rows and values the
    // other does not; expected gets the changes of both.
    void change(const ProjectData& base, ProjectData& theirs, ProjectData& mine, ProjectData& expected)
    {
        theirs = mine = expected = base;
        changeRows(base, &ProjectData::sessions, theirs, mine, expected, true);
        changeRows(base, &ProjectData::expenses, theirs, mine, expected, false);
        changeRows(base, &ProjectData::flatRates, theirs, mine, expected, false);
        changeRows(base, &ProjectData::payments, theirs, mine, expected, false);
        // Values: each side some of its own.
        const std::function<void(ProjectData&, int)> values[] = {
            [](ProjectData& d, int k) { d.notes = QStringLiteral("Notes %1").arg(k); },
            [](ProjectData& d, int k) { d.status = QStringLiteral("Status %1").arg(k); },
            [](ProjectData& d, int k) { d.invoiceNumber = QString::number(k); },
            [](ProjectData& d, int k) { d.discount = QStringLiteral("%1.00").arg(k); },
            [](ProjectData& d, int k) { d.dueDate = QStringLiteral("2027-01-%1").arg(k % 28 + 1, 2, 10, QChar(u'0')); },
        };
        for (const auto& v : values) {
            const int k = pick(1, 99);
            switch (pick(0, 2)) {
            case 1:
                v(theirs, k);
                v(expected, k);
                break;
            case 2:
                v(mine, k);
                v(expected, k);
                break;
            default:
                break;
            }
        }
    }

    // Reorders the rows of one side, or now and then of both, as a sort by
    // a column heading or rows dragged elsewhere do: the sides whose rows
    // it reordered.
    std::pair<bool, bool> reorder(ProjectData& theirs, ProjectData& mine)
    {
        const int which = pick(0, 9); // 0-3 theirs, 4-7 mine, 8-9 both
        const bool t = which < 4 || which > 7, m = which > 3;
        if (t)
            reorderSide(theirs);
        if (m)
            reorderSide(mine);
        return {t, m};
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    Row newSession()
    {
        const int n = ++made_;
        Row r = session(QStringLiteral("2026-%1-%2").arg(pick(1, 12), 2, 10, QChar(u'0')).arg(pick(1, 28), 2, 10, QChar(u'0')),
                        QStringLiteral("Session %1").arg(n), QString::number(pick(1, 600)), QStringLiteral("%1.00").arg(n));
        // A new session's date and start are those of no other: the same
        // key elsewhere would be that session moved.
        do
            r.cells[sessionCol::Start] = QStringLiteral("%1:%2 AM").arg(pick(1, 12)).arg(pick(0, 59), 2, 10, QChar(u'0'));
        while (keys_.contains(r.cells[sessionCol::Date] + r.cells[sessionCol::Start]));
        keys_.insert(r.cells[sessionCol::Date] + r.cells[sessionCol::Start]);
        return r;
    }

    Row newItem(int columns)
    {
        Row r = emptyRow(columns);
        r.cells[itemCol::Date] = QStringLiteral("2026-%1-%2").arg(pick(1, 12), 2, 10, QChar(u'0')).arg(pick(1, 28), 2, 10, QChar(u'0'));
        r.cells[itemCol::Description] = QStringLiteral("Item %1").arg(++made_);
        r.cells[itemCol::Amount] = QStringLiteral("%1.00").arg(pick(1, 999));
        return r;
    }

    Row changedRow(Row r, bool session)
    {
        switch (pick(0, 2)) {
        case 0:
            r.checked = !r.checked;
            if (session)
                r.cells[sessionCol::Billed] = r.checked ? QStringLiteral("billed") : QStringLiteral("notbilled");
            break;
        case 1:
            r.cells[session ? sessionCol::Description : itemCol::Description] += QStringLiteral(" (edited %1)").arg(++made_);
            break;
        default:
            r.cells[session ? sessionCol::Amount : itemCol::Amount] = QStringLiteral("%1.50").arg(++made_);
            break;
        }
        return r;
    }

    // Each base row is left, or changed or removed by one side only; new
    // rows go in on either side, anywhere. expected gets every row's fate
    // and every new row (the order of rows is checked apart).
    void changeRows(const ProjectData& base, QList<Row> ProjectData::*list, ProjectData& theirs, ProjectData& mine,
                    ProjectData& expected, bool sessions)
    {
        const QList<Row>& rows = base.*list;
        QList<Row> t, m, e;
        QList<RunningSession> tRunning, mRunning, eRunning;
        const int columns = int(sessions ? kSessionColumns : (base.*list).isEmpty() ? kExpenseColumns
                                                                                      : rows.first().cells.size());
        const auto addSome = [&](QList<Row>& side) {
            if (pick(0, 5) != 0)
                return;
            const Row r = sessions ? newSession() : newItem(columns);
            side << r;
            e << r;
        };
        for (qsizetype i = 0; i <= rows.size(); ++i) {
            addSome(t);
            addSome(m);
            if (i == rows.size())
                break;
            const RunningSession* running = sessions ? runningAt(base, i) : nullptr;
            // The running row is the desk's (theirs) to change, never to remove.
            const int side = running ? pick(0, 1) : pick(0, 4) < 3 ? 0 : pick(1, 2);
            const bool removed = !running && pick(0, 1) == 1;
            const Row changed = changedRow(rows.at(i), sessions);
            const auto keep = [&](QList<Row>& to, QList<RunningSession>& marks, const Row& r) {
                if (running)
                    marks.append({to.size(), running->mark});
                to << r;
            };
            if (side == 0 || !removed) {
                keep(t, tRunning, side == 1 ? changed : rows.at(i));
                keep(m, mRunning, side == 2 ? changed : rows.at(i));
                keep(e, eRunning, side == 0 ? rows.at(i) : changed);
            } else if (side == 1) {
                keep(m, mRunning, rows.at(i));
            } else {
                keep(t, tRunning, rows.at(i));
            }
        }
        theirs.*list = t;
        mine.*list = m;
        expected.*list = e;
        if (sessions) {
            theirs.running = tRunning;
            mine.running = mRunning;
            expected.running = eRunning;
        }
    }

    void reorderSide(ProjectData& d)
    {
        reorderRows(d, &ProjectData::sessions, sessionCol::Description, sessionCol::Amount);
        reorderRows(d, &ProjectData::expenses, itemCol::Description, itemCol::Amount);
        reorderRows(d, &ProjectData::flatRates, itemCol::Date, itemCol::Amount);
        reorderRows(d, &ProjectData::payments, itemCol::Date, itemCol::Amount);
    }

    // Sorted by one of two columns either way, reversed, a few rows dragged
    // elsewhere, or left; a running mark stays with its row.
    void reorderRows(ProjectData& d, QList<Row> ProjectData::*list, int column, int otherColumn)
    {
        QList<Row>& rows = d.*list;
        std::vector<qsizetype> order(size_t(rows.size()));
        std::iota(order.begin(), order.end(), 0);
        switch (pick(0, 3)) {
        case 0:
            std::reverse(order.begin(), order.end());
            break;
        case 1: {
            const int c = pick(0, 1) ? column : otherColumn;
            const bool down = pick(0, 1);
            std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
                const QString &x = rows[a].cells[c], &y = rows[b].cells[c];
                return down ? y < x : x < y;
            });
            break;
        }
        case 2:
            for (int i = 0, moves = order.empty() ? 0 : pick(1, 3); i < moves; ++i) {
                const auto from = order.begin() + pick(0, int(order.size()) - 1);
                const qsizetype row = *from;
                order.erase(from);
                order.insert(order.begin() + pick(0, int(order.size())), row);
            }
            break;
        default:
            return;
        }
        QList<Row> sorted;
        for (const qsizetype i : order)
            sorted << rows[i];
        if (list == &ProjectData::sessions)
            for (RunningSession& r : d.running)
                r.row = std::find(order.begin(), order.end(), r.row) - order.begin();
        rows = sorted;
    }

    std::mt19937 rng_;
    int made_ = 0;
    QSet<QString> keys_;
};

int propertyRounds()
{
    const int asked = qEnvironmentVariableIntValue("HOURVANE_MERGE_ROUNDS");
    return asked > 0 ? asked : 400;
}

} // namespace

namespace {

// The lines of one list of a project (sessions with their marks).
QStringList listLines(const ProjectData& d, QList<Row> ProjectData::*list)
{
    ProjectData only;
    only.rate = d.rate;
    only.*list = d.*list;
    if (list == &ProjectData::sessions)
        only.running = d.running;
    return rowLines(only);
}

// Merges theirs and mine, changed from base at different rows and values:
// no conflict, every row of expected once with its mark, its values; the
// rows neither touched in the order of one of `orders` (each list in one);
// and merge(b, t, b) = t, merge(b, b, m) = m, merge(b, m, m) = m.
void expectMergedWithTheIdentities(const ProjectData& base, const ProjectData& theirs, const ProjectData& mine,
                                   const ProjectData& expected, const std::vector<const ProjectData*>& orders)
{
    const MergeResult r = mergeProjects(base, theirs, mine);
    // Every row once, with its mark; the values of both sides.
    QStringList got = rowLines(r.merged), want = rowLines(expected);
    got.sort();
    want.sort();
    EXPECT_EQ(got, want);
    const auto withoutRows = [](ProjectData d) {
        d.sessions.clear();
        d.expenses.clear();
        d.flatRates.clear();
        d.payments.clear();
        d.running.clear();
        return lines(d);
    };
    EXPECT_EQ(withoutRows(r.merged), withoutRows(expected));
    // The rows nobody touched keep their order.
    for (QList<Row> ProjectData::*list :
         {&ProjectData::sessions, &ProjectData::expenses, &ProjectData::flatRates, &ProjectData::payments}) {
        const QStringList all = listLines(base, list), t = listLines(theirs, list), m = listLines(mine, list);
        const auto untouched = [&](const ProjectData& d) {
            QStringList out;
            for (const QString& l : listLines(d, list))
                if (all.contains(l) && t.contains(l) && m.contains(l))
                    out << l;
            return out;
        };
        const QStringList merged = untouched(r.merged);
        EXPECT_TRUE(std::any_of(orders.cbegin(), orders.cend(), [&](const ProjectData* d) {
            return untouched(*d) == merged;
        })) << merged.join(u'\n').toStdString();
    }

    // merge(b, t, b) = t, merge(b, b, m) = m, merge(b, m, m) = m.
    EXPECT_EQ(lines(mergeProjects(base, theirs, base).merged), lines(theirs));
    EXPECT_EQ(lines(mergeProjects(base, base, mine).merged), lines(mine));
    EXPECT_EQ(lines(mergeProjects(base, mine, mine).merged), lines(mine));
}

} // namespace

TEST(ProjectMerge3, RandomChangesToDifferentRowsNeverConflictAndTheIdentitiesHold)
{
    // More rounds by hand: HOURVANE_MERGE_ROUNDS=20000.
    for (int round = 0; round < propertyRounds(); ++round) {
        SCOPED_TRACE(round);
        RandomChanges random{unsigned(round)};
        const ProjectData base = random.base();
        ProjectData theirs, mine, expected;
        random.change(base, theirs, mine, expected);

        expectMergedWithTheIdentities(base, theirs, mine, expected, {&theirs});
        if (::testing::Test::HasFailure())
            break;
    }
}

TEST(ProjectMerge3, RowsOneSideSortsOrMovesAreMergedWithTheOthersChangesWithoutConflict)
{
    // More rounds by hand: HOURVANE_MERGE_ROUNDS=20000.
    for (int round = 0; round < propertyRounds(); ++round) {
        SCOPED_TRACE(round);
        RandomChanges random{unsigned(round) + 7919u};
        const ProjectData base = random.base();
        ProjectData theirs, mine, expected;
        random.change(base, theirs, mine, expected);
        const auto [theirsMoved, mineMoved] = random.reorder(theirs, mine);
        // The side that moved rows gives the order; where both did, one
        // of them does, list by list.
        std::vector<const ProjectData*> orders;
        if (mineMoved)
            orders.push_back(&mine);
        if (theirsMoved)
            orders.push_back(&theirs);
        expectMergedWithTheIdentities(base, theirs, mine, expected, orders);
        if (::testing::Test::HasFailure())
            break;
    }
}

// ---- rows that look alike ---------------------------------------------------------------

namespace {

Row expense(const QString& date, const QString& description, const QString& amount)
{
    Row r = emptyRow(kExpenseColumns);
    r.cells[itemCol::Date] = date;
    r.cells[itemCol::Description] = description;
    r.cells[itemCol::Amount] = amount;
    return r;
}

// Each row of a list as "date description amount", sorted: what a list
// holds whatever its order.
std::string heldRows(const QList<Row>& rows, bool sessions = false)
{
    QStringList out;
    for (const Row& r : rows)
        out << (sessions ? QStringList{r.cells[sessionCol::Date], r.cells[sessionCol::Start],
                                       r.cells[sessionCol::Description], r.cells[sessionCol::Amount]}
                         : QStringList{r.cells[itemCol::Date], r.cells[itemCol::Description], r.cells[itemCol::Amount]})
                   .join(u' ');
    out.sort();
    return out.join(QStringLiteral("; ")).toStdString();
}

using ListChange = std::function<void(QList<Row>&)>;

ListChange sortedBy(int column, bool down = false)
{
    return [column, down](QList<Row>& rows) {
        std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
            return down ? b.cells[column] < a.cells[column] : a.cells[column] < b.cells[column];
        });
    };
}
ListChange then(const ListChange& a, const ListChange& b)
{
    return [a, b](QList<Row>& rows) {
        a(rows);
        b(rows);
    };
}
ListChange removedWhere(int column, const QString& text, int count = 1)
{
    return [=](QList<Row>& rows) {
        int left = count;
        for (qsizetype i = 0; i < rows.size() && left > 0;)
            if (rows[i].cells[column] == text) {
                rows.removeAt(i);
                --left;
            } else {
                ++i;
            }
    };
}
// The n-th row (0: the first) whose column holds text, changed.
ListChange changedWhere(int column, const QString& text, int n, int changedColumn, const QString& to)
{
    return [=](QList<Row>& rows) {
        int seen = 0;
        for (Row& r : rows)
            if (r.cells[column] == text && seen++ == n) {
                r.cells[changedColumn] = to;
                return;
            }
    };
}
ListChange added(const Row& row, qsizetype at = -1)
{
    return [=](QList<Row>& rows) { rows.insert(at < 0 ? rows.size() : at, row); };
}

} // namespace

TEST(ProjectMerge3, RowsAlikeAreMatchedAsAMultisetAndByWhatElseTheyHold)
{
    const QString day = QStringLiteral("2026-12-02"), before = QStringLiteral("2026-12-01");
    const Row taxi = expense(day, "Taxi", "80.00"), lunch = expense(before, "Lunch", "57.00");
    const Row hotel = expense("2026-12-03", "Hotel", "365.00"), parking = expense(day, "Parking", "5.00");
    const Row fuel40 = expense(day, "Fuel", "40.00"), fuel35 = expense(day, "Fuel", "35.00");
    const Row toll = expense(day, "Toll", "7.00"), cab = expense(day, "Taxi", "25.00");
    const int date = itemCol::Date, what = itemCol::Description, amount = itemCol::Amount;
    struct Case {
        const char* what;
        QList<Row> base;
        ListChange theirs, mine;
        std::string expected; // held rows
        // What was kept where which row is which cannot be told.
        QStringList kept;
    };
    const Case cases[] = {
        {"a receipt entered twice, each side sorting by another column", {taxi, lunch, taxi, lunch, hotel},
         sortedBy(what), sortedBy(date), heldRows({hotel, lunch, lunch, taxi, taxi}), {}},
        {"a twin removed on one side, the other sorting and adding", {parking, lunch, hotel, parking},
         then(sortedBy(date), added(taxi)), removedWhere(what, "Parking"), heldRows({lunch, parking, hotel, taxi}), {}},
        {"the same, the sides the other way round", {parking, lunch, hotel, parking}, removedWhere(what, "Parking"),
         then(sortedBy(date), added(taxi)), heldRows({lunch, parking, hotel, taxi}), {}},
        {"one twin removed on both sides", {parking, lunch, parking}, removedWhere(what, "Parking"),
         then(sortedBy(amount), removedWhere(what, "Parking")), heldRows({lunch, parking}), {}},
        {"a twin added on both sides, at different places", {parking, lunch}, added(parking, 0),
         then(sortedBy(what), added(parking)), heldRows({lunch, parking, parking}), {}},
        {"a twin added on one side, the other sorting", {parking, lunch}, added(parking, 1), sortedBy(what, true),
         heldRows({lunch, parking, parking}), {}},
        {"each side corrects another of two twins", {parking, parking, lunch},
         changedWhere(what, "Parking", 0, amount, "6.00"), then(sortedBy(amount), changedWhere(what, "Parking", 1, amount, "7.00")),
         heldRows({lunch, expense(day, "Parking", "6.00"), expense(day, "Parking", "7.00")}), {}},
        {"one side corrects one of two twins, the other removes one", {parking, parking, lunch},
         changedWhere(what, "Parking", 1, amount, "6.00"), then(sortedBy(what), removedWhere(what, "Parking")),
         heldRows({lunch, expense(day, "Parking", "6.00")}), {}},
        {"two of one day: one removed after a sort, the other re-dated beside a row added",
         {fuel40, cab, fuel35}, then(sortedBy(what), removedWhere(amount, "40.00")),
         then(changedWhere(amount, "35.00", 0, date, before), added(toll)),
         heldRows({cab, expense(before, "Fuel", "35.00"), toll}), {}},
        {"the same, the sides the other way round", {fuel40, cab, fuel35},
         then(changedWhere(amount, "35.00", 0, date, before), added(toll)),
         then(sortedBy(what), removedWhere(amount, "40.00")), heldRows({cab, expense(before, "Fuel", "35.00"), toll}), {}},
        {"two of one day, a sort and an edit of each on either side", {fuel40, cab, fuel35},
         then(sortedBy(amount), changedWhere(amount, "40.00", 0, amount, "42.00")),
         changedWhere(amount, "35.00", 0, amount, "36.00"),
         heldRows({cab, expense(day, "Fuel", "42.00"), expense(day, "Fuel", "36.00")}), {}},
        {"two of one day: which one a side changed is not to be told, and the other changed one: both kept, told",
         {fuel40, cab, fuel35},
         then(sortedBy(amount), then(removedWhere(amount, "40.00"), changedWhere(amount, "35.00", 0, amount, "37.00"))),
         changedWhere(amount, "35.00", 0, what, "Fuel (diesel)"),
         heldRows({expense(day, "Fuel (diesel)", "35.00"), expense(day, "Fuel", "37.00"), cab}),
         {QStringLiteral("the expense \"Fuel\": changed here (kept), removed elsewhere (one of rows alike: it may be "
                         "another of them)")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectData base = baseProject(), theirs, mine;
        base.expenses = c.base;
        theirs = mine = base;
        c.theirs(theirs.expenses);
        c.mine(mine.expenses);
        const MergeResult r = mergeProjects(base, theirs, mine);
        EXPECT_EQ(r.kept.join(u';').toStdString(), c.kept.join(u';').toStdString());
        EXPECT_EQ(heldRows(r.merged.expenses), c.expected);
        // Never a row doubled, whatever the sides did: no row more often
        // than on the side that holds it most.
        for (const Row& row : r.merged.expenses) {
            const auto count = [&](const QList<Row>& rows) {
                return std::count_if(rows.cbegin(), rows.cend(),
                                     [&](const Row& x) { return formatExpenseLine(x) == formatExpenseLine(row); });
            };
            EXPECT_LE(count(r.merged.expenses), std::max(count(theirs.expenses), count(mine.expenses)))
                << formatExpenseLine(row).toStdString();
        }
    }
}

TEST(ProjectMerge3, TwoSessionsOfOneDateAndStartAreToldApartByWhatElseTheyHold)
{
    // Two sessions begun at 9:00 on one day: one removed on the side that
    // sorts them, the other re-dated on the other side beside a session
    // added there.
    ProjectData base = baseProject();
    Row design = session("2026-12-02", "Design", "60", "60.00");
    Row call = session("2026-12-02", "Call", "30", "30.00");
    call.cells[sessionCol::End] = QStringLiteral("9:30 AM");
    base.sessions = {design, session("2026-12-02", "Build", "60", "60.00"), call};
    base.sessions[1].cells[sessionCol::Start] = QStringLiteral("11:00 AM");
    ProjectData sorter = base, other = base;
    std::stable_sort(sorter.sessions.begin(), sorter.sessions.end(), [](const Row& a, const Row& b) {
        return a.cells[sessionCol::Description] > b.cells[sessionCol::Description];
    });
    sorter.sessions.removeAt(descriptions(sorter.sessions).indexOf(QStringLiteral("Design")));
    other.sessions[2].cells[sessionCol::Date] = QStringLiteral("2026-12-01");
    other.sessions << session("2026-12-03", "Review", "60", "60.00");
    Row movedCall = call;
    movedCall.cells[sessionCol::Date] = QStringLiteral("2026-12-01");
    const std::string expected = heldRows({base.sessions[1], movedCall, other.sessions.last()}, true);
    for (const bool sortedHere : {false, true}) {
        SCOPED_TRACE(sortedHere ? "sorted here" : "sorted there");
        const MergeResult r = sortedHere ? mergeProjects(base, other, sorter) : mergeProjects(base, sorter, other);
        EXPECT_EQ(heldRows(r.merged.sessions, true), expected);
    }
}

TEST(ProjectMerge3, RowsBothSidesAddAtOnePlaceGoInTheirsFirstARowBothAddedOnce)
{
    // Both add at the end: there "Fonts" then "Cables", here "Stamps" then
    // "Fonts" (the same row). The file's rows come first, a row both added
    // once, as this side holds it.
    ProjectData base = baseProject();
    const Row fonts = base.expenses.first();
    base.expenses = {expense("2026-12-01", "Paper", "3.00")};
    ProjectData theirs = base, mine = base;
    theirs.expenses << fonts << expense("2026-12-02", "Cables", "9.00");
    mine.expenses << expense("2026-12-03", "Stamps", "4.00") << fonts;
    const MergeResult r = mergeProjects(base, theirs, mine);
    QStringList order;
    for (const Row& row : r.merged.expenses)
        order << row.cells[itemCol::Description];
    EXPECT_EQ(order.join(u' ').toStdString(), "Paper Cables Stamps Fonts");
    EXPECT_EQ(r.fromMine.expenses, (QList<qsizetype>{0, -1, 1, 2}));
}

// ---- what two windows do to rows alike, at random ------------------------------------------

namespace {

// Two windows' work on one project, as a user does it: corrections (an
// amount, a description, the billed box), removals, re-dates, rows added,
// copies of rows added (a receipt entered twice) and a sort by one column,
// on lists where about one row in seven is a copy of another and many share
// their key (a day's fuel receipts, sessions begun at one time). Each base
// row is worked on by one side at most; of rows alike, each side works on
// its own copies, and only one side removes any. No side makes a row the
// other makes too (an edit to the same text, a copy of the same row), which
// would be the same row. expected gets every row's fate.
class WindowWork {
public:
    explicit WindowWork(unsigned seed) : rng_(seed) {}

    ProjectData base()
    {
        ProjectData d = withoutRows();
        fill(d.sessions, pick(0, 14), true, kSessionColumns);
        fill(d.expenses, pick(0, 14), false, kExpenseColumns);
        fill(d.flatRates, pick(0, 6), false, kFlatRateColumns);
        fill(d.payments, pick(0, 8), false, kPaymentColumns);
        return d;
    }

    void work(const ProjectData& base, ProjectData& theirs, ProjectData& mine, ProjectData& expected)
    {
        theirs = mine = expected = base;
        made_.clear();
        const struct {
            QList<Row> ProjectData::*list;
            int columns;
        } lists[] = {{&ProjectData::sessions, kSessionColumns},
                     {&ProjectData::expenses, kExpenseColumns},
                     {&ProjectData::flatRates, kFlatRateColumns},
                     {&ProjectData::payments, kPaymentColumns}};
        for (const auto& l : lists)
            workOn(base.*l.list, theirs.*l.list, mine.*l.list, expected.*l.list, l.columns);
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    static QString line(const Row& r, bool sessions)
    {
        return sessions ? formatSessionLine(r, QStringLiteral("60.00")) : formatExpenseLine(r) + formatPaymentLine(r)
                                                                              + formatFlatRateLine(r);
    }

    Row newRow(bool sessions, int columns)
    {
        static const char* const kDates[] = {"2026-12-01", "2026-12-02", "2026-12-03"};
        static const char* const kItems[] = {"Fuel", "Taxi", "Parking", "Lunch"};
        static const char* const kStarts[] = {"9:00 AM", "10:00 AM", "2:00 PM"};
        const int n = ++count_;
        Row r = emptyRow(columns);
        if (sessions) {
            r = session(QString::fromLatin1(kDates[pick(0, 2)]), QString::fromLatin1(kItems[pick(0, 3)]),
                        QString::number(n), QStringLiteral("%1.00").arg(n));
            r.cells[sessionCol::Start] = QString::fromLatin1(kStarts[pick(0, 2)]);
        } else {
            r.cells[itemCol::Date] = QString::fromLatin1(kDates[pick(0, 2)]);
            r.cells[itemCol::Description] = QString::fromLatin1(kItems[pick(0, 3)]);
            r.cells[itemCol::Amount] = QStringLiteral("%1.00").arg(n);
        }
        return r;
    }

    void fill(QList<Row>& rows, int n, bool sessions, int columns)
    {
        for (int i = 0; i < n; ++i)
            rows << (!rows.isEmpty() && pick(0, 6) == 0 ? rows.at(pick(0, int(rows.size()) - 1))
                                                        : newRow(sessions, columns));
    }

    // The row changed as a window changes it, or none where that would
    // make a row the base or the other side holds.
    std::optional<Row> changed(Row r, bool sessions, const QSet<QString>& inBase)
    {
        const auto column = [sessions](int session, int item) { return sessions ? session : item; };
        switch (pick(0, 3)) {
        case 0:
            r.checked = !r.checked;
            if (sessions || r.cells.size() == kFlatRateColumns)
                r.cells[column(sessionCol::Billed, itemCol::Billed)] =
                    r.checked ? QStringLiteral("billed") : QStringLiteral("notbilled");
            break;
        case 1:
            r.cells[column(sessionCol::Description, itemCol::Description)] += QStringLiteral(" (%1)").arg(++count_);
            break;
        case 2:
            r.cells[column(sessionCol::Date, itemCol::Date)] = QStringLiteral("2026-11-%1").arg(pick(10, 12));
            break;
        default:
            r.cells[column(sessionCol::Amount, itemCol::Amount)] = QStringLiteral("%1.50").arg(++count_);
            break;
        }
        const QString l = line(r, sessions);
        if (inBase.contains(l) || made_.contains(l))
            return std::nullopt;
        made_.insert(l);
        return r;
    }

    void sortSide(QList<Row>& rows, bool sessions)
    {
        const int columns[] = {sessions ? int(sessionCol::Date) : int(itemCol::Date),
                               sessions ? int(sessionCol::Description) : int(itemCol::Description),
                               sessions ? int(sessionCol::Amount) : int(itemCol::Amount)};
        const int c = columns[pick(0, 2)];
        const bool down = pick(0, 1);
        std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
            return down ? b.cells[c] < a.cells[c] : a.cells[c] < b.cells[c];
        });
    }

    void workOn(const QList<Row>& rows, QList<Row>& theirs, QList<Row>& mine, QList<Row>& expected, int columns)
    {
        const bool sessions = columns == kSessionColumns;
        QSet<QString> inBase;
        QHash<QString, int> remover; // of rows alike, the one side that removes any
        for (const Row& r : rows) {
            inBase.insert(line(r, sessions));
            if (!remover.contains(line(r, sessions)))
                remover.insert(line(r, sessions), pick(1, 2));
        }
        QList<Row> t, m, e;
        std::set<QString> worked[2];
        for (const Row& r : rows) {
            // 0: left alone; 1: theirs works on it; 2: mine does. A side
            // works on one row of a key at most: of two rows of one day and
            // description, one removed and the other's amount corrected is
            // the other removed and the one corrected as well.
            int side = pick(0, 4) < 2 ? 0 : pick(1, 2);
            const QString key = sessions ? r.cells[sessionCol::Date] + r.cells[sessionCol::Start]
                                         : r.cells[itemCol::Date] + r.cells[itemCol::Description];
            if (side != 0 && !worked[side - 1].insert(key).second)
                side = 0;
            const bool remove = side != 0 && remover.value(line(r, sessions)) == side && pick(0, 2) == 0;
            std::optional<Row> change;
            if (side != 0 && !remove)
                change = changed(r, sessions, inBase);
            if (remove) {
                (side == 1 ? m : t) << r;
                continue;
            }
            const Row after = change ? *change : r;
            t << (side == 1 ? after : r);
            m << (side == 2 ? after : r);
            e << after;
        }
        // Rows added and copies added (each row copied by one side only),
        // a sort before or after.
        QHash<QString, int> copiedBy;
        const auto add = [&](QList<Row>& to, int side) {
            for (int i = 0, n = pick(0, 2); i < n; ++i) {
                Row r = newRow(sessions, columns);
                if (!rows.isEmpty() && pick(0, 1)) {
                    r = rows.at(pick(0, int(rows.size()) - 1));
                    if (copiedBy.value(line(r, sessions), side) != side)
                        continue;
                    copiedBy.insert(line(r, sessions), side);
                }
                to.insert(pick(0, 3) == 0 ? pick(0, int(to.size())) : to.size(), r);
                e << r;
            }
        };
        for (auto [to, side] : {std::pair{&t, 1}, std::pair{&m, 2}}) {
            const int sort = pick(0, 4); // 0: before adding, 1: after, else none
            if (sort == 0)
                sortSide(*to, sessions);
            add(*to, side);
            if (sort == 1)
                sortSide(*to, sessions);
        }
        theirs = t;
        mine = m;
        expected = e;
    }

    std::mt19937 rng_;
    int count_ = 0;
    QSet<QString> made_;
};

} // namespace

TEST(ProjectMerge3, WhatTwoWindowsDoToDifferentRowsAlikeMergesCleanWithEveryRowOnce)
{
    // More rounds by hand: HOURVANE_MERGE_ROUNDS=20000.
    for (int round = 0; round < propertyRounds(); ++round) {
        SCOPED_TRACE(round);
        WindowWork work{unsigned(round) + 104729u};
        const ProjectData base = work.base();
        ProjectData theirs, mine, expected;
        work.work(base, theirs, mine, expected);
        // Either side may be this window.
        for (const bool swapped : {false, true}) {
            const ProjectData &t = swapped ? mine : theirs, &m = swapped ? theirs : mine;
            const MergeResult r = mergeProjects(base, t, m);
            QStringList got = rowLines(r.merged), want = rowLines(expected);
            got.sort();
            want.sort();
            ASSERT_EQ(got.join(u'\n').toStdString(), want.join(u'\n').toStdString())
                << "base\n" << rowLines(base).join(u'\n').toStdString() << "\ntheirs\n"
                << rowLines(t).join(u'\n').toStdString() << "\nmine\n" << rowLines(m).join(u'\n').toStdString();
            EXPECT_EQ(lines(mergeProjects(base, t, base).merged), lines(t));
            EXPECT_EQ(lines(mergeProjects(base, base, m).merged), lines(m));
            EXPECT_EQ(lines(mergeProjects(base, m, m).merged), lines(m));
        }
        if (::testing::Test::HasFailure())
            break;
    }
}

// The three-way merge's fuzz target starts from these: three project files
// apart, rows alike that a sort, a removal or a re-date met on one side. Each
// merges clean, its rows each as often as the two sides' work leaves them.
TEST(ProjectMerge3, TheFuzzTargetsInputsOfRowsAlikeMergeCleanWithEachRowOnce)
{
    const struct {
        const char* file;
        std::string expenses, payments; // "description amount", sorted
    } cases[] = {
        {"twins_sorted_on_both_sides", "Hotel 365.00; Lunch 57.00; Lunch 57.00; Taxi 80.00; Taxi 80.00", ""},
        {"twin_removed_other_side_sorted", "Hotel 90.00; Lunch 57.00; Parking 5.00; Taxi 80.00", ""},
        {"one_day_removed_and_redated", "Fuel 35.00; Taxi 25.00; Toll 7.00", ""},
        {"payment_twice_removed_once", "", "Cash 20.00; Cheque 30.00; Deposit 50.00; Transfer 100.00"},
    };
    ReadOptions o;
    o.today = QDate(2026, 12, 13);
    const auto items = [](const QList<Row>& rows) {
        QStringList out;
        for (const Row& r : rows)
            out << r.cells[itemCol::Description] + u' ' + r.cells[itemCol::Amount];
        out.sort();
        return out.join(QStringLiteral("; ")).toStdString();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QFile file(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("data/merge3/") + c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList parts = QString::fromUtf8(file.readAll()).split(QStringLiteral("\n----\n"));
        ASSERT_EQ(parts.size(), 3);
        const auto side = [&](int i) { return readProjectLines(parts[i].split(u'\n'), o); };
        const MergeResult r = mergeProjects(side(0), side(1), side(2));
        EXPECT_EQ(items(r.merged.expenses), c.expenses);
        EXPECT_EQ(items(r.merged.payments), c.payments);
    }
}

// ---- a sort is no change ----------------------------------------------------------------

namespace {

// Window work on the four lists of a project whose rows come from a few
// dates, descriptions and amounts, about one in four a copy of another (a
// receipt entered twice): ticks, one cell corrected (to a value that may
// make the row another's copy), removals, rows and copies added. The two
// sides often do the same to one row (both computers showing the old row,
// the user ticks it on each), and so to rows alike.
class SortedWork {
public:
    explicit SortedWork(unsigned seed) : rng_(seed) {}

    ProjectData base()
    {
        ProjectData d = withoutRows();
        for (const List& l : kLists)
            for (int i = 0, n = pick(0, 9); i < n; ++i)
                (d.*l.rows) << (!(d.*l.rows).isEmpty() && pick(0, 3) == 0
                                    ? (d.*l.rows).at(pick(0, int((d.*l.rows).size()) - 1))
                                    : newRow(l));
        return d;
    }

    void work(const ProjectData& base, ProjectData& x, ProjectData& y)
    {
        x = y = base;
        for (const List& l : kLists) {
            const QList<Row>& rows = base.*l.rows;
            QList<Row> tx, ty;
            for (const Row& r : rows) {
                const int actX = pick(0, 9);
                const int actY = pick(0, 2) == 0 ? actX : pick(0, 9);
                const unsigned salt = unsigned(pick(0, 1 << 20));
                // The same act with the same salt is the same change.
                const auto apply = [&](int act, QList<Row>& to) {
                    if (act == 9)
                        return; // removed
                    to << (act < 5 ? r : changed(r, l, act, salt));
                };
                apply(actX, tx);
                apply(actY, ty);
            }
            for (QList<Row>* to : {&tx, &ty})
                for (int i = 0, n = pick(0, 2); i < n; ++i)
                    to->insert(pick(0, int(to->size())),
                               !rows.isEmpty() && pick(0, 1) ? rows.at(pick(0, int(rows.size()) - 1)) : newRow(l));
            x.*l.rows = tx;
            y.*l.rows = ty;
        }
    }

    // Every order a window gives a list: sorted by each heading either way,
    // reversed, a row dragged elsewhere.
    static int orderCount() { return 2 * 5 + 2; }
    ProjectData ordered(const ProjectData& d, int order)
    {
        ProjectData out = d;
        for (const List& l : kLists) {
            QList<Row>& rows = out.*l.rows;
            if (order < 10) {
                const int c = l.headings[order / 2];
                const bool down = order % 2;
                std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
                    return down ? b.cells[c] < a.cells[c] : a.cells[c] < b.cells[c];
                });
            } else if (order == 10) {
                std::reverse(rows.begin(), rows.end());
            } else if (rows.size() > 1) {
                rows.move(pick(0, int(rows.size()) - 1), pick(0, int(rows.size()) - 1));
            }
        }
        return out;
    }

private:
    struct List {
        QList<Row> ProjectData::*rows;
        int columns;
        int date, description, amount, billed; // billed: -1 for none, the box alone
        int headings[5];
    };
    static constexpr List kLists[] = {
        {&ProjectData::sessions, kSessionColumns, sessionCol::Date, sessionCol::Description, sessionCol::Amount,
         sessionCol::Billed,
         {sessionCol::Date, sessionCol::Start, sessionCol::Description, sessionCol::Amount, sessionCol::Minutes}},
        {&ProjectData::expenses, kExpenseColumns, itemCol::Date, itemCol::Description, itemCol::Amount, -1,
         {itemCol::Date, itemCol::Description, itemCol::Amount, itemCol::TaxPercent, itemCol::Date}},
        {&ProjectData::flatRates, kFlatRateColumns, itemCol::Date, itemCol::Description, itemCol::Amount,
         itemCol::Billed, {itemCol::Date, itemCol::Description, itemCol::Amount, itemCol::Billed, itemCol::Date}},
        {&ProjectData::payments, kPaymentColumns, itemCol::Date, itemCol::Description, itemCol::Amount, -1,
         {itemCol::Date, itemCol::Description, itemCol::Amount, itemCol::Amount, itemCol::Date}},
    };

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    static QString from(std::initializer_list<const char*> values, unsigned k)
    {
        return QString::fromLatin1(values.begin()[k % values.size()]);
    }
    static QString dateOf(unsigned k) { return from({"2026-12-01", "2026-12-02", "2026-12-03"}, k); }
    static QString descriptionOf(unsigned k) { return from({"Fuel", "Taxi", "Parking"}, k); }
    static QString amountOf(unsigned k) { return from({"5.00", "12.00", "35.00", "6.00"}, k); }

    Row newRow(const List& l)
    {
        Row r = emptyRow(l.columns);
        if (l.columns == kSessionColumns) {
            r = session(dateOf(unsigned(pick(0, 2))), descriptionOf(unsigned(pick(0, 2))), "60",
                        amountOf(unsigned(pick(0, 3))));
            r.cells[sessionCol::Start] = from({"9:00 AM", "2:00 PM"}, unsigned(pick(0, 1)));
        } else {
            r.cells[l.date] = dateOf(unsigned(pick(0, 2)));
            r.cells[l.description] = descriptionOf(unsigned(pick(0, 2)));
            r.cells[l.amount] = amountOf(unsigned(pick(0, 3)));
        }
        return r;
    }

    // Act 5: ticked (or unticked); 6: another date; 7: another description;
    // 8: another amount; each by the salt.
    static Row changed(Row r, const List& l, int act, unsigned salt)
    {
        switch (act) {
        case 5:
            r.checked = !r.checked;
            if (l.billed >= 0)
                r.cells[l.billed] = r.checked ? QStringLiteral("billed") : QStringLiteral("notbilled");
            break;
        case 6:
            r.cells[l.date] = dateOf(salt);
            break;
        case 7:
            r.cells[l.description] = descriptionOf(salt);
            break;
        default:
            r.cells[l.amount] = amountOf(salt);
            break;
        }
        return r;
    }

    std::mt19937 rng_;
};

int sortRounds()
{
    const int asked = qEnvironmentVariableIntValue("HOURVANE_SORT_ROUNDS");
    return asked > 0 ? asked : 150;
}

// What a merge gives, whatever the order of its rows: its values, its rows
// as a multiset and what it tells.
std::string outcome(const MergeResult& r)
{
    QStringList rows = rowLines(r.merged) + r.kept;
    rows.sort();
    ProjectData values = r.merged;
    values.sessions.clear();
    values.expenses.clear();
    values.flatRates.clear();
    values.payments.clear();
    return lines(values) + "\n" + rows.join(u'\n').toStdString();
}

std::string sortedRowLines(const ProjectData& d)
{
    QStringList rows = rowLines(d);
    rows.sort();
    return rows.join(u'\n').toStdString();
}

} // namespace

TEST(ProjectMerge3, ASortOrADragOfEitherSideChangesNothingTheMergeGives)
{
    // More rounds by hand: HOURVANE_SORT_ROUNDS=20000. Every round runs;
    // the first that fails is shown, with how many did.
    int failed = 0;
    std::string first;
    for (int round = 0; round < sortRounds(); ++round) {
        SortedWork work{unsigned(round) * 2654435761u + 17u};
        const ProjectData base = work.base();
        ProjectData x, y;
        work.work(base, x, y);
        std::string why;
        const auto expect = [&](bool holds, const std::string& what) {
            if (!holds && why.empty())
                why = what;
        };
        // Both save orders: y saved over x, and x over y.
        const std::string yOverX = outcome(mergeProjects(base, x, y)), xOverY = outcome(mergeProjects(base, y, x));
        for (int order = 0; order < SortedWork::orderCount(); ++order) {
            const ProjectData sortedY = work.ordered(y, order);
            const std::string at = " (order " + std::to_string(order) + ")";
            const std::string sortedOverX = outcome(mergeProjects(base, x, sortedY));
            expect(sortedOverX == yOverX, "merge(b, x, sort(y))" + at + "\n" + sortedOverX + "\nmerge(b, x, y)\n" + yOverX);
            const std::string xOverSorted = outcome(mergeProjects(base, sortedY, x));
            expect(xOverSorted == xOverY, "merge(b, sort(y), x)" + at + "\n" + xOverSorted + "\nmerge(b, y, x)\n" + xOverY);
            // The same work on both sides, one of them sorted, is that work.
            const MergeResult same = mergeProjects(base, y, sortedY);
            expect(sortedRowLines(same.merged) == sortedRowLines(y), "merge(b, y, sort(y))" + at);
        }
        // merge(b, y, y) = y, merge(b, x, b) = x, merge(b, b, y) = y.
        expect(lines(mergeProjects(base, y, y).merged) == lines(y), "merge(b, y, y)");
        expect(lines(mergeProjects(base, x, base).merged) == lines(x), "merge(b, x, b)");
        expect(lines(mergeProjects(base, base, y).merged) == lines(y), "merge(b, b, y)");
        if (!why.empty() && failed++ == 0)
            first = "round " + std::to_string(round) + ": " + why + "\nbase\n" + rowLines(base).join(u'\n').toStdString()
                    + "\nx\n" + rowLines(x).join(u'\n').toStdString() + "\ny\n" + rowLines(y).join(u'\n').toStdString();
    }
    EXPECT_EQ(failed, 0) << "of " << sortRounds() << " rounds; the first:\n" << first;
}

namespace {

// The four lists, each with its cells of a day, a description, an amount
// and the billed word (-1: the box alone).
struct RowList4 {
    const char* name;
    QList<Row> ProjectData::*rows;
    int columns, date, description, amount, billed;
};
const RowList4 kRowLists[] = {
    {"sessions", &ProjectData::sessions, kSessionColumns, sessionCol::Date, sessionCol::Description,
     sessionCol::Amount, sessionCol::Billed},
    {"expenses", &ProjectData::expenses, kExpenseColumns, itemCol::Date, itemCol::Description, itemCol::Amount, -1},
    {"flat-rate items", &ProjectData::flatRates, kFlatRateColumns, itemCol::Date, itemCol::Description,
     itemCol::Amount, itemCol::Billed},
    {"payments", &ProjectData::payments, kPaymentColumns, itemCol::Date, itemCol::Description, itemCol::Amount, -1},
};

Row rowOf(const RowList4& l, const QString& date, const QString& description, const QString& amount)
{
    if (l.columns == kSessionColumns)
        return session(date, description, "60", amount);
    Row r = emptyRow(l.columns);
    r.cells[itemCol::Date] = date;
    r.cells[itemCol::Description] = description;
    r.cells[itemCol::Amount] = amount;
    return r;
}

// The orders a window gives a list: as it is, sorted by the day, the
// description or the amount either way, reversed.
std::vector<std::pair<std::string, ListChange>> windowOrders(const RowList4& l)
{
    std::vector<std::pair<std::string, ListChange>> out{{"as it is", [](QList<Row>&) {}}};
    for (const auto& [name, column] : {std::pair{"day", l.date}, std::pair{"description", l.description},
                                       std::pair{"amount", l.amount}})
        for (const bool down : {false, true})
            out.emplace_back(std::string("by ") + name + (down ? " down" : ""), sortedBy(column, down));
    out.emplace_back("reversed", [](QList<Row>& rows) { std::reverse(rows.begin(), rows.end()); });
    return out;
}

} // namespace

TEST(ProjectMerge3, TheSameTickOrCorrectionOfOneOfRowsAlikeOnBothSidesIsOneChangeWhateverTheirOrder)
{
    // Parking 5.00 of one day twice, beside a hotel and a lunch. Both sides
    // tick (or correct to 6.00) the first parking; either sorts, or both.
    const QString day = QStringLiteral("2026-12-02");
    for (const RowList4& l : kRowLists) {
        SCOPED_TRACE(l.name);
        ProjectData base = withoutRows();
        base.*l.rows = {rowOf(l, day, "Parking", "5.00"), rowOf(l, day, "Hotel", "90.00"),
                        rowOf(l, day, "Parking", "5.00"), rowOf(l, "2026-12-01", "Lunch", "57.00")};
        for (const bool tick : {true, false}) {
            ProjectData changed = base;
            Row& first = (changed.*l.rows)[0];
            if (tick) {
                first.checked = true;
                if (l.billed >= 0)
                    first.cells[l.billed] = QStringLiteral("billed");
            } else {
                first.cells[l.amount] = QStringLiteral("6.00");
            }
            for (const auto& [theirsName, theirsOrder] : windowOrders(l))
                for (const auto& [mineName, mineOrder] : windowOrders(l)) {
                    SCOPED_TRACE((tick ? "ticked; theirs " : "corrected; theirs ") + theirsName + ", mine " + mineName);
                    ProjectData theirs = changed, mine = changed;
                    theirsOrder(theirs.*l.rows);
                    mineOrder(mine.*l.rows);
                    const MergeResult r = mergeProjects(base, theirs, mine);
                    EXPECT_EQ(sortedRowLines(r.merged), sortedRowLines(changed));
                }
        }
    }
}

TEST(ProjectMerge3, OfRowsAsAlikeTheOnesThatLoseNothingArePairedAndARemovedTwinNeverComesBack)
{
    // Fuel 35.00 of 12-03 twice, a taxi of 12.00 that day, fuel of 12-02.
    // One side corrects the first fuel to 12.00 and dates the taxi a day
    // earlier ("taxi renamed fuel" is as alike as "fuel corrected"), in any
    // order; the other removes the second fuel of 12-03.
    const QString day = QStringLiteral("2026-12-03"), before = QStringLiteral("2026-12-02");
    for (const RowList4& l : kRowLists) {
        SCOPED_TRACE(l.name);
        // The taxi after the two fuels, or between them.
        for (const int taxiAt : {2, 1}) {
            for (const QString& taxiDate : {before, QStringLiteral("2026-12-04")}) {
                SCOPED_TRACE(taxiAt == 2 ? "the taxi after both" : "the taxi between");
                ProjectData base = withoutRows();
                base.*l.rows = {rowOf(l, day, "Fuel", "35.00"), rowOf(l, day, "Fuel", "35.00"),
                                rowOf(l, before, "Fuel", "35.00")};
                (base.*l.rows).insert(taxiAt, rowOf(l, day, "Taxi", "12.00"));
                const int secondFuel = taxiAt == 1 ? 2 : 1;
                ProjectData corrected = base, removed = base;
                (corrected.*l.rows)[0].cells[l.amount] = QStringLiteral("12.00");
                (corrected.*l.rows)[taxiAt].cells[l.date] = taxiDate;
                (removed.*l.rows).removeAt(secondFuel);
                ProjectData expected = corrected;
                (expected.*l.rows).removeAt(secondFuel);
                std::vector<std::pair<std::string, ListChange>> orders = windowOrders(l);
                orders.emplace_back("the taxi dragged below the second fuel",
                                    [=](QList<Row>& rows) { rows.move(taxiAt, secondFuel); });
                orders.emplace_back("the taxi dragged to the end", [=](QList<Row>& rows) { rows.move(taxiAt, 3); });
                orders.emplace_back("the taxi dragged to the top", [=](QList<Row>& rows) { rows.move(taxiAt, 0); });
                for (const auto& [name, order] : orders)
                    for (const auto& [deskName, deskOrder] : windowOrders(l)) {
                        ProjectData laptop = corrected, desk = removed;
                        order(laptop.*l.rows);
                        deskOrder(desk.*l.rows);
                        for (const bool laptopFirst : {true, false}) {
                            SCOPED_TRACE(name + ", the desk's " + deskName + ", the taxi of " + taxiDate.toStdString()
                                         + (laptopFirst ? ", the laptop's in the file" : ", the laptop saves over it"));
                            const MergeResult r =
                                laptopFirst ? mergeProjects(base, laptop, desk) : mergeProjects(base, desk, laptop);
                            EXPECT_EQ(sortedRowLines(r.merged), sortedRowLines(expected));
                        }
                    }
            }
        }
    }
}

// ---- one row changed on both sides in different cells ----------------------------------

namespace {

// The row's billed box ticked, as a window ticks it (the flat-rate list's
// line keeps the billed word).
void tick(const RowList4& l, Row& r)
{
    r.checked = true;
    if (l.billed >= 0)
        r.cells[l.billed] = QStringLiteral("billed");
}

} // namespace

// The desk ticks "Bsu" billed (its invoice) while the laptop corrects its
// description, amount or date: one row with both changes, in every list,
// whichever side saves over the other and whatever either sorts. A
// correction of what the row charges (its amount or date) is told with the
// billed mark, which was given on the charge before it.
TEST(ProjectMerge3, ARowTickedOnOneSideAndCorrectedOnTheOtherIsOneRowWithBoth)
{
    const QString day = QStringLiteral("2026-12-02");
    const struct {
        const char* name;
        std::function<void(const RowList4&, Row&)> correct;
        bool charge;
    } corrections[] = {
        {"description", [](const RowList4& l, Row& r) { r.cells[l.description] = QStringLiteral("Bus"); }, false},
        {"amount", [](const RowList4& l, Row& r) { r.cells[l.amount] = QStringLiteral("3.40"); }, true},
        {"date", [](const RowList4& l, Row& r) { r.cells[l.date] = QStringLiteral("2026-12-01"); }, true},
    };
    for (const RowList4& l : kRowLists) {
        SCOPED_TRACE(l.name);
        ProjectData base = withoutRows();
        base.*l.rows = {rowOf(l, day, "Taxi", "18.00"), rowOf(l, day, "Bsu", "2.40"),
                        rowOf(l, "2026-11-30", "Lunch", "57.00")};
        for (const auto& c : corrections) {
            ProjectData ticked = base, corrected = base, expected = base;
            tick(l, (ticked.*l.rows)[1]);
            c.correct(l, (corrected.*l.rows)[1]);
            c.correct(l, (expected.*l.rows)[1]);
            tick(l, (expected.*l.rows)[1]);
            for (const bool tickedHere : {true, false})
                for (const auto& [order, sort] : windowOrders(l)) {
                    SCOPED_TRACE(std::string(c.name) + (tickedHere ? ", ticked here" : ", ticked there")
                                 + ", the other sorted " + order);
                    ProjectData there = tickedHere ? corrected : ticked;
                    sort(there.*l.rows);
                    const ProjectData& here = tickedHere ? ticked : corrected;
                    const MergeResult r = mergeProjects(base, there, here);
                    EXPECT_TRUE(r.kept.isEmpty()) << r.kept.join(u';').toStdString();
                    EXPECT_EQ(sortedRowLines(r.merged), sortedRowLines(expected));
                    if (c.charge) {
                        ASSERT_EQ(r.billedChanged.size(), 1);
                        const QString told = r.billedChanged.first();
                        EXPECT_TRUE(told.contains(QStringLiteral("\"Bsu\"")) || told.contains(QStringLiteral("(Bsu)")))
                            << told.toStdString();
                        EXPECT_TRUE(told.contains(tickedHere ? QStringLiteral(": billed here, charged ")
                                                             : QStringLiteral(": billed elsewhere, charged ")))
                            << told.toStdString();
                    } else {
                        EXPECT_TRUE(r.billedChanged.isEmpty()) << r.billedChanged.join(u';').toStdString();
                    }
                    // The row is the one of each side it comes from.
                    const QList<Row>& merged = r.merged.*l.rows;
                    const PerList& fromMine = r.fromMine;
                    const PerList& fromTheirs = r.fromTheirs;
                    const auto of = [&](const PerList& p) {
                        return l.rows == &ProjectData::sessions    ? p.sessions
                               : l.rows == &ProjectData::expenses  ? p.expenses
                               : l.rows == &ProjectData::flatRates ? p.flatRates
                                                                   : p.payments;
                    };
                    for (qsizetype i = 0; i < merged.size(); ++i) {
                        ASSERT_GE(of(fromMine).value(i, -1), 0);
                        ASSERT_GE(of(fromTheirs).value(i, -1), 0);
                        EXPECT_EQ((here.*l.rows)[of(fromMine)[i]].cells[l.description].left(1),
                                  merged[i].cells[l.description].left(1));
                        EXPECT_EQ((there.*l.rows)[of(fromTheirs)[i]].cells[l.description].left(1),
                                  merged[i].cells[l.description].left(1));
                    }
                }
        }
    }
}

// Where both changed one cell of a row differently, the row stays once with
// this side's value and is told with the other's; the cells worked out
// together (a session's times, rate and amount) are one value; an item's
// tax and total follow the amount and percent the row ends with.
TEST(ProjectMerge3, ACellBothChangedDifferentlyKeepsTheRowOnceWithThisSidesValueAndTellsIt)
{
    // An expense of 10.00 at 10 %: its description changed on both.
    ProjectData base = withoutRows();
    Row fontsAt10 = expense("2026-12-02", "Fonts", "10.00");
    fontsAt10.cells[itemCol::TaxPercent] = QStringLiteral("10");
    base.expenses = {parseExpenseLine(formatExpenseLine(fontsAt10))};
    ProjectData there = base, here = base;
    there.expenses[0].cells[itemCol::Description] = QStringLiteral("Typefaces");
    here.expenses[0].cells[itemCol::Description] = QStringLiteral("Fonts (2)");
    MergeResult r = mergeProjects(base, there, here);
    EXPECT_EQ(r.kept, QStringList{QStringLiteral("the expense \"Fonts\": description \"Fonts (2)\" here (kept), "
                                                 "\"Typefaces\" elsewhere")});
    ASSERT_EQ(r.merged.expenses.size(), 1);
    EXPECT_EQ(r.merged.expenses[0].cells[itemCol::Description], QStringLiteral("Fonts (2)"));
    // Its amount here, its percent there: both, its tax and total from them.
    there = here = base;
    there.expenses[0].cells[itemCol::TaxPercent] = QStringLiteral("20");
    here.expenses[0].cells[itemCol::Amount] = QStringLiteral("30.00");
    r = mergeProjects(base, there, here);
    EXPECT_TRUE(r.kept.isEmpty());
    ASSERT_EQ(r.merged.expenses.size(), 1);
    const Row& fonts = r.merged.expenses[0];
    EXPECT_EQ(fonts.cells[itemCol::Amount], QStringLiteral("30.00"));
    EXPECT_EQ(fonts.cells[itemCol::TaxPercent], QStringLiteral("20"));
    EXPECT_EQ(fonts.cells[itemCol::Tax], QStringLiteral("6.00"));
    EXPECT_EQ(fonts.cells[itemCol::Total], QStringLiteral("36.00"));

    // A session's End corrected here (its minutes and amount with it),
    // its rate raised there (its amount with it): the length and price
    // are this side's, the rate there told; the notes typed there go in.
    base = baseProject();
    there = here = base;
    Row& laptop = there.sessions[0];
    laptop.cells[sessionCol::Rate] = QStringLiteral("80.00");
    laptop.cells[sessionCol::Amount] = QStringLiteral("80.00");
    laptop.cells[sessionCol::Notes] = QStringLiteral("Typed there");
    Row& desk = here.sessions[0];
    desk.cells[sessionCol::End] = QStringLiteral("9:30 AM");
    desk.cells[sessionCol::Minutes] = QStringLiteral("30");
    desk.cells[sessionCol::Amount] = QStringLiteral("30.00");
    r = mergeProjects(base, there, here);
    EXPECT_EQ(r.kept, QStringList{QStringLiteral("the session of 2026-12-01 \"Design\": rate \"60.00\" here (kept), "
                                                 "\"80.00\" elsewhere, amount \"30.00\" here (kept), \"80.00\" "
                                                 "elsewhere")});
    const Row& design = r.merged.sessions[0];
    EXPECT_EQ(design.cells[sessionCol::End], QStringLiteral("9:30 AM"));
    EXPECT_EQ(design.cells[sessionCol::Minutes], QStringLiteral("30"));
    EXPECT_EQ(design.cells[sessionCol::Rate], QStringLiteral("60.00"));
    EXPECT_EQ(design.cells[sessionCol::Amount], QStringLiteral("30.00"));
    EXPECT_EQ(design.cells[sessionCol::Notes], QStringLiteral("Typed there"));

    // The rate raised there alone, a note typed here: both, nothing told.
    here = base;
    here.sessions[0].cells[sessionCol::Notes] = QStringLiteral("Typed here");
    there.sessions[0].cells[sessionCol::Notes].clear();
    r = mergeProjects(base, there, here);
    EXPECT_TRUE(r.kept.isEmpty());
    EXPECT_EQ(r.merged.sessions[0].cells[sessionCol::Amount], QStringLiteral("80.00"));
    EXPECT_EQ(r.merged.sessions[0].cells[sessionCol::Notes], QStringLiteral("Typed here"));
}

// One side gave the project's sessions a new rate (the rate's Apply: the
// project's rate and each unbilled session's at 75.00, its times as they
// were) while the other timed a session on or corrected its End: one
// session of the one's times at the other's rate, priced so, nothing told,
// in both orders of the sides and where the project's rate reached the
// other side before the sessions' did. A rate given to the one session
// alone, or a session billed, stays a change of both, told.
TEST(ProjectMerge3, ANewRateAppliedOnOneSideMeetsTheTimesOfASessionOnTheOther)
{
    const ProjectData base = baseProject();
    ProjectData applied = base;
    applied.rate = QStringLiteral("75.00");
    for (Row& r : applied.sessions) {
        r.cells[sessionCol::Rate] = QStringLiteral("75.00");
        r.cells[sessionCol::Amount] = QStringLiteral("75.00");
    }
    ProjectData timed = base;
    timed.sessions[0].cells[sessionCol::End] = QStringLiteral("10:30 AM");
    timed.sessions[0].cells[sessionCol::Minutes] = QStringLiteral("90");
    timed.sessions[0].cells[sessionCol::Amount] = QStringLiteral("90.00");
    ProjectData rateFirst = base; // the project's rate saved on its own before
    rateFirst.rate = QStringLiteral("75.00");
    ProjectData timedAfterRate = timed;
    timedAfterRate.rate = QStringLiteral("75.00");
    const struct {
        const char* what;
        const ProjectData &b, &theirs, &mine;
    } cases[] = {
        {"applied there, timed here", base, applied, timed},
        {"timed there, applied here", base, timed, applied},
        {"the project's rate reached the timing side first", rateFirst, applied, timedAfterRate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MergeResult r = mergeProjects(c.b, c.theirs, c.mine);
        EXPECT_TRUE(r.kept.isEmpty()) << r.kept.join(u';').toStdString();
        EXPECT_EQ(r.merged.rate, QStringLiteral("75.00"));
        const Row& design = r.merged.sessions[0];
        EXPECT_EQ(design.cells[sessionCol::End], QStringLiteral("10:30 AM"));
        EXPECT_EQ(design.cells[sessionCol::Minutes], QStringLiteral("90"));
        EXPECT_EQ(design.cells[sessionCol::Rate], QStringLiteral("75.00"));
        EXPECT_EQ(design.cells[sessionCol::Amount], QStringLiteral("112.50"));
        EXPECT_EQ(r.merged.sessions[1].cells[sessionCol::Amount], QStringLiteral("75.00"));
    }

    // A billed session keeps what it was billed at: the Apply left it, and
    // its times changed here are a change of its charge, told.
    ProjectData billed = base;
    billed.sessions[0].checked = true;
    ProjectData billedTimed = billed;
    billedTimed.sessions[0].cells[sessionCol::End] = QStringLiteral("10:30 AM");
    billedTimed.sessions[0].cells[sessionCol::Minutes] = QStringLiteral("90");
    ProjectData billedApplied = applied;
    billedApplied.sessions[0] = billed.sessions[0];
    billedApplied.sessions[0].cells[sessionCol::Rate] = QStringLiteral("75.00");
    const MergeResult r = mergeProjects(billed, billedApplied, billedTimed);
    EXPECT_EQ(r.merged.sessions[0].cells[sessionCol::Rate], QStringLiteral("60.00"));
    EXPECT_FALSE(r.kept.isEmpty());
}

// A row this side holds on to (a cell of it being typed) is this side's
// change of it: removed there, it is kept and told; changed there, it takes
// that change.
TEST(ProjectMerge3, ARowBeingTypedHereIsKeptWhereTheOtherSideRemovedIt)
{
    const ProjectData base = baseProject();
    ProjectData removed = base;
    removed.expenses.clear();
    PerList held;
    held.expenses = {0};
    MergeResult r = mergeProjects(base, removed, base, held);
    EXPECT_EQ(r.merged.expenses.size(), 1);
    EXPECT_EQ(r.fromMine.expenses, QList<qsizetype>{0});
    EXPECT_EQ(r.kept, QStringList{QStringLiteral("the expense \"Fonts\": changed here (kept), removed elsewhere")});
    // Not held, the removal goes through.
    r = mergeProjects(base, removed, base);
    EXPECT_TRUE(r.merged.expenses.isEmpty());
    EXPECT_TRUE(r.kept.isEmpty());

    ProjectData corrected = base;
    corrected.expenses[0].cells[itemCol::Amount] = QStringLiteral("25.00");
    r = mergeProjects(base, corrected, base, held);
    EXPECT_TRUE(r.kept.isEmpty());
    EXPECT_EQ(rowLines(r.merged), rowLines(corrected));

    // Removed there beside a row added there (maybe it, retyped): which
    // is which cannot be told, so both stand, told.
    removed.expenses << expense("2026-12-04", "Typefaces", "12.00");
    r = mergeProjects(base, removed, base, held);
    EXPECT_EQ(r.merged.expenses.size(), 2);
    EXPECT_EQ(r.kept, QStringList{QStringLiteral("the expense \"Fonts\": changed here (kept), removed elsewhere, "
                                                 "where rows were added that may be it retyped: if so, it stands "
                                                 "twice; delete the one not wanted")});
}

// A billed mark goes with the charge it was given on: a row one side billed
// and the other changed the charge of (a session's times, an item's amount
// or tax, a payment's amount) stays once and billed, told with what was
// charged and what it is now, so that the difference can be invoiced. A
// billed session keeps the rate it was billed at where the other side gave
// the project's sessions a new rate, as the window's Apply leaves a billed
// session. A row unbilled on one side is charged as it is at the next
// invoice, and a row billed on both at its charge is as it was billed:
// nothing to tell.
TEST(ProjectMerge3, ABilledMarkGoesWithTheChargeItWasGivenOn)
{
    const auto billed = [](Row& r, bool flatRate = false) {
        r.checked = true;
        r.cells[flatRate ? int(itemCol::Billed) : int(sessionCol::Billed)] = QStringLiteral("billed");
    };
    const Change fontsBilled = [&](ProjectData& d) {
        d.expenses[0].checked = true;
        d.expenses[0].cells[itemCol::Billed] = QStringLiteral("billed");
    };
    const Change fontsCorrected = [](ProjectData& d) { d.expenses[0].cells[itemCol::Amount] = QStringLiteral("25.00"); };
    const Change fontsUnbilled = [](ProjectData& d) {
        d.expenses[0].checked = false;
        d.expenses[0].cells[itemCol::Billed] = QStringLiteral("notbilled");
    };
    const Change designBilled = [&](ProjectData& d) { billed(d.sessions[0]); };
    const Change designLonger = [](ProjectData& d) {
        Row& r = d.sessions[0];
        r.cells[sessionCol::End] = QStringLiteral("10:30 AM");
        r.cells[sessionCol::Minutes] = QStringLiteral("90");
        r.cells[sessionCol::Amount] = QStringLiteral("90.00");
    };
    const Change paymentBilled = [](ProjectData& d) { d.payments[0].checked = true; };
    const Change flatRateBilled = [&](ProjectData& d) { billed(d.flatRates[0], true); };
    const Change flatRateTaxed = [](ProjectData& d) { d.flatRates[0].cells[itemCol::TaxPercent] = QStringLiteral("10"); };
    const Change newRateApplied = [](ProjectData& d) {
        d.rate = QStringLiteral("80.00");
        for (Row& r : d.sessions) {
            r.cells[sessionCol::Rate] = QStringLiteral("80.00");
            r.cells[sessionCol::Amount] = QStringLiteral("80.00");
        }
    };
    const Change sessionsBilled = [&](ProjectData& d) {
        for (Row& r : d.sessions)
            billed(r);
    };
    // The rate applied to the sessions, but for a billed one.
    const Change newRateButBilledDesign = [&](ProjectData& d) {
        d.rate = QStringLiteral("80.00");
        d.sessions[1].cells[sessionCol::Rate] = QStringLiteral("80.00");
        d.sessions[1].cells[sessionCol::Amount] = QStringLiteral("80.00");
    };
    const QString design = QStringLiteral("the session of 2026-12-01 at 9:00 AM (Design)");
    const QString build = QStringLiteral("the session of 2026-12-02 at 9:00 AM (Build)");
    struct Case {
        const char* what;
        Change theirs, mine, expected;
        QStringList told;
        Change before = none; // what both sides held already
    };
    const Case cases[] = {
        {"an expense billed there, its amount corrected here", fontsBilled, fontsCorrected,
         both(fontsBilled, fontsCorrected),
         {QStringLiteral("the expense \"Fonts\" of 2026-12-01: billed elsewhere, charged 20.00, now 25.00")}},
        {"an expense billed here, its amount corrected there", fontsCorrected, fontsBilled,
         both(fontsBilled, fontsCorrected),
         {QStringLiteral("the expense \"Fonts\" of 2026-12-01: billed here, charged 20.00, now 25.00")}},
        {"a session billed here, its End corrected there", designLonger, designBilled, both(designBilled, designLonger),
         {design + QStringLiteral(": billed here, charged 1:00 at 60.00 (60.00), now 1:30 at 60.00 (90.00)")}},
        {"a payment billed there, its amount corrected here", paymentBilled, paymentChanged,
         both(paymentBilled, paymentChanged),
         {QStringLiteral("the payment \"Transfer\" of 2026-12-03: billed elsewhere, charged 50.00, now 55.00")}},
        {"a flat-rate item billed here, taxed there", flatRateTaxed, flatRateBilled, both(flatRateBilled, flatRateTaxed),
         {QStringLiteral("the flat-rate item \"Logo\" of 2026-12-04: billed here, charged 100.00, now 100.00 with "
                         "10% tax")}},
        {"the sessions billed here, a new rate applied to them there: billed at the rate they were billed at",
         newRateApplied, sessionsBilled, both(sessionsBilled, [](ProjectData& d) { d.rate = "80.00"; }),
         {design + QStringLiteral(": billed here at 60.00, which it keeps: the rate 80.00 was given to the sessions "
                                  "elsewhere"),
          build + QStringLiteral(": billed here at 60.00, which it keeps: the rate 80.00 was given to the sessions "
                                 "elsewhere")}},
        {"a new rate applied here, the sessions billed there", sessionsBilled, newRateApplied,
         both(sessionsBilled, [](ProjectData& d) { d.rate = "80.00"; }),
         {design + QStringLiteral(": billed elsewhere at 60.00, which it keeps: the rate 80.00 was given to the "
                                  "sessions here"),
          build + QStringLiteral(": billed elsewhere at 60.00, which it keeps: the rate 80.00 was given to the "
                                 "sessions here")}},
        {"one session billed here, a new rate applied there: the other takes it", newRateApplied, designBilled,
         both(designBilled, newRateButBilledDesign),
         {design + QStringLiteral(": billed here at 60.00, which it keeps: the rate 80.00 was given to the sessions "
                                  "elsewhere")}},
        {"a billed expense unbilled here, corrected there: charged at the next invoice, nothing told",
         fontsCorrected, fontsUnbilled, both(fontsUnbilled, fontsCorrected), {}, fontsBilled},
        {"an expense billed on both sides, corrected on one: billed as that side charged it", fontsBilled,
         both(fontsBilled, fontsCorrected), both(fontsBilled, fontsCorrected), {}},
        {"an expense billed there, its description fixed here: nothing of its charge changed", fontsBilled,
         [](ProjectData& d) { d.expenses[0].cells[itemCol::Description] = QStringLiteral("Font licence"); },
         both(fontsBilled, [](ProjectData& d) { d.expenses[0].cells[itemCol::Description] = QStringLiteral("Font licence"); }),
         {}},
    };
    ProjectData base = baseProject();
    Row logo = emptyRow(kFlatRateColumns);
    logo.cells[itemCol::Date] = QStringLiteral("2026-12-04");
    logo.cells[itemCol::Description] = QStringLiteral("Logo");
    logo.cells[itemCol::Amount] = QStringLiteral("100.00");
    logo.cells[itemCol::Billed] = QStringLiteral("notbilled");
    base.flatRates = {logo};
    // Read as a file holds them.
    base = readProjectLines(writeProjectLines(base), {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto from = [&](const Change& change) {
            ProjectData d = base;
            c.before(d);
            change(d);
            return readProjectLines(writeProjectLines(d), {});
        };
        const MergeResult r = mergeProjects(from(none), from(c.theirs), from(c.mine));
        EXPECT_TRUE(r.kept.isEmpty()) << r.kept.join(u';').toStdString();
        EXPECT_EQ(r.billedChanged.join(u'\n').toStdString(), c.told.join(u'\n').toStdString());
        EXPECT_EQ(lines(r.merged), lines(from(c.expected)));
    }
}

// Undo Delete asks which of the rows a merge brought in stands for the row
// it deleted: the same row, or that row changed (billed, described anew,
// corrected), never a row of another key and content.
TEST(ProjectMerge3, TheRowADeletionTookIsKnownAmongTheRowsAMergeBroughtIn)
{
    const ProjectData base = readProjectLines(writeProjectLines(baseProject()), {});
    const Row& design = base.sessions[0];
    Row billedDesign = design;
    billedDesign.checked = true;
    Row redescribed = design;
    redescribed.cells[sessionCol::Description] = QStringLiteral("Design v2");
    Row longer = design;
    longer.cells[sessionCol::End] = QStringLiteral("10:30 AM");
    longer.cells[sessionCol::Minutes] = QStringLiteral("90");
    longer.cells[sessionCol::Amount] = QStringLiteral("90.00");
    const Row& build = base.sessions[1];
    const QString rate = base.rate;
    const QList<Row> rows{build, billedDesign, redescribed, longer, design};
    EXPECT_EQ(sameRowAs(RowList::Sessions, design, rows, {0, 4}, rate), 4);
    EXPECT_EQ(sameRowAs(RowList::Sessions, design, rows, {0, 1}, rate), 1);
    EXPECT_EQ(sameRowAs(RowList::Sessions, design, rows, {0, 2}, rate), 2);
    EXPECT_EQ(sameRowAs(RowList::Sessions, design, rows, {3}, rate), 3);
    EXPECT_EQ(sameRowAs(RowList::Sessions, design, rows, {0}, rate), -1);
    EXPECT_EQ(sameRowAs(RowList::Sessions, design, rows, {}, rate), -1);
    // The most alike of two.
    EXPECT_EQ(sameRowAs(RowList::Sessions, design, rows, {3, 1}, rate), 1);

    EXPECT_EQ(rowChanges(RowList::Sessions, design, billedDesign, rate), QStringList{QStringLiteral("billed")});
    EXPECT_EQ(rowChanges(RowList::Sessions, design, redescribed, rate),
              QStringList{QStringLiteral("description \"Design v2\" (was \"Design\")")});
    EXPECT_EQ(rowChanges(RowList::Expenses, base.expenses[0], base.expenses[0], rate), QStringList());
}

// At random, one side bills rows (its invoice) while the other corrects
// rows' charges or descriptions, some of them the same rows, either side
// sorting its lists: every row stands once, billed as the billing side left
// it, with the other's corrections; and exactly the rows billed on one side
// whose charge the other changed are told, each once, with what was
// charged: no row is billed at a charge no invoice made without a word.
// More rounds by hand: HOURVANE_MERGE_ROUNDS=20000.
TEST(ProjectMerge3, RandomTicksAndChargeCorrectionsLeaveNoRowBilledAtAnUntoldCharge)
{
    for (int round = 0; round < propertyRounds(); ++round) {
        SCOPED_TRACE(round);
        RandomChanges random{unsigned(round) + 4099u};
        std::mt19937 rng(unsigned(round) * 7u + 1u);
        const auto pick = [&rng](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
        ProjectData base = random.base();
        base.running.clear();
        ProjectData billing = base, correcting = base, expected = base;
        QStringList told; // the rows billed and repriced, by their names
        int made = 0;
        const auto each = [&](QList<Row> ProjectData::*list, RowList which, int amount, int description, int billedCell) {
            for (qsizetype i = 0; i < (base.*list).size(); ++i) {
                if ((base.*list)[i].checked)
                    continue;
                const int what = pick(0, 4); // nothing, billed, repriced, both, billed and described anew
                const auto bill = [&](Row& r) {
                    r.checked = true;
                    if (billedCell >= 0)
                        r.cells[billedCell] = QStringLiteral("billed");
                };
                const QString newAmount = QStringLiteral("%1.75").arg(++made);
                if (what == 1 || what == 3 || what == 4) {
                    bill((billing.*list)[i]);
                    bill((expected.*list)[i]);
                }
                if (what == 2 || what == 3) {
                    (correcting.*list)[i].cells[amount] = newAmount;
                    (expected.*list)[i].cells[amount] = newAmount;
                }
                if (what == 4) {
                    (correcting.*list)[i].cells[description] += QStringLiteral(" (fixed)");
                    (expected.*list)[i].cells[description] += QStringLiteral(" (fixed)");
                }
                if (what == 3)
                    told << chargedRowName(which, (base.*list)[i]);
            }
        };
        each(&ProjectData::sessions, RowList::Sessions, sessionCol::Amount, sessionCol::Description, sessionCol::Billed);
        each(&ProjectData::expenses, RowList::Expenses, itemCol::Amount, itemCol::Description, -1);
        each(&ProjectData::flatRates, RowList::FlatRates, itemCol::Amount, itemCol::Description, itemCol::Billed);
        each(&ProjectData::payments, RowList::Payments, itemCol::Amount, itemCol::Description, -1);
        random.reorder(billing, correcting);
        for (const bool billedHere : {true, false}) {
            SCOPED_TRACE(billedHere ? "billed here" : "billed elsewhere");
            const MergeResult r =
                billedHere ? mergeProjects(base, correcting, billing) : mergeProjects(base, billing, correcting);
            EXPECT_TRUE(r.kept.isEmpty()) << r.kept.join(u';').toStdString();
            EXPECT_EQ(sortedRowLines(r.merged), sortedRowLines(expected));
            QStringList named;
            for (const QString& t : r.billedChanged) {
                EXPECT_TRUE(t.contains(billedHere ? QStringLiteral(": billed here, charged ")
                                                  : QStringLiteral(": billed elsewhere, charged ")))
                    << t.toStdString();
                named << t.section(QStringLiteral(": billed "), 0, 0);
            }
            QStringList want = told;
            named.sort();
            want.sort();
            EXPECT_EQ(named.join(u'\n').toStdString(), want.join(u'\n').toStdString());
        }
        if (::testing::Test::HasFailure())
            break;
    }
}

// ---- rows known by their identity ------------------------------------------------------

namespace {

// The project's rows, each with an identity of its own, as a window
// writes them.
ProjectData withIds(ProjectData d)
{
    quint64 next = 0x100;
    for (QList<Row>* list : {&d.sessions, &d.expenses, &d.flatRates, &d.payments})
        for (Row& r : *list)
            r.id = ++next;
    return d;
}

Row billedRow(Row r)
{
    r.checked = true;
    r.cells[r.cells.size() == kSessionColumns ? int(sessionCol::Billed) : int(itemCol::Billed)] =
        QStringLiteral("billed");
    return r;
}

Row parking(const QString& amount, quint64 id)
{
    Row r = emptyRow(kExpenseColumns);
    r.cells[itemCol::Date] = QStringLiteral("2026-12-02");
    r.cells[itemCol::Description] = QStringLiteral("Parking");
    r.cells[itemCol::Amount] = amount;
    r.id = id;
    return r;
}

} // namespace

// A row that holds its identity is that row on each side, whatever was
// corrected in it: its Start, its date, its amount, one of two rows alike.
// Billed on one side and corrected on the other, it stays once and billed,
// told with what was charged and what it is now, in both orders of the
// saves; its identity is mine's.
TEST(ProjectMerge3, ARowKnownByItsIdentityIsThatRowWhateverWasCorrectedInIt)
{
    struct Case {
        const char* what;
        Change billed, corrected;
        QStringList billedTold; // as told where the corrected side saves last
    };
    const auto startCorrected = [](ProjectData& d) { d.sessions[0].cells[sessionCol::Start] = "9:15 AM"; };
    const auto startAndRateCorrected = [](ProjectData& d) {
        // Retyped past knowing by what it holds: its Start and its amount.
        d.sessions[0].cells[sessionCol::Start] = "9:30 AM";
        d.sessions[0].cells[sessionCol::Minutes] = "30";
        d.sessions[0].cells[sessionCol::Amount] = "30.00";
    };
    const auto redated = [](ProjectData& d) {
        d.sessions[0].cells[sessionCol::Date] = "2026-12-04";
        d.sessions[0].cells[sessionCol::Description] = "Design (moved)";
    };
    const auto firstBilled = [](ProjectData& d) { d.sessions[0] = billedRow(d.sessions[0]); };
    const auto parkingsBilled = [](ProjectData& d) {
        for (Row& r : d.expenses)
            r = billedRow(r);
    };
    const auto secondParkingCorrected = [](ProjectData& d) { d.expenses[1].cells[itemCol::Amount] = "6.00"; };
    const Case cases[] = {
        {"a Start corrected", firstBilled, startCorrected, {}},
        {"a Start and a length corrected", firstBilled, startAndRateCorrected,
         {QStringLiteral("the session of 2026-12-01 at 9:00 AM (Design): billed elsewhere, charged 1:00 at 60.00 "
                         "(60.00), now 0:30 at 60.00 (30.00)")}},
        {"moved to another day and renamed", firstBilled, redated,
         {QStringLiteral("the session of 2026-12-01 at 9:00 AM (Design): billed elsewhere, charged 1:00 at 60.00 "
                         "(60.00) on 2026-12-01, now 1:00 at 60.00 (60.00) on 2026-12-04")}},
        {"one of two receipts alike corrected", parkingsBilled, secondParkingCorrected,
         {QStringLiteral("the expense \"Parking\" of 2026-12-02: billed elsewhere, charged 5.00, now 6.00")}},
    };
    ProjectData base = baseProject();
    base.expenses = {parking("5.00", 0), parking("5.00", 0)};
    base = withIds(base);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectData billing = base, correcting = base;
        c.billed(billing);
        c.corrected(correcting);
        for (const bool correctedLast : {true, false}) {
            SCOPED_TRACE(correctedLast ? "the correction saved last" : "the billing saved last");
            const MergeResult r =
                correctedLast ? mergeProjects(base, billing, correcting) : mergeProjects(base, correcting, billing);
            EXPECT_TRUE(r.kept.isEmpty()) << r.kept.join(u';').toStdString();
            QList<quint64> ids;
            for (const QList<Row>* list : {&r.merged.sessions, &r.merged.expenses})
                for (const Row& row : *list)
                    ids << row.id;
            // Every row once, each its own.
            EXPECT_EQ(ids.size(), base.sessions.size() + base.expenses.size());
            EXPECT_EQ(QSet<quint64>(ids.cbegin(), ids.cend()).size(), ids.size());
            // The corrected cells stand, billed where the billing side
            // billed them.
            ProjectData expected = correcting;
            c.billed(expected);
            QStringList got = rowLines(r.merged), want = rowLines(expected);
            got.sort();
            want.sort();
            EXPECT_EQ(got.join(u'\n').toStdString(), want.join(u'\n').toStdString());
            if (correctedLast)
                EXPECT_EQ(r.billedChanged, c.billedTold);
            else
                EXPECT_EQ(r.billedChanged.size(), c.billedTold.size());
        }
    }
}

// A charge is compared by its values: "120" and "120.00" are one amount,
// "2026-12-12" and "12/12/2026" one date, "60" and "60.00" one rate; a
// session billed on one side whose amount the other wrote in another form
// is no charge changed, never told.
TEST(ProjectMerge3, ChargesCompareByTheirValuesNotTheirTexts)
{
    const struct {
        const char* what;
        int column;
        const char *billedAs, *writtenAs;
        bool same;
    } cases[] = {
        {"an amount without its cents", sessionCol::Amount, "120.00", "120", true},
        {"an amount with a currency", sessionCol::Amount, "120.00", "$120.00", true},
        {"a rate without its cents", sessionCol::Rate, "60.00", "60", true},
        {"a date in another form", sessionCol::Date, "2026-12-12", "12/12/2026", true},
        {"another amount", sessionCol::Amount, "120.00", "120.50", false},
        {"another date", sessionCol::Date, "2026-12-12", "2026-12-13", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Row billed = session("2026-12-12", "Design", "120", "120.00");
        billed.cells[sessionCol::Rate] = QStringLiteral("60.00");
        billed.cells[c.column] = QString::fromLatin1(c.billedAs);
        Row written = billed;
        written.cells[c.column] = QString::fromLatin1(c.writtenAs);
        EXPECT_EQ(chargedForm(RowList::Sessions, billed, "60.00") == chargedForm(RowList::Sessions, written, "60.00"),
                  c.same);

        // Through the merge: billed here, written otherwise there.
        ProjectData base = withIds(baseProject());
        base.sessions = {billed};
        base.sessions[0].id = 7;
        ProjectData here = base, there = base;
        here.sessions[0] = billedRow(here.sessions[0]);
        there.sessions[0].cells[c.column] = QString::fromLatin1(c.writtenAs);
        const MergeResult r = mergeProjects(base, there, here);
        ASSERT_EQ(r.merged.sessions.size(), 1);
        EXPECT_TRUE(r.merged.sessions[0].checked);
        EXPECT_EQ(r.billedChanged.isEmpty(), c.same) << r.billedChanged.join(u';').toStdString();
        // What is told keeps the texts as the user sees them.
        if (!c.same)
            EXPECT_TRUE(r.billedChanged.value(0).contains(QString::fromLatin1(c.writtenAs)))
                << r.billedChanged.join(u';').toStdString();
    }
}

// A file an older release wrote over a newer one holds no identities (its
// writer drops them): its rows are matched by what they hold, as before
// rows had identities, and nothing is lost or doubled; the rows this side
// holds keep their identities.
TEST(ProjectMerge3, AFileAnOlderReleaseWroteOverANewerOneLosesNothingAndMerges)
{
    ProjectData base = baseProject();
    base.sessions << session("2026-12-03", "Review", "30", "30.00");
    base = withIds(base);
    const auto withoutIds = [](ProjectData d) {
        for (QList<Row>* list : {&d.sessions, &d.expenses, &d.flatRates, &d.payments})
            for (Row& r : *list)
                r.id = 0;
        // As read back from the lines it wrote.
        return readProjectLines(writeProjectLines(d), ReadOptions());
    };
    // There (the older release): the first session billed, the expense
    // removed, a payment added. Here: the second session's description
    // typed, a session added.
    ProjectData there = base, here = base;
    there.sessions[0] = billedRow(there.sessions[0]);
    there.expenses.clear();
    there.payments << payment("2026-12-13", "70.00");
    there = withoutIds(there);
    here.sessions[1].cells[sessionCol::Description] = QStringLiteral("Build v2");
    here.sessions << session("2026-12-13", "Timed here", "30", "30.00");
    here.sessions.last().id = 0x999;
    const MergeResult r = mergeProjects(base, there, here);
    EXPECT_TRUE(r.kept.isEmpty()) << r.kept.join(u';').toStdString();
    ProjectData expected = here;
    expected.sessions[0] = billedRow(expected.sessions[0]);
    expected.expenses.clear();
    expected.payments << payment("2026-12-13", "70.00");
    QStringList got = rowLines(r.merged), want = rowLines(expected);
    got.sort();
    want.sort();
    EXPECT_EQ(testsupport::withoutRowIdentities(got).join(u'\n').toStdString(),
              testsupport::withoutRowIdentities(want).join(u'\n').toStdString());
    // The rows this side holds keep their identities.
    QList<quint64> ids;
    for (const Row& row : r.merged.sessions)
        ids << row.id;
    EXPECT_EQ(ids, (QList<quint64>{here.sessions[0].id, here.sessions[1].id, here.sessions[2].id, 0x999u}));
}

// Rows of a file without identities told apart by one cell alone: one side
// renamed the row and added another like it, the other renamed it alike.
// Whichever of its two rows the first side's renaming is taken for, the
// same change made on both is made once, and the row added stays: neither
// doubled nor lost.
TEST(ProjectMerge3, ARowChangedAlikeOnBothBesideARowOneSideAddedIsMadeOnce)
{
    ProjectData base = baseProject();
    base.sessions = {session("2026-03-10", "[r2]", "60", "60.00")};
    for (const bool addedFirst : {false, true}) {
        SCOPED_TRACE(addedFirst ? "the row added before the renamed one" : "after it");
        ProjectData there = base, here = base;
        there.sessions[0].cells[sessionCol::Description] = QStringLiteral("[r5]");
        there.sessions.insert(addedFirst ? 0 : 1, session("2026-03-10", "[r10]", "60", "60.00"));
        here.sessions[0].cells[sessionCol::Description] = QStringLiteral("[r5]");
        for (const bool hereLast : {true, false}) {
            const MergeResult r = hereLast ? mergeProjects(base, there, here) : mergeProjects(base, here, there);
            EXPECT_EQ(descriptions(r.merged.sessions).join(u' ').toStdString(), addedFirst ? "[r10] [r5]" : "[r5] [r10]");
            EXPECT_TRUE(r.kept.isEmpty()) << r.kept.join(u';').toStdString();
        }
    }
}

// A row one side knows as a piece of a row split (the other side's copy of
// it written before it knew) stays known so whichever side changed what:
// a later merge bills the piece as the row it was split from.
TEST(ProjectMerge3, WhatOneSideKnowsOfARowSplitIsKeptWhereTheOtherChangedTheRow)
{
    ProjectData base = withIds(baseProject());
    base.sessions = {session("2026-03-10", "Design", "60", "60.00"), session("2026-03-10", "Build", "60", "60.00")};
    base.sessions[0].id = 0x1001;
    base.sessions[1].id = 0x1002;
    ProjectData knows = base, changed = base;
    knows.sessions[1].splitFrom = 0x1001;
    changed.sessions[1].cells[sessionCol::Description] = QStringLiteral("Build and test");
    for (const bool knowsTheirs : {true, false}) {
        SCOPED_TRACE(knowsTheirs ? "theirs knows it a piece" : "mine knows it a piece");
        const MergeResult r = knowsTheirs ? mergeProjects(base, knows, changed) : mergeProjects(base, changed, knows);
        ASSERT_EQ(r.merged.sessions.size(), 2);
        EXPECT_EQ(r.merged.sessions[1].id, 0x1002u);
        EXPECT_EQ(r.merged.sessions[1].splitFrom, 0x1001u);
        EXPECT_EQ(r.merged.sessions[1].cells[sessionCol::Description], QStringLiteral("Build and test"));
    }
    // Where neither side changed anything but what it knows, that is kept.
    EXPECT_EQ(mergeProjects(base, knows, base).merged.sessions[1].splitFrom, 0x1001u);
}
