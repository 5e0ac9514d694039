#include "app/SingleInstance.h"

#include "platform/Files.h"
#include "platform/Services.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QThread>
#include <QUrl>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace SingleInstance {

namespace {

const QByteArray kMagic = QByteArrayLiteral("HV1");

void appendNumber(QByteArray& out, quint32 n)
{
    char bytes[4];
    qToBigEndian(n, bytes);
    out.append(bytes, 4);
}

bool readNumber(const QByteArray& data, qsizetype& pos, quint32* n)
{
    if (data.size() - pos < 4)
        return false;
    *n = qFromBigEndian<quint32>(data.constData() + pos);
    pos += 4;
    return true;
}

constexpr int kTagDigits = 32;

QString addressPrefix() { return QStringLiteral("hourvane-%1-").arg(::geteuid()); }

// An address of the abstract namespace: a leading zero byte, then the name,
// the length counting just those. Zero when the name does not fit.
socklen_t abstractAddress(const QString& address, sockaddr_un* out)
{
    const QByteArray name = address.toUtf8();
    *out = {};
    out->sun_family = AF_UNIX;
    if (name.isEmpty() || size_t(name.size()) + 1 > sizeof out->sun_path)
        return 0;
    std::memcpy(out->sun_path + 1, name.constData(), size_t(name.size()));
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
}

struct Descriptor {
    int fd;
    explicit Descriptor(int d) : fd(d) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

// Waits for the descriptor to be ready for events until the time is up.
bool await(int fd, short events, const QElapsedTimer& clock, int timeoutMs)
{
    for (;;) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        pollfd p {fd, events, 0};
        const int n = ::poll(&p, 1, int(left));
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0;
    }
}

// All bytes onto a non-blocking socket in time; never raises SIGPIPE.
bool sendAll(int fd, const QByteArray& bytes, const QElapsedTimer& clock, int timeoutMs)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!await(fd, POLLOUT, clock, timeoutMs))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

bool receiveOne(int fd, char* byte, const QElapsedTimer& clock, int timeoutMs)
{
    for (;;) {
        const ssize_t n = ::recv(fd, byte, 1, 0);
        if (n == 1)
            return true;
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !await(fd, POLLIN, clock, timeoutMs))
            return false;
    }
}

// Tests' stand-ins for what the administrator cannot be refused: folders
// that cannot be written, and a file system that shows another owner.
// Plain strings, so that a forked test process reads them without Qt.
std::vector<std::string> gUnwritable;
int gUnwritableError = 0;
std::vector<std::string> gOwnerShownBelow;
int gOwnerShown = -1;

bool below(const std::vector<std::string>& folders, const char* path)
{
    const size_t length = std::strlen(path);
    for (const std::string& f : folders)
        if (length >= f.size() && std::memcmp(path, f.data(), f.size()) == 0 &&
            (length == f.size() || path[f.size()] == '/'))
            return true;
    return false;
}

int unwritableError(const char* path) { return below(gUnwritable, path) ? gUnwritableError : 0; }

// The owner an item shows, as its file system gives it.
uid_t shownOwner(const char* path, uid_t owner)
{
    return gOwnerShown >= 0 && below(gOwnerShownBelow, path) ? uid_t(gOwnerShown) : owner;
}

