// Carrying out what a synchronisation decided, and telling it: copies
// complete before they take their place, links copied as links, what a
// stopped run left put back or sent to the Trash, a rename of letter case
// on a disk that does not tell case apart, a Trash that refuses.

#include "FakeServices.h"
#include "SyncTestSupport.h"
#include "TestSupport.h"
#include "WholeProjectFile.h"

#include "platform/Files.h"
#include "preferences/DataFolderCare.h"
#include "preferences/FolderSync.h"
#include "settings/ClientStore.h"
#include "settings/FileManager.h"
#include "settings/Globals.h"

#include "projectfile/ProjectValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace synctest;

TEST_F(FolderSyncTest, LinksAreCopiedAsLinksAndNeverFollowed)
{
    const QString outside = root + "/outside";
    put(outside + "/secret", "outside the folders");
    QFile::link(outside, one + "/to outside");
    QFile::link(outside + "/secret", one + "/secret link");

    const folderSync::Report report = folderSync::synchronize(one, two);
    EXPECT_TRUE(report.failed.isEmpty()) << qPrintable(report.failed.join('\n'));
    EXPECT_EQ(platform::itemInfo(two + "/to outside").kind, platform::ItemKind::Link);
    EXPECT_EQ(platform::linkText(two + "/to outside"), outside);
    EXPECT_EQ(platform::itemInfo(two + "/secret link").kind, platform::ItemKind::Link);
    EXPECT_EQ(tree(outside), QStringList{"secret=outside the folders"});
}

TEST_F(FolderSyncTest, StoppingLeavesOnlyCompleteFiles)
{
    for (int i = 0; i < 20; ++i) {
        put(one + QStringLiteral("/Client - P%1").arg(i), QByteArray(5000 + i, 'a' + char(i % 26)), kNew);
        put(two + QStringLiteral("/Client - P%1").arg(i), "old", kOld);
    }
    qint64 steps = 0;
    const folderSync::Report report = folderSync::synchronize(one, two, [&](int, qint64, qint64) { return ++steps < 7; });
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(steps, 7);
    EXPECT_EQ(report.copied, 7);
    // Each file of folder 2 is either the old one or the whole new one.
    int replaced = 0;
    for (int i = 0; i < 20; ++i) {
        const QByteArray now = testsupport::readFile(two + QStringLiteral("/Client - P%1").arg(i));
        EXPECT_TRUE(now == "old" || now == QByteArray(5000 + i, 'a' + char(i % 26))) << i;
        replaced += now != "old";
    }
    EXPECT_EQ(replaced, 7);
    EXPECT_FALSE(holdsLeftovers(root));
}

TEST_F(FolderSyncTest, AnItemThatCannotBeCopiedIsReportedAndTheRestGoesOn)
{
    put(one + "/Acme - Site", "site");
    ASSERT_EQ(::mkfifo(QFile::encodeName(one + "/pipe").constData(), 0600), 0);
    const folderSync::Report report = folderSync::synchronize(one, two);
    ASSERT_EQ(report.failed.size(), 1);
    EXPECT_TRUE(report.failed.first().startsWith(one + "/pipe")) << qPrintable(report.failed.first());
    EXPECT_EQ(testsupport::readFile(two + "/Acme - Site"), "site");
}

TEST_F(FolderSyncTest, ItemsOfTheUsersNamedLikeOnesInTheMakingAreSynchronizedAndLeftAlone)
{
    put(one + "/Acme - Site", "site");
    put(one + "/.hourvane-copy-draft.txt", "draft");
    put(one + "/.hourvane-copy-notes/Acme - Site", "notes");
    QDir().mkpath(one + "/.hourvane-copy-empty");
    const QStringList mine = tree(one);
    // A copy in the making that a stopped run did leave.
    put(two + "/.hourvane-copy-0123456789ab", "a copy cut short");

    // A start whose data folder holds them leaves them and says nothing.
    PrefsModule::gDataFolder = one;
    dataFolderCare::removeLeftovers(one);
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << qPrintable(fakeServices().messages.join('\n'));
    EXPECT_EQ(tree(one), mine);

    // A run carries them as any other items.
    const folderSync::Report report = folderSync::synchronize(one, two);
    EXPECT_TRUE(report.failed.isEmpty()) << qPrintable(report.failed.join('\n'));
    EXPECT_TRUE(report.leftovers.isEmpty()) << qPrintable(report.leftovers.join('\n'));
    for (const QString& folder : {one, two})
        EXPECT_EQ(lines(tree(folder)), lines(mine)) << qPrintable(folder);
    EXPECT_TRUE(trashNames().isEmpty());
}

