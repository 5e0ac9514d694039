// Moving the data folder into Dropbox and back, stopped at each of its
// steps as a power cut or a crash would stop it: what the next start finds.
// A picture of the disk is taken at the chosen step; the road then runs on,
// the picture is put back, and the application starts on it.

#include "FakeServices.h"
#include "TestSupport.h"

#include "app/App.h"
#include "app/WindowPositions.h"
#include "platform/Files.h"
#include "platform/Windows.h"
#include "preferences/DataFolderCare.h"
#include "preferences/PrefsWindow2.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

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

QString trashFolder() { return testsupport::homeFolder() + QStringLiteral("/FakeTrash"); }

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

void closeAllWindows()
{
    testsupport::deleteProjectWindows();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->close();
        w->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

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
            fill(to(r), kTheirs);
        PrefsModule::gDataFolder = from(r);
        PrefsModule::getClients();
        QDir().mkpath(local());
        smartWindowsGlobals::windowSpecs = {windowSpecsClass{QStringLiteral("Manager"), 10, 20, 300, 200, 0}};
        smartWindowsGlobals::saveWindowSpecs();
        ASSERT_TRUE(PrefsModule::savePrefsOnQuit());
    }

    // Runs the move and takes the picture at the step-th step it is told
    // of, or at its end when it has fewer; the steps it was told of.
    QStringList move(const Road& r, int step, Picture& picture)
    {
        QStringList steps;
        dataFolderCare::moveStepDone = [&](const QString& name) {
            steps << name;
            if (steps.size() == step)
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

} // namespace
