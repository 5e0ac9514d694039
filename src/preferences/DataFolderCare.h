#pragma once
// Care of the data folder behind the preferences window's Backup and Sync
// pages, as plain functions: the backup location, the restore of all
// projects or of one project file from the backup copy, moving the data
// folder (into Dropbox and back), and bringing the application up to date
// after the data folder changed under it.

#include "settings/FileManager.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace dataFolderCare {

inline const QString kBackupFolderName = QStringLiteral("Hourvane4 Backup");
inline const QString kCannotCreateBackupText = QStringLiteral("Could not create backup folder.");
inline const QString kBackupNotFoundText = QStringLiteral("Backup folder not found.");
inline const QString kRestoredAllText = QStringLiteral("Projects restored from backup folder.");
inline const QString kRestoredOneText = QStringLiteral("Project restored from backup file.");
// What Restore All adds: the backup's project files that the data folder
// lacks, under any name (a project removed or renamed since the backup).
// %1: how many, %2: their names, one a line.
inline const QString kRestoreAddsText = QStringLiteral(
    "%1 project(s) of the backup are not in the data folder and will be added to it, each under the name it has "
    "in the backup (a project removed since the backup, or renamed since other than in letter case):\n%2");
// Files of the backup that a restore leaves out: the data folder holds more
// than one file that each may stand for (names differing only in letter
// case or Unicode form). %1: their names, one a line.
inline const QString kRestoreUnplacedText = QStringLiteral(
    "These files of the backup are not restored: the data folder holds more than one file under a name that "
    "differs from theirs only in letter case or Unicode form, so which one each stands for is not known:\n%1");
// The same of one file, %1: its name.
inline const QString kRestoreUnplacedOneText = QStringLiteral(
    "The data folder holds more than one file under a name that differs from \"%1\" only in letter case or "
    "Unicode form, so which one it stands for is not known; it was not restored.");
// A project file the backup holds cut short or empty, named before a
// restore replaces anything. %1: the names, one a line.
inline const QString kRestoreCutCopiesText = QStringLiteral(
    "These project files of the backup are cut short or empty and cannot be opened once restored:\n%1");
inline const QString kRestoredCutCopiesText = QStringLiteral(
    "These project files were restored cut short or empty, as the backup holds them, and cannot be opened:\n%1");
// What Restore All replaces: every file of the data folder that holds
// something else than its backup copy goes to the Trash once the copy
// stands in its place. %1: how many, %2: their names, one a line.
inline const QString kRestoreReplacesText = QStringLiteral(
    "%1 file(s) of the data folder differ from their backup copies and will be replaced by them; the files "
    "replaced go to the Trash:\n%2");
inline const QString kRestoreReplacesNothingText = QStringLiteral(
    "Every item of the backup is copied into the data folder. No file of the data folder is replaced.");
inline const QString kRestoreTrashedText =
    QStringLiteral("%1 file(s) of the data folder that the restore replaced are in the Trash:\n%2");
// Restoring one such file. %1: its name in the data folder.
inline const QString kReplaceWithCutCopyQuestion = QStringLiteral(
    "The backup copy of \"%1\" is cut short or empty. Replace the file in the data folder with it anyway?");
inline const QString kReplaceWithCutCopyDetail = QStringLiteral(
    "The backup copy cannot be opened once restored. The file now in the data folder goes to the Trash.");
inline const QString kRestoredOneCutText =
    QStringLiteral("The backup copy was restored as it is, cut short or empty: it cannot be opened.");
inline const QString kNotInBackupText =
    QStringLiteral("The file chosen is not in the backup copy. Please choose a file inside the backup folder's "
                   "\"Hourvane Projects\" folder, or a whole copy in its \"Kept Whole Copies\" folder.");
inline const QString kSelectDropboxText =
    QStringLiteral("Please select your Dropbox folder in the dialog that appears after you click OK.");
inline const QString kNotMovedToDropboxText = QStringLiteral(
    "The 'Hourvane Projects' folder was not found and could not be moved to the Dropbox folder.");
inline const QString kNotMovedBackText = QStringLiteral(
    "The 'Hourvane Projects' folder was not found and could not be moved to the Application Support folder.");
inline const QString kInDropboxText =
    QStringLiteral("The data folder ('Hourvane Projects') is now located in your Dropbox folder.");
inline const QString kInApplicationSupportText =
    QStringLiteral("The data folder ('Hourvane Projects') is now located in your Application Support folder.");

// ---- Backup location ---------------------------------------------------------------

struct Place {
    QString folder; // the folder to use; empty on failure
    QString error;  // why not
};
// The "Hourvane4 Backup" folder inside the chosen location, made when
// missing and reused when there. Refused when it would lie inside the data
// folder, or hold it.
Place makeBackupFolder(const QString& chosen, const QString& dataFolder);

// ---- Restore ------------------------------------------------------------------------

