#pragma once
// "QuickSession": times a piece of work before its project is open. The
// session runs from the moment the window opens, the pause button stops it
// and counts pause time instead, Stop ends the session, and Add puts it
// into the chosen project as one session row, or hands it to the project
// that "New Project" creates: the project creation gives it to the window
// it makes (takePendingSession).
//
// Running and pause time are measured on the measuring clock, as the
// project window measures its sessions: an event loop that misses ticks
// loses no time, and no setting of the wall clock changes it. The
// one-second timers only refresh what is shown. A sleep is no session
// time: the first tick after the wake pauses the session where the
// computer went to sleep, as a project window's question left unanswered
// does, and a Stop, a save or a logout before it leave the sleep out alike.
//
// Both ways build the same row (sideFiles::quickSessionRow), booked by the
// project window's rule: where the wall clock moved while the session ran,
// the user is told so once, at the Stop.
//
// A session not added is never lost without a word: it is kept in its file
// (sideFiles::KeptQuickSession) from its start, its closing asks Keep /
// Discard / Cancel as the project window does, a termination signal keeps
// it without asking, and after a kill the next start opens it booked up to
// its last save. A kept session opens again, stopped, for the user to add.
// A file that cannot be written is told (once, until a write succeeds
// again), and its file goes only once a project's file on the disk holds
// the session. The file names the copy of the application whose window
// holds it: a second copy sharing the home folder leaves that session
// alone and says so, and never writes over it; one that took the kept
// session at the same moment as another copy (or whose session another
// computer took over) finds the other's mark at its next write, and leaves
// it, offering no Add.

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

    // Shows the one quick session. When none is open, a new one opens with
    // the session kept from before (stopped), or starts timing; a kept file
    // that does not read is set aside and told. A session another running
    // copy holds is left to it and told (one of another computer, which
    // may have crashed, is asked about: Book It Here takes it): nothing
    // opens then (nullptr).
    static quickSessionWindow* showQuickSession();
    // Shows the one quick session, a new one opening with the kept session
    // its caller read from the kept file (keptQuickSessionToOpen, not held
    // by another running copy), or timing anew when there is none; a window
    // already open is brought to the front as it is. Nothing opens (nullptr)
    // where another running copy took that session since it was read: the
    // user is told where it is.
    static quickSessionWindow* showWith(const std::optional<sideFiles::KeptQuickSession>& kept);
    // The project creation hands a session waiting for a new project to
    // the window it made, once that window holds the project's rate and
    // name: the row is priced at it and the project saved (addTo). True
    // when it was added. Nothing else calls it, so a session whose new
    // project was never created stays with its window.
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
    // At the autosave interval while the session runs: the session written
    // to its file, so that a kill loses only what ran since.
    platform::Timer* KeepTimer = nullptr;

    // ---- handlers ----------------------------------------------------------
    void StaticText3_Open();
    void PopupMenu1_Open();
    void AddtoRecentTimer_Action();
    void Timer2_Action();
    void KeepTimer_Action();
    void AutoButton2_open();
    void AutoButton2_Action();
    void AutoButton1_Action();
    // Adds the session; false when it stayed here (the user is told why).
    bool PushButton3_Action();
    bool fileClose_Action();

    // Stops the session (a running one at this moment) and keeps it for the
    // next start, without asking, held by no window; false when its file
    // could not be written. The window then closes without asking, except
    // where the user asked to keep it (asked) and the write failed: that is
    // told, and the window stays. A termination signal keeps it unasked.
    bool keepForLater(bool asked);

protected:
    bool CancelClose() override;
    void Close() override;

private:
    // Reads the measuring clock into seconds, pauseSeconds and the pause
    // texts: up to now, or to the Stop.
    void measure();
    // Ends the session at this moment (a pause in progress ends and
    // counts), once; true when the wall clock moved while it ran: booked
    // is then its row, for telling the user.
    bool stopSession(sessionMath::ListRow& booked);
    // The session booked up to now: a pause in progress up to its start, a
    // sleep not answered for up to where the computer went to sleep.
    sideFiles::QuickSession bookedSoFar() const;
    // The sleep the clocks told (platform::asleepMs) since the running
    // session started or resumed; 0 paused or stopped.
    qint64 sleptRunningMs() const;
    // Opens with the session kept from before, or keeps the new one from
    // its start and at the autosave interval.
    void begin(const std::optional<sideFiles::KeptQuickSession>& kept);
    // Writes the session as it stands into its file, held by this copy of
    // the application (held) or by no window (kept for the next start),
    // and while an Add books it, where it goes (addingTo, sessionsLikeIt).
    bool writeKept(QString* error = nullptr, bool held = true, const QString& addingTo = QString(),
                   qsizetype sessionsLikeIt = 0) const;
    // Whether a kept session is this window's: its mark is this copy's, or
    // the one taken over here.
    bool holdsThisSession(const sideFiles::KeptQuickSession& kept) const;
    // Whether the kept file holds this window's session.
    bool fileHoldsThisSession() const;
    // writeKept, its failure told once until a write succeeds again. A
    // session that another running copy took meanwhile is left to it.
    bool keep();
    // Whether there (the kept file as a failed write left it) holds this
    // very session (the same start) under the mark of another running copy:
    // two starts that both read the kept session, or another computer that
    // took it over. That copy keeps and adds it; added here too, it would
    // be booked twice.
    bool takenByAnother(const std::optional<sideFiles::KeptQuickSession>& there) const;
    // Leaves the session to the copy of holder's mark: no Add, nothing kept
    // or discarded here; the user is told where it is, and the window closes.
    void leaveToOther(const projectfile::RunningMark& holder);
    // Appends the session to a project window and saves the project: only
    // once its file on the disk holds the session does the session's own
    // file go and this window close (true). A save that fails takes the row
    // out again, the session stays here, kept, and the user is told. Before
    // the save, the kept file is written as this copy's, naming the project
    // it goes to; where that cannot be written and the file holds a
    // session, the Add is refused and told, or the next start would offer
    // the session again.
    bool addTo(logWindow* window);
    // Takes a session kept from before, stopped.
    void takeKept(const sideFiles::KeptQuickSession& kept);
    // The session went into a project: it is no longer kept, and the
    // window closes without asking.
    void closeAdded();

    bool paused_ = false;
    bool stopped_ = false;
    bool pausedOnce_ = false;
    // On the measuring clock: the opening, the start of the pause in
    // progress, the Stop, and the pauses ended so far.
    qint64 startClockMs_ = 0;
    qint64 pauseClockMs_ = 0;
    qint64 stopClockMs_ = 0;
    qint64 pausedMs_ = 0;
    // The clocks' sleep reading at the start or the last resume.
    qint64 sleepAccountedMs_ = 0;
    // Added, kept or discarded: the window closes without asking.
    bool settled_ = false;
    // A failed keep was told; cleared by the next write that succeeds.
    bool keepFailureShown_ = false;
    // Another running copy holds this session (leaveToOther).
    bool leftToOther_ = false;
    // The mark of the session taken over from another computer (Book It
    // Here), until this copy's is written over it.
    std::optional<projectfile::RunningMark> takenOver_;
};
