#pragma once
// Which file of the data folder is a window's project now. A project file
// has no mark of its own: it is known by what it holds. A window that finds
// the file it last wrote changed or gone (another computer sharing the data
// folder renamed, edited, removed or made the project anew) asks this, and
// then merges with, follows or keeps its version apart from the file it
// names, as the merge (ProjectMerge3.h) asks nothing of the window either.
//
// The file under the window's name is its project while it holds a row of
// what the window saw (the same session, by its date and start, or the same
// item, by its date and description), changed or not: a project is edited,
// not made anew. One that holds none of it is another project (deleted and
// made anew elsewhere). A project that held no rows is told by nothing but
// its name: the file under that name is it.
//
// Another file is the window's project when it is the very file the window
// wrote, renamed on this disk (its identity), or when it alone of the
// folder's files holds what the window saw: its very bytes, those but for
// where the windows stood, or every row of it, changed there or not
// (renamed elsewhere and brought as a new file, maybe worked on there). A
// file's time tells nothing: computers' clocks differ, and a synchronising
// service keeps the sender's time. Where several files hold it, or one
// holds most of its rows but not all, none is surely the project: a copy
// kept and the rename brought as new files look alike, whichever was edited
// since, and a file that lacks rows the window saw may be an older copy,
// where a merge would remove them. The window then writes into none of them.

#include "projectfile/ProjectData.h"
#include "projectfile/ProjectFileFormat.h"

#include <QByteArray>
#include <QList>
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
    Uncertain, // other files hold it, none surely: keep the window's version apart, naming them
    Replaced,  // the file under its name is another project, and no file holds the window's
    Damaged,   // the file under its name does not read as a whole project
    Gone,      // no file holds it
};

struct Found {
    Whereabouts where = Whereabouts::Gone;
    QString name; // the file to merge with or follow
    QStringList holders; // Uncertain: the files that hold it, in name order
};

// underItsName: the file under the window's name, nothing when there is
// none; others: the other project files of the folder (those another
// window holds left out by the caller).
Found findProject(const SeenFile& seen, const std::optional<FolderFile>& underItsName,
                  const QList<FolderFile>& others);

// Whether a project read from a file holds a row of what the window saw,
// so that it is that project, changed (the file under the window's name).
bool holdsSomeOf(const ProjectData& seen, const ProjectData& file);

} // namespace projectfile
