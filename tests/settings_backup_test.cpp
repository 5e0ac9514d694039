// The backup of the data folder, its schedule and the recursive copy.

#include "FakeServices.h"
#include "TestSupport.h"
#include "WholeProjectFile.h"

#include "manager/ProjectStore.h"
#include "preferences/DataFolderCare.h"
#include "projectfile/InvoiceNumbers.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectHistory.h"
#include "projectfile/ProjectValues.h"
#include "settings/Backup.h"
#include "settings/FileManager.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include "platform/DateTime.h"
#include "platform/Files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <random>
#include <tuple>

using Globals::BackupResult;

namespace {

using testsupport::tree;

// A whole project file, told apart by its notes.
QByteArray project(const QString& notes, int payments = 0)
{
    return testsupport::wholeProjectFile(notes, payments);
}

class SettingsBackup : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = testsupport::makeTempFolder(QStringLiteral("backup"));
        data = root + "/Hourvane Projects";
        backup = root + "/elsewhere/Hourvane4 Backup";
        QDir().mkpath(backup);
        testsupport::writeFile(data + "/Acme - Site", project("1"));
        testsupport::writeFile(data + "/Bob - Roof", project("2"));
        testsupport::writeFile(data + "/Hourvane Client Data", "Ann\t\t\t\t\t\t\n");
        testsupport::writeFile(data + "/.hidden", "h");
        testsupport::writeFile(data + "/Project Notes/Acme - Site Notes", "notes");
        testsupport::writeFile(data + "/File Lists/deep/er/list", "links");
        QDir().mkpath(data + "/Empty Folder");
        PrefsModule::gDataFolder = data;
        PrefsModule::gBackupFolder = backup;
    }
    QString copy() const { return backup + "/Hourvane Projects"; }

    QString root, data, backup;
};

} // namespace

// The record of the invoice numbers given only ever grows: Restore All,
// and restoring its copy alone, join the backup's to the data folder's, so
// a number given since the backup stays given, and one the data folder's
// record lost comes back. Restore All names it among nothing it replaces.
TEST_F(SettingsBackup, ARestoreJoinsTheRecordOfInvoiceNumbersAndNeverSetsItBack)
{
    const QString record = "/" + projectfile::kInvoiceNumbersFileName;
    const QString before = "m-1\tgiven\t00001\tAcme - Site\t2026-01-05T09:00:00.000Z\tm";
    const QString since = "m-2\tgiven\t00002\tBob - Roof\t2026-01-06T09:00:00.000Z\tm";
    for (const bool all : {true, false}) {
        SCOPED_TRACE(all ? "Restore All" : "the record restored alone");
        testsupport::writeFile(data + record, (before + "\n").toUtf8());
        ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
        testsupport::writeFile(data + record, (since + "\n").toUtf8());
        if (all) {
            EXPECT_FALSE(dataFolderCare::planRestoreAll(copy(), data).replaced.contains(projectfile::kInvoiceNumbersFileName));
            ASSERT_TRUE(dataFolderCare::restoreAll(copy(), data).ok());
        } else {
            ASSERT_EQ(dataFolderCare::restoreOne(copy() + record, copy(), data), QString());
        }
        EXPECT_EQ(testsupport::readFile(data + record), (since + "\n" + before + "\n").toUtf8());
        EXPECT_FALSE(QDir(testsupport::trashFolder()).entryList().contains(projectfile::kInvoiceNumbersFileName));
    }
}

TEST(SettingsBackupSchedule, DueAfterTheRoundedInterval)
{
    const double now = 4.0e9;
    const double hour = 3600.0;
    struct Case {
        const char* interval;
        double hoursAgo;
        bool due;
    };
    const Case cases[] = {
        {"1", 11, false},   {"1", 12, true},     {"1", 11.99, false}, {"1", 36, true},
        {"3", 59, false},   {"3", 60, true},     {"3 days", 60, true}, {"", 0, true},
        {"abc", 0, true},   {"0", 0, true},      {"2", 0, false},     {"1.5", 24, false},
        {"1.5", 36, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.interval << "\" " << c.hoursAgo << " h");
        EXPECT_EQ(Globals::backupIsDue(now, now - c.hoursAgo * hour, QString::fromUtf8(c.interval)),
                  c.due);
    }
    // Never backed up: due at once.
    EXPECT_TRUE(Globals::backupIsDue(now, 0.0, QStringLiteral("30")));
}

