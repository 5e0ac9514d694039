#pragma once
// The Window menu's entries for the main windows, "Bring All To Front", and
// the screen a window or a point lies on.
//
// The screen functions come in two forms: over the screens now attached
// (platform::screens()), and as plain functions over a list of screen
// rectangles, which is what they compute with. Screen 0 is the main screen.
// Rectangles are global coordinates: left, top, width, height.

#include "platform/Menus.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

// One window's entry at the foot of the Window menu. It follows the window's
// title, brings the window to the front when chosen, and removes itself at
// the first update of the menus after the window has closed.
class WindowMenuItem : public platform::MenuItem {
    Q_OBJECT
public:
    // Binds the entry to the window and appends it to the Window menu. The
    // entry is on no menu when the bar has no Window menu.
    explicit WindowMenuItem(QWidget* window);
    ~WindowMenuItem() override;

    QPointer<QWidget> mWindow;

    // Runs at every update of the menus: removes (deletes) the entry when
    // its window is gone, else takes the window's present title and enables
    // itself.
    void Event_EnableMenu();
    // Chosen: shows the window, bringing it to the front. Answers false.
    bool Event_Action();

    // Whether the window the entry stands for has closed for good.
    static bool windowGone(const QWidget* window);
};

namespace WindowMenuManager {

// The name of the menu the entries go into.
inline constexpr const char* windowMenuName = "WindowMenu";

// Creates the window's entry in the Window menu; nothing when the bar has
// no Window menu. Gives the entry, or nullptr.
WindowMenuItem* Add(QWidget* window);

// The entries now in the Window menu, in menu order.
QList<WindowMenuItem*> entries();

// Brings every open window to the front once, backmost first, so that they
// end in the order they had.
void BringAllToFront();

// The screen holding the window's top-left corner, else its top-right
// corner, strictly inside (a corner on a screen's edge is outside it);
// 0 when neither corner is inside a screen.
qint64 getscreenindex(const QRect& window, const QList<QRect>& screens);
qint64 getscreenindex(const QWidget* window);

// The screen holding more than half of the window; else the one holding the
// largest part, where a tie between screens goes to the later one only for
// a document window whose point (left + 10, top + 10) lies on that later
// screen. -1 for a window without area or one that overlaps no screen.
qint64 ScreenIndex(const QRect& window, bool documentWindow, const QList<QRect>& screens);
qint64 ScreenIndex(const QWidget* window);

// The first screen holding the point, its edges included; -1 when none.
qint64 ScreenIndexOfPoint(qint64 x, qint64 y, const QList<QRect>& screens);
qint64 ScreenIndexOfPoint(qint64 x, qint64 y);

} // namespace WindowMenuManager
