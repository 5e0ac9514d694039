// The preferences window's care of the data folder: the Backup page's
// location, backup and restore, and the Sync page's move of the data folder
// into the Dropbox folder and back.

#include "preferences/PrefsWindow2.h"

#include "app/App.h"
#include "app/WindowPositions.h"
#include "manager/ProjectList.h"
#include "preferences/DataFolderCare.h"
#include "preferences/PrefsRules.h"
#include "settings/Backup.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include "platform/CalendarStore.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Progress.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace {

// Every window that holds the data folder's content saves and closes
// before its files change; false (the user told) when one stayed open.
bool closeDataFolderWindows(QWidget* parent)
{
    const QString stayed = dataFolderCare::closeDataFolderWindows();
    if (stayed.isEmpty())
        return true;
    platform::services().message(parent, QStringLiteral("Nothing was changed."), stayed);
    return false;
}

// The stored window positions stay in Application Support whichever way
// the data folder goes: their folder is made again when the data folder
// left it, and the positions of this run are written into it.
void keepWindowPositions()
{
    QDir().mkpath(PrefsModule::defaultDataFolder());
    smartWindowsGlobals::saveWindowSpecs();
}

} // namespace

// ---- Backup -------------------------------------------------------------------------------------------

void PrefsWindow2::PushButton5_Action()
{
    if (busy_)
        return;
    const QString chosen = platform::services().selectFolder(this, QStringLiteral("Select a backup location"),
                                                             platform::homeFolder());
    if (chosen.isEmpty())
        return;
    const dataFolderCare::Place place = dataFolderCare::makeBackupFolder(chosen, PrefsModule::gDataFolder);
    if (place.folder.isEmpty()) {
        platform::services().message(this, place.error);
        return;
    }
    EditField43->setText(QDir::toNativeSeparators(place.folder));
    EditField43->setCursorPosition(0);
    PushButton4->setEnabled(true);
    const bool elsewhere = QDir::cleanPath(place.folder) != QDir::cleanPath(PrefsModule::gBackupFolder);
    PrefsModule::gBackupFolder = place.folder;
    CheckBox12->setEnabled(true);
    // "Last Backup" tells of a backup in this location: one made in
    // another no longer counts, so that the schedule makes the first one
    // here at the next start rather than an interval after the old one.
    if (elsewhere && !QFileInfo(dataFolderCare::backupCopyOf(place.folder)).isDir()) {
        PrefsModule::gLastBackUp = 0;
        StaticText25->setText(prefsRules::lastBackupText(0));
    }
}

void PrefsWindow2::PushButton4_Action()
{
    if (busy_)
        return;
    const double now = double(platform::totalSeconds(platform::now()));
    // Only a backup that was made counts as the last one: a failed one
    // neither shows today nor puts the next scheduled backup off.
    const Globals::BackupResult result = Globals::doBackup();
    // The backup tells its own failures; these two it leaves unsaid.
    if (result == Globals::BackupResult::NoDataFolder)
        platform::services().message(this, QStringLiteral("No backup was made: the data folder was not found."));
    else if (result == Globals::BackupResult::NoBackupFolder)
        platform::services().message(this, QStringLiteral("No backup location has been selected."),
                                     QStringLiteral("Select one with the Select button above."));
    if (result != Globals::BackupResult::Done)
        return;
    PrefsModule::gLastBackUp = now;
    StaticText25->setText(prefsRules::lastBackupText(now));
}

void PrefsWindow2::PushButton6_Action()
{
    if (busy_)
        return;
    const QString backup = PrefsModule::gBackupFolder;
    if (backup.isEmpty()) {
        platform::services().message(this, QStringLiteral("No backup location has been selected."),
                                     QStringLiteral("Select one with the Select button above."));
        return;
    }
    if (!QFileInfo(backup).isDir()) {
        platform::services().message(
            this, QStringLiteral("The backup folder was not found. If the backup location is on a remote disk "
                                 "please make sure it is mounted."));
        return;
    }
    const QString copy = dataFolderCare::backupCopyOf(backup);
    if (!QFileInfo(copy).isDir()) {
        platform::services().message(this, dataFolderCare::kBackupNotFoundText);
        return;
    }
    const QString data = PrefsModule::gDataFolder;
    if (data.isEmpty() || !QFileInfo(data).isDir()) {
        platform::services().message(this, QStringLiteral("The data folder was not found."));
        return;
    }
    if (RadioButton6->isChecked())
        restoreAllProjects(copy, data);
    else
        restoreOneProject(copy, data);
}

