#include "preferences/DataFolderCare.h"

#include "app/App.h"
#include "manager/ProjectStore.h"
#include "manager/projclientmanager.h"
#include "settings/Backup.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"
#include "sidewindows/SideWindows.h"

#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/Windows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dataFolderCare {

namespace {

const QString kPositionsFileName = QStringLiteral("Hourvane_WindowData");

} // namespace

std::function<bool(const QString&, const QString&)> renameFolder = [](const QString& from, const QString& to) {
    return QDir().rename(from, to);
};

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

fileManagerModule::TreeCopy restoreAll(const QString& backupCopy, const QString& dataFolder,
                                       const fileManagerModule::Step& step)
{
    // A data folder reached through a link is restored into, not refused
    // for being a link.
    const QString resolved = QFileInfo(dataFolder).canonicalFilePath();
    // Restored files take the time of the restore: they are the versions the
    // user now wants, and with the backup's older times the next
    // synchronisation would bring back the other computer's later versions
    // over them.
    return fileManagerModule::mergeFolder(backupCopy, resolved.isEmpty() ? dataFolder : resolved, step,
                                          platform::FileTime::Now);
}

QString restorePlace(const QString& file, const QString& backupCopy, const QString& dataFolder)
{
    const platform::ItemKind kind = platform::itemInfo(file).kind;
    if (kind != platform::ItemKind::File && kind != platform::ItemKind::Link)
        return QString();
    // The folders on both sides with their links resolved; the file's own
    // name is kept as it is (a link is restored as a link).
    const QString folder = QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath();
    const QString copy = QFileInfo(backupCopy).canonicalFilePath();
    if (folder.isEmpty() || copy.isEmpty() || dataFolder.isEmpty() ||
        (folder != copy && !folder.startsWith(copy + u'/')))
        return QString();
    const QString relative = QDir(copy).relativeFilePath(platform::child(folder, QFileInfo(file).fileName()));
    return QDir::cleanPath(platform::child(dataFolder, relative));
}

QString restoreOne(const QString& file, const QString& backupCopy, const QString& dataFolder)
{
    if (!QFileInfo(dataFolder).isDir())
        return QStringLiteral("The data folder was not found.");
    const QString target = restorePlace(file, backupCopy, dataFolder);
    if (target.isEmpty())
        return kNotInBackupText;
    const QString name = QFileInfo(target).fileName();
    if (platform::sameItem(file, target))
        return QStringLiteral("The file chosen is the project in the data folder itself, not a backup copy of "
                              "it. Please choose its copy in the backup folder.");
    const platform::ItemKind there = platform::itemInfo(target).kind;
    if (there == platform::ItemKind::Folder)
        return QStringLiteral("A folder named \"%1\" is in the data folder.").arg(name);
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
    if (placed.placed)
        return QString();
    QFile::remove(copy);
    if (placed.trashFailed)
        return QStringLiteral("The project file in the data folder could not be moved to the Trash, so it was "
                              "not replaced.");
    return QStringLiteral("The backup file could not be put in the data folder: %1").arg(placed.error);
}

Move moveFolder(const QString& folder, const QString& target,
                const std::function<bool(qint64 done, qint64 total)>& progress)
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
    if (renameFolder(folder, target)) {
        move.moved = true;
        return move;
    }

    // Another file system: a copy, made whole and checked before it takes
    // the new place; the original goes only after that.
    const qint64 total = fileManagerModule::countItems(folder);
    qint64 done = 0;
    const fileManagerModule::FolderCopy copy = fileManagerModule::copyFolderBeside(
        folder, parent, QStringLiteral("move"), [&] { return !progress || progress(++done, total); });
    const QString making = copy.folder;
    QString difference;
    if (making.isEmpty() || !fileManagerModule::sameTree(folder, making, &difference)) {
        if (!making.isEmpty())
            QDir(making).removeRecursively();
        move.cancelled = copy.report.cancelled;
        if (!copy.report.cancelled)
            move.error = copy.report.failed.isEmpty()
                             ? QStringLiteral("The copy does not match the original at %1.").arg(difference)
                             : QStringLiteral("These items could not be copied:\n%1").arg(someOf(copy.report.failed));
        return move;
    }
    if (!QDir().rename(making, target)) {
        QDir(making).removeRecursively();
        move.error = QStringLiteral("The copy could not be put at %1.").arg(target);
        return move;
    }
    move.moved = true;
    move.copied = true;
    if (!QDir(folder).removeRecursively())
        move.warning = QStringLiteral("The data folder was copied to its new place, but the old folder could not "
                                      "be removed completely: %1")
                           .arg(folder);
    return move;
}

Move moveFolderReplacing(const QString& folder, const QString& target,
                         const std::function<bool(qint64 done, qint64 total)>& progress)
{
    Move move;
    if (platform::itemInfo(target).kind != platform::ItemKind::Folder)
        return moveFolder(folder, target, progress);
    if (platform::sameItem(folder, target) || fileManagerModule::isSameOrInside(folder, target)) {
        move.error = QStringLiteral("The data folder lies inside the folder it would replace.");
        return move;
    }
    // A name the user can find again, should the application stop halfway.
    const QString base = target + QStringLiteral(" (replaced");
    QString aside = base + u')';
    for (int n = 2; platform::itemInfo(aside).kind != platform::ItemKind::Missing; ++n)
        aside = base + QStringLiteral(" %1)").arg(n);
    if (!QDir().rename(target, aside)) {
        move.error = QStringLiteral("The folder %1 could not be set aside.").arg(target);
        return move;
    }
    move = moveFolder(folder, target, progress);
    if (!move.moved) {
        if (!QDir().rename(aside, target))
            move.error += QStringLiteral("\n\nThe folder that was to be replaced is now %1.").arg(aside);
        return move;
    }
    if (!platform::moveToTrash(aside) || platform::itemInfo(aside).kind != platform::ItemKind::Missing) {
        const QString left = QStringLiteral("The folder that was replaced could not be moved to the Trash; it is "
                                            "now %1.")
                                 .arg(aside);
        move.warning = move.warning.isEmpty() ? left : move.warning + QStringLiteral("\n\n") + left;
    }
    return move;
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
    if (cancelled)
        platform::services().message(parent, texts.stopped, texts.stoppedDetail);
    else if (!failures.isEmpty())
        platform::services().message(parent, texts.failed, someOf(failures));
    else
        platform::services().message(parent, texts.done);
}

} // namespace dataFolderCare
