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
#include "preferences/DataFolderCare.h"
#include "projectfile/ProjectHistory.h"
#include "projectfile/RecentProjects.h"
#include "settings/Backup.h"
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
                QStringLiteral("not merged, as no version of it as both folders held it at their last "
                               "synchronization is kept")))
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

// The desk answers Check on "Acme - Site" and adds a Parking expense (or
// deletes the project); the laptop, not synchronized since, deletes a row
// by mistake and takes it back with Undo Delete, or types an expense into
// the wrong project and deletes it again: its file holds the very bytes
// both folders held, with a new time. That is no change of the laptop's:
// whichever synchronizes first, the desk's work stands in every folder
// (the deletion too), nothing of it goes to the Trash, and nothing is told
// as changed in both.
TEST_F(ProjectMergeSyncTest, AnEditTakenBackIsNoChangeWhateverItsTime)
{
    const struct {
        const char* what;
        std::function<void(ProjectData&)> edit;
    } takenBack[] = {
        {"a row deleted, then Undo Delete", [](ProjectData& d) { d.sessions.removeAt(0); }},
        {"an expense typed and deleted", [](ProjectData& d) { d.expenses << expense("[oops]"); }},
    };
    for (const auto& t : takenBack)
        for (const bool deskDeletes : {false, true})
            for (const bool deskFirst : {true, false}) {
                SCOPED_TRACE(std::string(t.what) + (deskDeletes ? ", the desk deletes" : ", the desk checks") +
                             (deskFirst ? ", the desk first" : ", the laptop first"));
                shareSite(project({session("[s1]", 1), session("[s2]", 2)}), true);
                if (deskDeletes) {
                    OnComputer on(m);
                    ASSERT_EQ(projectStore::trashProjectFile(m + "/" + kSite), projectStore::Transfer::Done);
                } else {
                    edit(m + "/" + kSite, [](ProjectData& d) {
                        for (Row& r : d.sessions) {
                            r.checked = true;
                            r.cells[projectfile::sessionCol::Billed] = "billed";
                        }
                        d.expenses << expense("[park]");
                    }, at(10));
                }
                const QByteArray held = testsupport::readFile(l + "/" + kSite);
                edit(l + "/" + kSite, t.edit, at(20));
                put(l + "/" + kSite, held, at(21));
                QDir(testsupport::trashFolder()).removeRecursively();
                const QList<folderSync::Report> reports = runs({deskFirst, !deskFirst, deskFirst});
                std::map<QString, QStringList> expected{{"Bob - Roof", {"[r1]"}}};
                if (!deskDeletes)
                    expected[kSite] = {"[park]", "[s1]*", "[s2]*"};
                expectEverywhere(expected);
                for (const folderSync::Report& r : reports) {
                    EXPECT_TRUE(r.bothChanged.isEmpty()) << toldText(r);
                    EXPECT_TRUE(r.keptChanged.isEmpty()) << toldText(r);
                }
                EXPECT_FALSE(trashContents().join('\n').contains("[park]")) << lines(trashContents());
                for (const bool desk : {true, false}) {
                    const folderSync::Report again = desk ? syncM() : syncL();
                    EXPECT_EQ(again.copied + again.trashed, 0) << toldText(again);
                }
            }
}

// A backup of a computer's data folder, as the Backup page makes it.
QString backUp(const QString& folder, const QString& where, bool made = true)
{
    OnComputer on(folder);
    const QString was = PrefsModule::gBackupFolder;
    PrefsModule::gBackupFolder = where + "/Hourvane4 Backup";
    QDir().mkpath(PrefsModule::gBackupFolder);
    const Globals::BackupResult result = Globals::doBackup();
    if (made)
        EXPECT_EQ(result, Globals::BackupResult::Done);
    const QString copy = dataFolderCare::backupCopyOf(PrefsModule::gBackupFolder);
    PrefsModule::gBackupFolder = was;
    return copy;
}

// What the laptop does to "Acme - Site" while apart: times a session, or
// prints the invoice and answers Check (both sessions billed).
struct LaptopWork {
    const char* what;
    std::function<void(ProjectData&)> change;
    QStringList rows; // "Acme - Site" as it then holds it
};
const LaptopWork kLaptopWork[] = {
    {"the laptop times a session", [](ProjectData& d) { d.sessions << session("[l1]", 3); },
     {"[l1]", "[s1]", "[s2]"}},
    {"the laptop checks the invoice",
     [](ProjectData& d) {
         for (Row& r : d.sessions) {
             r.checked = true;
             r.cells[projectfile::sessionCol::Billed] = "billed";
         }
     },
     {"[s1]*", "[s2]*"}},
};

// The desk restores "Acme - Site" from its backup: Restore one, or Restore
// All.
void restoreSite(const QString& backup, const QString& folder, bool all)
{
    OnComputer on(folder);
    if (all)
        ASSERT_TRUE(dataFolderCare::restoreAll(backup, folder).ok());
    else
        ASSERT_EQ(dataFolderCare::restoreOne(backup + "/" + kSite, backup, folder), QString());
}

