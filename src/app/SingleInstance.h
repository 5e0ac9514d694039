#pragma once
// One running Hourvane per user, however it was started (from the desktop,
// a terminal, sudo -u, su, cron or a stripped environment). The first
// instance takes a lock: flock on a file in the user's home folder as the
// system's user database names it (never a folder the environment
// chooses), which the system frees when the process ends, however it
// ends. Where that home cannot hold a lock (missing, read-only, not the
// user's, full) the lock stands in the next place of a fixed list, the
// same for every start (lockPlaces), and the holder holds every later place
// it can as well: two starts that both reach any one place meet there.
// Only then does it listen, on a socket of the abstract namespace
// under a new random name (no file, so no path that could be too long, and
// no place another user could take first), and write that name into the
// lock file. A later start, finding the lock taken, reads the name there,
// makes sure the listener is a process of the same user, and hands over
// its files; when that one does not answer it takes the request back and
// says so. A hand-over with files stands for "open these documents", one
// without files for "the user activated the application again".
//
// The exchange: the later start sends the bytes "HV1", a count and then
// each path (every number a 32-bit big-endian length, every path UTF-8);
// the first instance answers one byte 'A' once it has taken the whole
// message; the later start then sends one byte 'G', and only on that byte
// does the first instance act. A later start that gave up waiting for the
// 'A' closes without the 'G', so that a first instance that was frozen
// and goes on later drops the request instead of acting on it after the
// later start said that nothing was opened.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace SingleInstance {

// Limits that keep a damaged or hostile message from taking memory.
inline constexpr int kMaxFiles = 4096;
inline constexpr int kMaxPathBytes = 64 * 1024;

inline constexpr char kAcknowledge = 'A';
inline constexpr char kGoAhead = 'G';

// The user's home folder as the system's user database gives it for the
// effective user; the HOME variable only for a user it does not know.
QString userHome();
// The lock file's path for a home folder.
QString lockPathIn(const QString& home);
// The lock file of every start of this user: lockPathIn(userHome()).
QString lockPath();
// The runtime folder of this user's login as the system makes it
// ("/run/user/<uid>", never the one the environment names, which sudo -u
// and cron leave out): "" when it is not a folder of the user's own.
QString loginRuntimeFolder();
// The user's private folder in the temporary folder every process of the
// computer shares ("/tmp/hourvane-<uid>", never the one the environment
// names), made for the user alone where missing: named by the user's id
// alone, so every start of the user meets it whatever its environment and
// whatever state the homes are in. "" when it is not a folder of the
// user's own that no one else may enter (another user made it first).
QString sharedFolder();
// The same in another folder that every process shares: "hourvane-<uid>"
// in parent, judged alike.
QString privateFolderIn(const QString& parent);
// Where the lock may stand, in the order every start tries them: the
// state folder of the user database's home, the runtime folder of the
// login, the shared folder, the state folder of HOME (the one place the
// environment names, last, for an account whose database home is of no
// use). Empty folders left out, and a place that is one already listed
// (platform::samePlace: one file by another path, a link or a bind mount).
QStringList lockPlaces(const QString& databaseHome, const QString& runtimeFolder, const QString& home,
                       const QString& shared = {});
// The folders a start takes its lock places from, as lockPlaces names them.
struct Folders {
    QString databaseHome;
    QString runtime;
    QString home;
    QString shared;
};
// This user's: userHome(), loginRuntimeFolder(), HOME (when it is a whole
// path), sharedFolder().
Folders foldersOfThisUser();
QStringList lockPlaces(const Folders& folders);
// Whether a place (or a path below one) is in the login's runtime folder or
// the shared folder: met by every start of the user on this computer, and
// gone at a restart (the runtime folder already at the logout).
bool isRuntimePlace(const Folders& folders, const QString& place);
// Whether every start of the user on this computer meets a place first or
// on its way, whatever its HOME: the database home's lock (the same file
// under any name) and a runtime place. HOME's alone is met only by the
// starts with that HOME.
bool everyStartMeets(const Folders& folders, const QString& place);
// Makes the lock file's folder where it is missing (each new folder for
// the user alone). False, with the reason in *why, when it cannot.
bool makeLockFolder(const QString& lockPath, QString* why);