void PrefsWindow2::restoreAllProjects(const QString& backupCopy, const QString& dataFolder)
{
    if (fileManagerModule::isSameOrInside(backupCopy, dataFolder) ||
        fileManagerModule::isSameOrInside(dataFolder, backupCopy)) {
        platform::services().message(this, QStringLiteral("Nothing was restored: the backup copy and the data "
                                                          "folder are the same folder, or lie inside each other."));
        return;
    }
    // The project files the backup holds cut short are named before
    // anything is replaced, and every file replaced goes to the Trash; one
    // that holds its backup copy's bytes already is not replaced. What the
    // restore adds is named too: nothing comes back unannounced.
    const dataFolderCare::RestorePlan plan = dataFolderCare::planRestoreAll(backupCopy, dataFolder);
    QStringList detail;
    if (!plan.cut.isEmpty())
        detail << dataFolderCare::kRestoreCutCopiesText.arg(dataFolderCare::someOf(plan.cut));
    if (!plan.unplaced.isEmpty())
        detail << dataFolderCare::kRestoreUnplacedText.arg(dataFolderCare::someOf(plan.unplaced));
    detail << (plan.replaced.isEmpty() ? dataFolderCare::kRestoreReplacesNothingText
                                       : dataFolderCare::kRestoreReplacesText.arg(plan.replaced.size())
                                             .arg(dataFolderCare::someOf(plan.replaced)));
    if (!plan.added.isEmpty())
        detail << dataFolderCare::kRestoreAddsText.arg(plan.added.size()).arg(dataFolderCare::someOf(plan.added));
    if (platform::services().ask(this, QStringLiteral("Restore all projects from the backup?"),
                                 detail.join(QStringLiteral("\n\n")),
                                 {QStringLiteral("Restore"), QStringLiteral("Cancel")}, 1, 1) != 0)
        return;
    if (!closeDataFolderWindows(this))
        return;

    busy_ = true;
    fileManagerModule::TreeCopy result;
    dataFolderCare::Restored restored;
    {
        platform::ProgressWindow progress(this, QStringLiteral("Restoring the projects from the backup..."));
        const qint64 total = fileManagerModule::countItems(backupCopy);
        qint64 done = 0;
        result = dataFolderCare::restoreAll(
            backupCopy, dataFolder, [&] { return progress.step(++done, total); }, &restored);
    }
    busy_ = false;
    dataFolderCare::reloadDataFolder();

    // What was restored cut short, and what went to the Trash (all of it:
    // a long list is whole under the message's details), also when the
    // restore was stopped or some items failed.
    QStringList said;
    if (!restored.cut.isEmpty())
        said << dataFolderCare::kRestoredCutCopiesText.arg(dataFolderCare::someOf(restored.cut));
    if (!restored.trashed.isEmpty())
        said << dataFolderCare::kRestoreTrashedText.arg(restored.trashed.size()).arg(restored.trashed.join(u'\n'));
    dataFolderCare::tellOutcome(
        this, result.cancelled, result.failed,
        {QStringLiteral("The restore was stopped."),
         QStringLiteral("The files restored up to then are complete; the others are as they were."),
         QStringLiteral("Some items could not be restored."), dataFolderCare::kRestoredAllText,
         said.join(QStringLiteral("\n\n"))});
}

