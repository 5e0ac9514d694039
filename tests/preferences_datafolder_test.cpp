// Care of the data folder: the backup location, backing up now, restoring,
// and moving the data folder into Dropbox and back, through their plain
// functions and through the preferences window; and how each meets the
// synchronisation of two project folders.

#include "FakeServices.h"
#include "SyncTestSupport.h"
#include "TestSupport.h"
#include "WholeProjectFile.h"

#include "app/App.h"
#include "app/WindowPositions.h"
#include "manager/ProjectList.h"
#include "platform/CalendarStore.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/Windows.h"
#include "preferences/DataFolderCare.h"
#include "projectfile/ProjectHistory.h"
#include "preferences/FolderSync.h"
#include "preferences/PrefsWindow2.h"
#include "preferences/syncWindow.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/logWindow.h"
#include "settings/Backup.h"
#include "settings/ClientStore.h"
#include "settings/FileManager.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"
#include "sidewindows/SideFiles.h"
#include "sidewindows/fileWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <functional>

namespace {

using namespace synctest;

// ---- backup and restore --------------------------------------------------------------------------

// A whole project file, told apart by its notes.
QByteArray whole(const QString& notes) { return testsupport::wholeProjectFile(notes); }

class BackupPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrefsModule::applyMissingFileDefaults();
        root = testsupport::makeTempFolder(QStringLiteral("backup"));
        data = root + "/Hourvane Projects";
        PrefsModule::gDataFolder = data;
        put(data + "/Acme - Site", whole("site"));
        put(data + "/Bob - Roof", whole("roof"));
        put(data + "/Project Notes/Acme - Site Notes", "notes");
        put(data + "/Hourvane Client Data", "Ann\t\t\t\t\t\t\n");
    }
    void TearDown() override { closeAndDelete(platform::existing<PrefsWindow2>()); }

    PrefsWindow2* open() { return PrefsWindow2::showPreferences(4); }
    // A backup folder chosen through the page.
    QString chooseLocation(PrefsWindow2* w)
    {
        QDir().mkpath(root + "/disk");
        fakeServices().fileAnswers << root + "/disk";
        w->PushButton5->click();
        return root + "/disk/Hourvane4 Backup";
    }

    // A backup made without the window; its copy.
    QString backedUp()
    {
        const QString folder = root + "/disk/Hourvane4 Backup";
        QDir().mkpath(folder);
        PrefsModule::gBackupFolder = folder;
        EXPECT_EQ(Globals::doBackup(), Globals::BackupResult::Done);
        return folder + "/Hourvane Projects";
    }

    QString root, data;
};

TEST_F(BackupPageTest, ChoosingALocationMakesOrReusesTheBackupFolder)
{
    PrefsWindow2* w = open();
    EXPECT_FALSE(w->PushButton4->isEnabled());
    const QString folder = chooseLocation(w);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(PrefsModule::gBackupFolder, folder);
    EXPECT_EQ(w->EditField43->text(), folder);
    EXPECT_TRUE(w->PushButton4->isEnabled());
    EXPECT_TRUE(w->CheckBox12->isEnabled());
    put(folder + "/kept", "x");
    chooseLocation(w);
    EXPECT_EQ(testsupport::readFile(folder + "/kept"), "x");

    // Refused: inside the data folder, or where a file of that name stands.
    fakeServices().fileAnswers << data;
    w->PushButton5->click();
    put(root + "/full/Hourvane4 Backup", "a file");
    fakeServices().fileAnswers << root + "/full";
    w->PushButton5->click();
    EXPECT_EQ(fakeServices().messages,
              (QStringList{Globals::kBackupInsideDataText, dataFolderCare::kCannotCreateBackupText}));
    EXPECT_EQ(PrefsModule::gBackupFolder, folder);
    EXPECT_FALSE(QFileInfo::exists(data + "/Hourvane4 Backup"));
}

TEST_F(BackupPageTest, OnlyABackupThatWasMadeCountsAsTheLastOne)
{
    PrefsWindow2* w = open();
    const QString folder = chooseLocation(w);
    w->PushButton4->click();
    const double now = double(platform::totalSeconds(fakeServices().clock));
    EXPECT_EQ(PrefsModule::gLastBackUp, now);
    EXPECT_EQ(w->StaticText25->text(), QStringLiteral("2026-12-13"));
    EXPECT_EQ(tree(folder + "/Hourvane Projects"), tree(data));

    // The disk is gone: the notice says so, and the last backup stays.
    fakeServices().clock = fakeServices().clock.addDays(3);
    QDir(root + "/disk").removeRecursively();
    w->PushButton4->click();
    EXPECT_EQ(PrefsModule::gLastBackUp, now);
    EXPECT_EQ(w->StaticText25->text(), QStringLiteral("2026-12-13"));

    // The data folder is gone: the user is told, rather than nothing at all.
    chooseLocation(w);
    fakeServices().messages.clear();
    PrefsModule::gDataFolder = root + "/gone/Hourvane Projects";
    w->PushButton4->click();
    EXPECT_EQ(fakeServices().messages,
              QStringList{QStringLiteral("No backup was made: the data folder was not found.")});
    EXPECT_EQ(PrefsModule::gLastBackUp, now);
}

TEST_F(BackupPageTest, ANewLocationWithoutABackupShowsNeverAndIsBackedUpAtTheNextStart)
{
    PrefsWindow2* w = open();
    const QString first = chooseLocation(w);
    w->PushButton4->click();
    ASSERT_NE(PrefsModule::gLastBackUp, 0.0);
    const double made = PrefsModule::gLastBackUp;

    // The same location chosen again keeps its last backup.
    chooseLocation(w);
    EXPECT_EQ(PrefsModule::gLastBackUp, made);

    // Another disk, holding no backup: the date of a backup elsewhere would
    // put the first one here off by a whole interval.
    QDir().mkpath(root + "/new disk");
    fakeServices().fileAnswers << root + "/new disk";
    w->PushButton5->click();
    ASSERT_EQ(PrefsModule::gBackupFolder, root + "/new disk/Hourvane4 Backup");
    EXPECT_EQ(w->StaticText25->text(), QStringLiteral("Never"));
    const double now = double(platform::totalSeconds(fakeServices().clock));
    EXPECT_TRUE(Globals::backupIsDue(now, PrefsModule::gLastBackUp, QStringLiteral("30")));
    EXPECT_TRUE(QFileInfo(first + "/Hourvane Projects").isDir());
}