// This computer's name as a holder writes it into its lock file: the one
// platform::Services gives (and the running marks of project files write),
// "localhost" when it has none.
QString hostName();
// A new address to listen at: "hourvane-", the effective user id, "-" and
// 32 random hexadecimal digits; and whether a text is one of that form for
// this user.
QString newAddress();
bool isAddressOfUser(const QString& address);

// What a holder wrote into its lock file: the address it listens at and
// the computer it runs on. Empty while nothing whole is written.
struct Holder {
    QString address;
    QString host;
    bool operator==(const Holder&) const = default;
};
Holder publishedIn(const QString& lockPath);

// The one-instance lock. Held: this copy is the one that runs, and stays so
// while the object lives. Taken: another living process holds it. Failed:
// something the user must remove is in the lock's place (a link, a folder
// or a pipe, never followed nor removed; a file the user cannot write in a
// folder of the user's own). Unusable: the place cannot hold a lock (why
// tells): its folder is missing, read-only, full or not the user's, or the
// system locks nothing there. A lock file is judged by what the user can
// do with it, not by the owner its file system shows (FAT, exFAT and NFS
// with all-squash show every file as another's): a plain file the user can
// lock and write, in a folder that is the user's or that the user alone can
// write. One that exists on a read-only disk is locked as it is. The file
// itself is never removed: a lock file that went away while held would let
// a second copy lock a new one.
class Lock {
public:
    enum State { Held, Taken, Failed, Unusable };
    explicit Lock(const QString& path);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    State state() const { return state_; }
    QString why() const { return why_; }
    // Held, and the file at path is the very file held (by any name).
    bool holds(const QString& path) const;

    // The holder's: tells later starts where it listens, on this computer.
    // False for a lock file that could only be opened for reading.
    bool publish(const QString& address, QString* why = nullptr);

    // What the object does, in system calls alone (so that a test may call
    // it in a forked process): the descriptor holding the lock (open for
    // reading only where the disk allows no more), the file emptied of what
    // an earlier holder wrote, or -1 with the errno in *err (EWOULDBLOCK:
    // held by another process; ELOOP: something the user must remove;
    // anything else: the place cannot hold a lock).
    static int take(const char* path, int* err);

    // Tests only (they run as the administrator, who may write anywhere):
    // below these folders a folder cannot be made, and a file not opened
    // for writing (EACCES, EROFS) or not made nor written (ENOSPC, a full
    // disk), failing with error. Empty by default.
    static void setUnwritableForTests(const QStringList& folders, int error);
    // Tests only: below these folders (themselves included) every item
    // shows as the owner's, as on a file system without owners of its own
    // (owner < 0: none such, the default).
    static void setOwnerShownForTests(const QStringList& folders, int owner);

private:
    State state_ = Failed;
    int fd_ = -1;
    QString path_;
    QString why_;
};

// The lock of a start over the places of lockPlaces, tried in their order:
// held at the first place that can hold it and at every later one it can
// too (a start to which the earlier places were of no use meets the holder
// there; a later place that is a file it holds already, by another name,
// is that place); taken where another copy holds one (also a later one:
// that copy runs, and this start lets go of what it took); failed where
// something is in the way, or no place could hold it.
class Claim {
public:
    enum State { Held, Taken, Failed };
    explicit Claim(const QStringList& places);
    State state() const { return state_; }
    QString why() const { return why_; }
    // Held: the places held. Taken: the place found taken first, then the
    // others, where its holder may have said where it listens.
    QStringList places() const { return places_; }
    // Tells later starts where this holder listens, in every lock it holds
    // that can be written; false, with every reason, where none could be.
    bool publish(const QString& address, QString* why = nullptr);
    // After publish: the places written, and why each held place that was
    // not could not be (a read-only or full disk).
    QStringList published() const { return published_; }
    QStringList unpublished() const { return unpublished_; }

private:
    State state_ = Failed;
    QString why_;
    QStringList places_;
    QStringList published_;
    QStringList unpublished_;
    std::vector<std::unique_ptr<Lock>> held_;
};