void PrefsWindow2::restoreOneProject(const QString& backupCopy, const QString& dataFolder)
{
    const QString file = platform::services().openFile(this, QStringLiteral("Select a file"), backupCopy);
    if (file.isEmpty())
        return;
    // A file outside the backup copy, or the data folder's own file, is
    // refused before anything is asked or closed; so is one that more
    // than one file of the data folder may stand for.
    const QString target = dataFolderCare::restorePlace(file, backupCopy, dataFolder);
    if (target.isEmpty() || platform::sameItem(file, target)) {
        platform::services().message(this, QStringLiteral("Nothing was restored."),
                                     dataFolderCare::restoreOne(file, backupCopy, dataFolder));
        return;
    }
    const QString name = QDir(dataFolder).relativeFilePath(target);
    // A copy the backup holds cut short is named before it replaces the
    // file there, which goes to the Trash. A project renamed since in
    // letter case or Unicode form is replaced under the name it bears now.
    const bool cut = dataFolderCare::isCutProjectCopy(file, backupCopy, target);
    const bool replaces = platform::itemInfo(target).kind != platform::ItemKind::Missing;
    const QString renamed = QFileInfo(file).fileName() == QFileInfo(target).fileName()
                                ? QString()
                                : QStringLiteral("\n\nThe backup holds it as \"%1\"; it keeps the name it has now.")
                                      .arg(QFileInfo(file).fileName());
    if (replaces &&
        platform::services().ask(
            this,
            cut ? dataFolderCare::kReplaceWithCutCopyQuestion.arg(name)
                : QStringLiteral("Replace \"%1\" with its backup copy?").arg(name),
            (cut ? dataFolderCare::kReplaceWithCutCopyDetail
                 : QStringLiteral("The file now in the data folder goes to the Trash. Changes made since the "
                                  "backup will be lost.")) +
                renamed,
            {QStringLiteral("Replace"), QStringLiteral("Cancel")}, 1, 1) != 0)
        return;
    if (!closeDataFolderWindows(this))
        return;
    const QString error = dataFolderCare::restoreOne(file, backupCopy, dataFolder);
    dataFolderCare::reloadDataFolder();
    if (!error.isEmpty())
        platform::services().message(this, QStringLiteral("The project was not restored."), error);
    else if (cut)
        platform::services().message(this, dataFolderCare::kRestoredOneCutText,
                                     replaces ? QStringLiteral("The file it replaced is in the Trash.") : QString());
    else
        platform::services().message(this, dataFolderCare::kRestoredOneText);
}

// ---- Sync: the data folder's place -----------------------------------------------------------------

QString PrefsWindow2::findDropboxFolder()
{
    const QString home = platform::homeFolder();
    const QString inHome = platform::child(home, QStringLiteral("Dropbox"));
    PrefsModule::dropboxFolder = inHome;
    if (QFileInfo(inHome).isDir())
        return inHome;
    platform::services().message(this, dataFolderCare::kSelectDropboxText);
    const QString chosen = platform::services().selectFolder(this, QStringLiteral("Select your Dropbox folder"), home);
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir())
        return QString();
    PrefsModule::dropboxFolder = chosen;
    return chosen;
}

void PrefsWindow2::RadioButton13_Action()
{
    if (Globals::gOpeningPrefs || busy_ || !RadioButton13->isChecked())
        return;
    const QString previous = PrefsModule::gDataFolder;
    const QString dropbox = findDropboxFolder();
    if (dropbox.isEmpty())
        return showDataPlace();
    if (previous.isEmpty() || !QFileInfo(previous).isDir()) {
        platform::services().message(this, dataFolderCare::kNotMovedToDropboxText);
        return showDataPlace();
    }
    moveDataFolder(previous, platform::child(dropbox, PrefsModule::kDataFolderName), dataFolderCare::kInDropboxText);
}

void PrefsWindow2::RadioButton12_Action()
{
    if (Globals::gOpeningPrefs || busy_ || !RadioButton12->isChecked())
        return;
    // The folder in use comes back, wherever it is.
    const QString previous = PrefsModule::gDataFolder;
    if (previous.isEmpty() || !QFileInfo(previous).isDir()) {
        platform::services().message(this, dataFolderCare::kNotMovedBackText);
        return showDataPlace();
    }
    moveDataFolder(previous, PrefsModule::defaultDataFolder(), dataFolderCare::kInApplicationSupportText);
}

