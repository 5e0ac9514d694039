// The project window's project data file: writing the file and the list of
// recent projects. The data-file work fills these in.

#include "projectwindow/logWindow.h"

void logWindow::saveTheData()
{
    // Writing the project data file comes with the project data file writer.
}

void logWindow::addToRecentProjects()
{
    // Rewriting "RecentProjects" comes with the project data file writer.
}