// A folder the user may keep a lock in whatever owner a file there shows:
// the user's own, or one that the user alone can write (no other user may
// put or replace a file there).
bool folderOfTheUser(const char* folder, bool* own)
{
    struct stat st {};
    *own = false;
    if (::stat(folder, &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    *own = shownOwner(folder, st.st_uid) == ::geteuid();
    return *own || ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0 && unwritableError(folder) == 0 &&
                    ::faccessat(AT_FDCWD, folder, W_OK, AT_EACCESS) == 0);
}

// Whether the user may write the file (and so its holder emptied it).
bool writableFile(const char* path)
{
    return unwritableError(path) == 0 && ::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0;
}

bool writableFile(const QString& path) { return writableFile(QFile::encodeName(path).constData()); }

// A lock file judged by what the user can do with it, not by the owner its
// file system shows: 0 for one of the user's (a plain file shown as the
// user's, or one the user can write in a folder that is the user's or
// that the user alone can write, where no other user can put or replace
// a file); ELOOP for something the user must remove (not a plain file, or
// another's in the user's own folder); EACCES for a place of no use.
int judged(const char* path, const struct stat& st, bool writable)
{
    if (!S_ISREG(st.st_mode))
        return ELOOP;
    if (shownOwner(path, st.st_uid) == ::geteuid())
        return 0;
    char folder[PATH_MAX];
    const char* slash = std::strrchr(path, '/');
    const size_t length = slash == nullptr ? 0 : slash == path ? 1 : size_t(slash - path);
    if (length == 0 || length >= sizeof folder)
        return ELOOP;
    std::memcpy(folder, path, length);
    folder[length] = 0;
    bool ownFolder = false;
    const bool usersFolder = folderOfTheUser(folder, &ownFolder);
    if (!writable || !usersFolder)
        // In the user's own folder the user can remove it; elsewhere the
        // place is of no use.
        return ownFolder ? ELOOP : EACCES;
    return 0;
}

bool inFolder(const QString& path, const QString& folder)
{
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

std::vector<std::string> toPlain(const QStringList& folders)
{
    std::vector<std::string> out;
    for (const QString& f : folders)
        out.push_back(QFile::encodeName(QDir::cleanPath(f)).toStdString());
    return out;
}

} // namespace

QString userHome()
{
    // The user database, not HOME: sudo, su, cron and a stripped
    // environment each set HOME (or not) their own way, and every start of
    // one user must meet at one lock.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    for (;;) {
        struct passwd entry {};
        struct passwd* found = nullptr;
        const int rc = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc == 0 && found && found->pw_dir && found->pw_dir[0] == '/')
            return QFile::decodeName(found->pw_dir);
        return QDir::homePath();
    }
}

QString lockPathIn(const QString& home)
{
    return platform::child(home, QStringLiteral(".local/state/Hourvane/instance.lock"));
}

QString lockPath() { return lockPathIn(userHome()); }

QString loginRuntimeFolder()
{
    // The one the system makes at the login, for the user alone: the same
    // for every start of the user, whatever its environment.
    const QString folder = QStringLiteral("/run/user/%1").arg(::geteuid());
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return {};
    return folder;
}

QString privateFolderIn(const QString& parent)
{
    // Of use only as a folder of the user's own that no one else may enter,
    // never through a link: one another user made first is left alone.
    const QString folder = platform::child(parent, QStringLiteral("hourvane-%1").arg(::geteuid()));
    const QByteArray name = QFile::encodeName(folder);
    if (unwritableError(QFile::encodeName(parent).constData()) == 0)
        ::mkdir(name.constData(), 0700);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return folder;
}

QString sharedFolder() { return privateFolderIn(QStringLiteral("/tmp")); }

QStringList lockPlaces(const QString& databaseHome, const QString& runtimeFolder, const QString& home,
                       const QString& shared)
{
    QStringList places;
    const QString candidates[] = {
        databaseHome.isEmpty() ? QString() : lockPathIn(databaseHome),
        runtimeFolder.isEmpty() ? QString() : platform::child(runtimeFolder, QStringLiteral("Hourvane/instance.lock")),
        shared.isEmpty() ? QString() : platform::child(shared, QStringLiteral("instance.lock")),
        home.isEmpty() ? QString() : lockPathIn(home),
    };
    // One file is one place, whatever path leads to it: HOME a link to the
    // database home, or a bind mount of it, names its lock again.
    for (const QString& c : candidates)
        if (!c.isEmpty() && std::none_of(places.begin(), places.end(),
                                         [&](const QString& p) { return platform::samePlace(p, c); }))
            places << QDir::cleanPath(c);
    return places;
}

Folders foldersOfThisUser()
{
    const QString home = qEnvironmentVariable("HOME");
    return {userHome(), loginRuntimeFolder(), home.startsWith(QLatin1Char('/')) ? home : QString(), sharedFolder()};
}

QStringList lockPlaces(const Folders& folders)
{
    return lockPlaces(folders.databaseHome, folders.runtime, folders.home, folders.shared);
}