TEST_F(SettingsBackup, CopiesTheWholeTreeIntoTheBackupFolder)
{
    ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
    EXPECT_EQ(tree(copy()), tree(data));
    EXPECT_TRUE(QFileInfo(copy() + "/Empty Folder").isDir());
    EXPECT_EQ(fakeServices().messages, QStringList{"Backup Complete"});
    EXPECT_TRUE(fakeServices().trashed.isEmpty());
    // Nothing but the copy is written into the backup folder.
    EXPECT_EQ(QDir(backup).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Hourvane Projects"});
    EXPECT_EQ(PrefsModule::gLastBackUp, 0.0);
}

TEST_F(SettingsBackup, SecondBackupReplacesTheFirst)
{
    ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
    QFile::remove(data + "/Bob - Roof");
    testsupport::writeFile(data + "/Acme - Site", project("1, changed"));

    const QStringList first = tree(copy());
    ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
    // The first copy is in the Trash under its own name, once the second
    // stood in its place.
    ASSERT_EQ(fakeServices().trashed.size(), 1);
    EXPECT_EQ(QFileInfo(fakeServices().trashed[0]).fileName(), "Hourvane Projects");
    EXPECT_EQ(tree(testsupport::trashFolder() + "/Hourvane Projects"), first);
    EXPECT_EQ(QDir(backup).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Hourvane Projects"});
    EXPECT_FALSE(QFileInfo::exists(copy() + "/Bob - Roof"));
    EXPECT_EQ(tree(copy()), tree(data));
}

TEST_F(SettingsBackup, ABackupThatFillsTheDiskKeepsThePreviousWholeCopy)
{
    ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
    const QStringList first = tree(copy());
    fakeServices().messages.clear();
    // Since then a project changed, one was deleted, and a large one came
    // that the backup disk has no room for.
    testsupport::writeFile(data + "/Acme - Site", project("1, changed"));
    QFile::remove(data + "/Bob - Roof");
    testsupport::writeFile(data + "/Zed - Big", QByteArray(64 * 1024, 'z'));
    {
        const testsupport::FileSizeLimit full(16 * 1024);
        EXPECT_EQ(Globals::doBackup(), BackupResult::Failed);
    }
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(fakeServices().messages[0].startsWith("Backup Failed.")) << qPrintable(fakeServices().messages[0]);
    EXPECT_TRUE(fakeServices().messages[0].contains("Zed - Big")) << qPrintable(fakeServices().messages[0]);
    // The previous copy is whole and in its place; nothing of the new one
    // is left in the backup folder.
    EXPECT_TRUE(fakeServices().trashed.isEmpty());
    EXPECT_EQ(tree(copy()), first);
    EXPECT_EQ(QDir(backup).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Hourvane Projects"});

    // And it restores.
    ASSERT_TRUE(QDir(data).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(data));
    const fileManagerModule::TreeCopy restored = fileManagerModule::mergeFolder(copy(), data);
    EXPECT_TRUE(restored.ok()) << qPrintable(restored.failed.join('\n'));
    EXPECT_EQ(tree(data), first);
}

TEST_F(SettingsBackup, ADataFolderReachedThroughALinkIsCopiedWithItsFiles)
{
    // Links inside the data folder stay links in the copy.
    ASSERT_TRUE(QFile::link("Project Notes", data + "/notes link"));
    const QString linked = root + "/projects link";
    ASSERT_TRUE(QFile::link(data, linked));
    PrefsModule::gDataFolder = linked;
    // An earlier backup that was only a link to the data folder is replaced,
    // never followed.
    ASSERT_TRUE(QFile::link(data, copy()));
    const QStringList before = tree(data);

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        fakeServices().messages.clear();
        ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
        EXPECT_EQ(fakeServices().messages, QStringList{"Backup Complete"});
        EXPECT_EQ(platform::itemInfo(copy()).kind, platform::ItemKind::Folder);
        EXPECT_EQ(tree(copy()), before);
    }
    EXPECT_EQ(platform::linkText(copy() + "/notes link"), "Project Notes");
    ASSERT_EQ(fakeServices().trashed.size(), 2);
    for (const QString& trashed : fakeServices().trashed)
        EXPECT_EQ(QFileInfo(trashed).fileName(), "Hourvane Projects");
    EXPECT_EQ(platform::itemInfo(testsupport::trashFolder() + "/Hourvane Projects").kind,
              platform::ItemKind::Link);
    EXPECT_EQ(tree(data), before);
}

TEST_F(SettingsBackup, TheCopyIsNamedHourvaneProjectsWhateverTheDataFolderIsCalled)
{
    const QString renamed = root + "/Client Work";
    ASSERT_TRUE(QDir().rename(data, renamed));
    PrefsModule::gDataFolder = renamed;
    ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
    EXPECT_EQ(QDir(backup).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Hourvane Projects"});
    EXPECT_EQ(tree(copy()), tree(renamed));
}

TEST_F(SettingsBackup, MessageOffShowsNothingOnSuccessButStillWarns)
{
    Globals::gBackupMessageOff = true;
    ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
    EXPECT_TRUE(fakeServices().messages.isEmpty());

    PrefsModule::gBackupFolder = root + "/unmounted/Hourvane4 Backup";
    EXPECT_EQ(Globals::doBackup(), BackupResult::BackupFolderMissing);
    EXPECT_EQ(fakeServices().messages, QStringList{Globals::kBackupFolderMissingText});
}

TEST_F(SettingsBackup, NoticeGoesThroughTheInstalledWindow)
{
    QStringList shown;
    Globals::backupNotice = [&shown](const QString& text) { shown << text; };
    Globals::doBackup();
    EXPECT_EQ(shown, QStringList{"Backup Complete"});
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

TEST_F(SettingsBackup, MissingDataFolderKeepsThePreviousCopy)
{
    ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
    fakeServices().messages.clear();
    const QStringList before = tree(copy());

    QDir(data).removeRecursively();
    EXPECT_EQ(Globals::doBackup(), BackupResult::NoDataFolder);
    PrefsModule::gDataFolder.clear();
    EXPECT_EQ(Globals::doBackup(), BackupResult::NoDataFolder);

    EXPECT_TRUE(fakeServices().trashed.isEmpty());
    EXPECT_EQ(tree(copy()), before);
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

TEST_F(SettingsBackup, NoBackupFolderDoesNothing)
{
    PrefsModule::gBackupFolder.clear();
    EXPECT_EQ(Globals::doBackup(), BackupResult::NoBackupFolder);
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

TEST_F(SettingsBackup, RefusesOverlappingFolders)
{
    struct Case {
        const char* what;
        QString backupFolder;
    };
    const Case cases[] = {
        {"inside the data folder", data + "/Hourvane4 Backup"},
        {"deep inside the data folder", data + "/File Lists/deep"},
        {"the data folder itself", data},
        {"the data folder's parent (its copy would be the data folder)", root},
        {"through a dotted path", data + "/File Lists/../Project Notes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakeServices().messages.clear();
        QDir().mkpath(c.backupFolder);
        const QStringList before = tree(data);
        PrefsModule::gBackupFolder = c.backupFolder;
        EXPECT_EQ(Globals::doBackup(), BackupResult::Refused);
        EXPECT_EQ(fakeServices().messages, QStringList{Globals::kBackupInsideDataText});
        EXPECT_TRUE(fakeServices().trashed.isEmpty());
        EXPECT_TRUE(QFileInfo(data).isDir());
        EXPECT_EQ(tree(data), before);
    }
}

TEST_F(SettingsBackup, FailedTrashMakesNoMixedCopy)
{
    ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
    fakeServices().messages.clear();
    QFile::remove(data + "/Bob - Roof");
    fakeServices().trashFails = true;

    EXPECT_EQ(Globals::doBackup(), BackupResult::Failed);
    EXPECT_EQ(fakeServices().messages, QStringList{Globals::kBackupTrashFailedText + "\n\n" + copy() +
                                                   ": the Trash refused it"});
    // The previous copy is left whole, not merged with the new one.
    EXPECT_EQ(testsupport::readFile(copy() + "/Bob - Roof"), project("2"));
}

TEST_F(SettingsBackup, FailedCopyIsReportedAsAFailure)
{
    // A path that fits under the data folder but is too long once placed in
    // the (longer) backup folder: its copy fails.
    QString deep = data;
    while (deep.size() < 3800)
        deep += u'/' + QString(99, u'd');
    deep += u'/' + QString(4000 - deep.size() - 1, u'e'); // 4000 characters in all
    ASSERT_TRUE(QDir().mkpath(deep));
    backup = root + "/" + QString(200, u'b') + "/Hourvane4 Backup";
    QDir().mkpath(backup);
    PrefsModule::gBackupFolder = backup;

    EXPECT_EQ(Globals::doBackup(), BackupResult::Failed);
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(fakeServices().messages[0].startsWith("Backup Failed.")) << fakeServices().messages[0].toStdString();
    EXPECT_FALSE(fakeServices().messages.contains("Backup Complete"));

    // The schedule does not record a failed backup, so the next start tries again.
    PrefsModule::gLastBackUp = 0;
    Globals::checkForScheduledBackup();
    EXPECT_EQ(PrefsModule::gLastBackUp, 0.0);
}

TEST_F(SettingsBackup, ScheduleRunsWhenDueAndRecordsTheTime)
{
    const QDateTime now(QDate(2026, 12, 13), QTime(9, 30));
    fakeServices().clock = now;
    const double nowSeconds = double(platform::totalSeconds(now));
    PrefsModule::gBackUpInterval = QStringLiteral("1");

    PrefsModule::gLastBackUp = nowSeconds - 11 * 3600;
    Globals::checkForScheduledBackup();
    EXPECT_FALSE(QFileInfo::exists(copy()));
    EXPECT_EQ(PrefsModule::gLastBackUp, nowSeconds - 11 * 3600);

    PrefsModule::gLastBackUp = nowSeconds - 12 * 3600;
    Globals::checkForScheduledBackup();
    EXPECT_EQ(tree(copy()), tree(data));
    EXPECT_EQ(PrefsModule::gLastBackUp, nowSeconds);
}

TEST_F(SettingsBackup, ScheduleRecordsNoTimeWithoutAFolderAndRetriesAMissingOne)
{
    // No backup made is recorded: the page would show the date of none.
    fakeServices().clock = QDateTime(QDate(2026, 12, 13), QTime(9, 30));
    PrefsModule::gLastBackUp = 0;
    PrefsModule::gBackupFolder.clear();
    Globals::checkForScheduledBackup();
    EXPECT_EQ(PrefsModule::gLastBackUp, 0.0);
    PrefsModule::gDataFolder = root + "/gone/Hourvane Projects";
    PrefsModule::gBackupFolder = backup;
    Globals::checkForScheduledBackup();
    EXPECT_EQ(PrefsModule::gLastBackUp, 0.0);
    PrefsModule::gDataFolder = data;

    // A backup folder that is not there (a disk not mounted) is told, and
    // the next start tries again.
    PrefsModule::gBackupFolder = testsupport::homeFolder() + QStringLiteral("/unmounted disk/Backup");
    Globals::checkForScheduledBackup();
    EXPECT_EQ(PrefsModule::gLastBackUp, 0.0);
}

TEST_F(SettingsBackup, AStandInForAMissingDataFolderIsNeverBackedUp)
{
    // The last backup holds the projects.
    ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
    const QStringList projects = tree(copy());
    fakeServices().trashed.clear();
    fakeServices().messages.clear();

    // The next start: the preferences name the data folder, whose disk is
    // not there; the start works in the default folder, which holds no
    // project.
    PrefsModule::gDataFolder = root + "/unmounted disk/Hourvane Projects";
    PrefsModule::gBackUpBySchedule = true;
    PrefsModule::gBackUpInterval = QStringLiteral("1");
    PrefsModule::gLastBackUp = 0;
    QDir().mkpath(platform::applicationSupportFolder());
    ASSERT_TRUE(platform::writeLines(PrefsModule::prefsFilePath(), PrefsModule::prefsLines()));
    PrefsModule::getPrefs();
    EXPECT_TRUE(PrefsModule::dataFolderWasMissing());
    const QString standIn = PrefsModule::defaultDataFolder();
    QDir(standIn).removeRecursively();
    QDir().mkpath(standIn);
    PrefsModule::gDataFolder = standIn;

    // Neither the schedule nor "Now" puts the last copy in the Trash.
    Globals::checkForScheduledBackup();
    EXPECT_EQ(PrefsModule::gLastBackUp, 0.0);
    EXPECT_EQ(Globals::doBackup(), BackupResult::Refused);
    EXPECT_EQ(tree(copy()), projects);
    EXPECT_TRUE(fakeServices().trashed.isEmpty());
    EXPECT_EQ(fakeServices().messages,
              (QStringList{Globals::kBackupDataFolderMissingText, Globals::kBackupDataFolderMissingText}));

    // A data folder the user chose meanwhile is backed up.
    PrefsModule::gDataFolder = data;
    EXPECT_EQ(Globals::doBackup(), BackupResult::Done);

    // A start that finds the data folder backs it up as always.
    ASSERT_TRUE(platform::writeLines(PrefsModule::prefsFilePath(), PrefsModule::prefsLines()));
    PrefsModule::getPrefs();
    EXPECT_FALSE(PrefsModule::dataFolderWasMissing());
    Globals::checkForScheduledBackup();
    EXPECT_NE(PrefsModule::gLastBackUp, 0.0);
    EXPECT_EQ(tree(copy()), tree(data));
    QDir(standIn).removeRecursively();
}

TEST_F(SettingsBackup, CopyOfAFileCopiesOnlyThatFile)
{
    const QString dest = testsupport::makeTempFolder(QStringLiteral("dest"));
    ASSERT_TRUE(fileManagerModule::copyAnyItem(data + "/Acme - Site", dest));
    EXPECT_EQ(tree(dest), QStringList{"Acme - Site=" + QString::fromUtf8(project("1"))});

    // A file already there is kept unless replacing is asked for.
    testsupport::writeFile(data + "/Acme - Site", "newer");
    EXPECT_FALSE(fileManagerModule::copyAnyItem(data + "/Acme - Site", dest));
    EXPECT_EQ(testsupport::readFile(dest + "/Acme - Site"), project("1"));
    EXPECT_TRUE(fileManagerModule::copyAnyItem(data + "/Acme - Site", dest,
                                               fileManagerModule::Existing::Replace));
    EXPECT_EQ(testsupport::readFile(dest + "/Acme - Site"), QByteArray("newer"));
}

TEST_F(SettingsBackup, CopyOfAFolderMergesIntoAnExistingOne)
{
    const QString dest = testsupport::makeTempFolder(QStringLiteral("merge"));
    testsupport::writeFile(dest + "/Project Notes/Other Notes", "other");
    ASSERT_TRUE(fileManagerModule::copyAnyItem(data + "/Project Notes", dest));
    EXPECT_EQ(tree(dest), QStringList({"Project Notes/", "Project Notes/Acme - Site Notes=notes",
                                       "Project Notes/Other Notes=other"}));
}

TEST_F(SettingsBackup, CopyNeverFollowsLinksOrCopiesIntoItself)
{
    ASSERT_TRUE(QFile::link(data, data + "/File Lists/loop"));
    const QString dest = testsupport::makeTempFolder(QStringLiteral("links"));
    ASSERT_TRUE(fileManagerModule::copyAnyItem(data, dest));
    const QFileInfo link(dest + "/Hourvane Projects/File Lists/loop");
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget(), data);

    int failures = 0;
    EXPECT_FALSE(fileManagerModule::copyAnyItem(data, data + "/Empty Folder",
                                                fileManagerModule::Existing::Keep, &failures));
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(QDir(data + "/Empty Folder").isEmpty());
    EXPECT_FALSE(fileManagerModule::copyAnyItem(data + "/missing", dest));
}

// ---- a backup stopped part-way, and a data folder that lost its projects -------------------

namespace {

// True when a whole copy of the tree is in the fake Trash as "Hourvane
// Projects", or kept in a hidden folder in the making in folder (under its
// own name or as a folder of its own).
bool oldCopyKept(const QStringList& copyTree, const QString& folder)
{
    const QString trash = testsupport::trashFolder();
    QStringList places{trash + "/Hourvane Projects"};
    for (const QString& name : platform::folderEntries(folder))
        if (name.startsWith(".hourvane-"))
            places << folder + "/" + name << folder + "/" + name + "/Hourvane Projects";
    for (const QString& place : places)
        if (QFileInfo(place).isDir() && tree(place) == copyTree)
            return true;
    return false;
}

} // namespace

TEST_F(SettingsBackup, StoppedAtAnyStepTheBackupFolderHoldsACompleteCopy)
{
    for (const QString& step : testsupport::kStopSteps) {
        SCOPED_TRACE(qPrintable(step));
        QDir(backup).removeRecursively();
        QDir().mkpath(backup);
        QDir(testsupport::trashFolder()).removeRecursively();
        testsupport::writeFile(data + "/Acme - Site", project("1"));
        ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
        const QStringList before = tree(copy());
        testsupport::writeFile(data + "/Acme - Site", project("1, changed"));
        const QStringList after = tree(data);

        bool stopped = false;
        try {
            const testsupport::StopAt stop(step);
            Globals::doBackup();
        } catch (const testsupport::Stopped&) {
            stopped = true;
        }
        EXPECT_TRUE(stopped || step == "swapped" || step == "aside");
        // "Hourvane Projects" is always a whole copy, the old or the new;
        // the old one is in the Trash only once the new one stands there.
        const QStringList now = tree(copy());
        EXPECT_TRUE(now == before || now == after) << qPrintable(now.join('\n'));
        if (now == after)
            EXPECT_TRUE(oldCopyKept(before, backup));
        // The next backup is made as always.
        fakeServices().messages.clear();
        EXPECT_EQ(Globals::doBackup(), BackupResult::Done);
        EXPECT_EQ(tree(copy()), after);
    }
}

TEST_F(SettingsBackup, ADataFolderThatLostMostOfItsProjectsAsksBeforeTheOldCopyGoes)
{
    testsupport::writeFile(data + "/Cat - Shed", project("3"));
    testsupport::writeFile(data + "/Dan - Deck", project("4"));
    const QStringList projects{"Acme - Site", "Bob - Roof", "Cat - Shed", "Dan - Deck"};
    struct Case {
        int left;     // projects left in the data folder
        int answer;   // -1: none scripted (the default button)
        bool asked;
        bool replaced;
    };
    const Case cases[] = {
        {4, -1, false, true}, {2, -1, false, true}, // half of them: no question
        {1, -1, true, false}, {0, -1, true, false}, // under half, none: kept by default
        {0, 1, true, false},                        // "Keep the Old Copy"
        {1, 0, true, true},                         // "Back Up Anyway"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.left << " left, answer " << c.answer);
        for (int i = 0; i < projects.size(); ++i)
            testsupport::writeFile(data + "/" + projects[i], project(projects[i]));
        Globals::gBackupMessageOff = true;
        ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
        const QStringList full = tree(copy());
        for (int i = c.left; i < projects.size(); ++i)
            QFile::remove(data + "/" + projects[i]);
        fakeServices().questions.clear();
        fakeServices().trashed.clear();
        if (c.answer >= 0)
            fakeServices().answers << c.answer;

        const BackupResult result = Globals::doBackup();
        EXPECT_EQ(fakeServices().questions,
                  c.asked ? QStringList{Globals::kBackupFewerProjectsQuestion} : QStringList{});
        EXPECT_EQ(result, c.replaced ? BackupResult::Done : BackupResult::Kept);
        EXPECT_EQ(tree(copy()), c.replaced ? tree(data) : full);
        EXPECT_EQ(fakeServices().trashed.isEmpty(), !c.replaced);
        fakeServices().answers.clear();
    }
}

TEST_F(SettingsBackup, AtStartAFolderThatLostItsProjectsKeepsTheOldCopyAndSaysWhy)
{
    ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
    const QStringList full = tree(copy());
    fakeServices().messages.clear();
    QFile::remove(data + "/Acme - Site");
    QFile::remove(data + "/Bob - Roof");
    PrefsModule::gBackUpInterval = QStringLiteral("1");
    PrefsModule::gLastBackUp = 0;

    Globals::checkForScheduledBackup();
    EXPECT_TRUE(fakeServices().questions.isEmpty());
    EXPECT_EQ(fakeServices().messages, QStringList{Globals::kBackupFewerProjectsKeptText.arg(0).arg(2)});
    EXPECT_EQ(tree(copy()), full);
    EXPECT_TRUE(fakeServices().trashed.isEmpty());
    // Not counted as a backup: the next start looks again.
    EXPECT_EQ(PrefsModule::gLastBackUp, 0.0);
}

TEST_F(SettingsBackup, AFullDiskIsToldWithTheSystemsReason)
{
    const std::function<qint64(int, const char*, qint64)> realWrite = platform::writeSome;
    // The disk fills up part-way through the first file written.
    bool full = false;
    platform::writeSome = [&](int fd, const char* bytes, qint64 size) -> qint64 {
        if (full) {
            errno = ENOSPC;
            return -1;
        }
        full = true;
        return realWrite(fd, bytes, std::max<qint64>(1, size / 2));
    };
    const BackupResult result = Globals::doBackup();
    platform::writeSome = realWrite;
    EXPECT_EQ(result, BackupResult::Failed);
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(fakeServices().messages[0].endsWith(": " + QString::fromLocal8Bit(std::strerror(ENOSPC))))
        << qPrintable(fakeServices().messages[0]);
}

TEST_F(SettingsBackup, AFolderChosenAtStartReplacesTheLastCopyOnlyWhenTheUserSaysSo)
{
    ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
    const QStringList last = tree(copy());
    fakeServices().messages.clear();
    fakeServices().trashed.clear();
    // The start took an older folder, holding as many projects, after a
    // move of the data folder was stopped.
    testsupport::writeFile(data + "/Acme - Site", project("older"));
    ASSERT_TRUE(platform::setModified(data + "/Acme - Site",
                                      QDateTime(QDate(2026, 1, 5), QTime(10, 0)).toMSecsSinceEpoch()));
    ASSERT_TRUE(platform::setModified(data + "/Bob - Roof",
                                      QDateTime(QDate(2026, 1, 4), QTime(10, 0)).toMSecsSinceEpoch()));
    PrefsModule::dataFolderChosenAtStart();

    // The scheduled backup at that start keeps the last copy and says why.
    PrefsModule::gBackUpInterval = QStringLiteral("1");
    PrefsModule::gLastBackUp = 0;
    Globals::checkForScheduledBackup();
    EXPECT_TRUE(fakeServices().questions.isEmpty());
    EXPECT_EQ(fakeServices().messages, QStringList{Globals::kBackupChosenAtStartKeptText});
    EXPECT_EQ(PrefsModule::gLastBackUp, 0.0);

    // "Now" asks, with the dates of the newest projects on both sides; the
    // default keeps the last copy.
    EXPECT_EQ(Globals::doBackup(), BackupResult::Kept);
    ASSERT_EQ(fakeServices().questions, QStringList{Globals::kBackupChosenAtStartQuestion});
    EXPECT_TRUE(fakeServices().questionDetails.first().startsWith(
        "The newest project of the data folder was changed on 2026-01-05, the newest of the last backup on "))
        << qPrintable(fakeServices().questionDetails.first());
    EXPECT_EQ(tree(copy()), last);
    EXPECT_TRUE(fakeServices().trashed.isEmpty());

    // Back Up Anyway: replaced; later backups of the run ask no more.
    fakeServices().answers << 0;
    EXPECT_EQ(Globals::doBackup(), BackupResult::Done);
    EXPECT_EQ(tree(copy()), tree(data));
    EXPECT_EQ(Globals::doBackup(), BackupResult::Done);
    EXPECT_EQ(fakeServices().questions.size(), 2);
}

// ---- a project file cut short ------------------------------------------------

namespace {

// The entries of the backup folder, hidden ones too.
QStringList backupEntries(const QString& backup)
{
    return QDir(backup).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// A project with two payments, cut short after the first (a crash, a copy
// stopped part-way): the project reader refuses it.
QByteArray onePaymentOfTwoLeft(const QString& notes)
{
    const QByteArray whole = project(notes, 2);
    return whole.left(whole.lastIndexOf("paymentsData"));
}

// The projects of the backup copy, each whole or cut short.
QStringList projectsOf(const QString& copy)
{
    QStringList out;
    for (const QString& name : QDir(copy).entryList(QDir::Files, QDir::Name))
        if (name.contains(" - "))
            out << name + (projectfile::readsWhole(copy + "/" + name) == true ? ": whole" : ": cut");
    return out;
}

} // namespace

// A project file cut short, or emptied, never sends the last backup's whole
// copy of it to the Trash, nor stops the backup of the other projects: the
// new backup holds every other project as it is now and, for each file cut
// short, the last backup's whole copy, and says so by name even with its
// message turned off. The backup is made, at start and with "Now" alike,
// and the time of one made at start is recorded.
TEST_F(SettingsBackup, AProjectFileCutShortKeepsItsWholeCopyAndTheOthersAreBackedUp)
{
    Globals::gBackupMessageOff = true;
    const QByteArray whole = project("1", 2);
    const struct {
        const char* what;
        QByteArray acme;
        QByteArray bob;
        QStringList cut;
    } cases[] = {
        {"one payment of two left", onePaymentOfTwoLeft("1"), project("2, changed"), {"Acme - Site"}},
        {"an emptied file", project("1, changed", 2), QByteArray(), {"Bob - Roof"}},
        {"both", onePaymentOfTwoLeft("1"), QByteArray(), {"Acme - Site", "Bob - Roof"}},
    };
    const QDateTime now(QDate(2026, 12, 13), QTime(9, 30));
    for (const bool atStart : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (atStart ? ", at start" : ", Now"));
            // The last backup holds both projects whole.
            testsupport::writeFile(data + "/Acme - Site", whole);
            testsupport::writeFile(data + "/Bob - Roof", project("2"));
            testsupport::writeFile(data + "/Cat - Shed", project("3"));
            ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
            const QByteArray lastBob = testsupport::readFile(copy() + "/Bob - Roof");
            // Since then: the cut, an edit, and a project new.
            testsupport::writeFile(data + "/Acme - Site", c.acme);
            testsupport::writeFile(data + "/Bob - Roof", c.bob);
            testsupport::writeFile(data + "/Dan - Deck", project("4"));
            fakeServices().messages.clear();
            fakeServices().questions.clear();
            fakeServices().trashed.clear();

            fakeServices().clock = now;
            PrefsModule::gBackUpInterval = QStringLiteral("1");
            PrefsModule::gLastBackUp = 0;
            if (atStart)
                Globals::checkForScheduledBackup();
            else
                EXPECT_EQ(Globals::doBackup(), BackupResult::Done);
            EXPECT_TRUE(fakeServices().questions.isEmpty());
            EXPECT_EQ(fakeServices().messages, QStringList{Globals::kBackupKeptWholeCopiesText.arg(c.cut.join('\n'))});
            EXPECT_EQ(PrefsModule::gLastBackUp, atStart ? double(platform::totalSeconds(now)) : 0.0);
            // Every project as it is now, but those cut short: as they were.
            EXPECT_EQ(testsupport::readFile(copy() + "/Acme - Site"),
                      c.cut.contains("Acme - Site") ? whole : c.acme);
            EXPECT_EQ(testsupport::readFile(copy() + "/Bob - Roof"), c.cut.contains("Bob - Roof") ? lastBob : c.bob);
            EXPECT_EQ(testsupport::readFile(copy() + "/Dan - Deck"), project("4"));
            EXPECT_EQ(testsupport::readFile(copy() + "/Project Notes/Acme - Site Notes"), "notes");
            EXPECT_EQ(backupEntries(backup), QStringList{"Hourvane Projects"});
            EXPECT_EQ(fakeServices().trashed.size(), 1);
            QFile::remove(data + "/Dan - Deck");
        }
    }
}

// Two starts in a row while one project stays cut short: each backs the
// others up as they are then, keeps the whole copy of the one cut, and is
// recorded.
TEST_F(SettingsBackup, TwoStartsWithOneProjectCutShortBackUpTheOthersEachTime)
{
    ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
    const QByteArray wholeAcme = testsupport::readFile(copy() + "/Acme - Site");
    testsupport::writeFile(data + "/Acme - Site", QByteArray(wholeAcme).left(wholeAcme.size() / 2));
    PrefsModule::gBackUpInterval = QStringLiteral("1");
    QDateTime now(QDate(2026, 12, 13), QTime(9, 30));
    PrefsModule::gLastBackUp = double(platform::totalSeconds(now.addDays(-1)));
    for (const char* edit : {"2, Monday", "2, Tuesday"}) {
        SCOPED_TRACE(edit);
        testsupport::writeFile(data + "/Bob - Roof", project(edit));
        fakeServices().clock = now;
        fakeServices().messages.clear();
        Globals::checkForScheduledBackup();
        EXPECT_EQ(fakeServices().messages, QStringList{Globals::kBackupKeptWholeCopiesText.arg("Acme - Site")});
        EXPECT_EQ(PrefsModule::gLastBackUp, double(platform::totalSeconds(now)));
        EXPECT_EQ(testsupport::readFile(copy() + "/Bob - Roof"), project(edit));
        EXPECT_EQ(testsupport::readFile(copy() + "/Acme - Site"), wholeAcme);
        now = now.addDays(1);
    }
}

namespace {

// A project whose sessions are told apart by their descriptions, one a
// day from 2 November on.
projectfile::ProjectData projectWithSessions(const QStringList& descriptions)
{
    projectfile::ProjectData d;
    d.rate = QStringLiteral("50.00");
    for (qsizetype i = 0; i < descriptions.size(); ++i) {
        projectfile::Row r = projectfile::emptyRow(projectfile::kSessionColumns);
        r.cells[projectfile::sessionCol::Date] = QDate(2026, 11, 2).addDays(i).toString(Qt::ISODate);
        r.cells[projectfile::sessionCol::Start] = QStringLiteral("9:00 AM");
        r.cells[projectfile::sessionCol::End] = QStringLiteral("10:00 AM");
        r.cells[projectfile::sessionCol::Pause] = QStringLiteral("0");
        r.cells[projectfile::sessionCol::Minutes] = QStringLiteral("60");
        r.cells[projectfile::sessionCol::Rate] = QStringLiteral("50.00");
        r.cells[projectfile::sessionCol::Amount] = QStringLiteral("50.00");
        r.cells[projectfile::sessionCol::Description] = descriptions[i];
        d.sessions << r;
    }
    return d;
}

QByteArray bytesOf(const projectfile::ProjectData& d)
{
    return (projectfile::writeProjectLines(d).join('\n') + '\n').toUtf8();
}

// A file cut short part-way through the line that holds text: the lines
// before it are whole.
QByteArray cutInside(const QByteArray& file, const QByteArray& text)
{
    return file.left(file.indexOf(text) + 2);
}

// A list of texts, one a line, as an expectation that fails shows it.
std::string lines(const QStringList& texts) { return texts.join(u'\n').toStdString(); }

} // namespace

namespace {

using Event = std::tuple<projectfile::EventKind, QString, QString>;
constexpr auto kRenamed = projectfile::EventKind::Renamed;
constexpr auto kRemoved = projectfile::EventKind::Removed;
constexpr auto kMerged = projectfile::EventKind::Merged;
constexpr auto kMade = projectfile::EventKind::Made;

// Records what the user did in the data folder's project history, as the
// application's roads record it.
void record(const QString& folder, const QList<Event>& events)
{
    QList<projectfile::ProjectEvent> list;
    for (const auto& [kind, from, to] : events)
        list << projectfile::newEvent(kind, from, to);
    EXPECT_EQ(projectfile::recordProjectEvents(folder, list), QString());
}

// The folder a backup made today gives a whole copy kept apart.
QString keptFolderName(const QString& project) { return platform::sqlDate(platform::now().date()) + " " + project; }

// The whole copies kept apart in the backup folder, each "file=what it
// holds (for the projects it stands for)", sorted; what a file holds is
// told by label. Every kept copy's folder is named by its day and project.
QStringList keptApart(const QString& backup, const std::function<QString(const QByteArray&)>& label)
{
    QStringList out;
    const QString kept = backup + "/" + Globals::kKeptCopiesFolderName;
    for (const QString& entry : QDir(kept).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString folder = kept + "/" + entry;
        const QStringList standsFor = Globals::keptCopyStandsFor(
            QString::fromUtf8(testsupport::readFile(folder + "/" + Globals::kKeptCopyMarkerName)));
        QStringList files = QDir(folder).entryList(QDir::Files);
        files.removeAll(Globals::kKeptCopyMarkerName);
        EXPECT_EQ(files.size(), 1) << qPrintable(entry);
        for (const QString& name : files) {
            EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d " + QRegularExpression::escape(name) + "( \\d+)?$")
                            .match(entry)
                            .hasMatch())
                << qPrintable(entry);
            out << name + "=" + label(testsupport::readFile(folder + "/" + name)) + " (for " +
                       standsFor.join(", ") + ")";
        }
    }
    out.sort();
    return out;
}

} // namespace

// A project renamed since the last backup and then cut short: a rename
// the project history records carries the last whole copy to the new name,
// in the cut file's place, whatever was edited since; a project the user
// removed is let go. Where nothing is recorded (a change made outside the
// application), the rows decide, and only ever to keep: the last backup's
// whole copy that shares rows with the cut file is kept apart, beside the
// copy, never in it, and told with the project it stands for. A file cut
// before its first complete row of which nothing is recorded keeps apart
// every project of the last backup the data folder no longer holds, and the
// message says why. Once mended, a backup is the data folder's alone again
// and the kept copies go.
TEST_F(SettingsBackup, AProjectRenamedAndThenCutShortKeepsItsWholeCopyUnderTheEarlierName)
{
    const projectfile::ProjectData site = projectWithSessions({"Sketch", "Layout", "Build", "Launch"});
    const QByteArray dan = bytesOf(projectWithSessions({"Boards", "Stain"}));
    const auto renamedTo = [&](const QByteArray& bytes) {
        QFile::remove(data + "/Acme - Site");
        testsupport::writeFile(data + "/Acme - Website", bytes);
    };
    const auto renamedAndEdited = [&] {
        projectfile::ProjectData edited =
            projectWithSessions({"Sketch", "Layout, revised", "Build", "Launch", "Fixes"});
        edited.sessions[0].checked = true; // billed since
        renamedTo(cutInside(bytesOf(edited), "Fixes"));
        QFile::remove(data + "/Dan - Deck");
    };
    const auto rowless = [&] {
        const QByteArray whole = bytesOf(site);
        renamedTo(whole.left(whole.indexOf('\n') + 3));
        QFile::remove(data + "/Dan - Deck");
    };
    const auto deletedBesideNew = [&] {
        QFile::remove(data + "/Dan - Deck");
        testsupport::writeFile(data + "/Eve - Barn",
                               cutInside(bytesOf(projectWithSessions({"Survey", "Plans", "Frame"})), "Frame"));
    };
    const QString website = "Acme - Website";
    const QList<Event> renamedRecorded{{kRenamed, "Acme - Site", website}};
    const QList<Event> renamedAndRemoved{{kRenamed, "Acme - Site", website}, {kRemoved, "Dan - Deck", ""}};
    // Nothing recorded and the project deleted: both kept apart for the cut file.
    const QStringList bothKept{"Acme - Site=site (for Acme - Website)", "Dan - Deck=dan (for Acme - Website)"};
    const QStringList bothKeptTold{
        Globals::kBackupHoldsCutFilesText.arg(website),
        Globals::kBackupKeptApartText.arg(keptFolderName("Acme - Site") + " (for Acme - Website)\n" +
                                          keptFolderName("Dan - Deck") + " (for Acme - Website)"),
        Globals::kBackupKeptEarlierNamesText.arg("\"Acme - Website\"")};
    const struct {
        const char* what;
        std::function<void()> change;
        QList<Event> recorded;
        bool inPlace;       // the copy holds the site's whole copy as "Acme - Website"
        QStringList kept;   // kept apart
        QStringList told;   // paragraph by paragraph
    } cases[] = {
        {"renamed then cut", [&] { renamedTo(cutInside(bytesOf(site), "Launch")); }, renamedRecorded, true, {},
         {Globals::kBackupKeptWholeCopiesText.arg(website)}},
        {"renamed outside the application then cut",
         [&] { renamedTo(cutInside(bytesOf(site), "Launch")); },
         {},
         false,
         {"Acme - Site=site (for Acme - Website)"},
         {Globals::kBackupHoldsCutFilesText.arg(website),
          Globals::kBackupKeptApartText.arg(keptFolderName("Acme - Site") + " (for Acme - Website)")}},
        {"renamed and edited then cut, another project removed", renamedAndEdited, renamedAndRemoved, true, {},
         {Globals::kBackupKeptWholeCopiesText.arg(website)}},
        // Nothing tells whether the deleted project is the one cut short.
        {"renamed and edited outside the application then cut, another project deleted",
         renamedAndEdited,
         {},
         false,
         bothKept,
         bothKeptTold},
        {"a removed project beside a cut new project",
         deletedBesideNew,
         {{kRemoved, "Dan - Deck", ""}, {kMade, "", "Eve - Barn"}},
         false,
         {},
         {Globals::kBackupHoldsCutFilesText.arg("Eve - Barn")}},
        {"a project deleted outside the application beside a cut new project",
         deletedBesideNew,
         {},
         false,
         {"Dan - Deck=dan (for Eve - Barn)"},
         {Globals::kBackupHoldsCutFilesText.arg("Eve - Barn"),
          Globals::kBackupKeptApartText.arg(keptFolderName("Dan - Deck") + " (for Eve - Barn)"),
          Globals::kBackupKeptEarlierNamesText.arg("\"Eve - Barn\"")}},
        {"a cut file with no complete row, renamed and another removed", rowless, renamedAndRemoved, true, {},
         {Globals::kBackupKeptWholeCopiesText.arg(website)}},
        {"a cut file with no complete row, nothing recorded",
         rowless,
         {},
         false,
         bothKept,
         bothKeptTold},
    };
    const auto label = [&](const QByteArray& bytes) {
        return bytes == bytesOf(site) ? QString("site") : bytes == dan ? QString("dan") : QString("?");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(data).removeRecursively();
        QDir(backup).removeRecursively();
        QDir().mkpath(backup);
        testsupport::writeFile(data + "/Acme - Site", bytesOf(site));
        testsupport::writeFile(data + "/Bob - Roof", bytesOf(projectWithSessions({"Tiles", "Gutter"})));
        testsupport::writeFile(data + "/Dan - Deck", dan);
        ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
        c.change();
        record(data, c.recorded);
        fakeServices().messages.clear();

        PrefsModule::gBackUpInterval = QStringLiteral("1");
        PrefsModule::gLastBackUp = 0;
        Globals::checkForScheduledBackup();
        EXPECT_NE(PrefsModule::gLastBackUp, 0.0);
        EXPECT_TRUE(fakeServices().questions.isEmpty());
        EXPECT_EQ(lines(fakeServices().messages), lines({c.told.join("\n\n")}));
        // The data folder as it is, but the whole copy in the cut file's
        // place; what is kept stands apart.
        QStringList expected = tree(data);
        if (c.inPlace) {
            expected = expected.filter(QRegularExpression("^(?!" + website + "=)"));
            expected << website + "=" + QString::fromUtf8(bytesOf(site));
            expected.sort();
        }
        EXPECT_EQ(lines(tree(copy())), lines(expected));
        EXPECT_EQ(lines(keptApart(backup, label)), lines(c.kept));

        // Mended: the backup is the data folder's alone, and nothing is
        // kept apart any more.
        const QString cut = QFileInfo::exists(data + "/Eve - Barn") ? "Eve - Barn" : website;
        testsupport::writeFile(data + "/" + cut, bytesOf(site));
        fakeServices().messages.clear();
        EXPECT_EQ(Globals::doBackup(), BackupResult::Done);
        EXPECT_EQ(fakeServices().messages, QStringList{Globals::kBackupCompleteText});
        EXPECT_EQ(tree(copy()), tree(data));
        EXPECT_EQ(backupEntries(backup), QStringList{"Hourvane Projects"});
    }
}

namespace {

// A project as the user keeps it: one session timed ("Weekly call", 30
// minutes on 2 November), its status, invoice number and the payments and
// sessions asked for; newestFirst lists the sessions so.
projectfile::ProjectData keptProject(const QList<std::pair<QString, QString>>& sessions, int payments,
                                     bool newestFirst = false)
{
    QStringList descriptions;
    for (const auto& s : sessions)
        descriptions << s.first;
    projectfile::ProjectData d = projectWithSessions(descriptions);
    for (qsizetype i = 0; i < sessions.size(); ++i) {
        d.sessions[i].cells[projectfile::sessionCol::Minutes] = sessions[i].second;
        d.sessions[i].cells[projectfile::sessionCol::Amount] = sessions[i].second;
    }
    if (newestFirst)
        std::reverse(d.sessions.begin(), d.sessions.end());
    d.status = "Invoice Sent";
    d.statusDate = "2026-11-30";
    d.useInvoiceNumber = true;
    d.invoiceNumber = "1042";
    for (int i = 1; i <= payments; ++i)
        d.payments << projectfile::Row{{"2026-12-0" + QString::number(i), "Part", "15.00", "", "", "", "notbilled"},
                                       false};
    return d;
}

// A whole file cut in its footer, every row line whole.
QByteArray cutInFooter(const QByteArray& whole) { return whole.left(whole.indexOf("\n#@#\n") + 40); }

// A project with one expense or flat-rate item.
QByteArray projectWithItem(const QString& kind, const QString& date, const QString& description,
                           const QString& amount, const QString& tax)
{
    projectfile::ProjectData d = projectWithSessions({});
    if (kind == "expense") {
        projectfile::Row r = projectfile::emptyRow(projectfile::kExpenseColumns);
        r.cells[projectfile::itemCol::Date] = date;
        r.cells[projectfile::itemCol::Description] = description;
        r.cells[projectfile::itemCol::Amount] = amount;
        r.cells[projectfile::itemCol::TaxPercent] = tax;
        d.expenses << r;
    } else {
        projectfile::Row r = projectfile::emptyRow(projectfile::kFlatRateColumns);
        r.cells[projectfile::itemCol::Date] = date;
        r.cells[projectfile::itemCol::Description] = description;
        r.cells[projectfile::itemCol::Amount] = amount;
        r.cells[projectfile::itemCol::TaxPercent] = tax;
        d.flatRates << r;
    }
    return bytesOf(d);
}

} // namespace

// A project is known by the record, not by whether its rows changed: the
// same name with nothing recorded since is the same project, so its last
// whole copy (its status, invoice number and payment with it) stays in the
// cut file's place however its rows changed (a session's minutes or
// description corrected, or run on past the backup; sessions and a payment
// added; listed newest first with the cut among the rows added), and a
// recorded rename carries it to the new name, even for a project whose one
// row also stands in another project.
TEST_F(SettingsBackup, AProjectWhoseRowsChangedKeepsItsLastWholeCopyInTheCutFilesPlace)
{
    const QString acme = "Acme - Call", other = "Bob - Call";
    const QByteArray first = bytesOf(keptProject({{"Weekly call", "30"}}, 0));
    const QByteArray both = bytesOf(keptProject({{"Weekly call", "30"}}, 0));
    const struct {
        const char* what;
        QByteArray now;      // the project's file at the next backup, cut short
        QString name;        // its name then
        QList<Event> events; // recorded since
    } cases[] = {
        {"minutes corrected, a session and a payment added, cut in the footer",
         cutInFooter(bytesOf(keptProject({{"Weekly call", "45"}, {"Review", "60"}}, 1))), acme, {}},
        {"description corrected, a session and a payment added, cut in the footer",
         cutInFooter(bytesOf(keptProject({{"Weekly call with Ann", "30"}, {"Review", "60"}}, 1))), acme, {}},
        {"run on past the backup, newest first, cut among the rows added",
         cutInside(bytesOf(keptProject({{"Weekly call", "95"}, {"Review", "60"}, {"Wrap-up", "20"}}, 1, true)),
                   "Review"),
         acme,
         {}},
        {"its one row also in another project, renamed, cut", cutInFooter(both), "Acme - Call 2026",
         {{kRenamed, acme, "Acme - Call 2026"}}},
    };
    for (const bool messageOff : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (messageOff ? ", message off" : ""));
            Globals::gBackupMessageOff = messageOff;
            QDir(data).removeRecursively();
            QDir(backup).removeRecursively();
            QDir().mkpath(backup);
            testsupport::writeFile(data + "/" + acme, first);
            testsupport::writeFile(data + "/" + other, both);
            ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
            QFile::remove(data + "/" + acme);
            testsupport::writeFile(data + "/" + c.name, c.now);
            record(data, c.events);
            ASSERT_FALSE(projectfile::readsWhole(data + "/" + c.name) == true);

            fakeServices().messages.clear();
            PrefsModule::gBackUpInterval = QStringLiteral("1");
            PrefsModule::gLastBackUp = 0;
            Globals::checkForScheduledBackup();
            EXPECT_EQ(fakeServices().messages, QStringList{Globals::kBackupKeptWholeCopiesText.arg(c.name)});
            EXPECT_EQ(testsupport::readFile(copy() + "/" + c.name), first);
            EXPECT_EQ(testsupport::readFile(copy() + "/" + other), both);
            EXPECT_EQ(backupEntries(backup), QStringList{"Hourvane Projects"});
        }
    }
}

// A project deleted by mistake and restored at once from the last backup
// (alone, or with Restore All), then worked on and cut short by a crash:
// the restore is recorded as the project coming back, so the next backup
// keeps its last whole copy (its footer, its payments) in the cut file's
// place and says so, as for any project cut short.
TEST_F(SettingsBackup, AProjectDeletedByMistakeAndRestoredAtOnceKeepsItsWholeCopyWhenCutAfterwards)
{
    const QString acme = "Acme - Call";
    const QByteArray whole = bytesOf(keptProject({{"Weekly call", "30"}}, 2));
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "Restore All" : "the one project restored");
        QDir(data).removeRecursively();
        QDir(backup).removeRecursively();
        QDir().mkpath(backup);
        testsupport::writeFile(data + "/" + acme, whole);
        testsupport::writeFile(data + "/Bob - Roof", project("2"));
        record(data, {{kMade, "", acme}, {kMade, "", "Bob - Roof"}});
        ASSERT_EQ(Globals::doBackup(), BackupResult::Done);

        ASSERT_EQ(projectStore::trashProjectFile(data + "/" + acme), projectStore::Transfer::Done);
        if (all)
            ASSERT_TRUE(dataFolderCare::restoreAll(copy(), data).ok());
        else
            ASSERT_EQ(dataFolderCare::restoreOne(copy() + "/" + acme, copy(), data), QString());
        testsupport::writeFile(data + "/" + acme,
                               cutInFooter(bytesOf(keptProject({{"Weekly call", "30"}, {"Review", "60"}}, 2))));

        fakeServices().messages.clear();
        EXPECT_EQ(Globals::doBackup(), BackupResult::Done);
        EXPECT_EQ(fakeServices().messages, QStringList{Globals::kBackupKeptWholeCopiesText.arg(acme)});
        EXPECT_EQ(testsupport::readFile(copy() + "/" + acme), whole);
        EXPECT_EQ(backupEntries(backup), QStringList{"Hourvane Projects"});
    }
}

