#include "app/Launch.h"

#include "app/App.h"
#include "app/KeptNotices.h"
#include "app/Termination.h"
#include "platform/Application.h"
#include "platform/Services.h"
#include "platform/Timer.h"

#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace launch {

namespace {

// A request to end (logout, kill) arrives as a signal; it is carried onto
// the event loop through a socket pair, so that the application quits as
// from its Quit item, except that running sessions are kept without a
// question (no one may be there to answer it, and the quit goes on
// whatever the answer): windows close and save, then preferences and
// clients are written.
int gSignalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[0], &byte, 1);
}

void watchTermination(const std::function<void()>& end, QObject* owner)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [end] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(gSignalPipe[1], &byte, 1);
        // A logout waits for saves that move, not for a disk that no
        // longer answers: should the saves stop moving, the process ends
        // all the same, every file as its last complete write left it.
        termination::watchFromNow();
        platform::Application::guarded(end);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

// A start that does not go on: told on the standard error output and, for
// a start from the desktop where that is seen by nobody, in a message.
int refuse(const QString& text, const QString& detail)
{
    std::fprintf(stderr, "%s\n%s\n", qPrintable(text), qPrintable(detail));
    platform::services().message(nullptr, text, detail);
    return 1;
}

} // namespace

void publish(SingleInstance::Claim& claim, const QString& address, const SingleInstance::Folders& folders)
{
    // Without its address later starts cannot reach this one, but it runs:
    // the user learns it now, not from a later start that finds no answer.
    QString why;
    if (!claim.publish(address, &why)) {
        std::fprintf(stderr, "Hourvane could not tell later starts where it listens: %s\n", qPrintable(why));
        platform::services().message(
            nullptr, QStringLiteral("Hourvane runs, but a later start cannot reach it."),
            QStringLiteral("It could not write where it listens: %1\nOpen your projects from Hourvane's File menu "
                           "while it runs: a project opened from elsewhere does not reach it.")
                .arg(why));
        return;
    }
    // Every start of the user meets the database home's lock and the
    // runtime places: where one of them says where it listens, a place
    // that says nothing keeps no start from it.
    const QStringList published = claim.published();
    if (claim.unpublished().isEmpty() || std::any_of(published.begin(), published.end(), [&](const QString& place) {
            return SingleInstance::everyStartMeets(folders, place);
        }))
        return;
    // A place it holds says nothing, and no place every start meets says
    // where it listens: a start that finds only that place cannot reach it.
    const QString unwritten = claim.unpublished().join(QLatin1Char('\n'));
    std::fprintf(stderr, "Hourvane could not tell every later start where it listens: %s\n", qPrintable(unwritten));
    platform::services().message(
        nullptr, QStringLiteral("Hourvane runs, but some later starts cannot reach it."),
        QStringLiteral("It holds its lock where it could not write where it listens:\n%1\nA start that finds "
                       "only that place (from sudo, cron or another home folder) cannot hand its projects over. "
                       "Open your projects from Hourvane's File menu while it runs.")
            .arg(unwritten));
}

int run(platform::Application& application, const SingleInstance::Folders& folders)
{
    const QStringList files =
        SingleInstance::filesFromArguments(application.arguments().mid(1), QDir::currentPath());
    // Every start of this user meets at one lock, whatever its environment:
    // in the first place of a fixed list that can hold it.
    const QStringList places = SingleInstance::lockPlaces(folders);
    // Held until the process ends: the system frees it then, however it ends.
    std::optional<SingleInstance::Claim> lock;
    lock.emplace(places);
    if (lock->state() == SingleInstance::Claim::Taken) {
        // The holder listens right after its lock: one still starting is
        // waited for a little.
        const SingleInstance::HandOverResult handed =
            SingleInstance::handOverToHolder(lock->places(), files, 5000, 10000);
        if (handed.handed == SingleInstance::Handed::Taken)
            return 0;
        const auto [text, detail] = SingleInstance::notHandedWords(handed, !files.isEmpty());
        if (handed.handed == SingleInstance::Handed::OtherComputer)
            return refuse(text, detail);
        // A holder that ended meanwhile leaves the lock to this start.
        lock.emplace(places);
        if (lock->state() == SingleInstance::Claim::Taken)
            return refuse(text, detail);
    }
    if (lock->state() == SingleInstance::Claim::Failed)
        return refuse(QStringLiteral("Hourvane could not make sure that it runs only once."), lock->why());

    App app;

    // Notices that Application Support will not take, and the memory of
    // those told that their disk will not let go of, are kept beside the
    // lock, which this run holds in folders of the user's.
    QList<keptNotices::Folder> spare;
    for (const QString& place : lock->places())
        spare.append({QFileInfo(place).absolutePath(), !SingleInstance::isRuntimePlace(folders, place)});
    keptNotices::setSpareFolders(spare);

    // From here on this copy holds projects: the command line's, and those
    // later starts hand over, all waiting for the start-up. An ending
    // (a logout, SIGTERM, SIGHUP) keeps every one for the next start,
    // whenever it comes: the signals are watched before anything can show
    // a box or take a hand-over.
    if (!files.isEmpty())
        app.Event_HandOver(files);
    std::optional<SingleInstance::Server> server;
    watchTermination(
        [&] {
            app.Event_Terminate();
            // A hand-over under way ends here, kept if its sender went ahead.
            if (server)
                server->stopTaking();
        },
        &app);

    server.emplace(
        [&app](const QStringList& handed) { platform::Application::guarded([&] { app.Event_HandOver(handed); }); });
    if (!server->listen())
        return refuse(QStringLiteral("Hourvane could not start."),
                      QStringLiteral("It could not listen for later starts: %1").arg(server->errorString()));
    publish(*lock, server->address(), folders);
    // Ended while the box showed: what it held is kept, and nothing more
    // runs (an event loop begun now would forget the quit).
    if (platform::endingUnasked())
        return 0;

    // What the start-up read is written as the application quits; an
    // ending before the start-up read anything writes nothing over it.
    bool startedUp = false;
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &app, [&app, &startedUp] {
        if (startedUp)
            app.Event_Close();
    });

    // The start-up runs once the event loop turns, then the documents of
    // the command line open as the system would ask for them, then those
    // handed over meanwhile. An ending that came first kept them all.
    platform::Timer start(0, platform::Timer::Off);
    start.setAction([&] {
        if (platform::endingUnasked())
            return;
        startedUp = true;
        platform::Application::guarded([&] { app.Event_Open(); });
        app.startUpDone({});
    });
    start.setMode(platform::Timer::Single);

    return application.exec();
}

} // namespace launch
