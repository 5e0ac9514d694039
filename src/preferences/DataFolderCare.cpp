#include "preferences/DataFolderCare.h"

#include "app/App.h"
#include "manager/ProjectList.h"
#include "manager/ProjectStore.h"
#include "manager/projclientmanager.h"
#include "projectfile/FolderRecords.h"
#include "projectfile/InvoiceCopies.h"
#include "projectfile/InvoiceNumbers.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectHistory.h"
#include "projectfile/ProjectValues.h"
#include "projectwindow/controls/FileLister.h"
#include "settings/Backup.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"
#include "sidewindows/SideWindows.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/SharedList.h"
#include "platform/Text.h"
#include "platform/Windows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMultiHash>
#include <QSet>

#include <algorithm>

namespace dataFolderCare {

namespace {

const QString kPositionsFileName = QStringLiteral("Hourvane_WindowData");

bool samePlace(const QString& a, const QString& b) { return QDir::cleanPath(a) == QDir::cleanPath(b); }

// The records at the top of the data folder that a restore joins the
// backup's to, never sets back: the project history, and the records of
// invoice numbers given and of the copies of invoices that went out.
bool joinedOnRestore(const QString& name)
{
    return name == projectfile::kProjectHistoryFileName || name == projectfile::kInvoiceNumbersFileName
           || name == projectfile::kInvoiceCopiesFileName;
}

// The record of invoices of a backup (file, named so) joined to the data
// folder's; "" or why not. Every line of it and of the conflict copies
// beside it goes, each once: the join into the data folder's record keeps
// what the record keeps.
QString joinInvoiceRecordOf(const QString& file, const QString& dataFolder)
{
    const platform::ListFileRead read = platform::readJoinedListFile(file, projectfile::joinNumberLines);
    if (!read.ok)
        return QStringLiteral("the backup's copy cannot be read");
    return QFileInfo(file).fileName() == projectfile::kInvoiceCopiesFileName
               ? projectfile::joinInvoiceCopies(dataFolder, read.lines)
               : projectfile::joinInvoiceNumbers(dataFolder, read.lines);
}

void stepDone(const QString& step)
{
    if (moveStepDone)
        moveStepDone(step);
}

} // namespace

std::function<bool(const QString&, const QString&)> renameFolder = [](const QString& from, const QString& to) {
    return QDir().rename(from, to);
};

std::function<void(const QString&)> moveStepDone;

Place makeBackupFolder(const QString& chosen, const QString& dataFolder)
{
    Place place;
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) {
        place.error = kCannotCreateBackupText;
        return place;
    }
    const QString folder = platform::child(chosen, kBackupFolderName);
    if (!dataFolder.isEmpty() && (fileManagerModule::isSameOrInside(folder, dataFolder) ||
                                  fileManagerModule::isSameOrInside(dataFolder, folder))) {
        place.error = Globals::kBackupInsideDataText;
        return place;
    }
    const QFileInfo info(folder);
    if (!info.isDir() && (info.exists() || info.isSymLink() || !QDir().mkdir(folder))) {
        place.error = kCannotCreateBackupText;
        return place;
    }
    place.folder = folder;
    return place;
}

QString backupCopyOf(const QString& backupFolder)
{
    return backupFolder.isEmpty() ? QString() : platform::child(backupFolder, QStringLiteral("Hourvane Projects"));
}

bool isCutProjectCopy(const QString& file, const QString& backupCopy, const QString& replaced)
{
    // A project file stands at the top of the backup copy; the notes and
    // the lists of its subfolders are no project files.
    const QString folder = QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath();
    return !folder.isEmpty() && folder == QFileInfo(backupCopy).canonicalFilePath() &&
           FileLister::isListed(QFileInfo(file)) &&
           projectfile::takenWhole(file, projectfile::holdsPresentLayout(backupCopy), replaced) == false;
}

QHash<QString, QString> restoreNames(const QStringList& backupNames, const QStringList& dataNames,
                                     QStringList* unplaced)
{
    const QSet<QString> inData(dataNames.cbegin(), dataNames.cend());
    const QSet<QString> inBackup(backupNames.cbegin(), backupNames.cend());
    // The data folder's names that no file of the backup holds as they
    // stand, by the name the user knows.
    QMultiHash<QString, QString> free;
    for (const QString& name : dataNames)
        if (!inBackup.contains(name))
            free.insert(platform::nameKey(name), name);
    // How many of the backup's names that the data folder lacks as they
    // stand may stand for each of them.
    QHash<QString, int> wanted;
    for (const QString& name : backupNames)
        if (!inData.contains(name))
            for (const QString& there : free.values(platform::nameKey(name)))
                ++wanted[there];
    QHash<QString, QString> names;
    for (const QString& name : backupNames) {
        const QStringList there = inData.contains(name) ? QStringList() : free.values(platform::nameKey(name));
        if (there.isEmpty())
            names.insert(name, name);
        else if (there.size() == 1 && wanted.value(there.first()) == 1)
            names.insert(name, there.first());
        else if (unplaced)
            *unplaced << name;
    }
    return names;
}

