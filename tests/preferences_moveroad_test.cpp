// Moving the data folder into Dropbox and back, stopped at each of its
// steps as a power cut or a crash would stop it: what the next start finds.
// A picture of the disk is taken at the chosen step; the road then runs on,
// the picture is put back, and the application starts on it.

#include "FakeServices.h"
#include "TestSupport.h"
#include "WholeProjectFile.h"

#include "app/App.h"
#include "app/WindowPositions.h"
#include "platform/Files.h"
#include "platform/Windows.h"
#include "preferences/DataFolderCare.h"
#include "preferences/PrefsWindow2.h"
#include "settings/Backup.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::closeAllWindows;
using testsupport::tree;

const QString kProjects = QStringLiteral("Hourvane Projects");

// The items of a data folder by path, with their content.
using Items = QList<std::pair<QString, QByteArray>>;

const Items kOurs = {
    {"Acme - Site", "ours: site"},
    {"Acme - Shop", "ours: shop"},
    {"Bolt - Barn", "ours: barn"},
    {"Project Notes/Acme - Site Notes", "ours: notes"},
    {"Hourvane Client Data", "Ann\t\t\t\t\t\t\n"},
    {"dataFormatFile", "4.5 Format\n"},
};
const Items kTheirs = {
    {"Zed - Barn", "theirs: barn"},
    {"Hourvane Client Data", "Zed\t\t\t\t\t\t\n"},
    {"dataFormatFile", "4.5 Format\n"},
};

void fill(const QString& folder, const Items& items)
{
    for (const auto& [path, bytes] : items)
        testsupport::writeFile(folder + u'/' + path, bytes);
}

// Whether the folder holds every item whole.
bool holdsAll(const QString& folder, const Items& items)
{
    if (folder.isEmpty())
        return false;
    for (const auto& [path, bytes] : items)
        if (!QFileInfo(folder + u'/' + path).isFile() || testsupport::readFile(folder + u'/' + path) != bytes)
            return false;
    return true;
}

void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString item = it.next();
        const QString copy = to + u'/' + QDir(from).relativeFilePath(item);
        if (it.fileInfo().isDir())
            QDir().mkpath(copy);
        else
            QFile::copy(item, copy);
    }
}

using testsupport::trashFolder;

// The folders a move touches: Application Support (the preferences, the
// default data folder), the Dropbox folder and the Trash.
QStringList touchedFolders()
{
    return {platform::applicationSupportFolder(), testsupport::homeFolder() + QStringLiteral("/Dropbox"),
            testsupport::homeFolder() + QStringLiteral("/Shared/Dropbox"), trashFolder()};
}

void clearTouchedFolders()
{
    for (const QString& folder : touchedFolders())
        QDir(folder).removeRecursively();
}

// The touched folders as they are at one moment.
class Picture {
public:
    void take()
    {
        folder_ = testsupport::makeTempFolder(QStringLiteral("picture"));
        const QStringList folders = touchedFolders();
        for (int i = 0; i < folders.size(); ++i)
            if (QFileInfo(folders.at(i)).isDir())
                copyTree(folders.at(i), folder_ + QStringLiteral("/%1").arg(i));
    }
    bool taken() const { return !folder_.isEmpty(); }
    void putBack() const
    {
        clearTouchedFolders();
        const QStringList folders = touchedFolders();
        for (int i = 0; i < folders.size(); ++i)
            if (QFileInfo(folder_ + QStringLiteral("/%1").arg(i)).isDir())
                copyTree(folder_ + QStringLiteral("/%1").arg(i), folders.at(i));
        QDir(folder_).removeRecursively();
    }

private:
    QString folder_;
};

void newRun()
{
    testsupport::resetGlobals();
    PrefsModule::resetPrefsFileState();
    PrefsModule::resetClientStoreState();
    fakeServices().answers.clear();
    fakeServices().messages.clear();
    fakeServices().questions.clear();
}