// Restore All brings back what the backup holds; every file it replaces
// goes to the Trash once its backup copy stands in its place, and the
// message says so, while a file that holds its backup copy's bytes is left
// as it is.
TEST_F(BackupPageTest, RestoringAllBringsBackADeletedProjectWithItsSubfolders)
{
    PrefsWindow2* w = open();
    const QString folder = chooseLocation(w);
    w->PushButton4->click();
    fakeServices().takeMessages();
    // Since the backup: a project deleted, one changed, one added, notes gone.
    QFile::remove(data + "/Bob - Roof");
    put(data + "/Acme - Site", whole("site, changed"), kNew);
    put(data + "/Cat - New", "new");
    QDir(data + "/Project Notes").removeRecursively();

    // Cancelled: nothing changes.
    fakeServices().answers << 1;
    w->PushButton6->click();
    EXPECT_FALSE(QFileInfo::exists(data + "/Bob - Roof"));

    fakeServices().answers << 0;
    w->PushButton6->click();
    EXPECT_EQ(lines(fakeServices().takeMessages()),
              lines({dataFolderCare::kRestoredAllText + "\n" +
                     dataFolderCare::kRestoreTrashedText.arg(1).arg("Acme - Site")}));
    EXPECT_EQ(testsupport::readFile(data + "/Bob - Roof"), whole("roof"));
    EXPECT_EQ(testsupport::readFile(data + "/Acme - Site"), whole("site"));
    EXPECT_EQ(testsupport::readFile(data + "/Project Notes/Acme - Site Notes"), "notes");
    EXPECT_EQ(testsupport::readFile(data + "/Cat - New"), "new");
    // The file replaced is in the Trash; the client file, the same as its
    // backup copy, was not replaced.
    EXPECT_EQ(trashNames(), QStringList{"Acme - Site"});
    EXPECT_EQ(testsupport::readFile(testsupport::trashFolder() + "/Acme - Site"), whole("site, changed"));
    // Restored files take the time of the restore.
    EXPECT_GT(timeOf(data + "/Bob - Roof"), kNew.toMSecsSinceEpoch());
    // The question named the file it would replace, and where it goes.
    ASSERT_EQ(fakeServices().questionDetails.size(), 2);
    // It also named the project it would add, deleted since the backup.
    EXPECT_EQ(fakeServices().questionDetails[1],
              dataFolderCare::kRestoreReplacesText.arg(1).arg("Acme - Site") + "\n\n" +
                  dataFolderCare::kRestoreAddsText.arg(1).arg("Bob - Roof"));
    EXPECT_FALSE(holdsLeftovers(root));
    EXPECT_EQ(tree(folder + "/Hourvane Projects").size(), 5);

    // Nothing differs now: nothing is replaced, nothing goes to the Trash.
    QDir(testsupport::trashFolder()).removeRecursively();
    fakeServices().answers << 0;
    w->PushButton6->click();
    EXPECT_EQ(fakeServices().questionDetails.last(), dataFolderCare::kRestoreReplacesNothingText);
    EXPECT_EQ(fakeServices().takeMessages(), QStringList{dataFolderCare::kRestoredAllText + "\n"});
    EXPECT_TRUE(trashNames().isEmpty());

    // The Trash refuses: the file stays as it is, and the restore says so.
    put(data + "/Acme - Site", whole("site, changed again"), kNew);
    fakeServices().trashFails = true;
    fakeServices().answers << 0;
    w->PushButton6->click();
    fakeServices().trashFails = false;
    ASSERT_EQ(fakeServices().messages, QStringList{"Some items could not be restored."});
    EXPECT_TRUE(fakeServices().messageDetails[0].contains("could not be moved to the Trash"))
        << qPrintable(fakeServices().messageDetails[0]);
    EXPECT_EQ(testsupport::readFile(data + "/Acme - Site"), whole("site, changed again"));
    EXPECT_FALSE(holdsLeftovers(root));
}

TEST_F(BackupPageTest, RestoringOneProjectReplacesItWholeAndNeverOntoItself)
{
    PrefsWindow2* w = open();
    const QString folder = chooseLocation(w);
    w->PushButton4->click();
    fakeServices().messages.clear();
    put(data + "/Acme - Site", whole("changed since"));
    w->RadioButton7->click();

    // The data folder's own file: refused, and left as it is.
    fakeServices().fileAnswers << data + "/Acme - Site";
    w->PushButton6->click();
    EXPECT_EQ(fakeServices().messages, QStringList{QStringLiteral("Nothing was restored.")});
    EXPECT_EQ(testsupport::readFile(data + "/Acme - Site"), whole("changed since"));

    // The Trash refuses: the file is not replaced.
    fakeServices().messages.clear();
    fakeServices().trashFails = true;
    fakeServices().fileAnswers << folder + "/Hourvane Projects/Acme - Site";
    fakeServices().answers << 0;
    w->PushButton6->click();
    EXPECT_EQ(fakeServices().messages, QStringList{QStringLiteral("The project was not restored.")});
    EXPECT_EQ(testsupport::readFile(data + "/Acme - Site"), whole("changed since"));

    fakeServices().messages.clear();
    fakeServices().trashFails = false;
    fakeServices().fileAnswers << folder + "/Hourvane Projects/Acme - Site";
    fakeServices().answers << 0;
    w->PushButton6->click();
    EXPECT_EQ(fakeServices().messages, QStringList{dataFolderCare::kRestoredOneText});
    EXPECT_EQ(testsupport::readFile(data + "/Acme - Site"), whole("site"));
    EXPECT_EQ(testsupport::readFile(testsupport::trashFolder() + "/Acme - Site"), whole("changed since"));
    EXPECT_FALSE(holdsLeftovers(root));
}

