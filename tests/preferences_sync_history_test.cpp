// What the project history tells the synchronisation: a project renamed in
// one folder is one project under its new name in every folder, whatever
// the other folder changed under the old one; renamed in both, each in its
// own way, one project under the name kept; a new project under an old
// name stays a project of its own. The history itself is always joined,
// never one copy put over the other, and a client renamed in one folder
// and changed in the other is one client.

#include "FakeServices.h"
#include "SyncTestSupport.h"
#include "TestSupport.h"

#include "manager/ProjectCreation.h"
#include "manager/ProjectStore.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "preferences/FolderSync.h"
#include "projectfile/InvoiceCopies.h"
#include "projectfile/InvoiceNumbers.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectHistory.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <vector>

#include <unistd.h>

namespace {

using namespace synctest;

// A project file as the writer writes it, each row told by the mark in its
// description ("[s1]"); left is the window's place the file keeps.
QByteArray projectFile(const QStringList& sessions, const QStringList& expenses = {},
                       const QString& left = QString(), const QString& notes = QString())
{
    projectfile::ProjectData d;
    for (const QString& s : sessions)
        d.sessions << projectfile::Row{
            {"2026-03-10", "9:00 AM", "10:00 AM", "0:00", "1:00", "50.00", "50.00", s, "60", "notbilled", "", "", ""},
            false};
    for (const QString& e : expenses)
        d.expenses << projectfile::Row{{"2026-03-11", e, "12.00", "", "", "12.00", "notbilled"}, false};
    d.windowLeft = left;
    d.notes = notes;
    return (projectfile::writeProjectLines(d).join('\n') + '\n').toUtf8();
}

// A project file as the application writes it again after reading it (the
// values a reader fills in written), as a merge of two versions writes it.
QByteArray asWritten(const QByteArray& bytes)
{
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    return (projectfile::writeProjectLines(projectfile::readProjectLines(lines.mid(0, lines.size() - 1), {}))
                .join('\n') +
            '\n')
        .toUtf8();
}

// The marks of the rows a file holds.
QStringList rowsOf(const QByteArray& bytes)
{
    static const QRegularExpression mark(QStringLiteral("\\[[a-z]+\\d+\\]"));
    QStringList rows;
    for (auto it = mark.globalMatch(QString::fromUtf8(bytes)); it.hasNext();)
        rows << it.next().captured();
    return rows;
}

// What a folder holds but its project history (and the leftovers the
// marks are): the projects and their side files.
QStringList projectsIn(const QString& folder)
{
    QStringList items = tree(folder);
    items.removeIf([](const QString& item) { return item.startsWith(projectfile::kProjectHistoryFileName + u'='); });
    return items;
}

QStringList sorted(QStringList texts)
{
    texts.sort();
    return texts;
}

// The application's roads on the computer whose data folder is `folder`:
// the project history is written in the data folder.
struct OnComputer {
    explicit OnComputer(const QString& folder) : was(PrefsModule::gDataFolder) { PrefsModule::gDataFolder = folder; }
    ~OnComputer() { PrefsModule::gDataFolder = was; }
    QString was;
};

void renameProject(const QString& folder, const QString& from, const QString& to)
{
    OnComputer on(folder);
    const qsizetype cut = to.indexOf(QStringLiteral(" - "));
    const projectCreation::RenameOutcome out =
        projectCreation::renameProject(folder, folder + "/" + from, to.left(cut), to.mid(cut + 3), false);
    ASSERT_EQ(out.result, projectCreation::RenameResult::Renamed) << qPrintable(out.message);
}

// A new project under a name, as New Project makes one.
void makeProject(const QString& folder, const QString& name, const QByteArray& bytes, const QDateTime& time)
{
    OnComputer on(folder);
    put(folder + "/" + name, bytes, time);
    ASSERT_TRUE(projectStore::recordInHistory(folder, {projectfile::newEvent(projectfile::EventKind::Made, {}, name)})
                    .isEmpty());
}

QSet<QString> eventIdsIn(const QString& folder) { return projectfile::eventIds(projectfile::readProjectHistory(folder)); }

const QStringList kEarlier{"[s1]", "[s2]"};

// Two computers that share "Acme - Site" (its rows kEarlier, with its link
// list) and "Bob - Roof".
class SharedSiteTest : public TwoComputersTest {
protected:
    void shareSite()
    {
        fresh();
        put(m + "/Acme - Site", projectFile(kEarlier), at(0));
        put(m + "/File Lists/Acme - Site", "site links", at(0));
        put(m + "/Bob - Roof", projectFile({"[b1]"}), at(0));
        shareWhatMHolds();
    }
    static QString roof() { return "Bob - Roof=" + QString::fromUtf8(projectFile({"[b1]"})); }
};

// A run that must not say that a project was removed in one folder and
// changed in the other, nor fail.
void expectPlain(const folderSync::Report& r, const QString& where)
{
    EXPECT_TRUE(r.failed.isEmpty()) << qPrintable(where) << toldText(r);
    EXPECT_TRUE(r.keptChanged.isEmpty()) << qPrintable(where) << toldText(r);
    EXPECT_TRUE(r.notCarried.isEmpty()) << qPrintable(where) << toldText(r);
}

// The laptop (L) renames "Acme - Site" to "Acme - Web" with the
// application; meanwhile the desk (M) logs a session in "Acme - Site", or
// only opens it and moves its window, or both work on it. Through the
// shared folder, in either order, every folder ends with one project,
// "Acme - Web", with its link list: the rows of the one that changed them,
// or, where both did, the rows of both, merged and told. Never "Acme -
// Site" beside it with every earlier row.
TEST_F(SharedSiteTest, ARenameOnOneComputerMeetsAChangeOnTheOtherAsOneProject)
{
    const struct {
        const char* what;
        QByteArray onDesk;   // the desk's Acme - Site, written at minute 10
        QByteArray onLaptop; // the laptop's Acme - Web after the rename, at minute 20 ("" unchanged)
        bool laptopFirst;
        QByteArray kept;
        bool merged; // both changed it: merged from what both held before
    } cases[] = {
        {"the desk logs a session, the laptop synchronizes first", projectFile(kEarlier + QStringList{"[d1]"}), {},
         true, projectFile(kEarlier + QStringList{"[d1]"}), false},
        {"the desk logs a session, the desk synchronizes first", projectFile(kEarlier + QStringList{"[d1]"}), {},
         false, projectFile(kEarlier + QStringList{"[d1]"}), false},
        {"the desk moves its window", projectFile(kEarlier, {}, "120"), {}, true, projectFile(kEarlier, {}, "120"),
         false},
        {"the desk moves its window, the desk synchronizes first", projectFile(kEarlier, {}, "120"), {}, false,
         projectFile(kEarlier, {}, "120"), false},
        {"both worked on it, the laptop later", projectFile(kEarlier + QStringList{"[d1]"}),
         projectFile(kEarlier + QStringList{"[l1]"}), true, asWritten(projectFile(kEarlier + QStringList{"[d1]", "[l1]"})),
         true},
        {"both worked on it, the desk synchronizes first", projectFile(kEarlier + QStringList{"[d1]"}),
         projectFile(kEarlier + QStringList{"[l1]"}), false,
         asWritten(projectFile(kEarlier + QStringList{"[d1]", "[l1]"})), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shareSite();
        renameProject(l, "Acme - Site", "Acme - Web");
        if (!c.onLaptop.isEmpty())
            put(l + "/Acme - Web", c.onLaptop, at(20));
        put(m + "/Acme - Site", c.onDesk, at(10));

        QList<folderSync::Report> runs;
        const auto run = [&](bool laptop) {
            runs << (laptop ? syncL() : syncM());
            expectPlain(runs.last(), laptop ? l : m);
        };
        for (const bool laptop : {c.laptopFirst, !c.laptopFirst, c.laptopFirst, !c.laptopFirst})
            run(laptop);
        const QStringList expected{"Acme - Web=" + QString::fromUtf8(c.kept), roof(), "File Lists/",
                                   "File Lists/Acme - Web=site links"};
        for (const QString& f : {m, l, shared})
            EXPECT_EQ(lines(projectsIn(f)), lines(sorted(expected))) << qPrintable(f);
        int followed = 0, both = 0, merged = 0;
        for (const folderSync::Report& r : std::as_const(runs)) {
            followed += int(r.renamesFollowed.size());
            both += int(r.bothChanged.size());
            merged += int(r.merged.size());
            for (const folderSync::RenameFollowed& f : r.renamesFollowed)
                EXPECT_EQ(f, (folderSync::RenameFollowed{"Acme - Site", "Acme - Web", f.folder}));
        }
        EXPECT_GE(followed, 1);
        EXPECT_EQ(both, 0);
        EXPECT_EQ(merged, c.merged ? 1 : 0);
        // Nothing is left to do.
        for (const bool laptop : {false, true}) {
            const folderSync::Report again = laptop ? syncL() : syncM();
            EXPECT_EQ(again.copied + again.trashed, 0) << toldText(again);
        }
    }
}

// The laptop renames "Acme - Site" with its link list while the desk logs a
// session in it; runs of the laptop, the desk and the laptop, one of them
// stopped at any item, at any step of a replacement or by a full disk at
// any write, then the runs go on complete. Every folder ends with one
// project, "Acme - Web", holding the desk's session, with its link list,
// and nothing left in the making.
TEST_F(SharedSiteTest, ARunStoppedAnywhereWhileFollowingARenameEndsWithOneProject)
{
    const QByteArray worked = projectFile(kEarlier + QStringList{"[d1]"});
    const auto prepare = [&] {
        shareSite();
        renameProject(l, "Acme - Site", "Acme - Web");
        put(m + "/Acme - Site", worked, at(10));
    };
    const auto run = [&](int which, const folderSync::Step& step) { return which == 1 ? syncM(step) : syncL(step); };
    const QStringList expected{"Acme - Web=" + QString::fromUtf8(worked), roof(), "File Lists/",
                               "File Lists/Acme - Web=site links"};
    const auto runOf = [&](int which) -> synctest::Run {
        return [&run, which](const folderSync::Step& step) { return run(which, step); };
    };
    // The items each run visits and the pieces it writes, counted on runs
    // without a stop.
    prepare();
    synctest::RunCounts counts[3];
    for (int which = 0; which < 3; ++which)
        counts[which] = synctest::countedRun(runOf(which));
    for (const QString& f : {m, l, shared})
        ASSERT_EQ(lines(projectsIn(f)), lines(sorted(expected))) << qPrintable(f);

    for (int which = 0; which < 3; ++which) {
        const std::vector<synctest::RunStop> stops = synctest::stopsOf(runOf(which), counts[which]);
        for (const auto& [what, stopped] : stops) {
            SCOPED_TRACE(QStringLiteral("run %1 stopped %2").arg(which).arg(what).toStdString());
            prepare();
            for (int before = 0; before < which; ++before)
                run(before, {});
            try {
                stopped();
            } catch (const testsupport::Stopped&) {
            }
            for (int after = which; after < 3; ++after) {
                const folderSync::Report report = run(after, {});
                EXPECT_TRUE(report.failed.isEmpty()) << toldText(report);
            }
            for (const QString& f : {m, l, shared})
                EXPECT_EQ(lines(projectsIn(f)), lines(sorted(expected))) << qPrintable(f);
            EXPECT_FALSE(holdsLeftovers(root));
        }
    }
}

// While apart, the laptop renames "Acme - Site" to "Acme - Web" and the
// desk to "Acme - Shop"; one of them also logs a session. Every folder
// ends with one project, under the name of the one changed last, holding
// that one's rows and the link list; the name kept is told, and the
// project history records the other name as renamed to it, so that a
// reader following either name finds the one project.
TEST_F(SharedSiteTest, EachComputerRenamingAProjectInItsOwnWayLeavesOneProject)
{
    const struct {
        const char* what;
        bool laptopWorks;
        const char* kept;
        const char* givenUp;
    } cases[] = {
        {"the laptop logs a session", true, "Acme - Web", "Acme - Shop"},
        {"the desk logs a session", false, "Acme - Shop", "Acme - Web"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shareSite();
        renameProject(l, "Acme - Site", "Acme - Web");
        renameProject(m, "Acme - Site", "Acme - Shop");
        const QByteArray worked = projectFile(kEarlier + QStringList{"[w1]"});
        put(c.laptopWorks ? l + "/Acme - Web" : m + "/Acme - Shop", worked, at(10));

        QList<folderSync::Report> runs{syncM(), syncL(), syncM()};
        for (const folderSync::Report& r : std::as_const(runs))
            expectPlain(r, "");
        const QString kept = QString::fromUtf8(c.kept);
        const QStringList expected{kept + "=" + QString::fromUtf8(worked), roof(), "File Lists/",
                                   "File Lists/" + kept + "=site links"};
        for (const QString& f : {m, l, shared}) {
            EXPECT_EQ(lines(projectsIn(f)), lines(sorted(expected))) << qPrintable(f);
            const QList<projectfile::ProjectEvent> events = projectfile::readProjectHistory(f);
            for (const QString name : {"Acme - Site", "Acme - Web", "Acme - Shop"}) {
                const projectfile::Fate fate = projectfile::fateSince(events, {}, name);
                EXPECT_EQ(fate.kind == projectfile::Fate::Nothing ? name : fate.name, kept)
                    << qPrintable(name) << " in " << qPrintable(f);
            }
        }
        QList<folderSync::CaseKept> told;
        for (const folderSync::Report& r : std::as_const(runs))
            told << r.renamedKept;
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told[0].kept, kept);
        EXPECT_EQ(told[0].givenUp, QString::fromUtf8(c.givenUp));
        EXPECT_TRUE(folderSync::toldOf(runs[1].renamedKept.isEmpty() ? runs[0] : runs[1])
                        .detail.contains(kept + " (the name of Folder"));
    }
}

// A year's end: the desk renames "Kiosk Nord - Menu Cards" to "Kiosk Nord -
// Menu Cards 2025" and makes a new "Kiosk Nord - Menu Cards"; the laptop
// had added an expense to the old project. Every folder ends with last
// year's six sessions and the expense in "… 2025" alone, and the desk's
// new project under the old name, whichever computer synchronizes first.
TEST_F(TwoComputersTest, AtTheYearsEndTheOldProjectsChangeGoesToItsNewNameAndTheNewProjectStays)
{
    const QString old = "Kiosk Nord - Menu Cards";
    const QString renamed = "Kiosk Nord - Menu Cards 2025";
    const QStringList sessions{"[s1]", "[s2]", "[s3]", "[s4]", "[s5]", "[s6]"};
    for (const bool deskFirst : {true, false}) {
        SCOPED_TRACE(deskFirst ? "the desk synchronizes first" : "the laptop synchronizes first");
        fresh();
        put(m + "/" + old, projectFile(sessions), at(0));
        put(m + "/File Lists/" + old, "menu links", at(0));
        shareWhatMHolds();
        renameProject(m, old, renamed);
        makeProject(m, old, projectFile({"[n1]"}), at(20));
        const QByteArray withExpense = projectFile(sessions, {"[e1]"});
        put(l + "/" + old, withExpense, at(10));

        for (const bool desk : {deskFirst, !deskFirst, deskFirst, !deskFirst})
            expectPlain(desk ? syncM() : syncL(), desk ? m : l);
        const QStringList expected{old + "=" + QString::fromUtf8(projectFile({"[n1]"})),
                                   renamed + "=" + QString::fromUtf8(withExpense), "File Lists/",
                                   "File Lists/" + renamed + "=menu links"};
        for (const QString& f : {m, l, shared})
            EXPECT_EQ(lines(projectsIn(f)), lines(sorted(expected))) << qPrintable(f);
    }
}

// The desk renames the client "P0001" to "P0001 GmbH" while the laptop
// enters its phone: through the shared folder every folder ends with one
// client, "P0001 GmbH", with the phone, whichever computer synchronizes
// first. A client removed on one computer and left as it was on the other
// goes; one added on each stays.
TEST_F(TwoComputersTest, AClientRenamedOnOneComputerWhileTheOtherEntersItsPhoneIsOneClient)
{
    const QString clients = "/" + PrefsModule::kClientFileName;
    const QString paul = "Paul Meier\t\tpaul@p0001.example\t\t\tP0001\t";
    const QString ann = "Ann\t\t\t\t\tAnn Ltd\t";
    for (const bool deskFirst : {true, false}) {
        SCOPED_TRACE(deskFirst ? "the desk synchronizes first" : "the laptop synchronizes first");
        fresh();
        put(m + clients, clientFile({paul, ann}), at(0));
        shareWhatMHolds();
        put(m + clients, clientFile({"Paul Meier\t\tpaul@p0001.example\t\t\tP0001 GmbH\t", ann}), at(10));
        put(l + clients, clientFile({"Paul Meier\t555 0100\tpaul@p0001.example\t\t\tP0001\t", clientLine("Cobalt")}),
            at(20));
        for (const bool desk : {deskFirst, !deskFirst, deskFirst}) {
            const folderSync::Report r = desk ? syncM() : syncL();
            EXPECT_TRUE(r.failed.isEmpty()) << toldText(r);
            EXPECT_TRUE(r.bothChanged.isEmpty()) << toldText(r);
        }
        QStringList expected{"Paul Meier\t555 0100\tpaul@p0001.example\t\t\tP0001 GmbH\t", clientLine("Cobalt")};
        expected.sort();
        for (const QString& f : {m, l, shared})
            EXPECT_EQ(lines(sortedLines(f + clients)), lines(expected)) << qPrintable(f);
    }
}

// Each computer recorded events in its project history, and a copy of the
// history cut short or older is put on the shared folder (a stick pulled
// out, a copy restored): no run takes an event away from any folder, a
// history changed in one folder only is joined with the other's, and
// where both held events the other lacked, the message names the history
// as what it is.
TEST_F(TwoComputersTest, AProjectHistoryIsAlwaysJoinedAndNeverLosesAnEvent)
{
    const QString history = "/" + projectfile::kProjectHistoryFileName;
    const QString e1 = "m-1\tmade\t\tAcme - Site\t2026-01-05T09:00:00.000Z\tm";
    const QString e2 = "m-2\tmade\t\tBob - Roof\t2026-01-05T09:01:00.000Z\tm";
    const QString e3 = "m-3\tremoved\tCat - Shed\t\t2026-01-05T09:02:00.000Z\tm";
    const QString onL = "l-1\tremoved\tBob - Roof\t\t2026-01-05T09:20:00.000Z\tl";
    const QString onM = "m-4\tmade\t\tDan - Deck\t2026-01-05T09:30:00.000Z\tm";
    const struct {
        const char* what;
        QByteArray onShared; // what the shared folder holds then
        QDateTime time;
        bool lRecords, mRecords;
    } cases[] = {
        {"cut short in a line", (e1 + "\n" + e2.left(20)).toUtf8(), at(5), false, false},
        {"an older copy, older than the last run", (e1 + "\n").toUtf8(), at(-10), false, false},
        {"an older copy, newer than the last run", (e1 + "\n" + e2 + "\n").toUtf8(), at(30), false, false},
        {"emptied", "", at(30), false, false},
        {"cut short, and the laptop records an event", (e1 + "\n").toUtf8(), at(5), true, false},
        {"both computers record an event", {}, {}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        put(m + history, (e1 + "\n" + e2 + "\n" + e3 + "\n").toUtf8(), at(0));
        shareWhatMHolds();
        if (c.time.isValid())
            put(shared + history, c.onShared, c.time);
        if (c.lRecords)
            put(l + history, (e1 + "\n" + e2 + "\n" + e3 + "\n" + onL + "\n").toUtf8(), at(40));
        if (c.mRecords)
            put(m + history, (e1 + "\n" + e2 + "\n" + e3 + "\n" + onM + "\n").toUtf8(), at(50));

        const folderSync::Report onMRun = syncM();
        const folderSync::Report onLRun = syncL();
        syncM();
        QSet<QString> expected{"m-1", "m-2", "m-3"};
        if (c.lRecords)
            expected << "l-1";
        if (c.mRecords)
            expected << "m-4";
        for (const QString& f : {m, l, shared})
            EXPECT_EQ(eventIdsIn(f), expected) << qPrintable(f);
        for (const folderSync::Report& r : {onMRun, onLRun}) {
            EXPECT_TRUE(r.failed.isEmpty()) << toldText(r);
            EXPECT_TRUE(r.wentBack.isEmpty() && r.bothChanged.isEmpty()) << toldText(r);
            EXPECT_FALSE(r.mergedLists.contains(projectfile::kProjectHistoryFileName)) << toldText(r);
        }
        if (c.mRecords) {
            EXPECT_TRUE(onLRun.historiesJoined);
            const QString detail = folderSync::toldOf(onLRun).detail;
            EXPECT_TRUE(detail.contains("project history (Hourvane Project History")) << qPrintable(detail);
            EXPECT_FALSE(detail.contains("clients")) << qPrintable(detail);
        }
    }
}

// Each computer recorded invoice numbers it gave, and a copy of the record
// cut short, older or emptied is put on the shared folder: no run takes a
// number away from any folder, the records are joined whichever changed
// last, and no version goes to the Trash. One that cannot be read (a
// folder in its place) is left as it is, told, in both folders.
TEST_F(TwoComputersTest, TheRecordOfInvoiceNumbersIsAlwaysJoinedAndNeverLosesANumber)
{
    const QString record = "/" + projectfile::kInvoiceNumbersFileName;
    const QString n1 = "m-1\tgiven\t00001\tAcme - Site\t2026-01-05T09:00:00.000Z\tm";
    const QString n2 = "m-2\tgiven\t00002\tBob - Roof\t2026-01-05T09:01:00.000Z\tm";
    const QString onL = "l-1\tout\t00003\tCat - Shed\t2026-01-05T09:20:00.000Z\tl\tprinted";
    const QString onM = "m-3\tgiven\t00003\tDan - Deck\t2026-01-05T09:30:00.000Z\tm";
    const struct {
        const char* what;
        QByteArray onShared; // what the shared folder holds then
        QDateTime time;
        bool lRecords, mRecords;
    } cases[] = {
        {"cut short in a line", (n1 + "\n" + n2.left(20)).toUtf8(), at(5), false, false},
        {"an older copy, newer than the last run", (n1 + "\n").toUtf8(), at(30), false, false},
        {"emptied", "", at(30), false, false},
        {"both computers record a number", {}, {}, true, true},
        {"the laptop records one, the desk's copy newer", {}, {}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        put(m + record, (n1 + "\n" + n2 + "\n").toUtf8(), at(0));
        shareWhatMHolds();
        if (c.time.isValid())
            put(shared + record, c.onShared, c.time);
        if (c.lRecords)
            put(l + record, (n1 + "\n" + n2 + "\n" + onL + "\n").toUtf8(), at(40));
        if (c.mRecords || !c.time.isValid())
            put(m + record, (n1 + "\n" + n2 + "\n" + (c.mRecords ? onM + "\n" : QString())).toUtf8(), at(50));

        const folderSync::Report onMRun = syncM();
        const folderSync::Report onLRun = syncL();
        syncM();
        QStringList expected{"m-1", "m-2"};
        if (c.lRecords)
            expected << "l-1";
        if (c.mRecords)
            expected << "m-3";
        expected.sort();
        for (const QString& f : {m, l, shared}) {
            QStringList ids;
            for (const projectfile::NumberEntry& e : projectfile::readInvoiceNumbers(f))
                ids << e.id;
            ids.sort();
            EXPECT_EQ(ids, expected) << qPrintable(f);
        }
        for (const folderSync::Report& r : {onMRun, onLRun}) {
            EXPECT_TRUE(r.failed.isEmpty()) << toldText(r);
            EXPECT_TRUE(r.wentBack.isEmpty() && r.bothChanged.isEmpty()) << toldText(r);
        }
        EXPECT_TRUE(trashNames().isEmpty()) << lines(trashNames());
    }

    // One that cannot be read on the shared folder: neither side written
    // over, and told; the next run joins them.
    fresh();
    put(m + record, (n1 + "\n").toUtf8(), at(0));
    put(shared + record, (n2 + "\n").toUtf8(), at(0));
    platform::setUnreadableForTests({shared + record});
    const folderSync::Report r = syncM();
    platform::setUnreadableForTests({});
    EXPECT_EQ(r.failed.size(), 1) << toldText(r);
    EXPECT_EQ(testsupport::readFile(shared + record), (n2 + "\n").toUtf8());
    EXPECT_EQ(testsupport::readFile(m + record), (n1 + "\n").toUtf8());
    EXPECT_TRUE(syncM().failed.isEmpty());
    EXPECT_EQ(testsupport::readFile(m + record), (n1 + "\n" + n2 + "\n").toUtf8());
    EXPECT_EQ(testsupport::readFile(shared + record), (n2 + "\n" + n1 + "\n").toUtf8());
}

// Each computer recorded the copy of an invoice that went out last there:
// the desk Site's and Roof's, the laptop Site's later one. Whichever
// synchronises first, every folder ends with the laptop's copy of Site and
// the desk's of Roof, never the desk's older copy of Site over the
// laptop's, and nothing goes to the Trash. One that cannot be read is left
// as it is, told, and joined at the next run.
TEST_F(TwoComputersTest, TheRecordOfInvoiceCopiesKeepsEachProjectsLastCopyInEveryFolder)
{
    const QString record = "/" + projectfile::kInvoiceCopiesFileName;
    const QString site1 = "m-1\tcopy\tAcme - Site\t2026-01-05T09:00:00.000Z\tdesk\tprinted\t\tE000000000000001f";
    const QString roof = "m-2\tcopy\tBob - Roof\t2026-01-05T09:01:00.000Z\tdesk\tcopied\t";
    const QString site2 = "l-1\tcopy\tAcme - Site\t2026-01-05T09:20:00.000Z\tlaptop\tchecked\t";
    const auto copiesIn = [](const QString& folder) {
        QStringList ids;
        for (const QString& line : platform::readLines(folder + "/" + projectfile::kInvoiceCopiesFileName))
            ids << line.section(u'\t', 0, 0);
        ids.sort();
        return ids;
    };
    for (const bool laptopFirst : {false, true}) {
        SCOPED_TRACE(laptopFirst ? "the laptop first" : "the desk first");
        fresh();
        put(m + record, (site1 + "\n").toUtf8(), at(0));
        shareWhatMHolds();
        if (laptopFirst)
            syncL();
        put(l + record, (site1 + "\n" + site2 + "\n").toUtf8(), at(40));
        put(m + record, (site1 + "\n" + roof + "\n").toUtf8(), at(50));
        const folderSync::Report first = laptopFirst ? syncL() : syncM();
        const folderSync::Report second = laptopFirst ? syncM() : syncL();
        const folderSync::Report third = laptopFirst ? syncL() : syncM();
        for (const QString& f : {m, l, shared})
            EXPECT_EQ(copiesIn(f), (QStringList{"l-1", "m-2"})) << qPrintable(f);
        const std::optional<projectfile::InvoiceCopy> last =
            projectfile::lastInvoiceCopy(m, QStringLiteral("Acme - Site"));
        ASSERT_TRUE(last);
        EXPECT_TRUE(last->checked());
        for (const folderSync::Report& r : {first, second, third}) {
            EXPECT_TRUE(r.failed.isEmpty()) << toldText(r);
            EXPECT_TRUE(r.wentBack.isEmpty() && r.bothChanged.isEmpty()) << toldText(r);
        }
        EXPECT_TRUE(trashNames().isEmpty()) << lines(trashNames());
    }

    fresh();
    put(m + record, (site1 + "\n").toUtf8(), at(0));
    put(shared + record, (site2 + "\n").toUtf8(), at(0));
    platform::setUnreadableForTests({shared + record});
    const folderSync::Report r = syncM();
    platform::setUnreadableForTests({});
    EXPECT_EQ(r.failed.size(), 1) << toldText(r);
    EXPECT_EQ(testsupport::readFile(m + record), (site1 + "\n").toUtf8());
    EXPECT_TRUE(syncM().failed.isEmpty());
    EXPECT_EQ(copiesIn(m), QStringList{"l-1"});
    EXPECT_EQ(copiesIn(shared), QStringList{"l-1"});
}

// The desk printed Site's invoice; the laptop, with the folder as the stick
// brought it, checked it as billed with nothing new sent, confirming that
// copy. Whichever synchronises first, every folder holds the printed copy
// with its confirmation (checked), and the desk's copy of Roof. Where the
// desk printed Site's invoice again meanwhile, that copy takes the place of
// both in every folder, unchecked.
TEST_F(TwoComputersTest, TheRecordOfInvoiceCopiesKeepsAConfirmationWithItsCopyInEveryFolder)
{
    const QString record = "/" + projectfile::kInvoiceCopiesFileName;
    const QString site1 = "m-1\tcopy\tAcme - Site\t2026-01-05T09:00:00.000Z\tdesk\tprinted\t\tE000000000000001f";
    const QString confirmed = "l-c\tconfirm\tAcme - Site\t2026-01-05T09:20:00.000Z\tlaptop\t\tm-1\t"
                              "2026-01-05T09:00:00.000Z";
    const QString roof = "m-2\tcopy\tBob - Roof\t2026-01-05T09:01:00.000Z\tdesk\tcopied\t";
    const QString site3 = "m-3\tcopy\tAcme - Site\t2026-01-05T09:30:00.000Z\tdesk\tprinted\t";
    const auto idsIn = [](const QString& folder) {
        QStringList ids;
        for (const QString& line : platform::readLines(folder + "/" + projectfile::kInvoiceCopiesFileName))
            ids << line.section(u'\t', 0, 0);
        ids.sort();
        return ids;
    };
    for (const bool printedAgain : {false, true})
        for (const bool laptopFirst : {false, true}) {
            SCOPED_TRACE(std::string(laptopFirst ? "the laptop first" : "the desk first")
                         + (printedAgain ? ", printed again on the desk" : ""));
            fresh();
            put(m + record, (site1 + "\n").toUtf8(), at(0));
            shareWhatMHolds();
            syncL();
            put(l + record, (site1 + "\n" + confirmed + "\n").toUtf8(), at(40));
            put(m + record, (site1 + "\n" + (printedAgain ? site3 : roof) + "\n").toUtf8(), at(50));
            const folderSync::Report first = laptopFirst ? syncL() : syncM();
            const folderSync::Report second = laptopFirst ? syncM() : syncL();
            const folderSync::Report third = laptopFirst ? syncL() : syncM();
            for (const QString& f : {m, l, shared})
                EXPECT_EQ(idsIn(f), printedAgain ? QStringList{"m-3"} : (QStringList{"l-c", "m-1", "m-2"}))
                    << qPrintable(f);
            const std::optional<projectfile::InvoiceCopy> last =
                projectfile::lastInvoiceCopy(l, QStringLiteral("Acme - Site"));
            ASSERT_TRUE(last);
            EXPECT_EQ(last->id, printedAgain ? QStringLiteral("m-3") : QStringLiteral("m-1"));
            EXPECT_EQ(last->checked(), !printedAgain);
            for (const folderSync::Report& r : {first, second, third}) {
                EXPECT_TRUE(r.failed.isEmpty()) << toldText(r);
                EXPECT_TRUE(r.wentBack.isEmpty() && r.bothChanged.isEmpty()) << toldText(r);
            }
        }
}

// A file service kept conflict copies beside the desk's records (its data
// folder is shared through the service as well): of the project history,
// of the record of invoice numbers (named with a computer's name holding
// " - "), and of the record of invoice copies. No run carries a copy, as a
// file or as a project: each folder's records are joined with the copies
// it holds, and once written the copies go to the Trash, so every folder
// ends with one record of each, holding every entry.
TEST_F(TwoComputersTest, ConflictCopiesOfTheRecordsAreJoinedInEveryFolderAndNeverCarried)
{
    const QString history = "/" + projectfile::kProjectHistoryFileName;
    const QString numbers = "/" + projectfile::kInvoiceNumbersFileName;
    const QString copies = "/" + projectfile::kInvoiceCopiesFileName;
    const QString e1 = "m-1\tmade\t\tAcme - Site\t2026-01-05T09:00:00.000Z\tm";
    const QString e2 = "x-1\tremoved\tBob - Roof\t\t2026-01-05T09:20:00.000Z\tx";
    const QString n1 = "m-1\tgiven\t00001\tAcme - Site\t2026-01-05T09:00:00.000Z\tm";
    const QString n2 = "x-1\tout\t00002\tCat - Shed\t2026-01-05T09:20:00.000Z\tx\tprinted";
    const QString c1 = "m-1\tcopy\tAcme - Site\t2026-01-05T09:00:00.000Z\tm\tprinted\tm-1";
    const QString c2 = "x-1\tcopy\tAcme - Site\t2026-01-05T09:20:00.000Z\tx\tchecked\tm-1";
    const QStringList beside{history + " (x's conflicted copy 2026-01-05)",
                             numbers + " (Anna - X's conflicted copy 2026-01-05)", copies + ".sync-conflict-20260105-092000-ABCDEFG"};
    fresh();
    put(m + history, (e1 + "\n").toUtf8(), at(0));
    put(m + numbers, (n1 + "\n").toUtf8(), at(0));
    put(m + copies, (c1 + "\n").toUtf8(), at(0));
    shareWhatMHolds();
    put(m + beside[0], (e1 + "\n" + e2 + "\n").toUtf8(), at(30));
    put(m + beside[1], (n2 + "\n").toUtf8(), at(30));
    put(m + beside[2], (c2 + "\n").toUtf8(), at(30));

    QList<folderSync::Report> runs{syncM(), syncL(), syncM()};
    for (const QString& f : {m, l, shared}) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_EQ(sortedLines(f + history), sorted({e1, e2})) << lines(sortedLines(f + history));
        EXPECT_EQ(sortedLines(f + numbers), sorted({n1, n2})) << lines(sortedLines(f + numbers));
        EXPECT_EQ(sortedLines(f + copies), QStringList{c2}) << lines(sortedLines(f + copies));
        QStringList names = platform::folderEntries(f);
        names.removeIf([](const QString& name) { return name.startsWith(u'.'); });
        EXPECT_EQ(names, sorted({projectfile::kProjectHistoryFileName, projectfile::kInvoiceNumbersFileName,
                                 projectfile::kInvoiceCopiesFileName}))
            << lines(names);
    }
    for (const folderSync::Report& r : runs) {
        EXPECT_TRUE(r.failed.isEmpty()) << toldText(r);
        EXPECT_TRUE(r.wentBack.isEmpty() && r.bothChanged.isEmpty()) << toldText(r);
    }
    QStringList trashed;
    for (const QString& name : beside)
        trashed << name.mid(1);
    EXPECT_EQ(trashNames(), sorted(trashed));
}

// ---- random work on a desk and a laptop through a stick ----------------------------------

// A desk and a laptop, each with its data folder, and a stick: between
// synchronizations of any two of the three folders, each computer adds rows
// to its projects, renames them, stores them away and brings them back, and
// makes new ones (often under a name just given up). Each project carries
// its lineage in its notes (a stored one comes back only where no folder
// holds that project any more). After the last runs every folder holds the
// same projects, and every row stands in one of them, in the Trash (two
// versions of its project changed on both sides) or in a stored copy.
// Where the project history tells what became of its project as one story
// (the events on its names each knew all those before them: two computers'
// events on one name, each not knowing the other's, say nothing of which
// came first; and no run kept a project of those names that one folder had
// removed, which nothing records), it stands in one project alone: its own,
// under the name the history says became of it (projectfile::fateSince from
// the events its computer knew then).
// HV_SYNC_HISTORY_ROUNDS runs more rounds.
TEST_F(UsbStickTest, RandomRenamesStoresAndNewProjectsKeepEveryRowOnceInItsProject)
{
    const int rounds = qEnvironmentVariableIsSet("HV_SYNC_HISTORY_ROUNDS")
                           ? qEnvironmentVariableIntValue("HV_SYNC_HISTORY_ROUNDS")
                           : 8;
    const QStringList names{"Acme - Site", "Acme - Web", "Acme - Site 2025", "Acme - Shop",
                            "Bob - Roof",  "Bob - Shed", "Bob - Roof 2025",  "Bob - Gate"};
    static const QRegularExpression lineageMark(QStringLiteral("lineage(\\d+)"));
    int toldRows = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        std::mt19937 random(7300 + round);
        const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
        const QString home = again();
        const QString folders[3] = {pc, home, stick};
        const QString storage[2] = {root + "/pc stored", root + "/home stored"};
        for (const QString& s : storage)
            QDir().mkpath(s);
        struct Row {
            QString project;     // where it was written
            int lineage = -1;    // and that project's lineage
            QSet<QString> known; // the events its computer knew then
        };
        std::map<QString, Row> rows;
        int nextRow = 0, nextLineage = 0, minute = 0;
        QStringList done;
        const auto write = [&](const QString& file, int lineage, const QStringList& marks) {
            put(file, projectFile(marks, {}, {}, QStringLiteral("lineage%1").arg(lineage)), at(++minute));
        };
        const auto lineageOf = [](const QString& file) {
            const QRegularExpressionMatch m = lineageMark.match(QString::fromUtf8(testsupport::readFile(file)));
            return m.hasMatch() ? m.captured(1).toInt() : -1;
        };
        // Projects no one touches besides: a folder that lacks every file
        // recorded there is taken for one made anew, whose removals and
        // renames are not carried.
        for (int n = 0; n < 4; ++n)
            put(pc + QStringLiteral("/Dan - Job %1").arg(n), projectFile({}), at(0));
        const auto projectsOf = [](const QString& folder) {
            QStringList projects;
            for (const QString& name : platform::folderEntries(folder))
                if (name.contains(QStringLiteral(" - ")) && !name.startsWith(QStringLiteral("Dan - Job")) &&
                    QFileInfo(folder + "/" + name).isFile())
                    projects << name;
            return projects;
        };
        const auto addRow = [&](int c, const QString& name) {
            const QString file = folders[c] + "/" + name;
            const QString mark = QStringLiteral("[r%1]").arg(++nextRow);
            rows[mark] = Row{name, lineageOf(file), eventIdsIn(folders[c])};
            write(file, lineageOf(file), rowsOf(testsupport::readFile(file)) << mark);
            done << QStringLiteral("%1 to %2 on %3").arg(mark, name).arg(c);
        };
        StoryWitness witness;
        const auto recording = [&](const QList<int>& touched, const std::function<void()>& work) {
            QStringList touchedFolders;
            for (const int t : touched)
                touchedFolders << folders[t];
            witness.recording(touchedFolders, work);
        };
        recording({0}, [&] {
            for (const QString& name : {names[0], names[4]}) {
                makeProject(pc, name, {}, at(0));
                write(pc + "/" + name, ++nextLineage, {});
                addRow(0, name);
            }
        });
        // Each pair's first run, which has no record to go by.
        ASSERT_TRUE(sync().failed.isEmpty());
        ASSERT_TRUE(folderSync::synchronize(home, stick).failed.isEmpty());
        ASSERT_TRUE(folderSync::synchronize(pc, home).failed.isEmpty());
        const auto live = [&](int lineage) {
            for (const QString& f : folders)
                for (const QString& p : projectsOf(f))
                    if (lineageOf(f + "/" + p) == lineage)
                        return true;
            return false;
        };
        for (int step = 0; step < 24; ++step) {
            const int c = pick(2);
            const QString folder = folders[c];
            const QStringList projects = projectsOf(folder);
            const QString any = projects.isEmpty() ? QString() : projects[pick(int(projects.size()))];
            QStringList free;
            for (const QString& n : names)
                if (!projects.contains(n))
                    free << n;
            const QString freeName = free.isEmpty() ? QString() : free[pick(int(free.size()))];
            OnComputer on(folder);
            fakeServices().host = c ? QStringLiteral("laptop") : QStringLiteral("desk");
            const int roll = pick(8);
            const int action = roll == 7 ? 0 : roll; // a run three times in eight
            const int pair = pick(3); // for a run: pc and stick, home and stick, pc and home
            const QList<int> touched = action > 1 ? QList<int>{c} : pair == 2 ? QList<int>{0, 1} : QList<int>{pair, 2};
            recording(touched, [&] {
            switch (action) {
            case 0:
            case 1: { // a run of two of the three folders
                const QString a = folders[touched[0]];
                const QString b = folders[touched[1]];
                const folderSync::Report r = folderSync::synchronize(a, b);
                EXPECT_TRUE(r.failed.isEmpty()) << toldText(r);
                EXPECT_TRUE(r.notCarried.isEmpty()) << toldText(r);
                witness.keptBy(r);
                done << QStringLiteral("run of pair %1: ").arg(pair) +
                            QString::fromStdString(toldText(r)).replace(u'\n', u' ');
                break;
            }
            case 2:
                if (!any.isEmpty())
                    addRow(c, any);
                break;
            case 3: // renamed
                if (!any.isEmpty() && !freeName.isEmpty()) {
                    renameProject(folder, any, freeName);
                    done << QStringLiteral("rename %1 to %2 on %3").arg(any, freeName).arg(c);
                }
                break;
            case 4: // stored away
                if (!any.isEmpty() && !QFileInfo::exists(storage[c] + "/" + any)) {
                    ASSERT_EQ(projectStore::storeProjectFile(folder + "/" + any, storage[c]), projectStore::Transfer::Done);
                    done << QStringLiteral("store %1 on %2").arg(any).arg(c);
                }
                break;
            case 5: { // brought back, where it is nowhere else
                const QStringList stored = platform::folderEntries(storage[c]);
                if (stored.isEmpty())
                    break;
                const QString name = stored[pick(int(stored.size()))];
                if (projects.contains(name) || live(lineageOf(storage[c] + "/" + name)))
                    break;
                ASSERT_EQ(projectStore::importProjectFile(storage[c] + "/" + name, folder), projectStore::Transfer::Done);
                done << QStringLiteral("bring back %1 on %2").arg(name).arg(c);
                break;
            }
            default: // made anew
                if (!freeName.isEmpty()) {
                    makeProject(folder, freeName, {}, at(minute));
                    write(folder + "/" + freeName, ++nextLineage, {});
                    done << QStringLiteral("make %1 on %2").arg(freeName).arg(c);
                    addRow(c, freeName);
                }
            }
            });
        }
        for (int last = 0; last < 3; ++last)
            for (const int computer : {0, 1})
                recording({computer, 2}, [&] {
                    const folderSync::Report r = folderSync::synchronize(folders[computer], stick);
                    EXPECT_TRUE(r.failed.isEmpty()) << toldText(r);
                    witness.keptBy(r);
                });
        // Where a row may be besides its project: in the Trash, or stored
        // away with a copy of it.
        QString elsewhere = trashContents().join(u'\n');
        for (const QString& s : storage)
            for (const QString& item : tree(s))
                elsewhere += item;
        int told = 0; // rows whose story is one
        for (const QString& f : folders) {
            SCOPED_TRACE(f.toStdString());
            EXPECT_EQ(lines(projectsIn(f)), lines(projectsIn(pc))) << lines(done);
            const QList<projectfile::ProjectEvent> events = projectfile::readProjectHistory(f);
            std::map<QString, QStringList> holders; // the projects each row stands in
            for (const QString& p : projectsOf(f))
                for (const QString& mark : rowsOf(testsupport::readFile(f + "/" + p)))
                    holders[mark] << p;
            for (const auto& [mark, row] : rows) {
                const QStringList held = holders[mark];
                // Nothing is lost, whatever the two did.
                if (held.isEmpty()) {
                    EXPECT_TRUE(elsewhere.contains(mark)) << qPrintable(mark) << " is nowhere\n" << lines(done);
                    continue;
                }
                if (!witness.oneStory(row.project, events))
                    continue;
                ++told;
                ASSERT_EQ(held.size(), 1) << qPrintable(mark) << " in " << lines(held) << "\n" << lines(done);
                EXPECT_EQ(lineageOf(f + "/" + held[0]), row.lineage) << qPrintable(mark) << "\n" << lines(done);
                const projectfile::Fate fate = projectfile::fateSince(events, row.known, row.project);
                if (fate.kind == projectfile::Fate::Nothing || fate.kind == projectfile::Fate::Renamed)
                    EXPECT_EQ(held[0], fate.kind == projectfile::Fate::Nothing ? row.project : fate.name)
                        << qPrintable(mark) << "\n" << lines(done);
            }
        }
        fakeServices().host = QStringLiteral("this-computer");
        toldRows += told;
    }
    // The story is one for many rows: the test is no empty one.
    EXPECT_GT(toldRows, rounds) << toldRows;
}

} // namespace