// A run of M, L, M over an edit on both sides, clients added on both, a
// rename on M, a project added on L, and a file and a folder that became
// the other kind on one side. One of the runs is stopped at a
// step (as a crash would stop it, or by a full disk); then the runs go on
// complete. Nothing may be lost: the end is as without the stop, and every
// version that left its place is in the Trash.
TEST_F(TwoComputersTest, ARunStoppedAtAnyStepAndThenCompletedLosesNothing)
{
    const QString clients = "/" + PrefsModule::kClientFileName;
    const auto prepare = [&] {
        fresh();
        put(m + "/Acme - Site", "status Open", at(0));
        put(m + "/Bob - Roof", "roof", at(0));
        put(m + "/File Lists/Bob - Roof", "roof links", at(0));
        put(m + clients, clientFile({clientLine("Ann")}), at(0));
        put(m + "/Notes", "notes file", at(0));
        put(m + "/Old Lists/x", "old list x", at(0));
        shareWhatMHolds();
        put(m + "/Acme - Site", "status Paid", at(10));
        put(l + "/Acme - Site", "status On Hold", at(20));
        put(m + clients, clientFile({clientLine("Ann"), clientLine("Birch")}), at(11));
        put(l + clients, clientFile({clientLine("Ann"), clientLine("Cobalt")}), at(21));
        QFile::rename(m + "/Bob - Roof", m + "/Bob - New Roof");
        QFile::rename(m + "/File Lists/Bob - Roof", m + "/File Lists/Bob - New Roof");
        put(l + "/Cat - Shed", "shed", at(22));
        QFile::remove(l + "/Notes");
        put(l + "/Notes/a", "notes a", at(23));
        QDir(m + "/Old Lists").removeRecursively();
        put(m + "/Old Lists", "list file", at(12));
    };
    const QStringList expected{"Acme - Site=status On Hold",
                               "Bob - New Roof=roof",
                               "Cat - Shed=shed",
                               "File Lists/",
                               "File Lists/Bob - New Roof=roof links",
                               "Notes/",
                               "Notes/a=notes a",
                               "Old Lists=list file"};
    QStringList expectedClients{clientLine("Ann"), clientLine("Birch"), clientLine("Cobalt")};
    expectedClients.sort();
    const auto run = [&](int which, const folderSync::Step& step) {
        return which == 1 ? syncL(step) : syncM(step);
    };
    const auto checkEnd = [&] {
        for (const QString& f : {m, l, shared}) {
            QStringList held = tree(f);
            held.removeIf([](const QString& item) { return item.startsWith(PrefsModule::kClientFileName); });
            EXPECT_EQ(lines(held), lines(expected)) << qPrintable(f);
            EXPECT_EQ(lines(sortedLines(f + clients)), lines(expectedClients)) << qPrintable(f);
        }
        EXPECT_FALSE(holdsLeftovers(root));
        // M's edit left the shared folder and M's; the first version left
        // the shared folder (L's own edit replaced it there).
        const QStringList trash = trashContents();
        EXPECT_EQ(trash.count("status Paid"), 2);
        EXPECT_EQ(trash.count("status Open"), 1);
        EXPECT_EQ(trash.count("notes file"), 2);
        EXPECT_EQ(trash.count("old list x"), 2);
    };

    const auto runOf = [&](int which) -> synctest::Run {
        return [&run, which](const folderSync::Step& step) { return run(which, step); };
    };
    // The items each run visits and the pieces it writes, counted on runs
    // without a stop.
    prepare();
    synctest::RunCounts counts[3];
    for (int which = 0; which < 3; ++which)
        counts[which] = synctest::countedRun(runOf(which));
    checkEnd();

    for (int which = 0; which < 3; ++which) {
        std::vector<synctest::RunStop> stops = synctest::stopsOf(runOf(which), counts[which]);
        stops.push_back({QStringLiteral("the Trash refusing"), [&, which] {
                             fakeServices().trashFails = true;
                             const folderSync::Report report = run(which, {});
                             fakeServices().trashFails = false;
                             return report;
                         }});
        for (const synctest::RunStop& stop : stops) {
            SCOPED_TRACE(QStringLiteral("run %1 stopped %2").arg(which).arg(stop.what).toStdString());
            prepare();
            for (int before = 0; before < which; ++before)
                run(before, {});
            try {
                stop.stopped();
            } catch (const testsupport::Stopped&) {
            }
            for (int after = which; after < 3; ++after) {
                const folderSync::Report report = run(after, {});
                EXPECT_TRUE(report.failed.isEmpty()) << qPrintable(report.failed.join('\n'));
                // What a stop between placing a copy and trashing the old
                // version left aside is in the Trash now, and named.
                if (after == which && stop.what == QLatin1String("at placed"))
                    EXPECT_EQ(report.leftovers.size(), 1);
            }
            checkEnd();
        }
    }
}