namespace {

// The names of the files and links of a folder (none of one missing).
QStringList fileNamesIn(const QString& folder)
{
    QStringList names;
    for (const QString& name : platform::folderEntries(folder)) {
        const platform::ItemKind kind = platform::itemInfo(platform::child(folder, name)).kind;
        if (kind == platform::ItemKind::File || kind == platform::ItemKind::Link)
            names << name;
    }
    return names;
}

// A folder's path relative to the backup copy, "" at its top (links
// resolved on both sides).
QString placeInCopy(const QString& backupCopy, const QString& folder)
{
    const QString copy = QFileInfo(backupCopy).canonicalFilePath();
    const QString inside = QFileInfo(folder).canonicalFilePath();
    if (copy.isEmpty() || inside.isEmpty() || inside == copy)
        return QString();
    return QDir(copy).relativeFilePath(inside);
}

// The names a restore gives the files of a folder of the backup copy in
// the data folder's folder of its place (restoreNames). A file the backup
// holds under another name than the data folder's, because the backup disk
// takes two names as one (Globals::readBackupNames), goes back onto the
// file it was copied from where that stands there, so that a restore onto
// the folder it came from adds no second copy of it; elsewhere (an emptied
// folder) it comes back under its name in the backup, with the side files
// that the backup gave the same name.
QHash<QString, QString> namesBetween(const QString& backupCopy, const QString& backupFolder,
                                     const QString& dataFolder, QStringList* unplaced = nullptr)
{
    const QString folder = placeInCopy(backupCopy, backupFolder);
    QStringList backupNames = fileNamesIn(backupFolder);
    if (folder.isEmpty())
        backupNames.removeAll(Globals::kBackupNamesFileName);
    const QStringList dataNames = fileNamesIn(dataFolder);
    QHash<QString, QString> names = restoreNames(backupNames, dataNames, unplaced);
    const QHash<QString, QString> copiedAs = Globals::readBackupNames(backupCopy);
    for (auto it = copiedAs.cbegin(); it != copiedAs.cend(); ++it) {
        const QFileInfo inCopy(it.key()), own(it.value());
        const QString there = inCopy.path() == QLatin1String(".") ? QString() : inCopy.path();
        if (there != folder || inCopy.path() != own.path() || names.value(inCopy.fileName()) != inCopy.fileName())
            continue;
        const QString ownName = own.fileName();
        if (dataNames.contains(ownName) && !backupNames.contains(ownName) && !names.values().contains(ownName))
            names.insert(inCopy.fileName(), ownName);
    }
    return names;
}

// The data folder a restore writes into: one reached through a link is
// restored into, not refused for being a link.
QString restoreTarget(const QString& dataFolder)
{
    const QString resolved = QFileInfo(dataFolder).canonicalFilePath();
    return resolved.isEmpty() ? dataFolder : resolved;
}

// The backup's project files cut short, beside the data folder's files they
// would replace.
QStringList cutCopies(const QString& backupCopy, const QString& target)
{
    const QHash<QString, QString> names = namesBetween(backupCopy, backupCopy, target);
    return projectList::cutProjectFiles(
        backupCopy, [&](const QString& name) { return platform::child(target, names.value(name, name)); });
}

void planFolder(const QString& backupCopy, const QString& backupFolder, const QString& dataFolder,
                const QString& prefix, const QSet<QString>& projects, RestorePlan& plan)
{
    QStringList unplaced;
    const QHash<QString, QString> names = namesBetween(backupCopy, backupFolder, dataFolder, &unplaced);
    for (const QString& name : std::as_const(unplaced))
        plan.unplaced << prefix + name;
    for (const QString& name : platform::folderEntries(backupFolder)) {
        const QString from = platform::child(backupFolder, name);
        if (platform::itemInfo(from).kind == platform::ItemKind::Folder) {
            if (platform::itemInfo(platform::child(dataFolder, name)).kind == platform::ItemKind::Folder)
                planFolder(backupCopy, from, platform::child(dataFolder, name), prefix + name + u'/', {}, plan);
            continue;
        }
        // The project history and the records of invoices are joined,
        // never replaced (restoreAll).
        if (!names.contains(name) || (prefix.isEmpty() && joinedOnRestore(name)))
            continue;
        const QString placed = names.value(name);
        const QString to = platform::child(dataFolder, placed);
        const platform::ItemKind there = platform::itemInfo(to).kind;
        if (there == platform::ItemKind::File || there == platform::ItemKind::Link) {
            if (!fileManagerModule::holdSame(from, to))
                plan.replaced << (placed == name
                                      ? prefix + placed
                                      : QStringLiteral("%1 (\"%2\" in the backup)").arg(prefix + placed, name));
        } else if (there == platform::ItemKind::Missing && projects.contains(name)) {
            plan.added << name;
        }
    }
}

} // namespace

RestorePlan planRestoreAll(const QString& backupCopy, const QString& dataFolder)
{
    const QString target = restoreTarget(dataFolder);
    RestorePlan plan;
    plan.cut = cutCopies(backupCopy, target);
    QSet<QString> projects;
    for (const projectList::ListedFile& file : projectList::listProjectFiles(backupCopy))
        projects.insert(file.name);
    planFolder(backupCopy, backupCopy, target, QString(), projects, plan);
    return plan;
}