TEST_F(BackupPageTest, RestoringOneFileOfASubfolderPutsItBackInItsSubfolder)
{
    PrefsWindow2* w = open();
    const QString folder = chooseLocation(w);
    w->PushButton4->click();
    const QString backupNotes = folder + "/Hourvane Projects/Project Notes/Acme - Site Notes";
    fakeServices().messages.clear();
    put(data + "/Project Notes/Acme - Site Notes", "notes, changed since");
    w->RadioButton7->click();

    fakeServices().fileAnswers << backupNotes;
    fakeServices().answers << 0;
    w->PushButton6->click();
    EXPECT_EQ(fakeServices().messages, QStringList{dataFolderCare::kRestoredOneText});
    EXPECT_EQ(fakeServices().questions,
              QStringList{QStringLiteral("Replace \"Project Notes/Acme - Site Notes\" with its backup copy?")});
    EXPECT_EQ(testsupport::readFile(data + "/Project Notes/Acme - Site Notes"), "notes");
    // Nothing lands at the top of the data folder, where it would pass for
    // a project.
    EXPECT_FALSE(QFileInfo::exists(data + "/Acme - Site Notes"));
    EXPECT_EQ(trashNames(), QStringList{"Acme - Site Notes"});

    // Its folder gone from the data folder: made again.
    fakeServices().messages.clear();
    ASSERT_TRUE(QDir(data + "/Project Notes").removeRecursively());
    fakeServices().fileAnswers << backupNotes;
    w->PushButton6->click();
    EXPECT_EQ(fakeServices().messages, QStringList{dataFolderCare::kRestoredOneText});
    EXPECT_EQ(testsupport::readFile(data + "/Project Notes/Acme - Site Notes"), "notes");
    EXPECT_FALSE(holdsLeftovers(root));

    // A file outside the backup copy is refused before anything is asked.
    fakeServices().messages.clear();
    fakeServices().questions.clear();
    put(root + "/elsewhere/Acme - Site", "not a backup");
    const QStringList before = tree(data);
    for (const QString& chosen : {root + "/elsewhere/Acme - Site", folder + "/Hourvane Projects"}) {
        SCOPED_TRACE(qPrintable(chosen));
        fakeServices().fileAnswers << chosen;
        w->PushButton6->click();
    }
    EXPECT_EQ(fakeServices().messages, (QStringList{"Nothing was restored.", "Nothing was restored."}));
    EXPECT_TRUE(fakeServices().questions.isEmpty());
    EXPECT_EQ(tree(data), before);
    EXPECT_EQ(dataFolderCare::restoreOne(root + "/elsewhere/Acme - Site", folder + "/Hourvane Projects", data),
              dataFolderCare::kNotInBackupText);
}

TEST_F(BackupPageTest, ADataFolderOfAnotherNameOrReachedThroughALinkIsBackedUpAndRestored)
{
    // The data folder chosen anew when it had gone may have any name, and
    // may be reached through a link.
    const QString renamed = root + "/Client Work";
    const QString link = root + "/Projects Link";
    ASSERT_TRUE(QDir().rename(data, renamed));
    ASSERT_TRUE(QFile::link(renamed, link));
    for (const QString& inUse : {renamed, link}) {
        SCOPED_TRACE(qPrintable(inUse));
        PrefsModule::gDataFolder = inUse;
        PrefsWindow2* w = open();
        const QString folder = chooseLocation(w);
        w->PushButton4->click();
        EXPECT_EQ(tree(folder + "/Hourvane Projects"), tree(renamed));
        fakeServices().messages.clear();

        QFile::remove(renamed + "/Bob - Roof");
        fakeServices().answers << 0;
        w->PushButton6->click();
        EXPECT_EQ(fakeServices().messages, QStringList{dataFolderCare::kRestoredAllText});
        EXPECT_EQ(testsupport::readFile(renamed + "/Bob - Roof"), whole("roof"));
        EXPECT_EQ(platform::itemInfo(link).kind, platform::ItemKind::Link);
        closeAndDelete(w);
        fakeServices().messages.clear();
    }
}

TEST_F(BackupPageTest, RestoringOneFileStoppedAtAnyStepNeverLeavesTheProjectOnlyInTheTrash)
{
    const QString copy = backedUp();
    ASSERT_TRUE(QFileInfo(copy).isDir());
    const QString trash = testsupport::trashFolder();
    for (const QString& step : testsupport::kStopSteps) {
        SCOPED_TRACE(qPrintable(step));
        QDir(trash).removeRecursively();
        put(data + "/Acme - Site", whole("changed since"));
        try {
            const testsupport::StopAt stop(step);
            dataFolderCare::restoreOne(copy + "/Acme - Site", copy, data);
        } catch (const testsupport::Stopped&) {
        }
        // The project is in the data folder, whole: the backup's version or
        // the one it replaces, which then is in the Trash or kept aside.
        const QByteArray now = testsupport::readFile(data + "/Acme - Site");
        EXPECT_TRUE(now == whole("site") || now == whole("changed since")) << now.constData();
        if (now == whole("site")) {
            bool kept = testsupport::readFile(trash + "/Acme - Site") == whole("changed since");
            for (const QString& name : platform::folderEntries(data))
                if (name.startsWith(".hourvane-copy-"))
                    kept = kept || testsupport::readFile(data + "/" + name + "/Acme - Site") == whole("changed since");
            EXPECT_TRUE(kept);
        }
        // And nothing else took the project's place in the list (the
        // history records the restore).
        QStringList files = QDir(data).entryList(QDir::Files);
        files.removeAll(projectfile::kProjectHistoryFileName);
        EXPECT_EQ(files, (QStringList{"Acme - Site", "Bob - Roof", "Hourvane Client Data"}));
    }
}

// A restore records in the project history each project whose file it
// replaced, with the sum of the copy it put there; a file that already
// holds its backup copy's bytes is not replaced, by Restore All or Restore
// one: it keeps its time, and nothing is recorded of it.
TEST_F(BackupPageTest, ARestoreRecordsEachProjectItReplacesAndLeavesOneItDoesNotAsItIs)
{
    const QString copy = backedUp();
    const auto restoredOf = [&] {
        QStringList names;
        for (const projectfile::ProjectEvent& e : projectfile::readProjectHistory(data))
            if (e.kind == projectfile::EventKind::Restored) {
                names << e.to;
                EXPECT_EQ(e.sum, platform::fileSum(data + "/" + e.to)) << qPrintable(e.to);
            }
        return names;
    };
    put(data + "/Acme - Site", whole("changed since"), kNew);
    const qint64 roof = timeOf(data + "/Bob - Roof");
    ASSERT_TRUE(dataFolderCare::restoreAll(copy, data).ok());
    EXPECT_EQ(testsupport::readFile(data + "/Acme - Site"), whole("site"));
    EXPECT_EQ(timeOf(data + "/Bob - Roof"), roof);
    EXPECT_EQ(restoredOf(), QStringList{"Acme - Site"});

    put(data + "/Bob - Roof", whole("changed since"), kNew);
    ASSERT_EQ(dataFolderCare::restoreOne(copy + "/Bob - Roof", copy, data), QString());
    EXPECT_EQ(restoredOf(), (QStringList{"Acme - Site", "Bob - Roof"}));

    // Restore one of a file that holds its copy's bytes already: left as it
    // is, nothing in the Trash, nothing recorded.
    QDir(testsupport::trashFolder()).removeRecursively();
    put(data + "/Acme - Site", whole("site"), kNew);
    ASSERT_EQ(dataFolderCare::restoreOne(copy + "/Acme - Site", copy, data), QString());
    EXPECT_EQ(timeOf(data + "/Acme - Site"), kNew.toMSecsSinceEpoch());
    EXPECT_EQ(restoredOf(), (QStringList{"Acme - Site", "Bob - Roof"}));
    EXPECT_EQ(tree(testsupport::trashFolder()), QStringList());
}

