// What a backup, a move of the data folder or a restore leaves when it is
// stopped before its end (the application killed, the power gone): hidden
// items in the making, which the next start removes once what they held is
// safe elsewhere.

#include "preferences/DataFolderCare.h"

#include "settings/Backup.h"
#include "settings/FileManager.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include "platform/CalendarStore.h"
#include "platform/Files.h"
#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace dataFolderCare {

namespace {

const QString kBackupKind = QStringLiteral("backup");
const QString kMoveKind = QStringLiteral("move");
const QString kOldKind = QStringLiteral("old");
const QString kCopyKind = QStringLiteral("copy");

bool isFolder(const QString& path) { return platform::itemInfo(path).kind == platform::ItemKind::Folder; }

void addOnce(QStringList& list, const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QString clean = QDir::cleanPath(folder);
    if (!list.contains(clean))
        list << clean;
}

struct Sweep {
    QStringList left;    // "path: why", for the user
    QStringList trashed; // the versions in the data folder that went to the Trash, by the place they stood for
    QStringList putBack; // the items in the data folder put back in their empty places

    void leave(const QString& path, const QString& why)
    {
        left << QDir::toNativeSeparators(path) + QStringLiteral(": ") + why;
    }

    void remove(const QString& path)
    {
        if (!(isFolder(path) ? QDir(path).removeRecursively() : QFile::remove(path)))
            leave(path, QStringLiteral("it could not be removed completely"));
    }

    // Into the Trash, recorded there at the place it stands for: put back
    // from the Trash, it stands where the user sees it, never in a hidden
    // folder of an item in the making.
    bool trash(const QString& path, const QString& shownAs)
    {
        QString why;
        if (platform::movedToTrash(path, shownAs, &why))
            return true;
        leave(path, QStringLiteral("it could not be moved to the Trash (%1)").arg(why));
        return false;
    }

    // Sends an item in the making to the Trash under a name the user
    // knows, beside it.
    void trashAs(const QString& path, const QString& name)
    {
        trash(path, platform::child(QFileInfo(path).path(), name));
    }

    // A copy in the making: removed when all it holds stands in the
    // references; else it goes to the Trash under trashName, as its road
    // would have sent it, or (no trashName) it stays where it is and the
    // user is told.
    void settle(const QString& making, const QStringList& references, const QString& trashName)
    {
        QString notHeld;
        if (fileManagerModule::heldElsewhere(making, references, &notHeld))
            remove(making);
        else if (!trashName.isEmpty())
            trashAs(making, trashName);
        else
            leave(making, QStringLiteral("it holds %1, which is in no data folder")
                              .arg(QDir::toNativeSeparators(QDir(making).relativeFilePath(notHeld))));
    }