// No version kept over another, none left unmerged, and no value of a
// merge kept over the other folder's: nothing of either went to the Trash
// as overruled.
void expectNothingOverruled(const QList<folderSync::Report>& reports)
{
    for (const folderSync::Report& r : reports) {
        EXPECT_TRUE(r.bothChanged.isEmpty()) << toldText(r);
        EXPECT_TRUE(r.unmerged.isEmpty()) << toldText(r);
        for (const folderSync::MergedProject& merged : r.merged) {
            EXPECT_EQ(merged.trashed, 0) << toldText(r);
            EXPECT_TRUE(merged.kept.isEmpty()) << toldText(r);
        }
    }
}

// The events of a kind a folder's history records.
int recorded(const QString& folder, projectfile::EventKind kind)
{
    int n = 0;
    for (const projectfile::ProjectEvent& e : projectfile::readProjectHistory(folder))
        n += e.kind == kind;
    return n;
}

// The laptop deletes "Bob - Roof" by mistake and runs Restore All from its
// morning backup to bring it back; "Acme - Site", which the backup holds as
// the laptop does, is no file the restore replaces: neither named in the
// question nor touched, its time included. The desk's Check of "Acme -
// Site" then stands in every folder, whichever synchronizes first. A
// restore that does replace it (the laptop had changed it since) is
// recorded, and puts back the version both folders held: it only takes
// back the laptop's own change, which never left it, so the desk's Check
// comes as any change, whichever synchronizes first, never told as not
// merged.
TEST_F(ProjectMergeSyncTest, RestoreAllLeavesAProjectItDoesNotReplaceAsItIsAndRecordsOneItDoes)
{
    for (const bool laptopChanged : {false, true})
        for (const bool deskFirst : {true, false}) {
            SCOPED_TRACE(std::string(laptopChanged ? "the laptop changed it since the backup" : "unchanged") +
                         (deskFirst ? ", the desk first" : ", the laptop first"));
            shareSite(project({session("[s1]", 1), session("[s2]", 2)}), true);
            const QString backup = backUp(l, root + "/laptop disk");
            if (laptopChanged)
                edit(l + "/" + kSite, [](ProjectData& d) { d.sessions << session("[bad]", 5); }, at(5));
            {
                OnComputer on(l);
                ASSERT_EQ(projectStore::trashProjectFile(l + "/Bob - Roof"), projectStore::Transfer::Done);
            }
            edit(m + "/" + kSite, [](ProjectData& d) {
                for (Row& r : d.sessions) {
                    r.checked = true;
                    r.cells[projectfile::sessionCol::Billed] = "billed";
                }
            }, at(10));
            const qint64 siteTime = timeOf(l + "/" + kSite);
            const dataFolderCare::RestorePlan plan = dataFolderCare::planRestoreAll(backup, l);
            EXPECT_EQ(plan.replaced, laptopChanged ? QStringList{kSite} : QStringList());
            EXPECT_EQ(plan.added, QStringList{"Bob - Roof"});
            QDir(testsupport::trashFolder()).removeRecursively();
            ASSERT_TRUE(dataFolderCare::restoreAll(backup, l).ok());
            if (!laptopChanged)
                EXPECT_EQ(timeOf(l + "/" + kSite), siteTime);
            EXPECT_EQ(recorded(l, projectfile::EventKind::Restored), laptopChanged ? 1 : 0);
            const QList<folderSync::Report> reports = runs({deskFirst, !deskFirst, deskFirst});
            expectEverywhere({{"Bob - Roof", {"[r1]"}}, {kSite, {"[s1]*", "[s2]*"}}});
            QString told;
            for (const folderSync::Report& r : reports)
                told += QString::fromStdString(toldText(r));
            EXPECT_FALSE(told.contains("not merged")) << qPrintable(told);
        }
}

// The laptop times a session and synchronizes; the desk deletes the
// project by mistake and at once restores it from its backup (Restore one),
// then synchronizes. The history records the removal and the bring-back:
// the project came back, nothing of the laptop's was overruled, and its
// session stands in every folder, whichever order the runs take.
TEST_F(ProjectMergeSyncTest, AProjectDeletedByMistakeAndRestoredComesBackWithTheOtherFoldersChange)
{
    for (const bool laptopFirst : {true, false}) {
        SCOPED_TRACE(laptopFirst ? "the laptop first" : "the desk first");
        shareSite(project({session("[s1]", 1), session("[s2]", 2)}), true);
        const QString backup = backUp(m, root + "/desk disk");
        edit(l + "/" + kSite, [](ProjectData& d) { d.sessions << session("[l1]", 3); }, at(10));
        if (laptopFirst)
            runs({false});
        {
            OnComputer on(m);
            ASSERT_EQ(projectStore::trashProjectFile(m + "/" + kSite), projectStore::Transfer::Done);
            ASSERT_EQ(dataFolderCare::restoreOne(backup + "/" + kSite, backup, m), QString());
        }
        QDir(testsupport::trashFolder()).removeRecursively();
        const QList<folderSync::Report> reports = runs({true, false, true});
        expectEverywhere({{"Bob - Roof", {"[r1]"}}, {kSite, {"[l1]", "[s1]", "[s2]"}}});
        for (const folderSync::Report& r : reports)
            EXPECT_TRUE(r.bothChanged.isEmpty()) << toldText(r);
        EXPECT_FALSE(trashContents().join('\n').contains("[l1]")) << lines(trashContents());
    }
}