namespace {

// A project file of the backup restored into the data folder: its name in
// the backup, the name it takes there, and whether it replaced a file
// standing there.
struct RestoredProject {
    QString was;
    QString now;
    bool replaced = false;
};

// Records each project that the restore brought back as that project
// coming back, so that every reader (a window on another computer, the
// backup, the synchronisation) takes it for the same project. The backup's
// own history tells which project stood under the name then: one recorded
// removed or merged away since is brought back, undoing that removal; where
// another project took its name since, that one is recorded removed (the
// restore sends its file to the Trash). One that stood all along is
// recorded restored where the restore replaced its file, and only there:
// put back on purpose to an earlier version. Gives "" or why the record
// could not be written.
QString recordRestored(const QString& backupCopy, const QString& target, const QList<RestoredProject>& restored)
{
    if (restored.isEmpty())
        return QString();
    const QSet<QString> known = projectfile::eventIds(projectfile::readProjectHistory(backupCopy));
    const QList<projectfile::ProjectEvent> all = projectfile::readProjectHistory(target);
    QList<projectfile::ProjectEvent> events;
    for (const RestoredProject& p : restored) {
        const projectfile::Fate fate = projectfile::fateSince(all, known, p.was);
        // Only a recorded removal is undone: a backup whose record does not
        // hold the project's making (made before there was a record) tells
        // nothing of what stood under the name.
        const bool removed = fate.kind == projectfile::Fate::Removed || fate.kind == projectfile::Fate::Merged ||
                             fate.kind == projectfile::Fate::RemovedAndMadeAnew;
        if (!removed || fate.gone.isEmpty()) {
            if (p.replaced) {
                projectfile::ProjectEvent put = projectfile::newEvent(projectfile::EventKind::Restored, {}, p.now);
                put.sum = platform::fileSum(platform::child(target, p.now));
                events << put;
            }
            continue;
        }
        if (fate.kind == projectfile::Fate::RemovedAndMadeAnew)
            events << projectfile::newEvent(projectfile::EventKind::Removed, p.now, {});
        projectfile::ProjectEvent back = projectfile::newEvent(projectfile::EventKind::BroughtBack, {}, p.now);
        back.undoes = fate.gone;
        // The copy it came back as, which a window that held it merges from.
        back.sum = platform::fileSum(platform::child(target, p.now));
        events << back;
    }
    return projectfile::recordProjectEvents(target, events);
}

bool isProjectFileOf(const QString& path, const QString& folder)
{
    return samePlace(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath()) &&
           FileLister::isProjectName(QFileInfo(path).fileName());
}

} // namespace

fileManagerModule::TreeCopy restoreAll(const QString& backupCopy, const QString& dataFolder,
                                       const fileManagerModule::Step& step, Restored* restored)
{
    const QString target = restoreTarget(dataFolder);
    QSet<QString> cut;
    for (const QString& name : cutCopies(backupCopy, target))
        cut.insert(platform::child(backupCopy, name));
    // Each file goes to the name the data folder gives it, by the names of
    // its folder on both sides as the restore first meets them.
    QHash<QString, QHash<QString, QString>> names;
    const auto placeOf = [&](const QString& from, const QString& namesake) {
        const QString source = QFileInfo(from).path();
        const QString folder = QFileInfo(namesake).path();
        auto it = names.constFind(source);
        if (it == names.cend())
            it = names.insert(source, namesBetween(backupCopy, source, folder));
        const QString name = QFileInfo(from).fileName();
        return it->contains(name) ? platform::child(folder, it->value(name)) : QString();
    };
    // Restored files take the time of the restore: they are the versions the
    // user now wants, and with the backup's older times the next
    // synchronisation would bring back the other computer's later versions
    // over them. A file that already holds the backup's bytes is not
    // replaced: it stays as it is, its time included, so that nothing takes
    // it for a version put back.
    QList<RestoredProject> projects;
    const auto noteCut = [&](const QString& from, const QString& to, bool replaced) {
        if (restored && cut.contains(from))
            restored->cut << QFileInfo(to).fileName();
        if (isProjectFileOf(from, backupCopy) && isProjectFileOf(to, target))
            projects.append({QFileInfo(from).fileName(), QFileInfo(to).fileName(), replaced});
    };
    const QString record = platform::child(backupCopy, Globals::kBackupNamesFileName);
    const QString history = platform::child(backupCopy, projectfile::kProjectHistoryFileName);
    const QStringList invoiceRecords{platform::child(backupCopy, projectfile::kInvoiceNumbersFileName),
                                     platform::child(backupCopy, projectfile::kInvoiceCopiesFileName)};
    const fileManagerModule::Replace replace = [&](const QString& item, const QString& namesake, QString* error) {
        // The backup's own record of names stays in the backup.
        if (item == record)
            return true;
        // A conflict copy a file service kept beside one of the records
        // below is joined with it, as the record is: never put in the place
        // of one the data folder holds.
        const QString name = QFileInfo(item).fileName();
        const QString copyOf =
            item == platform::child(backupCopy, name) ? projectfile::recordOfConflictCopy(name) : QString();
        const QString from = joinedOnRestore(copyOf) ? platform::child(backupCopy, copyOf) : item;
        // The project history only ever grows: the backup's events are
        // joined to the data folder's, never set back to them (what
        // happened since the backup stays recorded).
        if (from == history) {
            *error = projectfile::recordProjectEvents(target, projectfile::readProjectHistory(backupCopy));
            return error->isEmpty();
        }
        // Nor the records of invoices: a number given since the backup stays
        // given, a copy that went out since stays the last.
        if (invoiceRecords.contains(from)) {
            *error = joinInvoiceRecordOf(from, target);
            return error->isEmpty();
        }
        const QString to = placeOf(from, namesake);
        if (to.isEmpty()) {
            *error = kRestoreUnplacedOneText.arg(QFileInfo(from).fileName());
            return false;
        }
        if (fileManagerModule::holdSame(from, to)) {
            if (restored && cut.contains(from))
                restored->cut << QFileInfo(to).fileName();
            return true;
        }
        // The file replaced (whole, most often: the user's version since
        // the backup) goes to the Trash once the copy stands in its place,
        // never before: stopped in between, it waits beside its place, and
        // the next start sends it on (Leftovers.cpp).
        const bool replaces = platform::itemInfo(to).kind != platform::ItemKind::Missing;
        const platform::Replacement placed = platform::copySendingOldToTrash(from, to, platform::FileTime::Now);
        if (!placed.placed) {
            *error = placed.trashFailed
                         ? QStringLiteral("the file in the data folder could not be moved to the Trash (%1), so "
                                          "it was not replaced")
                               .arg(placed.error)
                         : placed.error;
            return false;
        }
        noteCut(from, to, replaces);
        if (restored && replaces)
            restored->trashed << QDir(target).relativeFilePath(to);
        return true;
    };
    fileManagerModule::TreeCopy copied =
        fileManagerModule::mergeFolder(backupCopy, target, step, platform::FileTime::Now, replace);
    if (const QString why = recordRestored(backupCopy, target, projects); !why.isEmpty())
        copied.failed << QStringLiteral("%1: %2").arg(projectfile::kProjectHistoryFileName, why);
    return copied;
}

