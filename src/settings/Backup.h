#pragma once
// The backup of the data folder: one copy of the whole data folder, always
// named "Hourvane Projects", inside the backup folder the user chose
// ("Hourvane4 Backup"). Each backup makes a new complete copy beside the
// previous one and only then moves the previous one to the Trash, so a
// backup that fails part-way (a full disk) leaves the last good copy, a
// data folder that lost most of its projects, or that the user took at
// start after a stopped move, never replaces it unasked, and a project
// file cut short takes the last copy's whole file of that project (known
// by the project history) in its place in the new one, while other whole
// copies that may hold its work are kept apart beside the copy.

#include "settings/FileManager.h"

#include <QHash>
#include <QString>
#include <functional>

namespace Globals {

// A file of the backup copy (hidden, no project) that names the items the
// copy holds under another name than the data folder gives them (a disk
// that takes two names as one), so that a restore puts each back where it
// came from. Only a copy that renamed an item holds it.
inline const QString kBackupNamesFileName = QStringLiteral(".Hourvane Backup Names");
// The text of that file, and the names read back from it: each item's path
// in the copy -> its path in the data folder, relative to each. A damaged
// or foreign file gives none.
QString backupNamesText(const QList<fileManagerModule::Renamed>& renamed);
QHash<QString, QString> parseBackupNames(const QString& text);
QHash<QString, QString> readBackupNames(const QString& backupCopy);

// The last backup's whole copies of projects that may hold work the data
// folder now holds only in a file cut short, and that the copy cannot hold
// in that file's place, are kept apart from the copy of the data folder:
// each in a folder "<date> <project name>" of this folder beside "Hourvane
// Projects", with its side files under their places and a hidden file
// naming the projects of the data folder it stands for. Restore All leaves
// them out; the user restores one by choosing its file.
inline const QString kKeptCopiesFolderName = QStringLiteral("Kept Whole Copies");
inline const QString kKeptCopyMarkerName = QStringLiteral(".Hourvane Kept Copy");
// The marker's first line; a project name a line follows.
inline const QString kKeptCopyHeading = QStringLiteral("Hourvane kept whole copy, standing for:");
// The projects a marker's text names; none for a damaged or foreign text.
QStringList keptCopyStandsFor(const QString& text);

inline const QString kBackupCompleteText = QStringLiteral("Backup Complete");
inline const QString kBackupFolderMissingText = QStringLiteral(
    "Attempting a backup but the backup folder was not found. If the backup location is on a "
    "remote disk please make sure it is mounted.");
inline const QString kBackupInsideDataText = QStringLiteral(
    "The backup folder is inside the data folder, or holds it. Please choose a backup location "
    "outside the data folder.");
// The previous copy and why the Trash refused it follow on a line of
// their own.
inline const QString kBackupTrashFailedText = QStringLiteral(
    "Backup Failed. The previous backup could not be moved to the Trash, so no new backup was "
    "made.");
// %1: the number of items that could not be copied; the first of them,
// with the reason, follows on a line of its own.
inline const QString kBackupCopyFailedText = QStringLiteral(
    "Backup Failed. %1 item(s) of the data folder could not be copied into the backup folder, so the "
    "previous backup was kept as it was. A backup needs room for its new copy beside the previous one.");
inline const QString kBackupDataFolderMissingText = QStringLiteral(
    "No backup was made: the data folder was not found when Hourvane started, and a backup of the "
    "folder used in its place would replace the previous backup, which was kept as it was.");
// %1: why.
inline const QString kBackupNotPlacedText = QStringLiteral(
    "Backup Failed. The new backup could not take the place of the previous one (%1), so the previous "
    "backup was kept as it was.");
// A data folder that holds far fewer projects than the last backup.
// %1: the project files of the data folder, %2: those of the last backup.
inline const QString kBackupFewerProjectsQuestion = QStringLiteral(
    "The data folder holds far fewer projects than the last backup. Replace the last backup anyway?");
inline const QString kBackupFewerProjectsDetail = QStringLiteral(
    "The data folder holds %1 project file(s), the last backup %2. If projects were lost, keep the old "
    "copy and restore them from it.");
inline const QString kBackUpAnywayText = QStringLiteral("Back Up Anyway");
inline const QString kKeepOldCopyText = QStringLiteral("Keep the Old Copy");
// A data folder the user took at a start, after a move of it was stopped,
// and that no backup has copied since: it may be older than the one the
// last backup copied.
// %1, %2: when the newest project of the data folder, and of the last
// backup, was changed (a date, or "none").
inline const QString kBackupChosenAtStartQuestion = QStringLiteral(
    "The data folder was chosen at a start, after a move of it was stopped, and has not been backed up "
    "since. Replace the last backup with a copy of it?");
inline const QString kBackupChosenAtStartDetail = QStringLiteral(
    "The newest project of the data folder was changed on %1, the newest of the last backup on %2. If "
    "the last backup holds projects that the data folder lacks, keep it.");
inline const QString kBackupChosenAtStartKeptText = QStringLiteral(
    "No backup was made at start: the data folder was chosen at a start, after a move of it was "
    "stopped, and has not been backed up since; a copy of it would replace the last backup unasked. The "
    "last backup was kept as it was; to replace it, use \"Now\" on the Backup page of the preferences.");
inline const QString kBackupFewerProjectsKeptText = QStringLiteral(
    "No backup was made at start: the data folder holds %1 project file(s), far fewer than the %2 of the "
    "last backup, so the last backup was kept as it was. If projects were lost, restore them from it; to "
    "replace it, use \"Now\" on the Backup page of the preferences.");
// A project file of the data folder cut short (a crash, a copy stopped
// part-way) or emptied, which the project reader cannot take whole: the
// new backup holds the last backup's whole copy of its project in its place
// (the same name with no rename, removal or new project recorded since, or
// the name a recorded rename gave it), so that a backup never sends the last
// whole copy of a project to the Trash and the other projects are still
// backed up. Said even with the message turned off. %1: their names, one a
// line.
inline const QString kBackupKeptWholeCopiesText = QStringLiteral(
    "Backup Complete, but these project files of the data folder are cut short or empty, so the backup holds "
    "the whole copies the last backup held of them in their place. Restore each of them from it (Restore, "
    "Individual Project):\n%1");
// Of which the last backup holds no whole copy of their project: the backup
// holds them as they are. The first text alone, the second after the one
// above.
inline const QString kBackupHoldsCutFilesText = QStringLiteral(
    "Backup Complete, but these project files in it are cut short or empty and cannot be opened from it:\n%1");
inline const QString kBackupAlsoHoldsCutFilesText =
    QStringLiteral("These project files in it are cut short or empty and cannot be opened from it:\n%1");
// Of those held as they are, the ones whose name the last backup gives to
// a whole file of another project by the project history (renamed away,
// or removed, since), which never stands in for them. %1: their names, one
// a line.
inline const QString kBackupOtherProjectsOfNamesText = QStringLiteral(
    "The last backup's files of these names are other projects, renamed or removed since as the project history "
    "records, so they do not take their place:\n%1");
// The last backup's whole copies kept apart for files cut short (a project
// merged into one, or one that may hold their work where nothing recorded
// tells which project they are). %1: one a line, "folder (for names of the
// projects of the data folder it stands for)".
inline const QString kBackupKeptApartText = QStringLiteral(
    "The last backup's whole copies of projects that may hold work these files cut short hold no more are kept "
    "apart, in the folder \"Kept Whole Copies\" beside the backup's copy of the data folder. Restore All leaves "
    "them out; to restore one, choose its file there (Restore, Individual Project):\n%1");
// Files cut short of which the project history records nothing since the
// last backup: any of them may be a project of the last backup renamed
// outside the application (its rows all changed, or none to compare), so
// the last backup's whole projects whose names the data folder no longer
// holds, with nothing recorded of them, are kept apart too. %1: those files,
// quoted.
inline const QString kBackupKeptEarlierNamesText = QStringLiteral(
    "The project history records nothing of these files cut short, so any of them may be a project of the last "
    "backup renamed outside the application: %1. The last backup's projects that the data folder no longer holds, "
    "with nothing recorded of them, are among those kept apart.");
// Items of the data folder that the disk of the backup folder takes as one
// with an item copied before them (FAT, exFAT: names that differ in letter
// case alone): each is in the backup under a name of its own. Said even
// with the message turned off. %1: one a line, "name (as name in the
// backup)". The first text alone, the second after another.
inline const QString kBackupNamesTakenAsOneText = QStringLiteral(
    "Backup Complete, but the disk of the backup folder takes two names as one where they differ only in letter "
    "case, so these items are in the backup under other names:\n%1");
inline const QString kBackupAlsoNamesTakenAsOneText = QStringLiteral(
    "The disk of the backup folder takes two names as one where they differ only in letter case, so these items "
    "are in the backup under other names:\n%1");
// The whole copy could not be put in the new backup; the reason follows on
// a line of its own.
inline const QString kBackupWholeCopyFailedText = QStringLiteral(
    "Backup Failed. The last backup's whole copy of a project that is cut short in the data folder could not "
    "be put into the new backup, so the previous backup was kept as it was.");

// Shows a text in the backup notice window. The preferences subsystem
// installs its notice window here; while none is installed the text goes
// to a plain message box.
extern std::function<void(const QString&)> backupNotice;
void showBackupNotice(const QString& text);

enum class BackupResult {
    Done,                // copied; "Backup Complete" shown unless turned off
    NoDataFolder,        // no data folder, or it does not exist: nothing done, nothing shown
    NoBackupFolder,      // no backup folder chosen: nothing done, nothing shown
    BackupFolderMissing, // the backup folder does not exist (disk not mounted)
    Refused,             // the backup folder and the data folder overlap
    Failed,              // items could not be copied (the previous copy is kept), or the
                         // previous copy could not be moved to the Trash
    Kept,                // the data folder lost most of the projects of the previous copy,
                         // or was chosen at a start and not backed up since; the previous
                         // copy was kept (by the user's answer, or at start)
};

// What a backup does when its copy may not deserve to replace the
// previous one (the data folder holds far fewer project files than it,
// none or under half of them, or was chosen at a start after a stopped
// move and not backed up since): ask the user (keeping the previous copy
// by default), or keep it and say why (at start). A project file cut short
// never holds a backup back: the new copy takes the previous one's whole
// copy of it.
enum class WhenInDoubt { Ask, KeepOldCopy };
bool farFewerProjects(qsizetype inDataFolder, qsizetype inPreviousCopy);

// Makes the backup and reports the outcome in the backup notice, which
// names the project files cut short in the data folder, and what the backup
// holds of them, even when the "Backup Complete" message is turned off. Does not
// change PrefsModule::gLastBackUp. The new copy takes the previous one's
// place in one step before the previous one goes to the Trash, so the
// backup folder always holds a complete "Hourvane Projects".
BackupResult doBackup(WhenInDoubt doubt = WhenInDoubt::Ask);

// Whether a backup is due: the days since the last backup, rounded to the
// nearest whole day (a half rounds up), are at least the interval's
// leading number (0 when it has none). Times are total seconds.
bool backupIsDue(double nowSeconds, double lastBackupSeconds, const QString& interval);

// Runs the backup when it is due and then records the time of the check
// in PrefsModule::gLastBackUp when the backup was made; one that was not
// (no folder chosen, its disk not mounted, failed, refused, or the previous
// copy kept) records nothing, so the next start-up tries again. The
// start-up calls it only when PrefsModule::gBackUpBySchedule is on.
void checkForScheduledBackup();

} // namespace Globals