// One amount that two projects share never makes them one: last month's
// project renamed, and a new one made under its name with the same flat
// rate (or an expense of the same amount, another day and description),
// cut short: the new one is backed up as it is and told, last month's
// project stays as it is under its new name, and nothing is kept in the
// new one's place.
TEST_F(SettingsBackup, AnAmountTwoProjectsShareNeverMakesThemOne)
{
    const QString retainer = "Acme - Retainer", november = "Acme - Retainer Nov";
    const struct {
        const char* what;
        QByteArray last;  // last month's project
        QByteArray next;  // the new one, cut short
    } cases[] = {
        {"the same flat rate", projectWithItem("flat", "2026-11-01", "Retainer", "500.00", "19"),
         projectWithItem("flat", "2026-12-01", "Retainer", "500.00", "19")},
        {"an expense of the same amount", projectWithItem("expense", "2026-11-12", "Hotel", "10.00", "19"),
         projectWithItem("expense", "2026-12-03", "Parking", "10.00", "19")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(data).removeRecursively();
        QDir(backup).removeRecursively();
        QDir().mkpath(backup);
        testsupport::writeFile(data + "/" + retainer, c.last);
        ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
        QFile::rename(data + "/" + retainer, data + "/" + november);
        const QByteArray cut = c.next.left(c.next.indexOf("\n#@#\n") + 30);
        testsupport::writeFile(data + "/" + retainer, cut);
        record(data, {{kRenamed, retainer, november}, {kMade, "", retainer}});

        fakeServices().messages.clear();
        EXPECT_EQ(Globals::doBackup(), BackupResult::Done);
        EXPECT_EQ(lines(fakeServices().messages),
                  lines({Globals::kBackupHoldsCutFilesText.arg(retainer) + "\n\n" +
                         Globals::kBackupOtherProjectsOfNamesText.arg(retainer)}));
        EXPECT_EQ(testsupport::readFile(copy() + "/" + retainer), cut);
        EXPECT_EQ(testsupport::readFile(copy() + "/" + november), c.last);
        EXPECT_EQ(backupEntries(backup), QStringList{"Hourvane Projects"});
        EXPECT_EQ(dataFolderCare::planRestoreAll(copy(), data).added, QStringList());
    }
}

// A project removed before the backup is not in it, whatever another
// project's cut file shares with it, and Restore All never brings it back.
TEST_F(SettingsBackup, AProjectRemovedBeforeTheBackupIsNotKeptNorRestored)
{
    const QString p1 = "P0001 - Project 1", p2 = "P0002 - Project 2";
    for (const bool sameRow : {false, true}) {
        SCOPED_TRACE(sameRow ? "the same expense" : "an expense of the same amount");
        QDir(data).removeRecursively();
        QDir(backup).removeRecursively();
        QDir().mkpath(backup);
        testsupport::writeFile(data + "/" + p1, bytesOf(projectWithSessions({"Sketch"})));
        testsupport::writeFile(data + "/" + p2, projectWithItem("expense", "2026-11-12", "Hotel", "25.00", ""));
        ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
        QFile::remove(data + "/" + p2);
        record(data, {{kRemoved, p2, ""}});
        const QByteArray now = sameRow ? projectWithItem("expense", "2026-11-12", "Hotel", "25.00", "")
                                       : projectWithItem("expense", "2026-12-01", "Lunch", "25.00", "");
        testsupport::writeFile(data + "/" + p1, now.left(now.indexOf("\n#@#\n") + 30));

        fakeServices().messages.clear();
        EXPECT_EQ(Globals::doBackup(), BackupResult::Done);
        EXPECT_EQ(fakeServices().messages, QStringList{Globals::kBackupKeptWholeCopiesText.arg(p1)});
        EXPECT_FALSE(QFileInfo::exists(copy() + "/" + p2));
        EXPECT_EQ(backupEntries(backup), QStringList{"Hourvane Projects"});
        EXPECT_EQ(dataFolderCare::planRestoreAll(copy(), data).added, QStringList());
        EXPECT_TRUE(dataFolderCare::restoreAll(copy(), data).ok());
        EXPECT_FALSE(QFileInfo::exists(data + "/" + p2));
    }
}

// Whole copies kept for cut files stand apart from the copy of the data
// folder: half of a project moved to a new one, which is cut short, keeps
// the project's last whole copy apart, told with the project it stands
// for; Restore All restores the copy of the data folder alone (its
// question adds nothing, and no project doubles), while the user restores
// the kept copy by choosing its file, with its notes beside it; the
// record files are joined, never doubled nor set back. Five daily backups
// while the file stays cut keep that one copy apart.
TEST_F(SettingsBackup, WholeCopiesKeptApartAreRestoredOnlyWhenChosen)
{
    const QString p1 = "P0001 - Project 1", p9 = "P0009 - Project 9";
    const QByteArray whole = bytesOf(projectWithSessions({"Sketch", "Layout", "Build", "Launch"}));
    testsupport::writeFile(data + "/" + p1, whole);
    testsupport::writeFile(data + "/Project Notes/" + p1 + " Notes", "notes of one");
    record(data, {{kMade, "", p1}});
    ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
    // Half of it moved to a new project, whose save is cut short.
    testsupport::writeFile(data + "/" + p1, bytesOf(projectWithSessions({"Sketch", "Layout"})));
    projectfile::ProjectData moved = projectWithSessions({"Sketch", "Layout", "Build", "Launch", "Test"});
    moved.sessions.remove(0, 2);
    testsupport::writeFile(data + "/" + p9, cutInside(bytesOf(moved), "Test"));
    record(data, {{kMade, "", p9}});
    const QString keptAs = keptFolderName(p1);
    for (int day = 0; day < 5; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        fakeServices().messages.clear();
        EXPECT_EQ(Globals::doBackup(), BackupResult::Done);
        EXPECT_EQ(lines(fakeServices().messages),
                  lines({Globals::kBackupHoldsCutFilesText.arg(p9) + "\n\n" +
                         Globals::kBackupKeptApartText.arg(keptAs + " (for " + p9 + ")")}));
        EXPECT_EQ(tree(copy()), tree(data));
        EXPECT_EQ(backupEntries(backup), (QStringList{"Hourvane Projects", Globals::kKeptCopiesFolderName}));
        EXPECT_EQ(QDir(backup + "/" + Globals::kKeptCopiesFolderName).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList{keptAs});
    }
    const QString kept = backup + "/" + Globals::kKeptCopiesFolderName + "/" + keptAs;
    EXPECT_EQ(testsupport::readFile(kept + "/" + p1), whole);
    EXPECT_EQ(testsupport::readFile(kept + "/Project Notes/" + p1 + " Notes"), "notes of one");

    // Restore All: the data folder's own copy, nothing added.
    const dataFolderCare::RestorePlan plan = dataFolderCare::planRestoreAll(copy(), data);
    EXPECT_EQ(plan.added, QStringList());
    EXPECT_EQ(plan.replaced, QStringList());
    const QStringList before = tree(data);
    EXPECT_TRUE(dataFolderCare::restoreAll(copy(), data).ok());
    EXPECT_EQ(tree(data), before);
    EXPECT_EQ(projectfile::readProjectHistory(data).size(), 2);

    // Chosen, the kept copy and its notes come back where they belong.
    EXPECT_EQ(dataFolderCare::restorePlace(kept + "/" + p1, copy(), data), data + "/" + p1);
    EXPECT_EQ(dataFolderCare::restorePlace(kept + "/" + Globals::kKeptCopyMarkerName, copy(), data), QString());
    EXPECT_EQ(dataFolderCare::restoreOne(kept + "/" + p1, copy(), data), QString());
    EXPECT_EQ(testsupport::readFile(data + "/" + p1), whole);
    EXPECT_EQ(dataFolderCare::restoreOne(kept + "/Project Notes/" + p1 + " Notes", copy(), data), QString());
    EXPECT_EQ(testsupport::readFile(data + "/Project Notes/" + p1 + " Notes"), "notes of one");
}

// Stopped at any step (a kill, the power gone), a backup that keeps a whole
// copy apart never loses it: the backup folder (its last copy, or the copy
// kept apart) or the Trash holds it, and after the next start's sweep the
// next backup holds the data folder as it is and keeps the copy apart once.
TEST_F(SettingsBackup, StoppedWhileKeepingACopyApartItIsNeverLostNorKeptTwice)
{
    const QString p1 = "P0001 - Project 1", p9 = "P0009 - Project 9";
    const projectfile::ProjectData all = projectWithSessions({"Sketch", "Layout", "Build", "Launch", "Test"});
    projectfile::ProjectData first = all, half = all, moved = all;
    first.sessions.remove(4);
    half.sessions.remove(2, 3);
    moved.sessions.remove(0, 2);
    const QByteArray whole = bytesOf(first);
    const auto holdsWhole = [&](const QString& folder) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (testsupport::readFile(it.next()) == whole)
                return true;
        return false;
    };
    QStringList steps = testsupport::kStopSteps;
    for (int n = 1; n <= 80; ++n)
        steps << testsupport::stopWrite(n);
    for (const QString& step : std::as_const(steps)) {
        SCOPED_TRACE(step.toStdString());
        QDir(data).removeRecursively();
        QDir(backup).removeRecursively();
        QDir().mkpath(backup);
        QDir(testsupport::trashFolder()).removeRecursively();
        testsupport::writeFile(data + "/" + p1, whole);
        ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
        testsupport::writeFile(data + "/" + p1, bytesOf(half));
        testsupport::writeFile(data + "/" + p9, cutInside(bytesOf(moved), "Test"));
        record(data, {{kMade, "", p9}});

        bool stopped = false;
        try {
            const testsupport::StopAt stop(step);
            Globals::doBackup();
        } catch (const testsupport::Stopped&) {
            stopped = true;
        }
        EXPECT_TRUE(holdsWhole(backup) || holdsWhole(testsupport::trashFolder()));
        dataFolderCare::removeLeftovers(PrefsModule::gDataFolder);
        EXPECT_TRUE(holdsWhole(backup) || holdsWhole(testsupport::trashFolder()));
        fakeServices().messages.clear();
        ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
        EXPECT_EQ(tree(copy()), tree(data));
        const QString kept = backup + "/" + Globals::kKeptCopiesFolderName;
        const QStringList entries = QDir(kept).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        ASSERT_EQ(entries, QStringList{keptFolderName(p1)});
        EXPECT_EQ(testsupport::readFile(kept + "/" + entries[0] + "/" + p1), whole);
        // The writes ran out before the backup's end: every write was tried.
        if (!stopped && step.startsWith("write "))
            break;
    }
}

