// The session clock against the computer's own clocks: sessions across
// daylight-saving changes and settings of the wall clock book the time they
// ran; a machine asleep is idle; a session the application left running (a
// crash, a kill, a logout) is found again and booked. The wall clock, the
// measuring clock and the mouse are the fake services'.

#include "AppStartTest.h"
#include "FakeServices.h"
#include "TestSupport.h"

#include "app/App.h"
#include "exchange/corruptWindow.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Timer.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/RecentProjects.h"
#include "projectfile/ProjectValues.h"
#include "projectwindow/SessionMath.h"
#include "projectwindow/Totals.h"
#include "projectwindow/idleWindow.h"
#include "projectwindow/logWindow.h"
#include "platform/Windows.h"
#include "settings/Globals.h"
#include "sidewindows/SideFiles.h"
#include "sidewindows/quickSessionWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

FakeServices& fakeServices();

namespace {

namespace col = sessionMath::sessionCol;

const QString kClockChanged = QStringLiteral("The computer's clock changed while this session ran.");
const QString kUnfinished = QStringLiteral("A session of \"Acme - Night\" was still running when Hourvane ended.");
const QString kCloseQuestion =
    QStringLiteral("A session is running or paused. Do you want to keep the session or discard it?");

using testsupport::TimeZone;

QDateTime local(int year, int month, int day, int h, int m, int s = 0)
{
    return QDateTime(QDate(year, month, day), QTime(h, m, s));
}

void setClock(const QDateTime& t) { fakeServices().clock = t; }
// Time passes, the computer awake: the wall and measuring clocks move.
// A sleep is fakeServices().suspend.
void runFor(int minutes) { setClock(fakeServices().clock.addSecs(minutes * 60)); }

QString cell(const logWindow& w, int row, int column) { return w.listbox1->Cell(row, column); }

// The answers to the idle question; CloseBox closes it without one.
enum Answer { Pause, NoAnswer, DontPause, CloseBox };
void answer(idleWindow* question, Answer a)
{
    switch (a) {
    case Pause:
        question->PushButton1_Action();
        break;
    case NoAnswer:
        question->AddtoRecentTimer_Action();
        break;
    case DontPause:
        question->PushButton2_Action();
        break;
    case CloseBox:
        question->close();
        break;
    }
}

class SessionAgainstClocks : public ::testing::Test {
protected:
    void SetUp() override { PrefsModule::gDataFolder = testsupport::makeTempFolder(QStringLiteral("clock")); }
    void TearDown() override { testsupport::deleteProjectWindows(); }

    // A project window that saves into the data folder, charging 60.00 an
    // hour.
    static std::unique_ptr<logWindow> projectWindow()
    {
        auto w = std::make_unique<logWindow>();
        w->setWindowTitle(QStringLiteral("Acme - Night"));
        w->Editfield1->setText(QStringLiteral("60.00"));
        return w;
    }
    // Such a window whose session starts at 9:00, the mouse at rest.
    static std::unique_ptr<logWindow> sessionFromNine()
    {
        fakeServices().mouse = QPoint(40, 40);
        auto w = projectWindow();
        setClock(local(2026, 12, 13, 9, 0));
        w->startSession();
        return w;
    }
};

} // namespace

// ---- daylight-saving changes and settings of the clock -------------------------