// The desktop's own Trash refusing (its information folder another
// user's, as after a file manager run with sudo): told with why, and every
// version stays where it was.
TEST_F(TwoComputersTest, ATrashThatRefusesIsToldAndEveryVersionStaysInItsPlace)
{
    put(m + "/Acme - Site", "status Open", at(0));
    put(m + "/Bob - Roof", "roof", at(0));
    ASSERT_TRUE(syncM().failed.isEmpty());
    put(m + "/Acme - Site", "status Paid", at(10));
    put(shared + "/Acme - Site", "status On Hold", at(20));
    ASSERT_TRUE(QFile::remove(m + "/Bob - Roof"));
    const testsupport::RefusingDesktopTrash refusing;
    const QString trash = testsupport::desktopTrashFolder();
    const folderSync::Report report = syncM();

    EXPECT_EQ(testsupport::readFile(m + "/Acme - Site"), "status Paid");
    EXPECT_EQ(testsupport::readFile(shared + "/Acme - Site"), "status On Hold");
    EXPECT_EQ(testsupport::readFile(shared + "/Bob - Roof"), "roof");
    EXPECT_TRUE(QDir(trash + "/files").isEmpty());
    const folderSync::Told told = folderSync::toldOf(report);
    EXPECT_EQ(told.text, folderSync::kFailedText);
    ASSERT_EQ(report.failed.size(), 2) << qPrintable(told.detail);
    for (const QString& failure : report.failed)
        EXPECT_TRUE(failure.contains("could not be moved to the Trash (the Trash's information folder ") &&
                    failure.contains(QString::fromLocal8Bit(std::strerror(EACCES))))
            << qPrintable(failure);
}

TEST_F(UsbStickTest, ADisplacedVersionPutBackFromTheTrashStandsWhereTheUserSeesIt)
{
    // Two versions of one name displaced, one from each folder.
    put(pc + "/Acme - Site", "pc: March", at(0));
    put(stick + "/Acme - Site", "stick: May", at(10));
    ASSERT_TRUE(sync().failed.isEmpty());
    put(pc + "/Acme - Site", "pc: July", at(30));
    put(stick + "/Acme - Site", "stick: June", at(20));
    ASSERT_TRUE(sync().failed.isEmpty());

    // Each is in the Trash under a name that says whose it was, recorded at
    // its own folder under that name.
    EXPECT_EQ(lines(trashNames()), lines({"Acme - Site (the version of Folder 1)", "Acme - Site (the version of Folder 2)"}));
    EXPECT_EQ(testsupport::readFile(testsupport::trashFolder() + "/Acme - Site (the version of Folder 1)"), "pc: March");
    EXPECT_EQ(testsupport::readFile(testsupport::trashFolder() + "/Acme - Site (the version of Folder 2)"), "stick: June");
    const QString putBack = stick + "/Acme - Site (the version of Folder 2)";
    EXPECT_EQ(lines(fakeServices().trashedAs), lines({pc + "/Acme - Site (the version of Folder 1)", putBack}));

    // Put back, as a file manager puts it back: where the Trash recorded it.
    ASSERT_TRUE(QFile::rename(testsupport::trashFolder() + "/Acme - Site (the version of Folder 2)", putBack));
    // A start whose data folder it is leaves it there and says nothing.
    PrefsModule::gDataFolder = stick;
    fakeServices().messages.clear();
    dataFolderCare::removeLeftovers(stick);
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << qPrintable(fakeServices().messages.join('\n'));
    EXPECT_EQ(testsupport::readFile(putBack), "stick: June");
    // The next run takes it for the user's own item.
    ASSERT_TRUE(sync().failed.isEmpty());
    EXPECT_EQ(testsupport::readFile(pc + "/Acme - Site (the version of Folder 2)"), "stick: June");

    // One that an earlier version recorded in the hidden folder it waited
    // in, put back there: the start never sends it back without a word.
    const QString hidden = pc + "/.hourvane-copy-0123456789ab/Acme - Site";
    testsupport::writeFile(hidden, "pc: March");
    PrefsModule::gDataFolder = pc;
    dataFolderCare::removeLeftovers(pc);
    ASSERT_EQ(fakeServices().messageDetails.size(), 1);
    EXPECT_TRUE(fakeServices().messageDetails.first().contains(QDir::toNativeSeparators(pc + "/Acme - Site")))
        << qPrintable(fakeServices().messageDetails.first());
    EXPECT_EQ(fakeServices().trashedAs.last(), pc + "/Acme - Site");
}