bool isRuntimePlace(const Folders& folders, const QString& place)
{
    const QString clean = QDir::cleanPath(place);
    return inFolder(clean, QDir::cleanPath(folders.runtime)) || inFolder(clean, QDir::cleanPath(folders.shared));
}

bool everyStartMeets(const Folders& folders, const QString& place)
{
    return isRuntimePlace(folders, place) ||
           (!folders.databaseHome.isEmpty() && platform::samePlace(place, lockPathIn(folders.databaseHome)));
}

bool makeLockFolder(const QString& lockPath, QString* why)
{
    // From the deepest folder that is there down to the lock's own, each
    // made for the user alone.
    QStringList missing;
    QString at = QFileInfo(lockPath).absolutePath();
    while (platform::itemInfo(at).kind == platform::ItemKind::Missing) {
        missing.prepend(at);
        const QString up = QFileInfo(at).absolutePath();
        if (up == at)
            break;
        at = up;
    }
    for (const QString& folder : missing) {
        const QByteArray name = QFile::encodeName(folder);
        if (const int refused = unwritableError(name.constData()); refused != 0) {
            if (why)
                *why = QStringLiteral("The folder \"%1\" could not be made: %2")
                           .arg(QDir::toNativeSeparators(folder), platform::systemError(refused));
            return false;
        }
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
            const int err = errno;
            if (why)
                *why = QStringLiteral("The folder \"%1\" could not be made: %2")
                           .arg(QDir::toNativeSeparators(folder), platform::systemError(err));
            return false;
        }
    }
    return true;
}

QString hostName()
{
    // The name the running marks of project files give this computer too.
    const QString name = platform::services().hostName();
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}

QString newAddress()
{
    QString tag;
    for (int i = 0; i < 2; ++i)
        tag += QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    return addressPrefix() + tag;
}

bool isAddressOfUser(const QString& address)
{
    const QString prefix = addressPrefix();
    if (!address.startsWith(prefix) || address.size() != prefix.size() + kTagDigits)
        return false;
    for (qsizetype i = prefix.size(); i < address.size(); ++i) {
        const QChar c = address.at(i);
        if (!(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'f'))
            return false;
    }
    return true;
}

Holder publishedIn(const QString& lockPath)
{
    // Written by the holder in one piece; anything else (an empty file, one
    // in the middle of its writing, foreign bytes) is nothing published.
    // Judged as the lock itself is: never what another user could write.
    const QByteArray path = QFile::encodeName(lockPath);
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    char bytes[1024];
    struct stat st {};
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && judged(path.constData(), st, writableFile(path.constData())) == 0)
        n = ::pread(fd, bytes, sizeof bytes, 0);
    ::close(fd);
    if (n <= 0 || size_t(n) == sizeof bytes || bytes[n - 1] != '\n')
        return {};
    const QList<QByteArray> lines = QByteArray(bytes, n - 1).split('\n');
    if (lines.size() != 2)
        return {};
    Holder holder{QString::fromUtf8(lines.at(0)), QString::fromUtf8(lines.at(1))};
    if (!isAddressOfUser(holder.address) || holder.host.isEmpty())
        return {};
    return holder;
}

int Lock::take(const char* path, int* err)
{
    // Never through a link, never waiting on a pipe; the file made for the
    // user alone. Where the disk lets it be read only (a read-only disk), the
    // file there is locked as it is: flock needs no writing.
    int fd = -1;
    bool writable = true;
    int refused = unwritableError(path);
    if (refused == ENOSPC) {
        if (::access(path, F_OK) == 0)
            refused = 0; // a full disk still opens a file that is there
    }
    if (refused == 0)
        fd = ::open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    else
        errno = refused;
    if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM)) {
        const int writeError = errno;
        fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            errno = writeError;
        writable = false;
    }
    if (fd < 0) {
        // A folder in the lock's place, or a socket, is in the way too.
        *err = errno == EISDIR || errno == ENXIO ? ELOOP : errno;
        return -1;
    }
    auto fail = [fd, err](int code) {
        *err = code;
        ::close(fd);
        return -1;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(errno);
    if (const int refusal = judged(path, st, writable); refusal != 0)
        return fail(refusal);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail(errno);
    // What an earlier holder wrote names an address nobody listens at any
    // more; a later start waits for this holder's own.
    if (writable) {
        [[maybe_unused]] const int cut = ::ftruncate(fd, 0);
    }
    return fd;
}

