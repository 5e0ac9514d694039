#pragma once
// Which file of the data folder is a window's project now. What the project
// history (ProjectHistory.h) records decides first: a project renamed or
// merged into another by the application is followed to the file of its
// new name, one removed is gone, one removed and made anew under its name
// is another project in that file, unless that file holds what the window
// saw: then it is the window's own, whatever was recorded of the name. A rename or merge whose file has not
// come yet keeps the window's rows in the file under its name. A window
// that finds the file it last wrote changed or gone then merges with,
// follows or keeps its version apart from the file named here, as the
// merge (ProjectMerge3.h) asks nothing of the window either.
//
// Where the record knows nothing of the project (changes made outside the
// application, or by an older version), what the files hold decides, but
// never into a file the record knows as a project. The file under the
// window's name is its project while it holds a row of what the window
// saw, changed or not: a row is known by its date with any one other of
// its fields (a session's start, end or description, an item's
// description or amount), so that one correction leaves it the same row.
// One that holds none of it is another project. A project that held no
// rows is told by nothing but its name: the file under that name is it.
//
// Another file is the window's project when it is the very file the window
// wrote, renamed on this disk (its identity), or when it alone shares most
// of what the window saw: its very bytes, those but for where the windows
// stood, or the most of its rows (half of them or more), changed there or not. A
// file's time tells nothing: computers' clocks differ, and a synchronising
// service keeps the sender's time. Where two or more files share it
// equally (a copy kept and the rename brought as new files look alike),
// none is surely the project, and the window writes into none of them.

#include "projectfile/ProjectData.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectHistory.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace projectfile {

// What a window saw of its project when it last wrote or read its file.
struct SeenFile {
    ProjectData project;    // its lines as read back
    QStringList lines;      // those lines
    QByteArray sum;         // platform::fileSum of those bytes
    QString identity;       // platform::itemIdentity of the file then ("": unknown)
    // The file as a recorded rename or merge moved it from the window's
    // name (Fate::sum), where the window saw that version: the file the
    // record names is judged by it beside `project` (a file with nothing
    // of either is another project). Nothing where the window never saw
    // it (it saw an older one, or the sum was not recorded).
    std::optional<ProjectData> moved;
};

// A project file of the data folder as it is now. Its bytes are read only
// when asked: the file renamed on this disk is known by its identity alone,
// and the others are then left unread.
struct FolderFile {
    QString name;
    QString identity;
    std::function<QByteArray()> sum;
    // The project it holds, read as the window reads, when it reads as a
    // whole project; nothing otherwise.
    std::function<std::optional<ProjectData>()> project;
    // Its lines as they stand, to tell a file that differs from what the
    // window saw only in where the windows stood.
    std::function<QStringList()> lines;
};

enum class Whereabouts {
    Unchanged, // the file under the window's name holds what it saw
    Changed,   // the file under its name holds it, changed since: merge with it
    Renamed,   // another file is it (renamed elsewhere, changed there or not): follow it
    MergedInto, // merged into another project (recorded): follow that one, merging
    // Renamed or merged into another (recorded), but that file has not come
    // yet (a synchronising service brings the record first): the window
    // keeps its rows in the file under its name (name: the file awaited)
    // and takes none of this as known, to follow once the file is here.
    Awaited,
    Uncertain, // two or more files hold it equally, none surely: keep the window's version apart, naming them
    Replaced,  // the file under its name is another project, and no file holds the window's
    Damaged,   // the file under its name does not read as a whole project
    Gone,      // no file holds it
};

struct Found {
    Whereabouts where = Whereabouts::Gone;
    QString name; // the file to merge with or follow
    QStringList holders; // Uncertain: the files that hold it, in name order
    bool recorded = false; // told by the project history, not by what the files hold
};

// underItsName: the file under the window's name, nothing when there is
// none; others: the other project files of the folder (those another
// window holds left out by the caller).
// fate: what the project history records of the window's project since
// it last saved (fateSince). nameRecorded: the history names a project
// made or renamed under the window's name, so that a removal, a rename and
// a new project of that name made by the application would be recorded
// too: the file under its name is then its project, whatever was changed
// there (unless nothing in it is of the project: none of the rows the
// window saw, nor its settings), and its file gone with nothing recorded
// is gone (the record may not have come yet), never followed on what
// another file holds.
// recordedNames: the names the history knows a project by (made, renamed
// or brought back under them); such a file is another project, never
// followed on what it holds.
Found findProject(const SeenFile& seen, const std::optional<FolderFile>& underItsName,
                  const QList<FolderFile>& others, const Fate& fate = {}, bool nameRecorded = false,
                  const QStringList& recordedNames = {});

// Whether a project read from a file holds a row of what the window saw,
// so that it is that project, changed (the file under the window's name).
bool holdsSomeOf(const ProjectData& seen, const ProjectData& file);

// The file's project with every row of what the window saw that it holds in
// no form (not even with one field corrected) put back at the end of its
// list. A file followed on what it holds alone, with nothing recorded, may
// be an older copy: merged as it is, the rows it lacks would be taken for
// rows removed there and lost.
ProjectData withRowsItLacks(const ProjectData& seen, const ProjectData& file);

// The version to merge a copy of unknown age with the window's project
// from (a copy moved or brought back that the window never held, maybe
// older than what it saved): the copy's settings and those of its rows the
// window holds in some form (as they are, or with one field corrected). So
// each side's rows of its own are added, none of the window's rows is taken
// for removed there, and where both hold a row or a setting differently
// the window's stands: nothing tells which is the later. A row of the copy
// whose line (as the copy writes it) is among heldLines, the lines of every
// version the window wrote, came from the window too: where the window lacks
// it now, the window removed it, and it stays removed.
ProjectData baseOfCopy(const ProjectData& window, const ProjectData& copy, const QSet<QString>& heldLines = {});
// The rows of the window that a merge from baseOfCopy keeps as the window
// holds them where nothing tells which side is the later: each row the copy
// lacks in every form ("the expense \"Parking\", which it lacked"), and
// each it holds corrected ("the session of 2026-12-12 \"Build\", which it
// held otherwise: minutes \"30\" (was \"60\")"), in list order.
QStringList rowsKeptFromCopy(const ProjectData& window, const ProjectData& copy);

// The rows in which a file differs from what the window saw, in words: each
// row the window saw that the file lacks or holds changed, and each the file
// holds that the window did not see.
QStringList rowDifferences(const ProjectData& seen, const ProjectData& file);

} // namespace projectfile
