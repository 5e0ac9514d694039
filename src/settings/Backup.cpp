#include "settings/Backup.h"

#include "manager/ProjectList.h"
#include "projectfile/ProjectFileFormat.h"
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
#include <QSet>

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
    QStringList wholeKept;   // the previous copy's whole copy of that name put in their place
    QStringList heldCut;     // held as they are: the previous copy holds none whole of that name that
                             // shares a row with them
    QStringList otherOfName; // of heldCut, those of whose name the previous copy holds a whole file
                             // that shares none of their rows: another project
    QStringList renamedKept; // whole projects of the previous copy kept for rows they share with those
                             // that the new copy holds in no whole file, "earlier name (now names)" and
                             // ", kept as name" where another item has the earlier name
    QStringList rowless;     // of heldCut, those that hold no complete row to compare
    QStringList earlierKept; // for those, every whole project of the previous copy the new one lacks
    QString error;           // a copy that failed: the new copy is incomplete
};

// The complete rows of a project file as the project reader reads them
// (sessions, expenses and flat-rate items before the end of its rows or the
// cut; a line cut in two is none), each by what stays of it through the
// edits of a renamed project: a session by its day, minutes and
// description (billing it or a new rate changes the rest), an item by its
// amount and tax. None for a file that holds none, or a NUL.
template<typename Take>
void forEachRow(const projectfile::ProjectValues& file, const Take& take)
{
    const QChar sep(0x1f);
    for (const projectfile::SessionValues& s : file.sessions)
        take(u's' + s.date.toString(Qt::ISODate) + sep + s.minutes + sep + s.description);
    for (const projectfile::ItemValues& e : file.expenses)
        take(u'e' + e.amount + sep + e.taxPercent);
    for (const projectfile::ItemValues& f : file.flatRates)
        take(u'f' + f.amount + sep + f.taxPercent);
}

// Rows as forEachRow gives them, each once.
using RowKeys = QSet<QString>;

// What the backup reads of a project file: its rows, and to its end.
projectfile::ValueRequest rowsRequest()
{
    projectfile::ValueRequest request;
    request.sessions = projectfile::SessionPick::All;
    request.items = true;
    return request;
}

// A project file as the backup weighs it against the files cut short.
struct Weighed {
    QString name;
    bool whole = false;
    RowKeys shared;    // its rows that are among those looked for
    bool kept = false; // put into the new copy
};

// Reads each project file of a folder once, but those named in skipped:
// whether it is a whole copy of its project, judged as the files of the new
// copy are (projectfile::takenWhole: one that reads whole only as an older
// layout is cut short in a folder that holds the marker of the present
// layout, as every backup copy of a data folder of it does), and which of
// its rows are among keys. The files are read in parts, so that no more
// than a part's rows are held at once however many projects the folder
// holds.
std::vector<Weighed> weighFiles(const QString& folder, const QStringList& skipped, const RowKeys& keys)
{
    constexpr qsizetype kPart = 256;
    const bool present = projectfile::holdsPresentLayout(folder);
    std::vector<Weighed> out;
    QList<projectfile::FileRef> part;
    const auto readPart = [&] {
        for (const projectfile::ProjectValues& file : projectfile::readAllProjectValues(part, rowsRequest())) {
            Weighed w{file.file.name, projectfile::takenWhole(file.wholeness(), present, std::nullopt), {}, false};
            forEachRow(file, [&](const QString& key) {
                if (keys.contains(key))
                    w.shared.insert(key);
            });
            out.push_back(std::move(w));
        }
        part.clear();
    };
    for (const projectList::ListedFile& file : projectList::listProjectFiles(folder)) {
        if (skipped.contains(file.name))
            continue;
        part << projectfile::FileRef{file.name, file.path};
        if (part.size() == kPart)
            readPart();
    }
    readPart();
    return out;
}