// A backup disk that takes two names as one keeps the second project under
// a name of its own, and its side files travel under that name, so that
// Restore All brings each project back with its notes into an empty folder,
// and onto the folder it came from adds no second copy.
TEST_F(SettingsBackup, ATwinKeptUnderAnotherNameKeepsItsNotesAndIsRestoredOnce)
{
    const QString p1 = "P0001 - Project 1", twin = "p0001 - project 1";
    QDir(data).removeRecursively();
    testsupport::writeFile(data + "/" + p1, project("one"));
    testsupport::writeFile(data + "/" + twin, project("two"));
    testsupport::writeFile(data + "/Project Notes/" + p1 + " Notes", "notes of one");
    testsupport::writeFile(data + "/Project Notes/" + twin + " Notes", "notes of two");
    testsupport::writeFile(data + "/File Lists/" + twin, "links of two");
    platform::setCaseInsensitiveForTests({backup});
    EXPECT_EQ(Globals::doBackup(), BackupResult::Done);
    EXPECT_EQ(lines(fakeServices().messages),
              lines({Globals::kBackupNamesTakenAsOneText.arg(
                  twin + " (as " + twin + " 2)\n" + "File Lists/" + twin + " (as File Lists/" + twin + " 2)\n" +
                  "Project Notes/" + twin + " Notes (as Project Notes/" + twin + " 2 Notes)")}));
    EXPECT_EQ(testsupport::readFile(copy() + "/" + twin + " 2"), project("two"));
    EXPECT_EQ(testsupport::readFile(copy() + "/Project Notes/" + twin + " 2 Notes"), "notes of two");
    EXPECT_EQ(testsupport::readFile(copy() + "/Project Notes/" + p1 + " Notes"), "notes of one");
    EXPECT_EQ(testsupport::readFile(copy() + "/File Lists/" + twin + " 2"), "links of two");
    platform::setCaseInsensitiveForTests({});

    // Onto the folder it came from: nothing added, nothing replaced.
    const dataFolderCare::RestorePlan plan = dataFolderCare::planRestoreAll(copy(), data);
    EXPECT_EQ(plan.added, QStringList());
    EXPECT_EQ(plan.replaced, QStringList());
    const QStringList before = tree(data);
    EXPECT_TRUE(dataFolderCare::restoreAll(copy(), data).ok());
    EXPECT_EQ(tree(data), before);
    EXPECT_EQ(dataFolderCare::restorePlace(copy() + "/" + twin + " 2", copy(), data), data + "/" + twin);

    // Into an empty folder: each project with its own notes.
    const QString empty = root + "/emptied";
    QDir().mkpath(empty);
    EXPECT_TRUE(dataFolderCare::restoreAll(copy(), empty).ok());
    EXPECT_EQ(testsupport::readFile(empty + "/" + twin + " 2"), project("two"));
    EXPECT_EQ(testsupport::readFile(empty + "/Project Notes/" + twin + " 2 Notes"), "notes of two");
    EXPECT_EQ(testsupport::readFile(empty + "/Project Notes/" + p1 + " Notes"), "notes of one");
    EXPECT_FALSE(QFileInfo::exists(empty + "/" + Globals::kBackupNamesFileName));
}

