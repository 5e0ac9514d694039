// The backup of the data folder, its schedule and the recursive copy.

#include "FakeServices.h"
#include "TestSupport.h"
#include "WholeProjectFile.h"

#include "projectfile/ProjectFileFormat.h"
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

// Whether the last backup holds a whole copy of a file cut short is found
// by what it holds, not by the name alone. A project renamed since and then
// cut short has its whole copy there under the earlier name: the one that
// shares the most of its complete rows (edited since or not) stays in the
// backup, named, while a project the user deleted, which no file cut short
// comes from, is not kept. Only a file cut short before its first complete
// row, which tells nothing, keeps every project of the last backup the
// data folder no longer holds, and the message says why. Once mended, a
// backup is the data folder's alone again.
TEST_F(SettingsBackup, AProjectRenamedAndThenCutShortKeepsItsWholeCopyUnderTheEarlierName)
{
    const projectfile::ProjectData site = projectWithSessions({"Sketch", "Layout", "Build", "Launch"});
    const auto renamedTo = [&](const QByteArray& bytes) {
        QFile::remove(data + "/Acme - Site");
        testsupport::writeFile(data + "/Acme - Website", bytes);
    };
    const struct {
        const char* what;
        std::function<void()> change;
        QStringList kept;  // projects of the last backup the new one keeps
        QString told;
    } cases[] = {
        {"renamed then cut",
         [&] { renamedTo(cutInside(bytesOf(site), "Launch")); },
         {"Acme - Site"},
         Globals::kBackupHoldsCutFilesText.arg("Acme - Website") + "\n\n" +
             Globals::kBackupKeptRenamedText.arg("Acme - Site (now Acme - Website)")},
        {"renamed and edited then cut, another project deleted",
         [&] {
             projectfile::ProjectData edited = projectWithSessions({"Sketch", "Layout, revised", "Build", "Launch",
                                                                   "Fixes"});
             edited.sessions[0].checked = true; // billed since
             renamedTo(cutInside(bytesOf(edited), "Fixes"));
             QFile::remove(data + "/Dan - Deck");
         },
         {"Acme - Site"},
         Globals::kBackupHoldsCutFilesText.arg("Acme - Website") + "\n\n" +
             Globals::kBackupKeptRenamedText.arg("Acme - Site (now Acme - Website)")},
        {"a deleted project beside a cut new project",
         [&] {
             QFile::remove(data + "/Dan - Deck");
             testsupport::writeFile(data + "/Eve - Barn",
                                    cutInside(bytesOf(projectWithSessions({"Survey", "Plans", "Frame"})), "Frame"));
         },
         {},
         Globals::kBackupHoldsCutFilesText.arg("Eve - Barn")},
        {"a cut file with no complete row",
         [&] {
             const QByteArray whole = bytesOf(site);
             renamedTo(whole.left(whole.indexOf('\n') + 3));
             QFile::remove(data + "/Dan - Deck");
         },
         {"Acme - Site", "Dan - Deck"},
         Globals::kBackupHoldsCutFilesText.arg("Acme - Website") + "\n\n" +
             Globals::kBackupKeptEarlierNamesText.arg("\"Acme - Website\"", "Acme - Site\nDan - Deck")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(data).removeRecursively();
        QDir(copy()).removeRecursively();
        testsupport::writeFile(data + "/Acme - Site", bytesOf(site));
        testsupport::writeFile(data + "/Bob - Roof", bytesOf(projectWithSessions({"Tiles", "Gutter"})));
        testsupport::writeFile(data + "/Dan - Deck", bytesOf(projectWithSessions({"Boards", "Stain"})));
        ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
        const QStringList last = tree(copy());
        c.change();
        fakeServices().messages.clear();

        PrefsModule::gBackUpInterval = QStringLiteral("1");
        PrefsModule::gLastBackUp = 0;
        Globals::checkForScheduledBackup();
        EXPECT_NE(PrefsModule::gLastBackUp, 0.0);
        EXPECT_TRUE(fakeServices().questions.isEmpty());
        EXPECT_EQ(lines(fakeServices().messages), lines({c.told}));
        // The data folder as it is, and what was kept, as it was.
        QStringList expected = tree(data);
        for (const QString& name : c.kept)
            expected += last.filter(QRegularExpression("^" + QRegularExpression::escape(name) + "="));
        expected.sort();
        QStringList held = tree(copy());
        held.sort();
        EXPECT_EQ(lines(held), lines(expected));

        // Mended: the backup is the data folder's alone.
        const QString cut = QFileInfo::exists(data + "/Eve - Barn") ? "Eve - Barn" : "Acme - Website";
        testsupport::writeFile(data + "/" + cut, bytesOf(site));
        fakeServices().messages.clear();
        EXPECT_EQ(Globals::doBackup(), BackupResult::Done);
        EXPECT_EQ(fakeServices().messages, QStringList{Globals::kBackupCompleteText});
        EXPECT_EQ(tree(copy()), tree(data));
    }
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

// A folder's files, "name=label" for the label whose bytes each holds
// ("?" for none of them), sorted.
QStringList labelsOf(const QString& folder)
{
    QStringList out;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        const QByteArray bytes = testsupport::readFile(folder + "/" + name);
        QString label = "?";
        for (const char* l : {"a", "b", "n", "ab", "a cut", "b cut", "n cut", "ab cut", "a older"})
            if (labelled(l) == bytes)
                label = l;
        out << name + "=" + label;
    }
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

// A previous copy stands in for a file cut short only when it holds some of
// its lines: one of the same name that holds none is another project (the
// name taken over since by a new project, by a swap, or by one made anew
// after a removal), so the file cut short is backed up as it is and named,
// and the notice's advice to restore it from the backup is never given for
// another project's copy. And no whole copy of work the data folder now
// holds only in a file cut short leaves the backup: a project renamed
// away, or merged into the one cut short, stays, under a name of its own
// where its earlier name now belongs to another project.
TEST_F(SettingsBackup, AFileCutShortTakesOnlyAPreviousCopyThatHoldsItsLinesAndNoWholeWorkLeavesTheBackup)
{
    const QString p1 = "P0001 - Project 1", p2 = "P0002 - Project 2";
    const QString holdsCut = Globals::kBackupHoldsCutFilesText;
    const struct {
        const char* what;
        QStringList now;   // the data folder at the second backup
        QStringList held;  // what the second backup holds
        QStringList told;  // its notice, paragraph by paragraph
    } cases[] = {
        {"renamed for last month and a new one under its name, cut",
         {p1 + " Nov=a", p1 + "=n cut", p2 + "=b"},
         {p1 + " Nov=a", p1 + "=n cut", p2 + "=b"},
         {holdsCut.arg(p1), Globals::kBackupOtherProjectsOfNamesText.arg(p1)}},
        {"two names swapped, one cut",
         {p1 + "=b", p2 + "=a cut"},
         {p1 + "=b", p2 + "=a cut", p1 + " 2=a"},
         {holdsCut.arg(p2), Globals::kBackupOtherProjectsOfNamesText.arg(p2),
          Globals::kBackupKeptRenamedText.arg(p1 + " (now " + p2 + "), kept as " + p1 + " 2")}},
        {"removed and made anew, cut",
         {p1 + "=a", p2 + "=n cut"},
         {p1 + "=a", p2 + "=n cut"},
         {holdsCut.arg(p2), Globals::kBackupOtherProjectsOfNamesText.arg(p2)}},
        {"a name taken by another project, then cut",
         {p1 + "=b cut"},
         {p1 + "=b cut", p2 + "=b"},
         {holdsCut.arg(p1), Globals::kBackupOtherProjectsOfNamesText.arg(p1),
          Globals::kBackupKeptRenamedText.arg(p2 + " (now " + p1 + ")")}},
        {"renamed, its name taken by another project, then cut",
         {"P0001 - Moved=a cut", p1 + "=b"},
         {"P0001 - Moved=a cut", p1 + "=b", p1 + " 2=a"},
         {holdsCut.arg("P0001 - Moved"),
          Globals::kBackupKeptRenamedText.arg(p1 + " (now P0001 - Moved), kept as " + p1 + " 2")}},
        {"a project merged into the one cut",
         {p1 + "=ab cut"},
         {p1 + "=a", p2 + "=b"},
         {Globals::kBackupKeptWholeCopiesText.arg(p1), Globals::kBackupKeptRenamedText.arg(p2 + " (now " + p1 + ")")}},
        {"the same project cut",
         {p1 + "=a cut", p2 + "=b"},
         {p1 + "=a", p2 + "=b"},
         {Globals::kBackupKeptWholeCopiesText.arg(p1)}},
        // Under its present name alone: a restore would take two names
        // apart in letter case for one project.
        {"renamed in letter case, then cut",
         {p1.toUpper() + "=a cut", p2 + "=b"},
         {p1.toUpper() + "=a", p2 + "=b"},
         {Globals::kBackupKeptWholeCopiesText.arg(p1.toUpper())}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(copy()).removeRecursively();
        writeLabelled(data, {p1 + "=a", p2 + "=b"});
        ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
        writeLabelled(data, c.now);

        expectNextBackup(copy(), c.held, c.told);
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
        {"renamed and then so",
         {oldName + "=a"},
         {newName + "=a older"},
         {oldName + "=a", newName + "=a older"},
         {holdsCut.arg(newName), Globals::kBackupKeptRenamedText.arg(oldName + " (now " + newName + ")")}},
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
        QDir(copy()).removeRecursively();
        writeLabelled(data, c.first, true);
        ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
        writeLabelled(data, c.now, true);
        ASSERT_EQ(projectfile::wholenessOf(data + "/" + c.now[0].section('=', 0, 0)), projectfile::Wholeness::Older);
        for (const char* run : {"a backup", "the next"}) {
            SCOPED_TRACE(run);
            expectNextBackup(copy(), c.held + QStringList{marker}, c.told);
        }
    }
}

namespace {

// A project of numbered sessions: each number is one session, on a day
// and with a description of its own, wherever the session goes.
QByteArray projectOfRows(const QList<int>& rows)
{
    QStringList descriptions;
    for (const int row : rows)
        descriptions << QString("Row %1").arg(row);
    projectfile::ProjectData d = projectWithSessions(descriptions);
    for (qsizetype i = 0; i < rows.size(); ++i)
        d.sessions[i].cells[projectfile::sessionCol::Date] = QDate(2026, 1, 1).addDays(rows[i]).toString(Qt::ISODate);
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
// names, merges and new sessions between two backups, and then one or two
// projects cut short (inside a session line, before the first, or right
// after an older footer's last line in this data folder of the present
// layout): the second backup, and a third made while they stay so (the
// next start), holds every whole project of the data folder as it is; in
// a file cut short's place it holds that file, or the last backup's copy
// of that name only when that is whole and the two share a line (or the
// file cut short holds none); every line of a file cut short that the last
// backup held whole is in a whole file of the new one; and, unless a file
// cut short tells nothing, no project the user removed comes back. Seeded;
// HV_BACKUP_ROUNDS runs more rounds.
TEST_F(SettingsBackup, RandomChangesAndCutsNeverLeaveWholeWorkOutOfTheBackup)
{
    const int rounds =
        qEnvironmentVariableIsSet("HV_BACKUP_ROUNDS") ? qEnvironmentVariableIntValue("HV_BACKUP_ROUNDS") : 25;
    std::mt19937 random(20261216);
    const auto below = [&](int n) { return int(random() % unsigned(n)); };
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QMap<QString, QList<int>> projects;
        int nextRow = 0, nextName = 0;
        const auto freshName = [&] { return QString("P%1 - Project").arg(nextName++, 4, 10, QChar('0')); };
        const auto newRows = [&](int n) {
            QList<int> rows;
            for (int i = 0; i < n; ++i)
                rows << nextRow++;
            return rows;
        };
        const auto writeAll = [&] {
            QDir(data).removeRecursively();
            QDir().mkpath(data);
            for (auto it = projects.cbegin(); it != projects.cend(); ++it)
                testsupport::writeFile(data + "/" + it.key(), projectOfRows(it.value()));
            testsupport::writeFile(data + "/" + projectfile::kDataFormatMarkerName, "4.5 Format\n");
        };
        // Enough that four removals leave more than half of them.
        for (int i = 0; i < 8; ++i)
            projects[freshName()] = newRows(1 + below(4));
        QDir(copy()).removeRecursively();
        writeAll();
        ASSERT_EQ(Globals::doBackup(), BackupResult::Done);

        QString steps;
        QStringList freed;
        for (int step = 0; step < 4 && projects.size() >= 2; ++step) {
            const QStringList names = projects.keys();
            const QString one = names[below(int(names.size()))];
            QString other = names[below(int(names.size()))];
            if (other == one)
                other = names[(names.indexOf(one) + 1) % names.size()];
            switch (below(6)) {
            case 0: { // renamed
                const QString to = freshName();
                projects[to] = projects.take(one);
                freed << one;
                steps += "rename " + one + " to " + to + "; ";
                break;
            }
            case 1: // two names swapped
                std::swap(projects[one], projects[other]);
                steps += "swap " + one + " and " + other + "; ";
                break;
            case 2: // removed
                projects.remove(one);
                freed << one;
                steps += "remove " + one + "; ";
                break;
            case 3: { // a new project, under a name freed before when there is one
                const QString name = freed.isEmpty() ? freshName() : freed.takeFirst();
                projects[name] = newRows(1 + below(3));
                steps += "new " + name + "; ";
                break;
            }
            case 4: // merged into another
                projects[other] += projects.take(one);
                freed << one;
                steps += "merge " + one + " into " + other + "; ";
                break;
            default: // new sessions
                projects[one] += newRows(1 + below(2));
                steps += "edit " + one + "; ";
                break;
            }
        }
        writeAll();
        // One or two files cut short: inside a session line, before the
        // first (none to compare), or right after an older footer's last
        // line (every line whole).
        const QStringList names = projects.keys();
        for (int i = 0; i <= below(2); ++i) {
            const QString name = names[below(int(names.size()))];
            const QByteArray whole = projectOfRows(projects[name]);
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
                                       cutInside(whole, QString("Row %1").arg(projects[name].constLast()).toUtf8()));
                steps += "cut " + name + "; ";
                break;
            }
        }
        SCOPED_TRACE(steps.toStdString());
        for (const char* run : {"the backup after the cut", "the next, nothing mended"}) {
            SCOPED_TRACE(run);
            const QMap<QString, FileSeen> before = projectFilesOf(copy());
            const QMap<QString, FileSeen> now = projectFilesOf(data);
            fakeServices().messages.clear();

            ASSERT_EQ(Globals::doBackup(), BackupResult::Done);
            const QMap<QString, FileSeen> after = projectFilesOf(copy());
            EXPECT_FALSE(fakeServices().messages.isEmpty());
            QSet<QString> cutRows, heldWhole;
            bool anyRowless = false;
            for (const FileSeen& f : now)
                if (!f.whole) {
                    cutRows.unite(f.rows);
                    anyRowless = anyRowless || f.rows.isEmpty();
                }
            for (const FileSeen& f : after)
                if (f.whole)
                    heldWhole.unite(f.rows);
            for (auto it = now.cbegin(); it != now.cend(); ++it) {
                const FileSeen& there = after.value(it.key());
                if (it->whole) {
                    EXPECT_EQ(there.bytes, it->bytes) << qPrintable(it.key());
                    continue;
                }
                const FileSeen earlier = before.value(it.key());
                const bool standsIn = earlier.whole && there.bytes == earlier.bytes &&
                                      (it->rows.isEmpty() || earlier.rows.intersects(it->rows));
                EXPECT_TRUE(there.bytes == it->bytes || standsIn) << qPrintable(it.key());
            }
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                if (it->whole)
                    for (const QString& row : it->rows)
                        EXPECT_TRUE(!cutRows.contains(row) || heldWhole.contains(row))
                            << qPrintable(row + " of " + it.key());
            // What the data folder does not hold under that name is a whole
            // copy of the last backup that shares a line with a file cut short.
            if (!anyRowless)
                for (auto it = after.cbegin(); it != after.cend(); ++it)
                    if (!now.contains(it.key()))
                        EXPECT_TRUE(it->whole && it->rows.intersects(cutRows)) << qPrintable(it.key());
        }
    }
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
