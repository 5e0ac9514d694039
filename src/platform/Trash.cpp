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
#include <QSet>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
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

// Closes a file when it goes, also when a test stops the road by throwing
// (as a kill would close it).
struct OpenFile {
    int fd = -1;
    OpenFile() = default;
    explicit OpenFile(int f) : fd(f) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { close(); }
    int close()
    {
        const int result = fd >= 0 ? ::close(fd) : 0;
        fd = -1;
        return result;
    }
};

QString& diskTopForTests()
{
    static QString top;
    return top;
}

// Whether a folder of the Trash may be a link to one: the home Trash may;
// at the top of a disk, where other users may make items too, a link or
// another user's folder would send the user's items where they choose.
enum class Links { Followed, Refused };

// A folder of the Trash, made private to the user when missing. A file in
// its place is no folder of the Trash.
bool makeTrashFolder(const QString& path, QString* why, Links links)
{
    if (const std::optional<struct stat> st = statOf(path, false)) {
        if (S_ISLNK(st->st_mode) && links == Links::Refused)
            return refuse(why, QStringLiteral("%1 is a link").arg(shown(path)));
        if (!isFolder(path))
            return refuse(why, QStringLiteral("%1 is not a folder").arg(shown(path)));
        if (links == Links::Refused && st->st_uid != ::getuid())
            return refuse(why, QStringLiteral("%1 is another user's").arg(shown(path)));
        return true;
    }
    if (refusedForTests(QFileInfo(path).path()) || ::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
        return refuse(why, QStringLiteral("%1 could not be made: %2").arg(shown(path), systemError(errno)));
    return true;
}

// A Trash and its folders for the items ("files") and their information
// ("info"), made when missing.
bool makeTrash(const QString& trash, Links links, QString* why)
{
    return makeTrashFolder(trash, why, links) &&
           makeTrashFolder(child(trash, QStringLiteral("files")), why, links) &&
           makeTrashFolder(child(trash, QStringLiteral("info")), why, links);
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

// The Trash an item on the given disk goes to, made when missing: the home
// Trash for the home's disk; on another disk, the one at its top that an
// administrator made (".Trash", sticky and no link, with a folder per
// user), else the user's own (".Trash-<uid>"). Neither is a link.
std::optional<TrashPlace> trashFor(const QString& folder, dev_t device, QString* why)
{
    const QString testTop = diskTopForTests();
    QString top;
    if (!testTop.isEmpty() && (folder == testTop || folder.startsWith(testTop + u'/'))) {
        top = testTop;
    } else {
        // The folder the home Trash lies in ($XDG_DATA_HOME), made when missing.
        const QString dataHome = applicationSupportFolder();
        const std::optional<struct stat> home = statOf(dataHome, true);
        if (home && home->st_dev == device) {
            const QString trash = dataHome + QStringLiteral("/Trash");
            if (!makeTrash(trash, Links::Followed, why))
                return std::nullopt;
            return TrashPlace{trash, QString()};
        }
        top = topOfDisk(folder, device);
    }
    const QString uid = QString::number(::getuid());
    const QString shared = child(top, QStringLiteral(".Trash"));
    if (const std::optional<struct stat> st = statOf(shared, false);
        st && S_ISDIR(st->st_mode) && (st->st_mode & S_ISVTX) != 0) {
        // Another user's folder here, or one that cannot be used, leaves
        // the user's own Trash beside it.
        const QString trash = child(shared, uid);
        if (makeTrash(trash, Links::Refused, nullptr))
            return TrashPlace{trash, top};
    }
    const QString own = child(top, QStringLiteral(".Trash-") + uid);
    QString reason;
    if (makeTrash(own, Links::Refused, &reason))
        return TrashPlace{own, top};
    refuse(why, QStringLiteral("there is no Trash on the disk of %1 (%2)").arg(shown(folder), reason));
    return std::nullopt;
}

QByteArray nameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

QByteArray under(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// The names in a folder as the disk holds them; nullopt when it cannot be
// listed.
std::optional<QList<QByteArray>> namesIn(const QByteArray& folder)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return std::nullopt;
    QList<QByteArray> names;
    while (const struct dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    ::closedir(dir);
    return names;
}

// The path of an item as the disk names it. A name that is not valid UTF-8
// comes as Qt's listings give it, each stray byte read as U+FFFD, which
// names nothing on the disk: it stands for the one item of its folder
// whose name reads so. st is what lstat tells of it.
std::optional<QByteArray> diskPath(const QString& path, struct stat& st, QString* why)
{
    const QByteArray bytes = QFile::encodeName(path);
    if (!path.isEmpty() && ::lstat(bytes.constData(), &st) == 0)
        return bytes;
    const int err = path.isEmpty() ? ENOENT : errno;
    const QFileInfo item(path);
    QList<QByteArray> found;
    if (err == ENOENT && item.fileName().contains(QChar::ReplacementCharacter)) {
        const QByteArray folder = QFile::encodeName(item.path());
        for (const QByteArray& name : namesIn(folder).value_or(QList<QByteArray>()))
            if (QFile::decodeName(name) == item.fileName() || QString::fromUtf8(name) == item.fileName())
                found << under(folder, name);
    }
    if (found.size() == 1 && ::lstat(found.first().constData(), &st) == 0)
        return found.first();
    if (found.size() > 1)
        refuse(why, QStringLiteral("%1 stands for %2 items whose names are not valid UTF-8")
                        .arg(shown(path))
                        .arg(found.size()));
    else if (err == ENOENT || err == ENOTDIR)
        refuse(why, QStringLiteral("%1 was not found").arg(shown(path)));
    else
        refuse(why, QStringLiteral("%1 could not be looked at: %2").arg(shown(path), systemError(err)));
    return std::nullopt;
}

// The information file of a Trash entry. Its last line tells this system
// made it, so an entry whose move was cut short is known for its own.
const QByteArray kMadeHere = QByteArrayLiteral("X-Hourvane=true\n");

QByteArray trashInfo(const QByteArray& location)
{
    return QByteArrayLiteral("[Trash Info]\nPath=") + location.toPercentEncoding("/") +
           QByteArrayLiteral("\nDeletionDate=") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8() + '\n' +
           kMadeHere;
}

// An information file this system made for a move that was cut short (a
// kill before the item was renamed in) names nothing and is removed. Only
// such a file is: one with its item, another program's, and one whose
// move is still under way (its file locked) stay.
void removeUnfinishedEntries(const QByteArray& files, const QByteArray& info)
{
    const std::optional<QList<QByteArray>> items = namesIn(files);
    const std::optional<QList<QByteArray>> infos = namesIn(info);
    if (!items || !infos)
        return;
    const QSet<QByteArray> present(items->begin(), items->end());
    for (const QByteArray& name : *infos) {
        if (!name.endsWith(".trashinfo") || present.contains(name.chopped(10)))
            continue;
        const QByteArray infoPath = under(info, name);
        const QByteArray itemPath = under(files, name.chopped(10));
        const OpenFile file(::open(infoPath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {}, now {};
        if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 65536 ||
            ::flock(file.fd, LOCK_EX | LOCK_NB) != 0)
            continue;
        QByteArray text(qsizetype(st.st_size), '\0');
        if (::read(file.fd, text.data(), size_t(text.size())) != ssize_t(text.size()) ||
            !text.endsWith('\n' + kMadeHere))
            continue;
        // Looked at again under the lock: a move may have ended since the
        // listing, or its file been removed and another made in its name.
        if (::lstat(itemPath.constData(), &now) == 0 || ::lstat(infoPath.constData(), &now) != 0 ||
            now.st_ino != st.st_ino || now.st_dev != st.st_dev)
            continue;
        ::unlink(infoPath.constData());
    }
}

} // namespace

void setUnwritableForTests(const QStringList& folders, int error)
{
    unwritable().folders.clear();
    for (const QString& folder : folders)
        unwritable().folders << QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    unwritable().error = error;
}

void setDiskTopForTests(const QString& top)
{
    diskTopForTests() = top.isEmpty() ? QString() : QFileInfo(top).canonicalFilePath();
}

bool moveToDesktopTrash(const QString& path, const QString& shownAs, QString* why)
{
    struct stat st {};
    const std::optional<QByteArray> itemPath = diskPath(path, st, why);
    if (!itemPath)
        return false;
    const QFileInfo item(path);
    // Where the Trash records the item, and the name it shows: the item's
    // own place, or the one it stood for (an item that waited in a hidden
    // folder on its way is put back where the user sees it), under a name
    // that fits a folder.
    const QString folder = QFileInfo(item.absolutePath()).canonicalFilePath();
    QByteArray location;
    if (shownAs.isEmpty()) {
        location = under(QFile::encodeName(folder.isEmpty() ? QDir::cleanPath(item.absolutePath()) : folder),
                         nameOf(*itemPath));
    } else {
        const QFileInfo place(shownAs);
        const QString placeFolder = QFileInfo(place.absolutePath()).canonicalFilePath();
        location = QFile::encodeName(child(placeFolder.isEmpty() ? QDir::cleanPath(place.absolutePath()) : placeFolder,
                                           fittedName(place.fileName())));
    }
    const std::optional<TrashPlace> trash = trashFor(folder.isEmpty() ? item.absolutePath() : folder, st.st_dev, why);
    if (!trash)
        return false;
    const QString files = child(trash->trash, QStringLiteral("files"));
    const QString info = child(trash->trash, QStringLiteral("info"));
    const QByteArray filesPath = QFile::encodeName(files);
    const QByteArray infoPath = QFile::encodeName(info);
    const std::optional<struct stat> filesStat = statOf(files, false);
    if (!filesStat || filesStat->st_dev != st.st_dev)
        return refuse(why, QStringLiteral("the Trash (%1) is on another disk").arg(shown(trash->trash)));
    removeUnfinishedEntries(filesPath, infoPath);

    // A name of its own in the Trash: the information file is made first,
    // and only where none stands, so that two items of one name never
    // share an entry.
    QByteArray base = nameOf(location);
    QByteArray name;
    QByteArray infoName;
    OpenFile file;
    for (int n = 1;; ++n) {
        if (n > 10000)
            return refuse(why, QStringLiteral("the Trash (%1) has no free name for %2")
                                   .arg(shown(trash->trash), QFile::decodeName(base)));
        name = n == 1 ? base : base + ' ' + QByteArray::number(n);
        struct stat taken {};
        if (::lstat(under(filesPath, name).constData(), &taken) == 0)
            continue;
        infoName = under(infoPath, name + ".trashinfo");
        file.fd = refusedForTests(info) ? -1
                                        : ::open(infoName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (file.fd >= 0)
            break;
        if (errno == EEXIST)
            continue;
        if (errno == ENAMETOOLONG && base != "hourvane") {
            // A name as long as the system allows leaves no room for the
            // information file's extension: the entry gets a short one,
            // and the information file still names the item's place.
            base = "hourvane";
            n = 0;
            continue;
        }
        return refuse(why, QStringLiteral("the Trash's information folder %1 cannot be written: %2")
                               .arg(shown(info), systemError(errno)));
    }
    // Held until the item is in: while it is, the entry is a move under
    // way that no other copy of this system takes for one cut short.
    const OpenFile lock(::open(infoName.constData(), O_RDONLY | O_CLOEXEC));
    if (lock.fd >= 0)
        ::flock(lock.fd, LOCK_EX);
    const QByteArray top = QFile::encodeName(trash->top);
    const QByteArray within = top.endsWith('/') ? top : top + '/';
    const QByteArray entry =
        trashInfo(!trash->top.isEmpty() && location.startsWith(within) ? location.mid(within.size()) : location);
    int writeError = 0;
    const bool written = writeWhole(file.fd, entry.constData(), entry.size(), writeError);
    if (file.close() != 0 || !written) {
        ::unlink(infoName.constData());
        return refuse(why, QStringLiteral("the Trash's information file could not be written: %1")
                               .arg(systemError(written ? errno : writeError)));
    }
    if (replaceStep)
        replaceStep(QStringLiteral("recorded"));
    if (refusedForTests(files) || ::rename(itemPath->constData(), under(filesPath, name).constData()) != 0) {
        const int err = errno;
        ::unlink(infoName.constData());
        return refuse(why, err == EXDEV ? QStringLiteral("the Trash (%1) is on another disk").arg(shown(trash->trash))
                                        : QStringLiteral("it could not be moved into %1: %2")
                                              .arg(shown(files), systemError(err)));
    }
    return true;
}

} // namespace platform