namespace {

// What a file of the backup in folder (its links resolved) is restored
// relative to: the backup copy, or the folder of a whole copy kept apart
// beside it (Globals::kKeptCopiesFolderName), which holds a project and
// its side files at their places. "" for a folder outside both.
QString restoreRoot(const QString& folder, const QString& backupCopy)
{
    const QString copy = QFileInfo(backupCopy).canonicalFilePath();
    if (folder.isEmpty() || copy.isEmpty())
        return QString();
    if (folder == copy || folder.startsWith(copy + u'/'))
        return copy;
    const QString kept = QFileInfo(platform::child(QFileInfo(copy).path(), Globals::kKeptCopiesFolderName))
                             .canonicalFilePath();
    if (kept.isEmpty() || !folder.startsWith(kept + u'/'))
        return QString();
    const QString entry = folder.mid(kept.size() + 1).section(u'/', 0, 0);
    return platform::isHiddenName(entry) ? QString() : platform::child(kept, entry);
}

} // namespace

QString restorePlace(const QString& file, const QString& backupCopy, const QString& dataFolder, QString* why)
{
    const platform::ItemKind kind = platform::itemInfo(file).kind;
    if (kind != platform::ItemKind::File && kind != platform::ItemKind::Link)
        return QString();
    // The folders on both sides with their links resolved; the file's own
    // name is kept as it is (a link is restored as a link).
    const QString folder = QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath();
    const QString copy = restoreRoot(folder, backupCopy);
    if (folder.isEmpty() || copy.isEmpty() || dataFolder.isEmpty())
        return QString();
    const QString name = QFileInfo(file).fileName();
    const QString relative = QDir(copy).relativeFilePath(platform::child(folder, name));
    if (relative == Globals::kBackupNamesFileName || relative == Globals::kKeptCopyMarkerName)
        return QString();
    // Under the name the data folder gives it.
    const QString there = QFileInfo(QDir::cleanPath(platform::child(dataFolder, relative))).path();
    QStringList unplaced;
    const QHash<QString, QString> names = namesBetween(copy, folder, there, &unplaced);
    if (unplaced.contains(name)) {
        if (why)
            *why = kRestoreUnplacedOneText.arg(name);
        return QString();
    }
    return platform::child(there, names.value(name, name));
}