TEST_F(BackupPageTest, ARestoredFileWinsTheNextSynchronisationAgainstAnOlderBadEdit)
{
    // The backup holds the good version; since then a bad edit came from the
    // other computer by a synchronisation, to both folders.
    const QString copy = backedUp();
    ASSERT_TRUE(QFileInfo(copy).isDir());
    const QString other = root + "/laptop/Hourvane Projects";
    struct Case {
        const char* how;
        std::function<void()> restore;
    };
    const Case cases[] = {
        {"one file", [&] { EXPECT_EQ(dataFolderCare::restoreOne(copy + "/Acme - Site", copy, data), QString()); }},
        {"all projects", [&] { EXPECT_TRUE(dataFolderCare::restoreAll(copy, data).ok()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        put(data + "/Acme - Site", whole("bad edit"), kNew);
        put(other + "/Acme - Site", whole("bad edit"), kNew);
        ASSERT_TRUE(folderSync::synchronize(data, other).failed.isEmpty());
        c.restore();
        ASSERT_EQ(testsupport::readFile(data + "/Acme - Site"), whole("site"));

        const folderSync::Report report = folderSync::synchronize(data, other);
        EXPECT_TRUE(report.failed.isEmpty()) << qPrintable(report.failed.join('\n'));
        EXPECT_EQ(testsupport::readFile(data + "/Acme - Site"), whole("site"));
        EXPECT_EQ(testsupport::readFile(other + "/Acme - Site"), whole("site"));
    }
    // The synchronisation's own copies keep their times (a file of the same
    // bytes on both sides is left as it is).
    EXPECT_EQ(timeOf(other + "/Acme - Site"), timeOf(data + "/Acme - Site"));
}

TEST_F(BackupPageTest, RestoreTellsWhatIsMissing)
{
    PrefsWindow2* w = open();
    w->PushButton6->click();
    PrefsModule::gBackupFolder = root + "/gone/Hourvane4 Backup";
    w->PushButton6->click();
    QDir().mkpath(root + "/empty/Hourvane4 Backup");
    PrefsModule::gBackupFolder = root + "/empty/Hourvane4 Backup";
    w->PushButton6->click();
    ASSERT_EQ(fakeServices().messages.size(), 3);
    EXPECT_EQ(fakeServices().messages.at(0), QStringLiteral("No backup location has been selected."));
    EXPECT_TRUE(fakeServices().messages.at(1).startsWith(QStringLiteral("The backup folder was not found.")));
    EXPECT_EQ(fakeServices().messages.at(2), dataFolderCare::kBackupNotFoundText);
}

// A backup made while a project was cut short holds it so (Back Up Anyway,
// or no whole copy before); the project is mended since in the data
// folder. Restore All and Restore of that file name the copy as cut short
// before anything is replaced, the whole file it replaces goes to the
// Trash, and what was restored is told as it is.
TEST_F(BackupPageTest, ACopyCutShortIsNamedBeforeItReplacesAWholeFileWhichGoesToTheTrash)
{
    const QByteArray twoPayments = testsupport::wholeProjectFile("site", 2);
    const QByteArray cut = twoPayments.left(twoPayments.lastIndexOf("paymentsData"));
    const QByteArray mended = testsupport::wholeProjectFile("site, mended", 2);
    put(data + "/Acme - Site", cut);
    const QString copy = backedUp();
    ASSERT_EQ(testsupport::readFile(copy + "/Acme - Site"), cut);
    PrefsWindow2* w = open();
    const QString trash = testsupport::trashFolder();

    // All projects: named in the question; cancelled, nothing changes.
    put(data + "/Acme - Site", mended, kNew);
    fakeServices().takeMessages();
    fakeServices().questions.clear();
    fakeServices().questionDetails.clear();
    fakeServices().answers << 1;
    w->PushButton6->click();
    ASSERT_EQ(fakeServices().questionDetails.size(), 1);
    EXPECT_TRUE(fakeServices().questionDetails[0].startsWith(dataFolderCare::kRestoreCutCopiesText.arg("Acme - Site")))
        << qPrintable(fakeServices().questionDetails[0]);
    EXPECT_EQ(testsupport::readFile(data + "/Acme - Site"), mended);
    fakeServices().answers << 0;
    w->PushButton6->click();
    EXPECT_EQ(testsupport::readFile(data + "/Acme - Site"), cut);
    EXPECT_EQ(testsupport::readFile(trash + "/Acme - Site"), mended);
    EXPECT_EQ(testsupport::readFile(data + "/Bob - Roof"), whole("roof"));
    EXPECT_EQ(fakeServices().takeMessages(),
              QStringList{dataFolderCare::kRestoredAllText + "\n" +
                          dataFolderCare::kRestoredCutCopiesText.arg("Acme - Site") + "\n\n" +
                          dataFolderCare::kRestoreTrashedText.arg(1).arg("Acme - Site")});
    EXPECT_FALSE(holdsLeftovers(root));

    // One project: named in the question; cancelled, nothing changes.
    QDir(trash).removeRecursively();
    put(data + "/Acme - Site", mended, kNew);
    w->RadioButton7->click();
    fakeServices().questions.clear();
    fakeServices().questionDetails.clear();
    for (const int answer : {1, 0}) {
        fakeServices().fileAnswers << copy + "/Acme - Site";
        fakeServices().answers << answer;
        w->PushButton6->click();
    }
    EXPECT_EQ(fakeServices().questions,
              QStringList(2, dataFolderCare::kReplaceWithCutCopyQuestion.arg("Acme - Site")));
    EXPECT_EQ(fakeServices().questionDetails, QStringList(2, dataFolderCare::kReplaceWithCutCopyDetail));
    EXPECT_EQ(testsupport::readFile(data + "/Acme - Site"), cut);
    EXPECT_EQ(testsupport::readFile(trash + "/Acme - Site"), mended);
    EXPECT_EQ(fakeServices().takeMessages(),
              QStringList{dataFolderCare::kRestoredOneCutText + "\nThe file it replaced is in the Trash."});
    EXPECT_FALSE(holdsLeftovers(root));

    // A whole copy over it is restored as ever.
    fakeServices().questions.clear();
    fakeServices().fileAnswers << copy + "/Bob - Roof";
    fakeServices().answers << 0;
    w->PushButton6->click();
    EXPECT_EQ(fakeServices().questions, QStringList{"Replace \"Bob - Roof\" with its backup copy?"});
    EXPECT_EQ(fakeServices().takeMessages(), QStringList{dataFolderCare::kRestoredOneText + "\n"});
}

// A project renamed since the backup in letter case, or to the other
// Unicode form of its name (as another system writes it), with its notes,
// and changed since; a synchronised folder of another computer has it so
// too. Restore of its backup copy, and Restore All, replace the project
// under the name it bears now (the file replaced to the Trash, named in the
// question), never put a second name of it beside it; the next
// synchronisation then carries the one project.
TEST_F(BackupPageTest, ARestoreKnowsAProjectRenamedSinceInLetterCaseOrUnicodeForm)
{
    const QString cafe = QString::fromUtf8("Cat - Caf\xc3\xa9");
    const struct {
        const char* what;
        bool all;
        QString to;
    } cases[] = {
        {"one file, letter case", false, cafe.toUpper()},
        {"one file, decomposed", false, cafe.normalized(QString::NormalizationForm_D)},
        {"all projects, letter case", true, cafe.toUpper()},
        {"all projects, decomposed", true, cafe.normalized(QString::NormalizationForm_D)},
    };
    PrefsWindow2* w = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        QDir(testsupport::trashFolder()).removeRecursively();
        fakeServices().answers.clear();
        fakeServices().questions.clear();
        fakeServices().questionDetails.clear();
        put(data + "/" + cafe, whole("cafe"));
        put(data + "/Project Notes/" + cafe + " Notes", "cafe notes");
        const QString copy = backedUp();
        const QString other = root + "/laptop/Hourvane Projects";
        QDir().mkpath(other);
        ASSERT_TRUE(folderSync::synchronize(data, other).failed.isEmpty());
        ASSERT_TRUE(platform::renameItem(data + "/" + cafe, data + "/" + c.to));
        ASSERT_TRUE(platform::renameItem(data + "/Project Notes/" + cafe + " Notes",
                                         data + "/Project Notes/" + c.to + " Notes"));
        put(data + "/" + c.to, whole("cafe, since"), kNew);
        ASSERT_TRUE(folderSync::synchronize(data, other).failed.isEmpty());
        fakeServices().takeMessages();

        if (c.all) {
            w->RadioButton6->click();
        } else {
            w->RadioButton7->click();
            fakeServices().fileAnswers << copy + "/" + cafe;
        }
        fakeServices().answers << 0;
        w->PushButton6->click();
        const auto namesOf = [&](const QString& folder) {
            QStringList names;
            for (const QString& name : platform::folderEntries(folder))
                if (platform::sameName(name, cafe) || platform::sameName(name, cafe + " Notes"))
                    names << name;
            return names;
        };
        EXPECT_EQ(namesOf(data), QStringList{c.to});
        EXPECT_EQ(testsupport::readFile(data + "/" + c.to), whole("cafe"));
        EXPECT_TRUE(trashContents().contains(QString::fromUtf8(whole("cafe, since")))) << lines(trashContents());
        // The question names the project under the name it bears now, and
        // says which name the backup holds it under.
        ASSERT_FALSE(fakeServices().questions.isEmpty());
        if (c.all) {
            EXPECT_EQ(fakeServices().questionDetails.last(),
                      dataFolderCare::kRestoreReplacesText.arg(1).arg(c.to + " (\"" + cafe + "\" in the backup)"));
        } else {
            EXPECT_EQ(fakeServices().questions.last(), "Replace \"" + c.to + "\" with its backup copy?");
            EXPECT_TRUE(fakeServices().questionDetails.last().endsWith(
                "\n\nThe backup holds it as \"" + cafe + "\"; it keeps the name it has now."))
                << qPrintable(fakeServices().questionDetails.last());
        }
        if (c.all)
            EXPECT_EQ(namesOf(data + "/Project Notes"), QStringList{c.to + " Notes"});

        const folderSync::Report next = folderSync::synchronize(data, other);
        EXPECT_TRUE(next.failed.isEmpty()) << toldText(next);
        for (const QString& f : {data, other})
            EXPECT_EQ(namesOf(f), QStringList{c.to}) << qPrintable(f);
        EXPECT_EQ(testsupport::readFile(other + "/" + c.to), whole("cafe"));
    }
}

// The name each file of a backup folder takes in the data folder: its own,
// or the one file there that the user knows by it (another letter case or
// Unicode form), never one that another file of the backup holds or takes;
// one that several may stand for is left out.
TEST(RestoreNames, AFileTakesTheOneNameTheUserKnowsItBy)
{
    const QString cafe = QString::fromUtf8("Caf\xc3\xa9");
    const QString decomposed = cafe.normalized(QString::NormalizationForm_D);
    const struct {
        const char* what;
        QStringList backup, data;
        QStringList to;       // the name each file of the backup takes, in its order ("" left out)
    } cases[] = {
        {"the same name", {"P1", "P2"}, {"P2", "P1"}, {"P1", "P2"}},
        {"none there", {"New"}, {"Old"}, {"New"}},
        {"letter case", {cafe}, {cafe.toUpper()}, {cafe.toUpper()}},
        {"the other Unicode form", {cafe}, {decomposed}, {decomposed}},
        {"two of the backup, one there", {"P1", "p1"}, {"P1"}, {"P1", "p1"}},
        {"two of the backup, the other there", {"P1", "p1"}, {"p1"}, {"P1", "p1"}},
        {"two there, neither of its own name", {cafe}, {cafe.toUpper(), decomposed}, {""}},
        {"two of the backup for one there", {cafe.toUpper(), decomposed}, {cafe}, {"", ""}},
        {"two there, one of its own name", {cafe}, {cafe, cafe.toUpper()}, {cafe}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList unplaced;
        const QHash<QString, QString> names = dataFolderCare::restoreNames(c.backup, c.data, &unplaced);
        QStringList to, left;
        for (const QString& name : c.backup) {
            to << names.value(name);
            if (!names.contains(name))
                left << name;
        }
        EXPECT_EQ(to, c.to);
        EXPECT_EQ(unplaced, left);
    }
}

// Two projects of the data folder whose names differ from the backup's
// copy only in letter case and Unicode form: which one it stands for is not
// known. Restore All names it in its question and leaves it out, saying
// so; Restore of it refuses. Neither project is touched, and no third name
// is added.
TEST_F(BackupPageTest, ARestoreLeavesOutACopyThatTwoProjectsMayStandFor)
{
    const QString cafe = QString::fromUtf8("Cat - Caf\xc3\xa9");
    const QString upper = cafe.toUpper();
    const QString decomposed = cafe.normalized(QString::NormalizationForm_D);
    put(data + "/" + cafe, whole("cafe"));
    const QString copy = backedUp();
    ASSERT_TRUE(QFile::remove(data + "/" + cafe));
    put(data + "/" + upper, whole("upper"));
    put(data + "/" + decomposed, whole("decomposed"));
    const QStringList held = platform::folderEntries(data);
    PrefsWindow2* w = open();
    fakeServices().takeMessages();

    fakeServices().answers << 0;
    w->PushButton6->click();
    EXPECT_TRUE(fakeServices().questionDetails.last().contains(dataFolderCare::kRestoreUnplacedText.arg(cafe)))
        << qPrintable(fakeServices().questionDetails.last());
    QStringList told = fakeServices().takeMessages();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("Some items could not be restored.")) << qPrintable(told[0]);
    EXPECT_TRUE(told[0].contains(dataFolderCare::kRestoreUnplacedOneText.arg(cafe))) << qPrintable(told[0]);

    w->RadioButton7->click();
    fakeServices().fileAnswers << copy + "/" + cafe;
    w->PushButton6->click();
    told = fakeServices().takeMessages();
    EXPECT_EQ(told, QStringList{"Nothing was restored.\n" + dataFolderCare::kRestoreUnplacedOneText.arg(cafe)});

    EXPECT_EQ(platform::folderEntries(data), held);
    EXPECT_EQ(testsupport::readFile(data + "/" + upper), whole("upper"));
    EXPECT_EQ(testsupport::readFile(data + "/" + decomposed), whole("decomposed"));
    EXPECT_TRUE(trashNames().isEmpty()) << lines(trashNames());
}

// Restore All's question names the projects of the backup that the data
// folder lacks and that the restore will add: one removed since, one
// renamed since (its work would stand under two names). Cancelled,
// nothing changes.
TEST_F(BackupPageTest, RestoreAllNamesTheProjectsItAddsBeforeItAddsThem)
{
    backedUp();
    ASSERT_TRUE(QFile::remove(data + "/Bob - Roof"));
    ASSERT_TRUE(QFile::rename(data + "/Acme - Site", data + "/Acme - Site 2025"));
    PrefsWindow2* w = open();
    fakeServices().answers << 1;
    w->PushButton6->click();
    ASSERT_EQ(fakeServices().questionDetails.size(), 1);
    const QString asked = fakeServices().questionDetails[0];
    EXPECT_EQ(asked, dataFolderCare::kRestoreReplacesNothingText + "\n\n" +
                         dataFolderCare::kRestoreAddsText.arg(2).arg("Acme - Site\nBob - Roof"));
    EXPECT_FALSE(QFileInfo::exists(data + "/Bob - Roof"));
    EXPECT_FALSE(QFileInfo::exists(data + "/Acme - Site"));

    // With nothing to add, the question says nothing of it.
    fakeServices().answers << 0;
    w->PushButton6->click();
    EXPECT_EQ(testsupport::readFile(data + "/Bob - Roof"), whole("roof"));
    fakeServices().answers << 1;
    w->PushButton6->click();
    EXPECT_EQ(fakeServices().questionDetails.last(), dataFolderCare::kRestoreReplacesNothingText);
}

// ---- moving the data folder ----------------------------------------------------------------------

TEST(DataFolderMove, ACopyAcrossFileSystemsIsCheckedBeforeTheOriginalGoes)
{
    const QString root = testsupport::makeTempFolder(QStringLiteral("move"));
    const QString from = root + "/a/Hourvane Projects";
    const QString to = root + "/b/Hourvane Projects";
    put(from + "/Acme - Site", "site", kOld);
    put(from + "/Project Notes/deep/n", "n", kNew);
    QFile::link("Acme - Site", from + "/link");
    QDir().mkpath(root + "/b");
    const QStringList before = tree(from);

    auto rename = dataFolderCare::renameFolder;
    dataFolderCare::renameFolder = [](const QString&, const QString&) { return false; };
    qint64 steps = 0;
    const dataFolderCare::Move move = dataFolderCare::moveFolder(from, to, [&](qint64, qint64) { return ++steps > 0; });
    EXPECT_TRUE(move.moved);
    EXPECT_TRUE(move.copied);
    EXPECT_TRUE(move.error.isEmpty()) << qPrintable(move.error);
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(tree(to), before);
    EXPECT_EQ(timeOf(to + "/Project Notes/deep/n"), kNew.toMSecsSinceEpoch());
    EXPECT_FALSE(QFileInfo::exists(from));
    EXPECT_FALSE(holdsLeftovers(root));

    // A copy that cannot be made whole, or is stopped, leaves the original.
    ASSERT_EQ(::mkfifo(QFile::encodeName(to + "/pipe").constData(), 0600), 0);
    const QString back = root + "/a/Hourvane Projects";
    dataFolderCare::Move failed = dataFolderCare::moveFolder(to, back);
    EXPECT_FALSE(failed.moved);
    EXPECT_FALSE(failed.error.isEmpty());
    QFile::remove(to + "/pipe");
    failed = dataFolderCare::moveFolder(to, back, [](qint64 done, qint64) { return done < 2; });
    EXPECT_FALSE(failed.moved);
    EXPECT_TRUE(failed.cancelled);
    EXPECT_EQ(tree(to), before);
    EXPECT_FALSE(QFileInfo::exists(back));
    EXPECT_FALSE(holdsLeftovers(root));
    dataFolderCare::renameFolder = rename;
}

class DropboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrefsModule::applyMissingFileDefaults();
        local = PrefsModule::defaultDataFolder();
        dropbox = testsupport::homeFolder() + "/Dropbox";
        QDir(local).removeRecursively();
        QDir(dropbox).removeRecursively();
        PrefsModule::gDataFolder = local;
        put(local + "/Acme - Site", "site");
        put(local + "/Project Notes/Acme - Site Notes", "notes");
        put(local + "/Hourvane Client Data", "Ann\t\t\t\t\t\t\n");
        QImage graphic(4, 4, QImage::Format_RGB32);
        graphic.fill(Qt::red);
        QDir().mkpath(local);
        ASSERT_TRUE(graphic.save(local + "/graphic.png", "PNG"));
        PrefsModule::invoiceGraphic = local + "/graphic.png";
        PrefsModule::getClients();
        smartWindowsGlobals::windowSpecs = {windowSpecsClass{QStringLiteral("Manager"), 10, 20, 300, 200, 0}};
        smartWindowsGlobals::saveWindowSpecs();
        calendars = platform::calendarsFolderFor(local);
        QDir(calendars).removeRecursively();
        put(calendars + "/Due Dates.ics", "BEGIN:VCALENDAR");
    }
    void TearDown() override
    {
        closeAndDelete(platform::existing<PrefsWindow2>());
        QDir(dropbox).removeRecursively();
    }
    PrefsWindow2* open() { return PrefsWindow2::showPreferences(5); }

    QString local, dropbox, calendars;
};

