#pragma once
// The idle question and its notice.
//
// idleWindow asks whether to pause the running session of the project
// window whose poll found the mouse still for the set interval (idle pause
// on), or found that the computer slept while the session ran (whatever
// the idle setting). It is application-modal but does not run a nested
// event loop: the poll's tick returns at once and the window's clock keeps
// running until the question is answered. After a sleep it says how long
// the computer slept and that Pause leaves the sleep out and Don't Pause
// books it; otherwise it names the stillness ("15 min"). "Pause" pauses the
// session so that a sleep not answered for (before the question or while
// it waited) is no session time (the pause begins where the computer went
// to sleep; awake, it begins at the answer); "Don't Pause" books the sleep
// it named, and no other, and goes on watching: a sleep that began while it
// was on show (the lid closed again, the system's own suspend) is asked
// about in a question of its own; fifteen seconds without an answer pause
// the session as "Pause" does and leave the notice pausedWindow. Closing the
// question in any other way (its close box, Escape, the window going away)
// goes on watching: the stillness counts, and a sleep is left out, the
// session running on, as every end without an answer leaves it out.
// Only one question exists at a time.

#include "platform/Timer.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class logWindow;

class idleWindow : public QDialog {
    Q_OBJECT
public:
    // The question for window after the mouse was still for stillSeconds,
    // or (sleptMs above 0) after a sleep of sleptMs not yet answered for.
    // Shown by showFor, deleted when it closes.
    idleWindow(logWindow* window, qint64 stillSeconds, qint64 sleptMs);
    ~idleWindow() override;

    // Makes and shows the question for window; nullptr when one is already
    // open (for any window).
    static idleWindow* showFor(logWindow* window, qint64 stillSeconds, qint64 sleptMs);
    // The question on show, nullptr when none.
    static idleWindow* current();

    QPointer<logWindow> myParent;

    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* StaticText5 = nullptr;
    QPushButton* PushButton1 = nullptr; // "Pause", the default button
    QPushButton* PushButton2 = nullptr; // "Don't Pause"
    // Fifteen seconds, once, from the moment the question is made.
    platform::Timer* AddtoRecentTimer = nullptr;

    void StaticText2_Open();
    void PushButton1_Action();
    void PushButton2_Action();
    void AddtoRecentTimer_Action();

protected:
    void done(int result) override;

private:
    // Goes on watching (the answer "Don't Pause").
    void keepWatching();
    void pauseSession();
    bool answered_ = false;
    qint64 stillSeconds_ = 0;
    // The sleep it asks about; the project window keeps the account.
    qint64 sleptMs_ = 0;
    // The clocks' sleep reading (platform::asleepMs) up to which it asks:
    // Don't Pause books the sleep up to there and no further, so that a
    // sleep that begins while it is on show is a sleep of its own.
    qint64 asleepNamedMs_ = 0;
};

// "The currently running session has been paused.": shown, without
// waiting, when the idle question paused the session by itself.
class pausedWindow : public QDialog {
    Q_OBJECT
public:
    explicit pausedWindow(QWidget* parent = nullptr);

    QLabel* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QPushButton* PushButton1 = nullptr; // "OK"

    void PushButton1_Action();
};
