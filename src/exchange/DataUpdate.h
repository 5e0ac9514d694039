#pragma once
// The one-time update of a data folder to the present layout of the
// project data file, as plain functions.
//
// Each item of the folder that is a project file (a plain file, not hidden,
// whose name holds " - " and that reads as a project: it has the lone "#@#"
// line) is read by the project reader, which accepts the older layouts and
// fills in what they lack, and written back by the project writer; no
// project window is opened. Before the first file is rewritten the folder
// "<data folder's name> (before format update)" is made beside the data
// folder (with a number when that name is taken), and each file is copied
// into it before it is rewritten, so that a reading fault can never damage
// every project at once. Each project takes in its older side files
// ("Project Notes", "Project Flat-rate Files") as opening it does, but
// notes from a side file follow the project's own notes; the side files
// are copied into the same folder (in folders of their own names) and
// removed only once the project file holding their content is written.
// Folders, other side files and files that do not read as projects are
// never written.
//
// The marker "dataFormatFile" ("4.5 Format") is written once the update has
// run over the whole folder without a failure; a file that could not be
// copied or written, or a side file that could not be read, leaves the
// marker unwritten, so that the update runs again at the next start.

#include <QString>
#include <QStringList>

#include <functional>

namespace dataUpdate {

// The backup folder for a data folder: beside it, named after it.
QString backupFolderFor(const QString& dataFolder);

// A copy of a project file of the data folder as it stands, before a window
// writes it in the present layout: in "<data folder's name> (before format
// update)" beside the data folder, under its name (with a number when a
// copy of other bytes holds it). The copy's path; "" with the reason when
// it could not be made.
QString keepAsItWas(const QString& path, const QString& dataFolder, QString* why = nullptr);

struct Result {
    int items = 0;          // items of the folder, as counted at the start
    QStringList updated;    // names of the files rewritten
    QStringList failed;     // files that could not be copied or written, side files not read
    QStringList sideFilesLeft; // side files taken in that could not be removed
    QString backupFolder;   // "" when no file needed one
    bool markerWritten = false;
};

// Runs the update over the folder. progress(i, n) is told each position
// from 1 to the item count n, one step per item, updated or not.
Result updateFolder(const QString& dataFolder, const std::function<void(int, int)>& progress = {});

// The marker, written when missing (its content is never read).
bool writeMarker(const QString& dataFolder);

} // namespace dataUpdate