// The backup copy inside a backup folder ("Hourvane Projects").
QString backupCopyOf(const QString& backupFolder);
// Whether a file of the backup copy is one of its project files that the
// project reader cannot take whole (projectList::cutProjectFiles: cut
// short or empty, a backup made while it was, or ending where an older
// layout's footer ends beside a copy of the present layout: the backup
// copy's marker, or the file it would replace, at replaced): a restore
// names it before it replaces anything, and what it replaces goes to the
// Trash.
bool isCutProjectCopy(const QString& file, const QString& backupCopy, const QString& replaced = {});

// The names the files of a folder of the backup copy (backupNames) take in
// the data folder's folder of the same place (dataNames: its files and
// links), known as the user knows them, across letter case and Unicode
// form (platform::sameName), as the synchronisation knows them: a name the
// data folder holds as it stands is its own; else the one name there that
// differs from it only so, where no other file of the backup holds that
// name as it stands or takes it too: the project renamed since, whose file
// the restore replaces, so that it never stands under two names. A name
// with no such file there is its own (the restore adds it). One that more
// than one name of the data folder, or of the backup, stands for is in
// *unplaced, and not in the result.
QHash<QString, QString> restoreNames(const QStringList& backupNames, const QStringList& dataNames,
                                     QStringList* unplaced = nullptr);
// Copies every item of the backup copy into the data folder: files replace
// their namesakes (restoreNames: the file a name stands for, in any letter
// case or Unicode form; one of several such is left out and fails, named),
// subfolders are merged, items that only the data folder holds stay. Each
// copy is complete before it takes its namesake's place, and only then
// does that namesake go to the Trash
// (platform::copySendingOldToTrash), so nothing the restore replaces is
// lost, whether a project file restored is whole or, as the backup holds
// it, cut short (projectList::cutProjectFiles). A namesake that already
// holds the backup copy's bytes (fileManagerModule::holdSame) stays as it
// is. Every file restored takes the time of the restore. The project
// history is joined with the data folder's, never set back; the copy's
// record of names it changed (Globals::kBackupNamesFileName) is not
// restored, and the whole copies kept apart beside the copy are never
// added. *restored names what was restored cut short and what went to the
// Trash. Refused (one failure) when the two folders are the same or lie
// inside each other.
struct Restored {
    QStringList cut;     // project files restored cut short or empty, as the backup holds them
    QStringList trashed; // the files replaced, now in the Trash, as paths relative to the data folder
};
fileManagerModule::TreeCopy restoreAll(const QString& backupCopy, const QString& dataFolder,
                                       const fileManagerModule::Step& step = {}, Restored* restored = nullptr);
// What Restore All will do, for the question asked before it: each file
// of the backup copy at its place in the data folder (restorePlace).
struct RestorePlan {
    QStringList cut;      // project files of the backup cut short or empty (isCutProjectCopy)
    QStringList replaced; // files of the data folder it replaces, relative to it, each with the
                          // backup's name where that differs
    QStringList added;    // project files of the backup that the data folder lacks
    QStringList unplaced; // files of the backup it leaves out (restoreNames), relative to it
};
RestorePlan planRestoreAll(const QString& backupCopy, const QString& dataFolder);
// Where a file of the backup copy belongs in the data folder: at its path
// relative to the backup copy ("Project Notes/Acme - Site Notes" goes back
// into "Project Notes"), or to the folder of a whole copy kept apart beside
// the copy that it lies in, under the name that the data folder gives it
// (restoreNames: a project renamed since in letter case or Unicode form is
// replaced where it stands). "" for anything that is not a file or link
// inside the backup copy, and, with *why, for a file that more than one
// file of the data folder may stand for.
QString restorePlace(const QString& file, const QString& backupCopy, const QString& dataFolder,
                     QString* why = nullptr);
// Puts a copy of one file of the backup copy into the data folder at its
// place (restorePlace), making the subfolders on the way when missing,
// with the time of the restore. The complete copy takes the place of a
// file there in one step, and only then does that file go to the Trash
// (platform::replaceSendingOldToTrash). Gives "" when done, else what went wrong (the data
// folder's files are then as they were).
QString restoreOne(const QString& file, const QString& backupCopy, const QString& dataFolder);

// ---- Moving the data folder --------------------------------------------------------

// How a folder is renamed; tests replace it to play a move between two
// file systems (where a rename cannot work).
extern std::function<bool(const QString& from, const QString& to)> renameFolder;
// Told of each step of a move as it is done ("set aside", "copying",
// "copied", "in place", "recorded", "old set aside", "old removed",
// "replaced trashed"); tests take a picture of the disk there to play the
// application being stopped at that moment.
extern std::function<void(const QString& step)> moveStepDone;

struct Move {
    bool moved = false;     // the folder now stands at its new place
    bool copied = false;    // by copying (the rename could not be done)
    bool cancelled = false; // the user stopped the copy; nothing changed
    QString error;          // why it was not moved
    QString warning;        // moved, but the original could not be removed completely
};