namespace {

// Projects told apart by their sessions, each named by a letter: last
// month's "a", another project's "b", this month's new "n"; "ab" is "a"
// with the sessions of "b" merged into it. "<x> cut" is that file cut
// short inside its last session line, the lines before it whole; "<x>
// older" is that file cut right after footer line 21, byte for byte a whole
// file of an older layout.
QByteArray labelled(const QString& label)
{
    const QMap<QChar, QStringList> sessions{
        {'a', {"Sketch", "Layout", "Build", "Launch"}},
        {'b', {"Tiles", "Gutter", "Chimney"}},
        {'n', {"Survey", "Plans", "Frame"}},
    };
    projectfile::ProjectData d;
    for (const QChar letter : label.section(' ', 0, 0)) {
        const projectfile::ProjectData one = projectWithSessions(sessions.value(letter));
        d.rate = one.rate;
        d.sessions += one.sessions;
    }
    const QByteArray whole = bytesOf(d);
    const QString last = d.sessions.constLast().cells[projectfile::sessionCol::Description];
    if (label.endsWith(" older"))
        return testsupport::endingAtFooterLine(whole, 21);
    return label.endsWith(" cut") ? cutInside(whole, last.toUtf8()) : whole;
}

// The label whose bytes a file holds ("?" for none of them).
QString label(const QByteArray& bytes)
{
    for (const char* l : {"a", "b", "n", "ab", "a cut", "b cut", "n cut", "ab cut", "a older"})
        if (labelled(l) == bytes)
            return l;
    return "?";
}

// A folder's files but the project history, "name=label", sorted.
QStringList labelsOf(const QString& folder)
{
    QStringList out;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        if (name != projectfile::kProjectHistoryFileName)
            out << name + "=" + label(testsupport::readFile(folder + "/" + name));
    out.sort();
    return out;
}

// Makes the folder anew with the files "name=label", and the format
// marker of the present layout when marked.
void writeLabelled(const QString& folder, const QStringList& files, bool marked = false)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (const QString& file : files)
        testsupport::writeFile(folder + "/" + file.section('=', 0, 0), labelled(file.section('=', 1)));
    if (marked)
        testsupport::writeFile(folder + "/" + projectfile::kDataFormatMarkerName, "4.5 Format\n");
}

