// The desktop Trash, by the freedesktop.org rules for it: an
// information file made first, without ever replacing one, then the item
// renamed into the Trash beside it. Every step that fails refuses at once
// with its reason; nothing is tried again without end, and nothing is
// copied between disks.

#include "platform/Files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

struct Unwritable {
    QStringList folders;
    int error = EACCES;
};

Unwritable& unwritable()
{
    static Unwritable u;
    return u;
}

// True (with errno set) when a test has made nothing be made in folder.
bool refusedForTests(const QString& folder)
{
    if (unwritable().folders.isEmpty() || !unwritable().folders.contains(QDir::cleanPath(folder)))
        return false;
    errno = unwritable().error;
    return true;
}

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

bool refuse(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

std::optional<struct stat> statOf(const QString& path, bool followLinks)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if ((followLinks ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        return std::nullopt;
    return st;
}

bool isFolder(const QString& path)
{
    const std::optional<struct stat> st = statOf(path, true);
    return st && S_ISDIR(st->st_mode);
}

// A folder of the Trash (or a link to one), made private to the user when
// missing. A file in its place is no folder of the Trash.
bool makeTrashFolder(const QString& path, QString* why)
{
    if (isFolder(path))
        return true;
    if (statOf(path, false))
        return refuse(why, QStringLiteral("%1 is not a folder").arg(shown(path)));
    if (refusedForTests(QFileInfo(path).path()) || ::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
        return refuse(why, QStringLiteral("%1 could not be made: %2").arg(shown(path), systemError(errno)));
    return true;
}

// The highest folder above folder (itself included) on the same disk.
QString topOfDisk(const QString& folder, dev_t device)
{
    QString top = folder;
    for (;;) {
        const QString parent = QFileInfo(top).path();
        const std::optional<struct stat> st = statOf(parent, true);
        if (parent == top || !st || st->st_dev != device)
            return top;
        top = parent;
    }
}

struct TrashPlace {
    QString trash;
    QString top; // the disk's top folder, for a Trash there; "" for the home Trash
};

// The Trash an item on the given disk goes to: the home Trash for the
// home's disk; on another disk, the one at its top that an administrator
// made (".Trash", sticky, with a folder per user), else the user's own
// (".Trash-<uid>").
std::optional<TrashPlace> trashFor(const QString& folder, dev_t device, QString* why)
{
    // The folder the home Trash lies in ($XDG_DATA_HOME), made when missing.
    const QString dataHome = applicationSupportFolder();
    const std::optional<struct stat> home = statOf(dataHome, true);
    if (home && home->st_dev == device) {
        const QString trash = dataHome + QStringLiteral("/Trash");
        if (!makeTrashFolder(trash, why))
            return std::nullopt;
        return TrashPlace{trash, QString()};
    }
    const QString top = topOfDisk(folder, device);
    const QString uid = QString::number(::getuid());
    const QString shared = child(top, QStringLiteral(".Trash"));
    if (const std::optional<struct stat> st = statOf(shared, false);
        st && S_ISDIR(st->st_mode) && (st->st_mode & S_ISVTX) != 0) {
        const QString trash = child(shared, uid);
        if (makeTrashFolder(trash, nullptr))
            return TrashPlace{trash, top};
    }
    const QString own = child(top, QStringLiteral(".Trash-") + uid);
    QString reason;
    if (makeTrashFolder(own, &reason))
        return TrashPlace{own, top};
    refuse(why, QStringLiteral("there is no Trash on the disk of %1 (%2)").arg(shown(folder), reason));
    return std::nullopt;
}

// The information file of a Trash entry.
QByteArray trashInfo(const QString& location)
{
    return QByteArrayLiteral("[Trash Info]\nPath=") + QUrl::toPercentEncoding(location, "/") +
           QByteArrayLiteral("\nDeletionDate=") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8() + '\n';
}

} // namespace

void setUnwritableForTests(const QStringList& folders, int error)
{
    unwritable().folders.clear();
    for (const QString& folder : folders)
        unwritable().folders << QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    unwritable().error = error;
}

bool moveToDesktopTrash(const QString& path, const QString& shownAs, QString* why)
{
    const QFileInfo item(path);
    const std::optional<struct stat> itemStat = statOf(path, false);
    if (path.isEmpty() || !itemStat)
        return refuse(why, QStringLiteral("%1 was not found").arg(shown(path)));
    // Where the Trash records the item, and the name it shows: the item's
    // own place, or the one it stood for (an item that waited in a hidden
    // folder on its way is put back where the user sees it).
    const QFileInfo place(shownAs.isEmpty() ? path : shownAs);
    const QString folder = QFileInfo(item.absolutePath()).canonicalFilePath();
    const QString placeFolder = QFileInfo(place.absolutePath()).canonicalFilePath();
    const QString location = child(placeFolder.isEmpty() ? QDir::cleanPath(place.absolutePath()) : placeFolder,
                                   place.fileName());
    const std::optional<TrashPlace> trash = trashFor(folder.isEmpty() ? item.absolutePath() : folder,
                                                     itemStat->st_dev, why);
    if (!trash)
        return false;
    const QString files = child(trash->trash, QStringLiteral("files"));
    const QString info = child(trash->trash, QStringLiteral("info"));
    if (!makeTrashFolder(files, why) || !makeTrashFolder(info, why))
        return false;
    const std::optional<struct stat> filesStat = statOf(files, false);
    if (!filesStat || filesStat->st_dev != itemStat->st_dev)
        return refuse(why, QStringLiteral("the Trash (%1) is on another disk").arg(shown(trash->trash)));

    // A name of its own in the Trash: the information file is made first,
    // and only where none stands, so that two items of one name never
    // share an entry.
    QString base = place.fileName();
    QString name;
    QByteArray infoName;
    int fd = -1;
    for (int n = 1;; ++n) {
        if (n > 10000)
            return refuse(why, QStringLiteral("the Trash (%1) has no free name for %2").arg(shown(trash->trash), base));
        name = n == 1 ? base : QStringLiteral("%1 %2").arg(base).arg(n);
        if (statOf(child(files, name), false))
            continue;
        infoName = QFile::encodeName(child(info, name + QStringLiteral(".trashinfo")));
        fd = refusedForTests(info) ? -1 : ::open(infoName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            break;
        if (errno == EEXIST)
            continue;
        if (errno == ENAMETOOLONG && base != QStringLiteral("hourvane")) {
            // A name as long as the system allows leaves no room for the
            // information file's extension: the entry gets a short one,
            // and the information file still names the item's place.
            base = QStringLiteral("hourvane");
            n = 0;
            continue;
        }
        return refuse(why, QStringLiteral("the Trash's information folder %1 cannot be written: %2")
                               .arg(shown(info), systemError(errno)));
    }
    const QString relative = trash->top.isEmpty() ? location : QDir(trash->top).relativeFilePath(location);
    const QByteArray entry = trashInfo(relative.startsWith(QLatin1String("..")) ? location : relative);
    int writeError = 0;
    const bool written = writeWhole(fd, entry.constData(), entry.size(), writeError);
    if (::close(fd) != 0 || !written) {
        ::unlink(infoName.constData());
        return refuse(why, QStringLiteral("the Trash's information file could not be written: %1")
                               .arg(systemError(written ? errno : writeError)));
    }
    if (refusedForTests(files) ||
        ::rename(QFile::encodeName(path).constData(), QFile::encodeName(child(files, name)).constData()) != 0) {
        const int err = errno;
        ::unlink(infoName.constData());
        return refuse(why, err == EXDEV ? QStringLiteral("the Trash (%1) is on another disk").arg(shown(trash->trash))
                                        : QStringLiteral("it could not be moved into %1: %2")
                                              .arg(shown(files), systemError(err)));
    }
    return true;
}

} // namespace platform
