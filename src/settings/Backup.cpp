#include "settings/Backup.h"

#include "manager/ProjectList.h"
#include "projectfile/ProjectValues.h"
#include "settings/FileManager.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace Globals {

std::function<void(const QString&)> backupNotice;

void showBackupNotice(const QString& text)
{
    if (backupNotice)
        backupNotice(text);
    else
        platform::services().message(nullptr, text);
}

bool farFewerProjects(qsizetype inDataFolder, qsizetype inPreviousCopy)
{
    return inPreviousCopy > 0 && inDataFolder * 2 < inPreviousCopy;
}

namespace {

// When the newest project of a folder was changed, as a date.
QString newestProjectDate(const QString& folder)
{
    const qint64 newest = projectList::newestProjectTime(folder);
    return newest == 0 ? QStringLiteral("none")
                       : platform::sqlDate(QDateTime::fromMSecsSinceEpoch(newest).date());
}

// Whether the user keeps the previous copy when in doubt: asked, or kept
// and told at start.
bool keepsOldCopy(WhenInDoubt doubt, const QString& keptText, const QString& question, const QString& detail)
{
    if (doubt == WhenInDoubt::KeepOldCopy) {
        showBackupNotice(keptText);
        return true;
    }
    return platform::services().ask(nullptr, question, detail, {kBackUpAnywayText, kKeepOldCopyText}, 1, 1) != 0;
}

// What a new copy holds of the project files cut short in it.
struct CutInCopy {
    QStringList wholeKept;   // the previous copy's whole copy put in their place
    QStringList heldCut;     // held as they are: the previous copy holds none whole of that name
    QStringList earlierKept; // whole projects of the previous copy kept under names the new one lacks
    QString error;           // a copy that failed: the new copy is incomplete
};

// The previous copy's whole project files that go into the new copy in
// place of those cut short in it (cut): a file cut short (a crash, a copy
// stopped part-way, an emptied file) never sends the last whole copy of a
// project to the Trash, and the other projects are still backed up as they
// are now. A file cut short of which the previous copy holds no whole copy
// of that name may be a project renamed since (its whole copy under the
// earlier name) or a new one: the previous copy's whole projects that the
// new copy lacks are kept as well, until no such file is left.
CutInCopy keepWholeCopies(const QString& previous, const QString& made, const QStringList& cut)
{
    CutInCopy out;
    const auto keep = [&](const QString& name, QStringList& kept) {
        QString error;
        if (!platform::copyItemReplacing(platform::child(previous, name), platform::child(made, name), &error)) {
            out.error = QDir::toNativeSeparators(platform::child(previous, name)) + QStringLiteral(": ") + error;
            return false;
        }
        kept << name;
        return true;
    };
    for (const QString& name : cut) {
        if (projectfile::readsWhole(platform::child(previous, name)) != true)
            out.heldCut << name;
        else if (!keep(name, out.wholeKept))
            return out;
    }
    if (out.heldCut.isEmpty())
        return out;
    for (const projectList::ListedFile& file : projectList::listProjectFiles(previous))
        if (platform::itemInfo(platform::child(made, file.name)).kind == platform::ItemKind::Missing &&
            projectfile::readsWhole(file.path) == true && !keep(file.name, out.earlierKept))
            return out;
    return out;
}

// What a backup made says of the files cut short it met, "" for none.
QString cutFilesNotice(const CutInCopy& cut)
{
    QStringList parts;
    if (!cut.wholeKept.isEmpty()) {
        parts << kBackupKeptWholeCopiesText.arg(cut.wholeKept.join(u'\n'));
        if (!cut.heldCut.isEmpty())
            parts << kBackupAlsoHoldsCutFilesText.arg(cut.heldCut.join(u'\n'));
    } else if (!cut.heldCut.isEmpty()) {
        parts << kBackupHoldsCutFilesText.arg(cut.heldCut.join(u'\n'));
    }
    if (!cut.earlierKept.isEmpty())
        parts << kBackupKeptEarlierNamesText.arg(cut.earlierKept.join(u'\n'));
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace

BackupResult doBackup(WhenInDoubt doubt)
{
    const QString backup = PrefsModule::gBackupFolder;
    // The data folder's own path, its links resolved: a data folder reached
    // through a link is copied, not the link to it. Links inside it stay
    // links in the copy.
    const QString data = QFileInfo(PrefsModule::gDataFolder).canonicalFilePath();
    // Everything is checked before the previous copy goes to the Trash, so
    // that a backup that cannot be made never throws away the last good one.
    if (data.isEmpty() || !QFileInfo(data).isDir())
        return BackupResult::NoDataFolder;
    if (backup.isEmpty())
        return BackupResult::NoBackupFolder;
    // The default folder standing in for a data folder that was not there
    // at this start (its disk not mounted, Dropbox not there): its copy
    // would put the last copy of the user's projects in the Trash. A
    // scheduled backup is tried again at the next start.
    if (PrefsModule::dataFolderWasMissing() && platform::sameItem(data, PrefsModule::defaultDataFolder())) {
        showBackupNotice(kBackupDataFolderMissingText);
        return BackupResult::Refused;
    }
    if (!QFileInfo(backup).isDir()) {
        showBackupNotice(kBackupFolderMissingText);
        return BackupResult::BackupFolderMissing;
    }
    // The copy has the name Restore looks for, whatever the data folder is
    // called.
    const QString copy = platform::child(backup, PrefsModule::kDataFolderName);
    const platform::ItemKind previous = platform::itemInfo(copy).kind;
    // A backup folder inside the data folder would copy itself without
    // end; a data folder that is the previous copy would go to the Trash (a
    // previous copy that is a link is replaced, not followed).
    if (fileManagerModule::isSameOrInside(backup, data) ||
        (previous != platform::ItemKind::Link && fileManagerModule::isSameOrInside(data, copy))) {
        showBackupNotice(kBackupInsideDataText);
        return BackupResult::Refused;
    }
    // A data folder that lost most of its projects (emptied by a
    // synchronisation, a failed move) would put the last copy that holds
    // them in the Trash.
    if (previous == platform::ItemKind::Folder) {
        const qsizetype now = qsizetype(projectList::listProjectFiles(data).size());
        const qsizetype before = qsizetype(projectList::listProjectFiles(copy).size());
        if (farFewerProjects(now, before) &&
            keepsOldCopy(doubt, kBackupFewerProjectsKeptText.arg(now).arg(before), kBackupFewerProjectsQuestion,
                         kBackupFewerProjectsDetail.arg(now).arg(before)))
            return BackupResult::Kept;
        // A folder taken at a start after a stopped move (the other
        // place's, or one put back) and not backed up since may be an
        // older one than the last backup copied: the user says whether its
        // copy replaces that.
        if (PrefsModule::dataFolderWasChosenAtStart() &&
            keepsOldCopy(doubt, kBackupChosenAtStartKeptText, kBackupChosenAtStartQuestion,
                         kBackupChosenAtStartDetail.arg(newestProjectDate(data), newestProjectDate(copy))))
            return BackupResult::Kept;
    }
    // The new copy is made whole beside the previous one; only then does
    // it take the previous one's place, and the previous one go to the
    // Trash. A copy that fails (a full disk) is removed and the previous one
    // stays as it was.
    const fileManagerModule::FolderCopy made =
        fileManagerModule::copyFolderBeside(data, backup, QStringLiteral("backup"));
    if (made.folder.isEmpty()) {
        showBackupNotice(kBackupCopyFailedText.arg(std::max<qsizetype>(1, made.report.failed.size())) +
                         QStringLiteral("\n\n") + made.report.failed.value(0));
        return BackupResult::Failed;
    }
    // The copy as made is what replaces the previous one: a project file
    // cut short in it takes the previous copy's whole copy in its place.
    CutInCopy cut;
    cut.heldCut = projectList::cutProjectFiles(made.folder);
    if (previous == platform::ItemKind::Folder && !cut.heldCut.isEmpty()) {
        cut = keepWholeCopies(copy, made.folder, cut.heldCut);
        if (!cut.error.isEmpty()) {
            QDir(made.folder).removeRecursively();
            showBackupNotice(kBackupWholeCopyFailedText + QStringLiteral("\n\n") + cut.error);
            return BackupResult::Failed;
        }
    }
    const platform::Replacement placed = platform::replaceSendingOldToTrash(made.folder, copy);
    if (!placed.placed) {
        QDir(made.folder).removeRecursively();
        showBackupNotice(placed.trashFailed ? kBackupTrashFailedText + QStringLiteral("\n\n") +
                                                  QDir::toNativeSeparators(copy) + QStringLiteral(": ") + placed.error
                                            : kBackupNotPlacedText.arg(placed.error));
        return BackupResult::Failed;
    }
    PrefsModule::chosenDataFolderBackedUp();
    // Files cut short are said whatever the message setting: the user is to
    // know which of them this copy holds as they were, and which it cannot
    // restore.
    if (const QString told = cutFilesNotice(cut); !told.isEmpty())
        showBackupNotice(told);
    else if (!gBackupMessageOff)
        showBackupNotice(kBackupCompleteText);
    return BackupResult::Done;
}

bool backupIsDue(double nowSeconds, double lastBackupSeconds, const QString& interval)
{
    const double days = std::floor((nowSeconds - lastBackupSeconds) / 86400.0 + 0.5);
    return days >= platform::val(interval);
}

void checkForScheduledBackup()
{
    const double now = static_cast<double>(platform::totalSeconds(platform::now()));
    if (!backupIsDue(now, PrefsModule::gLastBackUp, PrefsModule::gBackUpInterval))
        return;
    // A backup that was due but not made (its disk not mounted, a refused
    // or failed copy) is tried again at the next start.
    // Nobody is there to ask at start: a data folder that lost most of its
    // projects, or was chosen at a start and not backed up since, keeps the
    // previous copy, and the notice says why.
    // Only a backup made is recorded: the page shows no date of one that
    // was not, and the next start tries again.
    if (doBackup(WhenInDoubt::KeepOldCopy) == BackupResult::Done)
        PrefsModule::gLastBackUp = now;
}

} // namespace Globals
