// The project window's doors to its side windows: the due-date window and
// the add-expense window. The side-window work fills these in.

#include "projectwindow/logWindow.h"

void logWindow::openDueDateWindow()
{
    // The due-date window comes with the side windows.
}

void logWindow::addexBtn_Action()
{
    // The add-expense window comes with the side windows.
}
