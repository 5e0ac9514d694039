#pragma once
// The idle question and its notice.
//
// idleWindow asks whether to pause the running session of the project
// window whose idle poll found the mouse still for the set interval. It is
// application-modal but does not run a nested event loop: the poll's tick
// returns at once and the window's clock keeps running until the question
// is answered. "Pause" pauses the session; "Don't Pause" goes on watching;
// fifteen seconds without an answer pause the session and leave the notice
// pausedWindow. Closing the question in any other way (its close box,
// Escape, the window going away) counts as "Don't Pause", so the idle watch
// never stays off by accident. Only one question exists at a time.

#include "platform/Timer.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class logWindow;

class idleWindow : public QDialog {
    Q_OBJECT
public:
    // The question for window (shown by showFor, deleted when it closes).
    explicit idleWindow(logWindow* window);
    ~idleWindow() override;

    // Makes and shows the question for window; nullptr when one is already
    // open (for any window).
    static idleWindow* showFor(logWindow* window);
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
    bool answered_ = false;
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