void PrefsWindow2::moveDataFolder(const QString& previous, const QString& target, const QString& doneText)
{
    const QString place = QDir::toNativeSeparators(QFileInfo(target).path());
    if (platform::sameItem(previous, target)) {
        platform::services().message(this, doneText);
        return showDataPlace();
    }
    if (fileManagerModule::isSameOrInside(target, previous)) {
        platform::services().message(this, QStringLiteral("The data folder was not moved."),
                                     QStringLiteral("%1 lies inside the data folder itself.").arg(place));
        return showDataPlace();
    }

    // A folder of that name already there is never moved over unasked.
    bool adopt = false;
    bool replace = false;
    bool positionsOnly = false;
    const platform::ItemKind there = platform::itemInfo(target).kind;
    if (there != platform::ItemKind::Missing) {
        if (!QFileInfo(target).isDir()) {
            platform::services().message(
                this, QStringLiteral("The data folder was not moved."),
                QStringLiteral("An item named 'Hourvane Projects' that is not a folder is in %1.").arg(place));
            return showDataPlace();
        }
        positionsOnly = there == platform::ItemKind::Folder && dataFolderCare::isPositionsPlace(target);
        if (!positionsOnly) {
            const int answer = platform::services().ask(
                this, QStringLiteral("There is already a 'Hourvane Projects' folder in %1.").arg(place),
                QStringLiteral("Use Existing Folder: Hourvane works with that folder from now on, with the "
                               "projects and clients it holds; the present data folder stays where it is, "
                               "unchanged.\n\nReplace It: that folder goes to the Trash and the present data "
                               "folder is moved in its place."),
                {QStringLiteral("Use Existing Folder"), QStringLiteral("Replace It"), QStringLiteral("Cancel")}, 0,
                2);
            if (answer != 0 && answer != 1)
                return showDataPlace();
            adopt = answer == 0;
            replace = answer == 1;
        }
    }

    if (!closeDataFolderWindows(this))
        return showDataPlace();
    if (adopt) {
        useDataFolder(previous, target, true);
        platform::services().message(this, doneText);
        return;
    }
    if (positionsOnly) {
        // Only the stored positions are there; they are rewritten from memory.
        for (const QString& name : platform::folderEntries(target))
            QFile::remove(platform::child(target, name));
        if (!QDir().rmdir(target)) {
            keepWindowPositions();
            platform::services().message(this, QStringLiteral("The data folder was not moved."),
                                         QStringLiteral("%1 could not be cleared.").arg(target));
            return showDataPlace();
        }
    }

    busy_ = true;
    dataFolderCare::Move move;
    {
        // A rename needs no progress; a copy to another disk does.
        std::unique_ptr<platform::ProgressWindow> progress;
        const auto step = [&](qint64 done, qint64 total) {
            if (!progress)
                progress = std::make_unique<platform::ProgressWindow>(this, QStringLiteral("Moving the data folder..."));
            return progress->step(done, total);
        };
        // The preferences name the new place before the old folder goes,
        // and the folder being replaced goes to the Trash only once the
        // move has worked.
        const dataFolderCare::Record record = dataFolderCare::preferencesRecord(previous, target);
        move = replace ? dataFolderCare::moveFolderReplacing(previous, target, step, record)
                       : dataFolderCare::moveFolder(previous, target, step, record);
    }
    busy_ = false;
    if (!move.moved) {
        keepWindowPositions();
        if (move.cancelled)
            platform::services().message(this, QStringLiteral("Moving the data folder was stopped. Nothing was changed."));
        else
            platform::services().message(this, QStringLiteral("The data folder could not be moved. Nothing was changed."),
                                         move.error);
        return showDataPlace();
    }
    useDataFolder(previous, target);

    // The calendars beside the data folder go with it, unless the new place
    // has calendars of its own.
    const QString calendars = platform::calendarsFolderFor(previous);
    const QString newCalendars = platform::calendarsFolderFor(target);
    if (platform::itemInfo(calendars).kind == platform::ItemKind::Folder &&
        platform::itemInfo(newCalendars).kind == platform::ItemKind::Missing) {
        const dataFolderCare::Move moved = dataFolderCare::moveFolder(calendars, newCalendars);
        if (!moved.moved)
            platform::services().message(
                this, QStringLiteral("The calendars of your due dates stay in %1.").arg(calendars), moved.error);
    }
    if (!move.warning.isEmpty())
        platform::services().message(this, move.warning);
    platform::services().message(this, doneText);
}

void PrefsWindow2::useDataFolder(const QString& previous, const QString& current, bool takenAsItIs)
{
    PrefsModule::gDataFolder = current;
    dataFolderCare::followDataFolder(previous, current);
    if (App* a = theApp())
        a->dataFolderChosen();
    keepWindowPositions();
    // The new place is written at once: an application that ends without
    // this window being closed must not start again on the old place (a
    // folder that may still exist, holding only the window positions). A
    // failure is told when the window closes and writes the file again.
    PrefsModule::savePrefsOnQuit();
    // A folder taken as it stands (another computer's, a synchronised copy)
    // may never have had its format update: it has it now, as a start gives
    // it to its data folder, under the folder's own status names, each file
    // kept before it is rewritten and the files cut short told.
    if (takenAsItIs)
        if (App* a = theApp()) {
            a->getStatusStrings();
            a->checkDataFormat();
        }
    dataFolderCare::reloadDataFolder();
    showDataPlace();
}
