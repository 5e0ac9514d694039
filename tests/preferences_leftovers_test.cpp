// A backup, a restore or a move of the data folder stopped before its end
// (at each step it takes, or part-way through a file it writes) leaves
// hidden copies in the making; the next start removes them once what they
// held is safe, and leaves alone what is not theirs.

#include "FakeServices.h"
#include "TestSupport.h"

#include "app/App.h"
#include "platform/Files.h"
#include "preferences/DataFolderCare.h"
#include "projectfile/ProjectHistory.h"
#include "settings/Backup.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

namespace {

using testsupport::tree;

// The items below a folder whose name is one of an item in the making.
QStringList inTheMaking(const QString& folder)
{
    QStringList found;
    for (const QString& item : tree(folder))
        if (item.contains(QStringLiteral("/.hourvane-")) || item.startsWith(QStringLiteral(".hourvane-")))
            found << item;
    return found;
}

// The paths of the items below a folder, without their content.
QStringList names(const QString& folder)
{
    QStringList out;
    for (const QString& item : tree(folder))
        out << item.section(u'=', 0, 0);
    return out;
}

using testsupport::trashFolder;

class StoppedRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = testsupport::makeTempFolder(QStringLiteral("stopped"));
        data = root + "/data/Hourvane Projects";
        backup = root + "/disk/Hourvane4 Backup";
        QDir().mkpath(backup);
        fill();
    }
    void TearDown() override { testsupport::closeAllWindows(); }

    void fill()
    {
        QDir(data).removeRecursively();
        testsupport::writeFile(data + "/Acme - Site", QByteArray(3000, 's'));
        testsupport::writeFile(data + "/Bob - Roof", "roof");
        testsupport::writeFile(data + "/Project Notes/Acme - Site Notes", QByteArray(2000, 'n'));
        testsupport::writeFile(data + "/Hourvane Client Data", "Ann\t\t\t\t\t\t\n");
        testsupport::writeFile(data + "/dataFormatFile", "4.5 Format\n");
    }
    // The files the user changed since the last backup.
    void change()
    {
        testsupport::writeFile(data + "/Acme - Site", QByteArray(2500, 'S'));
        testsupport::writeFile(data + "/Project Notes/Acme - Site Notes", QByteArray(1500, 'N'));
    }
    QString copy() const { return backup + "/Hourvane Projects"; }

    // The next start, on the preferences that name the data folder and the
    // backup folder.
    void nextStart()
    {
        testsupport::resetGlobals();
        PrefsModule::resetPrefsFileState();
        PrefsModule::resetClientStoreState();
        PrefsModule::gDataFolder = data;
        PrefsModule::gBackupFolder = backup;
        QDir().mkpath(platform::applicationSupportFolder());
        ASSERT_TRUE(platform::writeLines(PrefsModule::prefsFilePath(), PrefsModule::prefsLines()));
        testsupport::resetGlobals();
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
        auto app = std::make_unique<App>();
        app->Event_Open();
        testsupport::closeAllWindows();
    }

    // Each step a road may be stopped at, and the road run once more for
    // each step until it is no longer stopped.
    void forEveryStop(const std::function<void()>& prepare, const std::function<void()>& road,
                      const std::function<void(const QString& step)>& check)
    {
        QStringList steps = testsupport::kStopSteps;
        for (int n = 1; n < 200; ++n)
            steps << testsupport::stopWrite(n);
        for (const QString& step : steps) {
            SCOPED_TRACE(qPrintable(step));
            prepare();
            bool stopped = false;
            try {
                const testsupport::StopAt stop(step);
                road();
            } catch (const testsupport::Stopped&) {
                stopped = true;
            }
            if (!stopped && step.startsWith(QLatin1String("write ")))
                break; // every write of the road has been cut
            nextStart();
            EXPECT_TRUE(inTheMaking(root).isEmpty()) << qPrintable(inTheMaking(root).join('\n'));
            check(step);
        }
    }

    QString root, data, backup;
};

TEST_F(StoppedRoad, ABackupLeavesOneWholeCopyAndTheOldOneInTheTrash)
{
    QStringList before, after;
    forEveryStop(
        [&] {
            QDir(backup).removeRecursively();
            QDir().mkpath(backup);
            QDir(trashFolder()).removeRecursively();
            fill();
            PrefsModule::gDataFolder = data;
            PrefsModule::gBackupFolder = backup;
            ASSERT_EQ(Globals::doBackup(), Globals::BackupResult::Done);
            QDir(trashFolder()).removeRecursively();
            before = tree(copy());
            change();
            after = tree(data);
        },
        [&] { Globals::doBackup(); },
        [&](const QString&) {
            EXPECT_EQ(tree(data), after);
            const QStringList now = tree(copy());
            EXPECT_TRUE(now == before || now == after) << qPrintable(now.join('\n'));
            // The copy it replaced is in the Trash, under its name.
            if (now == after)
                EXPECT_EQ(tree(trashFolder() + "/Hourvane Projects"), before);
            EXPECT_EQ(QDir(backup).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                      QStringList{"Hourvane Projects"});
        });
}