TEST_F(SessionAgainstClocks, ASessionBooksTheTimeItRanWhateverTheWallClockDid)
{
    struct Case {
        const char* name;
        const char* zone;
        std::function<QDateTime()> start; // the wall clock when the session starts
        // What happens while it runs, and the stop; the wall clock's
        // corrections are told by correctClock.
        std::function<void(logWindow&)> run;
        // The End is on the clock as it stood at the start where the
        // clock moved.
        const char *startText, *endText;
        int minutes;
        const char* amount;
        bool told;
    };
    auto stopAfter = [](int minutes) {
        return [minutes](logWindow& w) {
            runFor(minutes);
            w.endSession();
        };
    };
    // Runs, the wall clock set to another time of the day, runs on, stops.
    auto setAfter = [](int minutes, QTime to, int more) {
        return [=](logWindow& w) {
            runFor(minutes);
            fakeServices().correctClock(QDateTime(fakeServices().clock.date(), to));
            runFor(more);
            w.endSession();
        };
    };
    const Case cases[] = {
        {"New York, spring forward", "America/New_York", [] { return local(2026, 3, 8, 1, 30); }, stopAfter(60),
         "1:30 AM", "2:30 AM", 60, "60.00", true},
        {"New York, fall back, 1:30 to 1:30", "America/New_York",
         [] { return local(2026, 11, 1, 0, 30).addSecs(3600); }, stopAfter(60), "1:30 AM", "2:30 AM", 60, "60.00",
         true},
        {"New York, fall back, 1:50 to 1:10", "America/New_York",
         [] { return local(2026, 11, 1, 0, 50).addSecs(3600); }, stopAfter(20), "1:50 AM", "2:10 AM", 20, "20.00",
         true},
        {"Berlin, spring forward", "Europe/Berlin", [] { return local(2026, 3, 29, 1, 45); }, stopAfter(30),
         "1:45 AM", "2:15 AM", 30, "30.00", true},
        {"Berlin, fall back, 2:40 to 2:10", "Europe/Berlin", [] { return local(2026, 10, 25, 1, 40).addSecs(3600); },
         stopAfter(30), "2:40 AM", "3:10 AM", 30, "30.00", true},
        {"clock set back an hour", "UTC", [] { return local(2026, 12, 13, 10, 0); },
         setAfter(30, QTime(9, 30), 10), "10:00 AM", "10:40 AM", 40, "40.00", true},
        {"clock set three hours forward", "UTC", [] { return local(2026, 12, 13, 10, 0); },
         setAfter(5, QTime(13, 5), 15), "10:00 AM", "10:20 AM", 20, "20.00", true},
        {"clock set back during a pause", "UTC", [] { return local(2026, 12, 13, 10, 0); },
         [](logWindow& w) {
             runFor(10);
             w.startPause();
             runFor(5);
             fakeServices().correctClock(local(2026, 12, 13, 9, 15));
             runFor(5);
             w.endPause(); // a pause of 10 minutes
             runFor(20);
             w.endSession();
         },
         "10:00 AM", "10:40 AM", 30, "30.00", true},
        {"no change: the times of day decide", "UTC", [] { return local(2026, 12, 13, 9, 5).addSecs(50); },
         [](logWindow& w) {
             setClock(local(2026, 12, 13, 10, 17).addSecs(30));
             w.endSession();
         },
         "9:05 AM", "10:17 AM", 72, "72.00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TimeZone zone(c.zone);
        fakeServices().messages.clear();
        auto w = projectWindow();
        setClock(c.start());
        w->startSession();
        c.run(*w);

        ASSERT_FALSE(w->hasSession());
        EXPECT_EQ(cell(*w, 0, col::Start), QString::fromLatin1(c.startText));
        EXPECT_EQ(cell(*w, 0, col::End), QString::fromLatin1(c.endText));
        EXPECT_EQ(cell(*w, 0, col::Minutes), QString::number(c.minutes));
        EXPECT_EQ(cell(*w, 0, col::Time), sessionMath::hmText(c.minutes));
        EXPECT_EQ(cell(*w, 0, col::Amount), QString::fromLatin1(c.amount));
        EXPECT_EQ(fakeServices().messages.count(kClockChanged), c.told ? 1 : 0);
        EXPECT_EQ(fakeServices().messages.size(), c.told ? 1 : 0) << fakeServices().messages.join(" | ").toStdString();

        // The window's refresh and the saved file keep it: the project
        // reopened charges what it charged.
        w->updateRows();
        EXPECT_EQ(cell(*w, 0, col::Minutes), QString::number(c.minutes));
        EXPECT_EQ(w->StaticText10->text(), QString::fromLatin1(c.amount));
        const QString file = platform::child(PrefsModule::gDataFolder, w->windowTitle());
        projectfile::ProjectData read = projectfile::readProjectFile(file, App::projectReadOptions());
        ASSERT_EQ(read.sessions.size(), 1);
        EXPECT_TRUE(read.running.isEmpty());
        totals::SessionOptions options;
        options.projectRate = read.rate;
        totals::takeStoredSessions(read.sessions, options);
        EXPECT_EQ(sessionMath::cell(read.sessions[0], col::Minutes), QString::number(c.minutes));
        EXPECT_EQ(sessionMath::cell(read.sessions[0], col::Amount), QString::fromLatin1(c.amount));

        // A later edit of its times is the user's: the row is worked out
        // from them again.
        w->listbox1->Cell(0, col::End, QStringLiteral("11:00 PM"));
        w->newerRecalcRow(0);
        EXPECT_NE(cell(*w, 0, col::Minutes), QString::number(c.minutes));
    }
}

TEST_F(SessionAgainstClocks, TheClockShowsTheMeasuredTimeThroughSleepAndCorrections)
{
    auto w = projectWindow();
    setClock(local(2026, 12, 13, 10, 0));
    w->startSession();
    runFor(10);
    w->eTimer_Action();
    EXPECT_EQ(w->etTimeText->text(), QStringLiteral("00:10:00"));
    fakeServices().correctClock(local(2026, 12, 13, 8, 0)); // two hours back
    w->eTimer_Action();
    EXPECT_EQ(w->etTimeText->text(), QStringLiteral("00:10:00"));
    runFor(120); // asleep: the ticks stop, the time counts
    w->eTimer_Action();
    EXPECT_EQ(w->etTimeText->text(), QStringLiteral("02:10:00"));
    w->endSession();
    EXPECT_EQ(cell(*w, 0, col::Minutes), QStringLiteral("130"));
}

// ---- sleep and the idle question -----------------------------------------------------

TEST_F(SessionAgainstClocks, AfterASleepTheIdleQuestionComesAtOnceAndItsPauseLeavesTheSleepOut)
{
    PrefsModule::gIdlePauseOn = true;
    enum Gap { Asleep, HeldUp }; // the computer slept, or only the event loop stood
    const struct {
        const char* what;
        const char* interval;
        int workedSeconds; // awake, polled, the mouse moving each minute
        Gap gap;
        int gapSeconds; // then no poll at all
        bool movedAtWake; // the mouse moved before the first poll after it
        Answer answer;
        const char* still; // the stillness the question names; nullptr: no question
        const char *time, *pause, *end;
    } cases[] = {
        {"asleep two hours, Pause", "15", 660, Asleep, 7200, false, Pause, "2 h 0 min", "0:11", "120", "11:11 AM"},
        {"asleep two hours, no answer", "15", 660, Asleep, 7200, false, NoAnswer, "2 h 0 min", "0:11", "120",
         "11:11 AM"},
        {"asleep two hours, Don't Pause: the user worked", "15", 660, Asleep, 7200, false, DontPause, "2 h 0 min",
         "2:11", "0", "11:11 AM"},
        // Woken by the mouse: the sleep is asked about all the same.
        {"asleep two hours, woken by the mouse, Pause", "15", 660, Asleep, 7200, true, Pause, "2 h 0 min", "0:11",
         "120", "11:11 AM"},
        {"asleep two hours, woken by the mouse, no answer", "15", 660, Asleep, 7200, true, NoAnswer, "2 h 0 min",
         "0:11", "120", "11:11 AM"},
        {"asleep two hours, woken by the mouse, Don't Pause", "15", 660, Asleep, 7200, true, DontPause,
         "2 h 0 min", "2:11", "0", "11:11 AM"},
        {"70 s worked, asleep 3 min, woken by the mouse, no answer", "1", 70, Asleep, 180, true, NoAnswer, "3 min",
         "0:01", "3", "9:04 AM"},
        // A sleep shorter than the interval is asked about all the same.
        {"asleep 3 min of 15, woken by the mouse", "15", 660, Asleep, 180, true, Pause, "3 min", "0:11", "3",
         "9:14 AM"},
        // An event loop held up is no sleep: the still time before the
        // question counts as always, and the pause begins at the answer.
        {"held up two hours, the mouse still, Pause", "15", 660, HeldUp, 7200, false, Pause, "2 h 0 min", "2:11",
         "0", "11:11 AM"},
        {"held up two hours, the mouse moved: no question", "15", 660, HeldUp, 7200, true, Pause, nullptr, "2:11",
         "0", "11:11 AM"},
        // Awake, the still minutes before the question count, as always.
        {"awake and still, Pause", "15", 0, HeldUp, 0, false, Pause, "15 min", "0:15", "0", "9:15 AM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrefsModule::gIdlePauseInterval = QString::fromLatin1(c.interval);
        auto w = sessionFromNine();
        for (int s = 1; s <= c.workedSeconds; ++s) {
            setClock(fakeServices().clock.addSecs(1));
            if (s % 60 == 0)
                fakeServices().mouse += QPoint(1, 0);
            w->IdleTimer_Action();
        }
        if (c.gap == Asleep)
            fakeServices().suspend(c.gapSeconds);
        else
            setClock(fakeServices().clock.addSecs(c.gapSeconds));
        if (c.movedAtWake)
            fakeServices().mouse += QPoint(0, 1);
        if (c.gapSeconds > 0) {
            EXPECT_EQ(idleWindow::current(), nullptr);
            w->IdleTimer_Action(); // the first poll after the gap asks at once
        } else {
            for (int s = 0; s < 900 && !idleWindow::current(); ++s) {
                setClock(fakeServices().clock.addSecs(1));
                w->IdleTimer_Action();
            }
        }
        idleWindow* question = idleWindow::current();
        if (!c.still) {
            EXPECT_EQ(question, nullptr);
            EXPECT_EQ(w->IdleTimer->mode(), platform::Timer::Multiple);
        } else {
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(question->StaticText2->text(), QString::fromLatin1(c.still));
            answer(question, c.answer);
            EXPECT_EQ(w->pauseOn, c.answer != DontPause);
        }
        w->endSession();
        EXPECT_EQ(cell(*w, 0, col::Time), QString::fromLatin1(c.time));
        EXPECT_EQ(cell(*w, 0, col::Pause), QString::fromLatin1(c.pause));
        EXPECT_EQ(cell(*w, 0, col::End), QString::fromLatin1(c.end));
        for (QWidget* t : QApplication::topLevelWidgets())
            if (qobject_cast<pausedWindow*>(t))
                t->close();
    }
}

TEST_F(SessionAgainstClocks, AnEventLoopHeldUpMovesNoPauseAndASleepWhileAskedIsLeftOut)
{
    PrefsModule::gIdlePauseOn = true;
    PrefsModule::gIdlePauseInterval = QStringLiteral("15");
    struct Case {
        const char* what;
        std::function<void()> whileAsked; // between the question and the answer
        const char *time, *pause;
    };
    const Case cases[] = {
        // 8:59 to 9:15: the pause begins at the answer, not at the stall.
        {"answered at once", [] {}, "0:16", "15"},
        // Asleep an hour before the answer came: the hour is no session time.
        {"asleep an hour while asked", [] { fakeServices().suspend(3600); }, "0:16", "75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakeServices().mouse = QPoint(40, 40);
        auto w = projectWindow();
        setClock(local(2026, 12, 13, 8, 59));
        w->startSession();
        const auto pollUntil = [&w](const QDateTime& until) {
            while (fakeServices().clock < until && !idleWindow::current()) {
                setClock(fakeServices().clock.addSecs(1));
                w->IdleTimer_Action();
            }
        };
        pollUntil(local(2026, 12, 13, 8, 59, 59));
        fakeServices().mouse = QPoint(41, 40); // the last move, seen at 9:00
        pollUntil(local(2026, 12, 13, 9, 5));
        setClock(fakeServices().clock.addSecs(20)); // busy, not asleep: no poll
        pollUntil(local(2026, 12, 13, 9, 15));
        idleWindow* question = idleWindow::current();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(fakeServices().clock, local(2026, 12, 13, 9, 15));
        EXPECT_EQ(question->StaticText2->text(), QStringLiteral("15 min"));
        c.whileAsked();
        question->PushButton1_Action();
        ASSERT_TRUE(w->pauseOn);
        runFor(15);
        w->endSession();
        EXPECT_EQ(cell(*w, 0, col::Time), QString::fromLatin1(c.time));
        EXPECT_EQ(cell(*w, 0, col::Minutes), QStringLiteral("16"));
        EXPECT_EQ(cell(*w, 0, col::Pause), QString::fromLatin1(c.pause));
        EXPECT_EQ(cell(*w, 0, col::Amount), QStringLiteral("16.00"));
    }
}

namespace {

const QString kSleptFor = QStringLiteral("The computer slept for");
const QString kSleepChoice = QStringLiteral("Pause leaves the sleep out; Don't Pause books it.");

// Awake and at work: the idle poll once a second, the mouse moving.
void workFor(logWindow& w, int seconds)
{
    for (int s = 1; s <= seconds; ++s) {
        setClock(fakeServices().clock.addSecs(1));
        if (s % 30 == 0)
            fakeServices().mouse += QPoint(1, 0);
        w.IdleTimer_Action();
    }
}

void closePausedNotices()
{
    for (QWidget* t : QApplication::topLevelWidgets())
        if (qobject_cast<pausedWindow*>(t))
            t->close();
}

} // namespace

TEST_F(SessionAgainstClocks, ASleepIsAskedAboutAtTheWakeWhateverTheIdleSettingAndBookedOnlyByDontPause)
{
    enum Road { Asked, StopBeforePoll, PausedBeforePoll };
    const struct {
        const char* what;
        bool idlePause;
        Road road;
        Answer answer; // Asked
        const char *time, *pause;
        bool paused; // once answered
    } cases[] = {
        {"idle pause on, Pause", true, Asked, Pause, "0:20", "120", true},
        {"idle pause on, no answer", true, Asked, NoAnswer, "0:20", "120", true},
        {"idle pause on, Don't Pause: the user worked", true, Asked, DontPause, "2:21", "0", false},
        {"idle pause on, closed: left out, the session runs on", true, Asked, CloseBox, "0:25", "120", false},
        {"idle pause on, Stop before the first poll", true, StopBeforePoll, Pause, "0:20", "120", false},
        {"idle pause on, Pause pressed before the first poll", true, PausedBeforePoll, Pause, "0:20", "125", true},
        {"idle pause off, Pause", false, Asked, Pause, "0:20", "120", true},
        {"idle pause off, no answer", false, Asked, NoAnswer, "0:20", "120", true},
        {"idle pause off, Don't Pause", false, Asked, DontPause, "2:21", "0", false},
        {"idle pause off, closed", false, Asked, CloseBox, "0:25", "120", false},
        {"idle pause off, Stop before the first poll", false, StopBeforePoll, Pause, "0:20", "120", false},
    };
    PrefsModule::gIdlePauseInterval = QStringLiteral("15");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrefsModule::gIdlePauseOn = c.idlePause;
        auto w = sessionFromNine();
        workFor(*w, 20 * 60);
        ASSERT_EQ(idleWindow::current(), nullptr);
        fakeServices().suspend(7200);
        fakeServices().mouse += QPoint(0, 1); // woken by the mouse
        if (c.road == StopBeforePoll) {
            w->endSession();
        } else if (c.road == PausedBeforePoll) {
            w->doPause();
            runFor(5);
            w->endSession();
        } else {
            w->IdleTimer_Action(); // the wake
            idleWindow* question = idleWindow::current();
            ASSERT_NE(question, nullptr);
            // It says what happened and what each answer does.
            EXPECT_EQ(question->StaticText1->text(), kSleptFor);
            EXPECT_EQ(question->StaticText2->text(), QStringLiteral("2 h 0 min"));
            EXPECT_EQ(question->StaticText4->text(), kSleepChoice);
            EXPECT_EQ(question->windowTitle(), QStringLiteral("Acme - Night"));
            answer(question, c.answer);
            EXPECT_EQ(idleWindow::current(), nullptr);
            EXPECT_EQ(w->pauseOn, c.paused);
            // Answered once: no second question about the same sleep.
            if (!c.paused) {
                workFor(*w, c.answer == CloseBox ? 5 * 60 : 60);
                EXPECT_EQ(idleWindow::current(), nullptr);
            }
            w->endSession();
        }
        EXPECT_EQ(cell(*w, 0, col::Time), QString::fromLatin1(c.time));
        EXPECT_EQ(cell(*w, 0, col::Pause), QString::fromLatin1(c.pause));
        closePausedNotices();
    }
}

TEST_F(SessionAgainstClocks, TwoSessionsThroughOneSleepAreEachAskedAndEachLeavesItOut)
{
    const struct {
        const char* what;
        bool idlePause;
        Answer answer;
        const char *time, *pause;
    } cases[] = {
        {"Pause", true, Pause, "0:01", "3"},
        {"no answer", true, NoAnswer, "0:01", "3"},
        {"Don't Pause", true, DontPause, "0:04", "0"},
        {"idle pause off, Pause", false, Pause, "0:01", "3"},
    };
    Globals::gUseAutoPause = false;
    PrefsModule::gIdlePauseInterval = QStringLiteral("1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrefsModule::gIdlePauseOn = c.idlePause;
        fakeServices().mouse = QPoint(40, 40);
        auto a = projectWindow();
        auto b = projectWindow();
        b->setWindowTitle(QStringLiteral("Acme - Day"));
        setClock(local(2026, 12, 13, 9, 0));
        a->startSession();
        b->startSession();
        for (int s = 1; s <= 70; ++s) {
            setClock(fakeServices().clock.addSecs(1));
            if (s % 30 == 0)
                fakeServices().mouse += QPoint(1, 0);
            a->IdleTimer_Action();
            b->IdleTimer_Action();
        }
        fakeServices().suspend(180);
        fakeServices().mouse += QPoint(0, 1);
        a->IdleTimer_Action();
        idleWindow* first = idleWindow::current();
        ASSERT_NE(first, nullptr);
        const int beeps = fakeServices().beeps;
        b->IdleTimer_Action(); // its turn comes after
        EXPECT_EQ(idleWindow::current(), first);
        EXPECT_EQ(fakeServices().beeps, beeps);
        answer(first, c.answer);
        b->IdleTimer_Action();
        idleWindow* second = idleWindow::current();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->windowTitle(), QStringLiteral("Acme - Day"));
        EXPECT_EQ(second->StaticText2->text(), QStringLiteral("3 min"));
        answer(second, c.answer);
        EXPECT_EQ(idleWindow::current(), nullptr);
        for (logWindow* w : {a.get(), b.get()}) {
            SCOPED_TRACE(w->windowTitle().toStdString());
            w->endSession();
            EXPECT_EQ(cell(*w, 0, col::Time), QString::fromLatin1(c.time));
            EXPECT_EQ(cell(*w, 0, col::Pause), QString::fromLatin1(c.pause));
        }
        closePausedNotices();
    }
}

TEST_F(SessionAgainstClocks, ASleepWhileTheQuestionIsOnShowIsASleepOfItsOwn)
{
    // The question asks at the wake of a 10-minute sleep, or after a
    // quarter of an hour of stillness; within its seconds the computer
    // sleeps again (the lid closed again, the system's own suspend) for
    // 8 h, and the answer comes at that wake. The answer books what its
    // question named; the second sleep is asked about in a question of its
    // own, and left out by every end without an answer.
    enum First { AfterSleep, AfterStillness };
    const struct {
        const char* what;
        First first;
        bool idlePause;
        Answer answer; // to the question on show through the second sleep
        const char* askedAgain; // what the next question names; nullptr: none comes
        Answer againAnswer;
        const char *time, *pause;
        bool paused;
    } cases[] = {
        // 10 min worked, 10 min asleep booked, 8 s awake: the 8 h asked
        // about on their own.
        {"after a sleep, Don't Pause, then Pause", AfterSleep, true, DontPause, "8 h 0 min", Pause, "0:20", "480",
         true},
        {"after a sleep, Don't Pause, then no answer", AfterSleep, true, DontPause, "8 h 0 min", NoAnswer, "0:20",
         "480", true},
        {"after a sleep, Don't Pause, then closed", AfterSleep, true, DontPause, "8 h 0 min", CloseBox, "0:20",
         "480", false},
        {"after a sleep, Don't Pause twice: the user worked through both", AfterSleep, true, DontPause,
         "8 h 0 min", DontPause, "8:20", "0", false},
        {"idle pause off, after a sleep, Don't Pause, then Pause", AfterSleep, false, DontPause, "8 h 0 min",
         Pause, "0:20", "480", true},
        // Every answer but Don't Pause leaves both sleeps out.
        {"after a sleep, Pause", AfterSleep, true, Pause, nullptr, Pause, "0:10", "490", true},
        {"after a sleep, no answer", AfterSleep, true, NoAnswer, nullptr, Pause, "0:10", "490", true},
        {"after a sleep, closed", AfterSleep, true, CloseBox, nullptr, Pause, "0:10", "490", false},
        // 16 min worked and still, then 2 h asleep: the stillness question
        // names no sleep.
        {"after stillness, Don't Pause, then Pause", AfterStillness, true, DontPause, "2 h 0 min", Pause, "0:16",
         "120", true},
        {"after stillness, Don't Pause, then closed", AfterStillness, true, DontPause, "2 h 0 min", CloseBox,
         "0:16", "120", false},
        {"after stillness, Don't Pause twice", AfterStillness, true, DontPause, "2 h 0 min", DontPause, "2:16",
         "0", false},
        {"after stillness, Pause", AfterStillness, true, Pause, nullptr, Pause, "0:16", "120", true},
        {"after stillness, no answer", AfterStillness, true, NoAnswer, nullptr, Pause, "0:16", "120", true},
        {"after stillness, closed", AfterStillness, true, CloseBox, nullptr, Pause, "0:16", "120", false},
    };
    PrefsModule::gIdlePauseInterval = QStringLiteral("15");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrefsModule::gIdlePauseOn = c.idlePause;
        auto w = sessionFromNine();
        int secondSleep = 0;
        if (c.first == AfterSleep) {
            workFor(*w, 10 * 60);
            fakeServices().suspend(10 * 60);
            fakeServices().mouse += QPoint(0, 1);
            w->IdleTimer_Action();
            secondSleep = 8 * 3600;
        } else {
            workFor(*w, 60);
            for (int s = 0; s < 1000 && !idleWindow::current(); ++s) {
                setClock(fakeServices().clock.addSecs(1));
                w->IdleTimer_Action();
            }
            secondSleep = 2 * 3600;
        }
        idleWindow* question = idleWindow::current();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->StaticText2->text(), c.first == AfterSleep ? QStringLiteral("10 min") : QStringLiteral("15 min"));
        setClock(fakeServices().clock.addSecs(5));
        fakeServices().suspend(secondSleep);
        setClock(fakeServices().clock.addSecs(3));
        // Nothing asks while the question is on show; it names what it named.
        w->IdleTimer_Action();
        EXPECT_EQ(idleWindow::current(), question);
        answer(question, c.answer);
        EXPECT_EQ(idleWindow::current(), nullptr);
        closePausedNotices();

        w->IdleTimer_Action(); // the watch goes on where the session runs
        idleWindow* again = idleWindow::current();
        if (!c.askedAgain) {
            EXPECT_EQ(again, nullptr);
        } else {
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->StaticText1->text(), kSleptFor);
            EXPECT_EQ(again->StaticText2->text(), QString::fromLatin1(c.askedAgain));
            answer(again, c.againAnswer);
            EXPECT_EQ(idleWindow::current(), nullptr);
            closePausedNotices();
        }
        EXPECT_EQ(w->pauseOn, c.paused);
        // Answered: no question about either sleep again.
        if (!c.paused) {
            for (int s = 0; s < 20; ++s) {
                setClock(fakeServices().clock.addSecs(1));
                fakeServices().mouse += QPoint(1, 0);
                w->IdleTimer_Action();
            }
            EXPECT_EQ(idleWindow::current(), nullptr);
        }
        w->endSession();
        EXPECT_EQ(cell(*w, 0, col::Time), QString::fromLatin1(c.time));
        EXPECT_EQ(cell(*w, 0, col::Pause), QString::fromLatin1(c.pause));
        if (idleWindow* q = idleWindow::current())
            q->close();
        closePausedNotices();
    }
}

