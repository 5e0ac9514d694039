#include "platform/Application.h"

#include "platform/Background.h"
#include "platform/Exceptions.h"
#include "platform/Fonts.h"
#include "platform/Services.h"

#include <QDebug>

#include <csignal>

#ifdef __GLIBC__
#include <malloc.h>
#endif

static void initResources() { Q_INIT_RESOURCE(resources); }

namespace platform {

namespace {
// Memory that a closed window or a refilled list gives back is kept for the
// next one: by default the C library hands large freed blocks back to the
// system at once, and every page of a new list of ten thousand rows then
// has to be handed over again (on a virtual machine that was most of the
// time of filling it). A project's lists are a few megabytes at most.
void keepFreedMemory()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}

Application::UnhandledHandler& handlerSlot()
{
    static Application::UnhandledHandler h;
    return h;
}
bool defaultHandler(const std::exception& e)
{
    const QString text = failureMessage(kindOf(e));
    qWarning("Unhandled exception: %s", e.what());
    if (!text.isEmpty())
        services().message(nullptr, text);
    return true;
}
} // namespace

void initialize()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // A write past the file-size limit must fail like any other write, so
    // that the atomic writer keeps the old file and the user is told; by
    // default the signal would end the process in the middle of a save.
    std::signal(SIGXFSZ, SIG_IGN);
    initResources();
    QCoreApplication::setApplicationName(QStringLiteral("Hourvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HOURVANE_VERSION));
    installFontSubstitutions();
    keepFreedMemory();
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) { initialize(); }

// Work still running in the background ends with the application, before
// anything it may use goes.
Application::~Application() { endBackgroundWork(); }

void Application::setUnhandledHandler(UnhandledHandler handler) { handlerSlot() = std::move(handler); }

bool Application::handleUnhandled(const std::exception& e)
{
    try {
        if (handlerSlot())
            return handlerSlot()(e);
        return defaultHandler(e);
    } catch (...) {
        // The handler itself must never let an exception out.
        return true;
    }
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        handleUnhandled(e);
    } catch (...) {
        // Unknown kinds are dropped without a message.
    }
    return false;
}

void Application::guarded(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        handleUnhandled(e);
    } catch (...) {
    }
}

} // namespace platform
