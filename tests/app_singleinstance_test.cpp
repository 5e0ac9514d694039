// One copy of the application per user: the lock that the first start
// takes before it listens, in one place whatever the start's environment,
// freed by the system when its holder ends however it ends; a later start
// that waits for a first one still starting, one that takes its request
// back from a first one that does not answer, and hand-overs that go only
// between processes of one user. The lock is tried in processes of its own
// (fork), as two starts are.

#include "FakeServices.h"
#include "TestSupport.h"

#include "app/Launch.h"
#include "app/SingleInstance.h"
#include "platform/Files.h"
#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstddef>
#include <functional>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

using SingleInstance::Lock;

QString lockIn(const QString& hint)
{
    const QString path = SingleInstance::lockPathIn(testsupport::makeTempFolder(hint));
    QString why;
    EXPECT_TRUE(SingleInstance::makeLockFolder(path, &why)) << why.toStdString();
    return path;
}

// A start in a process of its own: waits for a byte on go, takes the lock,
// writes 'H' (held) or 'T' (taken) or 'F' to report, and keeps what it
// took until the other end of hold is closed (or it is killed).
pid_t startCopy(const QByteArray& path, int go, int report, const int hold[2])
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::close(hold[1]);
    char byte = 0;
    if (go >= 0 && ::read(go, &byte, 1) != 1)
        ::_exit(2);
    int err = 0;
    const int fd = Lock::take(path.constData(), &err);
    const char result = fd >= 0 ? 'H' : err == EWOULDBLOCK ? 'T' : 'F';
    if (::write(report, &result, 1) != 1)
        ::_exit(2);
    [[maybe_unused]] const ssize_t n = ::read(hold[0], &byte, 1);
    ::_exit(0);
}

char readReport(int report)
{
    char byte = 0;
    return ::read(report, &byte, 1) == 1 ? byte : '?';
}

TEST(AppSingleInstanceLock, CopiesStartedTogetherLeaveOneHolder)
{
    const QByteArray path = QFile::encodeName(lockIn(QStringLiteral("lock-together")));
    // Five starts at the same moment: exactly one holds the lock.
    int go[2], report[2], hold[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(report), 0);
    ASSERT_EQ(::pipe(hold), 0);
    constexpr int kCopies = 5;
    pid_t copies[kCopies];
    for (pid_t& pid : copies) {
        pid = startCopy(path, go[0], report[1], hold);
        ASSERT_GE(pid, 0);
    }
    ASSERT_EQ(::write(go[1], "12345", kCopies), kCopies);
    QString reports;
    for (int i = 0; i < kCopies; ++i)
        reports += QLatin1Char(readReport(report[0]));
    EXPECT_EQ(reports.count(u'H'), 1) << reports.toStdString();
    EXPECT_EQ(reports.count(u'T'), kCopies - 1) << reports.toStdString();
    // While the holder lives, a start here finds the lock taken too.
    EXPECT_EQ(Lock(QString::fromLocal8Bit(path)).state(), Lock::Taken);
    ::close(hold[1]);
    for (pid_t pid : copies)
        ::waitpid(pid, nullptr, 0);
    for (int fd : {go[0], go[1], report[0], report[1], hold[0]})
        ::close(fd);
    // All ended: the next start holds it.
    EXPECT_EQ(Lock(QString::fromLocal8Bit(path)).state(), Lock::Held);
}

TEST(AppSingleInstanceLock, TheSystemFreesTheLockOfAHolderKilledAtAnyMoment)
{
    const QString path = lockIn(QStringLiteral("lock-killed"));
    {
        // In this process: a second object is a second start.
        const Lock first(path);
        ASSERT_EQ(first.state(), Lock::Held);
        EXPECT_EQ(Lock(path).state(), Lock::Taken);
    }
    EXPECT_EQ(Lock(path).state(), Lock::Held);

    // A holder killed: no ending of its own runs, the lock goes all the
    // same, and the file that stays behind takes nothing from the next one.
    int report[2], hold[2];
    ASSERT_EQ(::pipe(report), 0);
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t holder = startCopy(QFile::encodeName(path), -1, report[1], hold);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(readReport(report[0]), 'H');
    EXPECT_EQ(Lock(path).state(), Lock::Taken);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_TRUE(QFileInfo::exists(path));
    const Lock next(path);
    EXPECT_EQ(next.state(), Lock::Held);
    for (int fd : {report[0], report[1], hold[0], hold[1]})
        ::close(fd);
}

TEST(AppSingleInstanceLock, WhatIsNoPlainFileInTheLocksPlaceIsNeitherFollowedNorRemoved)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("lock-place"));
    const QString path = folder + QStringLiteral("/instance.lock");
    const QString target = folder + QStringLiteral("/a file of the user's");
    testsupport::writeFile(target, "kept as it is");
    QFile::setPermissions(target, QFileDevice::ReadOwner);
    const QFileDevice::Permissions mode = QFile::permissions(target);
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    std::vector<Case> cases = {
        {"a link to a file", [&] { QFile::link(target, path); }},
        {"a link to nothing", [&] { QFile::link(folder + QStringLiteral("/nothing"), path); }},
        {"a folder", [&] { QDir().mkdir(path); }},
        {"a pipe", [&] { ::mkfifo(QFile::encodeName(path).constData(), 0600); }},
    };
    // Another user's file that the user cannot write, which that user could
    // hold locked for good (only the administrator can put one in the
    // user's folder, or make one here; the tests' administrator, who writes
    // any file, plays a user who cannot).
    if (::geteuid() == 0)
        cases.push_back({"a file of another user's", [&] {
                             testsupport::writeFile(path, "");
                             ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
                             Lock::setUnwritableForTests({path}, EACCES);
                         }});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const Lock lock(path);
        Lock::setUnwritableForTests({}, 0);
        EXPECT_EQ(lock.state(), Lock::Failed);
        EXPECT_TRUE(lock.why().contains(QDir::toNativeSeparators(path))) << lock.why().toStdString();
        EXPECT_NE(platform::itemInfo(path).kind, platform::ItemKind::Missing);
        EXPECT_EQ(testsupport::readFile(target), QByteArray("kept as it is"));
        EXPECT_EQ(QFile::permissions(target), mode);
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/nothing")));
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            QDir().rmdir(path);
        else
            QFile::remove(path);
    }
    // A folder that is not there: no place for a lock, never made.
    const Lock nowhere(folder + QStringLiteral("/gone/hourvane.lock"));
    EXPECT_EQ(nowhere.state(), Lock::Unusable);
    EXPECT_FALSE(nowhere.why().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/gone")));
}

// The lock file as a copy killed earlier left it, on this computer or the
// one host names: its address, where nothing listens any more.
QString leaveDeadHolder(const QString& lockPath, const QString& host = SingleInstance::hostName())
{
    const QString dead = SingleInstance::newAddress();
    testsupport::writeFile(lockPath, (dead + QStringLiteral("\n") + host + QStringLiteral("\n")).toUtf8());
    EXPECT_EQ(SingleInstance::publishedIn(lockPath).address, dead);
    return dead;
}

