// A termination signal (a logout, a shutdown) and the start after it: the
// deadline ends only saves that stopped moving, a slow disk that still
// writes saves every running session, the next start tells every project
// left with a running mark wherever it is in the data folder, and what a
// cut left behind is cleared. The deadline is a plain function of the
// times and the writers' progress it is shown: the tests show it a fake
// clock.

#include "AppStartTest.h"
#include "FakeServices.h"
#include "LaunchProcess.h"
#include "TestSupport.h"

#include "app/App.h"
#include "app/SingleInstance.h"
#include "app/StartUp.h"
#include "app/Termination.h"
#include "platform/Files.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/RecentProjects.h"
#include "projectwindow/SessionMath.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <functional>
#include <utility>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

FakeServices& fakeServices();

namespace {

namespace col = sessionMath::sessionCol;

// ---- the deadline ------------------------------------------------------------------------

TEST(TerminationDeadline, EndsOnlyWhatStoppedMovingAndNeverPastTheLogoutsTime)
{
    using termination::kLongestMs;
    using termination::kStillMs;
    // Each case: what the watch sees after the signal at 1000 ms (progress
    // 50 then), as (ms after the signal, writers' count); the first look at
    // which the deadline has passed (-1: none).
    const struct {
        const char* what;
        std::vector<std::pair<qint64, quint64>> seen;
        int passedAt;
    } cases[] = {
        {"saves that finish at once", {{200, 60}, {400, 60}}, -1},
        {"a slow disk: a save every 1.5 s for a minute",
         [] {
             std::vector<std::pair<qint64, quint64>> s;
             for (int i = 1; i <= 40; ++i)
                 s.push_back({i * 1500, quint64(50 + i)});
             return s;
         }(),
         -1},
        {"one save's fsync of 9.9 s on a slow disk", {{100, 51}, {100 + kStillMs - 100, 51}, {kStillMs + 200, 52}}, -1},
        {"a disk that stops answering after two saves", {{300, 52}, {600, 54}, {600 + kStillMs - 1, 54}, {600 + kStillMs, 54}},
         3},
        {"a disk that never answers", {{kStillMs - 1, 50}, {kStillMs, 50}}, 1},
        {"writes that go on past the logout's time",
         [] {
             std::vector<std::pair<qint64, quint64>> s;
             for (qint64 t = 1000; t <= kLongestMs + 1000; t += 1000)
                 s.push_back({t, quint64(50 + t)});
             return s;
         }(),
         int(kLongestMs / 1000) - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        termination::Deadline deadline(1000, 50);
        int passedAt = -1;
        for (std::size_t i = 0; i < c.seen.size() && passedAt < 0; ++i)
            if (deadline.passed(1000 + c.seen[i].first, c.seen[i].second))
                passedAt = int(i);
        EXPECT_EQ(passedAt, c.passedAt);
    }
}

// ---- a logout on a slow disk ---------------------------------------------------------------

QDateTime local(int h, int m) { return QDateTime(QDate(2026, 12, 13), QTime(h, m)); }
void setClock(const QDateTime& t) { fakeServices().clock = t; }

class Termination : public AppStartTest {
protected:
    void TearDown() override
    {
        platform::writeSome = write_;
        testsupport::deleteProjectWindows();
        app.reset();
    }

    // A project of the data folder at 60.00 an hour, opened as the manager
    // opens it: the window enters it among the recent projects.
    logWindow* openProject(const QString& name)
    {
        const QString file = platform::child(PrefsModule::gDataFolder, name);
        if (!QFileInfo::exists(file)) {
            logWindow made;
            made.setWindowTitle(name);
            made.Editfield1->setText(QStringLiteral("60.00"));
            EXPECT_TRUE(made.saveTheData());
        }
        logWindow* w = app->displayProject(file);
        if (w)
            w->AddtoRecentTimer_Action();
        return w;
    }

    // n projects ("Client A - Job", ...), each with a session started at
    // 9:00 and saved at its start: their names.
    QStringList runningProjects(int n)
    {
        QStringList names;
        setClock(local(9, 0));
        for (int i = 0; i < n; ++i) {
            names << QStringLiteral("Client %1 - Job").arg(QChar(u'A' + i));
            logWindow* w = openProject(names.last());
            EXPECT_NE(w, nullptr);
            if (w) {
                w->startSession();
                w->AutoSaveTimer_Action();
            }
        }
        return names;
    }

    std::function<qint64(int, const char*, qint64)> write_ = platform::writeSome;
};

TEST_F(Termination, ALogoutWhoseSavesAreSlowButMovingBooksEveryRunningSession)
{
    // Twelve projects with a session running since 9:00; the logout comes
    // at 9:25. Every write the saves make takes 1.5 s on the watch's
    // clock (a USB disk, a network home): the watch looks at each.
    const bool autoPause = std::exchange(Globals::gUseAutoPause, false); // all twelve run
    const QStringList names = runningProjects(12);
    Globals::gUseAutoPause = autoPause;
    setClock(local(9, 25));

    qint64 watchMs = 0;
    termination::Deadline deadline(watchMs, platform::writeProgress());
    bool cut = false;
    int writes = 0;
    platform::writeSome = [&](int fd, const char* data, qint64 size) -> qint64 {
        watchMs += 1500;
        ++writes;
        cut = cut || deadline.passed(watchMs, platform::writeProgress());
        return write_(fd, data, size);
    };
    app->Event_Terminate();
    platform::writeSome = write_;
    cut = cut || deadline.passed(watchMs + 1, platform::writeProgress());

    EXPECT_GT(writes, int(names.size()));
    EXPECT_GT(watchMs, 4000); // far beyond a deadline of a few seconds
    EXPECT_FALSE(cut) << "the deadline passed after " << watchMs << " ms";
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const projectfile::ProjectData saved = projectfile::readProjectFile(
            platform::child(PrefsModule::gDataFolder, name), App::projectReadOptions());
        ASSERT_EQ(saved.sessions.size(), 1);
        EXPECT_TRUE(saved.running.isEmpty());
        EXPECT_EQ(sessionMath::cell(saved.sessions[0], col::End), QStringLiteral("9:25 AM"));
        EXPECT_EQ(sessionMath::cell(saved.sessions[0], col::Minutes), QStringLiteral("25"));
    }
}

// ---- the next start ----------------------------------------------------------------------------

TEST_F(Termination, TheNextStartTellsEveryProjectLeftRunningAmongTheRecentOnesOrNot)
{
    // Fourteen sessions left running (a kill, or a logout whose saves
    // stopped): only the last ten opened are among the recent projects.
    const QStringList names = runningProjects(14);
    testsupport::deleteProjectWindows(); // the process ends
    const QStringList recent = projectfile::readRecentProjects(PrefsModule::gDataFolder);
    ASSERT_EQ(recent.size(), 10);
    ASSERT_FALSE(recent.contains(names.first()));

    // Found in the folder, the recent ones first.
    const std::vector<StartUp::Unfinished> found = StartUp::unfinishedSessions(PrefsModule::gDataFolder);
    QStringList foundNames;
    for (const StartUp::Unfinished& u : found)
        foundNames << u.title;
    EXPECT_EQ(foundNames.mid(0, 10), recent);
    QStringList all = foundNames;
    all.sort();
    QStringList expected = names;
    expected.sort();
    EXPECT_EQ(all, expected);

    fakeServices().messages.clear();
    setClock(local(11, 0));
    start();
    QStringList shown = fakeServices().messages;
    shown.sort();
    EXPECT_EQ(shown, testsupport::leftRunningNotices(names));
    // Each told once: the files no longer hold a running session.
    for (const QString& name : names)
        EXPECT_TRUE(projectfile::readProjectFile(platform::child(PrefsModule::gDataFolder, name),
                                                 App::projectReadOptions())
                        .running.isEmpty())
            << name.toStdString();
}

TEST_F(Termination, ALogoutDuringTheStartsNoticesLeavesEveryUntoldSessionForTheNextStart)
{
    // Five sessions left running from 9:00, last saved at 9:40 (a kill).
    // The next start tells them one by one; the user logs out while the
    // notice of the `at`-th is up, before reading it.
    const struct {
        const char* what;
        int at;
    } cases[] = {
        {"during the first notice", 1},
        {"during the third", 3},
        {"during the last", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir folder(PrefsModule::gDataFolder);
        for (const QString& f : folder.entryList(QDir::Files | QDir::Hidden))
            folder.remove(f);
        const bool autoPause = std::exchange(Globals::gUseAutoPause, false); // all five run
        const QStringList names = runningProjects(5);
        Globals::gUseAutoPause = autoPause;
        setClock(local(9, 40));
        for (const QPointer<logWindow>& w : Globals::logWins)
            if (w)
                w->AutoSaveTimer_Action();
        testsupport::deleteProjectWindows(); // the process ends

        // What each file books, and that it books it for every start.
        const auto bookedRows = [&names] {
            QList<QStringList> rows;
            for (const QString& name : names) {
                const projectfile::ProjectData d = projectfile::readProjectFile(
                    platform::child(PrefsModule::gDataFolder, name), App::projectReadOptions());
                for (const projectfile::Row& r : d.sessions)
                    rows << r.cells;
            }
            return rows;
        };
        const QList<QStringList> booked = bookedRows();
        ASSERT_EQ(booked.size(), names.size());
        for (const QStringList& r : booked) {
            EXPECT_EQ(r.value(col::End), QStringLiteral("9:40 AM"));
            EXPECT_EQ(r.value(col::Minutes), QStringLiteral("40"));
        }

        setClock(local(11, 0));
        fakeServices().messages.clear();
        int notices = 0;
        fakeServices().duringMessage = [&] {
            // While a notice is up the event loop runs: the windows opened
            // so far show themselves, as their timers say.
            for (const QPointer<logWindow>& w : Globals::logWins)
                if (w && !w->isClosed() && !w->isVisible())
                    w->SetChecksTimer_Action();
            if (++notices == c.at)
                app->Event_Terminate();
        };
        start();
        fakeServices().duringMessage = nullptr;
        const QStringList shown = fakeServices().messages;
        ASSERT_EQ(shown.size(), c.at);
        // No project is opened once the ending began.
        for (const QPointer<logWindow>& w : Globals::logWins)
            EXPECT_TRUE(!w || w->isClosed()) << w->windowTitle().toStdString();
        testsupport::deleteProjectWindows(); // the process ends
        EXPECT_EQ(bookedRows(), booked);

        // The next start tells the one whose notice the logout cut and every
        // one never told; those read before are not told again.
        QStringList untold = testsupport::leftRunningNotices(names);
        for (const QString& read : shown.mid(0, c.at - 1))
            untold.removeOne(read);
        fakeServices().messages.clear();
        start();
        QStringList told = fakeServices().messages;
        told.sort();
        EXPECT_EQ(told, untold);
        testsupport::deleteProjectWindows();
        EXPECT_EQ(bookedRows(), booked);

        // All told: the start after tells nothing.
        fakeServices().messages.clear();
        start();
        EXPECT_EQ(fakeServices().messages, QStringList());
        testsupport::deleteProjectWindows();
        EXPECT_EQ(bookedRows(), booked);
    }
}

// A project handed over, or named at the start, once the ending has begun
// opens no window: its first save would take its session left running as
// told, and the window would close unseen.
TEST_F(Termination, NoProjectOpensOnceTheEndingHasBegun)
{
    const QString file = platform::child(PrefsModule::gDataFolder, runningProjects(1).value(0));
    testsupport::deleteProjectWindows();
    const QByteArray before = testsupport::readFile(file);
    app->Event_Terminate();
    EXPECT_EQ(app->displayProject(file), nullptr);
    app->Event_OpenDocument(file);
    for (const QPointer<logWindow>& w : Globals::logWins)
        EXPECT_TRUE(!w || w->isClosed()) << w->windowTitle().toStdString();
    EXPECT_EQ(testsupport::readFile(file), before);
}

TEST_F(Termination, TheNextStartClearsWhatACutSaveLeftAndNothingAWriterStillHolds)
{
    const QString folder = PrefsModule::gDataFolder;
    const QString project = platform::child(folder, QStringLiteral("Acme - Site"));
    ASSERT_TRUE(platform::writeLines(project, {QStringLiteral("as saved before")}));
    const QByteArray before = testsupport::readFile(project);

    // A save cut in the middle of its write: the process ends there.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::writeSome = [](int fd, const char* data, qint64 size) -> qint64 {
            [[maybe_unused]] const ssize_t n = ::write(fd, data, size_t(size / 2));
            ::_exit(0);
        };
        platform::writeLines(project, QStringList(2000, QStringLiteral("a long line of the new save")));
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const auto hiddenCopies = [&folder] {
        QStringList copies;
        for (const QString& name : platform::folderEntries(folder))
            if (platform::isHiddenName(name, QStringLiteral("copy")))
                copies << name;
        return copies;
    };
    ASSERT_EQ(hiddenCopies().size(), 1);

    // A copy another running copy is writing (on a computer sharing the
    // folder): held by its writer's lock. A link of that form, and a file of
    // the user's own whose name merely begins so.
    const QString writing = platform::hiddenName(folder, QStringLiteral("copy"));
    testsupport::writeFile(writing, "being written");
    const int writer = ::open(QFile::encodeName(writing).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
    const QString target = platform::child(testsupport::makeTempFolder(QStringLiteral("elsewhere")), "kept");
    testsupport::writeFile(target, "the user's");
    const QString link = platform::hiddenName(folder, QStringLiteral("copy"));
    ASSERT_TRUE(QFile::link(target, link));
    const QString users = platform::child(folder, QStringLiteral(".hourvane-copy-draft.txt"));
    testsupport::writeFile(users, "mine");

    start();
    const QStringList left = hiddenCopies();
    EXPECT_EQ(left.size(), 2) << left.join(" | ").toStdString();
    for (const QString& kept : {writing, link})
        EXPECT_TRUE(left.contains(QFileInfo(kept).fileName())) << kept.toStdString();
    EXPECT_EQ(testsupport::readFile(target), QByteArray("the user's"));
    EXPECT_TRUE(QFileInfo::exists(users));
    EXPECT_EQ(testsupport::readFile(project), before);

    // Once its writer is gone, the next start clears that one too.
    ::close(writer);
    start();
    EXPECT_EQ(hiddenCopies(), QStringList{QFileInfo(link).fileName()});
}

// ---- an ending during the start --------------------------------------------------------------

TEST_F(Termination, ALogoutWhileTheStartsBoxShowsKeepsAProjectHandedOverMeanwhile)
{
    // A copy starts where a start from another home folder cannot reach it
    // (the database home and the shared temporary folder full, each with the
    // lock file of an earlier run; HOME elsewhere) and says so in a box.
    // While the box shows, a later start hands a project over and is told
    // it was taken; the logout comes before the box is answered. The copy
    // ends of itself, and the next start opens the project.
    const QString project = platform::child(testsupport::makeTempFolder(QStringLiteral("handed")),
                                            QStringLiteral("Acme - Website"));
    testsupport::writeFile(project, testsupport::readFile(QFileInfo(QStringLiteral(__FILE__))
                                                              .dir()
                                                              .filePath("data/projectfile/full_project")));
    const QString database = testsupport::makeTempFolder(QStringLiteral("database-home"));
    const QString shared = testsupport::makeTempFolder(QStringLiteral("shared-tmp"));
    QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString home = testsupport::makeTempFolder(QStringLiteral("home"));
    for (const QString& lock : {SingleInstance::lockPathIn(database), shared + QStringLiteral("/instance.lock")})
        testsupport::writeFile(lock, "");
    QProcess copy;
    testsupport::startLaunch(copy, {{database, {}, home, shared}, {database, shared}, ENOSPC, {}});
    ASSERT_TRUE(copy.waitForStarted(10000)) << copy.errorString().toStdString();

    // Where it listens, as a start with that HOME reads it.
    const QString place = SingleInstance::lockPathIn(home);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !SingleInstance::publishedIn(place).address.isEmpty(); }, 20000))
        << copy.readAllStandardError().toStdString();
    ASSERT_EQ(SingleInstance::handOver(SingleInstance::publishedIn(place).address, {project}, 20000),
              SingleInstance::Sent::Taken);
    ASSERT_EQ(::kill(pid_t(copy.processId()), SIGTERM), 0);
    ASSERT_TRUE(copy.waitForFinished(30000));
    const QByteArray said = copy.readAllStandardError();
    EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit) << said.toStdString();
    EXPECT_EQ(copy.exitCode(), 0) << said.toStdString();
    // It was the box that took the project: the copy wrote so before it showed.
    EXPECT_TRUE(said.contains("could not tell every later start where it listens")) << said.toStdString();

    // The next start.
    fakeServices().takeMessages();
    start();
    app->startUpDone({});
    EXPECT_TRUE(fakeServices().messages.contains(
        QStringLiteral("Hourvane ended before it could open a project it was given.")))
        << fakeServices().messages.join(" | ").toStdString();
    ASSERT_EQ(Globals::logWins.size(), 1);
    EXPECT_EQ(QFileInfo(Globals::logWins.first()->myProjectFile).fileName(), QFileInfo(project).fileName());
}

} // namespace