QByteArray encodeRequest(const QStringList& files);

enum class Decoded { Incomplete, Complete, Invalid };
// Decodes a whole message. Incomplete while bytes are missing; Invalid for
// anything that is not a message (and for trailing bytes after one).
Decoded decodeRequest(const QByteArray& data, QStringList* files);

// The files of a command line as absolute, clean paths (relative to
// workingFolder); empty arguments and options ("-...") are left out.
QStringList filesFromArguments(const QStringList& arguments, const QString& workingFolder);

// One hand-over to the instance listening at address, within timeoutMs.
// Taken: it has the files and acts on them. NotListening: nothing listens
// there (yet, or any more), nothing was sent. Busy: its queue of
// connections is full for the moment, nothing was sent. NoAnswer: a
// listener that is not of this user (nothing was sent to it), or one that
// did not take the files in time: the request is taken back, it will not
// act on it later.
enum class Sent { Taken, NotListening, Busy, NoAnswer };
Sent handOver(const QString& address, const QStringList& files, int timeoutMs = 5000);

// A later start's hand-over to the lock's holder: the address is read from
// the lock files of places (the one found taken first, then every other
// place of the start: the holder writes it into every place it holds that
// it can write, the shared folder among them), each judged as a lock file
// is, waiting up to waitForListenerMs for a holder that is still starting
// or busy, whether its queue of connections is full or took the connection
// and nothing answers (a hand-over waits for its answer until then, and at
// least timeoutMs). Taken: handed over. NoAnswer: the holder's listener did not
// answer (frozen or ending). Busy: its queue of connections stayed full.
// OtherComputer: the holder runs on another computer that shares the home
// folder (host names it). Unreachable: the holder said where it listens on
// this computer, and nobody listens there for this start (it runs in a
// network namespace of its own, a sandbox's). Unpublished: nothing this
// start can read says where the holder listens (a full or read-only disk
// where it holds the lock, and no place in common that it could write).
// Nothing was sent unless Taken.
enum class Handed { Taken, NoAnswer, Busy, OtherComputer, Unreachable, Unpublished };
struct HandOverResult {
    Handed handed = Handed::NoAnswer;
    QString host;
    QString place; // the place found taken
    bool operator==(const HandOverResult&) const = default;
};
HandOverResult handOverToHolder(const QStringList& places, const QStringList& files, int timeoutMs,
                                int waitForListenerMs);

// What a start that could not hand over says, as a message and its detail
// (withFiles: it was given files, and nothing opened).
std::pair<QString, QString> notHandedWords(const HandOverResult& result, bool withFiles);

// Whether the credentials of the process at the other end of a connected
// local socket are this user's.
bool peerIsThisUser(int socketDescriptor);

// The first instance's side: receives hand-overs from processes of the same
// user and passes each one that goes ahead to the handler. Once the
// application ends unasked (platform::endingUnasked) it answers none.
class Server : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QStringList& files)>;

    explicit Server(Handler handler, QObject* parent = nullptr);
    ~Server() override;

    // Listens at a new address of its own; for the holder of the lock alone.
    bool listen();
    // At the ending: a start that has its answer can no longer give the
    // go-ahead (the system refuses what it sends, and it says that nothing
    // opens), and a go-ahead it gave already is acted on now, as the event
    // loop will not turn for it again.
    void stopTaking();
    QString address() const { return address_; }
    // Why the last listen failed.
    QString errorString() const;

private:
    struct Connection {
        QByteArray buffer;
        QStringList files;
        bool answered = false;
    };
    void accept();
    void readFrom(QLocalSocket* socket);

    Handler handler_;
    QLocalServer* server_ = nullptr;
    QHash<QLocalSocket*, Connection> connections_;
    QString address_;
    QString why_;
};

} // namespace SingleInstance