    // The hidden folder in which platform::replaceSendingOldToTrash keeps
    // the item it replaced until that is in the Trash: one item, named
    // like the item of parent that replaced it. A second name of the item
    // still in place (a hard link) is removed; an item replaced goes to the
    // Trash, where the road was sending it. An item whose place is empty
    // (set aside where the disk has no hard links and the road was stopped
    // before the new item took its place) goes back to it when mayPutBack says
    // that this road replaces an item of that name there, and tell has the
    // user told; else such a folder, and any other hidden folder of that
    // kind (an old folder that a synchronisation exchanged with its new one,
    // which holds what that folder held), is not this one's.
    void settleAside(const QString& aside, const QString& parent, const std::function<bool(const QString&)>& mayPutBack,
                     bool tell)
    {
        const QStringList names = platform::folderEntries(aside);
        if (names.size() > 1)
            return;
        if (names.size() == 1) {
            const QString kept = platform::child(aside, names.first());
            const QString inPlace = platform::child(parent, names.first());
            if (platform::itemInfo(inPlace).kind == platform::ItemKind::Missing) {
                if (!mayPutBack(names.first()))
                    return;
                if (!platform::renameItem(kept, inPlace)) {
                    leave(kept, QStringLiteral("it could not be put back in its place"));
                    return;
                }
                if (tell)
                    putBack << QDir::toNativeSeparators(inPlace);
            } else if (platform::itemInfo(kept).kind == platform::ItemKind::File &&
                       platform::sameItem(kept, inPlace)) {
                QFile::remove(kept);
            } else if (trash(kept, inPlace) && tell) {
                trashed << QDir::toNativeSeparators(inPlace);
            }
        }
        if (platform::folderEntries(aside).isEmpty())
            QDir().rmdir(aside);
    }
};

// The backup folder: the previous copy on its way to the Trash (first, so
// that a copy set aside goes back to a place left empty), then a new copy
// cut short or never put in place.
void sweepBackupFolder(const QString& backup, const QString& data, Sweep& sweep)
{
    if (backup.isEmpty() || !isFolder(backup))
        return;
    const QStringList references{data, backupCopyOf(backup)};
    for (const QString& kind : {kCopyKind, kBackupKind}) {
        for (const QString& name : platform::folderEntries(backup)) {
            const QString path = platform::child(backup, name);
            if (!isFolder(path) || !platform::isHiddenName(name, kind))
                continue;
            if (kind == kCopyKind)
                sweep.settleAside(path, backup, [](const QString&) { return true; }, false);
            else
                sweep.settle(path, references, PrefsModule::kDataFolderName);
        }
    }
    // A whole copy being kept apart when the backup stopped: it holds a
    // copy of a whole project, which goes to the Trash as it is.
    const QString kept = platform::child(backup, Globals::kKeptCopiesFolderName);
    for (const QString& name : platform::folderEntries(kept)) {
        const QString path = platform::child(kept, name);
        if (isFolder(path) && platform::isHiddenName(name, kBackupKind))
            sweep.trashAs(path, Globals::kKeptCopiesFolderName);
    }
}

// The data folder at every depth: a restored file's copy cut short or
// never put in place (it begins a file of the backup copy at its place),
// and the file a restore replaced on its way to the Trash. A hidden copy
// that begins no file of the backup may be a save's: the start clears it
// next, once no writer holds it (platform::removeAbandonedCopies).
void sweepDataFolder(const QString& folder, const QString& backupPlace, Sweep& sweep)
{
    for (const QString& name : platform::folderEntries(folder)) {
        const QString path = platform::child(folder, name);
        const platform::ItemKind kind = platform::itemInfo(path).kind;
        if (platform::isHiddenName(name, kCopyKind)) {
            if (kind == platform::ItemKind::Folder)
                // A one-file restore replaces a file of the backup copy's at
                // its place; a synchronisation's is put back by the next run.
                sweep.settleAside(
                    path, folder,
                    [&](const QString& n) {
                        return !backupPlace.isEmpty() && platform::itemInfo(platform::child(backupPlace, n)).kind ==
                                                             platform::ItemKind::File;
                    },
                    true);
            else if (kind == platform::ItemKind::File && !backupPlace.isEmpty() &&
                     fileManagerModule::beginsAFileOf(path, backupPlace))
                sweep.remove(path);
        } else if (kind == platform::ItemKind::Folder && !platform::isHiddenName(name)) {
            sweepDataFolder(path, backupPlace.isEmpty() ? QString() : platform::child(backupPlace, name), sweep);
        }
    }
}

// Beside the data folder's places: a moved folder's copy cut short or never
// put in place, and the moved folder's original part-way through its
// removal. Neither goes unless what it holds stands in a data folder (or
// in its calendars): it may be the one whole copy of the projects while
// the data folder's disk is not there.
void sweepMovePlaces(const QStringList& places, const QStringList& dataFolders, Sweep& sweep)
{
    QStringList references;
    for (const QString& folder : dataFolders) {
        addOnce(references, folder);
        addOnce(references, platform::calendarsFolderFor(folder));
    }
    for (const QString& place : places)
        for (const QString& name : platform::folderEntries(place)) {
            const QString path = platform::child(place, name);
            if ((platform::isHiddenName(name, kMoveKind) || platform::isHiddenName(name, kOldKind)) && isFolder(path))
                sweep.settle(path, references, QString());
        }
}

} // namespace

void removeLeftovers(const QString& recorded)
{
    Sweep sweep;
    const QString data = PrefsModule::gDataFolder;
    const QString backup = PrefsModule::gBackupFolder;
    sweepBackupFolder(backup, data, sweep);

    if (!data.isEmpty() && isFolder(data)) {
        const QString copy = backupCopyOf(backup);
        sweepDataFolder(data, isFolder(copy) ? copy : QString(), sweep);
    }

    // The places a move of the data folder goes between: the Dropbox folder
    // in the home folder, Application Support, and where the data folder
    // stood and stands.
    const QString dropbox = platform::child(platform::homeFolder(), QStringLiteral("Dropbox"));
    QStringList dataFolders;
    for (const QString& folder : {data, recorded, PrefsModule::defaultDataFolder(),
                                  platform::child(dropbox, PrefsModule::kDataFolderName)})
        addOnce(dataFolders, folder);
    QStringList places;
    for (const QString& folder : dataFolders)
        if (isFolder(QFileInfo(folder).path()))
            addOnce(places, QFileInfo(folder).path());
    sweepMovePlaces(places, dataFolders, sweep);

    QStringList told;
    if (!sweep.trashed.isEmpty())
        told << QStringLiteral("A restore or a synchronization that was stopped before its end had put new versions "
                               "in place of these files; the versions they replaced are now in the Trash:\n") +
                    someOf(sweep.trashed);
    if (!sweep.putBack.isEmpty())
        told << QStringLiteral("A restore or a synchronization that was stopped before its end had set these items "
                               "aside; they are back in their places:\n") +
                    someOf(sweep.putBack);
    const QString detail = told.join(QStringLiteral("\n\n"));
    if (!sweep.left.isEmpty())
        platform::services().message(
            nullptr,
            QStringLiteral("A backup, a move of the data folder or a restore that was stopped before its end left "
                           "copies in the making, and some were left where they are."),
            QStringLiteral("Look through them, and remove them once nothing in them is needed:\n") +
                someOf(sweep.left) + (detail.isEmpty() ? QString() : QStringLiteral("\n\n") + detail));
    else if (!sweep.trashed.isEmpty())
        platform::services().message(nullptr,
                                     QStringLiteral("Versions that a stopped restore or synchronization replaced are "
                                                    "now in the Trash."),
                                     detail);
    else if (!sweep.putBack.isEmpty())
        platform::services().message(nullptr,
                                     QStringLiteral("Items that a stopped restore or synchronization had set aside are "
                                                    "back in their places."),
                                     detail);
}

} // namespace dataFolderCare