void Lock::setUnwritableForTests(const QStringList& folders, int error)
{
    gUnwritable = toPlain(folders);
    gUnwritableError = error;
}

void Lock::setOwnerShownForTests(const QStringList& folders, int owner)
{
    gOwnerShownBelow = toPlain(folders);
    gOwnerShown = owner;
}

Lock::Lock(const QString& path) : path_(path)
{
    int err = 0;
    fd_ = take(QFile::encodeName(path).constData(), &err);
    const QString shown = QDir::toNativeSeparators(path);
    if (fd_ >= 0) {
        state_ = Held;
    } else if (err == EWOULDBLOCK) {
        state_ = Taken;
    } else if (err == ELOOP) {
        state_ = Failed;
        why_ = QStringLiteral("Something other than a plain file of your own is in the place of "
                              "\"%1\". Remove it, then start Hourvane again.")
                   .arg(shown);
    } else {
        state_ = Unusable;
        why_ = QStringLiteral("\"%1\" could not be used: %2").arg(shown, platform::systemError(err));
    }
}

bool Lock::holds(const QString& path) const
{
    struct stat mine {}, there {};
    return fd_ >= 0 && ::fstat(fd_, &mine) == 0 && ::stat(QFile::encodeName(path).constData(), &there) == 0 &&
           mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
}

Lock::~Lock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool Lock::publish(const QString& address, QString* why)
{
    // The lock file is written in place, not replaced: the lock is held on
    // this very file. One write at its start, from a file the taking
    // emptied, so a reader sees all of it or an incomplete text it skips.
    if (fd_ < 0) {
        if (why)
            *why = QStringLiteral("the lock is not held.");
        return false;
    }
    const QByteArray path = QFile::encodeName(path_);
    int refused = unwritableError(path.constData());
    if (refused == 0 && (::fcntl(fd_, F_GETFL) & O_ACCMODE) == O_RDONLY)
        refused = EROFS;
    if (refused != 0) {
        if (why)
            *why = QStringLiteral("\"%1\" could not be written: %2")
                       .arg(QDir::toNativeSeparators(path_), platform::systemError(refused));
        return false;
    }
    const QByteArray bytes = (address + QLatin1Char('\n') + hostName() + QLatin1Char('\n')).toUtf8();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (why)
                *why = QStringLiteral("\"%1\" could not be written: %2")
                           .arg(QDir::toNativeSeparators(path_), platform::systemError(n < 0 ? errno : EIO));
            return false;
        }
        done += n;
    }
    return true;
}

Claim::Claim(const QStringList& places)
{
    QStringList unusable;
    for (qsizetype i = 0; i < places.size(); ++i) {
        QString why;
        if (!makeLockFolder(places.at(i), &why)) {
            unusable << why;
            continue;
        }
        auto lock = std::make_unique<Lock>(places.at(i));
        switch (lock->state()) {
        case Lock::Unusable:
            unusable << lock->why();
            continue;
        case Lock::Failed:
            why_ = lock->why();
            return;
        case Lock::Taken:
            state_ = Taken;
            places_ = places.mid(i) + places.mid(0, i);
            return;
        case Lock::Held:
            break;
        }
        held_.push_back(std::move(lock));
        places_ << places.at(i);
        // The later places too: a start to which this one is of no use
        // (another HOME, a folder it cannot write) meets this copy there;
        // one held there already is a copy that runs, to which this start
        // hands over.
        for (qsizetype j = i + 1; j < places.size(); ++j) {
            if (!makeLockFolder(places.at(j), nullptr))
                continue;
            // A file this start holds under another name is no other
            // copy's lock: a second lock on it would fail as if it were.
            if (std::any_of(held_.begin(), held_.end(),
                            [&](const std::unique_ptr<Lock>& h) { return h->holds(places.at(j)); }))
                continue;
            auto later = std::make_unique<Lock>(places.at(j));
            if (later->state() == Lock::Taken) {
                held_.clear();
                state_ = Taken;
                places_ = places.mid(j) + places.mid(0, j);
                return;
            }
            if (later->state() == Lock::Held) {
                held_.push_back(std::move(later));
                places_ << places.at(j);
            }
        }
        state_ = Held;
        return;
    }
    why_ = QStringLiteral("No place could hold its lock.\n%1").arg(unusable.join(QLatin1Char('\n')));
}

