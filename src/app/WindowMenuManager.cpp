/*
 * Keeps the Window menu's entries in step with the open windows and works out which screen a
 * rectangle or point lies on. An entry has no outside manager: the two hooks set in its
 * constructor refresh it, delete it or bring its window forward as the menu calls them. The screen
 * functions that take a widget hand its geometry and the attached screens to the ones that take
 * rectangles, which do the arithmetic in 64 bits.
 */
#include "app/WindowMenuManager.h"

#include "app/MenuBar21.h"
#include "app/WindowMenuWindow.h"
#include "platform/Windows.h"

#include <algorithm>

namespace {

// 64-bit screen arithmetic: stored positions may hold anything, and the
// products of widths and heights must not wrap.
struct Box {
    qint64 left, top, width, height;
};

Box box(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

bool strictlyInside(qint64 x, qint64 y, const Box& s)
{
    // Both edges are excluded: on a screen 1920 wide starting at 0, x may run from 1 to 1919. A
    // window flush with the left edge therefore has its top-left corner outside.
    return s.left < x && x < s.left + s.width && s.top < y && y < s.top + s.height;
}

} // namespace

// ---------------------------------------------------------------------------

WindowMenuItem::WindowMenuItem(QWidget* window)
    : platform::MenuItem(QStringLiteral("WindowMenuItem"), window ? window->windowTitle() : QString())
    , mWindow(window)
{
    setActionHook([this]() { return Event_Action(); });
    setEnableHook([this]() { Event_EnableMenu(); });
    if (platform::MenuItem* menu = MenuBar21().menu(QString::fromLatin1(WindowMenuManager::windowMenuName)))
        menu->append(this);
}

WindowMenuItem::~WindowMenuItem() = default;

bool WindowMenuItem::windowGone(const QWidget* window)
{
    // mWindow is a QPointer, so a destroyed window arrives here as null.
    if (!window)
        return true;
    // A main window may be built hidden and shown later (the project window
    // shows itself once its lists are filled), so being hidden is not being
    // gone: only a closed one is.
    if (auto* w = qobject_cast<const WindowMenuWindow*>(window))
        return w->isClosed();
    // Other widgets keep no closed flag, so hidden counts as gone for them. Qt still calls a
    // minimised window visible, so its entry stays.
    return !window->isVisible();
}

void WindowMenuItem::Event_EnableMenu()
{
    if (windowGone(mWindow)) {
        // Deleting the item detaches it from its menu; nothing may touch
        // this object afterwards.
        delete this;
        return;
    }
    // Read anew at each update, so a window renamed while open shows its new title.
    setText(mWindow->windowTitle());
    setEnabled(true);
}

bool WindowMenuItem::Event_Action()
{
    // Tested again because the window may have closed since the menus were last updated.
    if (mWindow && !windowGone(mWindow))
        platform::bringToFront(mWindow);
    return false;
}

// ---------------------------------------------------------------------------

namespace WindowMenuManager {

WindowMenuItem* Add(QWidget* window)
{
    // Checked before anything is created, since the constructor would otherwise leave an entry
    // that no menu holds.
    if (!window || !MenuBar21().menu(QString::fromLatin1(windowMenuName)))
        return nullptr;
    return new WindowMenuItem(window);
}

QList<WindowMenuItem*> entries()
{
    QList<WindowMenuItem*> out;
    if (platform::MenuItem* menu = MenuBar21().menu(QString::fromLatin1(windowMenuName)))
        for (platform::MenuItem* it : menu->items())
            if (auto* e = qobject_cast<WindowMenuItem*>(it))
                out << e;
    return out;
}

void BringAllToFront() { platform::bringAllToFront(); }

qint64 getscreenindex(const QRect& window, const QList<QRect>& screens)
{
    const Box w = box(window);
    // Every screen is tried for the top-left corner before one is tried for the top-right. With
    // screens at 0 and -1920, a window at left -100 and 500 wide gives 1, though its right corner
    // lies on screen 0.
    for (int i = 0; i < screens.size(); ++i)
        if (strictlyInside(w.left, w.top, box(screens.at(i))))
            return i;
    for (int i = 0; i < screens.size(); ++i)
        if (strictlyInside(w.left + w.width, w.top, box(screens.at(i))))
            return i;
    return 0;
}

qint64 getscreenindex(const QWidget* window)
{
    return window ? getscreenindex(window->geometry(), platform::screens()) : 0;
}

qint64 ScreenIndex(const QRect& window, bool documentWindow, const QList<QRect>& screens)
{
    const Box w = box(window);
    // Tested as a product too, so that the half computed below comes from a positive area.
    const qint64 whole = w.width * w.height;
    if (w.width <= 0 || w.height <= 0 || whole <= 0)
        return -1;
    qint64 best = -1;
    qint64 bestArea = 0;
    bool pointKnown = false;
    qint64 pointScreen = -1;
    const int count = int(screens.size());
    for (int i = 0; i < count; ++i) {
        const Box s = box(screens.at(i));
        // The overlap in the screen's own coordinates. A window at left 1800, 400 wide, covers
        // 1800 to 1920 of a first screen 1920 wide, and 0 to 280 of a second one to its right.
        const qint64 x1 = std::max<qint64>(w.left - s.left, 0);
        const qint64 x2 = std::min<qint64>(w.left - s.left + w.width, s.width);
        const qint64 y1 = std::max<qint64>(w.top - s.top, 0);
        const qint64 y2 = std::min<qint64>(w.top - s.top + w.height, s.height);
        if (!(x1 < x2 && y1 < y2))
            continue;
        const qint64 area = (x2 - x1) * (y2 - y1);
        // The smallest whole number above half: an area of 9 needs 5, one of 10 needs 6. An exact
        // half does not end the search and is settled as a tie.
        if (area >= whole / 2 + 1)
            return i;
        if (area > bestArea) {
            best = i;
            bestArea = area;
        } else if (area == bestArea && documentWindow) {
            // Looked up at the first tie only and then kept, as the point does not depend on i.
            if (!pointKnown) {
                pointScreen = ScreenIndexOfPoint(w.left + 10, w.top + 10, screens);
                pointKnown = true;
            }
            if (i == pointScreen)
                best = i;
        }
    }
    return best;
}

qint64 ScreenIndex(const QWidget* window)
{
    if (!window)
        return -1;
    // Dialogs and tool windows have another window type, so for them the earlier screen keeps a
    // tie.
    return ScreenIndex(window->geometry(), window->windowType() == Qt::Window, platform::screens());
}

qint64 ScreenIndexOfPoint(qint64 x, qint64 y, const QList<QRect>& screens)
{
    for (int i = 0; i < screens.size(); ++i) {
        const Box s = box(screens.at(i));
        // Edges count here, unlike in strictlyInside: with screens side by side, x = 1920 fits
        // both and the earlier one in the list is given.
        if (s.left <= x && x <= s.left + s.width && s.top <= y && y <= s.top + s.height)
            return i;
    }
    return -1;
}

qint64 ScreenIndexOfPoint(qint64 x, qint64 y) { return ScreenIndexOfPoint(x, y, platform::screens()); }

} // namespace WindowMenuManager