constexpr QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// A new folder for the user alone, as the runtime and shared folders are.
QString privateFolder(const QString& hint)
{
    const QString folder = testsupport::makeTempFolder(hint);
    QFile::setPermissions(folder, kPrivate);
    return folder;
}

// Sets or unsets an environment variable while it lives.
class Environment {
public:
    Environment(const char* name, const QByteArray& value, bool set = true) : name_(name)
    {
        had_ = qEnvironmentVariableIsSet(name);
        before_ = qgetenv(name);
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~Environment()
    {
        if (had_)
            qputenv(name_, before_);
        else
            qunsetenv(name_);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    const char* name_;
    QByteArray before_;
    bool had_ = false;
};

TEST(AppSingleInstanceLock, EveryStartOfTheUserFindsTheSameLockWhateverItsEnvironment)
{
    // A start from the desktop, and the same user's starts from sudo -u,
    // su, cron or a stripped environment: no runtime folder, another HOME,
    // other XDG folders, another temporary folder, a runtime folder of a
    // long path.
    const QString desktop = SingleInstance::lockPath();
    const QString other = testsupport::makeTempFolder(QStringLiteral("env-other"));
    const QString longFolder = other + QLatin1Char('/') + QString(150, u'r');
    QDir().mkpath(longFolder);
    for (const QString& runtime : {other, longFolder})
        QFile::setPermissions(runtime, kPrivate);
    const struct {
        const char* what;
        const char* name;
        QByteArray value;
        bool set;
    } cases[] = {
        {"no runtime folder", "XDG_RUNTIME_DIR", {}, false},
        {"a runtime folder of a long path", "XDG_RUNTIME_DIR", QFile::encodeName(longFolder), true},
        {"another runtime folder", "XDG_RUNTIME_DIR", QFile::encodeName(other), true},
        {"another HOME", "HOME", QFile::encodeName(other), true},
        {"no HOME", "HOME", {}, false},
        {"another state folder", "XDG_STATE_HOME", QFile::encodeName(other), true},
        {"another cache folder", "XDG_CACHE_HOME", QFile::encodeName(other), true},
        {"another data folder", "XDG_DATA_HOME", QFile::encodeName(other), true},
        {"another temporary folder", "TMPDIR", QFile::encodeName(other), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Environment changed(c.name, c.value, c.set);
        EXPECT_EQ(SingleInstance::lockPath(), desktop);
    }
    // Not in a folder the environment names: the tests' HOME and XDG
    // folders are all inside their own home folder.
    EXPECT_FALSE(desktop.startsWith(testsupport::homeFolder())) << desktop.toStdString();
    EXPECT_EQ(desktop, SingleInstance::lockPathIn(SingleInstance::userHome()));
}

TEST(AppSingleInstanceLock, ALaterStartWaitsForAFirstOneStillStarting)
{
    // The first start holds the lock but does not listen yet; the lock file
    // still names the address of a copy killed earlier.
    const QString path = lockIn(QStringLiteral("lock-wait"));
    leaveDeadHolder(path);
    Lock first(path);
    ASSERT_EQ(first.state(), Lock::Held);
    EXPECT_TRUE(SingleInstance::publishedIn(path).address.isEmpty());

    const QStringList files = {QStringLiteral("/p/Acme - Site")};
    std::atomic<bool> done{false};
    std::atomic<int> secondLock{-1};
    std::atomic<int> handed{-1};
    std::thread second([&] {
        const Lock lock(path);
        secondLock = lock.state();
        if (lock.state() == Lock::Taken)
            handed = int(SingleInstance::handOverToHolder({path}, files, 5000, 20000).handed);
        done = true;
    });
    QList<QStringList> received;
    SingleInstance::Server server([&](const QStringList& f) { received << f; });
    // The first start's start-up takes a while before it listens.
    QTest::qWait(300);
    EXPECT_FALSE(done.load());
    ASSERT_TRUE(server.listen()) << server.errorString().toStdString();
    ASSERT_TRUE(first.publish(server.address()));
    EXPECT_EQ(SingleInstance::publishedIn(path),
              (SingleInstance::Holder{server.address(), SingleInstance::hostName()}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 20000));
    second.join();
    EXPECT_EQ(secondLock.load(), int(Lock::Taken));
    EXPECT_EQ(handed.load(), int(SingleInstance::Handed::Taken));
    // The go-ahead may still be on its way.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 10000));
    EXPECT_EQ(received, QList<QStringList>{files});
}

TEST(AppSingleInstanceLock, ALaterStartTakesBackWhatAFirstOneDidNotAnswerInTime)
{
    // A first copy that is stopped (frozen) takes the connection but does
    // nothing with it: the later start gives up and says nothing was
    // opened, so the project must not open when the first copy goes on.
    QList<QStringList> received;
    SingleInstance::Server server([&](const QStringList& f) { received << f; });
    ASSERT_TRUE(server.listen()) << server.errorString().toStdString();
    const QStringList late = {QStringLiteral("/p/Acme - Site")};
    SingleInstance::Sent sent = SingleInstance::Sent::Taken;
    std::thread second([&] { sent = SingleInstance::handOver(server.address(), late, 300); });
    second.join(); // this thread, the first copy's, stood still meanwhile
    EXPECT_EQ(sent, SingleInstance::Sent::NoAnswer);
    QTest::qWait(300);
    EXPECT_TRUE(received.isEmpty());

    // Answered in time, a hand-over opens its files once.
    const QStringList files = {QStringLiteral("/p/Bolt - Roof")};
    std::atomic<bool> done{false};
    std::thread third([&] {
        sent = SingleInstance::handOver(server.address(), files, 5000);
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
    third.join();
    EXPECT_EQ(sent, SingleInstance::Sent::Taken);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 10000));
    EXPECT_EQ(received, QList<QStringList>{files});

    // A holder that said where it listens and nobody listens there: one on
    // this computer (as the services name it) runs where this start cannot
    // reach it (another network namespace), told without the whole wait;
    // one on another computer sharing the home folder is named at once.
    // Its lock file stays as it was.
    const struct {
        const char* what;
        QString host;
        SingleInstance::Handed handed;
        QString named;
    } holders[] = {
        {"this computer", fakeServices().host, SingleInstance::Handed::Unreachable, {}},
        {"another computer", QStringLiteral("box"), SingleInstance::Handed::OtherComputer, QStringLiteral("box")},
    };
    for (const auto& h : holders) {
        SCOPED_TRACE(h.what);
        const QString path = lockIn(QStringLiteral("lock-mute"));
        leaveDeadHolder(path, h.host);
        const QByteArray before = testsupport::readFile(path);
        const SingleInstance::HandOverResult result = SingleInstance::handOverToHolder({path}, files, 200, 300);
        EXPECT_EQ(result.handed, h.handed);
        EXPECT_EQ(result.host, h.named);
        EXPECT_EQ(testsupport::readFile(path), before);
    }
}

TEST(AppSingleInstanceLock, AFirstCopyThatIsEndingTakesNoHandOver)
{
    // A logout has begun: nothing handed over would open any more, so the
    // later start is not told it was taken. It takes the lock again once
    // this copy has gone, or says that nothing will open later.
    QList<QStringList> received;
    SingleInstance::Server server([&](const QStringList& f) { received << f; });
    ASSERT_TRUE(server.listen()) << server.errorString().toStdString();
    platform::setEndingUnasked(true);
    std::atomic<bool> done{false};
    std::atomic<int> sent{-1};
    std::thread later([&] {
        sent = int(SingleInstance::handOver(server.address(), {QStringLiteral("/p/Acme - Site")}, 5000));
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
    later.join();
    platform::setEndingUnasked(false);
    EXPECT_EQ(sent.load(), int(SingleInstance::Sent::NoAnswer));
    EXPECT_TRUE(received.isEmpty());
}

TEST(AppSingleInstanceLock, TheAddressAlwaysFitsWhereverTheUserLives)
{
    // A home folder and a runtime folder of long paths, no runtime folder
    // at all with the temporary one's fallback made first by another user:
    // the start listens, and a later start reaches it.
    const QString tmp = testsupport::makeTempFolder(QStringLiteral("tmp-other"));
    QDir().mkpath(tmp + QStringLiteral("/runtime-root"));
    if (::geteuid() == 0)
        ASSERT_EQ(::chown(QFile::encodeName(tmp + QStringLiteral("/runtime-root")).constData(), 65534, 65534), 0);
    QString deep = testsupport::makeTempFolder(QStringLiteral("long"));
    while (deep.size() < 240)
        deep += QStringLiteral("/a folder of a rather long name");
    QDir().mkpath(deep);
    // A runtime folder as the system makes it, for the user alone.
    QFile::setPermissions(deep, kPrivate);
    for (const bool withRuntime : {true, false}) {
        SCOPED_TRACE(withRuntime ? "a long runtime folder" : "no runtime folder");
        const Environment runtime("XDG_RUNTIME_DIR", QFile::encodeName(deep), withRuntime);
        const Environment temporary("TMPDIR", QFile::encodeName(tmp));
        const QString path = SingleInstance::lockPathIn(deep);
        QString why;
        ASSERT_TRUE(SingleInstance::makeLockFolder(path, &why)) << why.toStdString();
        Lock first(path);
        ASSERT_EQ(first.state(), Lock::Held) << first.why().toStdString();
        QList<QStringList> received;
        SingleInstance::Server server([&](const QStringList& f) { received << f; });
        ASSERT_TRUE(server.listen()) << server.errorString().toStdString();
        EXPECT_LT(server.address().toUtf8().size(), 107);
        ASSERT_TRUE(first.publish(server.address()));
        std::atomic<bool> done{false};
        std::atomic<int> handed{-1};
        std::thread second([&] {
            handed = int(SingleInstance::handOverToHolder({path}, {}, 5000, 5000).handed);
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
        second.join();
        EXPECT_EQ(handed.load(), int(SingleInstance::Handed::Taken));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 10000));
        EXPECT_EQ(received, QList<QStringList>{QStringList()});
    }
}

TEST(AppSingleInstanceLock, TheLockFileTellsWhereItsHolderListensOrNothing)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("published"));
    const QString path = folder + QStringLiteral("/instance.lock");
    const QString mine = SingleInstance::newAddress();
    const QString theirs = QStringLiteral("hourvane-%1-%2").arg(::geteuid() + 1).arg(QString(32, u'a'));
    const struct {
        const char* what;
        QByteArray bytes;
        bool holds;
    } cases[] = {
        {"address and computer", (mine + "\nbox\n").toUtf8(), true},
        {"empty (taken, not listening yet)", "", false},
        {"cut short", (mine + "\nbo").toUtf8(), false},
        {"no computer", (mine + "\n\n").toUtf8(), false},
        {"one line more", (mine + "\nbox\nmore\n").toUtf8(), false},
        {"another user's address", (theirs + "\nbox\n").toUtf8(), false},
        {"an address of another form", (mine.toUpper() + "\nbox\n").toUtf8(), false},
        {"an address one digit short", (mine.chopped(1) + "\nbox\n").toUtf8(), false},
        {"a path", "/run/user/0/hourvane\nbox\n", false},
        {"foreign bytes", QByteArray(4000, '\xff'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeFile(path, c.bytes);
        const SingleInstance::Holder h = SingleInstance::publishedIn(path);
        const SingleInstance::Holder expected =
            c.holds ? SingleInstance::Holder{mine, QStringLiteral("box")} : SingleInstance::Holder{};
        EXPECT_EQ(h, expected);
    }
    // A link is not followed, even to a lock file that holds an address.
    const QString link = folder + QStringLiteral("/link.lock");
    ASSERT_TRUE(QFile::link(path, link));
    EXPECT_EQ(SingleInstance::publishedIn(link), SingleInstance::Holder{});
    // Every address is new, of this user, and fits a socket's name.
    const QString again = SingleInstance::newAddress();
    EXPECT_NE(again, mine);
    EXPECT_TRUE(SingleInstance::isAddressOfUser(again));
    EXPECT_LT(again.toUtf8().size(), 107);
}

// A raw abstract address, as another program would name it.
socklen_t rawAddress(const QString& address, sockaddr_un* out)
{
    const QByteArray name = address.toUtf8();
    *out = {};
    out->sun_family = AF_UNIX;
    std::memcpy(out->sun_path + 1, name.constData(), size_t(name.size()));
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
}

// Runs body in a forked process as another user (nobody); the process
// writes one byte of result to the pipe. Only the administrator may do so.
pid_t asAnotherUser(int report, const std::function<char()>& body)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    if (::setgid(65534) != 0 || ::setuid(65534) != 0)
        ::_exit(2);
    const char result = body();
    if (::write(report, &result, 1) != 1)
        ::_exit(2);
    ::_exit(0);
}

TEST(AppSingleInstanceLock, AHandOverGoesOnlyBetweenProcessesOfOneUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's process needs the administrator's rights";
    int report[2];
    ASSERT_EQ(::pipe(report), 0);

    // Another user's process knocks at our address: it gets no answer, and
    // nothing opens.
    QList<QStringList> received;
    SingleInstance::Server server([&](const QStringList& f) { received << f; });
    ASSERT_TRUE(server.listen());
    sockaddr_un ours{};
    const socklen_t oursLength = rawAddress(server.address(), &ours);
    const QByteArray request = SingleInstance::encodeRequest({QStringLiteral("/etc/shadow")});
    const pid_t knocker = asAnotherUser(report[1], [&]() -> char {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&ours), oursLength) != 0)
            return 'C';
        [[maybe_unused]] ssize_t n = ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
        char answer = 0;
        n = ::recv(fd, &answer, 1, 0);
        n = ::send(fd, "G", 1, MSG_NOSIGNAL);
        return answer == SingleInstance::kAcknowledge ? 'A' : 'N';
    });
    ASSERT_GE(knocker, 0);
    char byte = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            pollfd p{report[0], POLLIN, 0};
            return ::poll(&p, 1, 0) == 1;
        },
        10000));
    EXPECT_EQ(::read(report[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'N');
    ::waitpid(knocker, nullptr, 0);
    QTest::qWait(100);
    EXPECT_TRUE(received.isEmpty());

    // Another user's process listens at an address of ours (one a lock file
    // names): no path is sent to it.
    const QString address = SingleInstance::newAddress();
    sockaddr_un theirs{};
    const socklen_t theirsLength = rawAddress(address, &theirs);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t listener = asAnotherUser(report[1], [&]() -> char {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&theirs), theirsLength) != 0 || ::listen(fd, 1) != 0)
            return 'B';
        [[maybe_unused]] ssize_t n = ::write(ready[1], "r", 1);
        const int peer = ::accept(fd, nullptr, nullptr);
        if (peer < 0)
            return 'E';
        // Answers as a first copy would, and counts what it was sent.
        [[maybe_unused]] ssize_t sent = ::send(peer, "A", 1, MSG_NOSIGNAL);
        char bytes[256];
        ssize_t total = 0;
        pollfd p{peer, POLLIN, 0};
        while (::poll(&p, 1, 2000) == 1) {
            const ssize_t got = ::recv(peer, bytes, sizeof bytes, 0);
            if (got <= 0)
                break;
            total += got;
        }
        return total == 0 ? '0' : 'S';
    });
    ASSERT_GE(listener, 0);
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(SingleInstance::handOver(address, {QStringLiteral("/home/secret")}, 1000), SingleInstance::Sent::NoAnswer);
    EXPECT_EQ(::read(report[0], &byte, 1), 1);
    EXPECT_EQ(byte, '0');
    ::waitpid(listener, nullptr, 0);
    for (int fd : {report[0], report[1], ready[0], ready[1]})
        ::close(fd);
}


