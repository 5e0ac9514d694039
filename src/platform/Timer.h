#pragma once
// A timer that fires on the event loop: off, once, or again and again every
// period milliseconds.
//
//   Timer t(window);
//   t.setPeriod(1000);
//   t.setAction([&] { tick(); });
//   t.setMode(Timer::Multiple);   // starts it
//
// Setting the mode to Single or Multiple starts the countdown when the
// timer was off or in the other mode; Off stops it. Setting the mode it
// already runs in leaves the countdown alone (reset() restarts it).
// A single-shot timer turns itself Off just before it fires, so its action
// may start it again. Changing the period of a running timer restarts the
// countdown with the new period.
//
// A period below 1 ms counts as 1 ms: a timer never fires without giving
// the event loop a turn, so a period of 0 cannot become a busy loop.

#include <QObject>
#include <QTimer>

#include <functional>

namespace platform {

class Timer : public QObject {
    Q_OBJECT
public:
    enum Mode { Off = 0, Single = 1, Multiple = 2 };

    explicit Timer(QObject* parent = nullptr);
    Timer(int periodMs, Mode mode, QObject* parent = nullptr);
    ~Timer() override;

    Mode mode() const { return mode_; }
    // Values other than 0, 1 and 2 count as Off.
    void setMode(int mode);

    int period() const { return period_; }
    void setPeriod(int ms);

    // Restarts the countdown of a running timer from the full period; does
    // nothing to a timer that is off.
    void reset();

    bool isRunning() const { return mode_ != Off; }

    // Called each time the timer fires, after the action() signal.
    void setAction(std::function<void()> action);

    // For tests, which run on a fake clock and never wait for a real
    // timer: fires now, one at a time in the order their countdowns end,
    // the single-shot timers of `root` and its children that are counting
    // down, and those their actions start, as the event loop would in the
    // moments after a window opened. Repeating timers are left alone (a
    // test drives them by their actions). Returns how many fired.
    static int fireSingleShots(QObject* root);

signals:
    void action();

private:
    void fire();
    void start();

    QTimer timer_;
    Mode mode_ = Off;
    int period_ = 1000;
    std::function<void()> action_;
};

} // namespace platform