// The laptop times a session in "Acme - Site" (or prints and Checks its
// invoice) while the desk, apart, types an expense into it by mistake and
// takes it back with Restore one or Restore All from its backup, which
// holds the version both folders held at their last synchronization (or
// restores it where it already holds that version). The restore undoes
// nothing the folders shared: the laptop's work goes through to every
// folder, whichever synchronizes first, nothing of it goes to the Trash,
// and nothing is told as not merged. So too where the desk's slip had
// reached the stick before the restore: the restore puts back what the
// laptop and the stick last held, and the laptop's earlier work goes
// through.
TEST_F(ProjectMergeSyncTest, ARestoreOfTheVersionBothHeldLetsTheOtherFoldersWorkThrough)
{
    enum Slip { KeptOnTheDesk, ReachedTheStick, None };
    for (const LaptopWork& work : kLaptopWork)
        for (const bool all : {false, true})
            for (const Slip slip : {KeptOnTheDesk, ReachedTheStick, None})
                for (const bool deskFirst : {true, false}) {
                    if (slip == ReachedTheStick && !deskFirst)
                        continue;
                    SCOPED_TRACE(std::string(work.what) + (all ? ", Restore All" : ", Restore one") +
                                 (slip == KeptOnTheDesk     ? ", the slip kept on the desk"
                                  : slip == ReachedTheStick ? ", the slip reached the stick"
                                                            : ", the desk already as its backup") +
                                 (deskFirst ? ", the desk first" : ", the laptop first"));
                    shareSite(project({session("[s1]", 1), session("[s2]", 2)}), true);
                    const QString backup = backUp(m, root + "/desk disk");
                    edit(l + "/" + kSite, work.change, at(10));
                    QList<folderSync::Report> reports;
                    if (!deskFirst)
                        reports << runs({false});
                    if (slip != None)
                        edit(m + "/" + kSite, [](ProjectData& d) { d.expenses << expense("[oops]", "18.00"); }, at(15));
                    if (slip == ReachedTheStick)
                        reports << runs({true});
                    restoreSite(backup, m, all);
                    if (slip == None)
                        EXPECT_EQ(recorded(m, projectfile::EventKind::Restored), 0);
                    QDir(testsupport::trashFolder()).removeRecursively();
                    reports << runs({true, false, true});
                    expectEverywhere({{"Bob - Roof", {"[r1]"}}, {kSite, work.rows}});
                    expectNothingOverruled(reports);
                    for (const bool desk : {true, false}) {
                        const folderSync::Report again = desk ? syncM() : syncL();
                        EXPECT_EQ(again.copied + again.trashed, 0) << toldText(again);
                    }
                }
}

// The desk adds a session after its backup and both folders take it; the
// laptop then times a session (or Checks), and the desk restores the
// backup's older version. That restore is the desk's change against what
// the folders shared: the session it takes back is gone from every folder,
// whichever synchronizes first, merged with the laptop's work (a row the
// laptop billed since stays, told); with nothing changed on the laptop
// (one computer alone) the restored version reaches every folder.
TEST_F(ProjectMergeSyncTest, ARestoreOfAnOlderVersionThanBothHeldStillTakesBackWhatItUndoes)
{
    const struct {
        const char* what;
        std::function<void(ProjectData&)> change;
        QStringList rows;
        bool told; // a value both changed, kept once and told
    } cases[] = {
        {"the laptop does nothing", [](ProjectData&) {}, {"[s1]", "[s2]"}, false},
        {kLaptopWork[0].what, kLaptopWork[0].change, {"[l1]", "[s1]", "[s2]"}, false},
        {kLaptopWork[1].what, kLaptopWork[1].change, {"[d1]*", "[s1]*", "[s2]*"}, true},
    };
    for (const auto& c : cases)
        for (const bool deskFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (deskFirst ? ", the desk first" : ", the laptop first"));
            shareSite(project({session("[s1]", 1), session("[s2]", 2)}), true);
            const QString backup = backUp(m, root + "/desk disk");
            edit(m + "/" + kSite, [](ProjectData& d) { d.sessions << session("[d1]", 4); }, at(5));
            runs({true, false});
            edit(l + "/" + kSite, c.change, at(10));
            if (!deskFirst)
                runs({false});
            restoreSite(backup, m, false);
            EXPECT_EQ(recorded(m, projectfile::EventKind::Restored), 1);
            const QList<folderSync::Report> reports = runs({true, false, true});
            expectEverywhere({{"Bob - Roof", {"[r1]"}}, {kSite, c.rows}});
            QString told;
            for (const folderSync::Report& r : reports) {
                EXPECT_TRUE(r.bothChanged.isEmpty()) << toldText(r);
                EXPECT_TRUE(r.unmerged.isEmpty()) << toldText(r);
                told += QString::fromStdString(toldText(r));
            }
            EXPECT_EQ(told.contains("[d1]"), c.told) << qPrintable(told);
        }
}

