// One copy of the application per user: the lock that the first start
// takes before it listens, freed by the system when its holder ends
// however it ends; a later start that waits for a first one still
// starting, and one that, unanswered, leaves the first one's socket as it
// is. The lock is tried in processes of its own (fork), as two starts are.

#include "TestSupport.h"

#include "app/SingleInstance.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using SingleInstance::Lock;

QString lockIn(const QString& hint)
{
    return SingleInstance::lockName(testsupport::makeTempFolder(hint) + QStringLiteral("/hourvane-test"));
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
    const QString path = SingleInstance::lockName(folder + QStringLiteral("/hourvane-test"));
    const QString target = folder + QStringLiteral("/a file of the user's");
    testsupport::writeFile(target, "kept as it is");
    QFile::setPermissions(target, QFileDevice::ReadOwner);
    const QFileDevice::Permissions mode = QFile::permissions(target);
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a link to a file", [&] { QFile::link(target, path); }},
        {"a link to nothing", [&] { QFile::link(folder + QStringLiteral("/nothing"), path); }},
        {"a folder", [&] { QDir().mkdir(path); }},
        {"a pipe", [&] { ::mkfifo(QFile::encodeName(path).constData(), 0600); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const Lock lock(path);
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
    // A folder that is not there: told, never made.
    const Lock nowhere(folder + QStringLiteral("/gone/hourvane.lock"));
    EXPECT_EQ(nowhere.state(), Lock::Failed);
    EXPECT_FALSE(nowhere.why().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/gone")));
}

// A socket file that a killed copy left: nothing listens on it.
void leaveStaleSocket(const QString& name)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(name);
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::listen(fd, 1);
    ::close(fd);
}

TEST(AppSingleInstanceLock, ALaterStartWaitsForAFirstOneStillStartingAndNeverTouchesItsSocket)
{
    // The first start holds the lock but does not listen yet; the socket
    // file of a copy killed earlier is still there.
    const QString name = testsupport::makeTempFolder(QStringLiteral("rt-wait")) + QStringLiteral("/hourvane-test");
    leaveStaleSocket(name);
    const Lock first(SingleInstance::lockName(name));
    ASSERT_EQ(first.state(), Lock::Held);

    const QStringList files = {QStringLiteral("/p/Acme - Site")};
    std::atomic<bool> done{false};
    std::atomic<int> secondLock{-1};
    std::atomic<bool> handed{false};
    std::thread second([&] {
        const Lock lock(SingleInstance::lockName(name));
        secondLock = lock.state();
        if (lock.state() == Lock::Taken)
            handed = SingleInstance::handOver(name, files, 5000, 20000);
        done = true;
    });
    QList<QStringList> received;
    SingleInstance::Server server([&](const QStringList& f) { received << f; });
    // The first start's start-up takes a while before it listens.
    QTest::qWait(300);
    EXPECT_FALSE(done.load());
    ASSERT_TRUE(server.listen(name)) << server.errorString().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 20000));
    second.join();
    EXPECT_EQ(secondLock.load(), int(Lock::Taken));
    EXPECT_TRUE(handed.load());
    EXPECT_EQ(received, QList<QStringList>{files});
}

TEST(AppSingleInstanceLock, AnUnansweredLaterStartLeavesTheFirstOnesSocketAsItIs)
{
    const QString name = testsupport::makeTempFolder(QStringLiteral("rt-mute")) + QStringLiteral("/hourvane-test");
    leaveStaleSocket(name);
    const QString before = platform::itemIdentity(name);
    ASSERT_FALSE(before.isEmpty());
    EXPECT_FALSE(SingleInstance::handOver(name, {QStringLiteral("/x")}, 200, 300));
    EXPECT_EQ(platform::itemIdentity(name), before);
}

TEST(AppSingleInstanceLock, TheLockLiesBesideTheSocketInTheUsersRuntimeFolder)
{
    const QString name = SingleInstance::serverName();
    EXPECT_EQ(SingleInstance::lockName(name), name + QStringLiteral(".lock"));
    EXPECT_EQ(QFileInfo(name).absolutePath(), testsupport::homeFolder() + QStringLiteral("/runtime"));
}

} // namespace