// Backs up once more, and checks what the backup copy then holds
// ("name=label" of each of its files, labelsOf) and what it says,
// paragraph by paragraph.
void expectNextBackup(const QString& copy, QStringList held, const QStringList& told)
{
    fakeServices().messages.clear();
    EXPECT_EQ(Globals::doBackup(), BackupResult::Done);
    held.sort();
    EXPECT_EQ(lines(labelsOf(copy)), lines(held));
    EXPECT_EQ(lines(fakeServices().messages), lines({told.join("\n\n")}));
}

} // namespace

// A previous copy stands in for a file cut short when the project history
// says it is the same project: the same name with nothing recorded since
// (whatever its rows changed), or the name a recorded rename gave it. One
// recorded renamed away, or removed, is another project (the name taken
// over since by a new project, or one made anew after a removal): the file
// cut short is backed up as it is and named, and the notice's advice to
// restore it from the backup is never given for another project's copy. No
// whole copy of work the data folder now holds only in a file cut short
// leaves the backup: a project merged into the one cut short, or one whose
// rows a cut file holds where nothing recorded tells which project it is
// (two names swapped outside the application), is kept apart beside the
// copy, never in it.
TEST_F(SettingsBackup, AFileCutShortTakesOnlyAPreviousCopyThatHoldsItsLinesAndNoWholeWorkLeavesTheBackup)
{
    const QString p1 = "P0001 - Project 1", p2 = "P0002 - Project 2", moved = "P0001 - Moved";
    const QString holdsCut = Globals::kBackupHoldsCutFilesText;
    const auto keptFor = [](const QString& project, const QString& standsFor) {
        return Globals::kBackupKeptApartText.arg(keptFolderName(project) + " (for " + standsFor + ")");
    };
    const struct {
        const char* what;
        QStringList now;      // the data folder at the second backup
        QList<Event> events;  // recorded since the first
        QStringList held;     // what the second backup holds
        QStringList kept;     // and keeps apart
        QStringList told;     // its notice, paragraph by paragraph
    } cases[] = {
        {"renamed for last month and a new one under its name, cut",
         {p1 + " Nov=a", p1 + "=n cut", p2 + "=b"},
         {{kRenamed, p1, p1 + " Nov"}, {kMade, "", p1}},
         {p1 + " Nov=a", p1 + "=n cut", p2 + "=b"},
         {},
         {holdsCut.arg(p1), Globals::kBackupOtherProjectsOfNamesText.arg(p1)}},
        {"two names swapped, one cut",
         {p1 + "=b", p2 + "=a cut"},
         {{kRenamed, p1, "P0003 - Swap"}, {kRenamed, p2, p1}, {kRenamed, "P0003 - Swap", p2}},
         {p1 + "=b", p2 + "=a"},
         {},
         {Globals::kBackupKeptWholeCopiesText.arg(p2)}},
        {"two names swapped outside the application, one cut",
         {p1 + "=b", p2 + "=a cut"},
         {},
         {p1 + "=b", p2 + "=b"},
         {p1 + "=a (for " + p2 + ")"},
         {Globals::kBackupKeptWholeCopiesText.arg(p2), keptFor(p1, p2)}},
        {"removed and made anew, cut",
         {p1 + "=a", p2 + "=n cut"},
         {{kRemoved, p2, ""}, {kMade, "", p2}},
         {p1 + "=a", p2 + "=n cut"},
         {},
         {holdsCut.arg(p2), Globals::kBackupOtherProjectsOfNamesText.arg(p2)}},
        {"a name taken by another project, then cut",
         {p1 + "=b cut"},
         {{kRemoved, p1, ""}, {kRenamed, p2, p1}},
         {p1 + "=b"},
         {},
         {Globals::kBackupKeptWholeCopiesText.arg(p1)}},
        {"renamed, its name taken by another project, then cut",
         {moved + "=a cut", p1 + "=b"},
         {{kRenamed, p1, moved}, {kRenamed, p2, p1}},
         {moved + "=a", p1 + "=b"},
         {},
         {Globals::kBackupKeptWholeCopiesText.arg(moved)}},
        {"a project merged into the one cut",
         {p1 + "=ab cut"},
         {{kMerged, p2, p1}},
         {p1 + "=a"},
         {p2 + "=b (for " + p1 + ")"},
         {Globals::kBackupKeptWholeCopiesText.arg(p1), keptFor(p2, p1)}},
        {"a project merged outside the application into the one cut",
         {p1 + "=ab cut"},
         {},
         {p1 + "=a"},
         {p2 + "=b (for " + p1 + ")"},
         {Globals::kBackupKeptWholeCopiesText.arg(p1), keptFor(p2, p1)}},
        {"the same project cut",
         {p1 + "=a cut", p2 + "=b"},
         {},
         {p1 + "=a", p2 + "=b"},
         {},
         {Globals::kBackupKeptWholeCopiesText.arg(p1)}},
        // Under its present name alone: a restore would take two names
        // apart in letter case for one project.
        {"renamed in letter case, then cut",
         {p1.toUpper() + "=a cut", p2 + "=b"},
         {{kRenamed, p1, p1.toUpper()}},
         {p1.toUpper() + "=a", p2 + "=b"},
         {},
         {Globals::kBackupKeptWholeCopiesText.arg(p1.toUpper())}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(backup).removeRecursively();
        QDir().mkpath(backup);
        writeLabelled(data, {p1 + "=a", p2 + "=b"});
        ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
        writeLabelled(data, c.now);
        record(data, c.events);

        expectNextBackup(copy(), c.held, c.told);
        EXPECT_EQ(lines(keptApart(backup, label)), lines(c.kept));
    }
}

// In a data folder of the present layout a file that ends right after an
// older footer's last line is a copy cut short, in the last backup as in
// the new copy, which hold the folder's format marker: one the last backup
// holds so (made while it was) never stands in for it as a whole copy, nor
// hides the whole copy of its work that the last backup holds under an
// earlier name. Backed up twice while it stays so (two starts in a row),
// each backup holds and says the same.
TEST_F(SettingsBackup, AFileEndingWhereAnOlderFooterEndsIsCutShortInTheLastBackupToo)
{
    const QString oldName = "P0001 - Site", newName = "P0001 - Site 2026";
    const QString holdsCut = Globals::kBackupHoldsCutFilesText;
    const struct {
        const char* what;
        QStringList first; // the data folder at the first backup
        QStringList now;   // at the next two
        QStringList held;  // what both of those hold
        QStringList told;  // what both say, paragraph by paragraph
    } cases[] = {
        {"backed up so with no whole copy before",
         {newName + "=a older"},
         {newName + "=a older"},
         {newName + "=a older"},
         {holdsCut.arg(newName)}},
        {"renamed outside the application and then so",
         {oldName + "=a"},
         {newName + "=a older"},
         {newName + "=a older"},
         {holdsCut.arg(newName),
          Globals::kBackupKeptApartText.arg(keptFolderName(oldName) + " (for " + newName + ")")}},
        {"so under its own name",
         {oldName + "=a"},
         {oldName + "=a older"},
         {oldName + "=a"},
         {Globals::kBackupKeptWholeCopiesText.arg(oldName)}},
    };
    // The backup copies hold the marker as the data folder does.
    const QString marker = projectfile::kDataFormatMarkerName + "=?";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(backup).removeRecursively();
        QDir().mkpath(backup);
        writeLabelled(data, c.first, true);
        ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
        writeLabelled(data, c.now, true);
        ASSERT_EQ(projectfile::wholenessOf(data + "/" + c.now[0].section('=', 0, 0)), projectfile::Wholeness::Older);
        for (const char* run : {"a backup", "the next"}) {
            SCOPED_TRACE(run);
            expectNextBackup(copy(), c.held + QStringList{marker}, c.told);
            // Kept apart once, whatever the backups since.
            EXPECT_EQ(keptApart(backup, label),
                      c.first[0].section('=', 0, 0) == oldName && c.now[0].section('=', 0, 0) == newName
                          ? QStringList{oldName + "=a (for " + newName + ")"}
                          : QStringList());
        }
    }
}