QString restoreOne(const QString& file, const QString& backupCopy, const QString& dataFolder)
{
    if (!QFileInfo(dataFolder).isDir())
        return QStringLiteral("The data folder was not found.");
    QString why;
    const QString target = restorePlace(file, backupCopy, dataFolder, &why);
    if (target.isEmpty())
        return why.isEmpty() ? kNotInBackupText : why;
    const QString name = QFileInfo(target).fileName();
    // The records of invoices are the backup's joined to the data folder's.
    if ((name == projectfile::kInvoiceNumbersFileName || name == projectfile::kInvoiceCopiesFileName)
        && samePlace(QFileInfo(target).path(), dataFolder)) {
        if (const QString why = joinInvoiceRecordOf(file, dataFolder); !why.isEmpty())
            return QStringLiteral("The backup's record of %1 could not be joined to the data folder's: %2")
                .arg(name == projectfile::kInvoiceCopiesFileName ? QStringLiteral("the copies of invoices that went out")
                                                                 : QStringLiteral("invoice numbers"),
                     why);
        return QString();
    }
    if (platform::sameItem(file, target))
        return QStringLiteral("The file chosen is the project in the data folder itself, not a backup copy of "
                              "it. Please choose its copy in the backup folder.");
    const platform::ItemKind there = platform::itemInfo(target).kind;
    if (there == platform::ItemKind::Folder)
        return QStringLiteral("A folder named \"%1\" is in the data folder.").arg(name);
    // A file that already holds the copy's bytes is left as it is, its time
    // included, and nothing is recorded, as Restore All leaves it: nothing
    // was put back, and nothing may take it for a version put back.
    if (fileManagerModule::holdSame(file, target))
        return QString();
    const QString folder = QFileInfo(target).path();
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return QStringLiteral("The folder \"%1\" could not be made in the data folder.")
            .arg(QDir(dataFolder).relativeFilePath(folder));
    QString error;
    const QString copy = platform::copyBeside(file, folder, &error);
    if (copy.isEmpty())
        return QStringLiteral("The backup file could not be copied: %1").arg(error);
    // The time of the restore, as restoreAll gives it.
    platform::setModifiedNow(copy);
    // The copy takes the file's place first; the file it replaces goes to
    // the Trash after, so the project is never only in the Trash.
    const platform::Replacement placed = platform::replaceSendingOldToTrash(copy, target);
    if (placed.placed) {
        // The restore stands whether or not its record could be written.
        if (isProjectFileOf(target, dataFolder))
            if (const QString why = recordRestored(backupCopy, dataFolder,
                                                   {{QFileInfo(file).fileName(), name, there != platform::ItemKind::Missing}});
                !why.isEmpty())
                platform::services().message(platform::frontWindow(), projectStore::historyNotWrittenText(why));
        return QString();
    }
    QFile::remove(copy);
    if (placed.trashFailed)
        return QStringLiteral("The project file in the data folder could not be moved to the Trash (%1), so it "
                              "was not replaced.")
            .arg(placed.error);
    return QStringLiteral("The backup file could not be put in the data folder: %1").arg(placed.error);
}

Record preferencesRecord(const QString& previous, const QString& target)
{
    Record record;
    record.beforeInPlace = !samePlace(target, PrefsModule::defaultDataFolder());
    record.write = [previous](const QString& folder, QString* error) {
        const QString was = PrefsModule::gDataFolder;
        const QString wasDefault = PrefsModule::defaultFile;
        const QString wasGraphic = PrefsModule::invoiceGraphic;
        PrefsModule::gDataFolder = folder;
        followDataFolder(previous, folder);
        if (PrefsModule::savePrefsOnQuit(error))
            return true;
        PrefsModule::gDataFolder = was;
        PrefsModule::defaultFile = wasDefault;
        PrefsModule::invoiceGraphic = wasGraphic;
        return false;
    };
    return record;
}

namespace {

const QString kNotRecordedText =
    QStringLiteral("The new place of the data folder could not be written to the preferences, so the folder was not "
                   "moved: %1");

// Writes place as the data folder; false with the reason in move.error.
bool recordPlace(const Record& record, const QString& place, Move& move)
{
    QString error;
    if (!record.write || record.write(place, &error))
        return true;
    move.error = kNotRecordedText.arg(error);
    return false;
}

// A move that recorded its new place first and then failed records the
// old place again.
void recordBack(const Record& record, const QString& folder, Move& move)
{
    if (!record.write || !record.beforeInPlace)
        return;
    QString error;
    if (!record.write(folder, &error))
        move.error += QStringLiteral("\n\nThe preferences could not be set back to %1: %2").arg(folder, error);
}

// The old folder, once the new one is recorded: renamed away first, so that
// a removal cut short leaves no part of the projects under its name.
void removeOriginal(const QString& folder, Move& move)
{
    const QString gone = platform::hiddenName(QFileInfo(folder).path(), QStringLiteral("old"));
    const bool renamed = QDir().rename(folder, gone);
    if (renamed)
        stepDone(QStringLiteral("old set aside"));
    const QString removing = renamed ? gone : folder;
    if (!QDir(removing).removeRecursively())
        move.warning = QStringLiteral("The data folder was copied to its new place, but the old folder could not "
                                      "be removed completely: %1")
                           .arg(removing);
    stepDone(QStringLiteral("old removed"));
}

} // namespace