// Clears the tests' stand-ins for unwritable folders and shown owners.
struct PlacesAsTheyAre {
    ~PlacesAsTheyAre()
    {
        Lock::setUnwritableForTests({}, 0);
        Lock::setOwnerShownForTests({}, -1);
    }
};

// A start as main makes it, on a thread of its own: the lock over the
// places, then the hand-over to its holder.
SingleInstance::HandOverResult secondStart(const QStringList& places, const QStringList& files, int waitMs,
                                           SingleInstance::Claim::State* state)
{
    std::atomic<bool> done{false};
    SingleInstance::HandOverResult result;
    std::atomic<int> claimed{-1};
    std::thread second([&] {
        const SingleInstance::Claim claim(places);
        claimed = claim.state();
        if (claim.state() == SingleInstance::Claim::Taken)
            result = SingleInstance::handOverToHolder(claim.places(), files, 5000, waitMs);
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, waitMs + 10000));
    second.join();
    *state = SingleInstance::Claim::State(claimed.load());
    return result;
}

TEST(AppSingleInstanceStart, AHomeThatCannotHoldTheLockLeavesItToTheNextPlaceEveryStartReaches)
{
    // The home the user database gives is of no use (an account made
    // without a home, a read-only one, a state folder of root's, a full
    // disk), HOME is a working folder: the start runs, and a second start
    // meets it and hands over. The tests' administrator plays the user who
    // cannot write there.
    PlacesAsTheyAre after;
    const struct {
        const char* what;
        const char* unwritable; // below the database home
        int error;
        bool lockFile;          // a lock file is there from an earlier run
    } cases[] = {
        {"a home that does not exist", "", EACCES, false},
        {"a read-only home", "", EROFS, false},
        {"a read-only home with a lock file", "", EROFS, true},
        {"a state folder of root's", "/.local/state", EACCES, false},
        {"a full home", "", ENOSPC, false},
        {"a full home with a lock file", "", ENOSPC, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString database = testsupport::makeTempFolder(QStringLiteral("database-home")) + QStringLiteral("/home");
        const QString home = testsupport::makeTempFolder(QStringLiteral("working-home"));
        const QStringList places = SingleInstance::lockPlaces(database, {}, home);
        ASSERT_EQ(places.size(), 2);
        if (c.error != EACCES || c.unwritable[0] != 0)
            QDir().mkpath(database + QStringLiteral("/.local/state"));
        if (c.lockFile) {
            ASSERT_TRUE(SingleInstance::makeLockFolder(places.at(0), nullptr));
            leaveDeadHolder(places.at(0));
        }
        Lock::setUnwritableForTests({database + QLatin1String(c.unwritable)}, c.error);

        SingleInstance::Claim first(places);
        ASSERT_EQ(first.state(), SingleInstance::Claim::Held) << first.why().toStdString();
        QList<QStringList> received;
        SingleInstance::Server server([&](const QStringList& f) { received << f; });
        ASSERT_TRUE(server.listen()) << server.errorString().toStdString();
        QString why;
        ASSERT_TRUE(first.publish(server.address(), &why)) << why.toStdString();
        EXPECT_EQ(SingleInstance::publishedIn(places.at(1)).address, server.address());

        const QStringList files = {QStringLiteral("/p/Acme - Site")};
        SingleInstance::Claim::State state = SingleInstance::Claim::Failed;
        const SingleInstance::HandOverResult handed = secondStart(places, files, 5000, &state);
        EXPECT_EQ(state, SingleInstance::Claim::Taken);
        EXPECT_EQ(handed.handed, SingleInstance::Handed::Taken);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 10000));
        EXPECT_EQ(received, QList<QStringList>{files});
        Lock::setUnwritableForTests({}, 0);
    }
}