// The desk deletes "Acme - Site" by mistake and synchronizes; the laptop,
// which timed a session in it (or Checked its invoice), synchronizes and
// keeps it. The desk then restores it from its backup (Restore one or
// Restore All): the history records its removal and its bring-back, so it
// is that project coming back, merged with the laptop's work, whichever of
// the two synchronizes first after the restore; nothing of the laptop's
// goes to the Trash, nothing is told as two projects.
TEST_F(ProjectMergeSyncTest, AProjectRestoredAfterItsRemovalWasSynchronizedMergesWithTheOtherFoldersWork)
{
    for (const LaptopWork& work : kLaptopWork)
        for (const bool all : {false, true})
            for (const bool laptopMetTheRemoval : {true, false}) {
                SCOPED_TRACE(std::string(work.what) + (all ? ", Restore All" : ", Restore one") +
                             (laptopMetTheRemoval ? ", the laptop met the removal" : ", the desk restored first"));
                shareSite(project({session("[s1]", 1), session("[s2]", 2)}), true);
                const QString backup = backUp(m, root + "/desk disk");
                edit(l + "/" + kSite, work.change, at(10));
                {
                    OnComputer on(m);
                    ASSERT_EQ(projectStore::trashProjectFile(m + "/" + kSite), projectStore::Transfer::Done);
                }
                QList<folderSync::Report> reports = runs({true});
                if (laptopMetTheRemoval)
                    reports << runs({false});
                restoreSite(backup, m, all);
                QDir(testsupport::trashFolder()).removeRecursively();
                reports << runs({true, false, true});
                expectEverywhere({{"Bob - Roof", {"[r1]"}}, {kSite, work.rows}});
                expectNothingOverruled(reports);
            }
}

// A project file written before, holding an expense "Café" in single-byte
// text, as the file reader takes it (Latin-1): the version the pair keeps of
// it reads as the file does. The desk deletes that expense, or the whole
// project, or bills it; the laptop only moves the window, or times a
// session. The deletion stands, the billed mark stays, nothing goes to the
// Trash, and nothing is told under a garbled name.
TEST_F(ProjectMergeSyncTest, AProjectOfSingleByteTextIsReadAsTheFileIs)
{
    const QString cafe = QString::fromUtf8("Caf\xc3\xa9");
    const struct {
        const char* what;
        std::function<void()> onDesk;
        std::function<void()> onLaptop;
        std::map<QString, QStringList> expected;
    } cases[] = {
        {"the desk deletes the expense, the laptop moves the window",
         [&] { edit(m + "/" + kSite, [](ProjectData& d) { d.expenses.clear(); }, at(10)); },
         [&] { moveWindow(l + "/" + kSite, at(20)); },
         {{kSite, {"[s1]"}}, {"Bob - Roof", {"[r1]"}}}},
        {"the desk deletes the project, the laptop moves the window",
         [&] {
             OnComputer on(m);
             ASSERT_EQ(projectStore::trashProjectFile(m + "/" + kSite), projectStore::Transfer::Done);
         },
         [&] { moveWindow(l + "/" + kSite, at(20)); },
         {{"Bob - Roof", {"[r1]"}}}},
        {"the desk bills the expense, the laptop times a session",
         [&] {
             edit(m + "/" + kSite, [](ProjectData& d) {
                 d.expenses[0].checked = true;
                 d.expenses[0].cells[projectfile::itemCol::Billed] = "billed";
             }, at(10));
         },
         [&] { edit(l + "/" + kSite, [](ProjectData& d) { d.sessions << session("[l1]", 3); }, at(20)); },
         {{kSite, {"[l1]", "[s1]", cafe + "*"}}, {"Bob - Roof", {"[r1]"}}}},
    };
    for (const auto& c : cases)
        for (const bool deskFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (deskFirst ? ", the desk first" : ", the laptop first"));
            fresh();
            put(m + "/" + kSite, bytesOf(project({session("[s1]", 1)}, {expense(cafe)})).replace("Caf\xc3\xa9", "Caf\xe9"),
                at(0));
            put(m + "/Bob - Roof", bytesOf(project({session("[r1]", 1)})), at(0));
            shareWhatMHolds();
            c.onDesk();
            c.onLaptop();
            QDir(testsupport::trashFolder()).removeRecursively();
            const QList<folderSync::Report> reports = runs({deskFirst, !deskFirst, deskFirst});
            expectEverywhere(c.expected);
            for (const folderSync::Report& r : reports) {
                EXPECT_TRUE(r.bothChanged.isEmpty()) << toldText(r);
                EXPECT_TRUE(r.keptChanged.isEmpty()) << toldText(r);
                for (const folderSync::MergedProject& merged : r.merged)
                    EXPECT_TRUE(merged.kept.isEmpty()) << toldText(r);
                EXPECT_FALSE(QString::fromStdString(toldText(r)).contains(QChar(0xfffd))) << toldText(r);
            }
        }
}