namespace {

// A project of numbered sessions and expenses: each number is one row, on
// a day and with a description of its own, wherever the row goes. Every
// expense is of one amount and tax, which all projects share.
QByteArray projectOf(const QList<int>& rows, const QList<int>& items = {})
{
    QStringList descriptions;
    for (const int row : rows)
        descriptions << QString("Row %1").arg(row);
    projectfile::ProjectData d = projectWithSessions(descriptions);
    for (qsizetype i = 0; i < rows.size(); ++i)
        d.sessions[i].cells[projectfile::sessionCol::Date] = QDate(2026, 1, 1).addDays(rows[i]).toString(Qt::ISODate);
    for (const int item : items) {
        projectfile::Row r = projectfile::emptyRow(projectfile::kExpenseColumns);
        r.cells[projectfile::itemCol::Date] = QDate(2026, 1, 1).addDays(item).toString(Qt::ISODate);
        r.cells[projectfile::itemCol::Description] = QString("Item %1").arg(item);
        r.cells[projectfile::itemCol::Amount] = "25.00";
        r.cells[projectfile::itemCol::TaxPercent] = "19";
        d.expenses << r;
    }
    return bytesOf(d);
}

// The complete session lines of a project file, by description.
QSet<QString> rowsIn(const QString& path)
{
    projectfile::ValueRequest request;
    request.sessions = projectfile::SessionPick::All;
    QSet<QString> rows;
    for (const projectfile::SessionValues& s : projectfile::readProjectValues({"", path}, request).sessions)
        rows.insert(s.description);
    return rows;
}

struct FileSeen {
    QByteArray bytes;
    bool whole = false;
    QSet<QString> rows;
};

// A folder's project files; whole as a folder of the present layout takes
// them (one that ends where an older footer ends is cut short).
QMap<QString, FileSeen> projectFilesOf(const QString& folder)
{
    QMap<QString, FileSeen> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (name.contains(" - "))
            files[name] = {testsupport::readFile(folder + "/" + name),
                           projectfile::wholenessOf(folder + "/" + name) == projectfile::Wholeness::Present,
                           rowsIn(folder + "/" + name)};
    return files;
}

} // namespace