// The previous copy's whole project files that go into the new copy (made)
// for those cut short in it (cut), known by what they hold, never by a
// name alone: a file cut short (a crash, a copy stopped part-way, an
// emptied file) never sends the last whole copy of its work to the Trash,
// and the other projects are still backed up as they are now.
// - A whole file of the same name (letter case and Unicode form aside)
//   takes its place, under the name the file cut short has now, when it
//   shares a row with it, or when the file cut short holds none to
//   compare. One that shares none is another project (the name taken over since by a new one, by a
//   swap, or one made anew after a removal): the file cut short is held as
//   it is, and named.
// - Every other whole file of the previous copy that shares rows with a
//   file cut short, rows the new copy holds in no whole file (a project
//   renamed, or merged into the one cut short), stays as well, under its
//   earlier name or, where another item has that name now, a free one.
//   A project the user deleted shares no row with any and is not kept.
// - A file cut short with no complete row tells nothing of where it comes
//   from: then every whole project of the previous copy whose name the new
//   one lacks stays.
// Each file of the previous copy is read once, and those of the new copy
// only when a file of the previous one may need keeping.
CutInCopy keepWholeCopies(const QString& previous, const QString& made, const QStringList& cut)
{
    CutInCopy out;
    const auto keep = [&](const QString& name, const QString& as) {
        QString error;
        if (platform::copyItemReplacing(platform::child(previous, name), platform::child(made, as), &error))
            return true;
        out.error = QDir::toNativeSeparators(platform::child(previous, name)) + QStringLiteral(": ") + error;
        return false;
    };
    QList<projectfile::FileRef> cutFiles;
    for (const QString& name : cut)
        cutFiles << projectfile::FileRef{name, platform::child(made, name)};
    std::vector<RowKeys> cutRows;
    RowKeys allCutRows;
    for (const projectfile::ProjectValues& file : projectfile::readAllProjectValues(cutFiles, rowsRequest())) {
        RowKeys rows;
        forEachRow(file, [&](const QString& key) { rows.insert(key); });
        allCutRows.unite(rows);
        cutRows.push_back(std::move(rows));
    }
    std::vector<Weighed> earlier = weighFiles(previous, {}, allCutRows);
    // Rows of the files cut short that the new copy holds in a whole file.
    RowKeys held;
    for (qsizetype i = 0; i < cut.size(); ++i) {
        const auto same = std::find_if(earlier.begin(), earlier.end(),
                                       [&](const Weighed& w) { return w.whole && platform::sameName(w.name, cut[i]); });
        if (same != earlier.end() && (cutRows[size_t(i)].isEmpty() || same->shared.intersects(cutRows[size_t(i)]))) {
            // Under the name it has now, also after a rename in letter case.
            if (!keep(same->name, cut[i]))
                return out;
            out.wholeKept << cut[i];
            same->kept = true;
            held.unite(same->shared);
            continue;
        }
        out.heldCut << cut[i];
        if (cutRows[size_t(i)].isEmpty())
            out.rowless << cut[i];
        else if (same != earlier.end())
            out.otherOfName << cut[i];
    }
    const auto notHeld = [&](const Weighed& w) { return w.whole && !w.kept && !(w.shared - held).isEmpty(); };
    if (std::any_of(earlier.begin(), earlier.end(), notHeld))
        for (const Weighed& now : weighFiles(made, cut, allCutRows - held))
            if (now.whole)
                held.unite(now.shared);
    for (Weighed& w : earlier) {
        if (!notHeld(w))
            continue;
        const RowKeys alone = w.shared - held;
        QStringList from;
        for (qsizetype c = 0; c < cut.size(); ++c)
            if (cutRows[size_t(c)].intersects(alone))
                from << cut[c];
        // A name taken in another letter case or Unicode form is taken too:
        // a restore would take both for one project.
        const QString as = fileManagerModule::freeName(made, w.name);
        if (!keep(w.name, as))
            return out;
        w.kept = true;
        out.renamedKept << QStringLiteral("%1 (now %2)").arg(w.name, from.join(QStringLiteral(", "))) +
                               (as == w.name ? QString() : QStringLiteral(", kept as ") + as);
    }
    if (out.rowless.isEmpty())
        return out;
    for (const Weighed& w : earlier) {
        if (!w.whole || w.kept || fileManagerModule::freeName(made, w.name) != w.name)
            continue;
        if (!keep(w.name, w.name))
            return out;
        out.earlierKept << w.name;
    }
    return out;
}

// What a backup made says of the files cut short it met, and of the items
// it holds under other names, "" for none.
QString madeNotice(const CutInCopy& cut, const QList<fileManagerModule::Renamed>& renamed)
{
    QStringList parts;
    if (!cut.wholeKept.isEmpty()) {
        parts << kBackupKeptWholeCopiesText.arg(cut.wholeKept.join(u'\n'));
        if (!cut.heldCut.isEmpty())
            parts << kBackupAlsoHoldsCutFilesText.arg(cut.heldCut.join(u'\n'));
    } else if (!cut.heldCut.isEmpty()) {
        parts << kBackupHoldsCutFilesText.arg(cut.heldCut.join(u'\n'));
    }
    if (!cut.otherOfName.isEmpty())
        parts << kBackupOtherProjectsOfNamesText.arg(cut.otherOfName.join(u'\n'));
    if (!cut.renamedKept.isEmpty())
        parts << kBackupKeptRenamedText.arg(cut.renamedKept.join(u'\n'));
    if (!cut.earlierKept.isEmpty()) {
        QStringList quoted;
        for (const QString& name : cut.rowless)
            quoted << u'"' + name + u'"';
        parts << kBackupKeptEarlierNamesText.arg(quoted.join(QStringLiteral(", ")), cut.earlierKept.join(u'\n'));
    }
    if (!renamed.isEmpty()) {
        QStringList names;
        for (const fileManagerModule::Renamed& item : renamed)
            names << QStringLiteral("%1 (as %2)").arg(item.from, item.to);
        parts << (parts.isEmpty() ? kBackupNamesTakenAsOneText : kBackupAlsoNamesTakenAsOneText).arg(names.join(u'\n'));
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
    // Files cut short, and items held under other names, are said whatever
    // the message setting: the user is to know which of them this copy
    // holds as they were, which it cannot restore, and where each is.
    if (const QString told = madeNotice(cut, made.renamed); !told.isEmpty())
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