bool Claim::publish(const QString& address, QString* why)
{
    published_.clear();
    unpublished_.clear();
    for (size_t i = 0; i < held_.size(); ++i) {
        QString reason;
        if (held_[i]->publish(address, &reason))
            published_ << places_.at(qsizetype(i));
        else
            unpublished_ << reason;
    }
    if (published_.isEmpty() && why)
        *why = unpublished_.isEmpty() ? QStringLiteral("the lock is not held.") : unpublished_.join(QLatin1Char('\n'));
    return !published_.isEmpty();
}

QByteArray encodeRequest(const QStringList& files)
{
    QByteArray out = kMagic;
    appendNumber(out, quint32(files.size()));
    for (const QString& f : files) {
        const QByteArray bytes = f.toUtf8();
        appendNumber(out, quint32(bytes.size()));
        out.append(bytes);
    }
    return out;
}

Decoded decodeRequest(const QByteArray& data, QStringList* files)
{
    // Every prefix of a message is Incomplete; anything else is Invalid.
    const qsizetype head = std::min(data.size(), kMagic.size());
    if (data.left(head) != kMagic.left(head))
        return Decoded::Invalid;
    if (data.size() < kMagic.size())
        return Decoded::Incomplete;
    qsizetype pos = kMagic.size();
    quint32 count = 0;
    if (!readNumber(data, pos, &count))
        return Decoded::Incomplete;
    if (count > quint32(kMaxFiles))
        return Decoded::Invalid;
    QStringList out;
    out.reserve(qsizetype(count));
    for (quint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        if (!readNumber(data, pos, &length))
            return Decoded::Incomplete;
        if (length > quint32(kMaxPathBytes))
            return Decoded::Invalid;
        if (data.size() - pos < qsizetype(length))
            return Decoded::Incomplete;
        out << QString::fromUtf8(data.constData() + pos, qsizetype(length));
        pos += length;
    }
    if (pos != data.size())
        return Decoded::Invalid;
    if (files)
        *files = out;
    return Decoded::Complete;
}

QStringList filesFromArguments(const QStringList& arguments, const QString& workingFolder)
{
    QStringList out;
    bool optionsEnd = false;
    const QDir base(workingFolder);
    for (const QString& arg : arguments) {
        if (arg.isEmpty())
            continue;
        if (!optionsEnd && arg == QLatin1String("--")) {
            optionsEnd = true;
            continue;
        }
        if (!optionsEnd && arg.startsWith(QLatin1Char('-')))
            continue;
        QString path = arg;
        if (arg.startsWith(QLatin1String("file:"))) {
            const QUrl url(arg);
            if (!url.isLocalFile())
                continue;
            path = url.toLocalFile();
        }
        out << QDir::cleanPath(base.absoluteFilePath(path));
    }
    return out;
}

bool peerIsThisUser(int socketDescriptor)
{
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == ::geteuid();
}

Sent handOver(const QString& address, const QStringList& files, int timeoutMs)
{
    sockaddr_un place {};
    const socklen_t length = abstractAddress(address, &place);
    if (length == 0)
        return Sent::NotListening;
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.fd < 0)
        return Sent::NoAnswer;
    // Refused: nothing listens there; would block: the listener's queue is
    // full, it takes no connection for the moment. Nothing was sent either
    // way.
    if (::connect(socket.fd, reinterpret_cast<const sockaddr*>(&place), length) != 0)
        return errno == EAGAIN ? Sent::Busy : Sent::NotListening;
    // An address of the abstract namespace belongs to whoever took it
    // first: the paths go only to a process of this user.
    if (!peerIsThisUser(socket.fd))
        return Sent::NoAnswer;
    QElapsedTimer clock;
    clock.start();
    char answer = 0;
    if (!sendAll(socket.fd, encodeRequest(files), clock, timeoutMs) ||
        !receiveOne(socket.fd, &answer, clock, timeoutMs) || answer != kAcknowledge)
        return Sent::NoAnswer; // closed without the go-ahead: taken back
    if (!sendAll(socket.fd, QByteArray(1, kGoAhead), clock, timeoutMs))
        return Sent::NoAnswer;
    return Sent::Taken;
}

