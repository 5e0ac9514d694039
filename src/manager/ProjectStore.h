#pragma once
// The project manager's work on whole project files, as plain functions:
// taking project files into the data folder and copying them out, moving
// them to the Trash or into a storage folder, giving a project another
// client (a rename of its file), and the default-project setting that
// follows the file. None of them replaces an existing file: a name that
// the target folder already holds (letter case ignored) is refused and
// reported, and the file stays where it was.
//
// Open project windows. A project window keeps its project in memory and
// saves it under its title whenever it is deactivated or closed. Before a
// command changes the file of a project that is open, the window is told:
// when its file goes away (delete, store, merge) it first ends its session
// and saves, then is closed without saving again; when its file takes
// another name (switch client) it is retitled, so that it never writes the
// old state back under the old name.

#include "exchange/DataUpdate.h"
#include "projectfile/ProjectHistory.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;
class logWindow;

namespace projectStore {

// ---- names ----------------------------------------------------------------

// Whether the folder holds an item (file or folder) named name, letter case
// ignored, other than the item named exactly except (a file about to take
// its own name in another letter case). False when the folder is "" or
// missing.
bool folderHolds(const QString& folder, const QString& name, const QString& except = QString());
// The name of that item as the folder holds it: name itself when it is
// there, else the first whose name differs only in letter case; "" for none.
QString folderNameOf(const QString& folder, const QString& name);

// The project part of a manager row's text: everything after the first
// " - " (further " - " kept), the default mark dropped; "" without " - ".
QString projectPartOf(const QString& rowText);

// The name followed by the decimal digits of a random whole number from 0
// to 10000: a free name for a file whose name is taken.
QString renameProjectFile(const QString& name);

// ---- the project history ------------------------------------------------------

// Whether folder is the data folder (where the project history is kept).
bool isDataFolder(const QString& folder);
// Writes what became of projects into the data folder's project history,
// when folder is the data folder (a storage folder keeps none). "" when
// written or nothing was to be written, else what failed, in words.
QString recordInHistory(const QString& folder, const QList<projectfile::ProjectEvent>& events);
// recordInHistory, telling the user over the front window when it failed:
// the change itself stands, but other computers may take it for another.
void recordOrTell(const QString& folder, const QList<projectfile::ProjectEvent>& events);
// The text that tells a failed record (recordInHistory's words).
QString historyNotWrittenText(const QString& why);

// ---- moving files in and out ------------------------------------------------

// Before a project file comes to a folder (imported, stored), whatever
// stands at its side-file places there was left by a project gone and
// goes to the Trash (clearSideFilePlaces, as for a rename): the project
// never shows another's links, notes or items, and nothing comes when
// one of them stays (Transfer::LeftoversStayed, told with why).
enum class Transfer {
    Done,
    NotAProject, // the name holds no " - ": the manager would never list it
    NameTaken,   // the target folder already holds that name
    Missing,     // the file is gone (or is a folder)
    NoFolder,    // no target folder, or it could not be made
    LeftoversStayed, // what a project gone left at its side-file places could not go to the Trash
    Failed,      // the file system refused; the file stays where it was
};

// A project brought into the data folder takes its status's present name
// (the statuses may have been renamed while it was away). A project of an
// older layout whose status line is so rewritten is first brought to the
// present layout (dataUpdate::bringToPresentLayout: the file as it came is
// kept, the user told); where its copy cannot be kept, its status keeps
// the name it came with and the user is told why.
struct StatusFollowed {
    dataUpdate::LayoutNotice brought; // empty when no older file was brought
    QString kept;                     // "name: why", when the status could not follow
};

struct TransferItem {
    QString name;
    Transfer result = Transfer::Failed;
    QStringList sideFilesStayed; // carrySideFiles(), for a file brought in
    QString why;                 // for LeftoversStayed, what stayed and why
    StatusFollowed status;       // for a file brought in
};

// A project's side files stand at the same places beside its file wherever
// it is (the data folder, a storage folder): they go with it when it is
// stored and come back when it is imported. Those of the project named name
// go from the folder from to the same places in the folder to (their
// folders made when missing), moved (platform::moveItem, also to another
// disk) or copied, never over anything. Those that stayed, each with why.
QStringList carrySideFiles(const QString& from, const QString& to, const QString& name, bool copy);
// What to tell the user about side files that stayed (carrySideFiles), ""
// when none did: stored projects' stay in the data folder, imported ones'
// where they were.
QString sideFilesStayedText(const QStringList& stayed, bool importing);

// Moves one project file into the data folder under its own name (the data
// folder is created when missing), its side files with it; those that
// stayed in sideFilesStayed. A project file moves as its side files do: to
// another disk a whole copy is placed before the original goes. why tells
// what stayed for LeftoversStayed.
// status tells what its status's present name made of it (StatusFollowed).
// Recorded in the data folder's project history as a project made under
// its name, or, for a stored project brought back (broughtBack), as that
// project coming back (projectfile::broughtBackEvent).
Transfer importProjectFile(const QString& file, const QString& dataFolder, QStringList* sideFilesStayed = nullptr,
                           QString* why = nullptr, StatusFollowed* status = nullptr, bool broughtBack = false);
// Copies the project files (files whose names hold " - ") of a folder into
// the data folder, creating it when missing, their side files with them;
// sub-folders and hidden files are passed over, the chosen folder keeps its
// items. One item per project file met, in name order.
std::vector<TransferItem> importProjectFolder(const QString& folder, const QString& dataFolder);
// Copies the files into the folder under their own names, one item per
// path, in the order given.
std::vector<TransferItem> exportProjectFiles(const QStringList& paths, const QString& folder);

// Tells the user over parent about the statuses of imported projects: the
// older projects brought to the present layout, as one notice
// (dataUpdate::tellBrought), and the projects whose status kept the name
// it came with. Nothing when there is nothing to tell.
void tellStatusMessages(QWidget* parent, const QList<StatusFollowed>& followed);

// What to tell the user about one import ("" when it was done); why is
// importProjectFile's, for LeftoversStayed.
QString importMessage(const QString& name, Transfer result, const QString& why = QString());
// What to tell the user about the items that were not done ("" when all
// were): a heading and one line per file with the reason; then the side
// files of those brought in that stayed.
QString transferProblems(const std::vector<TransferItem>& items, bool importing);

// Moves a project file to the Trash (the Trash keeps both items when it
// already holds one of that name); one of the data folder is recorded in
// its project history as removed.
Transfer trashProjectFile(const QString& path);
// Moves a merged project of the data folder (a manager row's text; a
// leading default mark is dropped and clears the default project, as does
// the default project's own file) to the Trash; its open windows then close
// without saving. Recorded in the project history as merged into the
// project named into, or as removed when into is "".
Transfer trashMergedProject(const QString& rowText, const QString& into = QString());
// Moves a project file into the storage folder under its own name, its
// side files with it (carrySideFiles); those that stayed in the data folder
// in sideFilesStayed. why as importProjectFile's. One that leaves the data
// folder is recorded in its project history as removed.
Transfer storeProjectFile(const QString& path, const QString& folder, QStringList* sideFilesStayed = nullptr,
                          QString* why = nullptr);

// ---- the default project -----------------------------------------------------

// Whether the row (its text and its file) is the default project's: the
// row carries the mark, or the default file is that file.
bool isDefaultProject(const QString& rowText, const QString& path);
// Whether two paths name the same file.
bool samePath(const QString& a, const QString& b);

// ---- switching a project's client ----------------------------------------------

// Why a client label cannot be the client part of a project file name, ""
// when it can: empty, a leading ".", ":", "/", NUL, or " - " (which would
// move the border between client and project).
QString clientLabelProblem(const QString& label);

enum class SwitchResult {
    Switched,
    UnsafeLabel, // clientLabelProblem(); nothing changed
    NameTaken,   // "A project with that name already exists."; nothing changed
    Missing,     // "Couldn't rename the project."; nothing changed
    Failed,      // the rename was refused; nothing changed
};

struct SwitchOutcome {
    SwitchResult result = SwitchResult::Failed;
    QString message; // what to tell the user; when switched, side files that stayed ("" when none)
    QString oldPath;
    QString newPath;
    QString newName;
};

// Where the side files of the project named name stand in its folder,
// whatever is there: its resource-link list ("File Lists/<name>"), its
// older notes ("Project Notes/<name> Notes") and older flat-rate items
// ("Project Flat-rate Files/<name> FlatRateItems"). They are the
// project's alone: whatever renames or deletes it takes them along.
QStringList sideFilePlaces(const QString& folder, const QString& name);
// A deleted project's side files go to the Trash (a link in a side file's
// place itself, never what it points to). Those that stayed, each with
// why ("" when all went or there were none).
QStringList trashSideFiles(const QString& folder, const QString& name);
// What to tell the user about deleted projects' side files that stayed
// (trashSideFiles), "" when none did.
QString sideFilesNotTrashedText(const QStringList& stayed);
// Before the project oldName takes the name newName: whatever stands at
// one of newName's side-file places (other than oldName's own, found
// there in another letter case) was left by a project gone and goes to
// the Trash, so that the renamed project never shows another's links,
// notes or items (oldName "" for a project new to the folder: created,
// imported or stored). False, with why, when one stayed.
bool clearSideFilePlaces(const QString& folder, const QString& oldName, const QString& newName,
                         QString* why = nullptr);
// A project file of the folder took a new name: whatever was left at the
// new name's side-file places goes to the Trash (clearSideFilePlaces),
// then its side files, an open "Files" window of it and its entry in the
// recent projects follow (a change of letter case alone is no clash with
// itself). What to tell the user about side files that kept the old name,
// "" when all followed.
QString followProjectRename(const QString& folder, const QString& oldName, const QString& newName);

// Gives the project of the manager row (its text R and its file) the client
// label: its file in its folder becomes label + " - " + the whole project
// part of R. Side files left at the new name by a project gone go to the
// Trash first (nothing changes when one stays), then its own side files
// and recent entry follow (followProjectRename).
// The default project follows the file, and
// Globals::gProjectFile when it named it. Windows are not touched.
SwitchOutcome switchClient(const QString& projectFile, const QString& rowText,
                           const QString& clientLabel);

// ---- open project windows ----------------------------------------------------

// The project windows, open or still being opened, that hold the project
// file at path (their file, or the file their title names in the data
// folder).
QList<logWindow*> projectWindows(const QString& path);
// Closes every project window (shown, parked behind its session
// controller, or still being opened), each saving its project as it
// closes, so that the files hold what the user last saw. Used before a
// command rewrites or moves the data folder. False when one stayed open
// (its running session was kept by the user's Cancel, or its project
// could not be saved); kProjectWindowStayedOpenText tells the user why.
bool closeAllProjectWindows();
inline const QString kProjectWindowStayedOpenText = QStringLiteral(
    "A project window stayed open: its session is still running, or its project could not be saved.");
// Before a command moves a project's file away (delete, store, remove
// merged): each window ends its session, if one runs or is paused, and
// writes the project, so that the file that moves holds the session and
// every edit. A read-only view writes nothing, and nothing is written when
// the file is gone already (an open window then holds the only copy).
// False when a window could not write its project (it has told the user):
// the file must then stay, since it lacks what only the window holds.
// An open "Files" window of its links saves and closes too
// (saveLinksBeforeMove).
bool saveBeforeMove(const QString& path, const QList<logWindow*>& windows);
// Before the side files of the project file at path move or go: an open
// "Files" window of its list saves what the user changed and closes, so
// that it never writes the list again at the project's old place. False
// when it could not save (it has told the user).
bool saveLinksBeforeMove(const QString& path);
// Closes the window so that it writes nothing: its saving flag is lowered
// first, so neither the close nor a later autosave writes the file.
void closeWithoutSaving(logWindow* window);
// Tells a window that its project file now has another name: it takes the
// file's name as its title (and so saves to that file from then on).
void retitleProjectWindow(logWindow* window, const QString& newPath);

} // namespace projectStore