TEST(AppSingleInstanceStart, CopiesMeetAtOneLockWhereverBothReachIt)
{
    // One start can use the first place, another could not when it started
    // (the disk was full then, or its HOME differs): the later one finds
    // the earlier holder in the place both reach, and hands over to it,
    // letting go of what it took; an order of places that is the same for
    // every start of the user.
    PlacesAsTheyAre after;
    const QString database = testsupport::makeTempFolder(QStringLiteral("meet-home")) + QStringLiteral("/home");
    const QString runtime = testsupport::makeTempFolder(QStringLiteral("meet-runtime"));
    const QString home = testsupport::makeTempFolder(QStringLiteral("meet-working"));
    const QStringList places = SingleInstance::lockPlaces(database, runtime, home);
    EXPECT_EQ(places, (QStringList{SingleInstance::lockPathIn(database),
                                   runtime + QStringLiteral("/Hourvane/instance.lock"),
                                   SingleInstance::lockPathIn(home)}));
    EXPECT_EQ(SingleInstance::lockPlaces(home, runtime, home).size(), 2) << "one place is tried once";

    Lock::setUnwritableForTests({database}, ENOSPC);
    SingleInstance::Claim first(places);
    ASSERT_EQ(first.state(), SingleInstance::Claim::Held);
    EXPECT_EQ(first.places(), places.mid(1));
    QList<QStringList> received;
    SingleInstance::Server server([&](const QStringList& f) { received << f; });
    ASSERT_TRUE(server.listen());
    ASSERT_TRUE(first.publish(server.address()));
    // The disk has room again: the second start holds the first place, and
    // finds the later ones held.
    Lock::setUnwritableForTests({}, 0);
    SingleInstance::Claim::State state = SingleInstance::Claim::Failed;
    EXPECT_EQ(secondStart(places, {}, 5000, &state).handed, SingleInstance::Handed::Taken);
    EXPECT_EQ(state, SingleInstance::Claim::Taken);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 10000));
    // What the second start took of the first place it let go of.
    EXPECT_EQ(Lock(places.at(0)).state(), Lock::Held);

    // Another HOME: the first place and the runtime folder meet them.
    SingleInstance::Claim other(SingleInstance::lockPlaces(database, runtime, home + QStringLiteral("-other")));
    EXPECT_EQ(other.state(), SingleInstance::Claim::Taken);
}

