/*
 * Runs the opening and closing of a main window around its subclass's own steps and carries its
 * geometry to and from the shared windowSpecs list. finishOpening leads through Event_Open to the
 * menu entry, getMySpecs and Open; closeEvent leads through Event_Close to saveMySpecs and Close.
 * Records are found by window title, so the title must be set before finishOpening is called.
 */
#include "app/WindowMenuWindow.h"

#include "app/MenuBar21.h"
#include "app/WindowMenuManager.h"
#include "app/WindowPositions.h"
#include "platform/Windows.h"

#include <QCloseEvent>

WindowMenuWindow::WindowMenuWindow(QWidget* parent) : QMainWindow(parent)
{
    MenuBar21().install(this);
    setMenuHandler(QStringLiteral("WindowMinimize"), [this]() { return WindowMinimize_Action(); });
    setMenuHandler(QStringLiteral("WindowZoom"), [this]() { return WindowZoom_Action(); });
}

WindowMenuWindow::~WindowMenuWindow() = default;

bool WindowMenuWindow::WindowMinimize_Action()
{
    showMinimized();
    return false;
}

bool WindowMenuWindow::WindowZoom_Action()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
    return false;
}

void WindowMenuWindow::getMySpecs()
{
    using namespace smartWindowsGlobals;
    const QString title = windowTitle();
    const int at = findWindowSpec(title);
    if (at >= 0) {
        // A record without width or height holds no geometry; the window
        // keeps its own, and stores a real one when it closes.
        const QRect placed = storedPlacement(windowSpecs.at(at), platform::screens());
        if (!placed.isNull())
            setGeometry(placed);
        return;
    }
    const QRect g = windowGeometry(this);
    // The new record is what lets saveMySpecs find this title when the window closes.
    windowSpecsClass spec;
    spec.theName = title;
    spec.theLeft = g.x();
    spec.theTop = g.y();
    spec.theWidth = g.width();
    spec.theHeight = g.height();
    spec.myScreen = WindowMenuManager::getscreenindex(g, platform::screens());
    windowSpecs << spec;
}

void WindowMenuWindow::saveMySpecs()
{
    using namespace smartWindowsGlobals;
    const int at = findWindowSpec(windowTitle());
    // Happens when the title has changed since opening and no record carries the new one.
    if (at < 0)
        return;
    const QRect g = windowGeometry(this);
    windowSpecsClass& spec = windowSpecs[at];
    spec.theLeft = g.x();
    spec.theTop = g.y();
    spec.theWidth = g.width();
    spec.theHeight = g.height();
    spec.myScreen = WindowMenuManager::getscreenindex(g, platform::screens());
    saveWindowSpecs();
}

qint64 WindowMenuWindow::ScreenIndex() const { return WindowMenuManager::ScreenIndex(this); }

void WindowMenuWindow::finishOpening()
{
    if (opened_)
        return;
    // Set before Event_Open, so a call made from within Open returns at once instead of adding a
    // second menu entry.
    opened_ = true;
    Event_Open();
}

void WindowMenuWindow::Event_Open()
{
    WindowMenuManager::Add(this);
    // The export sheet takes the place its owner gives it.
    if (!ownPosition_ && !windowTitle().isEmpty() && windowTitle() != QLatin1String("Export Data"))
        getMySpecs();
    Open();
}

void WindowMenuWindow::Event_Close()
{
    // Qt can deliver a further close event to a window already closed; this keeps the saving and
    // Close from running twice.
    if (closed_)
        return;
    closed_ = true;
    if (!ownPosition_ && !windowTitle().isEmpty())
        saveMySpecs();
    Close();
}

void WindowMenuWindow::Event_EnableMenuItems()
{
    if (platform::MenuItem* item = MenuBar21().find(QStringLiteral("WindowMinimize")))
        item->setEnabled(true);
    EnableMenuItems();
}

void WindowMenuWindow::closeEvent(QCloseEvent* event)
{
    // Asked before anything is stored, so a refused close leaves the window, its record and its
    // menu entry as they were.
    if (CancelClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // The window is not yet hidden at this point, so its geometry can still be read for storing.
    if (event->isAccepted())
        Event_Close();
}