TEST_F(StoppedRoad, ABackupStoppedWithThePreviousCopySetAsideGivesItItsPlaceBack)
{
    // Where the system cannot exchange two folders in one step, the
    // previous copy is set aside before the new one takes its place.
    PrefsModule::gDataFolder = data;
    PrefsModule::gBackupFolder = backup;
    ASSERT_EQ(Globals::doBackup(), Globals::BackupResult::Done);
    const QStringList before = tree(copy());
    ASSERT_TRUE(QDir().mkdir(backup + "/.hourvane-copy-1a1a1a1a1a1a"));
    ASSERT_TRUE(QDir().rename(copy(), backup + "/.hourvane-copy-1a1a1a1a1a1a/Hourvane Projects"));
    change();
    testsupport::writeFile(backup + "/.hourvane-backup-2b2b2b2b2b2b/Acme - Site", QByteArray(2500, 'S'));

    nextStart();
    EXPECT_EQ(tree(copy()), before);
    EXPECT_TRUE(inTheMaking(root).isEmpty()) << qPrintable(inTheMaking(root).join('\n'));
    EXPECT_FALSE(QFileInfo::exists(trashFolder()));
}

TEST_F(StoppedRoad, ARestoreLeavesEachFileWholeAndWhatItReplacedInTheTrash)
{
    const QString notes = "Project Notes/Acme - Site Notes";
    struct Case {
        const char* what;
        std::function<void(const QString& copy, const QString& data)> restore;
        bool all; // every file the restore replaces, else the notes alone
    };
    const Case cases[] = {
        {"all projects", [](const QString& c, const QString& d) { dataFolderCare::restoreAll(c, d); }, true},
        {"one file in a subfolder",
         [&](const QString& c, const QString& d) { dataFolderCare::restoreOne(c + "/" + notes, c, d); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forEveryStop(
            [&] {
                QDir(backup).removeRecursively();
                QDir().mkpath(backup);
                fill();
                PrefsModule::gDataFolder = data;
                PrefsModule::gBackupFolder = backup;
                ASSERT_EQ(Globals::doBackup(), Globals::BackupResult::Done);
                QDir(trashFolder()).removeRecursively();
                change();
            },
            [&] { c.restore(copy(), data); },
            [&](const QString&) {
                // Every file is whole: the version restored or the one it
                // replaces; nothing else stands among them but the record of
                // the project restored.
                QStringList held = names(data);
                held.removeAll(projectfile::kProjectHistoryFileName);
                EXPECT_EQ(held, names(backup + "/Hourvane Projects"));
                for (const QString& file : {QStringLiteral("Acme - Site"), notes}) {
                    const QByteArray now = testsupport::readFile(data + "/" + file);
                    const QByteArray backedUp = testsupport::readFile(copy() + "/" + file);
                    const QByteArray changed = file == notes ? QByteArray(1500, 'N') : QByteArray(2500, 'S');
                    EXPECT_TRUE(now == backedUp || now == changed) << qPrintable(file) << " " << now.size();
                    // What the restore replaced is in the Trash.
                    if ((c.all || file == notes) && now == backedUp)
                        EXPECT_EQ(testsupport::readFile(trashFolder() + "/" + QFileInfo(file).fileName()), changed);
                }
            });
    }
}

TEST_F(StoppedRoad, ATrashThatRefusesNeitherHoldsUpTheStartNorItsBackup)
{
    // A backup stopped once its new copy stood in place, the previous copy
    // on its way to the Trash, and a backup due at the next start.
    PrefsModule::gDataFolder = data;
    PrefsModule::gBackupFolder = backup;
    ASSERT_EQ(Globals::doBackup(), Globals::BackupResult::Done);
    change();
    try {
        const testsupport::StopAt stop(QStringLiteral("placed"));
        Globals::doBackup();
    } catch (const testsupport::Stopped&) {
    }
    const QStringList after = tree(data);
    ASSERT_EQ(tree(copy()), after);
    const QStringList previous = inTheMaking(backup); // the previous copy, set aside
    ASSERT_FALSE(previous.isEmpty());

    testsupport::resetGlobals();
    PrefsModule::resetPrefsFileState();
    PrefsModule::gDataFolder = data;
    PrefsModule::gBackupFolder = backup;
    PrefsModule::gBackUpBySchedule = true;
    PrefsModule::gBackUpInterval = QStringLiteral("1");
    PrefsModule::gLastBackUp = 0;
    ASSERT_TRUE(platform::writeLines(PrefsModule::prefsFilePath(), PrefsModule::prefsLines()));
    testsupport::resetGlobals();
    fakeServices().messages.clear();
    fakeServices().messageDetails.clear();
    QStringList notices;
    Globals::backupNotice = [&](const QString& text) { notices << text; };
    // The desktop's Trash, whose information folder is another user's (a
    // file manager run with sudo made it).
    const testsupport::RefusingDesktopTrash refusing;
    const QString trash = testsupport::desktopTrashFolder();
    auto app = std::make_unique<App>();
    app->Event_Open();
    testsupport::closeAllWindows();

    // The start went on to its end; both refusals are told, with why, and
    // every copy stays where it was.
    const QString why = QStringLiteral("the Trash's information folder %1 cannot be written: %2")
                            .arg(QDir::toNativeSeparators(trash + "/info"), QString::fromLocal8Bit(std::strerror(EACCES)));
    ASSERT_EQ(fakeServices().messageDetails.size(), 1) << qPrintable(fakeServices().messages.join('\n'));
    EXPECT_TRUE(fakeServices().messageDetails.first().contains(why)) << qPrintable(fakeServices().messageDetails.first());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().startsWith(Globals::kBackupTrashFailedText) && notices.first().endsWith(why))
        << qPrintable(notices.first());
    EXPECT_EQ(PrefsModule::gLastBackUp, 0.0); // tried again at the next start
    EXPECT_EQ(tree(data), after);
    EXPECT_EQ(tree(copy()), after);
    EXPECT_EQ(inTheMaking(backup), previous);
    EXPECT_TRUE(QDir(trash + "/files").isEmpty());
    EXPECT_TRUE(QDir(trash + "/info").isEmpty());
}

TEST_F(StoppedRoad, WhatIsNotALeftoverOfTheseRoadsOrIsHeldNowhereElseStays)
{
    // A file written beside a project by a save cut short: not a copy of a
    // backup file, and not these roads' to settle (the start clears it with
    // what other cut saves left, once no writer holds it).
    ASSERT_EQ((PrefsModule::gDataFolder = data, PrefsModule::gBackupFolder = backup, Globals::doBackup()),
              Globals::BackupResult::Done);
    const QString save = data + "/.hourvane-copy-5a5a5a5a5a5a";
    testsupport::writeFile(save, "a save of work done since");
    // A synchronisation's folder copy in the making, of several items.
    testsupport::writeFile(data + "/.hourvane-copy-6b6b6b6b6b6b/Acme - Site", "theirs");
    testsupport::writeFile(data + "/.hourvane-copy-6b6b6b6b6b6b/Bob - Roof", "theirs");
    // A moved folder's copy in the Dropbox folder: one holds a project
    // that stands nowhere else, one holds only what the data folder holds.
    const QString dropbox = testsupport::homeFolder() + "/Dropbox";
    const QString only = dropbox + "/.hourvane-old-7c7c7c7c7c7c";
    testsupport::writeFile(only + "/Acme - Site", QByteArray(3000, 's'));
    testsupport::writeFile(only + "/Cat - Shed", "only here");
    const QString held = dropbox + "/.hourvane-move-8d8d8d8d8d8d";
    testsupport::writeFile(held + "/Acme - Site", QByteArray(3000, 's'));
    testsupport::writeFile(held + "/Project Notes/Acme - Site Notes", QByteArray(2000, 'n'));
    // Not a kind these roads make.
    testsupport::writeFile(dropbox + "/.hourvane-record-9e9e9e9e9e9e", "kept");
    const QStringList backupBefore = tree(backup);

    nextStart();
    EXPECT_FALSE(QFileInfo::exists(save));
    EXPECT_TRUE(QFileInfo::exists(data + "/.hourvane-copy-6b6b6b6b6b6b/Bob - Roof"));
    EXPECT_EQ(testsupport::readFile(only + "/Cat - Shed"), "only here");
    EXPECT_FALSE(QFileInfo::exists(held));
    EXPECT_TRUE(QFileInfo::exists(dropbox + "/.hourvane-record-9e9e9e9e9e9e"));
    EXPECT_EQ(tree(backup), backupBefore);
    EXPECT_FALSE(QFileInfo::exists(trashFolder()));
    // The copy left is named, with why.
    ASSERT_EQ(fakeServices().messages.size(), 1) << qPrintable(fakeServices().messages.join('\n'));
    EXPECT_TRUE(fakeServices().messageDetails.first().contains(QDir::toNativeSeparators(only) +
                                                                ": it holds Cat - Shed, which is in no data folder"))
        << qPrintable(fakeServices().messageDetails.first());
    QDir(dropbox).removeRecursively();
}

} // namespace