TEST(AppSingleInstanceStart, AVolumeThatShowsEveryFileAsAnothersHoldsTheLock)
{
    // exFAT or FAT mounted without a user mapping, NFS with all-squash:
    // every file shows as another's (root's), the user writes them all the
    // same. Judged by what the user can do with it, the lock holds; in a
    // folder other users may write it does not, and the start goes on to
    // the next place rather than be refused.
    PlacesAsTheyAre after;
    const struct {
        const char* what;
        QFileDevice::Permissions folderMode;
        bool held;
    } cases[] = {
        {"a folder the user alone can write", kPrivate, true},
        {"a folder everyone can write", QFileDevice::Permissions(0x7777), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString volume = testsupport::makeTempFolder(QStringLiteral("volume"));
        const QString home = testsupport::makeTempFolder(QStringLiteral("volume-home"));
        const QString path = SingleInstance::lockPathIn(volume);
        ASSERT_TRUE(SingleInstance::makeLockFolder(path, nullptr));
        leaveDeadHolder(path);
        QFile::setPermissions(QFileInfo(path).absolutePath(), c.folderMode);
        Lock::setOwnerShownForTests({volume}, 0 == ::geteuid() ? 65534 : 0);
        {
            const Lock lock(path);
            EXPECT_EQ(lock.state(), c.held ? Lock::Held : Lock::Unusable) << lock.why().toStdString();
        }
        SingleInstance::Claim start(SingleInstance::lockPlaces(volume, {}, home));
        ASSERT_EQ(start.state(), SingleInstance::Claim::Held) << start.why().toStdString();
        EXPECT_EQ(start.places().first(), c.held ? path : SingleInstance::lockPathIn(home));
        EXPECT_TRUE(start.publish(SingleInstance::newAddress()));
        Lock::setOwnerShownForTests({}, -1);
    }
}

TEST(AppSingleInstanceStart, ALaterStartThatFindsNoAnswerSaysWhatIsTrue)
{
    // A first copy on a full home, with no other place: it runs, but
    // cannot say where it listens, and says so itself. A later start tells
    // that nobody answers, never to wait and try again.
    PlacesAsTheyAre after;
    const QString home = testsupport::makeTempFolder(QStringLiteral("full-home"));
    const QStringList places = {SingleInstance::lockPathIn(home)};
    ASSERT_TRUE(SingleInstance::makeLockFolder(places.first(), nullptr));
    leaveDeadHolder(places.first());
    Lock::setUnwritableForTests({home}, ENOSPC);
    SingleInstance::Claim first(places);
    ASSERT_EQ(first.state(), SingleInstance::Claim::Held);
    QString why;
    EXPECT_FALSE(first.publish(SingleInstance::newAddress(), &why));
    EXPECT_TRUE(why.contains(platform::systemError(ENOSPC))) << why.toStdString();

    SingleInstance::Claim::State state = SingleInstance::Claim::Failed;
    const SingleInstance::HandOverResult full = secondStart(places, {QStringLiteral("/p/A - B")}, 300, &state);
    EXPECT_EQ(state, SingleInstance::Claim::Taken);
    EXPECT_EQ(full.handed, SingleInstance::Handed::Unpublished);

    // A copy in a network namespace of its own said where it listens, and
    // nobody answers there for this start.
    Lock::setUnwritableForTests({}, 0);
    const QString sandbox = testsupport::makeTempFolder(QStringLiteral("sandbox-home"));
    const QStringList there = {SingleInstance::lockPathIn(sandbox)};
    SingleInstance::Claim holder(there);
    ASSERT_EQ(holder.state(), SingleInstance::Claim::Held);
    ASSERT_TRUE(holder.publish(SingleInstance::newAddress()));
    const SingleInstance::HandOverResult apart = secondStart(there, {}, 60000, &state);
    EXPECT_EQ(apart.handed, SingleInstance::Handed::Unreachable);

    for (const auto& result : {full, apart, SingleInstance::HandOverResult{SingleInstance::Handed::NoAnswer, {}}}) {
        const auto [text, detail] = SingleInstance::notHandedWords(result, true);
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(detail.contains(QLatin1String("Wait a moment"))) << detail.toStdString();
        EXPECT_TRUE(detail.contains(QLatin1String("Nothing was opened"))) << detail.toStdString();
        // Never that the copy told something: this start cannot know it.
        EXPECT_FALSE(detail.contains(QLatin1String("told you"))) << detail.toStdString();
    }
    // Where it holds the lock it cannot reach: named.
    EXPECT_TRUE(SingleInstance::notHandedWords(full, true).second.contains(places.first())); 
    EXPECT_TRUE(SingleInstance::notHandedWords(apart, false).first.contains(QLatin1String("on this computer")));
}

} // namespace

namespace {

// The places of a start: the user database's home, HOME, and the private
// folder in the shared temporary one that every start of the user meets.
QStringList placesOf(const QString& database, const QString& home, const QString& shared)
{
    return SingleInstance::lockPlaces(database, {}, home, shared);
}

// A copy that holds the lock over places and listens: what a first start
// is once its start-up has begun.
struct RunningCopy {
    explicit RunningCopy(const QStringList& places) : claim(places)
    {
        if (claim.state() == SingleInstance::Claim::Held && server.listen())
            published = claim.publish(server.address(), &why);
    }
    SingleInstance::Claim claim;
    QList<QStringList> received;
    SingleInstance::Server server{[this](const QStringList& f) { received << f; }};
    bool published = false;
    QString why;
};

// A second start over places, with a project: it finds the lock taken and
// hands the project to that copy, which takes it.
void expectHandedOver(RunningCopy& first, const QStringList& places)
{
    first.received.clear();
    const QStringList files = {QStringLiteral("/p/Acme - Site")};
    SingleInstance::Claim::State state = SingleInstance::Claim::Failed;
    const SingleInstance::HandOverResult handed = secondStart(places, files, 3000, &state);
    EXPECT_EQ(state, SingleInstance::Claim::Taken);
    EXPECT_EQ(handed.handed, SingleInstance::Handed::Taken);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !first.received.isEmpty(); }, 10000));
    EXPECT_EQ(first.received, QList<QStringList>{files});
}

} // namespace