// The desk and the laptop each make "Acme - Web" for a new client while
// apart, each with a session of its own and one they both typed alike (a
// third computer too): the projects both folders' histories record made
// since merge as the changes of both to an empty project, every row of
// both once, rows alike once, told; nothing goes to the Trash. A later
// session on the desk then goes in as any change (the project is one, not
// one made anew). Two files of one name that the history does not record
// made in both keep the newer, as before, told why.
TEST_F(ProjectMergeSyncTest, AProjectBothComputersMadeWhileApartIsMergedFromNothing)
{
    const QString web = "Acme - Web";
    for (const bool deskFirst : {true, false}) {
        SCOPED_TRACE(deskFirst ? "the desk first" : "the laptop first");
        shareSite(project({session("[s1]", 1)}), true);
        const QString home = root + "/H/Hourvane Projects";
        QDir().mkpath(home);
        ASSERT_TRUE(folderSync::synchronize(home, shared).failed.isEmpty());
        makeProject(m, web, project({session("[alike]", 2), session("[d1]", 3)}), at(10));
        makeProject(l, web, project({session("[alike]", 2), session("[l1]", 4)}), at(20));
        makeProject(home, web, project({session("[h1]", 5)}), at(30));
        QDir(testsupport::trashFolder()).removeRecursively();
        QList<folderSync::Report> reports = runs({deskFirst, !deskFirst});
        const folderSync::Report onHome = folderSync::synchronize(home, shared);
        EXPECT_TRUE(onHome.failed.isEmpty()) << toldText(onHome);
        reports << onHome;
        edit(m + "/" + web, [](ProjectData& d) { d.sessions << session("[d2]", 6); }, at(40));
        reports << runs({true, false, true});
        const std::map<QString, QStringList> expected{{kSite, {"[s1]"}},
                                                      {"Bob - Roof", {"[r1]"}},
                                                      {web, {"[alike]", "[d1]", "[d2]", "[h1]", "[l1]"}}};
        expectEverywhere(expected);
        EXPECT_EQ(shown(projectsOf(home)), shown(std::map<QString, QStringList>{
                                                {kSite, {"[s1]"}},
                                                {"Bob - Roof", {"[r1]"}},
                                                {web, {"[alike]", "[d1]", "[h1]", "[l1]"}}}));
        int madeInBoth = 0;
        for (const folderSync::Report& r : reports) {
            EXPECT_TRUE(r.bothChanged.isEmpty()) << toldText(r);
            EXPECT_TRUE(r.keptApart.isEmpty()) << toldText(r);
            for (const folderSync::MergedProject& merged : r.merged) {
                madeInBoth += merged.madeInBoth;
                // Nothing of either overruled: no version of theirs in the Trash.
                EXPECT_EQ(merged.trashed, 0) << toldText(r);
                EXPECT_TRUE(merged.kept.isEmpty()) << toldText(r);
            }
        }
        EXPECT_EQ(madeInBoth, 2);
        EXPECT_TRUE(folderSync::toldOf(reports[1]).detail.contains("Made in both folders under one name"))
            << toldText(reports[1]);
    }
    // Put there by hand, with nothing recorded.
    for (const bool deskFirst : {true, false}) {
        SCOPED_TRACE(deskFirst ? "unrecorded, the desk first" : "unrecorded, the laptop first");
        shareSite(project({session("[s1]", 1)}), true);
        put(m + "/" + web, bytesOf(project({session("[d1]", 3)})), at(10));
        put(l + "/" + web, bytesOf(project({session("[l1]", 4)})), at(20));
        const QList<folderSync::Report> reports = runs({deskFirst, !deskFirst, deskFirst});
        expectEverywhere({{kSite, {"[s1]"}}, {"Bob - Roof", {"[r1]"}}, {web, {"[l1]"}}});
        const folderSync::Report& met = reports[1];
        ASSERT_EQ(met.bothChanged.size(), 1) << toldText(met);
        EXPECT_TRUE(folderSync::toldOf(met).detail.contains(
            web + " (the version of Folder " + (deskFirst ? "2" : "1") + "): not merged, as each folder holds a "
                                                                          "project of this name that neither held"))
            << toldText(met);
    }
}

