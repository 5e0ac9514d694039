#pragma once
// Files of the data folder that the start-up reads or marks (the one-time
// update of the data folder to the present data format is dataUpdate's),
// and whether the start shows the project manager.

#include "projectfile/ProjectFileFormat.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace StartUp {

// Marks a data folder whose project files have the present layout
// (projectfile::holdsPresentLayout).
inline const QString kDataFormatFileName = projectfile::kDataFormatMarkerName;
inline const QString kDataFormatText = QStringLiteral("4.5 Format");

// The seven status names, one per line.
inline const QString kStatusListFileName = QStringLiteral("StatusList");

// The status names of a data folder without "StatusList", in file order:
// Begun, In Progress, On Hold, Invoice Sent, Overdue, Paid, Completed.
const QStringList& defaultStatusNames();

// Whether the start shows the project manager: when the setting asks for
// it, and also without it when no project window opened, so that a start
// never leaves the user without a window.
bool managerAtStart(bool showManagerSetting, bool projectWindowOpen);
// Brings the project manager up when managerAtStart says so; the splash
// calls it as it goes, after the command line's projects have opened.
void showManagerAtStart();

// A project whose whole file holds a session still being timed when it was
// saved: the application ended without the session's stop (a kill, a
// crash, a save that a logout cut).
struct Unfinished {
    QString title;
    QString path;
    projectfile::RunningMark mark;
};
// Every such project of the data folder, the recent projects first in their
// order, then the others in folder order. Each file is read only as far as
// need be (projectfile::runningMarkOf): a start over thousands of projects
// takes about the time their bytes take to read.
std::vector<Unfinished> unfinishedSessions(const QString& dataFolder);

} // namespace StartUp