TEST(AppSingleInstanceStart, ALaterStartReachesACopyWhoseLockShowsAsAnothers)
{
    // An NFS home with all-squash, a FUSE volume: the lock file in the
    // user's own state folder shows as root's, mode 0666. The first copy
    // holds it and writes its address there; a second start with a project
    // reads that address, judged as the lock is, and the project opens.
    PlacesAsTheyAre after;
    const QString volume = testsupport::makeTempFolder(QStringLiteral("shown-volume"));
    const QStringList places = SingleInstance::lockPlaces(volume, {}, volume);
    ASSERT_EQ(places.size(), 1);
    ASSERT_TRUE(SingleInstance::makeLockFolder(places.first(), nullptr));
    leaveDeadHolder(places.first());
    // Root's, as the volume shows it (the tests' administrator gives it to
    // another user for real, and plays a user to whom it shows so).
    QFile::setPermissions(places.first(), QFileDevice::Permissions(0x6666));
    if (::geteuid() == 0)
        ASSERT_EQ(::chown(QFile::encodeName(places.first()).constData(), 65534, 65534), 0);
    Lock::setOwnerShownForTests({volume}, 0 == ::geteuid() ? 65534 : 0);

    RunningCopy first(places);
    ASSERT_EQ(first.claim.state(), SingleInstance::Claim::Held) << first.claim.why().toStdString();
    ASSERT_TRUE(first.published) << first.why.toStdString();
    EXPECT_EQ(SingleInstance::publishedIn(places.first()).address, first.server.address());
    expectHandedOver(first, places);

    // What another user could have written is never read: the same file in
    // a folder others may write, or one the user may not write.
    const QString open = testsupport::makeTempFolder(QStringLiteral("shown-open"));
    const QString there = open + QStringLiteral("/instance.lock");
    leaveDeadHolder(there);
    if (::geteuid() == 0)
        ASSERT_EQ(::chown(QFile::encodeName(there).constData(), 65534, 65534), 0);
    Lock::setOwnerShownForTests({volume, open}, 0 == ::geteuid() ? 65534 : 0);
    QFile::setPermissions(open, QFileDevice::Permissions(0x7777));
    EXPECT_EQ(SingleInstance::publishedIn(there), SingleInstance::Holder{});
    QFile::setPermissions(open, kPrivate);
    EXPECT_FALSE(SingleInstance::publishedIn(there).address.isEmpty());
    Lock::setUnwritableForTests({there}, EACCES);
    EXPECT_EQ(SingleInstance::publishedIn(there), SingleInstance::Holder{});
}

TEST(AppSingleInstanceStart, ALaterStartWithAnotherHomeReachesACopyWhereverItHoldsTheLock)
{
    // The user database's home is read-only or full and holds a lock file:
    // the first copy (its HOME elsewhere) locks it as it is and cannot
    // write its address there. A second start whose HOME is that home (as
    // sudo -u and cron give it) meets the copy all the same, also once the
    // disk has room again. And a home read-only at the first start, without
    // a lock file, and writable at the second with yet another HOME: the two
    // starts meet too, never two copies.
    PlacesAsTheyAre after;
    const struct {
        const char* what;
        int error;
        bool lockFile;
        bool writableAtSecond;
    } cases[] = {
        {"a read-only home with a lock file", EROFS, true, false},
        {"a full home with a lock file", ENOSPC, true, false},
        {"a full home with a lock file, with room again", ENOSPC, true, true},
        {"a read-only home, writable at the second start", EROFS, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString database = testsupport::makeTempFolder(QStringLiteral("database-home"));
        const QString shared = privateFolder(QStringLiteral("shared-tmp"));
        const QString home = testsupport::makeTempFolder(QStringLiteral("first-home"));
        QDir().mkpath(database + QStringLiteral("/.local/state"));
        if (c.lockFile) {
            ASSERT_TRUE(SingleInstance::makeLockFolder(SingleInstance::lockPathIn(database), nullptr));
            leaveDeadHolder(SingleInstance::lockPathIn(database));
        }
        Lock::setUnwritableForTests({database}, c.error);
        RunningCopy first(placesOf(database, home, shared));
        ASSERT_EQ(first.claim.state(), SingleInstance::Claim::Held) << first.claim.why().toStdString();
        ASSERT_TRUE(first.published) << first.why.toStdString();
        EXPECT_EQ(first.claim.places().contains(SingleInstance::lockPathIn(database)), c.lockFile);
        if (c.writableAtSecond)
            Lock::setUnwritableForTests({}, 0);

        const QString secondHome = c.writableAtSecond && !c.lockFile
                                       ? testsupport::makeTempFolder(QStringLiteral("other-home"))
                                       : database;
        expectHandedOver(first, placesOf(database, secondHome, shared));
        Lock::setUnwritableForTests({}, 0);
    }
}

TEST(AppSingleInstanceStart, EveryStartMeetsTheUsersOwnFolderInTheSharedTemporaryOne)
{
    // Named by the user's id alone: the same for every start of the user,
    // whatever its HOME, and a place for the lock after the runtime folder.
    // Of use only as the user's own, which no one else may enter: one that
    // another user made first, or a link, is left alone and not used.
    const QString tmp = testsupport::makeTempFolder(QStringLiteral("shared-parent"));
    const QString mine = QStringLiteral("%1/hourvane-%2").arg(tmp).arg(::geteuid());
    EXPECT_EQ(SingleInstance::privateFolderIn(tmp), mine);
    EXPECT_EQ(QFileInfo(mine).permissions() & QFileDevice::Permissions(0x0077), QFileDevice::Permissions());
    EXPECT_EQ(SingleInstance::privateFolderIn(tmp), mine) << "found again as it is";
    EXPECT_EQ(SingleInstance::lockPlaces(QStringLiteral("/home/u"), QStringLiteral("/run/user/7"), QStringLiteral("/w"), mine),
              (QStringList{QStringLiteral("/home/u/.local/state/Hourvane/instance.lock"),
                           QStringLiteral("/run/user/7/Hourvane/instance.lock"), mine + QStringLiteral("/instance.lock"),
                           QStringLiteral("/w/.local/state/Hourvane/instance.lock")}));
    // Of those, the runtime folder's and the shared folder's are met by
    // every start of the user on this computer, and gone at a restart.
    const SingleInstance::Folders folders{QStringLiteral("/home/u"), QStringLiteral("/run/user/7"), QStringLiteral("/w"),
                                          mine};
    QList<bool> runtime;
    for (const QString& place : SingleInstance::lockPlaces(folders))
        runtime << SingleInstance::isRuntimePlace(folders, place);
    EXPECT_EQ(runtime, (QList<bool>{false, true, true, false}));

    QFile::setPermissions(mine, QFileDevice::Permissions(0x7777));
    EXPECT_EQ(SingleInstance::privateFolderIn(tmp), QString()) << "a folder others may write";
    EXPECT_EQ(QFileInfo(mine).permissions(), QFileDevice::Permissions(0x7777)) << "left as it is";
    QDir().rmdir(mine);
    const QString elsewhere = privateFolder(QStringLiteral("shared-target"));
    ASSERT_TRUE(QFile::link(elsewhere, mine));
    EXPECT_EQ(SingleInstance::privateFolderIn(tmp), QString()) << "a link";
    QFile::remove(mine);
    if (::geteuid() == 0) {
        ASSERT_TRUE(QDir().mkdir(mine));
        QFile::setPermissions(mine, kPrivate);
        ASSERT_EQ(::chown(QFile::encodeName(mine).constData(), 65534, 65534), 0);
        EXPECT_EQ(SingleInstance::privateFolderIn(tmp), QString()) << "another user's";
    }
}

// A later start's hand-over over one lock, on a thread of its own, while
// this thread, the copy's, stands still for stalledMs (its loop does not
// turn); the start is still waiting then, and the copy goes on after
// resume. What the start got.
SingleInstance::Handed handOverWhileStalled(const QString& path, const QStringList& files, int timeoutMs, int waitMs,
                                            int stalledMs, const std::function<void()>& resume)
{
    std::atomic<bool> done{false};
    std::atomic<int> handed{-1};
    std::thread second([&] {
        handed = int(SingleInstance::handOverToHolder({path}, files, timeoutMs, waitMs).handed);
        done = true;
    });
    QThread::msleep(stalledMs);
    EXPECT_FALSE(done.load()) << "the start waits for the copy";
    if (resume)
        resume();
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, waitMs + 10000));
    second.join();
    return SingleInstance::Handed(handed.load());
}

