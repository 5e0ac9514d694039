#pragma once
// One running Hourvane per user. The first instance takes a lock (flock on
// a file in the user's runtime folder, which the system frees when the
// process ends, however it ends) and only then listens on a local socket
// beside it; a later start, finding the lock taken, hands its files to the
// instance listening there and ends, or, when that one does not answer,
// says so and ends without touching its socket. A hand-over with files
// stands for "open these documents", one without files for "the user
// activated the application again".
//
// Message: the bytes "HV1", a count and then each path, every number a
// 32-bit big-endian length, every path UTF-8. The receiver answers one
// byte 'A' once it has taken the whole message.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace SingleInstance {

// Limits that keep a damaged or hostile message from taking memory.
inline constexpr int kMaxFiles = 4096;
inline constexpr int kMaxPathBytes = 64 * 1024;

inline constexpr char kAcknowledge = 'A';

// The socket's full path: the user's runtime folder (or, where there is
// none the user may write, the private temporary folder) and "hourvane-"
// followed by the user id.
QString serverName();
// The lock file's path: the socket's with ".lock" appended.
QString lockName(const QString& serverName);

// The one-instance lock. Held: this copy is the one that runs, and stays so
// while the object lives. Taken: another living process holds it. Failed:
// no lock could be had (why tells): the place is not a plain file of the
// user's own (a link, a folder or a pipe is never followed nor removed), or
// the folder cannot be written. The file itself is never removed: a lock
// file that went away while held would let a second copy lock a new one.
class Lock {
public:
    enum State { Held, Taken, Failed };
    explicit Lock(const QString& path);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    State state() const { return state_; }
    QString why() const { return why_; }

    // What the object does, in system calls alone (so that a test may call
    // it in a forked process): the descriptor holding the lock, or -1 with
    // the errno in *err (EWOULDBLOCK: held by another process).
    static int take(const char* path, int* err);

private:
    State state_ = Failed;
    int fd_ = -1;
    QString why_;
};

QByteArray encodeRequest(const QStringList& files);

enum class Decoded { Incomplete, Complete, Invalid };
// Decodes a whole message. Incomplete while bytes are missing; Invalid for
// anything that is not a message (and for trailing bytes after one).
Decoded decodeRequest(const QByteArray& data, QStringList* files);

// The files of a command line as absolute, clean paths (relative to
// workingFolder); empty arguments and options ("-...") are left out.
QStringList filesFromArguments(const QStringList& arguments, const QString& workingFolder);

// Hands the files to the instance listening at name. True when it took
// them; false when nothing listens there (or it did not answer in time).
// With waitForListenerMs, a socket not listened on yet is tried again for
// that long: the lock's holder may be between its lock and its listening.
bool handOver(const QString& name, const QStringList& files, int timeoutMs = 5000, int waitForListenerMs = 0);

// Whether an instance answers at name.
bool isRunning(const QString& name, int timeoutMs = 1000);

// The first instance's side: receives hand-overs and passes each complete
// one to the handler.
class Server : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QStringList& files)>;

    explicit Server(Handler handler, QObject* parent = nullptr);
    ~Server() override;

    // Listens at name; for the holder of the lock alone. A socket file left
    // behind by an instance that ended without removing it is replaced; one
    // where an instance still answers is not (gives false).
    bool listen(const QString& name);
    QString fullServerName() const;
    // Why the last listen failed.
    QString errorString() const;

    // The bytes received so far on one connection; gives the files once
    // the message is complete. For the socket handler and the tests.
    Decoded take(QByteArray& buffer, QStringList* files) const;

private:
    void accept();
    void readFrom(QLocalSocket* socket);

    Handler handler_;
    QLocalServer* server_ = nullptr;
    QHash<QLocalSocket*, QByteArray> buffers_;
    QString why_;
};

} // namespace SingleInstance
