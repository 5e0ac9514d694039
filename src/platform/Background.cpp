#include "platform/Background.h"

#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace platform {

namespace {

// One thread, so that two pieces of work never run at once (each may take
// the same files), kept a while after its work for the next piece.
QThreadPool& pool()
{
    static QThreadPool* p = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(1);
        made->setThreadPriority(QThread::LowPriority);
        return made;
    }();
    return *p;
}

std::atomic<bool> ending{false};

} // namespace

void runInBackground(std::function<void(const Stopped& stopped)> work)
{
    pool().start([work = std::move(work)] { work([] { return ending.load(); }); });
}

void waitForBackgroundWork() { pool().waitForDone(); }

void endBackgroundWork()
{
    ending = true;
    pool().waitForDone();
    ending = false;
}

} // namespace platform
