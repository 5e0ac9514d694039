#pragma once
// The idle question and its notice.
//
// idleWindow asks whether to pause the running session of the project
// window whose idle poll found the mouse still for the set interval. It is
// application-modal but does not run a nested event loop: the poll's tick
// returns at once and the window's clock keeps running until the question
// is answered. It names the real stillness ("15 min", "2 h 0 min" after a
// sleep). "Pause" pauses the session so that the time the computer slept
// during the stillness, or while the question waited, is no session time
// (the pause begins as long before the answer as the computer slept; awake,
// it begins at the answer); "Don't Pause" goes on watching and the sleep
// counts; fifteen seconds without an answer pause the
// session as "Pause" does and leave the notice pausedWindow. Closing the
// question in any other way (its close box, Escape, the window going away)
// counts as "Don't Pause", so the idle watch never stays off by accident.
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
    // sleptMs of them asleep. Shown by showFor, deleted when it closes.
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
    // The sleep before the question, and the clocks' sleep reading as it
    // opened (platform::asleepMs), for a sleep while it waits.
    qint64 sleptMs_ = 0;
    qint64 asleepAtOpenMs_ = 0;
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