TEST(AppSingleInstanceLock, ABusyCopyIsWaitedForOrSaidToBeBusy)
{
    // Many starts at once (a file manager opening many files, one start
    // each) while the copy is busy: its queue of connections is full, and
    // a connection is refused for the moment. That copy is waited for, and
    // said to be busy when it stays so: never a copy out of reach.
    const QString path = lockIn(QStringLiteral("lock-busy"));
    Lock first(path);
    ASSERT_EQ(first.state(), Lock::Held);
    QList<QStringList> received;
    SingleInstance::Server server([&](const QStringList& f) { received << f; });
    ASSERT_TRUE(server.listen()) << server.errorString().toStdString();
    ASSERT_TRUE(first.publish(server.address()));
    // The queue filled while this thread, the copy's, does not turn its loop.
    sockaddr_un place{};
    const socklen_t length = rawAddress(server.address(), &place);
    std::vector<int> waiting;
    for (int i = 0; i < 1000; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&place), length) != 0) {
            EXPECT_EQ(errno, EAGAIN);
            ::close(fd);
            break;
        }
        waiting.push_back(fd);
    }
    ASSERT_LT(waiting.size(), 1000u);

    const QStringList files = {QStringLiteral("/p/Acme - Site")};
    const SingleInstance::HandOverResult busy = SingleInstance::handOverToHolder({path}, files, 500, 800);
    EXPECT_EQ(busy.handed, SingleInstance::Handed::Busy);
    const auto [text, detail] = SingleInstance::notHandedWords(busy, true);
    EXPECT_TRUE(text.contains(QLatin1String("busy"))) << text.toStdString();
    EXPECT_FALSE(detail.contains(QLatin1String("sandbox"))) << detail.toStdString();
    EXPECT_TRUE(detail.contains(QLatin1String("Nothing was opened"))) << detail.toStdString();
    EXPECT_TRUE(received.isEmpty());

    // Busy for a moment only: the start waits and hands over.
    EXPECT_EQ(handOverWhileStalled(path, files, 5000, 10000, 500,
                                   [&] {
                                       for (int fd : waiting)
                                           ::close(fd);
                                   }),
              SingleInstance::Handed::Taken);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 10000));
    EXPECT_EQ(received, QList<QStringList>{files});
}

namespace {

// A first start over the places of a database home and a HOME that are one
// folder by two paths: it holds the lock once, and later starts with either
// HOME hand over to it.
void expectOneHomeByTwoPaths(const QString& database, const QString& home, const QString& shared)
{
    const QStringList places = placesOf(database, home, shared);
    EXPECT_EQ(places.join(u'|').toStdString(),
              (SingleInstance::lockPathIn(database) + u'|' + shared + QStringLiteral("/instance.lock")).toStdString());
    RunningCopy first(places);
    ASSERT_EQ(first.claim.state(), SingleInstance::Claim::Held) << first.claim.why().toStdString();
    ASSERT_TRUE(first.published) << first.why.toStdString();
    for (const QString& secondHome : {home, database}) {
        SCOPED_TRACE(secondHome.toStdString());
        expectHandedOver(first, placesOf(database, secondHome, shared));
    }
}

} // namespace

TEST(AppSingleInstanceStart, AHomeNamedByAnotherPathIsOnePlaceForTheLock)
{
    // HOME names the home the user database gives by another path (a
    // symbolic link to it, or the database names the link and HOME the
    // folder), as hand-set HOMEs and some distributions have: the lock under
    // both names is one file. The start holds it, and is never refused by
    // its own lock.
    PlacesAsTheyAre after;
    for (const bool databaseNamesTheLink : {false, true}) {
        SCOPED_TRACE(databaseNamesTheLink ? "the database names the link" : "HOME is the link");
        const QString parent = testsupport::makeTempFolder(QStringLiteral("home-by-two-paths"));
        const QString folder = parent + QStringLiteral("/home");
        const QString link = parent + QStringLiteral("/link");
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/.local/state")));
        ASSERT_TRUE(QFile::link(folder, link));
        expectOneHomeByTwoPaths(databaseNamesTheLink ? link : folder, databaseNamesTheLink ? folder : link,
                                privateFolder(QStringLiteral("shared")));
    }
}

