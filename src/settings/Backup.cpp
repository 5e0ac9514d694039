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
#include <QHash>
#include <QMap>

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
    QStringList renamedKept; // whole projects of the previous copy kept for the rows they share with
                             // one of those, "earlier name (now new name)"
    QStringList rowless;     // of heldCut, those that hold no complete row to compare
    QStringList earlierKept; // for those, every whole project of the previous copy the new one lacks
    QString error;           // a copy that failed: the new copy is incomplete
};

// The complete rows of a project file as the project reader reads them
// (sessions, expenses and flat-rate items before the end of its rows or the
// cut; a line cut in two is none), each by what stays of it through the
// edits of a renamed project: a session by its day, minutes and
// description (billing it or a new rate changes the rest), an item by its
// amount and tax. Empty for a file that holds none, or a NUL.
QHash<QString, int> rowsOf(const projectfile::ProjectValues& file)
{
    QHash<QString, int> rows;
    const QChar sep(0x1f);
    for (const projectfile::SessionValues& s : file.sessions)
        ++rows[u's' + s.date.toString(Qt::ISODate) + sep + s.minutes + sep + s.description];
    for (const projectfile::ItemValues& e : file.expenses)
        ++rows[u'e' + e.amount + sep + e.taxPercent];
    for (const projectfile::ItemValues& f : file.flatRates)
        ++rows[u'f' + f.amount + sep + f.taxPercent];
    return rows;
}

qsizetype sharedRows(const QHash<QString, int>& a, const QHash<QString, int>& b)
{
    qsizetype shared = 0;
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        shared += std::min(it.value(), b.value(it.key()));
    return shared;
}

// The previous copy's whole project files that go into the new copy in
// place of those cut short in it (cut): a file cut short (a crash, a copy
// stopped part-way, an emptied file) never sends the last whole copy of a
// project to the Trash, and the other projects are still backed up as they
// are now. A file cut short of which the previous copy holds no whole copy
// of that name may be a project renamed since, its whole copy there under
// the earlier name, or a new one: of the previous copy's whole projects
// that the new copy lacks, the one that shares the most of its complete
// rows (all that share as many) is kept as well. One that holds no complete
// row tells nothing: then every one of them is kept.
CutInCopy keepWholeCopies(const QString& previous, const QString& made, const QStringList& cut)
{
    CutInCopy out;
    const auto keep = [&](const QString& name, QStringList& kept, const QString& told) {
        QString error;
        if (!platform::copyItemReplacing(platform::child(previous, name), platform::child(made, name), &error)) {
            out.error = QDir::toNativeSeparators(platform::child(previous, name)) + QStringLiteral(": ") + error;
            return false;
        }
        kept << told;
        return true;
    };
    for (const QString& name : cut) {
        if (projectfile::readsWhole(platform::child(previous, name)) != true)
            out.heldCut << name;
        else if (!keep(name, out.wholeKept, name))
            return out;
    }
    if (out.heldCut.isEmpty())
        return out;
    QList<projectfile::FileRef> lacking;
    for (const projectList::ListedFile& file : projectList::listProjectFiles(previous))
        if (platform::itemInfo(platform::child(made, file.name)).kind == platform::ItemKind::Missing &&
            projectfile::readsWhole(file.path) == true)
            lacking << projectfile::FileRef{file.name, file.path};
    if (lacking.isEmpty())
        return out;
    QList<projectfile::FileRef> held;
    for (const QString& name : out.heldCut)
        held << projectfile::FileRef{name, platform::child(made, name)};
    projectfile::ValueRequest request;
    request.sessions = projectfile::SessionPick::All;
    request.items = true;
    std::vector<QHash<QString, int>> lackingRows;
    for (const projectfile::ProjectValues& file : projectfile::readAllProjectValues(lacking, request))
        lackingRows.push_back(rowsOf(file));
    // Each earlier name kept, with the files cut short that come from it.
    QMap<QString, QStringList> from;
    for (const projectfile::ProjectValues& file : projectfile::readAllProjectValues(held, request)) {
        const QHash<QString, int> rows = rowsOf(file);
        if (rows.isEmpty()) {
            out.rowless << file.file.name;
            continue;
        }
        std::vector<qsizetype> shared;
        for (const QHash<QString, int>& candidate : lackingRows)
            shared.push_back(sharedRows(rows, candidate));
        const qsizetype most = *std::max_element(shared.begin(), shared.end());
        for (qsizetype i = 0; most > 0 && i < lacking.size(); ++i)
            if (shared[size_t(i)] == most)
                from[lacking[i].name] << file.file.name;
    }
    for (const projectfile::FileRef& file : lacking) {
        bool kept = true;
        if (from.contains(file.name))
            kept = keep(file.name, out.renamedKept,
                        QStringLiteral("%1 (now %2)").arg(file.name, from[file.name].join(QStringLiteral(", "))));
        else if (!out.rowless.isEmpty())
            kept = keep(file.name, out.earlierKept, file.name);
        if (!kept)
            return out;
    }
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
    if (!cut.renamedKept.isEmpty())
        parts << kBackupKeptRenamedText.arg(cut.renamedKept.join(u'\n'));
    if (!cut.earlierKept.isEmpty()) {
        QStringList quoted;
        for (const QString& name : cut.rowless)
            quoted << u'"' + name + u'"';
        parts << kBackupKeptEarlierNamesText.arg(quoted.join(QStringLiteral(", ")), cut.earlierKept.join(u'\n'));
    }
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
    cut.heldCut = projectList::cutProjectFiles(made.folder,
                                               [&copy](const QString& name) { return platform::child(copy, name); });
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