// A one-file restore or a run stopped between its two renames, on a disk
// without hard links, left the old version set aside and its place empty:
// the next start, or the next run, puts it back and says so.
TEST_F(UsbStickTest, AnItemSetAsideWithItsPlaceEmptyIsPutBackAndTold)
{
    put(pc + "/Acme - Site", "site", at(0));
    put(pc + "/Bob - Roof", "roof", at(0));
    ASSERT_TRUE(sync().failed.isEmpty());
    const auto setAside = [](const QString& folder, const QString& name) {
        const QString aside = platform::hiddenName(folder, QStringLiteral("copy"));
        ASSERT_TRUE(QDir().mkdir(aside));
        ASSERT_TRUE(QDir().rename(folder + "/" + name, aside + "/" + name));
    };

    // The next start of a data folder on the stick, after a one-file
    // restore of its backup.
    const QString backup = root + "/backup";
    put(dataFolderCare::backupCopyOf(backup) + "/Acme - Site", "site", at(0));
    PrefsModule::gBackupFolder = backup;
    setAside(stick, "Acme - Site");
    PrefsModule::gDataFolder = stick;
    fakeServices().messages.clear();
    fakeServices().messageDetails.clear();
    dataFolderCare::removeLeftovers(stick);
    EXPECT_EQ(testsupport::readFile(stick + "/Acme - Site"), "site");
    EXPECT_FALSE(holdsLeftovers(stick));
    ASSERT_EQ(fakeServices().messageDetails.size(), 1);
    EXPECT_TRUE(fakeServices().messageDetails.first().contains(QDir::toNativeSeparators(stick + "/Acme - Site")))
        << qPrintable(fakeServices().messageDetails.first());
    EXPECT_TRUE(trashNames().isEmpty());

    // The next synchronisation, on either side.
    setAside(stick, "Acme - Site");
    setAside(pc, "Bob - Roof");
    const folderSync::Report report = sync();
    for (const QString& f : {pc, stick})
        EXPECT_EQ(lines(tree(f)), lines({"Acme - Site=site", "Bob - Roof=roof"})) << qPrintable(f);
    EXPECT_FALSE(holdsLeftovers(root));
    EXPECT_TRUE(trashNames().isEmpty());
    EXPECT_TRUE(report.removed.isEmpty());
    EXPECT_EQ(lines(report.putBack), lines({"Bob - Roof", "Acme - Site"}));
    const folderSync::Told told = folderSync::toldOf(report);
    EXPECT_TRUE(told.detail.contains("put back in its place:\nBob - Roof\nAcme - Site")) << qPrintable(told.detail);
}

// A stick whose disk ignores a time setting that leaves the access time
// out (exFAT through FUSE): copies keep their original's time, so an
// edit made later on the other computer stays; one whose disk keeps no
// time at all is told.
TEST_F(UsbStickTest, CopiesKeepTheirTimeOnAStickThatIgnoresAPartOfTheSettingAndADiskThatKeepsNoneIsTold)
{
    const auto realSetTimes = platform::setTimes;
    platform::setTimes = [&](const char* path, const struct timespec* times) {
        if (times[0].tv_nsec == UTIME_OMIT || times[1].tv_nsec == UTIME_OMIT)
            return 0;
        return realSetTimes(path, times);
    };
    put(pc + "/Acme - Site", "sessions to March", at(0));
    ASSERT_TRUE(sync().failed.isEmpty());
    EXPECT_EQ(timeOf(stick + "/Acme - Site"), at(0).toMSecsSinceEpoch());
    // The backup copies keep their time too.
    const QString backup = root + "/backup";
    QDir().mkpath(backup);
    ASSERT_TRUE(fileManagerModule::mergeFolder(pc, backup).ok());
    EXPECT_EQ(timeOf(backup + "/Acme - Site"), at(0).toMSecsSinceEpoch());

    // A disk that keeps no time: the run says which copies carry its own.
    put(pc + "/Bob - Roof", "roof", at(5));
    platform::setTimes = [](const char*, const struct timespec*) { return 0; };
    const folderSync::Report report = sync();
    platform::setTimes = realSetTimes;
    EXPECT_EQ(report.untimed, (QList<folderSync::Displaced>{{"Bob - Roof", 2}}));
    EXPECT_TRUE(folderSync::toldOf(report).detail.contains("does not keep the time a file was changed"))
        << qPrintable(folderSync::toldOf(report).detail);
    EXPECT_TRUE(folderSync::toldOf(report).detail.contains("Bob - Roof (in Folder 2)"))
        << qPrintable(folderSync::toldOf(report).detail);
}