HandOverResult handOverToHolder(const QStringList& places, const QStringList& files, int timeoutMs,
                                int waitForListenerMs)
{
    // The holder writes its address once it listens, right after taking the
    // lock: one still starting is waited for a little. Taking the lock
    // empties its file, so an address of this computer in the file found
    // taken, with nobody listening there for a moment, is the holder's own
    // in a network namespace this start cannot reach: waiting never helps.
    constexpr int kSettleMs = 300;
    const QString here = hostName();
    QElapsedTimer waited;
    waited.start();
    QString silent;
    qint64 silentSince = 0;
    const QString taken = places.value(0);
    for (;;) {
        // A holder whose queue of connections is full is waited for: it
        // takes new ones once it has answered those before.
        bool busy = false;
        for (qsizetype i = 0; i < places.size(); ++i) {
            const Holder holder = publishedIn(places.at(i));
            if (holder.address.isEmpty())
                continue;
            // One wait for a holder that does not answer, whether its queue
            // took the connection (it is stopped, or busy with room left) or
            // is full: its answer is waited for as long as the rest of the
            // wait, never less than timeoutMs.
            const int answerMs = int(std::max<qint64>(timeoutMs, waitForListenerMs - waited.elapsed()));
            switch (handOver(holder.address, files, answerMs)) {
            case Sent::Taken:
                return {Handed::Taken, {}, taken};
            case Sent::NoAnswer:
                return {Handed::NoAnswer, {}, taken};
            case Sent::Busy:
                busy = true;
                break;
            case Sent::NotListening:
                // A later place may hold what a copy killed earlier wrote,
                // and so may a lock file its holder could not empty.
                if (i != 0 || !writableFile(places.at(i)))
                    break;
                // An address lives on its own computer alone.
                if (holder.host != here)
                    return {Handed::OtherComputer, holder.host, taken};
                if (holder.address != silent) {
                    silent = holder.address;
                    silentSince = waited.elapsed();
                } else if (waited.elapsed() - silentSince >= kSettleMs) {
                    return {Handed::Unreachable, {}, taken};
                }
                break;
            }
        }
        if (waited.elapsed() >= waitForListenerMs)
            return {busy                ? Handed::Busy
                    : silent.isEmpty() ? Handed::Unpublished
                                       : Handed::Unreachable,
                    {}, taken};
        QThread::msleep(50);
    }
}

std::pair<QString, QString> notHandedWords(const HandOverResult& result, bool withFiles)
{
    const QString nothing = withFiles ? QStringLiteral("Nothing was opened, and nothing will open later. ") : QString();
    switch (result.handed) {
    case Handed::Taken:
        return {};
    case Handed::OtherComputer:
        return {QStringLiteral("Hourvane is already running for you on the computer \"%1\".").arg(result.host),
                QStringLiteral("The two computers share your home folder, and Hourvane runs once for it. "
                               "%1Quit Hourvane there, then start it here again.")
                    .arg(withFiles ? QStringLiteral("Nothing was opened here. ") : QString())};
    case Handed::Unreachable:
        return {QStringLiteral("Hourvane is already running on this computer, but this start cannot reach it."),
                QStringLiteral("It runs apart from this start (in a sandbox or a container of its own). %1Open "
                               "your projects in the Hourvane that runs, or quit it and start Hourvane again here.")
                    .arg(nothing)};
    case Handed::Unpublished:
        // What this start knows, and no more: where the lock is held, and
        // that nothing it can read there or elsewhere says where.
        return {QStringLiteral("Hourvane is already running, but this start cannot reach it."),
                QStringLiteral("It holds its lock%1, and no place this start can read says where it listens (a full "
                               "or read-only disk can keep it from writing that). %2Open your projects in the "
                               "Hourvane that runs, or quit it and start Hourvane again.")
                    .arg(result.place.isEmpty()
                             ? QString()
                             : QStringLiteral(" in \"%1\"").arg(QDir::toNativeSeparators(result.place)),
                         nothing)};
    case Handed::Busy:
        return {QStringLiteral("Hourvane is already running but is busy."),
                QStringLiteral("It took no new request while this start waited. %1Try again once it answers; if it "
                               "stays busy, quit it (or end it from the system monitor) and start it again.")
                    .arg(nothing)};
    case Handed::NoAnswer:
        break;
    }
    return {QStringLiteral("Hourvane is already running but does not answer."),
            QStringLiteral("%1It may be busy, or ending. If it still does not answer, quit it (or end it from the "
                           "system monitor) and start it again.")
                .arg(nothing)};
}

