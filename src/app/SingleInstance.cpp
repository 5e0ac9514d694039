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

#include <cerrno>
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
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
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
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    char bytes[1024];
    struct stat st {};
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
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
    // user alone, and only one of the user's own taken.
    const int fd = ::open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        *err = errno;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        *err = ELOOP;
        ::close(fd);
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *err = errno;
        ::close(fd);
        return -1;
    }
    // What an earlier holder wrote names an address nobody listens at any
    // more; a later start waits for this holder's own.
    [[maybe_unused]] const int cut = ::ftruncate(fd, 0);
    return fd;
}

Lock::Lock(const QString& path)
{
    int err = 0;
    fd_ = take(QFile::encodeName(path).constData(), &err);
    if (fd_ >= 0) {
        state_ = Held;
    } else if (err == EWOULDBLOCK) {
        state_ = Taken;
    } else {
        state_ = Failed;
        const QString shown = QDir::toNativeSeparators(path);
        why_ = err == ELOOP ? QStringLiteral("Something other than a plain file of your own is in the place of "
                                             "\"%1\". Remove it, then start Hourvane again.")
                                  .arg(shown)
                            : QStringLiteral("\"%1\" could not be used: %2").arg(shown, platform::systemError(err));
    }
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
    const QByteArray bytes = (address + QLatin1Char('\n') + hostName() + QLatin1Char('\n')).toUtf8();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (why)
                *why = platform::systemError(n < 0 ? errno : EIO);
            return false;
        }
        done += n;
    }
    return true;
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
    // full, it takes no connection now. Nothing was sent either way.
    if (::connect(socket.fd, reinterpret_cast<const sockaddr*>(&place), length) != 0)
        return Sent::NotListening;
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

HandOverResult handOverToHolder(const QString& lockPath, const QStringList& files, int timeoutMs,
                                int waitForListenerMs)
{
    // The holder writes its address once it listens, right after taking the
    // lock: one still starting is waited for a little.
    const QString here = hostName();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const Holder holder = publishedIn(lockPath);
        if (!holder.address.isEmpty()) {
            switch (handOver(holder.address, files, timeoutMs)) {
            case Sent::Taken:
                return {Handed::Taken, {}};
            case Sent::NoAnswer:
                return {Handed::NoAnswer, {}};
            case Sent::NotListening:
                // An address lives on its own computer alone.
                if (holder.host != here)
                    return {Handed::OtherComputer, holder.host};
                break;
            }
        }
        if (waited.elapsed() >= waitForListenerMs)
            return {Handed::NoAnswer, {}};
        QThread::msleep(50);
    }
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