// Every place where "(replaced" stands in a name.
QStringList setAsideFolders()
{
    QStringList found;
    for (const QString& folder : touchedFolders().mid(0, 3))
        for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            if (name.contains(QStringLiteral("(replaced")))
                found << name;
    return found;
}

// Every item in the making left in the folders a move touches (the Trash
// aside).
QStringList leftInTheMaking()
{
    QStringList found;
    for (const QString& folder : touchedFolders().mid(0, 3))
        for (const QString& item : tree(folder))
            if (item.contains(QStringLiteral(".hourvane-")))
                found << folder + u'/' + item.section(u'=', 0, 0);
    return found;
}

// Whether some item of the Trash holds the items whole.
bool trashHolds(const Items& items)
{
    for (const QString& name : QDir(trashFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (holdsAll(trashFolder() + u'/' + name, items))
            return true;
    return false;
}

struct Road {
    const char* what;
    bool intoDropbox; // else back to Application Support
    bool copy;        // between two file systems: no rename
    bool replace;     // a folder stands at the new place; the user chose Replace It
    bool elsewhere = false; // the Dropbox folder is not the home folder's: the user chose it
};

class MoveRoad : public ::testing::Test {
protected:
    void TearDown() override
    {
        dataFolderCare::moveStepDone = nullptr;
        dataFolderCare::renameFolder = rename_;
        closeAllWindows();
        clearTouchedFolders();
        QDir(backupFolder()).removeRecursively();
    }

    QString local() const { return PrefsModule::defaultDataFolder(); }
    QString dropbox(const Road& r) const
    {
        return testsupport::homeFolder() + (r.elsewhere ? QStringLiteral("/Shared/Dropbox") : QStringLiteral("/Dropbox"));
    }
    QString from(const Road& r) const { return r.intoDropbox ? local() : dropbox(r) + u'/' + kProjects; }
    QString to(const Road& r) const { return r.intoDropbox ? dropbox(r) + u'/' + kProjects : local(); }

    // The data folder in its old place, named by the preferences file, the
    // window positions in Application Support, and the other computer's
    // folder at the new place when there is to be one.
    void prepare(const Road& r)
    {
        closeAllWindows();
        clearTouchedFolders();
        newRun();
        PrefsModule::applyMissingFileDefaults();
        QDir().mkpath(dropbox(r));
        fill(from(r), kOurs);
        if (r.replace)
            fill(to(r), theirs_);
        PrefsModule::gDataFolder = from(r);
        PrefsModule::getClients();
        QDir().mkpath(local());
        smartWindowsGlobals::windowSpecs = {windowSpecsClass{QStringLiteral("Manager"), 10, 20, 300, 200, 0}};
        smartWindowsGlobals::saveWindowSpecs();
        ASSERT_TRUE(PrefsModule::savePrefsOnQuit());
    }

    // Runs the move and takes the picture at the step-th step it is told
    // of (or at the first step of that name), or at its end when it has
    // fewer; the steps it was told of.
    QStringList move(const Road& r, int step, Picture& picture, const QString& named = QString())
    {
        QStringList steps;
        dataFolderCare::moveStepDone = [&](const QString& name) {
            steps << name;
            if ((named.isEmpty() && steps.size() == step) || (name == named && !picture.taken()))
                picture.take();
        };
        if (r.copy)
            dataFolderCare::renameFolder = [](const QString&, const QString&) { return false; };
        if (r.replace)
            fakeServices().answers << 1; // Replace It
        if (r.elsewhere)
            fakeServices().fileAnswers << dropbox(r);
        PrefsWindow2* w = PrefsWindow2::showPreferences(5);
        (r.intoDropbox ? w->RadioButton13 : w->RadioButton12)->click();
        dataFolderCare::moveStepDone = nullptr;
        dataFolderCare::renameFolder = rename_;
        // Gone without closing: a stopped application writes nothing more.
        delete w;
        if (!picture.taken())
            picture.take();
        return steps;
    }

    // Starts the application on the picture, answering every question with
    // its first button (use the folder found, put it back).
    void startOn(const Picture& picture)
    {
        closeAllWindows();
        picture.putBack();
        newRun();
        for (int i = 0; i < 8; ++i)
            fakeServices().answers << 0;
        auto app = std::make_unique<App>();
        app->Event_Open();
        closeAllWindows();
    }

    // Starts the application on the disk as it is, answering its questions
    // in turn (FakeServices::kReturn, kClose or a button), and quits it.
    // The backup's notices are told among the messages.
    void startAndQuit(const QList<int>& answers)
    {
        closeAllWindows();
        newRun();
        for (int answer : answers)
            fakeServices().answers << answer;
        Globals::backupNotice = [](const QString& text) { fakeServices().messages << text; };
        auto app = std::make_unique<App>();
        app->Event_Open();
        app->Event_Close();
        closeAllWindows();
    }

    // The folder the preferences file names.
    static QString recordedFolder()
    {
        const QString inUse = PrefsModule::gDataFolder;
        PrefsModule::gDataFolder.clear();
        PrefsModule::applyPrefsLines(platform::readLines(PrefsModule::prefsFilePath()));
        const QString recorded = PrefsModule::gDataFolder;
        PrefsModule::gDataFolder = inUse;
        return recorded;
    }

    // A backup folder away from the folders a move touches, holding the
    // last backup of the items, with a backup due at the next start; the
    // preferences record it.
    QString backupFolder() const { return testsupport::homeFolder() + QStringLiteral("/Backups/Hourvane4 Backup"); }
    QString lastBackup() const { return backupFolder() + u'/' + kProjects; }
    void lastBackupHolds(const Items& items)
    {
        QDir(backupFolder()).removeRecursively();
        fill(lastBackup(), items);
        PrefsModule::gBackupFolder = backupFolder();
        PrefsModule::gBackUpBySchedule = true;
        PrefsModule::gBackUpInterval = QStringLiteral("1");
        PrefsModule::gLastBackUp = 0;
        ASSERT_TRUE(PrefsModule::savePrefsOnQuit());
    }
    // Nothing of the last backup went to the Trash.
    static bool trashHoldsNoBackup()
    {
        return !QFileInfo::exists(trashFolder() + u'/' + kProjects) &&
               !QFileInfo::exists(trashFolder() + u'/' + kProjects + QStringLiteral(" 2"));
    }

    Items theirs_ = kTheirs;
    std::function<bool(const QString&, const QString&)> rename_ = dataFolderCare::renameFolder;
};

TEST_F(MoveRoad, StoppedAtAnyStepTheNextStartFindsEveryProjectAndPutsBackWhatWasSetAside)
{
    const Road roads[] = {
        {"into Dropbox by rename", true, false, false},
        {"into Dropbox by copy", true, true, false},
        {"into Dropbox by rename, replacing", true, false, true},
        {"into Dropbox by copy, replacing", true, true, true},
        {"back by rename", false, false, false},
        {"back by copy", false, true, false},
        {"back by rename, replacing", false, false, true},
        {"back by copy, replacing", false, true, true},
        {"into a Dropbox folder chosen elsewhere, by rename", true, false, false, true},
        {"into a Dropbox folder chosen elsewhere, by copy", true, true, false, true},
        {"back from a Dropbox folder chosen elsewhere, by rename", false, false, false, true},
        {"back from a Dropbox folder chosen elsewhere, by copy", false, true, false, true},
    };
    for (const Road& r : roads) {
        for (int step = 1;; ++step) {
            prepare(r);
            Picture picture;
            const QStringList steps = move(r, step, picture);
            const bool finished = step > steps.size();
            SCOPED_TRACE(QStringLiteral("%1, stopped %2").arg(QLatin1String(r.what),
                                                              finished ? QStringLiteral("after the end")
                                                                       : QStringLiteral("at step %1 (%2)")
                                                                             .arg(step)
                                                                             .arg(steps.value(step - 1)))
                             .toStdString());
            startOn(picture);

            const QString data = PrefsModule::gDataFolder;
            EXPECT_TRUE(holdsAll(data, kOurs)) << qPrintable(data) << "\n"
                                               << qPrintable(tree(data).join('\n')) << "\nasked: "
                                               << qPrintable(fakeServices().questions.join(" | "));
            if (r.replace) {
                // The folder replaced is back in its place, or in the Trash
                // where the user sent it once the move had worked.
                if (platform::sameItem(data, to(r)))
                    EXPECT_TRUE(trashHolds(kTheirs));
                else
                    EXPECT_TRUE(holdsAll(to(r), kTheirs)) << qPrintable(tree(to(r)).join('\n'));
            }
            EXPECT_TRUE(setAsideFolders().isEmpty()) << qPrintable(setAsideFolders().join(", "));
            // No copy in the making is left, in Dropbox (which would upload
            // it to every computer) or anywhere else. (A Dropbox folder the
            // user chose elsewhere is no longer known once the preferences
            // name Application Support's folder: an old folder part-way
            // through its removal there stays.)
            QStringList left = leftInTheMaking();
            if (r.elsewhere && !r.intoDropbox)
                left = left.filter(QRegularExpression(QStringLiteral("^(?!%1/)")
                                                          .arg(QRegularExpression::escape(dropbox(r)))));
            EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join('\n'));
            // The preferences file names the folder in use.
            PrefsModule::gDataFolder.clear();
            PrefsModule::applyPrefsLines(platform::readLines(PrefsModule::prefsFilePath()));
            EXPECT_TRUE(holdsAll(PrefsModule::gDataFolder, kOurs)) << qPrintable(PrefsModule::gDataFolder);
            if (finished) {
                EXPECT_TRUE(fakeServices().questions.isEmpty()) << qPrintable(fakeServices().questions.join(" | "));
                EXPECT_EQ(data.toStdString(), to(r).toStdString());
                break;
            }
        }
    }
}

// The move is only made when its new place can be written down: else the
// next start would look for the projects in the old place.
TEST_F(MoveRoad, AMoveWhoseNewPlaceCannotBeWrittenIsUndone)
{
    const Road roads[] = {
        {"into Dropbox by rename", true, false, false},
        {"into Dropbox by copy", true, true, false},
        {"back by rename", false, false, false},
        {"back by copy, replacing", false, true, true},
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(r.what);
        prepare(r);
        // A folder where the preferences file goes cannot be written over.
        QFile::remove(PrefsModule::prefsFilePath());
        ASSERT_TRUE(QDir().mkpath(PrefsModule::prefsFilePath()));
        Picture unused;
        move(r, 0, unused);
        ASSERT_FALSE(fakeServices().messages.isEmpty());
        EXPECT_EQ(fakeServices().messages.first().toStdString(),
                  "The data folder could not be moved. Nothing was changed.");
        EXPECT_EQ(PrefsModule::gDataFolder.toStdString(), from(r).toStdString());
        EXPECT_TRUE(holdsAll(from(r), kOurs)) << qPrintable(tree(from(r)).join('\n'));
        if (r.replace)
            EXPECT_TRUE(holdsAll(to(r), kTheirs));
        else
            EXPECT_FALSE(QFileInfo(to(r) + QStringLiteral("/Acme - Site")).exists());
        EXPECT_TRUE(setAsideFolders().isEmpty());
        EXPECT_TRUE(fakeServices().trashed.isEmpty());
        QDir(PrefsModule::prefsFilePath()).removeRecursively();
    }
}

// ---- the questions at start, with a backup due ---------------------------------------------------

// Projects older than those of the data folder in Dropbox, left in
// Application Support (by "Use Existing Folder", or a copy move stopped
// once the copy stood in Dropbox).
// Whole projects: the backup of them is told as complete.
Items olderItems()
{
    return {
        {"Acme - Site", testsupport::wholeProjectFile("older: site")},
        {"Bolt - Barn", testsupport::wholeProjectFile("older: barn")},
        {"Hourvane Client Data", "Ann\t\t\t\t\t\t\n"},
        {"dataFormatFile", "4.5 Format\n"},
    };
}
const QDateTime kOlderTime(QDate(2026, 1, 5), QTime(10, 0));

TEST_F(MoveRoad, AnAbsentOrEmptyDropboxFolderIsKeptUnlessTheUserTakesTheOtherAndTheLastBackupStays)
{
    const Road r{"", true, false, false};
    const QString inDropbox = to(r);
    enum Dropbox { Absent, NoDataFolder, Empty };
    struct Case {
        const char* what;
        Dropbox dropbox;
        QList<int> answers;
        bool takesOlder; // the user chose "Use That Folder"
    };
    const Case cases[] = {
        {"no Dropbox folder, Return", Absent, {FakeServices::kReturn}, false},
        {"no Dropbox folder, the box closed", Absent, {FakeServices::kClose}, false},
        {"no data folder in Dropbox, Return", NoDataFolder, {FakeServices::kReturn}, false},
        {"the data folder in Dropbox still empty, Return", Empty, {FakeServices::kReturn}, false},
        {"the data folder in Dropbox still empty, the box closed", Empty, {FakeServices::kClose}, false},
        {"no Dropbox folder, Use That Folder", Absent, {0}, true},
        {"the data folder in Dropbox still empty, Use That Folder", Empty, {0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closeAllWindows();
        clearTouchedFolders();
        newRun();
        PrefsModule::applyMissingFileDefaults();
        fill(local(), olderItems());
        for (const auto& [path, bytes] : olderItems())
            platform::setModified(local() + u'/' + path, kOlderTime.toMSecsSinceEpoch());
        if (c.dropbox != Absent)
            QDir().mkpath(dropbox(r));
        if (c.dropbox == Empty)
            QDir().mkpath(inDropbox);
        PrefsModule::gDataFolder = inDropbox;
        lastBackupHolds(kOurs);

        startAndQuit(c.answers);
        ASSERT_FALSE(fakeServices().questions.isEmpty());
        EXPECT_EQ(fakeServices().questions.first().toStdString(),
                  QString::fromUtf8(c.dropbox == Empty ? "The data folder \"%1\" holds no projects."
                                                       : "The data folder \"%1\" was not found.")
                      .arg(inDropbox)
                      .toStdString());
        // The folder offered shows how old its newest project is.
        EXPECT_TRUE(fakeServices().questionDetails.first().contains(
            QStringLiteral("2 project(s), the newest changed on 2026-01-05 (342 days ago)")))
            << qPrintable(fakeServices().questionDetails.first());
        // The last backup is kept as it was.
        EXPECT_TRUE(holdsAll(lastBackup(), kOurs)) << qPrintable(tree(lastBackup()).join('\n'));
        EXPECT_TRUE(trashHoldsNoBackup());
        EXPECT_FALSE(fakeServices().messages.contains(Globals::kBackupCompleteText));
        if (c.takesOlder) {
            EXPECT_EQ(recordedFolder().toStdString(), local().toStdString());
            EXPECT_TRUE(fakeServices().messages.contains(Globals::kBackupChosenAtStartKeptText))
                << qPrintable(fakeServices().messages.join('\n'));
            // The next start's backup keeps the last backup too, and says
            // why; "Now" asks first, and once the user has said so, the
            // backups replace it as before.
            startAndQuit({});
            EXPECT_TRUE(holdsAll(lastBackup(), kOurs)) << qPrintable(tree(lastBackup()).join('\n'));
            EXPECT_TRUE(trashHoldsNoBackup());
            EXPECT_TRUE(fakeServices().messages.contains(Globals::kBackupChosenAtStartKeptText))
                << qPrintable(fakeServices().messages.join('\n'));
            fakeServices().answers << 0; // Back Up Anyway
            EXPECT_EQ(Globals::doBackup(), Globals::BackupResult::Done);
            EXPECT_EQ(fakeServices().questions, QStringList{Globals::kBackupChosenAtStartQuestion});
            EXPECT_TRUE(holdsAll(lastBackup(), olderItems()));
            ASSERT_TRUE(PrefsModule::savePrefsOnQuit());
            startAndQuit({});
            EXPECT_TRUE(fakeServices().messages.contains(Globals::kBackupCompleteText))
                << qPrintable(fakeServices().messages.join('\n'));
            continue;
        }
        EXPECT_EQ(recordedFolder().toStdString(), inDropbox.toStdString());
        EXPECT_TRUE(holdsAll(local(), olderItems()));

        // Dropbox comes back with the projects: the next start takes them
        // and asks nothing.
        fill(inDropbox, kOurs);
        startAndQuit({});
        EXPECT_TRUE(fakeServices().questions.isEmpty()) << qPrintable(fakeServices().questions.join('\n'));
        EXPECT_EQ(PrefsModule::gDataFolder.toStdString(), inDropbox.toStdString());
        EXPECT_EQ(recordedFolder().toStdString(), inDropbox.toStdString());
    }
}

TEST_F(MoveRoad, AReplaceItStoppedBeforeItsCopyStoodNeverMakesTheReplacedFolderTheDataFolder)
{
    // The other computer's folder holds more than half as many projects,
    // so that the backup would take it for a whole data folder.
    theirs_ = {
        {"Zed - Barn", "theirs: barn"},
        {"Zed - Shed", "theirs: shed"},
        {"Hourvane Client Data", "Zed\t\t\t\t\t\t\n"},
        {"dataFormatFile", "4.5 Format\n"},
    };
    const Road r{"into Dropbox by copy, replacing", true, true, true};
    struct Case {
        const char* what;
        QList<int> answers; // the first box (use the folder found), then "Put It Back"
        bool putBack;
    };
    const Case cases[] = {
        {"the first box closed, Return on Put It Back", {FakeServices::kClose, FakeServices::kReturn}, true},
        {"Return on both", {FakeServices::kReturn, FakeServices::kReturn}, true},
        {"Use That Folder, then Put It Back", {0, 0}, true},
        {"both boxes closed", {FakeServices::kClose, FakeServices::kClose}, false},
    };
    for (const QString step : {"recorded", "copying", "copied"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(qPrintable(step + QStringLiteral(": ") + QLatin1String(c.what)));
            prepare(r);
            lastBackupHolds(kOurs);
            const QStringList backedUp = tree(lastBackup());
            Picture picture;
            const QStringList steps = move(r, 0, picture, step);
            ASSERT_TRUE(steps.contains(step));
            closeAllWindows();
            picture.putBack();
            startAndQuit(c.answers);

            // This computer works in its own projects, the other computer's
            // folder is whole, and the last backup is as it was.
            EXPECT_TRUE(holdsAll(PrefsModule::gDataFolder, kOurs))
                << qPrintable(PrefsModule::gDataFolder) << "\nasked: "
                << qPrintable(fakeServices().questions.join(" | "));
            EXPECT_EQ(tree(lastBackup()), backedUp);
            EXPECT_TRUE(trashHoldsNoBackup());
            // The start's backup says why it made none.
            EXPECT_TRUE(fakeServices().messages.contains(c.putBack ? Globals::kBackupChosenAtStartKeptText
                                                                   : Globals::kBackupDataFolderMissingText))
                << qPrintable(fakeServices().messages.join('\n'));
            if (c.putBack) {
                EXPECT_TRUE(holdsAll(to(r), theirs_)) << qPrintable(tree(to(r)).join('\n'));
                EXPECT_EQ(recordedFolder().toStdString(), local().toStdString());
            } else {
                EXPECT_TRUE(holdsAll(to(r) + QStringLiteral(" (replaced)"), theirs_));
                EXPECT_EQ(recordedFolder().toStdString(), to(r).toStdString());
            }
            EXPECT_TRUE(leftInTheMaking().isEmpty()) << qPrintable(leftInTheMaking().join('\n'));
            QDir(to(r) + QStringLiteral(" (replaced)")).removeRecursively();
        }
    }
}

} // namespace