TEST_F(DropboxTest, MovingIntoDropboxAndBackLosesNothing)
{
    QDir().mkpath(dropbox);
    const QStringList before = tree(local);
    PrefsWindow2* w = open();
    w->RadioButton13->click();
    const QString moved = dropbox + "/Hourvane Projects";
    EXPECT_EQ(fakeServices().messages, QStringList{dataFolderCare::kInDropboxText});
    EXPECT_EQ(PrefsModule::gDataFolder, moved);
    EXPECT_EQ(tree(moved), before);
    EXPECT_EQ(PrefsModule::invoiceGraphic, moved + "/graphic.png");
    EXPECT_TRUE(QFileInfo(platform::calendarsFolderFor(moved) + "/Due Dates.ics").isFile());
    // The window positions keep their place in Application Support.
    EXPECT_EQ(tree(local), QStringList{"Hourvane_WindowData=Manager;10;20;300;200;0\n"});
    EXPECT_TRUE(w->RadioButton13->isChecked());
    EXPECT_EQ(PrefsModule::clientCount, 1);
    // The preferences file knows the new place before the window closes.
    PrefsModule::gDataFolder.clear();
    PrefsModule::applyPrefsLines(platform::readLines(PrefsModule::prefsFilePath()));
    EXPECT_EQ(PrefsModule::gDataFolder, moved);

    // The application keeps working in the new place.
    PrefsModule::addClient(ClientClass{QStringLiteral("Bea")});
    EXPECT_TRUE(PrefsModule::saveClients());
    EXPECT_TRUE(testsupport::readFile(moved + "/Hourvane Client Data").startsWith("Ann\t"));

    const QStringList beforeBack = tree(moved);
    fakeServices().messages.clear();
    w->RadioButton12->click();
    EXPECT_EQ(fakeServices().messages, QStringList{dataFolderCare::kInApplicationSupportText});
    EXPECT_EQ(PrefsModule::gDataFolder, local);
    EXPECT_FALSE(QFileInfo::exists(moved));
    EXPECT_EQ(tree(local), beforeBack);
    EXPECT_EQ(PrefsModule::clientCount, 2);
    EXPECT_TRUE(QFileInfo(calendars + "/Due Dates.ics").isFile());
    EXPECT_TRUE(w->RadioButton12->isChecked());
}

