// The project window's session commands: start and stop with the live
// clock, pause and resume, automatic pause of the other windows, the idle
// question, the space key, the Sessions menu, the floating controller, and
// the running row followed through row edits. The clock and the mouse are
// the fake services'; timers are driven by calling their actions.

#include "FakeServices.h"

#include "platform/DateTime.h"
#include "platform/Windows.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/controllerwindow2.h"
#include "projectwindow/idleWindow.h"
#include "projectwindow/SessionMath.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Checks the session half of a project window by driving it by hand: a test sets the fake clock,
// calls the window's commands or timer actions directly, and reads back list cells, timer modes
// and button states. No time passes on its own, so the order of setting the clock and then calling
// the window decides what gets booked. Starting, pausing, resuming and stopping lead to the
// running row, where the results are read, and to the toolbar, the hidden buttons and the floating
// controller, which must show the same state. The clock, the mouse, the preferences and the
// globals are shared by all windows, so the tests set the ones they depend on before the session
// starts.
FakeServices& fakeServices();

namespace {

using platform::Timer;
namespace col = sessionMath::sessionCol;

// Every time lies on one fixed day unless days moves it on: at(9, 0, 5, 1) is 24 hours and 5
// seconds after at(9, 0), which is how a session running past midnight is made.
QDateTime at(int h, int m, int s = 0, int days = 0)
{
    return QDateTime(QDate(2026, 12, 13).addDays(days), QTime(h, m, s));
}

void setClock(const QDateTime& t) { fakeServices().clock = t; }

QString cell(const logWindow& w, int row, int column) { return w.listbox1->Cell(row, column); }

// A window with some finished sessions already in its list.
void addRows(logWindow& w, const QStringList& descriptions)
{
    for (const QString& d : descriptions) {
        // Cells go in by position, so this order has to match the list's columns. The row agrees
        // with itself, 8:00 to 8:30 without a pause being 0:30 and 30 minutes, and tests read
        // these values back to show that a stop or a pause did not write into the wrong row.
        w.listbox1->AddRow(QStringList{QStringLiteral("2026-12-01"), QStringLiteral("8:00 AM"),
                                       QStringLiteral("8:30 AM"), QStringLiteral("0"), QStringLiteral("0:30"),
                                       QString(), QString(), d, QStringLiteral("30")});
    }
}

// All parts are needed: a stopped eTimer alone would also fit a paused session. The buttons are
// asked for isHidden and isEnabled because isVisible is false for a child of a window that was not
// shown, as in many tests here.
bool noSession(const logWindow& w)
{
    return w.eTimer->mode() == Timer::Off && !w.pauseOn && !w.startBtn->isHidden()
           && w.etTimeText->text() == QLatin1String("00:00:00") && w.Toolbar21->StartButton->isEnabled()
           && !w.Toolbar21->PauseButton->isEnabled() && !w.Toolbar21->StopButton->isEnabled();
}

pausedWindow* pausedNotice()
{
    // Asking for a visible notice passes over one that is closed but still exists. The result is
    // null when no notice is up, which some tests expect.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<pausedWindow*>(t); p && p->isVisible())
            return p;
    return nullptr;
}

// The idle poll once a second for a while.
void tickIdle(logWindow& w, int times)
{
    for (int i = 0; i < times; ++i) {
        // The clock moves before the poll, so 60 ticks from 9:00:00 end with a poll at 9:01:00.
        // The action is called whatever mode IdleTimer is in, so a test that cares whether the
        // window is still watching checks the mode itself.
        setClock(fakeServices().clock.addSecs(1));
        w.IdleTimer_Action();
    }
}

} // namespace

// ---- start, clock and stop ---------------------------------------------------------

TEST(SessionWindowClock, StartsARowAndShowsTheElapsedTimeWithWholeDays)
{
    logWindow w;
    w.Editfield1->setText(QStringLiteral("60.00"));
    // Begins on another page, so that finding SessionsPage below shows that startSession switched
    // to it.
    w.PagePanel1->setValue(projectform::NotesPage);
    setClock(at(9, 0));
    w.startSession();

    ASSERT_EQ(w.listbox1->ListCount(), 1);
    EXPECT_EQ(w.RunningIndex, 0);
    EXPECT_EQ(cell(w, 0, col::Date), QStringLiteral("2026-12-13"));
    EXPECT_EQ(cell(w, 0, col::Start), QStringLiteral("9:00 AM"));
    EXPECT_EQ(cell(w, 0, col::Rate), QStringLiteral("60.00"));
    EXPECT_EQ(cell(w, 0, col::End), QString());
    EXPECT_EQ(w.PagePanel1->value(), projectform::SessionsPage);
    EXPECT_EQ(w.listbox1->EditRow(), 0);
    EXPECT_EQ(w.listbox1->EditColumn(), col::Description);
    EXPECT_EQ(w.eTimer->mode(), Timer::Multiple);
    EXPECT_TRUE(w.startBtn->isHidden());
    EXPECT_FALSE(w.Toolbar21->StartButton->isEnabled());
    EXPECT_TRUE(w.Toolbar21->PauseButton->isEnabled());
    EXPECT_TRUE(w.Toolbar21->StopButton->isEnabled());

    // Hours count on past 24 and do not wrap: 9:00:05 on the next day is 86405 seconds after the
    // start and reads 24:00:05.
    const struct {
        QDateTime now;
        const char* shown;
    } ticks[] = {
        {at(9, 0, 3), "00:00:03"},
        {at(10, 5, 3), "01:05:03"},
        {at(9, 0, 5, 1), "24:00:05"},
        {at(10, 0, 0, 1), "25:00:00"},
    };
    for (const auto& t : ticks) {
        setClock(t.now);
        w.eTimer_Action();
        EXPECT_EQ(w.etTimeText->text(), QString::fromLatin1(t.shown));
    }

    // A session of a day and an hour keeps its day.
    w.endSession();
    EXPECT_EQ(cell(w, 0, col::End), QStringLiteral("10:00 AM"));
    // Start and End hold only a time of day, and 9:00 AM to 10:00 AM would read as 60 minutes. The
    // day survives in Minutes, 25 times 60 being 1500.
    EXPECT_EQ(cell(w, 0, col::Minutes), QStringLiteral("1500"));
    EXPECT_EQ(cell(w, 0, col::Time), QStringLiteral("25:00"));
    EXPECT_EQ(cell(w, 0, col::Pause), QStringLiteral("0"));
    EXPECT_TRUE(noSession(w));
}

