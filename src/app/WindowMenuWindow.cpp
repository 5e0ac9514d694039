#include "app/WindowMenuWindow.h"

#include "app/MenuBar21.h"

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
    // Stored window positions are added with the application shell.
}

void WindowMenuWindow::saveMySpecs() {}

void WindowMenuWindow::finishOpening()
{
    if (opened_)
        return;
    opened_ = true;
    Event_Open();
}

void WindowMenuWindow::Event_Open()
{
    if (!windowTitle().isEmpty() && windowTitle() != QLatin1String("Export Data"))
        getMySpecs();
    Open();
}

void WindowMenuWindow::Event_Close()
{
    if (closed_)
        return;
    closed_ = true;
    if (!windowTitle().isEmpty())
        saveMySpecs();
    Close();
}

void WindowMenuWindow::Event_EnableMenuItems()
{
    EnableMenuItems();
}

void WindowMenuWindow::closeEvent(QCloseEvent* event)
{
    if (CancelClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        Event_Close();
}