// ---- a crash, a kill, a logout -----------------------------------------------------------

namespace {

class LeftRunning : public AppStartTest {
protected:
    void TearDown() override
    {
        testsupport::deleteProjectWindows();
        app.reset();
    }

    // The project's file, made as a new project is and opened as the
    // manager opens it; the window enters it among the recent projects.
    logWindow* openProject(const QString& name = QStringLiteral("Acme - Night"))
    {
        const QString file = platform::child(PrefsModule::gDataFolder, name);
        if (!QFileInfo::exists(file)) {
            logWindow made;
            made.setWindowTitle(QFileInfo(file).fileName());
            made.Editfield1->setText(QStringLiteral("60.00"));
            EXPECT_TRUE(made.saveTheData());
        }
        logWindow* w = app->displayProject(file);
        if (w)
            w->AddtoRecentTimer_Action();
        return w;
    }
    static QString projectFile() { return platform::child(PrefsModule::gDataFolder, QStringLiteral("Acme - Night")); }
    static logWindow* openWindow()
    {
        for (const QPointer<logWindow>& w : Globals::logWins)
            if (w && w->windowTitle() == QLatin1String("Acme - Night"))
                return w;
        return nullptr;
    }
    // Adds the stopped quick session to "Acme - Night": its window, which
    // then holds that one row (nullptr, the test failed, where not).
    static logWindow* addedToNight(quickSessionWindow* qs)
    {
        qs->PopupMenu1->setCurrentIndex(qs->PopupMenu1->findText(QStringLiteral("Acme - Night")));
        EXPECT_TRUE(qs->PushButton3_Action());
        logWindow* w = openWindow();
        EXPECT_TRUE(w && w->listbox1->ListCount() == 1);
        return w && w->listbox1->ListCount() == 1 ? w : nullptr;
    }
};

} // namespace