TEST(SessionWindowClock, StopBooksTheMeasuredTimeRoundedOnce)
{
    logWindow w;
    setClock(at(9, 5, 50));
    w.startSession();
    setClock(at(10, 17, 30));
    w.eTimer_Action();
    EXPECT_EQ(w.etTimeText->text(), QStringLiteral("01:11:40"));
    w.endSession();

    // The elapsed 1:11:40 is 71 minutes and 40 seconds, booked as 72. End agrees with it: 9:05
    // plus 72 minutes is 10:17.
    EXPECT_EQ(cell(w, 0, col::End), QStringLiteral("10:17 AM"));
    EXPECT_EQ(cell(w, 0, col::Time), QStringLiteral("1:12"));
    EXPECT_EQ(cell(w, 0, col::Minutes), QStringLiteral("72"));
    EXPECT_EQ(w.listbox1->ListIndex(), 0);
    EXPECT_EQ(w.listbox1->EditColumn(), col::Description);
    EXPECT_TRUE(noSession(w));
}

TEST(SessionWindowClock, ShortPausesAndMinuteEdgesBookTheTimeWorked)
{
    const struct {
        const char* what;
        QDateTime start;
        int pauses, runSeconds, pauseSeconds; // each pause after a run
        QDateTime stop;
        sessionMath::Rounding rounding;
        const char *end, *pause, *time;
    } cases[] = {
        // 35 minutes less 310 s of pauses: 29 min 50 s worked.
        {"ten pauses of 31 s", at(9, 0), 10, 179, 31, at(9, 35), {}, "9:35 AM", "5", "0:30"},
        // 35 minutes less 290 s: 30 min 10 s.
        {"ten pauses of 29 s", at(9, 0), 10, 181, 29, at(9, 35), {}, "9:35 AM", "5", "0:30"},
        {"2 s across a minute edge", at(9, 0, 59), 0, 0, 0, at(9, 1, 1), {}, "9:00 AM", "0", "0:00"},
        {"2 s across a minute edge, rounded up", at(9, 0, 59), 0, 0, 0, at(9, 1, 1), {true, 15}, "9:00 AM", "0",
         "0:00"},
        {"89 s across two minute edges", at(9, 0, 59), 0, 0, 0, at(9, 2, 28), {}, "9:01 AM", "0", "0:01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, so that the rounding step of 15 in the fourth does not carry
        // into the fifth. That fourth case also shows that a session of 0 minutes is not raised to
        // a full step.
        Globals::gRoundOn = c.rounding.on;
        Globals::gRoundAmount = c.rounding.step;
        logWindow w;
        w.Editfield1->setText(QStringLiteral("60.00"));
        setClock(c.start);
        w.startSession();
        for (int i = 0; i < c.pauses; ++i) {
            // Ten rounds of 179 + 31 or of 181 + 29 seconds are both 2100 seconds, so the last
            // pause ends exactly at the 9:35 stop.
            setClock(fakeServices().clock.addSecs(c.runSeconds));
            w.startPause();
            setClock(fakeServices().clock.addSecs(c.pauseSeconds));
            w.endPause();
        }
        setClock(c.stop);
        w.endSession();
        // End follows from the row's own figures and not from the clock at the stop: 9:00 plus 30
        // minutes worked plus 5 of pause is 9:35, and a session from 9:00:59 to 9:01:01 books 0
        // minutes and so ends at 9:00. This is what lets the refresh below arrive at the same time
        // again.
        EXPECT_EQ(cell(w, 0, col::End), QString::fromLatin1(c.end));
        // The pauses are summed in seconds before rounding: 310 s and 290 s both come to 5
        // minutes. Rounded one by one, ten pauses of 31 s would give 10 and ten of 29 s would give
        // 0.
        EXPECT_EQ(cell(w, 0, col::Pause), QString::fromLatin1(c.pause));
        EXPECT_EQ(cell(w, 0, col::Time), QString::fromLatin1(c.time));
        // The window's refresh works the row out from its times again and
        // keeps it.
        w.updateRows();
        EXPECT_EQ(cell(w, 0, col::Time), QString::fromLatin1(c.time));
        // At 60.00 an hour a minute costs 1.00, so the amount is the booked minutes: 0:30 gives
        // 30.00. A time that cannot be read becomes -1 and fails the comparison.
        EXPECT_EQ(cell(w, 0, col::Amount), QStringLiteral("%1.00").arg(sessionMath::readDuration(QString::fromLatin1(c.time)).value_or(-1)));
    }
}

TEST(SessionWindowClock, StopButtonEndsTheSessionThroughItsTimer)
{
    logWindow w;
    setClock(at(9, 0));
    w.startSession();
    setClock(at(9, 20));
    w.stopBtn_MouseUp();
    EXPECT_EQ(w.endSessionTimer->mode(), Timer::Single);
    EXPECT_TRUE(w.hasSession()); // not before the timer fires
    w.endSessionTimer_Action();
    EXPECT_EQ(cell(w, 0, col::Time), QStringLiteral("0:20"));
    EXPECT_TRUE(noSession(w));

    // A stray stop with no session writes nothing.
    w.listbox1->Cell(0, col::End, QStringLiteral("kept"));
    w.endSessionTimer_Action();
    EXPECT_EQ(cell(w, 0, col::End), QStringLiteral("kept"));
}

TEST(SessionWindowClock, MinimumChargeRaisesShortSessions)
{
    PrefsModule::gMinChargeCheck = true;
    PrefsModule::minChargeTime = QStringLiteral("15");
    const struct {
        int workedMinutes;
        int pauseMinutes;
        const char *end, *time, *pause;
    } cases[] = {
        {10, 0, "9:15 AM", "0:15", "0"},
        {10, 3, "9:18 AM", "0:15", "3"}, // the pause stays out of the charge
        {15, 0, "9:15 AM", "0:15", "0"},
        {20, 0, "9:20 AM", "0:20", "0"},
    };
    for (const auto& c : cases) {
        logWindow w;
        setClock(at(9, 0));
        w.startSession();
        if (c.pauseMinutes > 0) {
            setClock(at(9, 4));
            w.startPause();
            setClock(at(9, 4 + c.pauseMinutes));
            w.endPause();
        }
        setClock(at(9, c.workedMinutes + c.pauseMinutes));
        w.endSession();
        // The raised time moves End past the clock: 10 minutes worked become 15, so a stop at 9:10
        // is written as 9:15. With a pause of 3 the clock says 9:13 and End is 9:00 plus 15 plus
        // 3, 9:18. Sessions of 15 and 20 minutes keep their length.
        EXPECT_EQ(cell(w, 0, col::End), QString::fromLatin1(c.end)) << c.workedMinutes << "+" << c.pauseMinutes;
        EXPECT_EQ(cell(w, 0, col::Time), QString::fromLatin1(c.time)) << c.workedMinutes << "+" << c.pauseMinutes;
        EXPECT_EQ(cell(w, 0, col::Pause), QString::fromLatin1(c.pause));
    }
}

TEST(SessionWindowClock, CallsInTheWrongStateChangeNothing)
{
    logWindow w;
    setClock(at(9, 0));
    w.startSession();
    w.startSession(); // a second start over the running one
    EXPECT_EQ(w.listbox1->ListCount(), 1);

    // Ending a pause that never began.
    const qint64 ref = w.etClockMs;
    setClock(at(9, 30));
    w.endPause();
    EXPECT_EQ(w.etClockMs, ref);
    EXPECT_EQ(cell(w, 0, col::Pause), QString());
    EXPECT_EQ(w.eTimer->mode(), Timer::Multiple);

    // A second pause keeps the first one's start.
    w.startPause();
    setClock(at(9, 31));
    w.startPause();
    // Had the second call replaced the start with 9:31, the resume at 9:32 would book 1 minute
    // instead of 2.
    EXPECT_EQ(w.pauseDate, at(9, 30));
    setClock(at(9, 32));
    w.endPause();
    EXPECT_EQ(cell(w, 0, col::Pause), QStringLiteral("2"));

    w.endSession();
    const int rows = w.listbox1->ListCount();
    // With the session gone, a further stop and the pause toggle must neither add a row nor start
    // anything, since doPause is a toggle and could otherwise set a pause with nothing running.
    w.endSession();
    w.doPause();
    EXPECT_EQ(w.listbox1->ListCount(), rows);
    EXPECT_TRUE(noSession(w));
}

// ---- pause and resume ----------------------------------------------------------------

TEST(SessionWindowPause, PauseMinutesRoundHalvesUp)
{
    const struct {
        int seconds;
        const char* pause;
    } cases[] = {{29, "0"}, {30, "1"}, {89, "1"}, {90, "2"}};
    for (const auto& c : cases) {
        logWindow w;
        setClock(at(9, 0));
        w.startSession();
        setClock(at(9, 10));
        // Brings the shown time up to 00:10:00 before the pause, the value the clock has to go on
        // from.
        w.eTimer_Action();
        w.startPause();
        EXPECT_TRUE(w.pauseOn);
        EXPECT_EQ(w.eTimer->mode(), Timer::Off);
        EXPECT_EQ(w.pauseTimer->mode(), Timer::Multiple);
        EXPECT_TRUE(w.Toolbar21->PauseButton->isChecked());
        setClock(at(9, 10).addSecs(c.seconds));
        w.endPause();
        EXPECT_EQ(cell(w, 0, col::Pause), QString::fromLatin1(c.pause)) << c.seconds;
        EXPECT_FALSE(w.pauseOn);
        EXPECT_EQ(w.eTimer->mode(), Timer::Multiple);
        EXPECT_EQ(w.pauseTimer->mode(), Timer::Off);
        EXPECT_FALSE(w.Toolbar21->PauseButton->isChecked());
        EXPECT_EQ(w.Toolbar21->PauseButton->text(), QStringLiteral("Pause"));

        // The clock goes on from where the pause stopped it.
        setClock(at(9, 10).addSecs(c.seconds + 5));
        w.eTimer_Action();
        // The clock leaves out the pause in seconds, not in the rounded minutes of the Pause cell.
        // After 29 s the cell says 0 and after 30 s it says 1, yet five seconds after either
        // resume the clock reads 00:10:05.
        EXPECT_EQ(w.etTimeText->text(), QStringLiteral("00:10:05")) << c.seconds;
    }
}

TEST(SessionWindowPause, PausesAddToTheTypedPauseRoundedOnceOverTheSession)
{
    logWindow w;
    setClock(at(9, 0));
    w.startSession();
    for (int i = 0; i < 2; ++i) {
        setClock(at(9, 10 + i * 5));
        w.startPause();
        setClock(at(9, 10 + i * 5, 40));
        w.endPause();
    }
    // Rounded one at a time, two pauses of 40 s would make 2 minutes. Their sum is 1 minute and 20
    // seconds, which makes 1.
    EXPECT_EQ(cell(w, 0, col::Pause), QStringLiteral("1")); // two 40 s pauses: 80 s

    // Typed over the measured 1 while the session runs. Later pauses add to what the cell holds,
    // so the 2 minutes from 9:30 to 9:32 give 7 and not a total measured afresh.
    w.listbox1->Cell(0, col::Pause, QStringLiteral("5"));
    setClock(at(9, 30));
    w.doPause();
    EXPECT_TRUE(w.pauseOn);
    setClock(at(9, 32));
    w.doPause();
    EXPECT_FALSE(w.pauseOn);
    EXPECT_EQ(cell(w, 0, col::Pause), QStringLiteral("7"));

    // A stop during a pause ends the pause first.
    setClock(at(9, 40));
    w.startPause();
    setClock(at(9, 43));
    w.endSession();
    EXPECT_EQ(cell(w, 0, col::Pause), QStringLiteral("10"));
    EXPECT_EQ(cell(w, 0, col::End), QStringLiteral("9:43 AM"));
    // 9:00 to 9:43 is 43 minutes, less the 10 in the Pause cell. The measured pauses alone come to
    // 6 minutes and 20 seconds, so the typed minutes are taken off the time worked as well.
    EXPECT_EQ(cell(w, 0, col::Time), QStringLiteral("0:33"));
    EXPECT_TRUE(noSession(w));
}

TEST(SessionWindowPause, StartingPausesOnlyTheOtherRunningSessions)
{
    Globals::gUseAutoPause = true;
    // The windows are not introduced to each other: being open at the same time is enough for a
    // start in one to reach the others.
    logWindow a, b, c;
    setClock(at(9, 0));
    a.startSession();
    setClock(at(9, 5));
    a.startPause();
    setClock(at(9, 10));
    b.startSession();
    EXPECT_TRUE(a.pauseOn); // b's start leaves the paused a alone
    EXPECT_EQ(a.pauseDate, at(9, 5));

    setClock(at(9, 20));
    c.startSession();
    EXPECT_TRUE(b.pauseOn);
    EXPECT_EQ(b.eTimer->mode(), Timer::Off);
    EXPECT_EQ(logWindow::buttonPicture(b.pauseBtn, QStringLiteral("newpause32")), QStringLiteral("newpause32p"));
    EXPECT_EQ(b.pauseDate, at(9, 20));
    EXPECT_TRUE(a.pauseOn);
    // A new pause date on an already paused window would lose the 15 minutes from 9:05 to 9:20
    // from its pause.
    EXPECT_EQ(a.pauseDate, at(9, 5));
    EXPECT_EQ(c.eTimer->mode(), Timer::Multiple);
    EXPECT_FALSE(c.pauseOn);

    // Resuming through the toggle pauses the others again; through endPause
    // (the toolbar) it does not.
    setClock(at(9, 25));
    b.doPause();
    EXPECT_FALSE(b.pauseOn);
    EXPECT_TRUE(c.pauseOn);
    a.endPause();
    EXPECT_FALSE(a.pauseOn);
    EXPECT_FALSE(b.pauseOn);
}

TEST(SessionWindowPause, WithoutAutomaticPauseOtherWindowsRunOn)
{
    Globals::gUseAutoPause = false;
    logWindow a, b;
    setClock(at(9, 0));
    a.startSession();
    b.startSession();
    a.startPause();
    // On a paused window the toggle resumes, which is the other step that pauses the remaining
    // windows when the setting is on. Window b still running shows that the setting is respected
    // at a resume as well as at a start.
    a.doPause();
    EXPECT_EQ(a.eTimer->mode(), Timer::Multiple);
    EXPECT_EQ(b.eTimer->mode(), Timer::Multiple);
}

TEST(SessionWindowPause, ThePauseItemReadsResumeAfterEveryPauseWhoeverSetIt)
{
    // The idle question asks after a minute of stillness; the wake question
    // at the first poll after a sleep.
    PrefsModule::gIdlePauseOn = true;
    PrefsModule::gIdlePauseInterval = QStringLiteral("1");
    Globals::gUseAutoPause = true;
    // Brings up one of the two questions: a sleep of an hour needs a single poll, stillness needs
    // 60 polls for the interval of 1 minute. The result is null if no question came. The callers
    // then do nothing, and the check of pauseOn after the pause step reports it.
    const auto question = [](logWindow& w, bool sleep) {
        if (sleep) {
            fakeServices().suspend(3600);
            w.IdleTimer_Action();
        } else {
            tickIdle(w, 60);
        }
        return idleWindow::current();
    };
    const struct {
        const char* how;
        std::function<void(logWindow&)> pause;
        std::function<void(logWindow&)> resume;
    } cases[] = {
        {"the toolbar's item, twice", [](logWindow& w) { w.Toolbar21->click(QStringLiteral("PauseButton")); },
         [](logWindow& w) { w.Toolbar21->click(QStringLiteral("PauseButton")); }},
        {"the idle question unanswered, then the space key",
         [&](logWindow& w) {
             if (idleWindow* q = question(w, false))
                 q->AddtoRecentTimer_Action();
         },
         [](logWindow& w) { w.doPause(); }},
        {"the wake question answered Pause, then the toolbar",
         [&](logWindow& w) {
             if (idleWindow* q = question(w, true))
                 q->PushButton1_Action();
         },
         [](logWindow& w) { w.Toolbar21->click(QStringLiteral("PauseButton")); }},
        {"the wake question unanswered, then the Sessions menu",
         [&](logWindow& w) {
             if (idleWindow* q = question(w, true))
                 q->AddtoRecentTimer_Action();
         },
         [](logWindow& w) { w.SessionResumeSession_Action(); }},
        {"another project's start, then a stop",
         [](logWindow&) {
             // The other window lives only inside this call. Its start pauses w, and w has to stay
             // paused after the other session has ended and its window is destroyed.
             logWindow other;
             other.startSession();
             other.endSession(false);
         },
         [](logWindow& w) { w.endSession(false); }},
        {"the Sessions menu, then the toolbar", [](logWindow& w) { w.SessionPauseSession_Action(); },
         [](logWindow& w) { w.Toolbar21->click(QStringLiteral("PauseButton")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // A fixed pointer position, so that the polls of the idle question count as stillness from
        // the start of each case.
        fakeServices().mouse = QPoint(100, 100);
        logWindow w;
        setClock(at(9, 0));
        w.startSession();
        ASSERT_EQ(w.Toolbar21->PauseButton->text(), QStringLiteral("Pause"));
        c.pause(w);
        ASSERT_TRUE(w.pauseOn);
        EXPECT_TRUE(w.Toolbar21->PauseButton->isChecked());
        EXPECT_EQ(w.Toolbar21->PauseButton->text(), QStringLiteral("Resume"));
        // Only some of the ways to pause put up the notice. It is closed here so that it does not
        // stay on the screen into the next case.
        if (pausedWindow* notice = pausedNotice())
            notice->close();
        setClock(fakeServices().clock.addSecs(300));
        c.resume(w);
        EXPECT_FALSE(w.pauseOn);
        EXPECT_FALSE(w.Toolbar21->PauseButton->isChecked());
        EXPECT_EQ(w.Toolbar21->PauseButton->text(), QStringLiteral("Pause"));
        // Ends the session for the cases that only resumed. In the case that resumes by a stop
        // there is none left, and a second stop changes nothing.
        w.endSession(false);
    }
}

// ---- the running row is followed -------------------------------------------------------

TEST(SessionWindowRow, StopAndPauseWriteIntoTheRunningRowAfterRowEdits)
{
    logWindow w;
    addRows(w, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    setClock(at(9, 0));
    w.startSession();
    // startSession leaves the new row's Description open for editing, so the edit is ended before
    // the cell is written and rows above it are removed.
    w.listbox1->EndEdit();
    w.listbox1->Cell(3, col::Description, QStringLiteral("running"));
    w.listbox1->RemoveRow(0);
    w.listbox1->RemoveRow(0);
    // The session started in row 3, below a, b and c. Removing two rows above it moves the index
    // to 1, and removing the last one during the pause moves it to 0.
    ASSERT_EQ(w.RunningIndex, 1);

    setClock(at(9, 10));
    w.startPause();
    w.listbox1->RemoveRow(0);
    // The running row is now first and the pasted one last, so a pause or stop that wrote to the
    // last row or to the old index would show in the pasted row's cells.
    addRows(w, {QStringLiteral("pasted")}); // no longer the last row
    setClock(at(9, 12));
    w.endPause();
    ASSERT_EQ(w.RunningIndex, 0);
    EXPECT_EQ(cell(w, 0, col::Pause), QStringLiteral("2"));
    EXPECT_EQ(cell(w, 1, col::Pause), QStringLiteral("0"));

    setClock(at(9, 30));
    w.endSession();
    EXPECT_EQ(cell(w, 0, col::Description), QStringLiteral("running"));
    EXPECT_EQ(cell(w, 0, col::End), QStringLiteral("9:30 AM"));
    EXPECT_EQ(cell(w, 0, col::Time), QStringLiteral("0:28"));
    EXPECT_EQ(cell(w, 1, col::End), QStringLiteral("8:30 AM"));
    EXPECT_EQ(cell(w, 1, col::Time), QStringLiteral("0:30"));
}

// Check All Sessions marks every session but the one being timed, as the
// invoice's own marking does: that session has no time yet, and is billed
// once it ends. Marked with the others, it would stop as a billed row of
// an hour with no amount, which no invoice ever charges.
TEST(SessionWindowRow, CheckAllLeavesTheRunningSessionUnbilled)
{
    for (const bool paused : {false, true}) {
        logWindow w;
        w.Editfield1->setText(QStringLiteral("60.00"));
        addRows(w, {QStringLiteral("a"), QStringLiteral("b")});
        setClock(at(9, 0));
        w.startSession();
        w.listbox1->EndEdit();
        if (paused) {
            setClock(at(9, 30));
            w.startPause();
        }
        ASSERT_TRUE(w.SessionsCheckAllSession_Action());
        EXPECT_TRUE(w.listbox1->CellCheck(0, 0)) << paused;
        EXPECT_TRUE(w.listbox1->CellCheck(1, 0)) << paused;
        EXPECT_FALSE(w.listbox1->CellCheck(2, 0)) << paused;
        if (paused) {
            setClock(at(9, 40));
            w.endPause();
        }

        // Both rounds work 60 minutes: 9:00 to 10:00 straight through, or 9:00 to 10:10 less the
        // pause from 9:30 to 9:40. The figures below therefore hold for both.
        setClock(at(10, paused ? 10 : 0));
        w.endSession();
        EXPECT_FALSE(w.listbox1->CellCheck(2, 0)) << paused;
        EXPECT_EQ(cell(w, 2, col::Minutes), QStringLiteral("60")) << paused;
        EXPECT_EQ(cell(w, 2, col::Amount), QStringLiteral("60.00")) << paused;
        EXPECT_EQ(w.StaticText10->text(), QStringLiteral("60.00")) << paused;
        // value returns an empty row if the list is shorter than expected, so a missing session
        // fails the comparison below instead of reading past the end.
        const projectfile::Row stored = w.projectData().sessions.value(2);
        EXPECT_TRUE(projectfile::formatSessionLine(stored, QStringLiteral("60.00"))
                        .contains(QStringLiteral("#@#notbilled#@#60.00#@#60.00#@#")))
            << paused;
    }
}

TEST(SessionWindowRow, ARemovedRunningRowTakesNoOtherRowsEnd)
{
    logWindow w;
    addRows(w, {QStringLiteral("a")});
    setClock(at(9, 0));
    w.startSession();
    setClock(at(9, 5));
    w.startPause();
    // Row 1 is the running one. From here the session has no row, shown by an index of -1, but it
    // is still paused and must still be able to resume and stop.
    w.listbox1->RemoveRow(1);
    ASSERT_EQ(w.RunningIndex, -1);
    setClock(at(9, 8));
    w.endPause();
    setClock(at(9, 30));
    w.endSession();
    ASSERT_EQ(w.listbox1->ListCount(), 1);
    // Row a keeps the values addRows gave it. Without the index of -1, the pause and the stop
    // could land in this only remaining row.
    EXPECT_EQ(cell(w, 0, col::Pause), QStringLiteral("0"));
    EXPECT_EQ(cell(w, 0, col::End), QStringLiteral("8:30 AM"));
    EXPECT_EQ(cell(w, 0, col::Time), QStringLiteral("0:30"));
    EXPECT_TRUE(noSession(w));
}

// ---- idle question --------------------------------------------------------------------------

TEST(SessionWindowIdle, AsksAtTheIntervalAndPausesUnanswered)
{
    PrefsModule::gIdlePauseOn = true;
    PrefsModule::gIdlePauseInterval = QStringLiteral("1");
    fakeServices().mouse = QPoint(100, 100);
    logWindow w;
    setClock(at(9, 0));
    w.startSession();
    ASSERT_EQ(w.IdleTimer->mode(), Timer::Multiple);

    // The interval is in minutes, so 1 means 60 polls, and the 59th must not ask yet.
    tickIdle(w, 59);
    EXPECT_EQ(idleWindow::current(), nullptr);
    // A one-pixel move starts the count again.
    fakeServices().mouse = QPoint(101, 100);
    tickIdle(w, 1);
    // The poll that notices the move sets the count to 0 and does not count itself, so it takes 60
    // further polls, not 59, to bring the question.
    EXPECT_EQ(w.idleSeconds, 0);
    tickIdle(w, 59);
    EXPECT_EQ(idleWindow::current(), nullptr);
    EXPECT_EQ(fakeServices().beeps, 0);
    tickIdle(w, 1);
    idleWindow* q = idleWindow::current();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(fakeServices().beeps, 1);
    EXPECT_EQ(w.IdleTimer->mode(), Timer::Off);
    EXPECT_EQ(q->StaticText2->text(), QStringLiteral("1 min"));
    EXPECT_EQ(q->AddtoRecentTimer->period(), 15000);
    EXPECT_EQ(q->AddtoRecentTimer->mode(), Timer::Single);
    EXPECT_EQ(w.eTimer->mode(), Timer::Multiple); // the clock runs while asking

    // The question came after 59 + 1 + 59 + 1 = 120 polls, at 9:02:00. This is 15 seconds later,
    // when the 15000 ms of its timer would have run out.
    setClock(at(9, 2, 15));
    q->AddtoRecentTimer_Action();
    EXPECT_TRUE(w.pauseOn);
    EXPECT_EQ(idleWindow::current(), nullptr);
    EXPECT_NE(pausedNotice(), nullptr);
    EXPECT_EQ(w.IdleTimer->mode(), Timer::Off);

    // Resuming watches again.
    w.endPause();
    EXPECT_EQ(w.IdleTimer->mode(), Timer::Multiple);
}

TEST(SessionWindowIdle, EveryWayOfClosingTheQuestionKeepsWatching)
{
    PrefsModule::gIdlePauseOn = true;
    PrefsModule::gIdlePauseInterval = QStringLiteral("1");
    logWindow w;
    setClock(at(9, 0));
    w.startSession();

    // The button that lets the session go on, closing the window, and rejecting it. None of them
    // may count as a wish to pause.
    const std::function<void(idleWindow*)> closings[] = {
        [](idleWindow* q) { q->PushButton2_Action(); },
        [](idleWindow* q) { q->close(); },
        [](idleWindow* q) { q->reject(); },
    };
    for (const auto& closeIt : closings) {
        // Sixty polls bring the question again only because the closing before set the count back
        // to 0 and turned the watching on.
        tickIdle(w, 60);
        idleWindow* q = idleWindow::current();
        ASSERT_NE(q, nullptr);
        closeIt(q);
        EXPECT_EQ(idleWindow::current(), nullptr);
        EXPECT_FALSE(w.pauseOn);
        EXPECT_EQ(w.IdleTimer->mode(), Timer::Multiple);
        EXPECT_EQ(w.idleSeconds, 0);
    }

    // "Pause" pauses without the notice.
    tickIdle(w, 60);
    ASSERT_NE(idleWindow::current(), nullptr);
    idleWindow::current()->PushButton1_Action();
    EXPECT_TRUE(w.pauseOn);
    // The notice is for a pause set while nobody answered. Here the user chose it.
    EXPECT_EQ(pausedNotice(), nullptr);
    EXPECT_EQ(w.IdleTimer->mode(), Timer::Off);
}

TEST(SessionWindowIdle, IntervalsThatAreNoNumberNeverAskAtOnce)
{
    PrefsModule::gIdlePauseOn = true;
    // Read as zero minutes, any of these would be reached at the very first poll, so five polls
    // without a question or a beep are enough to show that they are not.
    for (const char* interval : {"0", "", "abc"}) {
        PrefsModule::gIdlePauseInterval = QString::fromLatin1(interval);
        logWindow w;
        setClock(at(9, 0));
        w.startSession();
        tickIdle(w, 5);
        EXPECT_EQ(idleWindow::current(), nullptr) << interval;
        EXPECT_EQ(fakeServices().beeps, 0) << interval;
        w.endSession();
        EXPECT_EQ(w.IdleTimer->mode(), Timer::Off);
    }
}

TEST(SessionWindowIdle, QuestionClosesTheController)
{
    PrefsModule::gIdlePauseOn = true;
    PrefsModule::gIdlePauseInterval = QStringLiteral("1");
    logWindow w;
    setClock(at(9, 0));
    w.startSession();
    // Opening the controller parks the window. The question has to undo that first, so that the
    // project window is back when the user is asked.
    w.openController();
    ASSERT_TRUE(w.controllerUp);
    tickIdle(w, 60);
    EXPECT_FALSE(w.controllerUp);
    EXPECT_FALSE(w.parked);
    ASSERT_NE(idleWindow::current(), nullptr);
    idleWindow::current()->PushButton2_Action();
    // Closing the closed controller again changes nothing.
    w.closeController();
    EXPECT_FALSE(w.controllerUp);
}

// ---- buttons, space key, Sessions menu -----------------------------------------------------

TEST(SessionWindowKeys, SpaceStartsStopsAndResumes)
{
    logWindow w;
    setClock(at(9, 0));
    // What the key does depends on the state: it starts without a session, resumes a paused one
    // and stops a running one. The three cases follow in this order.
    w.Event_KeyDown(QStringLiteral(" "));
    ASSERT_EQ(w.listbox1->ListCount(), 1);
    EXPECT_EQ(w.eTimer->mode(), Timer::Multiple);
    EXPECT_EQ(w.listbox1->EditRow(), -1); // no description editing for the space key
    // Cleared again after the key is handled, so that the next press is taken as a new one.
    EXPECT_FALSE(w.spacepressed);

    // Paused: the space key resumes, it never starts a second session.
    setClock(at(9, 10));
    w.startPause();
    setClock(at(9, 12));
    w.Event_KeyDown(QStringLiteral(" "));
    EXPECT_EQ(w.listbox1->ListCount(), 1);
    EXPECT_FALSE(w.pauseOn);
    EXPECT_EQ(w.eTimer->mode(), Timer::Multiple);
    EXPECT_EQ(cell(w, 0, col::Pause), QStringLiteral("2"));

    // Other keys do nothing.
    EXPECT_FALSE(w.Event_KeyDown(QStringLiteral("a")));
    EXPECT_EQ(w.eTimer->mode(), Timer::Multiple);

    // A real key press reaches the window.
    setClock(at(9, 30));
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // sendEvent delivers at once, so the row can be read on the next line. The session is running,
    // so this press stops it at 9:30.
    QApplication::sendEvent(&w, &space);
    EXPECT_EQ(cell(w, 0, col::End), QStringLiteral("9:30 AM"));
    EXPECT_TRUE(noSession(w));
}

TEST(SessionWindowKeys, SpaceReachesTheWindowWhicheverControlHasTheFocus)
{
    logWindow w;
    w.show();
    w.activateWindow();
    // Setting the focus takes effect only in the active window, and activation may come later than
    // the call. Without this wait the key presses below could test the wrong control.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // The sessions list has the focus: space starts the session.
    setClock(at(9, 0));
    w.listbox1->setFocus();
    QTest::keyClick(w.listbox1, Qt::Key_Space);
    ASSERT_EQ(w.listbox1->ListCount(), 1);
    EXPECT_EQ(w.eTimer->mode(), Timer::Multiple);

    // The tax check box has it: space stops the session, the box stays.
    setClock(at(9, 20));
    w.TaxCheckBox->setFocus();
    // A check box would by itself toggle on this key, so the window has to take the press before
    // the control does.
    QTest::keyClick(w.TaxCheckBox, Qt::Key_Space);
    EXPECT_TRUE(noSession(w));
    EXPECT_FALSE(w.TaxCheckBox->isChecked());
    EXPECT_EQ(cell(w, 0, col::End), QStringLiteral("9:20 AM"));

    // In a field and in a cell being edited the space is typed.
    w.notesFld->setFocus();
    QTest::keyClick(w.notesFld, Qt::Key_Space);
    EXPECT_EQ(w.notesFld->toPlainText(), QStringLiteral(" "));
    w.listbox1->EditCell(0, col::Description);
    QLineEdit* editor = w.listbox1->ActiveCell();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    editor->setText(QStringLiteral("a"));
    QTest::keyClick(editor, Qt::Key_Space);
    EXPECT_EQ(editor->text(), QStringLiteral("a "));
    EXPECT_TRUE(noSession(w));
    EXPECT_EQ(w.listbox1->ListCount(), 1);
    w.listbox1->EndEdit(false);
    w.close();
}

TEST(SessionWindowKeys, HiddenButtonsDriveTheSession)
{
    logWindow w;
    setClock(at(9, 0));
    // The pause button does nothing without a session.
    EXPECT_TRUE(w.pauseBtn_MouseDown(1, 1));
    EXPECT_EQ(logWindow::buttonPicture(w.pauseBtn, QStringLiteral("newpause32")), QStringLiteral("newpause32"));
    w.pauseBtn_MouseUp(1, 1);
    EXPECT_FALSE(w.pauseOn);

    EXPECT_TRUE(w.startBtn_MouseDown(1, 1));
    EXPECT_EQ(logWindow::buttonPicture(w.startBtn, QString()), QStringLiteral("newstart32p"));
    w.startBtn_MouseUp(1, 1);
    EXPECT_TRUE(w.startBtn->isHidden());
    EXPECT_EQ(logWindow::buttonPicture(w.startBtn, QString()), QStringLiteral("newstart32"));

    w.pauseBtn_MouseDown(1, 1);
    w.pauseBtn_MouseUp(1, 1);
    EXPECT_TRUE(w.pauseOn);
    // The pressed picture stays for as long as the pause lasts, whereas the start button goes back
    // to its plain one on release. Each press and release is one toggle.
    EXPECT_EQ(logWindow::buttonPicture(w.pauseBtn, QString()), QStringLiteral("newpause32p"));
    w.pauseBtn_MouseDown(1, 1);
    w.pauseBtn_MouseUp(1, 1);
    EXPECT_FALSE(w.pauseOn);
    EXPECT_EQ(logWindow::buttonPicture(w.pauseBtn, QString()), QStringLiteral("newpause32"));
}

TEST(SessionWindowKeys, AddSessionOnlyWithoutASession)
{
    logWindow w;
    w.Editfield1->setText(QStringLiteral("45.00"));
    setClock(at(9, 0));
    EXPECT_TRUE(w.answersMenu(QStringLiteral("SessionAddSession")));
    w.handleMenu(QStringLiteral("SessionAddSession"), -1);
    ASSERT_EQ(w.listbox1->ListCount(), 1);
    // Compared with the platform's own today and not with a fixed date.
    EXPECT_EQ(cell(w, 0, col::Date), platform::sqlDate(platform::today()));
    EXPECT_EQ(cell(w, 0, col::Pause), QStringLiteral("0"));
    EXPECT_EQ(cell(w, 0, col::Rate), QStringLiteral("45.00"));
    // An added session is only a frame for the user to fill in: it has a date, a pause of 0 and
    // the project's rate, but no times and nothing worked out from them.
    for (int c : {col::Start, col::End, col::Time, col::Amount, col::Description, col::Minutes})
        EXPECT_EQ(cell(w, 0, c), QString()) << c;

    w.startSession();
    w.startPause(); // paused counts as running
    w.handleMenu(QStringLiteral("SessionAddSession"), -1);
    // One row was added and one was started. The refused call adds none and gives its message
    // once.
    EXPECT_EQ(w.listbox1->ListCount(), 2);
    EXPECT_EQ(fakeServices().messages.count(QStringLiteral("A new session cannot be added when one is running.")), 1);

    // The hidden menu handlers drive the session too.
    w.handleMenu(QStringLiteral("SessionResumeSession"), -1);
    EXPECT_FALSE(w.pauseOn);
    w.handleMenu(QStringLiteral("SessionPauseSession"), -1);
    EXPECT_TRUE(w.pauseOn);
    w.handleMenu(QStringLiteral("SessionEndSession"), -1);
    EXPECT_TRUE(noSession(w));
}

// ---- floating controller --------------------------------------------------------------------

TEST(SessionWindowController, DrivesTheSessionAndHandsItBack)
{
    Globals::gControllerPosition = QStringLiteral("right");
    logWindow w;
    w.setWindowTitle(QStringLiteral("Acme - Website"));
    w.show();
    w.openController();
    auto* c = qobject_cast<controllerwindow2*>(w.myController.data());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(w.controllerUp);
    EXPECT_TRUE(w.parked);
    EXPECT_TRUE(w.isHidden());
    EXPECT_TRUE(c->isVisible());
    EXPECT_TRUE(c->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(c->windowFlags() & Qt::FramelessWindowHint);
    // The controller is small and shows only the part of the title after the client's name.
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Website"));
    EXPECT_EQ(c->x(), controllerwindow2::rightEdgeLeft(platform::screens().value(0).width()));
    EXPECT_FALSE(c->startBtn->isHidden());
    EXPECT_EQ(c->startBtn->pictureName(), QStringLiteral("newstart24"));
    EXPECT_EQ(c->etTimeText->text(), QStringLiteral("00:00:00"));

    // Stop ignores presses while there is no session.
    EXPECT_FALSE(c->stopBtn->press(3, 3));

    // Start, even when released after dragging off the button.
    setClock(at(9, 0));
    fakeServices().mouse = QPoint(7, 8);
    ASSERT_TRUE(c->startBtn->press(3, 3));
    c->startBtn->drag(40, 3);
    EXPECT_EQ(c->startBtn->pictureName(), QStringLiteral("newstart24"));
    // Released at x = 40, off the button. Start goes ahead all the same, unlike Stop further down,
    // where a release off the button leaves the session running.
    c->startBtn->release(40, 3);
    EXPECT_EQ(w.eTimer->mode(), Timer::Multiple);
    EXPECT_EQ(w.theMouseX, 7);
    EXPECT_TRUE(c->startBtn->isHidden());
    EXPECT_TRUE(w.startBtn->isHidden());

    setClock(at(9, 0, 42));
    w.eTimer_Action();
    // The project window's timer action writes the time into the controller too, so the controller
    // has no count of its own that could drift.
    EXPECT_EQ(c->etTimeText->text(), QStringLiteral("00:00:42"));

    // Pause and resume.
    c->pauseBtn->press(3, 3);
    c->pauseBtn->release(3, 3);
    EXPECT_TRUE(w.pauseOn);
    EXPECT_EQ(c->pauseBtn->pictureName(), QStringLiteral("newpause24p"));
    EXPECT_EQ(logWindow::buttonPicture(w.pauseBtn, QString()), QStringLiteral("newpause32p"));
    setClock(at(9, 2, 42));
    c->pauseBtn->press(3, 3);
    c->pauseBtn->release(3, 3);
    EXPECT_FALSE(w.pauseOn);
    EXPECT_EQ(c->pauseBtn->pictureName(), QStringLiteral("newpause24"));
    EXPECT_EQ(logWindow::buttonPicture(w.pauseBtn, QString()), QStringLiteral("newpause32"));

    // Close during the session: the window comes back with the clock.
    setClock(at(9, 5, 0));
    w.eTimer_Action();
    c->move(321, 123);
    // Read back from the window instead of assuming 321 and 123, since the platform may place it
    // elsewhere. The next controller is compared with the same point.
    const QPoint closedAt = c->pos();
    QPointer<controllerwindow2> guard(c);
    c->close();
    EXPECT_FALSE(w.controllerUp);
    EXPECT_FALSE(w.parked);
    EXPECT_FALSE(w.isHidden());
    EXPECT_EQ(w.cLeft, closedAt.x());
    EXPECT_EQ(w.cTop, closedAt.y());
    // From 9:00:00 to 9:05:00 are 5 minutes, less the pause from 9:00:42 to 9:02:42, which leaves
    // 3. The pause was made in the controller and the window counts it.
    EXPECT_EQ(w.etTimeText->text(), QStringLiteral("00:03:00"));
    EXPECT_TRUE(w.startBtn->isHidden());
    EXPECT_EQ(w.eTimer->mode(), Timer::Multiple);
    // A deferred deletion waits for the event loop, which does not run here, so it is delivered by
    // hand. Only then can the guard become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());

    // The next controller opens where the last one closed and stops the session.
    w.openController();
    c = qobject_cast<controllerwindow2*>(w.myController.data());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->pos(), closedAt);
    EXPECT_TRUE(c->startBtn->isHidden());
    ASSERT_TRUE(c->stopBtn->press(3, 3));
    c->stopBtn->drag(-5, 3); // dragged off: the release does nothing
    c->stopBtn->release(-5, 3);
    EXPECT_TRUE(w.hasSession());
    ASSERT_TRUE(c->stopBtn->press(3, 3));
    // The clock moves between press and release, so the End of 9:10 shows that the session stops
    // at the release.
    setClock(at(9, 10));
    c->stopBtn->release(3, 3);
    EXPECT_FALSE(w.hasSession());
    EXPECT_EQ(cell(w, 0, col::End), QStringLiteral("9:10 AM"));
    // 10 minutes less the 2 of pause. Closing and reopening the controller in between did not
    // change the session.
    EXPECT_EQ(cell(w, 0, col::Time), QStringLiteral("0:08"));
    EXPECT_FALSE(c->startBtn->isHidden());
    EXPECT_TRUE(c->stopBtn->isHidden());
    EXPECT_EQ(c->etTimeText->text(), QStringLiteral("00:00:00"));
    c->close();
    EXPECT_FALSE(w.startBtn->isHidden());
    EXPECT_EQ(logWindow::buttonPicture(w.startBtn, QString()), QStringLiteral("newstart32"));
}

TEST(SessionWindowController, ClosesWithItsWindowAndNeverReachesAClosedOne)
{
    // Held by a pointer so that the window can be destroyed in the middle of the test while its
    // controller is still open.
    auto w = std::make_unique<logWindow>();
    setClock(at(9, 0));
    w->startSession();
    w->openController();
    QPointer<controllerwindow2> c = qobject_cast<controllerwindow2*>(w->myController.data());
    ASSERT_FALSE(c.isNull());

    w.reset();
    EXPECT_TRUE(c.isNull() || !c->isVisible());
    // The controller may be gone at once or only hidden until its deferred deletion. In the second
    // case its buttons can still be called and must cope with the window no longer existing.
    if (c) {
        // Its buttons reach nothing.
        c->doPause();
        c->stopBtn->press(3, 3);
        c->stopBtn->release(3, 3);
        c->startBtn_MouseUp(3, 3);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(c.isNull());
}
