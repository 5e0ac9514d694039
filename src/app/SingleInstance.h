#pragma once
// One running Hourvane per user. The first instance listens on a local
// socket in the user's runtime folder; a later start hands its files to it
// and ends. A hand-over with files stands for "open these documents", one
// without files for "the user activated the application again".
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

// The socket's full path: the user's runtime folder (or the private
// temporary folder) and "hourvane-" followed by the user id.
QString serverName();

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
bool handOver(const QString& name, const QStringList& files, int timeoutMs = 5000);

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

    // Listens at name. A socket file left behind by an instance that ended
    // without removing it is replaced; one where an instance still answers
    // is not (gives false).
    bool listen(const QString& name);
    QString fullServerName() const;

    // The bytes received so far on one connection; gives the files once
    // the message is complete. For the socket handler and the tests.
    Decoded take(QByteArray& buffer, QStringList* files) const;

private:
    void accept();
    void readFrom(QLocalSocket* socket);

    Handler handler_;
    QLocalServer* server_ = nullptr;
    QHash<QLocalSocket*, QByteArray> buffers_;
};

} // namespace SingleInstance