TEST_F(LeftRunning, ASessionTheApplicationLeftRunningIsBookedAtTheNextStartWithAMessage)
{
    const struct {
        const char* name;
        std::function<void(logWindow*)> run; // from 9:00 to the end of the process
        const char* end;
        int minutes;
        const char* amount;
    } cases[] = {
        {"killed four minutes in, before any autosave", [](logWindow*) { runFor(4); }, "9:00 AM", 0, "0.00"},
        {"killed after an autosave",
         [](logWindow* w) {
             runFor(50);
             w->AutoSaveTimer_Action();
             runFor(4);
         },
         "9:50 AM", 50, "50.00"},
        {"killed while paused",
         [](logWindow* w) {
             runFor(30);
             w->startPause();
             runFor(15);
         },
         "9:30 AM", 30, "30.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(projectFile());
        logWindow* w = openProject();
        ASSERT_NE(w, nullptr);
        fakeServices().messages.clear();
        setClock(local(2026, 12, 13, 9, 0));
        w->startSession();
        c.run(w);
        delete w; // the process ends: no stop, no close, no save

        // The file books the session up to the last save for every reader.
        projectfile::ValueRequest request;
        request.sessions = projectfile::SessionPick::All;
        const projectfile::ProjectValues values =
            projectfile::readProjectValues({QStringLiteral("Acme - Night"), projectFile()}, request);
        ASSERT_EQ(values.sessions.size(), 1);
        EXPECT_EQ(values.sessions[0].minutes, QString::number(c.minutes));
        EXPECT_EQ(values.sessions[0].amount, QString::fromLatin1(c.amount));

        setClock(local(2026, 12, 13, 11, 0));
        start();
        logWindow* again = openWindow();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(fakeServices().messages.count(kUnfinished), 1) << fakeServices().messages.join(" | ").toStdString();
        ASSERT_EQ(again->listbox1->ListCount(), 1);
        EXPECT_EQ(cell(*again, 0, col::Start), QStringLiteral("9:00 AM"));
        EXPECT_EQ(cell(*again, 0, col::End), QString::fromLatin1(c.end));
        EXPECT_EQ(cell(*again, 0, col::Time), sessionMath::hmText(c.minutes));
        EXPECT_EQ(cell(*again, 0, col::Amount), QString::fromLatin1(c.amount));
        EXPECT_FALSE(again->hasSession());

        // Told once: the file no longer holds a running session.
        EXPECT_TRUE(projectfile::readProjectFile(projectFile(), App::projectReadOptions()).running.isEmpty());
        delete again;
        fakeServices().messages.clear();
        start();
        EXPECT_EQ(openWindow(), nullptr);
        ASSERT_NE(openProject(), nullptr);
        EXPECT_EQ(fakeServices().messages.count(kUnfinished), 0);
        testsupport::deleteProjectWindows();
    }
}

TEST_F(LeftRunning, AtTheNextStartEachUnfinishedProjectIsNamedAndAFileCutShortIsLeftAlone)
{
    const QStringList names{QStringLiteral("Acme - Night"), QStringLiteral("Acme - Day"), QStringLiteral("Bolt - Web"),
                            QStringLiteral("Cork - App")};
    setClock(local(2026, 12, 13, 9, 0));
    for (const QString& name : names) {
        logWindow* w = openProject(name);
        ASSERT_NE(w, nullptr);
        w->startSession();
        runFor(5);
        w->AutoSaveTimer_Action();
        delete w; // the process ends
    }
    // A file holding a session being timed, cut short while written: before
    // the end of its rows, and after it.
    logWindow* cut = openProject(QStringLiteral("Dent - Cut"));
    logWindow* cutLater = openProject(QStringLiteral("Dent - Later"));
    ASSERT_TRUE(cut && cutLater);
    cut->startSession();
    cutLater->startSession();
    runFor(5);
    cut->AutoSaveTimer_Action();
    cutLater->AutoSaveTimer_Action();
    delete cut;
    delete cutLater;
    const QString cutFile = platform::child(PrefsModule::gDataFolder, QStringLiteral("Dent - Cut"));
    const QString cutLaterFile = platform::child(PrefsModule::gDataFolder, QStringLiteral("Dent - Later"));
    const QStringList lines = platform::readLines(cutFile);
    ASSERT_TRUE(platform::writeLines(cutFile, lines.mid(0, 4)));
    ASSERT_TRUE(platform::writeLines(cutLaterFile, lines.mid(0, lines.size() - 2)));
    const QByteArray cutBytes = testsupport::readFile(cutFile), cutLaterBytes = testsupport::readFile(cutLaterFile);

    fakeServices().messages.clear();
    start();
    // One box for each, naming its project.
    QStringList shown = fakeServices().messages;
    shown.sort();
    EXPECT_EQ(shown, testsupport::leftRunningNotices(names));
    // Not a whole project: not opened, no damaged-file notice, unchanged.
    for (QWidget* t : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<corruptWindow*>(t) && t->isVisible());
    EXPECT_EQ(testsupport::readFile(cutFile), cutBytes);
    EXPECT_EQ(testsupport::readFile(cutLaterFile), cutLaterBytes);
    start();
    for (QWidget* t : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<corruptWindow*>(t) && t->isVisible());
}

TEST_F(LeftRunning, ATerminationSignalKeepsTheRunningSessionWhateverTheAnswer)
{
    logWindow* w = openProject();
    ASSERT_NE(w, nullptr);
    w->show();
    setClock(local(2026, 12, 13, 9, 0));
    w->startSession();
    runFor(25);
    fakeServices().questions.clear();
    fakeServices().answers.enqueue(2); // Cancel, were the question asked
    const QPointer<logWindow> guard(w);

    app->Event_Terminate();

    EXPECT_TRUE(fakeServices().questions.isEmpty()) << fakeServices().questions.join(" | ").toStdString();
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    const projectfile::ProjectData saved = projectfile::readProjectFile(projectFile(), App::projectReadOptions());
    ASSERT_EQ(saved.sessions.size(), 1);
    EXPECT_TRUE(saved.running.isEmpty());
    EXPECT_EQ(sessionMath::cell(saved.sessions[0], col::End), QStringLiteral("9:25 AM"));
    EXPECT_EQ(sessionMath::cell(saved.sessions[0], col::Minutes), QStringLiteral("25"));
    EXPECT_EQ(sessionMath::cell(saved.sessions[0], col::Amount), QStringLiteral("25.00"));
}

TEST_F(LeftRunning, ATerminationSignalAtTheWakeLeavesTheSleepOutUnlessTheUserBookedIt)
{
    enum When { BeforeThePoll, QuestionOnShow, AfterDontPause };
    const struct {
        const char* what;
        bool idlePause;
        const char* interval;
        int workedSeconds, sleptSeconds;
        When when;
        const char *minutes, *pause;
        int sleptWhileAskedSeconds = 0; // a second sleep with the question on show
    } cases[] = {
        {"70 s, asleep 3 min, the question on show", true, "1", 70, 180, QuestionOnShow, "1", "3"},
        {"10 min, asleep 2 h, before the first poll", true, "15", 600, 7200, BeforeThePoll, "10", "120"},
        {"10 min, asleep 2 h, the question on show", true, "15", 600, 7200, QuestionOnShow, "10", "120"},
        {"idle pause off, 10 min, asleep 2 h, before the first poll", false, "15", 600, 7200, BeforeThePoll, "10",
         "120"},
        {"idle pause off, 10 min, asleep 2 h, the question on show", false, "15", 600, 7200, QuestionOnShow, "10",
         "120"},
        // The user's answer holds.
        {"10 min, asleep 2 h, Don't Pause answered", true, "15", 600, 7200, AfterDontPause, "130", "0"},
        // A sleep while the question was on show is not the one it named:
        // no answer was given about it.
        {"10 min, asleep 2 h, asleep 3 h more with the question on show", true, "15", 600, 7200, QuestionOnShow,
         "10", "300", 10800},
        {"10 min, asleep 2 h, asleep 3 h more, Don't Pause answered", true, "15", 600, 7200, AfterDontPause, "130",
         "180", 10800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrefsModule::gIdlePauseOn = c.idlePause;
        PrefsModule::gIdlePauseInterval = QString::fromLatin1(c.interval);
        QFile::remove(projectFile());
        logWindow* w = openProject();
        ASSERT_NE(w, nullptr);
        w->show();
        fakeServices().mouse = QPoint(40, 40);
        setClock(local(2026, 12, 13, 9, 0));
        w->startSession();
        workFor(*w, c.workedSeconds);
        fakeServices().suspend(c.sleptSeconds);
        fakeServices().mouse += QPoint(0, 1);
        if (c.when != BeforeThePoll) {
            w->IdleTimer_Action();
            ASSERT_NE(idleWindow::current(), nullptr);
            if (c.sleptWhileAskedSeconds > 0)
                fakeServices().suspend(c.sleptWhileAskedSeconds);
            if (c.when == AfterDontPause)
                idleWindow::current()->PushButton2_Action();
        }
        setClock(fakeServices().clock.addSecs(2));
        fakeServices().questions.clear();

        app->Event_Terminate();

        EXPECT_TRUE(fakeServices().questions.isEmpty()) << fakeServices().questions.join(" | ").toStdString();
        const projectfile::ProjectData saved = projectfile::readProjectFile(projectFile(), App::projectReadOptions());
        ASSERT_EQ(saved.sessions.size(), 1);
        EXPECT_TRUE(saved.running.isEmpty());
        EXPECT_EQ(sessionMath::cell(saved.sessions[0], col::Minutes), QString::fromLatin1(c.minutes));
        EXPECT_EQ(sessionMath::cell(saved.sessions[0], col::Pause), QString::fromLatin1(c.pause));
        if (idleWindow* q = idleWindow::current())
            q->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        start();
        testsupport::deleteProjectWindows();
    }
}

// ---- two copies of Hourvane on one data folder ---------------------------------------

TEST_F(LeftRunning, ASessionTimedByAnotherCopyIsLeftToItAndAWindowNotChangedWritesNothing)
{
    // Copy A times "Acme - Web" and changes "Acme - Other" while copy B
    // starts, looks at "Acme - Other" and logs out. Either another computer
    // with the data folder in Dropbox (each file A writes arrives in B's
    // folder), or a second user of this computer on the same folder. A's
    // files are written by a real window, then put into B's folder at the
    // moments A writes them; A's process is elsewhere.
    const struct {
        const char* what;
        const char* host; // B's; A is "laptop"
        const char* told;
    } cases[] = {
        {"another computer, a shared Dropbox folder", "desktop",
         "The session of \"Acme - Web\" is being timed on the computer \"laptop\"."},
        {"another user of this computer, one folder", "laptop",
         "The session of \"Acme - Web\" is being timed by another Hourvane on this computer."},
    };
    const QString web = QStringLiteral("Acme - Web"), other = QStringLiteral("Acme - Other");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::deleteProjectWindows();
        const QString folderB = PrefsModule::gDataFolder;
        const QString folderA = testsupport::makeTempFolder(QStringLiteral("copyA"));
        const auto fileIn = [](const QString& folder, const QString& name) { return platform::child(folder, name); };

        // Copy A, 9:00 to 9:03: what it writes, and when. It is a process
        // of its own, which the logout of an earlier case's B did not end.
        platform::setEndingUnasked(false);
        fakeServices().host = QStringLiteral("laptop");
        fakeServices().run = QStringLiteral("100-1");
        PrefsModule::gDataFolder = folderA;
        setClock(local(2026, 12, 13, 9, 0));
        logWindow* otherA = openProject(other);
        logWindow* webA = openProject(web);
        ASSERT_TRUE(otherA && webA);
        webA->startSession();
        runFor(1);
        webA->AutoSaveTimer_Action();
        const QByteArray web1 = testsupport::readFile(fileIn(folderA, web));
        const QByteArray other1 = testsupport::readFile(fileIn(folderA, other));
        const QByteArray recent = testsupport::readFile(projectfile::recentProjectsPath(folderA));
        runFor(2);
        webA->AutoSaveTimer_Action();
        otherA->Editfield1->setText(QStringLiteral("90.00"));
        ASSERT_TRUE(otherA->saveTheData());
        const QByteArray web3 = testsupport::readFile(fileIn(folderA, web));
        const QByteArray other3 = testsupport::readFile(fileIn(folderA, other));
        ASSERT_NE(other3, other1);
        delete webA; // A goes on elsewhere
        delete otherA;

        // Copy B starts at 9:01 with A's files of 9:01.
        PrefsModule::gDataFolder = folderB;
        testsupport::writeFile(fileIn(folderB, web), web1);
        testsupport::writeFile(fileIn(folderB, other), other1);
        testsupport::writeFile(projectfile::recentProjectsPath(folderB), recent);
        fakeServices().host = QString::fromLatin1(c.host);
        fakeServices().run = QStringLiteral("200-1");
        fakeServices().runsGoingOn = {QStringLiteral("100-1")};
        setClock(local(2026, 12, 13, 9, 1, 30));
        fakeServices().messages.clear();
        start();
        EXPECT_EQ(fakeServices().messages, QStringList{QString::fromLatin1(c.told)});
        for (const QPointer<logWindow>& w : Globals::logWins)
            EXPECT_FALSE(w && w->windowTitle() == web);
        // Opened by hand, it is asked about; Cancel leaves it.
        fakeServices().questions.clear();
        fakeServices().answers.enqueue(2); // Cancel
        EXPECT_EQ(app->displayProject(fileIn(folderB, web)), nullptr);
        EXPECT_EQ(fakeServices().questions, QStringList{QString::fromLatin1(c.told)});
        logWindow* otherB = app->displayProject(fileIn(folderB, other));
        ASSERT_NE(otherB, nullptr);
        otherB->show();
        EXPECT_EQ(testsupport::readFile(fileIn(folderB, web)), web1);

        // A's files of 9:03 arrive; B logs out at 9:04.
        testsupport::writeFile(fileIn(folderB, web), web3);
        testsupport::writeFile(fileIn(folderB, other), other3);
        setClock(local(2026, 12, 13, 9, 4));
        app->Event_Terminate();
        EXPECT_EQ(testsupport::readFile(fileIn(folderB, web)), web3);
        EXPECT_EQ(testsupport::readFile(fileIn(folderB, other)), other3);
        const projectfile::ProjectData booked = projectfile::readProjectFile(fileIn(folderB, web), App::projectReadOptions());
        ASSERT_EQ(booked.sessions.size(), 1);
        ASSERT_EQ(booked.running.size(), 1);
        EXPECT_EQ(booked.running.first().row, 0);
        EXPECT_EQ(sessionMath::cell(booked.sessions[0], col::Minutes), QStringLiteral("3"));
        fakeServices().runsGoingOn.clear();
    }
}

// ---- the quick session: a close, a quit, a logout, a kill ------------------------------

namespace {

const QString kQuickRunningQuestion = kCloseQuestion;
const QString kQuickKept = QStringLiteral("The quick session kept when Hourvane last ran waits to be added.");
const QString kQuickLeftRunning = QStringLiteral("The quick session was still running when Hourvane ended.");

quickSessionWindow* openQuickSession()
{
    quickSessionWindow* qs = platform::existing<quickSessionWindow>();
    return qs && platform::isOpen(qs) ? qs : nullptr;
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A quick session begun at 9:00, no project window open.
quickSessionWindow* quickSessionAtNine()
{
    testsupport::deleteProjectWindows();
    settle();
    setClock(local(2026, 12, 13, 9, 0));
    return quickSessionWindow::showQuickSession();
}

} // namespace

TEST_F(LeftRunning, AQuickSessionIsKeptAtItsCloseAQuitAndALogoutAndOpensAgainAtTheNextStart)
{
    const std::function<void(quickSessionWindow*, App&)> closed = [](quickSessionWindow* qs, App&) { qs->close(); };
    const std::function<void(quickSessionWindow*, App&)> quit = [](quickSessionWindow*, App& a) {
        a.FileQuit_Action();
    };
    const std::function<void(quickSessionWindow*, App&)> terminated = [](quickSessionWindow*, App& a) {
        a.Event_Terminate();
    };
    const int keep = 0, discard = 1, cancel = 2;
    const struct {
        const char* what;
        std::function<void(quickSessionWindow*, App&)> road;
        int answer; // the close question's, where it is asked
        bool asked, stays, kept;
    } cases[] = {
        {"closed, Keep", closed, keep, true, false, true},
        {"closed, Discard", closed, discard, true, false, false},
        {"closed, Cancel", closed, cancel, true, true, false},
        {"quit, Keep", quit, keep, true, false, true},
        {"quit, Cancel", quit, cancel, true, true, false},
        {"a termination signal: kept unasked", terminated, cancel, false, false, true},
    };
    ASSERT_NE(openProject(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        quickSessionWindow* qs = quickSessionAtNine();
        runFor(2);
        fakeServices().questions.clear();
        fakeServices().answers.clear();
        fakeServices().answers.enqueue(c.answer);
        c.road(qs, *app);
        settle();
        EXPECT_EQ(fakeServices().questions.count(kQuickRunningQuestion), c.asked ? 1 : 0)
            << fakeServices().questions.join(" | ").toStdString();
        ASSERT_EQ(openQuickSession() != nullptr, c.stays);
        if (c.stays) {
            // Still timing.
            EXPECT_FALSE(openQuickSession()->stopped());
            openQuickSession()->AutoButton1_Action();
            fakeServices().answers.enqueue(discard);
            openQuickSession()->close();
            settle();
            continue;
        }

        // The next start: the kept session opens, stopped, told; Add books it.
        setClock(local(2026, 12, 13, 11, 0));
        fakeServices().messages.clear();
        start();
        quickSessionWindow* again = openQuickSession();
        ASSERT_EQ(again != nullptr, c.kept);
        if (!c.kept)
            continue;
        EXPECT_EQ(fakeServices().messages.count(kQuickKept), 1) << fakeServices().messages.join(" | ").toStdString();
        EXPECT_TRUE(again->stopped());
        EXPECT_EQ(again->StaticText3->text(), QStringLiteral("9:00 AM"));
        EXPECT_EQ(again->StaticText5->text(), QStringLiteral("9:02 AM"));
        EXPECT_EQ(again->StaticText1->text(), QStringLiteral("00:02:00"));
        EXPECT_TRUE(again->PushButton3->isEnabled());
        again->PopupMenu1->setCurrentIndex(again->PopupMenu1->findText(QStringLiteral("Acme - Night")));
        ASSERT_TRUE(again->PushButton3_Action());
        settle();
        logWindow* w = openWindow();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->listbox1->ListCount(), 1);
        EXPECT_EQ(cell(*w, 0, col::Start), QStringLiteral("9:00 AM"));
        EXPECT_EQ(cell(*w, 0, col::End), QStringLiteral("9:02 AM"));
        EXPECT_EQ(cell(*w, 0, col::Time), QStringLiteral("0:02"));
        w->listbox1->RemoveRow(0); // the next case begins without it
        ASSERT_TRUE(w->saveTheData());
        // Added: the start after it has nothing to open.
        start();
        EXPECT_EQ(openQuickSession(), nullptr);
    }
}

TEST_F(LeftRunning, AKilledQuickSessionIsBookedUpToItsLastSaveAtTheNextStart)
{
    const struct {
        const char* what;
        std::function<void(quickSessionWindow*)> run; // from 9:00 to the kill
        const char *end, *clock, *time;
        const QString& told;
    } cases[] = {
        {"killed before any autosave", [](quickSessionWindow*) { runFor(4); }, "9:00 AM", "00:00:00", "0:00",
         kQuickLeftRunning},
        {"killed after two autosaves",
         [](quickSessionWindow* qs) {
             runFor(5);
             qs->KeepTimer_Action();
             runFor(5);
             qs->KeepTimer_Action();
             runFor(2);
         },
         "9:10 AM", "00:10:00", "0:10", kQuickLeftRunning},
        {"killed while paused: up to the pause",
         [](quickSessionWindow* qs) {
             runFor(4);
             qs->AutoButton2_Action();
             runFor(16);
             qs->KeepTimer_Action();
         },
         "9:04 AM", "00:04:00", "0:04", kQuickLeftRunning},
        {"killed after its Stop", [](quickSessionWindow* qs) {
             runFor(7);
             qs->AutoButton1_Action();
             runFor(30);
         },
         "9:07 AM", "00:07:00", "0:07", kQuickKept},
    };
    ASSERT_NE(openProject(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        quickSessionWindow* qs = quickSessionAtNine();
        EXPECT_EQ(qs->KeepTimer->mode(), platform::Timer::Multiple);
        c.run(qs);
        delete qs; // the process ends: no close, no question

        setClock(local(2026, 12, 13, 11, 0));
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
        start();
        quickSessionWindow* again = openQuickSession();
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->stopped());
        EXPECT_EQ(again->StaticText5->text(), QString::fromLatin1(c.end));
        EXPECT_EQ(again->StaticText1->text(), QString::fromLatin1(c.clock));
        ASSERT_EQ(fakeServices().messages, QStringList{c.told});
        EXPECT_TRUE(fakeServices().messageDetails.first().contains(QString::fromLatin1(c.time)))
            << fakeServices().messageDetails.first().toStdString();
        logWindow* w = addedToNight(again);
        ASSERT_NE(w, nullptr);
        // In the project's file at once: its own file is gone.
        EXPECT_EQ(projectfile::readProjectFile(projectFile(), App::projectReadOptions()).sessions.size(), 1);
        EXPECT_FALSE(QFileInfo::exists(sideFiles::keptQuickSessionFile()));
        EXPECT_EQ(cell(*w, 0, col::End), QString::fromLatin1(c.end));
        EXPECT_EQ(cell(*w, 0, col::Time), QString::fromLatin1(c.time));
        w->listbox1->RemoveRow(0); // the next case begins without it
        ASSERT_TRUE(w->saveTheData());
    }
}

TEST_F(LeftRunning, AQuickSessionLeavesASleepOutOnEveryRoad)
{
    const struct {
        const char* what;
        // From the wake (80 s worked from 9:00, then asleep 3 min) to the
        // end of the process; the session opens again at the next start.
        std::function<void(quickSessionWindow*, App&)> road;
        const char *time, *pause;
    } cases[] = {
        {"the first tick pauses it where it slept, then Stop",
         [](quickSessionWindow* qs, App&) {
             qs->AddtoRecentTimer_Action();
             EXPECT_TRUE(qs->paused());
             EXPECT_EQ(qs->AddtoRecentTimer->mode(), platform::Timer::Off);
             runFor(1);
             qs->AutoButton1_Action();
         },
         "0:01", "4"},
        {"resumed after the wake, a minute more",
         [](quickSessionWindow* qs, App&) {
             qs->AddtoRecentTimer_Action();
             qs->AutoButton2_Action();
             runFor(1);
             qs->AutoButton1_Action();
         },
         "0:02", "3"},
        {"Stop before any tick", [](quickSessionWindow* qs, App&) { qs->AutoButton1_Action(); }, "0:01", "3"},
        {"a termination signal before any tick", [](quickSessionWindow*, App& a) { a.Event_Terminate(); }, "0:01",
         "3"},
        // Booked up to where the computer went to sleep.
        {"killed after an autosave at the wake",
         [](quickSessionWindow* qs, App&) {
             qs->KeepTimer_Action();
             delete qs;
         },
         "0:01", "0"},
    };
    ASSERT_NE(openProject(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        quickSessionWindow* qs = quickSessionAtNine();
        for (int s = 0; s < 80; ++s) {
            setClock(fakeServices().clock.addSecs(1));
            qs->AddtoRecentTimer_Action();
        }
        fakeServices().suspend(180);
        c.road(qs, *app);
        settle();
        if (!openQuickSession())
            start();
        quickSessionWindow* again = openQuickSession();
        ASSERT_NE(again, nullptr);
        ASSERT_TRUE(again->stopped());
        logWindow* w = addedToNight(again);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(cell(*w, 0, col::Time), QString::fromLatin1(c.time));
        EXPECT_EQ(cell(*w, 0, col::Pause), QString::fromLatin1(c.pause));
        w->listbox1->RemoveRow(0); // the next case begins without it
        ASSERT_TRUE(w->saveTheData());
    }
}