Move moveFolder(const QString& folder, const QString& target,
                const std::function<bool(qint64 done, qint64 total)>& progress, const Record& record)
{
    Move move;
    const QString parent = QFileInfo(target).path();
    if (platform::itemInfo(folder).kind != platform::ItemKind::Folder) {
        move.error = QStringLiteral("The folder %1 was not found.").arg(folder);
        return move;
    }
    if (platform::itemInfo(target).kind != platform::ItemKind::Missing) {
        move.error = QStringLiteral("%1 already exists.").arg(target);
        return move;
    }
    if (fileManagerModule::isSameOrInside(target, folder)) {
        move.error = QStringLiteral("The new place lies inside the folder itself.");
        return move;
    }
    if (!QFileInfo(parent).isDir()) {
        move.error = QStringLiteral("The folder %1 was not found.").arg(parent);
        return move;
    }
    if (record.beforeInPlace) {
        if (!recordPlace(record, target, move))
            return move;
        stepDone(QStringLiteral("recorded"));
    }
    if (renameFolder(folder, target)) {
        stepDone(QStringLiteral("in place"));
        if (!record.beforeInPlace) {
            if (!recordPlace(record, target, move)) {
                if (renameFolder(target, folder))
                    return move;
                // It stands at its new place all the same.
                move.warning = move.error;
                move.error.clear();
            } else if (record.write) {
                stepDone(QStringLiteral("recorded"));
            }
        }
        move.moved = true;
        return move;
    }

    // Another file system: a copy, made whole and checked before it takes
    // the new place; the original goes only after that.
    const qint64 total = fileManagerModule::countItems(folder);
    qint64 done = 0;
    const fileManagerModule::FolderCopy copy = fileManagerModule::copyFolderBeside(
        folder, parent, QStringLiteral("move"), [&] {
            if (++done == 1)
                stepDone(QStringLiteral("copying"));
            return !progress || progress(done, total);
        });
    const QString making = copy.folder;
    stepDone(QStringLiteral("copied"));
    QString difference;
    if (making.isEmpty() || !fileManagerModule::sameTree(folder, making, &difference)) {
        if (!making.isEmpty())
            QDir(making).removeRecursively();
        move.cancelled = copy.report.cancelled;
        if (!copy.report.cancelled)
            move.error = copy.report.failed.isEmpty()
                             ? QStringLiteral("The copy does not match the original at %1.").arg(difference)
                             : QStringLiteral("These items could not be copied:\n%1").arg(someOf(copy.report.failed));
        recordBack(record, folder, move);
        return move;
    }
    if (!QDir().rename(making, target)) {
        QDir(making).removeRecursively();
        move.error = QStringLiteral("The copy could not be put at %1.").arg(target);
        recordBack(record, folder, move);
        return move;
    }
    stepDone(QStringLiteral("in place"));
    if (!record.beforeInPlace) {
        if (!recordPlace(record, target, move)) {
            // The original is whole and stays the data folder.
            QDir(target).removeRecursively();
            return move;
        }
        if (record.write)
            stepDone(QStringLiteral("recorded"));
    }
    move.moved = true;
    move.copied = true;
    removeOriginal(folder, move);
    return move;
}

Move moveFolderReplacing(const QString& folder, const QString& target,
                         const std::function<bool(qint64 done, qint64 total)>& progress, const Record& record)
{
    Move move;
    if (platform::itemInfo(target).kind != platform::ItemKind::Folder)
        return moveFolder(folder, target, progress, record);
    if (platform::sameItem(folder, target) || fileManagerModule::isSameOrInside(folder, target)) {
        move.error = QStringLiteral("The data folder lies inside the folder it would replace.");
        return move;
    }
    // A name the user can find again, should the application stop halfway;
    // the next start offers to put it back.
    const QString base = target + QStringLiteral(" (replaced");
    QString aside = base + u')';
    for (int n = 2; platform::itemInfo(aside).kind != platform::ItemKind::Missing; ++n)
        aside = base + QStringLiteral(" %1)").arg(n);
    if (!QDir().rename(target, aside)) {
        move.error = QStringLiteral("The folder %1 could not be set aside.").arg(target);
        return move;
    }
    stepDone(QStringLiteral("set aside"));
    move = moveFolder(folder, target, progress, record);
    if (!move.moved) {
        if (!QDir().rename(aside, target))
            move.error += QStringLiteral("\n\nThe folder that was to be replaced is now %1.").arg(aside);
        return move;
    }
    if (!platform::movedToTrash(aside)) {
        const QString left = QStringLiteral("The folder that was replaced could not be moved to the Trash; it is "
                                            "now %1.")
                                 .arg(aside);
        move.warning = move.warning.isEmpty() ? left : move.warning + QStringLiteral("\n\n") + left;
    }
    stepDone(QStringLiteral("replaced trashed"));
    return move;
}