// The data folder, synchronised with a stick that a second computer
// synchronises with too, moved into Dropbox by the Sync page and back: its
// pair with the stick is the same wherever it stands, so what either
// computer removed or renamed meanwhile is carried at the first run there.
TEST_F(DropboxTest, ADataFolderMovedByTheApplicationKeepsItsPairWithAStick)
{
    QDir().mkpath(dropbox);
    const QString stick = testsupport::homeFolder() + "/media/STICK/Hourvane Projects";
    const QString office = testsupport::homeFolder() + "/office/Hourvane Projects";
    QDir(testsupport::homeFolder() + "/media").removeRecursively();
    QDir(office).removeRecursively();
    QDir().mkpath(stick);
    QDir().mkpath(office);
    for (const char* name : {"P1", "P2", "P3"})
        put(local + "/" + name, QByteArray(name) + " sessions");
    ASSERT_TRUE(folderSync::synchronize(local, stick).failed.isEmpty());
    ASSERT_TRUE(folderSync::synchronize(office, stick).failed.isEmpty());
    ASSERT_TRUE(QFile::remove(office + "/P1"));
    ASSERT_TRUE(folderSync::synchronize(office, stick).failed.isEmpty());
    ASSERT_TRUE(QFile::rename(local + "/P3", local + "/P3 renamed"));

    PrefsWindow2* w = open();
    w->RadioButton13->click();
    const QString moved = dropbox + "/Hourvane Projects";
    ASSERT_EQ(PrefsModule::gDataFolder, moved);
    const auto projects = [](const QString& folder) {
        QStringList held = tree(folder);
        held.removeIf([](const QString& item) { return item.size() < 2 || item[0] != u'P' || !item[1].isDigit(); });
        return lines(held);
    };
    const folderSync::Report inDropbox = folderSync::synchronize(moved, stick);
    EXPECT_EQ(folderSync::toldOf(inDropbox).text, folderSync::kDoneText) << qPrintable(folderSync::toldOf(inDropbox).detail);
    EXPECT_EQ(inDropbox.removed, (QList<folderSync::Displaced>{{"P1", 1}, {"P3", 2}}));
    ASSERT_TRUE(folderSync::synchronize(office, stick).failed.isEmpty());
    for (const QString& f : {moved, stick, office})
        EXPECT_EQ(projects(f), lines({"P2=P2 sessions", "P3 renamed=P3 sessions"})) << qPrintable(f);

    // Back in Application Support, after a removal on the second computer.
    ASSERT_TRUE(QFile::remove(office + "/P2"));
    ASSERT_TRUE(folderSync::synchronize(office, stick).failed.isEmpty());
    w->RadioButton12->click();
    ASSERT_EQ(PrefsModule::gDataFolder, local);
    const folderSync::Report back = folderSync::synchronize(local, stick);
    EXPECT_EQ(folderSync::toldOf(back).text, folderSync::kDoneText) << qPrintable(folderSync::toldOf(back).detail);
    EXPECT_EQ(back.removed, (QList<folderSync::Displaced>{{"P2", 1}}));
    for (const QString& f : {local, stick, office})
        EXPECT_EQ(projects(f), "P3 renamed=P3 sessions") << qPrintable(f);
}

