// Hourvane: one running instance per user. The first start takes the
// one-instance lock before it listens; a start while Hourvane already runs
// hands its files to the running instance (or, without files, asks it to
// come forward) and ends, or says why it could not.

#include "app/App.h"
#include "app/SingleInstance.h"
#include "app/Termination.h"
#include "platform/Application.h"
#include "platform/Services.h"
#include "platform/Timer.h"

#include <QDir>
#include <QSocketNotifier>

#include <csignal>
#include <optional>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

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

void watchTermination(App& app, QObject* owner)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [&app] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(gSignalPipe[1], &byte, 1);
        // A logout waits for saves that move, not for a disk that no
        // longer answers: should the saves stop moving, the process ends
        // all the same, every file as its last complete write left it.
        termination::watchFromNow();
        platform::Application::guarded([&] { app.Event_Terminate(); });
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

int main(int argc, char* argv[])
{
    platform::Application application(argc, argv);

    const QStringList files =
        SingleInstance::filesFromArguments(application.arguments().mid(1), QDir::currentPath());
    // Every start of this user meets at one lock, whatever its environment.
    const QString lockPath = SingleInstance::lockPath();
    QString why;
    if (!SingleInstance::makeLockFolder(lockPath, &why))
        return refuse(QStringLiteral("Hourvane could not make sure that it runs only once."), why);
    // Held until the process ends: the system frees it then, however it ends.
    std::optional<SingleInstance::Lock> lock;
    lock.emplace(lockPath);
    if (lock->state() == SingleInstance::Lock::Taken) {
        // The holder listens right after its lock: one still starting is
        // waited for a little.
        const SingleInstance::HandOverResult handed = SingleInstance::handOverToHolder(lockPath, files, 5000, 10000);
        if (handed.handed == SingleInstance::Handed::Taken)
            return 0;
        if (handed.handed == SingleInstance::Handed::OtherComputer)
            return refuse(QStringLiteral("Hourvane is already running for you on the computer \"%1\".").arg(handed.host),
                          QStringLiteral("The two computers share your home folder, and Hourvane runs once for it. "
                                         "%1Quit Hourvane there, then start it here again.")
                              .arg(files.isEmpty() ? QString() : QStringLiteral("Nothing was opened here. ")));
        // A holder that ended meanwhile leaves the lock to this start.
        lock.emplace(lockPath);
        if (lock->state() == SingleInstance::Lock::Taken)
            return refuse(QStringLiteral("Hourvane is already running but does not answer."),
                          QStringLiteral("%1Wait a moment and try again; if Hourvane still does not answer, quit it "
                                         "(or end it from the system monitor) and start it again.")
                              .arg(files.isEmpty() ? QString()
                                                   : QStringLiteral("Nothing was opened, and nothing will open "
                                                                    "later. ")));
    }
    if (lock->state() == SingleInstance::Lock::Failed)
        return refuse(QStringLiteral("Hourvane could not make sure that it runs only once."), lock->why());

    App app;

    // Documents handed over before the start-up has run wait for it.
    bool started = false;
    QList<QStringList> waiting;
    auto receive = [&app, &started, &waiting](const QStringList& handed) {
        if (!started) {
            waiting << handed;
            return;
        }
        platform::Application::guarded([&] {
            if (handed.isEmpty())
                app.Event_Reopen();
            for (const QString& file : handed)
                app.Event_OpenDocument(file);
        });
    };
    SingleInstance::Server server(receive);
    if (!server.listen())
        return refuse(QStringLiteral("Hourvane could not start."),
                      QStringLiteral("It could not listen for later starts: %1").arg(server.errorString()));
    // Without its address later starts cannot reach this one, but it runs.
    if (!lock->publish(server.address(), &why))
        std::fprintf(stderr, "Hourvane could not tell later starts where it listens: %s\n", qPrintable(why));

    QObject::connect(&application, &QCoreApplication::aboutToQuit, &app, [&app] { app.Event_Close(); });
    watchTermination(app, &app);

    // The start-up runs once the event loop turns, then the documents of
    // the command line open as the system would ask for them.
    platform::Timer start(0, platform::Timer::Off);
    start.setAction([&] {
        platform::Application::guarded([&] { app.Event_Open(); });
        started = true;
        platform::Application::guarded([&] {
            for (const QString& file : files)
                app.Event_OpenDocument(file);
        });
        const QList<QStringList> handed = waiting;
        waiting.clear();
        for (const QStringList& list : handed)
            receive(list);
    });
    start.setMode(platform::Timer::Single);

    return application.exec();
}