// Where a project is not merged, the run says why and what stands where:
// without the version the pair kept (gone from this computer), the newer
// is kept in both and the other is in the Trash, named as it is there. The
// recent projects list, which both computers change as they open projects,
// is the application's own: merged, never told as the user's conflict,
// also at the first run of a pair.
TEST_F(ProjectMergeSyncTest, WhatIsNotMergedIsToldWithWhyAndTheRecentProjectsAreMergedUntold)
{
    shareSite();
    edit(m + "/" + kSite, [](ProjectData& d) { d.sessions << session("[d1]", 5); }, at(10));
    edit(l + "/" + kSite, [](ProjectData& d) { d.sessions << session("[l1]", 6); }, at(20));
    ASSERT_TRUE(QDir(folderSync::basesFolder(folderSync::recordFolder())).removeRecursively());
    const QList<folderSync::Report> reports = runs({true, false});
    EXPECT_EQ(folderSync::toldOf(reports[1]).detail.toStdString(),
              "Changed in both folders since they were last synchronized; the newer version is kept in both, the "
              "other one is in the Trash:\n"
              "Acme - Site (the version of Folder 2): not merged, as no version of it as both folders held it at "
              "their last synchronization is kept on this computer to merge from; the version of Folder 1, changed "
              "last, is in both folders, and that of Folder 2 is in the Trash as \"Acme - Site (the version of "
              "Folder 2)\"");

    const QString recent = QFileInfo(projectfile::recentProjectsPath(m)).fileName();
    for (const bool paired : {false, true}) {
        SCOPED_TRACE(paired ? "a pair's later run" : "a pair's first run");
        fresh();
        QDir(testsupport::trashFolder()).removeRecursively();
        put(m + "/" + kSite, bytesOf(project({session("[s1]", 1)})), at(0));
        put(m + "/" + recent, "Acme - Site\n", at(0));
        if (paired)
            shareWhatMHolds();
        put(m + "/" + recent, "Acme - Desk\nAcme - Site\n", at(10));
        put(l + "/" + recent, "Acme - Laptop\nAcme - Site\n", at(20));
        const QList<folderSync::Report> met = runs({true, false, true});
        for (const folderSync::Report& r : met)
            EXPECT_TRUE(r.bothChanged.isEmpty() && r.differed.isEmpty()) << toldText(r);
        for (const QString& f : {m, l, shared})
            EXPECT_EQ(testsupport::readFile(f + "/" + recent), "Acme - Laptop\nAcme - Site\nAcme - Desk\n")
                << qPrintable(f);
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

// What the pair keeps of its projects is one version of each, which a
// first run writes in one file, and goes with them: a project removed, or
// changed, leaves no version of it named once the next run has ended, and
// what the pair keeps never takes more than twice the room of the projects.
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
    // The versions the pairs' indexes name, each held.
    const auto named = [&] {
        QSet<QString> sums;
        for (const QString& name : platform::folderEntries(kept))
            if (name.startsWith("Folders "))
                for (const folderSync::Base& base : folderSync::readBases(kept + "/" + name))
                    sums.insert(base.sum);
        const folderSync::VersionsHeld held = folderSync::versionsHeld(kept);
        for (const QString& sum : std::as_const(sums))
            EXPECT_TRUE(held.sizes.contains(sum)) << qPrintable(sum);
        return sums.size();
    };
    const auto projectBytes = [&] {
        qint64 bytes = 0;
        for (const QString& name : platform::folderEntries(m))
            if (name.contains(" - "))
                bytes += QFileInfo(m + "/" + name).size();
        return bytes;
    };
    EXPECT_EQ(named(), 5);
    EXPECT_EQ(platform::folderEntries(kept).filter(folderSync::kPackPrefix).size(), 1);
    EXPECT_LE(folderSync::versionsHeld(kept).room, 2 * projectBytes());
    edit(m + "/Acme - Job 1", [](ProjectData& d) { d.sessions << session("[more]", 4); }, at(10));
    ASSERT_TRUE(QFile::remove(m + "/Acme - Job 2"));
    runs({true, false});
    EXPECT_EQ(named(), 4);
    EXPECT_LE(folderSync::versionsHeld(kept).room, 2 * projectBytes());
    // Changed again and again: what no index names goes as it grows.
    for (int round = 0; round < 8; ++round) {
        for (const int job : {0, 1, 3, 4})
            edit(m + QStringLiteral("/Acme - Job %1").arg(job),
                 [&](ProjectData& d) { d.sessions << session(QStringLiteral("[m%1]").arg(round), 5 + round); },
                 at(20 + round));
        runs({true, false});
        EXPECT_EQ(named(), 4);
        EXPECT_LE(folderSync::versionsHeld(kept).room, 2 * projectBytes()) << round;
    }
}

// The versions a run keeps are written in one pack once it has ended, and
// read back by where each stands in it; a pack cut short or damaged since
// holds none of the versions it no longer holds whole, never another's
// bytes, and such a version is kept again by the next run that keeps it.
TEST(SyncVersions, APackHoldsEachVersionWholeOrNone)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("versions")) + "/Synchronized projects";
    const QByteArray a = "first version\n", b = QByteArray(5000, 'b'), c = "third\r\nCaf\xe9\n";
    folderSync::Versions run(folder);
    for (const QByteArray& bytes : {a, b, c, a})
        run.keep(folderSync::versionSum(bytes), bytes);
    EXPECT_EQ(run.read(folderSync::versionSum(b)), b) << "read before the pack is written";
    ASSERT_TRUE(run.write());
    const QStringList packs = platform::folderEntries(folder);
    ASSERT_EQ(packs.size(), 1);
    const QString pack = folder + "/" + packs[0];
    EXPECT_TRUE(packs[0].startsWith(folderSync::kPackPrefix));
    const folderSync::VersionsHeld held = folderSync::versionsHeld(folder);
    EXPECT_EQ(held.sizes.size(), 3);
    EXPECT_EQ(held.room, QFileInfo(pack).size());
    for (const QByteArray& bytes : {a, b, c})
        EXPECT_EQ(folderSync::Versions(folder).read(folderSync::versionSum(bytes)), bytes);

    // Damaged in the middle, then cut short in the last one.
    QByteArray whole = testsupport::readFile(pack);
    QByteArray damaged = whole;
    damaged[damaged.indexOf(b)] = 'x';
    testsupport::writeFile(pack, damaged);
    EXPECT_EQ(folderSync::Versions(folder).read(folderSync::versionSum(a)), a);
    EXPECT_EQ(folderSync::Versions(folder).read(folderSync::versionSum(b)), std::nullopt);
    testsupport::writeFile(pack, whole.left(whole.size() - 3));
    EXPECT_EQ(folderSync::Versions(folder).read(folderSync::versionSum(c)), std::nullopt);
    EXPECT_EQ(folderSync::Versions(folder).read(folderSync::versionSum(b)), b);
    folderSync::Versions next(folder);
    next.keep(folderSync::versionSum(a), a);
    next.keep(folderSync::versionSum(c), c);
    ASSERT_TRUE(next.write());
    EXPECT_EQ(platform::folderEntries(folder).size(), 2) << "only the one cut short kept again";
    EXPECT_EQ(folderSync::Versions(folder).read(folderSync::versionSum(c)), c);
    // A head that does not read is no pack.
    EXPECT_EQ(folderSync::packEntries("Hourvane synchronized versions 1\nzz\t3\nend\t1\n", 100), std::nullopt);
    EXPECT_EQ(folderSync::packEntries(whole.left(40), whole.size()), std::nullopt);
}