TEST_F(DropboxTest, ADataFolderChosenElsewhereShowsNeitherPlaceAndMovesIntoDropbox)
{
    QDir().mkpath(dropbox);
    const QString elsewhere = testsupport::homeFolder() + "/Client Work";
    QDir(elsewhere).removeRecursively();
    ASSERT_TRUE(QDir().rename(local, elsewhere));
    PrefsModule::gDataFolder = elsewhere;
    PrefsModule::invoiceGraphic = elsewhere + "/graphic.png";
    const QStringList before = tree(elsewhere);
    PrefsWindow2* w = open();
    EXPECT_FALSE(w->RadioButton12->isChecked());
    EXPECT_FALSE(w->RadioButton13->isChecked());

    w->RadioButton13->click();
    EXPECT_EQ(fakeServices().messages, QStringList{dataFolderCare::kInDropboxText});
    EXPECT_EQ(PrefsModule::gDataFolder, dropbox + "/Hourvane Projects");
    EXPECT_EQ(tree(dropbox + "/Hourvane Projects"), before);
    EXPECT_TRUE(w->RadioButton13->isChecked());
}

TEST_F(DropboxTest, AnExistingDropboxFolderIsAdoptedWithItsOwnClients)
{
    const QString theirs = dropbox + "/Hourvane Projects";
    put(theirs + "/Zed - Barn", "barn");
    put(theirs + "/Hourvane Client Data", "Zed\t\t\t\t\t\t\n");
    const QStringList localBefore = tree(local);
    PrefsWindow2* w = open();

    // Asked first; Cancel leaves everything, and the buttons show where the
    // data folder is.
    fakeServices().answers << 2;
    w->RadioButton13->click();
    EXPECT_EQ(PrefsModule::gDataFolder, local);
    EXPECT_TRUE(w->RadioButton12->isChecked());

    fakeServices().answers << 0;
    w->RadioButton13->click();
    EXPECT_EQ(PrefsModule::gDataFolder, theirs);
    EXPECT_EQ(tree(local), localBefore);
    ASSERT_EQ(PrefsModule::clientCount, 1);
    EXPECT_EQ(PrefsModule::clientClassData.at(0).ClientName, QStringLiteral("Zed"));
    closeAndDelete(w);
    // Closing the preferences writes the adopted folder's own clients back.
    EXPECT_EQ(testsupport::readFile(theirs + "/Hourvane Client Data"), "Zed\t\t\t\t\t\t\n");
}

