#pragma once
// "QuickSession": times a piece of work before its project is open. The
// session runs from the moment the window opens, the pause button stops it
// and counts pause time instead, Stop ends the session, and Add puts it
// into the chosen project as one session row, or hands it to the project
// that "New Project" creates: the project creation gives it to the window
// it makes (takePendingSession).
//
// Running and pause time are measured on the measuring clock, as the
// project window measures its sessions: a computer that sleeps or an event
// loop that misses ticks loses no time, and no setting of the wall clock
// changes it. The one-second timers only refresh what is shown.
//
// Both ways build the same row (sideFiles::quickSessionRow), booked by the
// project window's rule: where the wall clock moved while the session ran,
// the user is told so once, at the Stop.

#include "app/WindowMenuWindow.h"
#include "sidewindows/SideFiles.h"

#include <QDateTime>

class AutoButton;
class QComboBox;
class QLabel;
class QPushButton;
class logWindow;
namespace platform {
class Timer;
}

class quickSessionWindow : public WindowMenuWindow {
    Q_OBJECT
public:
    explicit quickSessionWindow(QWidget* parent = nullptr);
    ~quickSessionWindow() override;

    // Shows the one quick session (starting one when none is open).
    static quickSessionWindow* showQuickSession();
    // The project creation hands a session waiting for a new project to
    // the window it made, once that window holds the project's rate: the
    // row is priced at it. True when it took one. Nothing else calls it,
    // so a session whose new project was never created stays with its
    // window.
    static bool takePendingSession(logWindow* window);
    // Appends the session row to a project window and recalculates it.
    static void appendSession(logWindow* window, const sideFiles::QuickSession& session,
                              const QString& rate);

    // ---- properties -----------------------------------------------------
    // The running and pause seconds as last measured (at each tick, pause,
    // resume and Stop); the wall clock at the opening and at the Stop.
    qint64 seconds = 0;
    QDateTime startTimeDate;
    QDateTime endTimeDate;
    qint64 pauseSeconds = 0;
    QString pauseTime;
    QString PauseString;

    sideFiles::QuickSession session() const;
    bool paused() const { return paused_; }
    bool stopped() const { return stopped_; }

    // ---- controls -------------------------------------------------------
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr; // start time
    QLabel* StaticText4 = nullptr;
    QLabel* StaticText5 = nullptr; // end time
    QWidget* RoundRectangle1 = nullptr;
    QLabel* StaticText1 = nullptr; // the clock
    AutoButton* AutoButton1 = nullptr; // Stop
    AutoButton* AutoButton2 = nullptr; // pause and resume
    QLabel* StaticText6 = nullptr;
    QComboBox* PopupMenu1 = nullptr;
    QPushButton* PushButton3 = nullptr; // Add
    platform::Timer* AddtoRecentTimer = nullptr; // the session clock
    platform::Timer* Timer2 = nullptr;           // the pause counter

    // ---- handlers ----------------------------------------------------------
    void StaticText3_Open();
    void PopupMenu1_Open();
    void AddtoRecentTimer_Action();
    void Timer2_Action();
    void AutoButton2_open();
    void AutoButton2_Action();
    void AutoButton1_Action();
    // Adds the session; false when it stayed here (the user is told why).
    bool PushButton3_Action();
    bool fileClose_Action();

protected:
    void Close() override;

private:
    // Reads the measuring clock into seconds, pauseSeconds and the pause
    // texts: up to now, or to the Stop.
    void measure();

    bool paused_ = false;
    bool stopped_ = false;
    bool pausedOnce_ = false;
    // On the measuring clock: the opening, the start of the pause in
    // progress, the Stop, and the pauses ended so far.
    qint64 startClockMs_ = 0;
    qint64 pauseClockMs_ = 0;
    qint64 stopClockMs_ = 0;
    qint64 pausedMs_ = 0;
};
