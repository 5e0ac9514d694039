// A project changed in both folders since they were last synchronized is
// merged from the version both held then, as two windows' saves on one
// folder are: the desk's billed marks and the laptop's new session both
// stay. A project one folder removed and made anew, or merged into
// another, while the other folder changed it, is told apart by what the
// project history records; and a project only opened and its window moved
// is no change that keeps it from a removal.

#include "FakeServices.h"
#include "SyncTestSupport.h"
#include "TestSupport.h"

#include "exchange/ProjectMerge.h"
#include "manager/ProjectCreation.h"
#include "manager/ProjectStore.h"
#include "platform/Files.h"
#include "preferences/FolderSync.h"
#include "preferences/sync/Bases.h"
#include "preferences/sync/Record.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectHistory.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>

namespace {

using namespace synctest;
using projectfile::ProjectData;
using projectfile::Row;

// The application's roads on the computer whose data folder is `folder`.
struct OnComputer {
    explicit OnComputer(const QString& folder) : was(PrefsModule::gDataFolder) { PrefsModule::gDataFolder = folder; }
    ~OnComputer() { PrefsModule::gDataFolder = was; }
    QString was;
};

// A session row told by the mark in its description ("[s1]"), on a day of
// its own, billed or not.
Row session(const QString& mark, int day = 10, bool billed = false, const QString& rate = "50.00")
{
    Row r{{QStringLiteral("2026-03-%1").arg(day, 2, 10, QChar('0')), "9:00 AM", "10:00 AM", "0:00", "1:00", rate,
           "50.00", mark, "60", billed ? "billed" : "notbilled", "", "", ""},
          billed};
    return r;
}

Row expense(const QString& mark, const QString& amount = "12.00", bool billed = false)
{
    return Row{{"2026-03-11", mark, amount, "", "", amount, billed ? "billed" : "notbilled"}, billed};
}

// As the application writes it: read back and written again gives the
// same bytes (the values a reader fills in, such as the status, written).
QByteArray bytesOf(const ProjectData& d)
{
    const QStringList once = projectfile::writeProjectLines(d);
    return (projectfile::writeProjectLines(projectfile::readProjectLines(once, {})).join('\n') + '\n').toUtf8();
}

ProjectData project(const QList<Row>& sessions, const QList<Row>& expenses = {})
{
    ProjectData d;
    d.rate = "50.00";
    d.sessions = sessions;
    d.expenses = expenses;
    return d;
}

ProjectData readProject(const QString& path) { return projectfile::readProjectFile(path, {}); }

// The rows a project holds, each by its mark, with "*" for a billed one.
QStringList rowsIn(const ProjectData& d)
{
    QStringList rows;
    for (const Row& r : d.sessions)
        rows << r.cells.value(projectfile::sessionCol::Description) + (r.checked ? "*" : "");
    for (const Row& r : d.expenses)
        rows << r.cells.value(projectfile::itemCol::Description) + (r.checked ? "*" : "");
    rows.sort();
    return rows;
}
QStringList rowsIn(const QString& path) { return rowsIn(readProject(path)); }

// The project file as the application saves it: read, changed, written
// (a save that would write the very bytes there leaves the file and its
// time alone).
void edit(const QString& path, const std::function<void(ProjectData&)>& change, const QDateTime& time)
{
    ProjectData d = readProject(path);
    change(d);
    if (const QByteArray bytes = bytesOf(d); bytes != testsupport::readFile(path))
        put(path, bytes, time);
}

// The window of a project only opened, and moved: its place in the file.
void moveWindow(const QString& path, const QDateTime& time)
{
    edit(path, [](ProjectData& d) {
        d.windowLeft = QString::number(d.windowLeft.toInt() + 40);
        d.windowWidth = "900";
    }, time);
}

void makeProject(const QString& folder, const QString& name, const ProjectData& d, const QDateTime& time)
{
    OnComputer on(folder);
    put(folder + "/" + name, bytesOf(d), time);
    ASSERT_TRUE(projectStore::recordInHistory(folder, {projectfile::newEvent(projectfile::EventKind::Made, {}, name)})
                    .isEmpty());
}

// The projects of a folder with their rows, as an expectation shows them.
std::map<QString, QStringList> projectsOf(const QString& folder)
{
    std::map<QString, QStringList> projects;
    for (const QString& name : platform::folderEntries(folder))
        if (name.contains(QStringLiteral(" - ")) && QFileInfo(folder + "/" + name).isFile())
            projects[name] = rowsIn(folder + "/" + name);
    return projects;
}

std::string shown(const std::map<QString, QStringList>& projects)
{
    QStringList out;
    for (const auto& [name, rows] : projects)
        out << name + ": " + rows.join(' ');
    return out.join('\n').toStdString();
}

const QString kSite = "Acme - Site";

class ProjectMergeSyncTest : public TwoComputersTest {
protected:
    // Both computers share "Acme - Site" with two unbilled sessions.
    void shareSite(const ProjectData& d = project({session("[s1]", 1), session("[s2]", 2)}), bool roof = false)
    {
        fresh();
        put(m + "/" + kSite, bytesOf(d), at(0));
        // A folder that lacks every project it held is taken for one made
        // anew, whose removals are not carried.
        if (roof)
            put(m + "/Bob - Roof", bytesOf(project({session("[r1]", 1)})), at(0));
        shareWhatMHolds();
    }
    // Runs in the order given (true: the desk, M), none failing.
    QList<folderSync::Report> runs(std::initializer_list<bool> desks)
    {
        QList<folderSync::Report> reports;
        for (const bool desk : desks) {
            reports << (desk ? syncM() : syncL());
            EXPECT_TRUE(reports.last().failed.isEmpty()) << toldText(reports.last());
            EXPECT_TRUE(reports.last().notCarried.isEmpty()) << toldText(reports.last());
        }
        return reports;
    }
    void expectEverywhere(std::map<QString, QStringList> expected)
    {
        for (auto& [name, rows] : expected)
            rows.sort();
        for (const QString& f : {m, l, shared})
            EXPECT_EQ(shown(projectsOf(f)), shown(expected)) << qPrintable(f);
    }
};

// The desk invoices "Acme - Site" and answers Check (both sessions billed),
// and synchronizes; the laptop, not synchronized since, times a session in
// it, or only opens it and moves its window. Whichever synchronizes first,
// every folder ends with both invoiced sessions billed and the laptop's
// session unbilled, merged once and told so.
TEST_F(ProjectMergeSyncTest, ADesksCheckAndALaptopsSessionAreBothKept)
{
    const struct {
        const char* what;
        bool laptopTimes; // else it only moves the window
        bool deskFirst;
    } cases[] = {
        {"the laptop times a session, the desk synchronizes first", true, true},
        {"the laptop times a session, the laptop synchronizes first", true, false},
        {"the laptop only moves the window, the desk first", false, true},
        {"the laptop only moves the window, the laptop first", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shareSite();
        edit(m + "/" + kSite, [](ProjectData& d) {
            for (Row& r : d.sessions) {
                r.checked = true;
                r.cells[projectfile::sessionCol::Billed] = "billed";
            }
        }, at(10));
        if (c.laptopTimes)
            edit(l + "/" + kSite, [](ProjectData& d) { d.sessions << session("[l1]", 3); }, at(20));
        else
            moveWindow(l + "/" + kSite, at(20));
        const QList<folderSync::Report> reports =
            runs({c.deskFirst, !c.deskFirst, c.deskFirst, !c.deskFirst});
        QStringList expected{"[s1]*", "[s2]*"};
        if (c.laptopTimes)
            expected << "[l1]";
        expectEverywhere({{kSite, expected}});
        int merged = 0;
        for (const folderSync::Report& r : reports) {
            merged += int(r.merged.size());
            EXPECT_TRUE(r.bothChanged.isEmpty()) << toldText(r);
        }
        EXPECT_EQ(merged, 1);
        // Nothing left to do.
        for (const bool desk : {true, false}) {
            const folderSync::Report again = desk ? syncM() : syncL();
            EXPECT_EQ(again.copied + again.trashed, 0) << toldText(again);
        }
    }
}

// Two days' work in one project between two synchronizations, and a third
// computer's: an expense on the desk, a session on the laptop, a session
// on a computer at home, each merged in as it meets the others.
TEST_F(ProjectMergeSyncTest, EveryComputersWorkInOneProjectMeetsInEveryFolder)
{
    shareSite();
    const QString home = root + "/H/Hourvane Projects";
    QDir().mkpath(home);
    ASSERT_TRUE(folderSync::synchronize(home, shared).failed.isEmpty());
    edit(m + "/" + kSite, [](ProjectData& d) { d.expenses << expense("[e1]"); }, at(10));
    edit(l + "/" + kSite, [](ProjectData& d) { d.sessions << session("[l1]", 3); }, at(20));
    edit(home + "/" + kSite, [](ProjectData& d) { d.sessions << session("[h1]", 4); }, at(30));
    runs({true, false});
    ASSERT_TRUE(folderSync::synchronize(home, shared).failed.isEmpty());
    runs({true, false});
    const QStringList all{"[e1]", "[h1]", "[l1]", "[s1]", "[s2]"};
    expectEverywhere({{kSite, all}});
    EXPECT_EQ(rowsIn(home + "/" + kSite), all);
}

// One value of a row changed differently in both folders (an amount typed
// 35.00 on the desk and 40.00 on the laptop): the row stays once, with the
// value of the version changed last, and the rest of both is merged; the
// user is told what was kept and what the other held, and the other
// version is in the Trash.
TEST_F(ProjectMergeSyncTest, AValueChangedDifferentlyInBothIsKeptOnceAndTold)
{
    shareSite(project({session("[s1]", 1)}, {expense("[e1]", "30.00")}));
    edit(m + "/" + kSite, [](ProjectData& d) {
        d.expenses[0].cells[projectfile::itemCol::Amount] = "35.00";
        d.sessions << session("[d1]", 5);
    }, at(10));
    edit(l + "/" + kSite, [](ProjectData& d) { d.expenses[0].cells[projectfile::itemCol::Amount] = "40.00"; }, at(20));
    const QList<folderSync::Report> reports = runs({true, false, true});
    expectEverywhere({{kSite, {"[d1]", "[e1]", "[s1]"}}});
    const ProjectData merged = readProject(m + "/" + kSite);
    EXPECT_EQ(merged.expenses[0].cells[projectfile::itemCol::Amount], "40.00");
    ASSERT_EQ(reports[1].merged.size(), 1);
    const folderSync::MergedProject& told = reports[1].merged[0];
    ASSERT_EQ(told.kept.size(), 1);
    // Named by the folders: the laptop's, changed last, kept.
    EXPECT_TRUE(told.kept[0].contains("\"40.00\" in Folder 1 (kept), \"35.00\" in Folder 2"))
        << qPrintable(told.kept[0]);
    EXPECT_TRUE(folderSync::toldOf(reports[1]).detail.contains(told.kept[0]));
    // The version overruled is in the Trash.
    EXPECT_TRUE(trashContents().join('\n').contains("35.00"));
}

// Without a version to merge from (what the pair kept is gone), the newer
// version is kept and the other one goes to the Trash, as before, told.
// The project's notes typed differently in both folders merge as a row's
// cells do: the rows of both stay, the notes of the version changed last
// are kept, told with what the other held, and the other version is in the
// Trash.
TEST_F(ProjectMergeSyncTest, WithoutAVersionToMergeFromTheNewerIsKeptAndNotesChangedInBothMergeKeepingTheNewer)
{
    for (const bool keptGone : {false, true}) {
        SCOPED_TRACE(keptGone ? "what the pair kept is gone" : "the notes changed on both");
        shareSite();
        edit(m + "/" + kSite, [&](ProjectData& d) {
            d.sessions << session("[d1]", 5);
            if (!keptGone)
                d.notes = "desk notes";
        }, at(10));
        edit(l + "/" + kSite, [&](ProjectData& d) {
            d.sessions << session("[l1]", 6);
            if (!keptGone)
                d.notes = "laptop notes";
        }, at(20));
        if (keptGone)
            ASSERT_TRUE(QDir(folderSync::basesFolder(folderSync::recordFolder())).removeRecursively());
        const QList<folderSync::Report> reports = runs({true, false, true});
        ASSERT_EQ(reports[1].bothChanged.size(), keptGone ? 1 : 0);
        ASSERT_EQ(reports[1].unmerged.size(), keptGone ? 1 : 0) << toldText(reports[1]);
        if (keptGone) {
            expectEverywhere({{kSite, {"[l1]", "[s1]", "[s2]"}}});
            // Told why it could not be merged.
            EXPECT_TRUE(folderSync::toldOf(reports[1]).detail.contains(
                QStringLiteral("it could not be merged: no version of it that both folders held")))
                << toldText(reports[1]);
        } else {
            expectEverywhere({{kSite, {"[d1]", "[l1]", "[s1]", "[s2]"}}});
            EXPECT_EQ(readProject(m + "/" + kSite).notes, "laptop notes");
            EXPECT_EQ(readProject(l + "/" + kSite).notes, "laptop notes");
            ASSERT_EQ(reports[1].merged.size(), 1);
            const folderSync::MergedProject& told = reports[1].merged[0];
            ASSERT_EQ(told.kept.size(), 1);
            // Named by the folders: the laptop's, changed last, kept.
            EXPECT_EQ(told.kept[0].toStdString(),
                      "the notes: \"laptop notes\" in Folder 1 (kept), \"desk notes\" in Folder 2");
            EXPECT_TRUE(folderSync::toldOf(reports[1]).detail.contains(told.kept[0])) << toldText(reports[1]);
        }
        EXPECT_TRUE(trashContents().join('\n').contains("[d1]"));
    }
}

// A session billed in one folder (its invoice checked there) whose End the
// other folder corrected stays once and billed, with the correction, and
// the run tells what was charged and what it is now; nothing is in the
// Trash for it, as nothing of either version is lost.
TEST_F(ProjectMergeSyncTest, ARowBilledInOneFolderWhoseChargeTheOtherChangedStaysBilledAndIsTold)
{
    shareSite(project({session("[s1]", 1)}));
    edit(m + "/" + kSite, [](ProjectData& d) {
        d.sessions[0].checked = true;
        d.sessions[0].cells[projectfile::sessionCol::Billed] = "billed";
    }, at(10));
    edit(l + "/" + kSite, [](ProjectData& d) {
        Row& r = d.sessions[0];
        r.cells[projectfile::sessionCol::End] = "10:30 AM";
        r.cells[projectfile::sessionCol::Minutes] = "90";
        r.cells[projectfile::sessionCol::Amount] = "75.00";
    }, at(20));
    const QList<folderSync::Report> reports = runs({true, false, true});
    expectEverywhere({{kSite, {"[s1]*"}}}); // billed
    for (const QString& folder : {m, l}) {
        const ProjectData d = readProject(folder + "/" + kSite);
        ASSERT_EQ(d.sessions.size(), 1);
        EXPECT_TRUE(d.sessions[0].checked);
        EXPECT_EQ(d.sessions[0].cells[projectfile::sessionCol::Amount], "75.00");
    }
    ASSERT_EQ(reports[1].merged.size(), 1);
    const folderSync::MergedProject& told = reports[1].merged[0];
    EXPECT_TRUE(told.kept.isEmpty());
    EXPECT_EQ(told.trashed, 0);
    ASSERT_EQ(told.billedChanged.size(), 1);
    EXPECT_EQ(told.billedChanged[0].toStdString(),
              "the session of 2026-03-01 at 9:00 AM ([s1]): billed in Folder 2, charged 1:00 at "
              "50.00 (50.00), now 1:30 at 50.00 (75.00)");
    EXPECT_TRUE(folderSync::toldOf(reports[1]).detail.contains(told.billedChanged[0])) << toldText(reports[1]);
}

namespace {

// The project file as a window saves it: every row with an identity of
// its own.
void editInWindow(const QString& path, const std::function<void(ProjectData&)>& change, const QDateTime& time)
{
    edit(path, [&](ProjectData& d) {
        change(d);
        projectfile::giveRowIds(d);
    }, time);
}

ProjectData withIds(ProjectData d)
{
    projectfile::giveRowIds(d);
    return d;
}

Row billed(Row r, bool session)
{
    r.checked = true;
    r.cells[session ? int(projectfile::sessionCol::Billed) : int(projectfile::itemCol::Billed)] = "billed";
    return r;
}

} // namespace

// The desk answers Check for the sessions and expenses of "Acme - Site"
// and synchronizes; the laptop, not synchronized since, corrects a
// session's Start, moves it to another day, splits a two-hour session, or
// corrects one of two receipts alike. Whichever synchronizes first, every
// folder holds each row once and billed, with the laptop's correction, the
// split piece billed too; what was charged otherwise is told, a split as a
// split; nothing is in the Trash for it.
TEST_F(ProjectMergeSyncTest, ARowCorrectedInOneFolderWhileTheOtherBilledItStaysOneRowBilledEverywhere)
{
    using Change = std::function<void(ProjectData&)>;
    namespace sc = projectfile::sessionCol;
    const struct {
        const char* name;
        Change laptop;
        QStringList rows;
        const char* told; // "" for nothing told
    } cases[] = {
        {"a Start corrected",
         [](ProjectData& d) {
             d.sessions[0].cells[sc::Start] = "9:15 AM";
             d.sessions[0].cells[sc::Minutes] = "45";
             d.sessions[0].cells[sc::Amount] = "37.50";
         },
         {"[p1]*", "[p1]*", "[s1]*", "[s2]*"},
         "the session of 2026-03-01 at 9:00 AM ([s1]): billed in Folder %1, charged 1:00 at 50.00 (50.00), now 0:45 "
         "at 50.00 (37.50)"},
        {"moved to another day", [](ProjectData& d) { d.sessions[1].cells[sc::Date] = "2026-03-09"; },
         {"[p1]*", "[p1]*", "[s1]*", "[s2]*"},
         "the session of 2026-03-02 at 9:00 AM ([s2]): billed in Folder %1, charged 1:00 at 50.00 (50.00) on "
         "2026-03-02, now 1:00 at 50.00 (50.00) on 2026-03-09"},
        {"one of two receipts alike corrected", [](ProjectData& d) { d.expenses[1].cells[2] = "13.00"; },
         {"[p1]*", "[p1]*", "[s1]*", "[s2]*"},
         "the expense \"[p1]\" of 2026-03-11: billed in Folder %1, charged 12.00, now 13.00"},
        {"split in two",
         [](ProjectData& d) {
             d.sessions[0].cells[sc::End] = "9:30 AM";
             d.sessions[0].cells[sc::Minutes] = "30";
             d.sessions[0].cells[sc::Amount] = "25.00";
             Row piece = d.sessions[0];
             piece.id = 0;
             piece.cells[sc::Start] = "9:30 AM";
             piece.cells[sc::End] = "10:00 AM";
             d.sessions.insert(1, piece);
         },
         {"[p1]*", "[p1]*", "[s1]*", "[s1]*", "[s2]*"},
         "the session of 2026-03-01 at 9:00 AM ([s1]): split in Folder %2 into 9:00 AM-9:30 AM and 9:30 AM-10:00 "
         "AM, both billed as charged in Folder %1 (1:00 at 50.00 (50.00))"},
    };
    for (const auto& c : cases)
        for (const bool deskFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (deskFirst ? ", the desk synchronizes first" : ", the laptop first"));
            shareSite(withIds(project({session("[s1]", 1), session("[s2]", 2)}, {expense("[p1]"), expense("[p1]")})));
            editInWindow(m + "/" + kSite, [](ProjectData& d) {
                for (Row& r : d.sessions)
                    r = billed(r, true);
                for (Row& r : d.expenses)
                    r = billed(r, false);
            }, at(deskFirst ? 10 : 20));
            editInWindow(l + "/" + kSite, c.laptop, at(deskFirst ? 20 : 10));
            const QList<folderSync::Report> reports = runs({deskFirst, !deskFirst, deskFirst});
            expectEverywhere({{kSite, c.rows}});
            for (const folderSync::Report& r : reports) {
                EXPECT_TRUE(r.bothChanged.isEmpty()) << toldText(r);
                EXPECT_TRUE(r.unmerged.isEmpty()) << toldText(r);
            }
            ASSERT_EQ(reports[1].merged.size(), 1) << toldText(reports[1]);
            const folderSync::MergedProject& told = reports[1].merged[0];
            EXPECT_TRUE(told.kept.isEmpty()) << told.kept.join(u'\n').toStdString();
            EXPECT_EQ(told.trashed, 0);
            // Named by the folders of the run that merged: its own is Folder 1.
            const int deskFolder = deskFirst ? 2 : 1;
            ASSERT_EQ(told.billedChanged.size(), 1);
            EXPECT_EQ(told.billedChanged[0].toStdString(),
                      QString::fromUtf8(c.told).arg(deskFolder).arg(3 - deskFolder).toStdString());
            // Nothing of it is charged again.
            const ProjectData d = readProject(m + "/" + kSite);
            EXPECT_EQ(d.storedTotals.timeCharges, "0.00");
            EXPECT_EQ(d.storedTotals.expenses, "0.00");
        }
}

// A year's end: the desk stores (or deletes) last year's "P0001 - Project
// 1" and makes a new project under its name; the laptop, not synchronized
// since, adds a late session to last year's project, or only moves its
// window. Desk, laptop, desk: every folder holds the new project under the
// name; the late session stands in a version of last year's project kept
// under a name of its own, told, and the rest of last year's project only
// where it was stored or deleted to; a window only moved leaves nothing to
// keep.
TEST_F(ProjectMergeSyncTest, AProjectStoredOrDeletedAndMadeAnewKeepsItsNameAndTheOldOnesChangeApart)
{
    const QString name = "P0001 - Project 1";
    const struct {
        const char* what;
        bool store;
        bool lateSession;
    } cases[] = {
        {"stored, a late session", true, true},
        {"deleted, a late session", false, true},
        {"stored, the window moved", true, false},
        {"deleted, the window moved", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        put(m + "/" + name, bytesOf(project({session("[y1]", 1), session("[y2]", 2)})), at(0));
        shareWhatMHolds();
        {
            OnComputer on(m);
            if (c.store) {
                QDir().mkpath(root + "/stored");
                ASSERT_EQ(projectStore::storeProjectFile(m + "/" + name, root + "/stored"),
                          projectStore::Transfer::Done);
            } else {
                ASSERT_EQ(projectStore::trashProjectFile(m + "/" + name), projectStore::Transfer::Done);
            }
        }
        makeProject(m, name, project({session("[n1]", 20)}), at(10));
        if (c.lateSession)
            edit(l + "/" + name, [](ProjectData& d) { d.sessions << session("[late]", 3); }, at(20));
        else
            moveWindow(l + "/" + name, at(20));
        QDir(testsupport::trashFolder()).removeRecursively();
        const QSet<QString> deskKnew = projectfile::eventIds(projectfile::readProjectHistory(m));
        const QSet<QString> laptopKnew = projectfile::eventIds(projectfile::readProjectHistory(l));
        const QList<folderSync::Report> reports = runs({true, false, true});
        std::map<QString, QStringList> expected{{name, {"[n1]"}}};
        QList<folderSync::KeptApart> kept;
        for (const folderSync::Report& r : reports)
            kept << r.keptApart;
        if (c.lateSession) {
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(kept[0].path, name);
            EXPECT_TRUE(kept[0].kept.startsWith(name + " (version kept ")) << qPrintable(kept[0].kept);
            // Only what the laptop did: the rest went where it was stored or
            // deleted to.
            expected[kept[0].kept] = {"[late]"};
            EXPECT_TRUE(folderSync::toldOf(reports[1]).detail.contains(kept[0].kept));
        } else {
            EXPECT_TRUE(kept.isEmpty());
        }
        expectEverywhere(expected);
        // The history tells the earlier project brought back under the
        // name kept, to a reader that knew it (a window of the laptop's
        // that showed it follows it there), and the new one staying under
        // its name to a reader that knew the new one.
        if (c.lateSession)
            for (const QString& f : {m, l, shared}) {
                const QList<projectfile::ProjectEvent> events = projectfile::readProjectHistory(f);
                const projectfile::Fate earlier = projectfile::fateSince(events, laptopKnew, name);
                EXPECT_EQ(earlier.kind, projectfile::Fate::Renamed) << qPrintable(f);
                EXPECT_EQ(earlier.name, kept[0].kept) << qPrintable(f);
                EXPECT_EQ(projectfile::fateSince(events, deskKnew, name).kind, projectfile::Fate::Nothing)
                    << qPrintable(f);
            }
        for (const bool desk : {true, false}) {
            const folderSync::Report again = desk ? syncM() : syncL();
            EXPECT_EQ(again.copied + again.trashed, 0) << toldText(again);
        }
    }
}

// A year's end on the desk while two other computers still work on last
// year's project, one adding a late session, the other checking its
// invoice: every folder ends with the new project under the name and one
// version of last year's kept under a name of its own, never two. It holds
// the late session, and the rows the other computer checked, billed: last
// year's rows that went with the deletion, each kept once where a computer
// changed it, as what a computer changed in the earlier project is.
TEST_F(ProjectMergeSyncTest, LastYearsProjectChangedOnTwoComputersIsKeptApartOnce)
{
    const QString name = "P0001 - Project 1";
    put(m + "/" + name, bytesOf(project({session("[y1]", 1), session("[y2]", 2)})), at(0));
    put(m + "/Bob - Roof", bytesOf(project({session("[r1]", 1)})), at(0));
    shareWhatMHolds();
    const QString home = root + "/H/Hourvane Projects";
    QDir().mkpath(home);
    ASSERT_TRUE(folderSync::synchronize(home, shared).failed.isEmpty());
    {
        OnComputer on(m);
        ASSERT_EQ(projectStore::trashProjectFile(m + "/" + name), projectStore::Transfer::Done);
    }
    makeProject(m, name, project({session("[n1]", 20)}), at(10));
    edit(l + "/" + name, [](ProjectData& d) { d.sessions << session("[late]", 3); }, at(20));
    edit(home + "/" + name, [](ProjectData& d) {
        for (Row& r : d.sessions)
            r.checked = true;
    }, at(30));
    int unmerged = 0;
    for (int round = 0; round < 2; ++round) {
        runs({true, false});
        const folderSync::Report r = folderSync::synchronize(home, shared);
        ASSERT_TRUE(r.failed.isEmpty());
        unmerged += int(r.unmerged.size());
    }
    runs({true, false});
    EXPECT_EQ(unmerged, 0);
    std::map<QString, QStringList> expected{{name, {"[n1]"}}, {"Bob - Roof", {"[r1]"}}};
    for (const auto& [project, rows] : projectsOf(m))
        if (project.startsWith(name + " (version kept"))
            expected[project] = {"[late]", "[y1]*", "[y2]*"};
    ASSERT_EQ(expected.size(), 3u) << shown(projectsOf(m));
    expectEverywhere(expected);
    EXPECT_EQ(shown(projectsOf(home)), shown(expected));
}

// A year's end while the laptop invoices last year's project: it answers
// Check, synchronizes, then times a late session; the desk stores the
// project and makes a new one under its name, and synchronizes, keeping the
// billed rows apart under a name of their own. The laptop's next run
// follows last year's project there: the late session joins the billed
// rows, which stay billed, and nothing goes to the Trash.
TEST_F(ProjectMergeSyncTest, ALateSessionAfterAChecksFollowsLastYearsProjectKeptApart)
{
    const QString name = "P0001 - Project 1";
    put(m + "/" + name, bytesOf(project({session("[y1]", 1), session("[y2]", 2)})), at(0));
    shareWhatMHolds();
    edit(l + "/" + name, [](ProjectData& d) {
        for (Row& r : d.sessions)
            r.checked = true;
    }, at(10));
    runs({false});
    edit(l + "/" + name, [](ProjectData& d) { d.sessions << session("[late]", 3); }, at(20));
    {
        OnComputer on(m);
        QDir().mkpath(root + "/stored");
        ASSERT_EQ(projectStore::storeProjectFile(m + "/" + name, root + "/stored"), projectStore::Transfer::Done);
    }
    makeProject(m, name, project({session("[n1]", 20)}), at(30));
    QDir(testsupport::trashFolder()).removeRecursively();
    runs({true, false, true});
    std::map<QString, QStringList> expected{{name, {"[n1]"}}};
    for (const auto& [project, rows] : projectsOf(m))
        if (project.startsWith(name + " (version kept"))
            expected[project] = {"[y1]*", "[y2]*", "[late]"};
    ASSERT_EQ(expected.size(), 2u) << shown(projectsOf(m));
    expectEverywhere(expected);
    EXPECT_FALSE(trashContents().join('\n').contains("[late]"));
}

// The desk merges P2 into P1 (Merge Projects); the laptop, not synchronized
// since, times a session in P2, or corrects one of P2's sessions, or only
// moves P2's window. Desk, laptop, desk: P2 comes back in no folder, P1
// holds each of P2's rows once, with the laptop's change, and a second
// merge has nothing to double.
TEST_F(ProjectMergeSyncTest, AProjectMergedIntoAnotherTakesTheOtherFoldersChangeWithItAndStaysGone)
{
    const QString p1 = "Acme - P1";
    const QString p2 = "Acme - P2";
    const struct {
        const char* what;
        std::function<void(const QString&)> onLaptop;
        QStringList p1Rows;
        bool told;
    } cases[] = {
        {"a session timed in P2",
         [](const QString& f) { edit(f, [](ProjectData& d) { d.sessions << session("[l1]", 9, false, ""); }, at(20)); },
         {"[a1]", "[b1]", "[b2]", "[l1]"}, true},
        {"a description corrected in P2",
         [](const QString& f) {
             edit(f, [](ProjectData& d) { d.sessions[1].cells[projectfile::sessionCol::Description] = "[b2x]"; },
                  at(20));
         },
         {"[a1]", "[b1]", "[b2x]"}, true},
        {"P2's window moved", [](const QString& f) { moveWindow(f, at(20)); }, {"[a1]", "[b1]", "[b2]"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        put(m + "/" + p1, bytesOf(project({session("[a1]", 1)})), at(0));
        // Its sessions charge the project's rate, which they keep in P1.
        ProjectData two = project({session("[b1]", 2, false, ""), session("[b2]", 3, false, "")});
        two.rate = "80.00";
        put(m + "/" + p2, bytesOf(two), at(0));
        shareWhatMHolds();
        {
            OnComputer on(m);
            projectMerge::Options o;
            const projectMerge::Outcome out =
                projectMerge::runMerge(projectMerge::planMerge({p1, p2}, 0, m), m, o);
            ASSERT_TRUE(out.merged) << qPrintable(out.problem);
        }
        c.onLaptop(l + "/" + p2);
        QDir(testsupport::trashFolder()).removeRecursively();
        const QList<folderSync::Report> reports = runs({true, false, true});
        expectEverywhere({{p1, c.p1Rows}});
        for (const Row& r : readProject(l + "/" + p1).sessions)
            if (r.cells[projectfile::sessionCol::Description] != "[a1]")
                EXPECT_EQ(r.cells[projectfile::sessionCol::Rate], "80.00") << qPrintable(r.cells.join(' '));
        QList<folderSync::MergedInto> told;
        for (const folderSync::Report& r : reports)
            told << r.mergedInto;
        EXPECT_EQ(told.size(), c.told ? 1 : 0);
        if (c.told)
            EXPECT_EQ(told[0], (folderSync::MergedInto{p2, p1, 2, false})); // the shared folder, in the laptop's run
        for (const bool desk : {true, false}) {
            const folderSync::Report again = desk ? syncM() : syncL();
            EXPECT_EQ(again.copied + again.trashed, 0) << toldText(again);
        }
    }
}

// The desk deletes P1; the laptop had only opened it and moved its window.
// P1 is gone from every folder after one round, and told as a removal.
TEST_F(ProjectMergeSyncTest, AProjectDeletedOnOneComputerStaysGoneWhereTheOtherOnlyLookedAtIt)
{
    for (const bool deskFirst : {true, false}) {
        SCOPED_TRACE(deskFirst ? "the desk first" : "the laptop first");
        shareSite(project({session("[s1]", 1), session("[s2]", 2)}), true);
        {
            OnComputer on(m);
            ASSERT_EQ(projectStore::trashProjectFile(m + "/" + kSite), projectStore::Transfer::Done);
        }
        moveWindow(l + "/" + kSite, at(20));
        const QList<folderSync::Report> reports = runs({deskFirst, !deskFirst, deskFirst});
        expectEverywhere({{"Bob - Roof", {"[r1]"}}});
        for (const folderSync::Report& r : reports)
            EXPECT_TRUE(r.keptChanged.isEmpty()) << toldText(r);
    }
}

// The runs of the desk and of the laptop meeting what both did, one of them
// stopped at any item, at any step of a replacement or by a full disk at
// any write, then the runs go on complete: every folder ends as the runs
// without a stop leave it, and nothing is left in the making. The desk
// checks the invoice while the laptop times a session; the desk stores
// last year's project and makes a new one under its name while the laptop
// adds a late session to the old one; the desk merges P2 into P1 while
// the laptop times a session in P2.
TEST_F(ProjectMergeSyncTest, ARunStoppedAnywhereEndsAsOneWithoutAStop)
{
    const QString year = "P0001 - Project 1";
    const struct {
        const char* what;
        std::function<void()> prepare; // both computers' work, then the desk's run
        std::map<QString, QStringList> expected;
    } cases[] = {
        {"a Check and a session",
         [&] {
             shareSite();
             edit(m + "/" + kSite, [](ProjectData& d) { d.sessions[0].checked = true; }, at(10));
             edit(l + "/" + kSite, [](ProjectData& d) { d.sessions << session("[l1]", 3); }, at(20));
         },
         {{kSite, {"[l1]", "[s1]*", "[s2]"}}}},
        {"a year's end and a late session",
         [&] {
             shareSite();
             put(m + "/" + year, bytesOf(project({session("[y1]", 1)})), at(1));
             ASSERT_TRUE(syncM().failed.isEmpty());
             ASSERT_TRUE(syncL().failed.isEmpty());
             OnComputer on(m);
             QDir().mkpath(root + "/stored");
             ASSERT_EQ(projectStore::storeProjectFile(m + "/" + year, root + "/stored"), projectStore::Transfer::Done);
             makeProject(m, year, project({session("[n1]", 20)}), at(10));
             edit(l + "/" + year, [](ProjectData& d) { d.sessions << session("[late]", 3); }, at(20));
         },
         {{kSite, {"[s1]", "[s2]"}}, {year, {"[n1]"}}, {year + " (version kept)", {"[late]"}}}},
        {"a merge and a session in the project merged",
         [&] {
             shareSite();
             put(m + "/Acme - P2", bytesOf(project({session("[b1]", 2)})), at(1));
             ASSERT_TRUE(syncM().failed.isEmpty());
             ASSERT_TRUE(syncL().failed.isEmpty());
             OnComputer on(m);
             const projectMerge::Outcome out =
                 projectMerge::runMerge(projectMerge::planMerge({kSite, "Acme - P2"}, 0, m), m, {});
             ASSERT_TRUE(out.merged) << qPrintable(out.problem);
             edit(l + "/Acme - P2", [](ProjectData& d) { d.sessions << session("[l1]", 3); }, at(20));
         },
         {{kSite, {"[b1]", "[l1]", "[s1]", "[s2]"}}}},
    };
    // The versions kept apart are named by when they were kept.
    const auto held = [](const QString& folder) {
        std::map<QString, QStringList> projects;
        for (const auto& [name, rows] : projectsOf(folder)) {
            static const QRegularExpression stamp(QStringLiteral(" \\(version kept [^)]*\\)$"));
            projects[QString(name).replace(stamp, QStringLiteral(" (version kept)"))] = rows;
        }
        return shown(projects);
    };
    const auto runOf = [&](bool desk) -> synctest::Run {
        return [this, desk](const folderSync::Step& step) { return desk ? syncM(step) : syncL(step); };
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<QString, QStringList> expected = c.expected;
        for (auto& [name, rows] : expected)
            rows.sort();
        c.prepare();
        ASSERT_TRUE(syncM().failed.isEmpty());
        const synctest::RunCounts counts = synctest::countedRun(runOf(false));
        ASSERT_TRUE(syncM().failed.isEmpty());
        for (const QString& f : {m, l, shared})
            ASSERT_EQ(held(f), shown(expected)) << qPrintable(f);
        for (const auto& [what, stopped] : synctest::stopsOf(runOf(false), counts)) {
            SCOPED_TRACE(what.toStdString());
            c.prepare();
            ASSERT_TRUE(syncM().failed.isEmpty());
            try {
                stopped();
            } catch (const testsupport::Stopped&) {
            }
            for (const bool desk : {false, true, false, true}) {
                const folderSync::Report r = desk ? syncM() : syncL();
                EXPECT_TRUE(r.failed.isEmpty()) << toldText(r);
            }
            for (const QString& f : {m, l, shared})
                EXPECT_EQ(held(f), shown(expected)) << qPrintable(f);
            EXPECT_FALSE(holdsLeftovers(root));
        }
    }
}

// What the pair keeps of its projects takes no more room than the projects
// themselves, and goes with them: a project removed, or changed, leaves no
// version of it behind once the next run has ended.
TEST_F(ProjectMergeSyncTest, WhatThePairKeepsIsOneVersionOfEachProject)
{
    // This computer's pairs are this test's alone.
    ASSERT_TRUE(QDir(folderSync::recordFolder()).removeRecursively());
    fresh();
    for (int i = 0; i < 5; ++i)
        put(m + QStringLiteral("/Acme - Job %1").arg(i), bytesOf(project({session(QStringLiteral("[j%1]").arg(i))})),
            at(0));
    shareWhatMHolds();
    const QString kept = folderSync::basesFolder(folderSync::recordFolder());
    const auto versions = [&] {
        qint64 bytes = 0;
        int count = 0;
        for (const QString& name : platform::folderEntries(kept))
            if (folderSync::plainSum(name)) {
                bytes += QFileInfo(kept + "/" + name).size();
                ++count;
            }
        return std::pair<int, qint64>{count, bytes};
    };
    const auto projectBytes = [&] {
        qint64 bytes = 0;
        for (const QString& name : platform::folderEntries(m))
            if (name.contains(" - "))
                bytes += QFileInfo(m + "/" + name).size();
        return bytes;
    };
    EXPECT_EQ(versions().first, 5);
    EXPECT_LE(versions().second, projectBytes());
    edit(m + "/Acme - Job 1", [](ProjectData& d) { d.sessions << session("[more]", 4); }, at(10));
    ASSERT_TRUE(QFile::remove(m + "/Acme - Job 2"));
    runs({true, false});
    EXPECT_EQ(versions().first, 4);
    EXPECT_LE(versions().second, projectBytes());
}

// Two or three computers and a stick: each computer times sessions, edits
// notes, corrects sessions' Starts, dates and amounts, splits sessions in
// two, checks invoices (bills a project's sessions), renames, stores,
// merges and makes projects, and synchronizes with the stick, in random
// order, saving as its windows save; then each synchronizes until all
// agree. In every folder each row stands once; every row is in a project,
// or stored away with its project; every billed row is billed; and a row
// that is only in the Trash, or a billed mark that went, belongs to a
// project that could not be merged (no earlier run to merge from), which
// the run told. HV_SYNC_MERGE_ROUNDS runs more rounds (from
// HV_SYNC_MERGE_FIRST).
TEST_F(UsbStickTest, RandomWorkOnComputersAndAStickKeepsEveryRowAndBilledMarkOnce)
{
    const int rounds = qEnvironmentVariableIsSet("HV_SYNC_MERGE_ROUNDS")
                           ? qEnvironmentVariableIntValue("HV_SYNC_MERGE_ROUNDS")
                           : 6;
    // HV_SYNC_MERGE_FIRST starts at a round of a failure told.
    const int first = qEnvironmentVariableIntValue("HV_SYNC_MERGE_FIRST");
    int mergedProjects = 0, checkedRows = 0;
    for (int round = first; round < first + rounds; ++round) {
        SCOPED_TRACE(round);
        std::mt19937 random(9100 + round);
        const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
        const QString home = again();
        const QString desk = pc;
        const QString third = root + "/third/Hourvane Projects";
        const int computers = 2 + pick(2);
        QDir().mkpath(third);
        const QString folders[3] = {desk, home, third};
        QString storage[3];
        for (int c = 0; c < 3; ++c) {
            storage[c] = root + QStringLiteral("/stored %1").arg(c);
            QDir().mkpath(storage[c]);
        }
        int minute = 0, nextRow = 0;
        QSet<QString> billed;                  // every row billed
        std::map<QString, QString> made;       // every row made, with the project it was made in
        StoryWitness witness;
        std::map<QString, QSet<QString>> seenIn; // the names of the projects each row stood in
        QSet<QString> conflicts;               // names of projects that a true conflict kept apart
        QStringList done;
        QStringList gone[3]; // the names each computer stored or merged away
        const auto projectsIn = [](const QString& folder) {
            QStringList projects;
            for (const QString& name : platform::folderEntries(folder))
                if (name.contains(QStringLiteral(" - ")) && QFileInfo(folder + "/" + name).isFile())
                    projects << name;
            return projects;
        };
        const auto look = [&](const QString& folder) {
            for (const QString& p : projectsIn(folder))
                for (const Row& r : readProject(folder + "/" + p).sessions)
                    seenIn[r.cells.value(projectfile::sessionCol::Description)].insert(p);
        };
        const auto newRow = [&](const QString& in, int day) {
            const QString mark = QStringLiteral("[r%1]").arg(++nextRow);
            made[mark] = in;
            return session(mark, 1 + day % 28);
        };
        const auto runOf = [&](int c) {
            folderSync::Report r;
            witness.recording({folders[c], stick}, [&] { r = folderSync::synchronize(folders[c], stick); });
            witness.keptBy(r);
            EXPECT_TRUE(r.failed.isEmpty()) << toldText(r) << "\n" << lines(done);
            // Only a true conflict (the same value of a project changed
            // differently in both, or no earlier run to merge from) may put
            // a version in the Trash.
            for (const folderSync::Unmerged& u : r.unmerged)
                conflicts.insert(u.path);
            for (const folderSync::Displaced& d : r.differed)
                conflicts.insert(d.path);
            mergedProjects += int(r.merged.size());
            done << QStringLiteral("run of %1: ").arg(c) + QString::fromStdString(toldText(r)).replace(u'\n', u' ');
            look(folders[c]);
            look(stick);
        };
        {
            OnComputer on(desk);
            witness.recording({desk}, [&] {
                for (const QString name : {"Acme - Site", "Bob - Roof"})
                    makeProject(desk, name, project({newRow(name, 1), newRow(name, 2)}), at(0));
            });
        }
        for (int c = 0; c < computers; ++c)
            runOf(c);
        for (int step = 0; step < 30; ++step) {
            const int c = pick(computers);
            const QString folder = folders[c];
            OnComputer on(folder);
            fakeServices().host = QStringLiteral("computer%1").arg(c);
            const QStringList projects = projectsIn(folder);
            const QString any = projects.isEmpty() ? QString() : projects[pick(int(projects.size()))];
            const QString path = folder + "/" + any;
            // A new name of this computer's own, or at a year's end one it
            // stored or removed here (two computers making one name while
            // apart make two projects of one name, which nothing can tell
            // apart).
            QString freeName = QStringLiteral("Client%1 - Job %2").arg(c).arg(++minute);
            QStringList freed;
            for (const QString& n : gone[c])
                if (!projects.contains(n))
                    freed << n;
            if (!freed.isEmpty() && pick(2))
                freeName = freed[pick(int(freed.size()))];
            const int roll = pick(24);
            if (roll < 6) {
                runOf(c);
            } else if (roll < 10 && !any.isEmpty()) { // a session timed
                editInWindow(path, [&](ProjectData& d) { d.sessions << newRow(any, pick(28)); }, at(++minute));
                done << QStringLiteral("time in %1 on %2").arg(any).arg(c);
            } else if (roll >= 20 && roll < 23 && !any.isEmpty()) { // a session corrected
                editInWindow(path, [&](ProjectData& d) {
                    if (d.sessions.isEmpty())
                        return;
                    Row& r = d.sessions[pick(int(d.sessions.size()))];
                    namespace sc = projectfile::sessionCol;
                    if (roll == 20) { // its Start, and so its length and amount
                        r.cells[sc::Start] = pick(2) ? "8:30 AM" : "9:15 AM";
                        r.cells[sc::Minutes] = r.cells[sc::Start] == "8:30 AM" ? "90" : "45";
                        r.cells[sc::Amount] = r.cells[sc::Start] == "8:30 AM" ? "75.00" : "37.50";
                    } else if (roll == 21) { // to another day
                        r.cells[sc::Date] = QStringLiteral("2026-04-%1").arg(1 + pick(28), 2, 10, QChar('0'));
                    } else { // its amount
                        r.cells[sc::Amount] = QStringLiteral("%1.00").arg(40 + pick(20));
                    }
                    done << QStringLiteral("correct %1 in %2 on %3 (%4)")
                                .arg(r.cells[sc::Description], any)
                                .arg(c)
                                .arg(roll);
                }, at(++minute));
            } else if (roll == 23 && !any.isEmpty()) { // a session split in two
                editInWindow(path, [&](ProjectData& d) {
                    namespace sc = projectfile::sessionCol;
                    if (d.sessions.isEmpty())
                        return;
                    const qsizetype at = pick(int(d.sessions.size()));
                    Row& r = d.sessions[at];
                    if (r.cells[sc::Start] != "9:00 AM" || r.cells[sc::End] != "10:00 AM" || r.checked)
                        return;
                    Row piece = newRow(any, 0);
                    piece.cells[sc::Date] = r.cells[sc::Date];
                    piece.cells[sc::Start] = r.cells[sc::End] = "9:30 AM";
                    piece.cells[sc::End] = "10:00 AM";
                    piece.cells[sc::Minutes] = r.cells[sc::Minutes] = "30";
                    piece.cells[sc::Amount] = r.cells[sc::Amount] = "25.00";
                    done << QStringLiteral("split %1 into %2 in %3 on %4")
                                .arg(r.cells[sc::Description], piece.cells[sc::Description], any)
                                .arg(c);
                    d.sessions.insert(at + 1, piece);
                }, at(++minute));
            } else if (roll < 12 && !any.isEmpty()) { // Check: every session billed
                editInWindow(path, [&](ProjectData& d) {
                    for (Row& r : d.sessions) {
                        r.checked = true;
                        r.cells[projectfile::sessionCol::Billed] = "billed";
                        billed.insert(r.cells[projectfile::sessionCol::Description]);
                    }
                }, at(++minute));
                done << QStringLiteral("check %1 on %2").arg(any).arg(c);
            } else if (roll < 14 && !any.isEmpty()) { // a note typed
                editInWindow(path, [&](ProjectData& d) {
                    if (!d.sessions.isEmpty())
                        d.sessions[pick(int(d.sessions.size()))].cells[projectfile::sessionCol::Notes] =
                            QStringLiteral("note %1").arg(minute);
                }, at(++minute));
                done << QStringLiteral("note in %1 on %2").arg(any).arg(c);
            } else if (roll == 14 && !any.isEmpty()) { // only looked at
                moveWindow(path, at(++minute));
                done << QStringLiteral("look at %1 on %2").arg(any).arg(c);
            } else if (roll == 15 && !any.isEmpty() && !projects.contains(freeName)) {
                const qsizetype cut = freeName.indexOf(QStringLiteral(" - "));
                projectCreation::RenameOutcome out;
                witness.recording({folder}, [&] {
                    out = projectCreation::renameProject(folder, path, freeName.left(cut), freeName.mid(cut + 3),
                                                         false);
                });
                ASSERT_EQ(out.result, projectCreation::RenameResult::Renamed) << qPrintable(out.message);
                done << QStringLiteral("rename %1 to %2 on %3").arg(any, freeName).arg(c);
            } else if (roll == 16 && !any.isEmpty() && !QFileInfo::exists(storage[c] + "/" + any)) {
                projectStore::Transfer stored = projectStore::Transfer::Failed;
                witness.recording({folder}, [&] { stored = projectStore::storeProjectFile(path, storage[c]); });
                ASSERT_EQ(stored, projectStore::Transfer::Done);
                gone[c] << any;
                done << QStringLiteral("store %1 on %2").arg(any).arg(c);
            } else if (roll == 17 && projects.size() >= 2) {
                const QString target = projects[pick(int(projects.size()))];
                QString source = projects[pick(int(projects.size()))];
                if (source == target)
                    continue;
                projectMerge::Outcome out;
                witness.recording({folder}, [&] {
                    out = projectMerge::runMerge(projectMerge::planMerge({target, source}, 0, folder), folder, {});
                });
                ASSERT_TRUE(out.merged) << qPrintable(out.problem);
                gone[c] << source;
                done << QStringLiteral("merge %1 into %2 on %3").arg(source, target).arg(c);
            } else if (roll >= 18 && roll < 20 && !projects.contains(freeName)) {
                witness.recording({folder}, [&] {
                    makeProject(folder, freeName, project({newRow(freeName, pick(28))}), at(++minute));
                });
                done << QStringLiteral("make %1 on %2").arg(freeName).arg(c);
            }
            look(folder);
        }
        for (int last = 0; last < 3; ++last)
            for (int c = 0; c < computers; ++c)
                runOf(c);
        fakeServices().host = QStringLiteral("this-computer");

        QString stored;
        for (const QString& s : storage)
            for (const QString& item : tree(s))
                stored += item;
        const auto excused = [&](const QString& mark) {
            for (const QString& name : seenIn[mark])
                if (conflicts.contains(name))
                    return true;
            return false;
        };
        std::map<QString, QString> first; // the rows of the first folder, as every folder must hold them
        for (int f = 0; f <= computers; ++f) {
            const QString folder = f < computers ? folders[f] : stick;
            SCOPED_TRACE(folder.toStdString());
            const QList<projectfile::ProjectEvent> events = projectfile::readProjectHistory(folder);
            std::map<QString, QStringList> holders; // row -> the projects it stands in (and billed marks)
            for (const QString& p : projectsIn(folder))
                for (const Row& r : readProject(folder + "/" + p).sessions)
                    holders[r.cells.value(projectfile::sessionCol::Description)] << p + (r.checked ? "*" : "");
            std::map<QString, QString> held;
            for (const auto& [mark, in] : holders)
                held[mark] = in.join(u',');
            if (f == 0)
                first = held;
            else
                EXPECT_EQ(held, first) << lines(done);
            for (const auto& [mark, project] : made) {
                // Where the history tells what became of its project as one
                // story, a row stands once; where both folders changed its
                // project's values differently, the run told it.
                if (!witness.oneStory(project, events) || excused(mark))
                    continue;
                ++checkedRows;
                const QStringList in = holders.count(mark) ? holders[mark] : QStringList();
                if (in.isEmpty()) {
                    EXPECT_TRUE(stored.contains(mark + "#@#")) << qPrintable(mark) << " is lost (made in " << qPrintable(project) << ", seen in " << lines(QStringList(seenIn[mark].begin(), seenIn[mark].end())) << ")\n" << lines(done);
                    continue;
                }
                EXPECT_EQ(in.size(), 1) << qPrintable(mark) << " in " << lines(in) << "\n" << lines(done);
                if (billed.contains(mark))
                    EXPECT_TRUE(in[0].endsWith(u'*')) << qPrintable(mark) << " lost its billed mark in " << qPrintable(in[0]) << "\n" << lines(done);
            }
        }
    }
    // The story is one for many rows, and the rounds met projects changed
    // in both folders, and merged them.
    if (first == 0) {
        EXPECT_GT(checkedRows, rounds * 10) << checkedRows;
        EXPECT_GT(mergedProjects, rounds) << mergedProjects;
    }
}

} // namespace