TEST(AppSingleInstanceStart, AHomeThatIsABindMountOfTheDatabaseHomeIsOnePlaceForTheLock)
{
    // HOME a bind mount of the database home (toolbox-style containers): one
    // file, reached through two mounts. The mount stands in a mount
    // namespace of a forked process of its own, gone with it.
    const QString parent = testsupport::makeTempFolder(QStringLiteral("home-bound"));
    const QString folder = parent + QStringLiteral("/home");
    const QString bound = parent + QStringLiteral("/bound");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/.local/state")));
    ASSERT_TRUE(QDir().mkpath(bound));
    const QString shared = privateFolder(QStringLiteral("shared"));
    constexpr int kNoMount = 77;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(QFile::encodeName(folder).constData(), QFile::encodeName(bound).constData(), nullptr, MS_BIND,
                    nullptr) != 0)
            ::_exit(kNoMount);
        {
            PlacesAsTheyAre after;
            expectOneHomeByTwoPaths(folder, bound, shared);
        }
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == kNoMount)
        GTEST_SKIP() << "a bind mount needs the administrator's rights";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the forked start's failures are above";
    EXPECT_TRUE(QDir(bound).isEmpty()) << "the mount went with its process";
}

TEST(AppSingleInstanceStart, ACopySaysLaterStartsCannotReachItOnlyWhereSomeCannot)
{
    // No runtime folder of the login (sudo -u, cron, a container), and the
    // shared temporary folder full or read-only with the lock file of an
    // earlier run in it: the copy holds that lock but cannot write there
    // where it listens. Every start of the user meets it at the database
    // home's lock first and reads the address there, whatever its HOME:
    // nothing to tell. Only where no place every start meets says where it
    // listens (the database home full too) can a start with another HOME
    // miss it, and the copy says so. What it says holds for a later start.
    PlacesAsTheyAre after;
    const QString someStarts = QStringLiteral("Hourvane runs, but some later starts cannot reach it.");
    const struct {
        const char* what;
        int error;
        bool databaseHomeToo; // cannot be written either (a lock file there)
        bool homeElsewhere;   // HOME is not the database home
        bool missed;          // a start with another HOME misses the copy
    } cases[] = {
        {"/tmp full", ENOSPC, false, false, false},
        {"/tmp read-only", EROFS, false, false, false},
        {"/tmp full, HOME elsewhere", ENOSPC, false, true, false},
        {"/tmp read-only, HOME elsewhere", EROFS, false, true, false},
        {"/tmp and the database home full, HOME elsewhere", ENOSPC, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString database = testsupport::makeTempFolder(QStringLiteral("database-home"));
        const QString shared = privateFolder(QStringLiteral("shared-tmp"));
        const QString home = c.homeElsewhere ? testsupport::makeTempFolder(QStringLiteral("home")) : database;
        const SingleInstance::Folders folders{database, {}, home, shared};
        leaveDeadHolder(shared + QStringLiteral("/instance.lock"));
        ASSERT_TRUE(SingleInstance::makeLockFolder(SingleInstance::lockPathIn(database), nullptr));
        leaveDeadHolder(SingleInstance::lockPathIn(database));
        Lock::setUnwritableForTests(c.databaseHomeToo ? QStringList{shared, database} : QStringList{shared}, c.error);

        SingleInstance::Claim claim(SingleInstance::lockPlaces(folders));
        ASSERT_EQ(claim.state(), SingleInstance::Claim::Held) << claim.why().toStdString();
        QList<QStringList> received;
        SingleInstance::Server server([&](const QStringList& f) { received << f; });
        ASSERT_TRUE(server.listen()) << server.errorString().toStdString();
        fakeServices().takeMessages();
        launch::publish(claim, server.address(), folders);
        const QStringList told = fakeServices().takeMessages();
        EXPECT_EQ(told.size(), c.missed ? 1 : 0) << told.join(" | ").toStdString();
        EXPECT_EQ(!told.isEmpty() && told.first().startsWith(someStarts), c.missed) << told.join(" | ").toStdString();

        // A start from another home folder (sudo, cron), as it truly fares.
        const QString other = testsupport::makeTempFolder(QStringLiteral("other-home"));
        SingleInstance::Claim::State state = SingleInstance::Claim::Failed;
        const SingleInstance::HandOverResult handed = secondStart(
            SingleInstance::lockPlaces(SingleInstance::Folders{database, {}, other, shared}), {}, 500, &state);
        EXPECT_EQ(state, SingleInstance::Claim::Taken);
        EXPECT_EQ(handed.handed, c.missed ? SingleInstance::Handed::Unpublished : SingleInstance::Handed::Taken);
        Lock::setUnwritableForTests({}, 0);
    }
}

TEST(AppSingleInstanceLock, AStoppedCopyIsWaitedForAsLongWhetherItsQueueHasRoomOrNot)
{
    // A copy stopped for a while (SIGSTOP, a debugger, a machine swapping)
    // whose queue of connections has room: the system takes the connection
    // and nothing answers. A later start waits for it as long as for a copy
    // whose queue is full, and hands over once it goes on.
    const QString path = lockIn(QStringLiteral("lock-stopped"));
    RunningCopy first({path});
    ASSERT_TRUE(first.published) << first.why.toStdString();

    const QStringList files = {QStringLiteral("/p/Acme - Site")};
    // An answer waited for at least 200 ms, and as long as the whole wait.
    EXPECT_EQ(handOverWhileStalled(path, files, 200, 10000, 1000, {}), SingleInstance::Handed::Taken);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !first.received.isEmpty(); }, 10000));
    EXPECT_EQ(first.received, QList<QStringList>{files});
}

TEST(AppSingleInstanceLock, AtTheEndingAGoAheadGivenIsActedOnAndNoneCanBeGivenAfter)
{
    // A later start has its answer; the ending comes before the copy's loop
    // turns for the go-ahead. One given before the ending is acted on (its
    // sender was told the project was taken); one after cannot be given,
    // and its sender learns that nothing opens.
    const QStringList files = {QStringLiteral("/p/Acme - Site")};
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "the go-ahead before the ending" : "the go-ahead after it");
        QList<QStringList> received;
        SingleInstance::Server server([&](const QStringList& f) { received << f; });
        ASSERT_TRUE(server.listen()) << server.errorString().toStdString();
        sockaddr_un place{};
        const socklen_t length = rawAddress(server.address(), &place);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&place), length), 0);
        const QByteArray request = SingleInstance::encodeRequest(files);
        ASSERT_EQ(::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL), request.size());
        // The copy's loop turns: it takes the request and answers.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                pollfd p{fd, POLLIN, 0};
                return ::poll(&p, 1, 0) == 1;
            },
            10000));
        char answer = 0;
        ASSERT_EQ(::recv(fd, &answer, 1, 0), 1);
        ASSERT_EQ(answer, SingleInstance::kAcknowledge);
        if (before)
            ASSERT_EQ(::send(fd, "G", 1, MSG_NOSIGNAL), 1);
        // The ending, with no turn of the loop between.
        platform::setEndingUnasked(true);
        server.stopTaking();
        if (!before)
            EXPECT_EQ(::send(fd, "G", 1, MSG_NOSIGNAL), -1);
        QTest::qWait(100);
        platform::setEndingUnasked(false);
        EXPECT_EQ(received, before ? QList<QStringList>{files} : QList<QStringList>{});
        ::close(fd);
    }
}