// On a stick that does not tell letter case apart, projects, a file in a
// folder and a folder renamed in letter case on the computer reach the
// stick in one run, each as a rename of the item itself, whichever of the
// two names comes first; and from the stick the other computer's folder.
// Also where the disk still answers a name looked up in other letter case
// for a while after its item moved away, as one through FUSE does.
TEST_F(UsbStickTest, ARenameOfLetterCaseReachesAStickThatDoesNotTellCaseApart)
{
    const struct {
        const char* what;
        bool lagging;
        bool stopped; // a run stopped between the two renames of a project, before this one
    } cases[] = {
        {"a name gone at once when its item moves", false, false},
        {"a name answering for a while after its item moved", true, false},
        {"a run stopped between the two renames of one", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        QDir(testsupport::trashFolder()).removeRecursively();
        const QString home = root + "/home/Hourvane Projects";
        put(pc + "/Client0000 - Project 0", "project", at(0));
        put(pc + "/acme - site", "site", at(0));
        put(pc + "/Bob - Roof", "roof", at(0));
        put(pc + "/Cat - Shed", "shed", at(0));
        put(pc + "/Notes/plan", "plan", at(0));
        put(pc + "/Notes/Draft", "draft", at(0));
        put(pc + "/Old Lists/x", "list x", at(0));
        ASSERT_TRUE(sync().failed.isEmpty());
        QDir().mkpath(home);
        ASSERT_TRUE(folderSync::synchronize(home, stick).failed.isEmpty());
        platform::setCaseInsensitiveForTests({stick}, c.lagging);
        // The new name first in the order of names, or the old one.
        ASSERT_TRUE(QFile::rename(pc + "/Client0000 - Project 0", pc + "/CLIENT0000 - PROJECT 0"));
        ASSERT_TRUE(QFile::rename(pc + "/acme - site", pc + "/Acme - Site"));
        ASSERT_TRUE(QFile::rename(pc + "/Bob - Roof", pc + "/bob - roof"));
        ASSERT_TRUE(QFile::rename(pc + "/Notes/plan", pc + "/Notes/Plan"));
        ASSERT_TRUE(QFile::rename(pc + "/Notes/Draft", pc + "/Notes/draft"));
        ASSERT_TRUE(QDir().rename(pc + "/Old Lists", pc + "/OLD LISTS"));
        const QStringList renamed{"Acme - Site=site",  "CLIENT0000 - PROJECT 0=project",
                                  "Cat - Shed=shed",   "Notes/",
                                  "Notes/Plan=plan",
                                  "Notes/draft=draft", "OLD LISTS/", "OLD LISTS/x=list x", "bob - roof=roof"};

        if (c.stopped) {
            // Set aside in a hidden folder, its place empty.
            const QString aside = platform::hiddenName(stick, "copy");
            ASSERT_TRUE(QDir().mkdir(aside));
            ASSERT_TRUE(QFile::rename(stick + "/acme - site", aside + "/acme - site"));
        }

        const folderSync::Report report = sync();
        const folderSync::Told told = folderSync::toldOf(report);
        EXPECT_EQ(told.text, folderSync::kDoneText) << qPrintable(told.detail);
        for (const QString& f : {pc, stick})
            EXPECT_EQ(lines(tree(f)), lines(renamed)) << qPrintable(f);
        EXPECT_FALSE(holdsLeftovers(root));
        EXPECT_EQ(report.putBack, c.stopped ? QStringList{"acme - site"} : QStringList());
        EXPECT_TRUE(report.removed.isEmpty());
        EXPECT_TRUE(trashNames().isEmpty()) << lines(trashNames());
        // The next run has nothing to do.
        platform::setCaseInsensitiveForTests({stick}, c.lagging);
        const folderSync::Report next = sync();
        EXPECT_EQ(next.copied + next.trashed, 0);
        EXPECT_TRUE(next.failed.isEmpty()) << qPrintable(next.failed.join('\n'));
        // The other computer takes the renames from the stick.
        platform::setCaseInsensitiveForTests({stick}, c.lagging);
        const folderSync::Report atHome = folderSync::synchronize(home, stick);
        platform::setCaseInsensitiveForTests({});
        EXPECT_EQ(folderSync::toldOf(atHome).text, folderSync::kDoneText) << qPrintable(folderSync::toldOf(atHome).detail);
        EXPECT_EQ(lines(tree(home)), lines(renamed));
        EXPECT_TRUE(trashNames().isEmpty()) << lines(trashNames());
    }
}

// On a stick that does not tell letter case apart, A renames a project in
// letter case and B edits it, whichever synchronizes first: the rename is
// carried onto the edited copy and the edit crosses under the new name, so
// every folder ends with one project, of the new name and B's content, and
// no run says it kept or failed anything.
TEST_F(UsbStickTest, ARenameOfLetterCaseAndAnEditOfTheSameProjectMeet)
{
    const struct {
        const char* what;
        bool renamerFirst;
        bool folder; // the folder of the file renamed, the file in it edited
    } cases[] = {
        {"the renaming computer synchronizes first", true, false},
        {"the editing computer synchronizes first", false, false},
        {"a folder renamed, a file in it edited", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString home = again();
        const QString oldName = c.folder ? "Notes/P0002 - Project 2" : "P0002 - Project 2";
        const QString renamedFrom = c.folder ? "Notes" : "P0002 - Project 2";
        const QString renamedTo = c.folder ? "NOTES" : "p0002 - project 2";
        put(pc + "/P0001 - Project 1", "project 1", at(0));
        put(pc + "/" + oldName, "project 2", at(0));
        platform::setCaseInsensitiveForTests({stick});
        ASSERT_TRUE(sync().failed.isEmpty());
        ASSERT_TRUE(folderSync::synchronize(home, stick).failed.isEmpty());
        ASSERT_TRUE(QDir().rename(pc + "/" + renamedFrom, pc + "/" + renamedTo));
        put(home + "/" + oldName, "project 2 with B's sessions", at(10));

        const QList<QString> order = c.renamerFirst ? QList<QString>{pc, home, pc} : QList<QString>{home, pc, home, pc};
        for (const QString& computer : order) {
            const folderSync::Report report = folderSync::synchronize(computer, stick);
            EXPECT_EQ(folderSync::toldOf(report).text, folderSync::kDoneText) << toldText(report);
            EXPECT_TRUE(report.keptChanged.isEmpty()) << toldText(report);
        }
        const QStringList expected =
            c.folder ? QStringList{"NOTES/", "NOTES/P0002 - Project 2=project 2 with B's sessions", "P0001 - Project 1=project 1"}
                     : QStringList{"P0001 - Project 1=project 1", "p0002 - project 2=project 2 with B's sessions"};
        for (const QString& f : {pc, stick, home})
            EXPECT_EQ(lines(tree(f)), lines(expected)) << qPrintable(f);
        // Nothing is left to do on either computer.
        for (const QString& computer : {pc, home}) {
            const folderSync::Report next = folderSync::synchronize(computer, stick);
            EXPECT_EQ(next.copied + next.trashed, 0) << qPrintable(computer);
            EXPECT_TRUE(next.failed.isEmpty()) << toldText(next);
        }
        platform::setCaseInsensitiveForTests({});
    }
}

// B edits a project; a little later A renames it only in letter case. A
// synchronizes with a FAT stick, whose driver stamps an item moved into
// another folder with the present time, then B, then A: B's edit reaches
// every folder under the new name, and no run keeps the old content as
// the newer, since the rename kept the stick's copy at its own time.
TEST_F(UsbStickTest, AnEditMeetsALetterCaseRenameThroughADiskThatStampsMovedItemsWithThePresentTime)
{
    const QString home = root + "/home/Hourvane Projects";
    QDir().mkpath(home);
    put(pc + "/P1 - Shed", "shed", at(0));
    put(pc + "/P2 - Roof", "roof", at(0));
    platform::setCaseInsensitiveForTests({stick});
    ASSERT_TRUE(sync().failed.isEmpty());
    ASSERT_TRUE(folderSync::synchronize(home, stick).failed.isEmpty());
    put(home + "/P2 - Roof", "roof with B's sessions", at(60));
    ASSERT_TRUE(QFile::rename(pc + "/P2 - Roof", pc + "/p2 - roof"));

    qint64 present = at(62).toMSecsSinceEpoch();
    const QString onStick = root + "/media/";
    struct Unstamp {
        ~Unstamp() { platform::renameStep = {}; }
    } unstamp;
    platform::renameStep = [&](const QString& from, const QString& to) {
        if (to.startsWith(onStick) && QFileInfo(from).path() != QFileInfo(to).path())
            platform::setModified(to, present);
    };
    const struct {
        const QString& computer;
        qint64 minute;
    } runs[] = {{pc, 63}, {home, 70}, {pc, 80}};
    for (const auto& r : runs) {
        present = at(int(r.minute)).toMSecsSinceEpoch();
        const folderSync::Report report = folderSync::synchronize(r.computer, stick);
        EXPECT_EQ(folderSync::toldOf(report).text, folderSync::kDoneText) << qPrintable(r.computer) << toldText(report);
        EXPECT_TRUE(report.bothChanged.isEmpty()) << qPrintable(r.computer) << toldText(report);
    }
    platform::setCaseInsensitiveForTests({});
    for (const QString& f : {pc, stick, home})
        EXPECT_EQ(lines(tree(f)), lines({"P1 - Shed=shed", "p2 - roof=roof with B's sessions"})) << qPrintable(f);
    EXPECT_FALSE(trashContents().contains("roof with B's sessions"));
}

// A renames a project in letter case; B renames it in another letter case
// and times work in it; A, B, A and B synchronize with the stick, on a
// stick that does not tell letter case apart and on a plain folder. Every
// folder ends with one project, under B's name (its item changed last),
// holding B's work; the run that met both renames says which name it kept,
// and B's work never goes to the Trash.
TEST_F(UsbStickTest, AProjectRenamedInLetterCaseOnBothComputersStaysOneProject)
{
    for (const bool caseBlind : {true, false}) {
        SCOPED_TRACE(caseBlind ? "a stick that does not tell letter case apart" : "a plain folder");
        const QString home = again();
        put(pc + "/P0001 - Project 1", "project 1", at(0));
        put(pc + "/P0002 - Project 2", "project 2", at(0));
        if (caseBlind)
            platform::setCaseInsensitiveForTests({stick});
        ASSERT_TRUE(sync().failed.isEmpty());
        ASSERT_TRUE(folderSync::synchronize(home, stick).failed.isEmpty());
        ASSERT_TRUE(QFile::rename(pc + "/P0002 - Project 2", pc + "/p0002 - project 2"));
        ASSERT_TRUE(QFile::rename(home + "/P0002 - Project 2", home + "/P0002 - PROJECT 2"));
        put(home + "/P0002 - PROJECT 2", "project 2 with b1", at(10));

        QList<folderSync::CaseKept> kept;
        for (const QString& computer : {pc, home, pc, home}) {
            if (caseBlind)
                platform::setCaseInsensitiveForTests({stick});
            const folderSync::Report report = folderSync::synchronize(computer, stick);
            EXPECT_TRUE(report.failed.isEmpty()) << qPrintable(computer) << toldText(report);
            EXPECT_TRUE(report.bothChanged.isEmpty() && report.keptChanged.isEmpty()) << toldText(report);
            kept += report.caseKept;
            if (!report.caseKept.isEmpty())
                EXPECT_TRUE(folderSync::toldOf(report).detail.contains(
                    "P0002 - PROJECT 2 (the name of Folder 1; Folder 2 had it as p0002 - project 2)"))
                    << toldText(report);
        }
        platform::setCaseInsensitiveForTests({});
        EXPECT_EQ(kept, QList<folderSync::CaseKept>({{"P0002 - PROJECT 2", "p0002 - project 2", 1}}));
        for (const QString& f : {pc, stick, home})
            EXPECT_EQ(lines(tree(f)), lines({"P0001 - Project 1=project 1", "P0002 - PROJECT 2=project 2 with b1"}))
                << qPrintable(f);
        EXPECT_FALSE(trashContents().contains("project 2 with b1")) << lines(trashContents());
    }
}

// Another program rewrites a project file in place (cut short, as a
// crash part-way through its write leaves it) while the run is copying
// it, after the run took it for whole: the copy as made is what would
// take the place of the stick's whole one, so it is asked whether it
// reads whole before it replaces anything. The whole one stays, the run
// names it, and no copy in the making is left.
TEST_F(UsbStickTest, AProjectFileCutWhileItIsCopiedNeverReplacesAWholeOne)
{
    const QString name = "Acme - Site";
    // Larger than one piece of a copy, so that the copy reads it in two.
    const QByteArray before = testsupport::wholeProjectFile("before", 30000);
    const QByteArray edited = testsupport::wholeProjectFile("edited", 30000);
    ASSERT_GT(edited.size(), 1 << 20);
    put(pc + "/" + name, before, at(0));
    put(pc + "/Bob - Roof", "roof", at(0));
    ASSERT_TRUE(sync().failed.isEmpty());
    put(pc + "/" + name, edited, at(10));
    ASSERT_EQ(projectfile::readsWhole(pc + "/" + name), true);

    // At the copy's first write on the stick, its first piece read, the
    // file is rewritten in place and is cut short from then on.
    struct Restore {
        decltype(platform::writeSome) real = platform::writeSome;
        ~Restore() { platform::writeSome = real; }
    } restore;
    bool rewritten = false;
    platform::writeSome = [&](int fd, const char* data, qint64 size) {
        const QString written = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
        if (!rewritten && written.startsWith(stick + "/.hourvane-")) {
            rewritten = true;
            QFile file(pc + "/" + name);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(edited.left(edited.size() / 3));
        }
        return restore.real(fd, data, size);
    };
    const folderSync::Report report = sync();
    platform::writeSome = restore.real;
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(folderSync::toldOf(report).text, folderSync::kCutLeftText) << toldText(report);
    EXPECT_EQ(report.cutLeft, QList<folderSync::Displaced>({{name, 2}})) << toldText(report);
    EXPECT_EQ(testsupport::readFile(stick + "/" + name), before);
    EXPECT_TRUE(trashNames().isEmpty()) << lines(trashNames());
    EXPECT_FALSE(holdsLeftovers(root));

    // The other program ends its write: the whole file is carried.
    put(pc + "/" + name, edited, at(20));
    const folderSync::Report mended = sync();
    EXPECT_EQ(folderSync::toldOf(mended).text, folderSync::kDoneText) << toldText(mended);
    EXPECT_EQ(testsupport::readFile(stick + "/" + name), edited);
}

// A renames a project in letter case, B in another letter case, and one
// of the two new names is written in another Unicode form (an "é" as "e"
// and a combining accent, as another system may write it): still one
// project, under the name of the one changed last, in every folder.
TEST_F(UsbStickTest, AProjectRenamedInLetterCaseOnBothInEitherUnicodeFormStaysOneProject)
{
    const QString recorded = QString::fromUtf8("P0005 - Caf\xc3\xa9");
    const QString upperComposed = QString::fromUtf8("P0005 - CAF\xc3\x89");
    const QString lowerDecomposed = QString::fromUtf8("p0005 - cafe\xcc\x81");
    const QString upperDecomposed = QString::fromUtf8("P0005 - CAFE\xcc\x81");
    const QString lowerComposed = QString::fromUtf8("p0005 - caf\xc3\xa9");
    const struct {
        const char* what;
        QString onA, onB;
    } cases[] = {
        {"A's composed, B's decomposed", upperComposed, lowerDecomposed},
        {"A's decomposed, B's composed", upperDecomposed, lowerComposed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString home = again();
        put(pc + "/P0001 - Project 1", "project 1", at(0));
        put(pc + "/" + recorded, "project 5", at(0));
        ASSERT_TRUE(sync().failed.isEmpty());
        ASSERT_TRUE(folderSync::synchronize(home, stick).failed.isEmpty());
        ASSERT_TRUE(QFile::rename(pc + "/" + recorded, pc + "/" + c.onA));
        ASSERT_TRUE(QFile::rename(home + "/" + recorded, home + "/" + c.onB));
        put(home + "/" + c.onB, "project 5 with B's sessions", at(10));

        QList<folderSync::CaseKept> kept;
        for (const QString& computer : {pc, home, pc, home}) {
            const folderSync::Report report = folderSync::synchronize(computer, stick);
            EXPECT_TRUE(report.failed.isEmpty()) << qPrintable(computer) << toldText(report);
            EXPECT_TRUE(report.bothChanged.isEmpty() && report.keptChanged.isEmpty()) << toldText(report);
            kept += report.caseKept;
        }
        EXPECT_EQ(kept, QList<folderSync::CaseKept>({{c.onB, c.onA, 1}}));
        for (const QString& f : {pc, stick, home})
            EXPECT_EQ(lines(tree(f)), lines({"P0001 - Project 1=project 1", c.onB + "=project 5 with B's sessions"}))
                << qPrintable(f);
        EXPECT_FALSE(trashContents().contains("project 5 with B's sessions")) << lines(trashContents());
    }
}

// A renames a project in letter case, and B in another, each with its
// side files (its link list and its notes, renamed with it as the manager
// renames them, so keeping their times); one of the two times work in
// the project. On a plain folder and on a stick that does not tell letter
// case apart, every folder ends with the project and its side files under
// one name, the name kept for the project, so its links and notes show.
TEST_F(UsbStickTest, SideFilesTakeTheNameKeptForTheirProjectAfterALetterCaseRenameOnBoth)
{
    const QString was = "P0002 - Project 2";
    const QString onA = "p0002 - project 2";
    const QString onB = "P0002 - PROJECT 2";
    const auto sidesOf = [](const QString& project) {
        return QStringList{"File Lists/" + project, "Project Notes/" + project + " Notes"};
    };
    const struct {
        const char* what;
        bool caseBlind;
        bool editOnB; // else on A
    } cases[] = {
        {"a plain folder, B's work later", false, true},
        {"a plain folder, A's work later", false, false},
        {"a stick that does not tell letter case apart, B's work later", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString home = again();
        put(pc + "/P0001 - Project 1", "project 1", at(0));
        put(pc + "/" + was, "project 2", at(0));
        for (const QString& side : sidesOf(was))
            put(pc + "/" + side, "side " + side.section(u'/', 0, 0).toUtf8(), at(0));
        const auto blind = [&] {
            if (c.caseBlind)
                platform::setCaseInsensitiveForTests({stick});
        };
        blind();
        ASSERT_TRUE(sync().failed.isEmpty());
        blind();
        ASSERT_TRUE(folderSync::synchronize(home, stick).failed.isEmpty());
        for (const auto& [computer, name] : {std::pair{pc, onA}, std::pair{home, onB}})
            for (const QString& from : QStringList{was} + sidesOf(was)) {
                const QString to = QString(from).replace(was, name);
                ASSERT_TRUE(QFile::rename(computer + "/" + from, computer + "/" + to));
            }
        const QString kept = c.editOnB ? onB : onA;
        put((c.editOnB ? home : pc) + "/" + kept, "project 2 with work", at(10));

        for (const QString& computer : {pc, home, pc, home}) {
            blind();
            const folderSync::Report report = folderSync::synchronize(computer, stick);
            EXPECT_TRUE(report.failed.isEmpty()) << qPrintable(computer) << toldText(report);
            EXPECT_TRUE(report.bothChanged.isEmpty() && report.keptChanged.isEmpty()) << toldText(report);
        }
        platform::setCaseInsensitiveForTests({});
        QStringList expected{"P0001 - Project 1=project 1", kept + "=project 2 with work", "File Lists/",
                             "Project Notes/"};
        for (const QString& side : sidesOf(kept))
            expected << side + "=side " + side.section(u'/', 0, 0);
        expected.sort();
        for (const QString& f : {pc, stick, home})
            EXPECT_EQ(lines(tree(f)), lines(expected)) << qPrintable(f);
    }
}

} // namespace