Server::Server(Handler handler, QObject* parent) : QObject(parent), handler_(std::move(handler))
{
    server_ = new QLocalServer(this);
    // The listening socket is made here (bound in the abstract namespace),
    // so there is never a socket file for the server to remove.
    server_->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    connect(server_, &QLocalServer::newConnection, this, &Server::accept);
}

Server::~Server()
{
    if (server_)
        server_->close();
}

bool Server::listen()
{
    // A random address nobody can take before us; should one be in use
    // after all, another is drawn.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString address = newAddress();
        sockaddr_un place {};
        const socklen_t length = abstractAddress(address, &place);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            why_ = platform::systemError(errno);
            return false;
        }
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&place), length) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EADDRINUSE)
                continue;
            why_ = platform::systemError(err);
            return false;
        }
        if (::listen(fd, 64) != 0) {
            why_ = platform::systemError(errno);
            ::close(fd);
            return false;
        }
        if (!server_->listen(qintptr(fd))) {
            why_ = server_->errorString();
            ::close(fd);
            return false;
        }
        address_ = address;
        return true;
    }
    why_ = QStringLiteral("every address tried was in use.");
    return false;
}

QString Server::errorString() const { return why_; }

void Server::stopTaking()
{
    const QHash<QLocalSocket*, Connection> open = std::exchange(connections_, {});
    for (auto it = open.begin(); it != open.end(); ++it) {
        QLocalSocket* socket = it.key();
        QByteArray buffer = it->buffer;
        const int fd = int(socket->socketDescriptor());
        if (it->answered && fd >= 0) {
            // Nothing more gets in; what got in before is read.
            ::shutdown(fd, SHUT_RD);
            buffer.append(socket->readAll());
            char bytes[16];
            for (ssize_t n; (n = ::recv(fd, bytes, sizeof bytes, MSG_DONTWAIT)) > 0;)
                buffer.append(bytes, n);
        }
        socket->abort();
        if (it->answered && buffer == QByteArray(1, kGoAhead) && handler_)
            handler_(it->files);
    }
}

void Server::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Anyone on this computer may connect to an abstract address; only
        // this user's own starts are heard.
        if (!peerIsThisUser(int(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connections_.insert(socket, Connection());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            // A go-ahead that came with the end is still taken.
            readFrom(socket);
            connections_.remove(socket);
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void Server::readFrom(QLocalSocket* socket)
{
    const auto it = connections_.find(socket);
    if (it == connections_.end())
        return;
    Connection& connection = *it;
    if (socket->bytesAvailable() > 0)
        connection.buffer.append(socket->readAll());
    if (!connection.answered) {
        switch (decodeRequest(connection.buffer, &connection.files)) {
        case Decoded::Incomplete:
            return;
        case Decoded::Invalid:
            connections_.erase(it);
            socket->abort();
            return;
        case Decoded::Complete:
            // Once the application ends unasked nothing handed over opens
            // any more: no answer, so that the sender does not say it was
            // taken (it takes the lock again once this copy has gone).
            if (platform::endingUnasked()) {
                connections_.erase(it);
                socket->abort();
                return;
            }
            // Taken, not acted on: the sender may still take it back.
            connection.buffer.clear();
            connection.answered = true;
            socket->putChar(kAcknowledge);
            socket->flush();
            return;
        }
    }
    if (connection.buffer.isEmpty())
        return;
    if (connection.buffer != QByteArray(1, kGoAhead)) {
        connections_.erase(it);
        socket->abort();
        return;
    }
    const QStringList files = connection.files;
    connections_.erase(it);
    socket->disconnectFromServer();
    if (handler_)
        handler_(files);
}

} // namespace SingleInstance