// How a move of the data folder is made lasting: write(folder) records
// folder as the data folder where the next start reads it (false, with
// *error, when it could not). The move is only done once the new place is
// recorded, and the old folder is removed only after that. A start finds a
// recorded folder that is missing or holds no project and looks for the
// projects at the other place (lookForMovedDataFolder); it can always work
// out Application Support's folder from any other, so the record never
// names Application Support's folder before the data stand in it: towards
// it the new place is recorded once the folder stands there, towards any
// other place before the folder takes it.
struct Record {
    std::function<bool(const QString& folder, QString* error)> write;
    bool beforeInPlace = false;
};
// The record of the data folder's place in the preferences file, for a
// move of the data folder from previous to target.
Record preferencesRecord(const QString& previous, const QString& target);

// Moves folder to target (its full new path, which must not exist): a
// rename where the two places share a file system; else the folder is
// copied beside target under a hidden name, the copy is compared with the
// original item by item and put in place. Until the copy is in place the
// original is untouched; a copy that fails or is cancelled is removed
// again. The new place is recorded (record, when given) and only then is
// the original removed: it is first renamed to a hidden name, so that a
// removal cut short never leaves a part of the projects under the data
// folder's name. A record that cannot be written undoes the move.
// progress(done, total) is told of each item copied; false cancels.
Move moveFolder(const QString& folder, const QString& target,
                const std::function<bool(qint64 done, qint64 total)>& progress = {}, const Record& record = {});

// Moves folder to target, where another folder stands that the user chose
// to replace: that folder is set aside under a name of its own beside
// target ("Hourvane Projects (replaced)"), the move is made, and only once
// it has succeeded does the set-aside folder go to the Trash. A move that
// fails or is cancelled puts it back: both folders are then where they
// were. A start that finds a folder set aside puts it back, with the
// user's leave (lookForMovedDataFolder).
Move moveFolderReplacing(const QString& folder, const QString& target,
                         const std::function<bool(qint64 done, qint64 total)>& progress = {},
                         const Record& record = {});

// At start-up, before anything reads the data folder or backs it up: a
// move of the data folder that was stopped before its end is found and
// the user asked what to do. When the folder the preferences name is
// missing or holds no project while a "Hourvane Projects" with projects
// stands at the other place (Application Support's, or the Dropbox
// folder's in the home folder), the user is told how many projects it
// holds and when the newest changed, and may use that folder (recorded at
// once); the default answer, and closing the box, keep the recorded one.
// A folder a move set aside ("Hourvane Projects (replaced)") beside either
// place is named: when its place is free, or holds only a copy of the data
// folder that the move did not finish, the user may put it back; put back
// at the place the preferences name while this computer's projects stand
// at the other place, it is not made the data folder: the folder holding
// them is recorded again, as before the move. When the moved data folder
// stands there, the user may send it to the Trash as the move would have.
// A folder taken through these questions is not backed up over the last
// copy unasked (PrefsModule::dataFolderChosenAtStart).
void lookForMovedDataFolder();

// At start-up, once the data folder is settled and before the scheduled
// backup: the hidden items in the making that a backup, a move of the data
// folder or a restore left when it was stopped are removed once what they
// held is safe. A copy is removed when everything it holds stands in the
// data folder or the backup copy (a moved folder's: in one of the data
// folder's places, recorded the folder the preferences named at start); an
// item a road was sending to the Trash goes there (the previous backup
// copy, the file a restore replaced); anything else stays where it is and
// the user is told. Only the kinds these roads make, in the places they
// make them: the backup folder, the data folder, and the folders beside
// the data folder's places.
void removeLeftovers(const QString& recorded);

// True when a folder holds nothing but the stored window positions (the
// place that keeps them in Application Support while the data folder
// lives elsewhere), or nothing at all.
bool isPositionsPlace(const QString& folder);

// The settings that name files inside the data folder (the invoice
// graphic, the default project) follow it from previous to current, where
// the same file stands there.
void followDataFolder(const QString& previous, const QString& current);

// Before an action rewrites the data folder's files or moves it: every
// window that holds its content (the side windows with their lists, then
// the project windows) saves and closes, so that none writes old state over
// the new files later. Gives "" when all closed, else why one stayed open
// (for the user; the window itself has told what failed).
QString closeDataFolderWindows();

// After the data folder's contents changed or it moved: the clients and
// the status names are read again from the data folder, and the project
// manager, when open, lists its projects and clients anew. Nothing held in
// memory from the old contents is written back over the new ones.
void reloadDataFolder();

// ---- Telling the end of a long job ---------------------------------------------------

// The first few items of a list, one a line, with how many more there are.
QString someOf(const QStringList& items);
struct Outcome {
    QString stopped;       // the user stopped the job
    QString stoppedDetail;
    QString failed;        // some items failed (they are listed under it)
    QString done;          // everything went
    QString said;          // what the job did, told under whichever of the three
};
void tellOutcome(QWidget* parent, bool cancelled, const QStringList& failures, const Outcome& texts);

} // namespace dataFolderCare
