#pragma once
// The base of the main windows: each gets an entry in the Window menu, its
// geometry restored when it opens and saved when it closes (looked up by its
// title in the stored window positions), and the Window menu's Minimize and
// Zoom acting on itself.
//
// A subclass builds its controls in its constructor and then calls
// finishOpening(), which runs the base's open steps and then the subclass's
// Open(). Close() and EnableMenuItems() run after the base's own steps.

#include "platform/Menus.h"

#include <QMainWindow>

class WindowMenuWindow : public QMainWindow, public platform::MenuHandlerHost {
    Q_OBJECT
public:
    explicit WindowMenuWindow(QWidget* parent = nullptr);
    ~WindowMenuWindow() override;

    // Menu handlers of "WindowMinimize" and "WindowZoom"; both answer
    // false so that the application's handler of the same item runs too.
    bool WindowMinimize_Action();
    bool WindowZoom_Action();

    // Restores the geometry stored under the window's title (when it is
    // still on an attached screen, else on the main screen), or records the
    // present one when the title is not stored yet. The file is not written.
    void getMySpecs();
    // Stores the present geometry under the window's title and rewrites the
    // positions file, when the title is stored; else does nothing.
    void saveMySpecs();

    // The screen holding the largest part of the window; -1 when none.
    qint64 ScreenIndex() const;

    // The platform's events, as the base class handles them.
    void Event_Open();
    void Event_Close();
    void Event_EnableMenuItems();

    bool isOpened() const { return opened_; }
    // True once the window has been closed; it then leaves the Window menu.
    bool isClosed() const { return closed_; }

protected:
    // The subclass's own events, raised at the end of the base's handlers.
    virtual void Open() {}
    // Answers true to keep the window open (for instance when the user
    // cancels closing a project with a running session).
    virtual bool CancelClose() { return false; }
    virtual void Close() {}
    virtual void EnableMenuItems() {}

    // Call at the end of the subclass's constructor.
    void finishOpening();
    // For a window that keeps its place itself: it is then never placed
    // from, nor stored into, the positions kept by title (call before
    // finishOpening).
    void keepOwnPosition() { ownPosition_ = true; }

    void closeEvent(QCloseEvent* event) override;
    void enableMenuItems() override { Event_EnableMenuItems(); }

private:
    bool opened_ = false;
    bool closed_ = false;
    bool ownPosition_ = false;
};