namespace {

// Where a data folder stands when it is not at place: Application
// Support's folder for any other place, the home folder's Dropbox folder's
// for Application Support's.
QString otherPlace(const QString& place)
{
    const QString local = PrefsModule::defaultDataFolder();
    if (!samePlace(place, local))
        return local;
    return platform::child(platform::child(platform::homeFolder(), QStringLiteral("Dropbox")),
                           PrefsModule::kDataFolderName);
}

qsizetype projectCount(const QString& folder)
{
    return QFileInfo(folder).isDir() ? qsizetype(projectList::listProjectFiles(folder).size()) : 0;
}

// How many projects a folder holds and how old the newest is, for a
// question that offers the folder: an old one is seldom the one to take.
QString projectsText(const QString& folder)
{
    const qsizetype projects = projectCount(folder);
    const qint64 newest = projectList::newestProjectTime(folder);
    if (projects == 0 || newest == 0)
        return QStringLiteral("no project");
    const QDate changed = QDateTime::fromMSecsSinceEpoch(newest).date();
    const qint64 days = changed.daysTo(platform::today());
    const QString ago = days <= 0   ? QStringLiteral("today")
                        : days == 1 ? QStringLiteral("yesterday")
                                    : QStringLiteral("%1 days ago").arg(days);
    return QStringLiteral("%1 project(s), the newest changed on %2 (%3)")
        .arg(projects)
        .arg(platform::sqlDate(changed), ago);
}

// The folder found at start takes the place of the one the preferences
// name, and is recorded at once; its copy does not replace the last backup
// unasked, at this start or a later one.
void takeAtStart(const QString& recorded, const QString& folder)
{
    PrefsModule::gDataFolder = folder;
    followDataFolder(recorded, folder);
    PrefsModule::dataFolderChosenAtStart();
    QString error;
    if (!PrefsModule::savePrefsOnQuit(&error))
        platform::services().message(nullptr,
                                     QStringLiteral("Hourvane uses that folder, but could not write it to its "
                                                    "preferences; it will ask again at the next start."),
                                     error);
}

// The recorded data folder is missing or holds no project while the other
// place holds projects: the user may take that folder. Only a deliberate
// answer takes it: the folder may only be absent for a while (a disk not
// mounted, a Dropbox folder not there yet or still filling), and the other
// place may hold projects older than it.
void offerOtherPlace()
{
    const QString recorded =
        PrefsModule::gDataFolder.isEmpty() ? PrefsModule::defaultDataFolder() : PrefsModule::gDataFolder;
    const bool missing = !QFileInfo(recorded).isDir();
    if (!missing && !isPositionsPlace(recorded))
        return;
    const QString other = otherPlace(recorded);
    if (projectCount(other) == 0)
        return;
    const QString shown = QDir::toNativeSeparators(recorded);
    const QString found =
        QStringLiteral("A \"Hourvane Projects\" folder with %1 is in %2. A move of the data folder that was stopped "
                       "before its end may have left your projects there.")
            .arg(projectsText(other), QDir::toNativeSeparators(QFileInfo(other).path()));
    const QString keep =
        missing ? QStringLiteral("Keep Looking for It: if the data folder is on a disk that is not mounted or in a "
                                 "Dropbox folder that is not there yet, Hourvane looks for it again at the next start.")
                : QStringLiteral("Keep This One: Hourvane goes on with the folder its preferences name, as a "
                                 "Dropbox folder that is still filling needs.");
    const int answer = platform::services().ask(
        nullptr,
        missing ? QStringLiteral("The data folder \"%1\" was not found.").arg(shown)
                : QStringLiteral("The data folder \"%1\" holds no projects.").arg(shown),
        found + QStringLiteral("\n\nUse That Folder: Hourvane works with that folder from now on.\n\n") + keep,
        {QStringLiteral("Use That Folder"), missing ? QStringLiteral("Keep Looking for It") : QStringLiteral("Keep This One")},
        1, 1);
    if (answer == 0)
        takeAtStart(recorded, other);
}

// The folders a Replace It set aside beside place: "<name> (replaced)",
// "<name> (replaced 2)" ...
QStringList setAsideBeside(const QString& place)
{
    QStringList found;
    const QString parent = QFileInfo(place).path();
    const QString prefix = QFileInfo(place).fileName() + QStringLiteral(" (replaced");
    for (const QString& name : platform::folderEntries(parent)) {
        const QString path = platform::child(parent, name);
        if (name.startsWith(prefix) && name.endsWith(u')') &&
            platform::itemInfo(path).kind == platform::ItemKind::Folder)
            found << path;
    }
    return found;
}

void offerSetAside(const QString& place, const QString& aside)
{
    const QString name = QFileInfo(place).fileName();
    const QString where = QDir::toNativeSeparators(QFileInfo(place).path());
    const QString text = QStringLiteral("The folder \"%1\" is in %2.").arg(QFileInfo(aside).fileName(), where);
    const platform::ItemKind there = platform::itemInfo(place).kind;
    const QString data = PrefsModule::gDataFolder;
    // A copy of the data folder that a stopped move put there without
    // making it the data folder can give the place back.
    const bool copyOnly = there == platform::ItemKind::Folder && !samePlace(place, data) &&
                          !platform::sameItem(place, data) && fileManagerModule::sameTree(place, data);
    if (there == platform::ItemKind::Missing || copyOnly) {
        // The move recorded its new place before the folder stood there:
        // the folder put back is not the one the move brought, and must not
        // become this computer's data folder while its projects stand at
        // the other place. That folder is recorded again, as before the
        // move.
        const QString own = samePlace(place, data) ? otherPlace(place) : QString();
        const bool ownElsewhere = !own.isEmpty() && projectCount(own) > 0;
        QString detail =
            QStringLiteral("A move of the data folder set it aside to put the data folder in its place, and was "
                           "stopped before its end. It holds the \"%1\" folder that stood there (in a Dropbox "
                           "folder, that of your other computers), with %2. Put it back?")
                .arg(name, projectsText(aside));
        if (ownElsewhere)
            detail += QStringLiteral("\n\nYour own projects stay in %1, with %2. Hourvane works with that folder, "
                                     "as before the move.")
                          .arg(QDir::toNativeSeparators(own), projectsText(own));
        const int answer =
            platform::services().ask(nullptr, text, detail, {QStringLiteral("Put It Back"), QStringLiteral("Leave It")},
                                     0, 1);
        if (answer != 0)
            return;
        if (copyOnly && !platform::movedToTrash(place)) {
            platform::services().message(nullptr, QStringLiteral("The folder was not put back."),
                                         QStringLiteral("%1 could not be moved to the Trash.").arg(place));
            return;
        }
        if (!QDir().rename(aside, place)) {
            platform::services().message(nullptr, QStringLiteral("The folder was not put back."),
                                         QStringLiteral("%1 could not be renamed.").arg(aside));
            return;
        }
        if (ownElsewhere)
            takeAtStart(data, own);
        else if (samePlace(place, data))
            PrefsModule::dataFolderChosenAtStart();
        return;
    }
    if (!platform::sameItem(place, data)) {
        platform::services().message(
            nullptr, text,
            QStringLiteral("A move of the data folder set it aside and was stopped before its end. It was left as "
                           "it is."));
        return;
    }
    const int answer = platform::services().ask(
        nullptr, text,
        QStringLiteral("A move of the data folder set it aside to replace it with the data folder, which now stands "
                       "in its place, and was stopped before it went to the Trash. Move it to the Trash now?"),
        {QStringLiteral("Move to Trash"), QStringLiteral("Leave It")}, 1, 1);
    if (answer == 0 && !platform::moveToTrash(aside))
        platform::services().message(nullptr, QStringLiteral("%1 could not be moved to the Trash.").arg(aside));
}

} // namespace

