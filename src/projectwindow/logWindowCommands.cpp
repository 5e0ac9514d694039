// The project window's session commands and window-level commands: page
// preparation, the status menu, the toolbar, the import of a stored
// project, ending a session, the idle question, the floating controller
// and opening the invoice window. The session-timing work fills these in.

#include "projectwindow/logWindow.h"

void logWindow::preparePage(int)
{
    // Per-page preparation (date keys, totals, focus) comes with the session commands.
}

void logWindow::endSession()
{
    // Ending the running session comes with the session commands.
}

void logWindow::showIdleWindow()
{
    // The idle question comes with the session commands.
}

void logWindow::closeController()
{
    // The floating session controller comes with the session commands.
}

void logWindow::updateControllerClock()
{
    // The floating session controller's clock comes with the session commands.
}

void logWindow::openInvoiceWindow()
{
    // Opening the invoice window comes with the session commands and the invoice window.
}

bool logWindow::statIconCan_MouseDown(int, int)
{
    // The status menu comes with the session commands.
    return false;
}

void logWindow::logStatusDateControl_ValueChanged()
{
    // Keeping the status date comes with the session commands.
}

void logWindow::Toolbar21_Action(const QString&)
{
    // The toolbar's commands come with the session commands.
}

void logWindow::importbtn_Action()
{
    // Importing a stored project comes with the session commands.
}
