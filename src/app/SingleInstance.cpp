#include "app/SingleInstance.h"

#include "platform/Files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QtEndian>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

QString serverName()
{
    // Every copy started in the same setting takes the same folder, so that
    // all of them meet at one lock.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir() ||
        ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        folder = platform::temporaryFolder();
    return platform::child(folder, QStringLiteral("hourvane-%1").arg(::getuid()));
}

QString lockName(const QString& serverName) { return serverName + QStringLiteral(".lock"); }

int Lock::take(const char* path, int* err)
{
    // Never through a link, never waiting on a pipe; the file made for the
    // user alone.
    const int fd = ::open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        *err = errno;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *err = ELOOP;
        ::close(fd);
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *err = errno;
        ::close(fd);
        return -1;
    }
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
        why_ = err == ELOOP ? QStringLiteral("Something other than a plain file is in the place of \"%1\". "
                                             "Remove it, then start Hourvane again.")
                                  .arg(shown)
                            : QStringLiteral("\"%1\" could not be used: %2").arg(shown, platform::systemError(err));
    }
}

Lock::~Lock()
{
    if (fd_ >= 0)
        ::close(fd_);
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

bool handOver(const QString& name, const QStringList& files, int timeoutMs, int waitForListenerMs)
{
    QLocalSocket socket;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        socket.connectToServer(name);
        if (socket.waitForConnected(timeoutMs))
            break;
        // Refused or not there (a listener that will come), as against one
        // that does not take the connection in time.
        const bool notYet = socket.error() == QLocalSocket::ServerNotFoundError ||
                            socket.error() == QLocalSocket::ConnectionRefusedError;
        socket.abort();
        if (!notYet || waited.elapsed() >= waitForListenerMs)
            return false;
        QThread::msleep(50);
    }
    socket.write(encodeRequest(files));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    char answer = 0;
    return socket.getChar(&answer) && answer == kAcknowledge;
}

bool isRunning(const QString& name, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    const bool up = socket.waitForConnected(timeoutMs);
    socket.abort();
    return up;
}

Server::Server(Handler handler, QObject* parent) : QObject(parent), handler_(std::move(handler))
{
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &Server::accept);
}

Server::~Server()
{
    if (server_)
        server_->close();
}

bool Server::listen(const QString& name)
{
    // Listening would replace the socket file of an instance that runs, so
    // that one is asked first; a file left by an instance that did not end
    // cleanly is removed.
    if (isRunning(name)) {
        why_ = QStringLiteral("another Hourvane answers there.");
        return false;
    }
    QLocalServer::removeServer(name);
    if (server_->listen(name))
        return true;
    why_ = server_->errorString();
    return false;
}

QString Server::fullServerName() const { return server_->fullServerName(); }

QString Server::errorString() const { return why_; }

Decoded Server::take(QByteArray& buffer, QStringList* files) const
{
    const Decoded d = decodeRequest(buffer, files);
    if (d != Decoded::Incomplete)
        buffer.clear();
    return d;
}

void Server::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        buffers_.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            buffers_.remove(socket);
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void Server::readFrom(QLocalSocket* socket)
{
    if (!buffers_.contains(socket))
        return;
    QByteArray& buffer = buffers_[socket];
    buffer.append(socket->readAll());
    QStringList files;
    switch (take(buffer, &files)) {
    case Decoded::Incomplete:
        return;
    case Decoded::Invalid:
        buffers_.remove(socket);
        socket->abort();
        return;
    case Decoded::Complete:
        break;
    }
    socket->putChar(kAcknowledge);
    socket->flush();
    socket->disconnectFromServer();
    if (handler_)
        handler_(files);
}

} // namespace SingleInstance