void lookForMovedDataFolder()
{
    const QString recorded = PrefsModule::gDataFolder;
    offerOtherPlace();
    QStringList places;
    for (const QString& place : {recorded, PrefsModule::gDataFolder, PrefsModule::defaultDataFolder(),
                                 otherPlace(PrefsModule::defaultDataFolder())})
        if (!place.isEmpty() && std::none_of(places.begin(), places.end(),
                                             [&](const QString& p) { return samePlace(p, place); }))
            places << place;
    for (const QString& place : places)
        for (const QString& aside : setAsideBeside(place))
            offerSetAside(place, aside);
}

bool isPositionsPlace(const QString& folder)
{
    const QStringList names = platform::folderEntries(folder);
    return names.isEmpty() || names == QStringList{kPositionsFileName};
}

void followDataFolder(const QString& previous, const QString& current)
{
    QString& graphic = PrefsModule::invoiceGraphic;
    if (!graphic.isEmpty() && !previous.isEmpty()) {
        const QString relative = QDir(previous).relativeFilePath(graphic);
        const QString moved = QDir(current).filePath(relative);
        if (!relative.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(relative) &&
            QFileInfo(moved).isFile())
            graphic = moved;
    }
    if (!Globals::gDPName.isEmpty() && platform::isPlainFileName(Globals::gDPName))
        PrefsModule::defaultFile = platform::child(current, Globals::gDPName);
}

QString closeDataFolderWindows()
{
    if (!sidewindows::closeDataWindows())
        return QStringLiteral("A window with a list of the data folder stayed open: its list could not be saved.");
    if (!projectStore::closeAllProjectWindows())
        return projectStore::kProjectWindowStayedOpenText;
    return QString();
}

void reloadDataFolder()
{
    PrefsModule::resetClientStoreState();
    PrefsModule::clientClassData = QList<ClientClass>{ClientClass{}};
    PrefsModule::clientCount = 0;
    PrefsModule::getClients();
    if (App* a = theApp())
        a->getStatusStrings();
    if (Globals::gManagerOpen)
        if (projclientmanager* manager = platform::existing<projclientmanager>()) {
            manager->loadList();
            manager->loadClist();
        }
}

QString someOf(const QStringList& items)
{
    constexpr int kShown = 8;
    QStringList lines = items.mid(0, kShown);
    if (items.size() > kShown)
        lines << QStringLiteral("... and %1 more").arg(items.size() - kShown);
    return lines.join(u'\n');
}

void tellOutcome(QWidget* parent, bool cancelled, const QStringList& failures, const Outcome& texts)
{
    const auto withSaid = [&](const QString& detail) {
        return texts.said.isEmpty() ? detail
               : detail.isEmpty()   ? texts.said
                                    : detail + QStringLiteral("\n\n") + texts.said;
    };
    if (cancelled)
        platform::services().message(parent, texts.stopped, withSaid(texts.stoppedDetail));
    else if (!failures.isEmpty())
        platform::services().message(parent, texts.failed, withSaid(someOf(failures)));
    else
        platform::services().message(parent, texts.done, withSaid(QString()));
}

} // namespace dataFolderCare
