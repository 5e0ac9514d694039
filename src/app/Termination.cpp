#include "app/Termination.h"

#include "platform/Files.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace termination {

Deadline::Deadline(qint64 signalMs, quint64 progress, qint64 stillMs, qint64 longestMs)
    : signalMs_(signalMs), movedMs_(signalMs), progress_(progress), stillMs_(stillMs), longestMs_(longestMs)
{
}

bool Deadline::passed(qint64 nowMs, quint64 progress)
{
    if (progress != progress_) {
        progress_ = progress;
        movedMs_ = nowMs;
    }
    return nowMs - movedMs_ >= stillMs_ || nowMs - signalMs_ >= longestMs_;
}

namespace {

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void watchFromNow()
{
    static std::once_flag started;
    std::call_once(started, [] {
        // The thread reads an atomic count and the clock, nothing else: the
        // event loop's objects stay the main thread's alone.
        std::thread([deadline = Deadline(steadyMs(), platform::writeProgress())]() mutable {
            while (!deadline.passed(steadyMs(), platform::writeProgress()))
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // Every file as its last complete write left it; a copy in the
            // making left behind is cleared at the next start.
            std::_Exit(EXIT_FAILURE);
        }).detach();
    });
}

} // namespace termination
