#include "platform/Timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Runs the event loop for about ms milliseconds; gives the time it took.
qint64 runLoop(int ms)
{
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(ms);
    return clock.elapsed();
}

} // namespace

TEST(Timer, StartsOffAndModeStartsAndStopsIt)
{
    Timer t;
    int fired = 0;
    t.setAction([&] { ++fired; });
    t.setPeriod(1);
    EXPECT_EQ(t.mode(), Timer::Off);
    runLoop(20);
    EXPECT_EQ(fired, 0) << "a timer that was never started fires";

    t.setMode(Timer::Multiple);
    QTRY_VERIFY_WITH_TIMEOUT(fired >= 3, 5000);
    t.setMode(Timer::Off);
    const int atStop = fired;
    runLoop(20);
    EXPECT_EQ(fired, atStop) << "an Off timer keeps firing";
}

TEST(Timer, SingleFiresOnceAndTurnsItselfOff)
{
    Timer t(1, Timer::Single);
    int fired = 0;
    Timer::Mode modeInAction = Timer::Single;
    t.setAction([&] {
        ++fired;
        modeInAction = t.mode();
    });
    QTRY_COMPARE_WITH_TIMEOUT(fired, 1, 5000);
    runLoop(30);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(t.mode(), Timer::Off);
    EXPECT_EQ(modeInAction, Timer::Off) << "the action must see the timer already off";
}

TEST(Timer, SingleTimerRestartedFromItsActionFiresAgain)
{
    Timer t(1, Timer::Off);
    int fired = 0;
    t.setAction([&] {
        if (++fired < 3)
            t.setMode(Timer::Single);
    });
    t.setMode(Timer::Single);
    QTRY_COMPARE_WITH_TIMEOUT(fired, 3, 5000);
    runLoop(30);
    EXPECT_EQ(fired, 3);
}

TEST(Timer, PeriodZeroDoesNotSpin)
{
    for (int period : {0, -5}) {
        Timer t;
        int fired = 0;
        t.setAction([&] { ++fired; });
        t.setPeriod(period);
        QElapsedTimer clock;
        clock.start();
        t.setMode(Timer::Multiple);
        // However long a loaded machine keeps the loop from its first turn.
        QTRY_VERIFY_WITH_TIMEOUT(fired >= 1, 5000);
        runLoop(60);
        const qint64 elapsed = clock.elapsed();
        t.setMode(Timer::Off);
        EXPECT_EQ(t.period(), period);
        // At most one firing per millisecond of loop time (plus slack for
        // the clock's granularity); a zero-interval timer fires thousands
        // of times in this span.
        EXPECT_LE(fired, elapsed + 5) << "period " << period;
    }
}

TEST(Timer, ChangingThePeriodRestartsARunningTimer)
{
    Timer t(600000, Timer::Single);
    int fired = 0;
    t.setAction([&] { ++fired; });
    t.setPeriod(1);
    QTRY_COMPARE_WITH_TIMEOUT(fired, 1, 5000);
    EXPECT_EQ(t.mode(), Timer::Off);

    // A stopped timer stays stopped when its period changes.
    t.setPeriod(2);
    runLoop(30);
    EXPECT_EQ(fired, 1);
}

TEST(Timer, ResetAndModeValuesOfAStoppedTimer)
{
    Timer t(1, Timer::Off);
    int fired = 0;
    t.setAction([&] { ++fired; });
    t.reset();
    runLoop(20);
    EXPECT_EQ(fired, 0) << "reset started a stopped timer";

    for (int bad : {-1, 3, 99}) {
        t.setMode(Timer::Multiple);
        t.setMode(bad);
        EXPECT_EQ(t.mode(), Timer::Off) << bad;
    }
    runLoop(20);
    EXPECT_EQ(fired, 0);
}

TEST(Timer, SignalFiresAndActionMayDeleteTheTimer)
{
    auto* t = new Timer(1, Timer::Multiple);
    QPointer<Timer> guard(t);
    int signalled = 0, acted = 0;
    QObject::connect(t, &Timer::action, [&] { ++signalled; });
    t->setAction([&] {
        ++acted;
        delete t;
    });
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 5000);
    runLoop(20);
    EXPECT_EQ(signalled, 1);
    EXPECT_EQ(acted, 1);
}

// What a test does for the event loop in a window's first moments: the
// single-shot timers counting down under an object fire at once, in the
// order their countdowns end, with those their actions start; a repeating
// one and one that is off are left alone, and none fires again later.
TEST(Timer, FireSingleShotsFiresWhatIsCountingDownInOrder)
{
    QObject window;
    QStringList fired;
    // Far apart, so that no pause of a busy machine between them changes
    // which countdown ends first.
    Timer late(3'600'000, Timer::Single, &window);
    Timer soon(600'000, Timer::Single, &window);
    Timer started(50, Timer::Off, &window);
    Timer repeating(100, Timer::Multiple, &window);
    Timer off(100, Timer::Off, &window);
    Timer elsewhere(100, Timer::Single);
    late.setAction([&] { fired << QStringLiteral("late"); });
    soon.setAction([&] {
        fired << QStringLiteral("soon");
        started.setMode(Timer::Single);
    });
    started.setAction([&] { fired << QStringLiteral("started"); });
    repeating.setAction([&] { fired << QStringLiteral("repeating"); });
    off.setAction([&] { fired << QStringLiteral("off"); });
    elsewhere.setAction([&] { fired << QStringLiteral("elsewhere"); });

    EXPECT_EQ(Timer::fireSingleShots(&window), 3);
    EXPECT_EQ(fired, (QStringList{"soon", "started", "late"}));
    for (const Timer* t : {&late, &soon, &started})
        EXPECT_EQ(t->mode(), Timer::Off);
    EXPECT_EQ(repeating.mode(), Timer::Multiple);
    EXPECT_EQ(elsewhere.mode(), Timer::Single);
    repeating.setMode(Timer::Off);
    elsewhere.setMode(Timer::Off);
    runLoop(400);
    EXPECT_EQ(fired, (QStringList{"soon", "started", "late"}));

    // One that starts itself again each time is stopped at a bound.
    Timer again(100, Timer::Single, &window);
    again.setAction([&] { again.setMode(Timer::Single); });
    EXPECT_EQ(Timer::fireSingleShots(&window), 100);
}
