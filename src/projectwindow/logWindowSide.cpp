// The project window's doors to its side windows: the due-date window, the
// add-expense window, and the taking of a quick session waiting for a new
// project.

#include "projectwindow/logWindow.h"
#include "sidewindows/addexpensesWindow.h"
#include "sidewindows/iCalWindow.h"
#include "sidewindows/quickSessionWindow.h"

void logWindow::openDueDateWindow()
{
    iCalWindow::openFor(this);
}

void logWindow::addexBtn_Action()
{
    addexpensesWindow::openFor(this);
}

bool logWindow::takeQuickSession()
{
    return quickSessionWindow::takePendingSession(this);
}
