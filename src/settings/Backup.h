#pragma once
// The backup of the data folder: one copy of the whole data folder, always
// named "Hourvane Projects", inside the backup folder the user chose
// ("Hourvane4 Backup"). Each backup makes a new complete copy beside the
// previous one and only then moves the previous one to the Trash, so a
// backup that fails part-way (a full disk) leaves the last good copy, a
// data folder that lost most of its projects, or that the user took at
// start after a stopped move, never replaces it unasked, and a project
// file cut short takes the last copy's whole file of that project in its
// place in the new one.

#include <QString>
#include <functional>

namespace Globals {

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
// new backup holds the last backup's whole copy of it in its place (of
// that name, sharing a row with it or when it holds none to compare), so
// that a backup never sends the last whole copy of a project to the Trash
// and the other projects are still backed up. Said even with the message
// turned off. %1: their names, one a line.
inline const QString kBackupKeptWholeCopiesText = QStringLiteral(
    "Backup Complete, but these project files of the data folder are cut short or empty, so the backup holds "
    "the whole copies the last backup held of them in their place. Restore each of them from it (Restore, "
    "Individual Project):\n%1");
// Of which the last backup holds no whole copy of that name that shares a
// row with them: the backup holds them as they are. The first text alone,
// the second after the one above.
inline const QString kBackupHoldsCutFilesText = QStringLiteral(
    "Backup Complete, but these project files in it are cut short or empty and cannot be opened from it:\n%1");
inline const QString kBackupAlsoHoldsCutFilesText =
    QStringLiteral("These project files in it are cut short or empty and cannot be opened from it:\n%1");
// Of those held as they are, the ones whose name the last backup gives to
// a whole file that holds none of their lines: another project (the name
// taken over since by a new project, a swap, or one made anew after a
// removal), which never stands in for them. %1: their names, one a line.
inline const QString kBackupOtherProjectsOfNamesText = QStringLiteral(
    "The last backup's files of these names hold none of their lines: they were other projects (renamed or "
    "removed since), so they do not take their place:\n%1");
// The last backup's whole projects that share rows with files cut short,
// rows this backup would hold in no whole file otherwise (a project
// renamed, merged into another, or whose name another took since), stay
// in the backup. %1: one a line, "earlier name (now names of the files cut
// short)", followed by ", kept as name" where another item has the earlier
// name now.
inline const QString kBackupKeptRenamedText = QStringLiteral(
    "The last backup holds lines of those files in whole projects of which this backup would hold no whole copy "
    "otherwise (renamed, merged into another, or their names taken since): those whole copies are kept in this one "
    "as they were:\n%1");
// A file cut short before its first complete row tells nothing of where it
// comes from: the last backup's whole projects that the data folder no
// longer holds all stay. %1: those files, quoted, %2: the projects kept.
inline const QString kBackupKeptEarlierNamesText = QStringLiteral(
    "These files cut short hold no complete line to compare, so nothing tells which project of the last backup "
    "they were: %1. One of them may be a project renamed since, so the projects of the last backup that the "
    "data folder no longer holds are kept in this one as they were:\n%2");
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