TEST_F(DropboxTest, ReplaceItTrashesTheOtherFolderOnlyOnceTheMoveWorked)
{
    const QString theirs = dropbox + "/Hourvane Projects";
    put(theirs + "/Zed - Barn", "barn");
    const QStringList theirsBefore = tree(theirs);
    const QStringList localBefore = tree(local);
    PrefsWindow2* w = open();

    // The copy to the other disk fails part-way: both folders stay as they
    // were, and nothing is in the Trash.
    ASSERT_EQ(::mkfifo(QFile::encodeName(local + "/pipe").constData(), 0600), 0);
    auto rename = dataFolderCare::renameFolder;
    dataFolderCare::renameFolder = [](const QString&, const QString&) { return false; };
    fakeServices().answers << 1; // Replace It
    w->RadioButton13->click();
    dataFolderCare::renameFolder = rename;
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(fakeServices().messages.first(),
              QStringLiteral("The data folder could not be moved. Nothing was changed."));
    EXPECT_EQ(tree(theirs), theirsBefore);
    EXPECT_TRUE(fakeServices().trashed.isEmpty());
    EXPECT_EQ(QDir(dropbox).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Hourvane Projects"});
    EXPECT_EQ(PrefsModule::gDataFolder, local);
    QFile::remove(local + "/pipe");
    EXPECT_EQ(tree(local), localBefore);
    EXPECT_TRUE(w->RadioButton12->isChecked());

    // The move works: only then does the other folder go to the Trash.
    fakeServices().messages.clear();
    fakeServices().answers << 1;
    w->RadioButton13->click();
    EXPECT_EQ(fakeServices().messages, QStringList{dataFolderCare::kInDropboxText});
    EXPECT_EQ(PrefsModule::gDataFolder, theirs);
    EXPECT_EQ(tree(theirs), localBefore);
    ASSERT_EQ(fakeServices().trashed.size(), 1);
    EXPECT_EQ(tree(testsupport::trashFolder() + "/" + trashNames().value(0)), theirsBefore);
    EXPECT_FALSE(QFileInfo::exists(theirs + " (replaced)"));
}

TEST_F(DropboxTest, AFailedMoveLeavesTheSettingAndTheFolder)
{
    QDir().mkpath(dropbox);
    ASSERT_EQ(::mkfifo(QFile::encodeName(local + "/pipe").constData(), 0600), 0);
    const QStringList before = tree(local);
    auto rename = dataFolderCare::renameFolder;
    dataFolderCare::renameFolder = [](const QString&, const QString&) { return false; };
    PrefsWindow2* w = open();
    w->RadioButton13->click();
    dataFolderCare::renameFolder = rename;
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(fakeServices().messages.first(),
              QStringLiteral("The data folder could not be moved. Nothing was changed."));
    EXPECT_EQ(PrefsModule::gDataFolder, local);
    EXPECT_EQ(tree(local), before);
    EXPECT_EQ(QDir(dropbox).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    EXPECT_TRUE(w->RadioButton12->isChecked());
}

TEST_F(DropboxTest, AProjectWindowKeptOpenStopsTheMove)
{
    QDir().mkpath(dropbox);
    auto* project = new logWindow();
    project->setWindowTitle(QStringLiteral("Acme - Site"));
    project->myProjectFile = local + "/Acme - Site";
    project->show();
    project->startSession(); // saved as it starts
    ASSERT_TRUE(project->sessionRunning());
    const QStringList before = tree(local);

    PrefsWindow2* w = open();
    fakeServices().answers << 2; // the running session: Cancel
    w->RadioButton13->click();
    EXPECT_EQ(fakeServices().messages, QStringList{QStringLiteral("Nothing was changed.")});
    EXPECT_EQ(PrefsModule::gDataFolder, local);
    EXPECT_EQ(tree(local), before);
    EXPECT_FALSE(QFileInfo::exists(dropbox + "/Hourvane Projects"));
    EXPECT_TRUE(w->RadioButton12->isChecked());
    EXPECT_FALSE(project->isClosed());
    testsupport::deleteProjectWindows();
}

TEST_F(DropboxTest, WithoutADropboxFolderTheUserPicksOneOrNothingHappens)
{
    PrefsWindow2* w = open();
    w->RadioButton13->click(); // the dialog is cancelled
    EXPECT_EQ(fakeServices().messages, QStringList{dataFolderCare::kSelectDropboxText});
    EXPECT_EQ(PrefsModule::gDataFolder, local);
    EXPECT_TRUE(w->RadioButton12->isChecked());

    const QString elsewhere = testsupport::makeTempFolder(QStringLiteral("My Dropbox"));
    fakeServices().fileAnswers << elsewhere;
    w->RadioButton13->click();
    EXPECT_EQ(PrefsModule::gDataFolder, elsewhere + "/Hourvane Projects");
    EXPECT_EQ(PrefsModule::dropboxFolder, elsewhere);
    EXPECT_TRUE(QFileInfo(elsewhere + "/Hourvane Projects/Acme - Site").isFile());
}

} // namespace