// Random renames, name swaps, removals, new projects under free or freed
// names, merges, new sessions, every row of a project changed and expenses
// of one amount shared between projects, between two backups, either all
// made through the application (the project history records them) or all
// outside it (nothing recorded); in some rounds onto a backup disk that
// takes two names as one, with two projects whose names differ in letter
// case alone. Then one or two projects cut short (inside a session line,
// before the first, or right after an older footer's last line in this
// data folder of the present layout). The backup after the cut, and the
// next made while they stay so:
// - holds every whole project of the data folder as it is, and no project
//   the data folder does not hold (what it keeps apart stands apart);
// - in a cut file's place holds that file or a whole file of the last
//   backup; where the record tells the project (or, with nothing recorded,
//   its name is the same), the last whole copy of that very project;
// - loses no whole work: every complete line of a cut file that the last
//   backup held whole is in a whole file of the copy or kept apart, and a
//   project merged into a cut one is kept apart; a project recorded
//   removed is not kept;
// - keeps a whole copy apart once, whatever the backups since;
// - and Restore All onto the data folder adds nothing, while into an empty
//   folder it brings every project back with its notes.
// Seeded; HOURVANE_BACKUP_ROUNDS runs more rounds.
TEST_F(SettingsBackup, RandomChangesAndCutsNeverLeaveWholeWorkOutOfTheBackup)
{
    int rounds = 25;
    for (const char* name : {"HOURVANE_BACKUP_ROUNDS", "HV_BACKUP_ROUNDS"})
        if (qEnvironmentVariableIsSet(name))
            rounds = qEnvironmentVariableIntValue(name);
    std::mt19937 random(20261216);
    const auto below = [&](int n) { return int(random() % unsigned(n)); };
    const QString keptRoot = backup + "/" + Globals::kKeptCopiesFolderName;
    const auto notesPath = [](const QString& folder, const QString& name) {
        return folder + "/Project Notes/" + name + " Notes";
    };
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const bool recorded = round % 3 != 1;
        const bool twoNamesAsOne = round % 3 == 2;
        struct Project {
            int id = 0;
            QList<int> rows;
            QList<int> items;
        };
        QMap<QString, Project> projects;
        int nextRow = 0, nextItem = 0, nextName = 0, nextId = 0;
        const auto freshName = [&] { return QString("P%1 - Project").arg(nextName++, 4, 10, QChar('0')); };
        const auto newRows = [&](int n) {
            QList<int> rows;
            for (int i = 0; i < n; ++i)
                rows << nextRow++;
            return rows;
        };
        const auto newItems = [&](int n) {
            QList<int> items;
            for (int i = 0; i < n; ++i)
                items << nextItem++;
            return items;
        };
        const auto newProject = [&](int rows) { return Project{nextId++, newRows(rows), newItems(below(2))}; };
        QList<projectfile::ProjectEvent> events;
        const auto happened = [&](projectfile::EventKind kind, const QString& from, const QString& to) {
            if (recorded)
                events << projectfile::newEvent(kind, from, to);
        };
        // Every project's file and notes; the history kept as it is.
        const auto writeAll = [&] {
            const QByteArray history = testsupport::readFile(data + "/" + projectfile::kProjectHistoryFileName);
            QDir(data).removeRecursively();
            QDir().mkpath(data);
            for (auto it = projects.cbegin(); it != projects.cend(); ++it) {
                testsupport::writeFile(data + "/" + it.key(), projectOf(it->rows, it->items));
                if (it->id % 2 == 0)
                    testsupport::writeFile(notesPath(data, it.key()), QString("notes of %1").arg(it->id).toUtf8());
            }
            testsupport::writeFile(data + "/" + projectfile::kDataFormatMarkerName, "4.5 Format\n");
            if (!history.isEmpty())
                testsupport::writeFile(data + "/" + projectfile::kProjectHistoryFileName, history);
            if (!events.isEmpty())
                EXPECT_EQ(projectfile::recordProjectEvents(data, events), QString());
            events.clear();
        };
        // Enough that four removals leave more than half of them; in the
        // rounds onto such a disk, two of them named alike but for letter
        // case, which nothing else touches.
        for (int i = 0; i < 8; ++i)
            projects[freshName()] = newProject(1 + below(4));
        QStringList untouched;
        if (twoNamesAsOne) {
            untouched = {projects.firstKey(), projects.firstKey().toLower()};
            projects[untouched[1]] = newProject(2);
        }
        platform::setCaseInsensitiveForTests(twoNamesAsOne ? QStringList{backup} : QStringList{});
        QDir(backup).removeRecursively();
        QDir().mkpath(backup);
        writeAll();
        ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
        // Each project's whole copy at the first backup, and its rows then.
        QMap<int, QByteArray> firstWhole;
        QMap<int, QSet<int>> firstRows;
        for (auto it = projects.cbegin(); it != projects.cend(); ++it) {
            firstWhole[it->id] = projectOf(it->rows, it->items);
            firstRows[it->id] = QSet<int>(it->rows.cbegin(), it->rows.cend());
        }

        QString steps = recorded ? "recorded: " : "outside the application: ";
        QStringList freed;
        QSet<int> removedIds;
        QMap<int, int> mergedInto;
        for (int step = 0; step < 4; ++step) {
            QStringList names = projects.keys();
            for (const QString& name : std::as_const(untouched))
                names.removeAll(name);
            if (names.size() < 2)
                break;
            const QString one = names[below(int(names.size()))];
            QString other = names[below(int(names.size()))];
            if (other == one)
                other = names[(names.indexOf(one) + 1) % names.size()];
            switch (below(8)) {
            case 0: { // renamed
                const QString to = freshName();
                projects[to] = projects.take(one);
                happened(kRenamed, one, to);
                freed << one;
                steps += "rename " + one + " to " + to + "; ";
                break;
            }
            case 1: { // two names swapped, through a third
                const QString through = freshName();
                std::swap(projects[one], projects[other]);
                happened(kRenamed, one, through);
                happened(kRenamed, other, one);
                happened(kRenamed, through, other);
                steps += "swap " + one + " and " + other + "; ";
                break;
            }
            case 2: // removed
                removedIds.insert(projects.take(one).id);
                happened(kRemoved, one, "");
                freed << one;
                steps += "remove " + one + "; ";
                break;
            case 3: { // a new project, under a name freed before when there is one
                const QString name = freed.isEmpty() ? freshName() : freed.takeFirst();
                projects[name] = newProject(1 + below(3));
                happened(kMade, "", name);
                steps += "new " + name + "; ";
                break;
            }
            case 4: { // merged into another
                const Project gone = projects.take(one);
                mergedInto[gone.id] = projects[other].id;
                projects[other].rows += gone.rows;
                projects[other].items += gone.items;
                happened(kMerged, one, other);
                freed << one;
                steps += "merge " + one + " into " + other + "; ";
                break;
            }
            case 5: // new sessions
                projects[one].rows += newRows(1 + below(2));
                steps += "edit " + one + "; ";
                break;
            case 6: // every row changed: corrected, billed, or gone on past the backup
                projects[one].rows = newRows(int(projects[one].rows.size()));
                projects[one].items = newItems(int(projects[one].items.size()));
                steps += "change every row of " + one + "; ";
                break;
            default: // an expense of the amount every project's expenses share
                projects[one].items += newItems(1);
                steps += "expense for " + one + "; ";
                break;
            }
        }
        writeAll();
        // Where a merged project's work went, through later merges.
        const auto finalHome = [&](int id) {
            while (mergedInto.contains(id))
                id = mergedInto[id];
            return id;
        };
        // One or two files cut short: inside a session line, before the
        // first (none to compare), or right after an older footer's last
        // line (every line whole).
        const QStringList names = projects.keys();
        QSet<int> cutIds;
        for (int i = 0; i <= below(2); ++i) {
            const QString name = names[below(int(names.size()))];
            const QByteArray whole = projectOf(projects[name].rows, projects[name].items);
            cutIds.insert(projects[name].id);
            switch (below(5)) {
            case 0:
                testsupport::writeFile(data + "/" + name, whole.left(whole.indexOf('\n') + 3));
                steps += "cut " + name + " before its first line; ";
                break;
            case 1:
            case 2: {
                const int footerLines = projectfile::kOlderFooterLineCounts[size_t(below(3))];
                testsupport::writeFile(data + "/" + name, testsupport::endingAtFooterLine(whole, footerLines));
                steps += QString("cut %1 after footer line %2; ").arg(name).arg(footerLines);
                break;
            }
            default:
                testsupport::writeFile(data + "/" + name,
                                       cutInside(whole, QString("Row %1").arg(projects[name].rows.constLast()).toUtf8()));
                steps += "cut " + name + "; ";
                break;
            }
        }
        SCOPED_TRACE(steps.toStdString());
        QStringList keptAfterFirst;
        for (const char* run : {"the backup after the cut", "the next, nothing mended"}) {
            SCOPED_TRACE(run);
            const QMap<QString, FileSeen> before = projectFilesOf(copy());
            const QMap<QString, FileSeen> now = projectFilesOf(data);
            fakeServices().messages.clear();

            ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
            EXPECT_FALSE(fakeServices().messages.isEmpty());
            // The copy's project files by the data folder's names.
            const QHash<QString, QString> copiedAs = Globals::readBackupNames(copy());
            QMap<QString, FileSeen> after;
            const QMap<QString, FileSeen> inCopy = projectFilesOf(copy());
            for (auto it = inCopy.cbegin(); it != inCopy.cend(); ++it)
                after[copiedAs.value(it.key(), it.key())] = it.value();
            QList<QByteArray> kept;
            QSet<QString> heldWhole;
            for (const QString& entry : QDir(keptRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                for (const FileSeen& f : projectFilesOf(keptRoot + "/" + entry)) {
                    kept << f.bytes;
                    heldWhole.unite(f.rows);
                }
            if (QString(run).startsWith("the next"))
                EXPECT_EQ(QDir(keptRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot), keptAfterFirst);
            keptAfterFirst = QDir(keptRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            QList<QByteArray> earlierWhole, held;
            for (const FileSeen& f : before)
                if (f.whole)
                    earlierWhole << f.bytes;
            for (const FileSeen& f : after) {
                held << f.bytes;
                if (f.whole)
                    heldWhole.unite(f.rows);
            }
            EXPECT_EQ(after.keys(), now.keys());
            QSet<QString> cutRows;
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                const FileSeen& there = after.value(it.key());
                if (it->whole) {
                    EXPECT_EQ(there.bytes, it->bytes) << qPrintable(it.key());
                    continue;
                }
                cutRows.unite(it->rows);
                EXPECT_TRUE(there.bytes == it->bytes || earlierWhole.contains(there.bytes)) << qPrintable(it.key());
                // The very project's last whole copy in its place.
                // With nothing recorded, the last whole copy of its name.
                const int id = projects.value(it.key()).id;
                if (recorded && firstWhole.contains(id))
                    EXPECT_EQ(there.bytes, firstWhole[id]) << qPrintable(it.key());
                else if (!recorded && before.value(it.key()).whole)
                    EXPECT_EQ(there.bytes, before.value(it.key()).bytes) << qPrintable(it.key());
            }
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                if (it->whole)
                    for (const QString& row : it->rows)
                        EXPECT_TRUE(!cutRows.contains(row) || heldWhole.contains(row))
                            << qPrintable(row + " of " + it.key());
            if (recorded) {
                for (const int id : mergedInto.keys())
                    if (firstWhole.contains(id) && cutIds.contains(finalHome(id)))
                        EXPECT_TRUE(kept.contains(firstWhole[id])) << "merged project " << id;
                for (const int id : std::as_const(removedIds))
                    if (firstWhole.contains(id))
                        EXPECT_TRUE(!kept.contains(firstWhole[id]) && !held.contains(firstWhole[id]))
                            << "removed project " << id;
            }
            // Restore All onto the data folder adds nothing; into an empty
            // folder it brings each project back with its notes.
            EXPECT_EQ(dataFolderCare::planRestoreAll(copy(), data).added, QStringList());
            const QString empty = root + "/restored";
            QDir(empty).removeRecursively();
            QDir().mkpath(empty);
            EXPECT_TRUE(dataFolderCare::restoreAll(copy(), empty).ok());
            for (const QString& name : QDir(empty).entryList(QDir::Files))
                if (name.contains(" - "))
                    EXPECT_EQ(testsupport::readFile(notesPath(empty, name)),
                              testsupport::readFile(notesPath(data, copiedAs.value(name, name))))
                        << qPrintable(name);
        }
    }
    platform::setCaseInsensitiveForTests({});
}

// A disk that takes two names as one (FAT, exFAT: names that differ in
// letter case alone) would hold one of two projects so named, or merge two
// folders so named: the backup keeps each under a name of its own that the
// disk tells apart, says which it renamed even with its message turned
// off, and never says "Backup Complete" alone. A second backup does the
// same.
TEST_F(SettingsBackup, ABackupOntoADiskThatTakesTwoNamesAsOneKeepsBothAndNamesTheOneRenamed)
{
    const QString p1 = "P0001 - Project 1", twin = "p0001 - project 1";
    const struct {
        const char* what;
        QStringList twins; // "path=notes" of the data folder
        QStringList held;  // "path=notes" of the backup
        QString renamed;   // the notice's lines
    } cases[] = {
        {"two projects",
         {p1 + "=one", twin + "=two"},
         {p1 + "=one", twin + " 2=two"},
         twin + " (as " + twin + " 2)"},
        {"two folders of side files",
         {"Notes/" + p1 + " Notes=one", "NOTES/" + p1 + " Notes=two", "NOTES/" + twin + " Notes=three"},
         {"NOTES/" + p1 + " Notes=two", "NOTES/" + twin + " Notes 2=three", "Notes 2/" + p1 + " Notes=one"},
         "NOTES/" + twin + " Notes (as NOTES/" + twin + " Notes 2)\nNotes (as Notes 2)"},
    };
    for (const bool messageOff : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (messageOff ? ", message off" : ""));
            QDir(data).removeRecursively();
            QDir(copy()).removeRecursively();
            for (const QString& file : c.twins)
                testsupport::writeFile(data + "/" + file.section('=', 0, 0), project(file.section('=', 1)));
            Globals::gBackupMessageOff = messageOff;
            platform::setCaseInsensitiveForTests({backup});
            for (const char* run : {"first backup", "second backup"}) {
                SCOPED_TRACE(run);
                fakeServices().messages.clear();
                EXPECT_EQ(Globals::doBackup(), BackupResult::Done);
                EXPECT_EQ(lines(fakeServices().messages), lines({Globals::kBackupNamesTakenAsOneText.arg(c.renamed)}));
                // Each file of the backup, by the notes of the project it holds.
                QStringList files;
                for (const QString& file : tree(copy()).filter("="))
                    for (const char* notes : {"one", "two", "three"})
                        if (file.endsWith("=" + QString::fromUtf8(project(notes))))
                            files << file.section('=', 0, 0) + "=" + notes;
                QStringList held = c.held;
                held.sort();
                EXPECT_EQ(lines(files), lines(held));
                // No folder of the backup holds two names the disk takes as one.
                QDirIterator it(copy(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
                for (QString folder = copy(); !folder.isEmpty(); folder = it.hasNext() ? it.next() : QString()) {
                    QStringList folded;
                    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
                        folded << name.toCaseFolded();
                    EXPECT_EQ(QSet<QString>(folded.begin(), folded.end()).size(), folded.size()) << qPrintable(folder);
                }
            }
            platform::setCaseInsensitiveForTests({});
        }
    }
}

// A disk block zeroed over a project's footer lines (NUL bytes, its size
// kept) is damage no reader takes whole: the backup keeps the last whole
// copy in its place.
TEST_F(SettingsBackup, AProjectWithNulBytesOverItsFooterKeepsItsWholeCopy)
{
    const QByteArray whole = project("1", 9);
    testsupport::writeFile(data + "/Acme - Site", whole);
    ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
    QByteArray damaged = whole;
    const qsizetype footer = whole.indexOf("\n#@#\n") + 5;
    for (qsizetype i = footer + 40; i < footer + 200; ++i)
        damaged[i] = '\0';
    testsupport::writeFile(data + "/Acme - Site", damaged);
    fakeServices().messages.clear();
    EXPECT_EQ(Globals::doBackup(), BackupResult::Done);
    EXPECT_EQ(fakeServices().messages, QStringList{Globals::kBackupKeptWholeCopiesText.arg("Acme - Site")});
    EXPECT_EQ(testsupport::readFile(copy() + "/Acme - Site"), whole);
}

// The whole copy that cannot be put in the new backup (the disk full by
// then) fails the backup: the last backup stays as it was, nothing in the
// making is left, and the time is not recorded.
TEST_F(SettingsBackup, AWholeCopyThatCannotBeKeptFailsTheBackupAndKeepsTheLastOne)
{
    testsupport::writeFile(data + "/Acme - Site", project("1", 2));
    ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
    const QStringList last = tree(copy());
    testsupport::writeFile(data + "/Acme - Site", onePaymentOfTwoLeft("1"));
    const std::function<qint64(int, const char*, qint64)> realWrite = platform::writeSome;
    // Only the whole copy holds two payments.
    platform::writeSome = [&](int fd, const char* bytes, qint64 size) -> qint64 {
        if (QByteArray::fromRawData(bytes, size).count("paymentsData") == 2) {
            errno = ENOSPC;
            return -1;
        }
        return realWrite(fd, bytes, size);
    };
    fakeServices().messages.clear();
    PrefsModule::gBackUpInterval = QStringLiteral("1");
    PrefsModule::gLastBackUp = 0;
    Globals::checkForScheduledBackup();
    platform::writeSome = realWrite;
    EXPECT_EQ(PrefsModule::gLastBackUp, 0.0);
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(fakeServices().messages[0].startsWith(Globals::kBackupWholeCopyFailedText))
        << qPrintable(fakeServices().messages[0]);
    EXPECT_TRUE(fakeServices().messages[0].endsWith(QString::fromLocal8Bit(std::strerror(ENOSPC))));
    EXPECT_EQ(tree(copy()), last);
    EXPECT_EQ(backupEntries(backup), QStringList{"Hourvane Projects"});
}

// A file cut short of which the last backup holds no whole copy (a project
// new since, one cut short then too, or no backup yet) is backed up as it
// is, without a question, and the backup names it even when its message is
// turned off.
TEST_F(SettingsBackup, ABackupHoldingAProjectFileCutShortNamesIt)
{
    Globals::gBackupMessageOff = true;
    testsupport::writeFile(data + "/Cat - Shed", onePaymentOfTwoLeft("3"));
    EXPECT_EQ(Globals::doBackup(), BackupResult::Done);
    EXPECT_EQ(fakeServices().messages, QStringList{Globals::kBackupHoldsCutFilesText.arg("Cat - Shed")});

    // Cut then, and another new since and emptied.
    fakeServices().messages.clear();
    testsupport::writeFile(data + "/Dan - Deck", QByteArray());
    EXPECT_EQ(Globals::doBackup(), BackupResult::Done);
    EXPECT_TRUE(fakeServices().questions.isEmpty());
    EXPECT_EQ(tree(copy()), tree(data));
    EXPECT_EQ(fakeServices().messages,
              QStringList{Globals::kBackupHoldsCutFilesText.arg("Cat - Shed\nDan - Deck")});

    // Whole again: a backup says nothing, as its message is off.
    fakeServices().messages.clear();
    testsupport::writeFile(data + "/Cat - Shed", project("3", 2));
    testsupport::writeFile(data + "/Dan - Deck", project("4"));
    EXPECT_EQ(Globals::doBackup(), BackupResult::Done);
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}
