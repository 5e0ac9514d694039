/*
 * Wraps a QTimer in a three-state mode. Mode and period changes reach start(), which begins the
 * countdown afresh, and a timeout reaches fire(), which emits the signal and then runs the stored
 * action.
 */
#include "platform/Timer.h"

#include <QPointer>

#include <algorithm>

namespace platform {

Timer::Timer(QObject* parent) : QObject(parent)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Timer::fire);
}

Timer::Timer(int periodMs, Mode mode, QObject* parent) : Timer(parent)
{
    // Set before setMode(), which starts the countdown with it.
    period_ = periodMs;
    setMode(mode);
}

Timer::~Timer() = default;

void Timer::setMode(int mode)
{
    const Mode m = (mode == Single || mode == Multiple) ? Mode(mode) : Off;
    if (m == mode_)
        return;
    mode_ = m;
    if (m == Off)
        timer_.stop();
    else
        start();
}

void Timer::setPeriod(int ms)
{
    period_ = ms;
    if (mode_ != Off)
        start();
}

void Timer::reset()
{
    if (mode_ != Off)
        start();
}

void Timer::setAction(std::function<void()> action) { action_ = std::move(action); }

void Timer::start()
{
    // Reads mode_, so callers set that first. A period of 0 or -5 runs as 1 ms.
    timer_.setSingleShot(mode_ == Single);
    timer_.start(std::max(1, period_));
}

int Timer::fireSingleShots(QObject* root)
{
    // A bound, so that an action that starts its own timer again each time
    // cannot hold a test for ever.
    constexpr int kMostFired = 100;
    int fired = 0;
    const QPointer<QObject> alive(root);
    while (alive && fired < kMostFired) {
        // Searched afresh each round, since the last action may have added or deleted timers.
        QList<Timer*> timers = root->findChildren<Timer*>();
        if (auto* self = qobject_cast<Timer*>(root))
            timers.prepend(self);
        Timer* next = nullptr;
        // On equal remaining times the earlier in the list wins, so root goes before its children.
        for (Timer* t : timers)
            if (t->mode_ == Single && (!next || t->timer_.remainingTime() < next->timer_.remainingTime()))
                next = t;
        if (!next)
            break;
        ++fired;
        next->fire();
    }
    return fired;
}

void Timer::fire()
{
    if (mode_ == Off)
        return;
    if (mode_ == Single) {
        // Cleared before the signal and action: were it still Single, their setMode(Single) would
        // return early and start nothing.
        mode_ = Off;
        timer_.stop();
    }
    // A slot may delete this timer, after which action_ must not be read.
    QPointer<Timer> self(this);
    emit action();
    if (!self)
        return;
    // Copied: the action may replace or clear itself, or delete the timer,
    // while it runs.
    if (std::function<void()> a = action_)
        a();
}

} // namespace platform