// Two or three computers and a stick: each computer times sessions, edits
// notes, corrects sessions' Starts, dates and amounts, splits sessions in
// two, checks invoices (bills a project's sessions), renames, stores,
// merges and makes projects (some under names another computer may make
// too while apart), deletes a row and takes it back with Undo Delete, types
// an expense and deletes it again, backs up, restores one project (also
// right after deleting it by mistake) or all of them, and synchronizes
// with the stick, in random order, saving as its windows save; then each
// synchronizes until all agree. In every folder each row stands once;
// every row is in a project, or stored away with its project; every billed
// row is billed; and a row that is only in the Trash, or a billed mark
// that went, belongs to a project that could not be merged (no earlier
// run to merge from), which the run told, or to one a restore put back to
// a version without it. HV_SYNC_MERGE_ROUNDS runs more rounds (from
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
        // Rows a merge told of (kept once where both changed them, or may
        // stand twice): a restore put back a version whose rows hold no
        // identities (written before rows kept them), and the other folder
        // corrected or split one of them.
        QSet<QString> toldTwice, toldKept;
        QStringList done;
        QStringList gone[3]; // the names each computer stored or merged away
        QString backups[3];  // each computer's backup copy, once it made one
        // The projects a restore put back to a version of the backup (by
        // platform::nameKey), with the rows made up to then: any of those
        // may be gone, or unbilled again, by the user's wish.
        std::map<QString, int> restoredAt;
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
            // Only where there was nothing to merge from (no earlier run, no
            // version kept, a side not whole) may a version go to the Trash;
            // a restore's own is told by restoredFrom.
            for (const folderSync::Unmerged& u : r.unmerged)
                if (u.why != folderSync::Unmerged::NewInBoth && u.why != folderSync::Unmerged::OtherProject)
                    conflicts.insert(u.path);
            for (const folderSync::Displaced& d : r.differed)
                conflicts.insert(d.path);
            // A rename the run followed onto such a project: what stood
            // under the name it left is that project too.
            for (const folderSync::RenameFollowed& f : r.renamesFollowed)
                if (conflicts.contains(f.to))
                    conflicts.insert(f.from);
            mergedProjects += int(r.merged.size());
            for (const folderSync::MergedProject& m : r.merged)
                for (const QString& kept : m.kept)
                    for (const QRegularExpressionMatch& row :
                         QRegularExpression(QStringLiteral("\\[r\\d+\\]")).globalMatch(kept))
                        (kept.contains(QStringLiteral("stands twice")) ? toldTwice : toldKept).insert(row.captured());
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
        // Each computer's morning backup.
        for (int c = 0; c < computers; ++c)
            backups[c] = backUp(folders[c], root + QStringLiteral("/disk %1").arg(c));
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
            // A new client's project that another computer may make too
            // while apart.
            const QString sharedName = QStringLiteral("Shared - Job %1").arg(1 + pick(2));
            // The restored files take the time of this computer's clock,
            // which the test keeps.
            const auto restoredNow = [&] {
                for (const QString& item : tree(folder)) {
                    const QString file = folder + "/" + item.section(u'=', 0, 0);
                    if (QFileInfo(file).isFile() && timeOf(file) > at(100000).toMSecsSinceEpoch())
                        platform::setModified(file, at(++minute).toMSecsSinceEpoch());
                }
            };
            // A project a restore puts back over one that, as the history
            // tells since the backup, is another project now (its own merged
            // or stored away since, another made or renamed onto its name)
            // stands beside where its rows went, as the user asked.
            const auto restoredAway = [&](const QString& name) {
                restoredAt[platform::nameKey(name)] = nextRow;
                const projectfile::Fate since = projectfile::fateSince(
                    projectfile::readProjectHistory(folder),
                    projectfile::eventIds(projectfile::readProjectHistory(backups[c])), name);
                if (since.kind != projectfile::Fate::Nothing)
                    witness.keptBack.insert(platform::nameKey(name));
            };
            const int roll = pick(30);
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
            } else if (roll == 24 && !any.isEmpty() && !readProject(path).sessions.isEmpty()) {
                // A row deleted, then Undo Delete: the very bytes again.
                const QByteArray held = testsupport::readFile(path);
                edit(path, [&](ProjectData& d) { d.sessions.removeAt(pick(int(d.sessions.size()))); }, at(++minute));
                put(path, held, at(++minute));
                done << QStringLiteral("undo a deletion in %1 on %2").arg(any).arg(c);
            } else if (roll == 25 && !any.isEmpty()) { // an expense typed into the wrong project, and deleted
                const QByteArray held = testsupport::readFile(path);
                edit(path, [&](ProjectData& d) { d.expenses << expense("[wrong]"); }, at(++minute));
                put(path, held, at(++minute));
                done << QStringLiteral("type and delete an expense in %1 on %2").arg(any).arg(c);
            } else if (roll == 26) {
                // A backup that keeps the last copy (the folder holds fewer
                // projects than it) leaves that one.
                backUp(folder, root + QStringLiteral("/disk %1").arg(c), false);
                done << QStringLiteral("back up %1").arg(c);
            } else if (roll == 27 && !any.isEmpty() && !backups[c].isEmpty() &&
                       QFileInfo(backups[c] + "/" + any).isFile()) {
                // Restore one, as it stands or right after deleting it by
                // mistake.
                const bool deleted = pick(2);
                restoredAway(any);
                witness.recording({folder}, [&] {
                    if (deleted)
                        ASSERT_EQ(projectStore::trashProjectFile(path), projectStore::Transfer::Done);
                    ASSERT_EQ(dataFolderCare::restoreOne(backups[c] + "/" + any, backups[c], folder), QString());
                });
                restoredNow();
                done << QStringLiteral("%1restore %2 on %3").arg(deleted ? "delete and " : "").arg(any).arg(c);
            } else if (roll == 28 && !backups[c].isEmpty()) {
                const dataFolderCare::RestorePlan plan = dataFolderCare::planRestoreAll(backups[c], folder);
                for (const QString& name : plan.replaced)
                    restoredAway(name);
                witness.recording({folder}, [&] { EXPECT_TRUE(dataFolderCare::restoreAll(backups[c], folder).ok()); });
                restoredNow();
                // What it adds back (a project renamed, stored or merged
                // away since) stands beside where its rows went, as asked.
                for (const QString& name : plan.added)
                    witness.keptBack.insert(platform::nameKey(name));
                done << QStringLiteral("restore all on %1 (replacing %2, adding %3)")
                            .arg(c)
                            .arg(plan.replaced.join(", "), plan.added.join(", "));
            } else if (roll == 29 && !projects.contains(sharedName)) {
                witness.recording({folder}, [&] {
                    makeProject(folder, sharedName, project({newRow(sharedName, pick(28))}), at(++minute));
                });
                done << QStringLiteral("make %1 on %2").arg(sharedName).arg(c);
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
        // Taken back by a restore the user asked for.
        const auto restoredFrom = [&](const QString& mark) {
            const int number = mark.mid(2, mark.size() - 3).toInt();
            for (const QString& name : seenIn[mark])
                if (const auto r = restoredAt.find(platform::nameKey(name)); r != restoredAt.end() && number <= r->second)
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
                    EXPECT_TRUE(stored.contains(mark + "#@#") || restoredFrom(mark)) << qPrintable(mark) << " is lost (made in " << qPrintable(project) << ", seen in " << lines(QStringList(seenIn[mark].begin(), seenIn[mark].end())) << ")\n" << lines(done);
                    continue;
                }
                EXPECT_TRUE(in.size() == 1 || toldTwice.contains(mark) || (toldKept.contains(mark) && restoredFrom(mark)))
                    << qPrintable(mark) << " in " << lines(in) << "\n" << lines(done);
                if (billed.contains(mark) && !restoredFrom(mark))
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
