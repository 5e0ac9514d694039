#pragma once
// The record of what became of the projects of a data folder: every road
// of the application that renames, removes, stores away, merges or makes a
// project anew writes an event into one file of the data folder, which
// every computer sharing the folder reads. A project is then known by this
// record, not guessed from what its file holds (which is exactly what the
// user changes).
//
// The file holds one event a line, its fields split by Tabs:
//     id, kind, from name, to name, when (ISO 8601, UTC), host[, sum[, undoes[, made from]]]
// The last three are written only where the event has them: sum, the sum
// of the project's file as it was renamed or merged, or as it was brought
// back (hexadecimal, platform::bytesSum); undoes, the id of the removal
// that a project brought back undoes; made from, the versions that file
// was made from as the computer that recorded it knows them (each in the
// short form of ProjectVersions.h, newest first, separated by commas), so
// that a window on another computer merges from the newest of them it
// holds. A copy that knows only the first six fields reads the event as
// before. Events are never changed, only added, so two copies of the file join by
// union: a line whose id the file holds already is not added again (a
// conflict copy a file service kept beside the file too: FolderRecords.h). What
// happened since a moment is told by the ids known then, never by the
// times written (computers' clocks differ). Readers skip damaged lines and
// kinds they do not know (a later version may add kinds); writers keep
// them as they are.

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace projectfile {

// The history file's name in the data folder. It holds no " - ", so no
// listing of project files takes it for a project.
inline const QString kProjectHistoryFileName = QStringLiteral("Hourvane Project History");

enum class EventKind {
    Renamed, // from → to: the project file given another name
    Removed, // from: deleted, moved to the Trash or stored away out of the data folder
    Merged,  // from merged into to; from is gone
    Made,    // to: a project made under that name (new, imported, duplicated, a version kept)
    // to: a project that was removed (stored away, deleted, merged into
    // another) brought back under that name, the same project again: a
    // stored project brought back, a restore from the backup. undoes names
    // the removal it undoes ("": whatever last removed a project of that
    // name). A copy that does not know the kind skips it: it reads the
    // project as removed, which it asks about, never as another project.
    BroughtBack,
    // to: a project standing under that name replaced by its copy from the
    // backup (Restore one, Restore All), sum the copy's: the same project,
    // put back on purpose to an earlier version. A copy that does not know
    // the kind skips it, as the file changed by hand.
    Restored,
    // to: a project made under that name in two folders while they were
    // apart, which the folder synchronisation merged into one: undoes names
    // the making (Made) of one of the two, which is this project's own from
    // then on, never another made under its name. One event for each making
    // a folder did not know.
    Joined,
};

struct ProjectEvent {
    QString id;
    EventKind kind = EventKind::Made;
    QString from;
    QString to;
    // The versions the file of `sum` was made from (projectfile::madeFrom,
    // in the short form), newest first; none where not known.
    QStringList madeFrom;
    QDateTime when;
    QString host;
    // The file's sum as it was renamed or merged, as it was brought back
    // or restored, or as it was imported (Made by File > Import Project
    // File); "" when not recorded.
    QByteArray sum;
    QString undoes;  // BroughtBack: the removal's id; Joined: the making's
};

// Data folder/kProjectHistoryFileName; "" when there is no data folder.
QString historyFilePath(const QString& dataFolder);

// The events of the folder's history file in file order (joined with its
// conflict copies); none for an empty folder name, no file or a file that
// cannot be read.
QList<ProjectEvent> readProjectHistory(const QString& dataFolder);
// The same, but nothing for something there that cannot be read (it may
// hold anything), as opposed to no file or one without events.
std::optional<QList<ProjectEvent>> readableProjectHistory(const QString& dataFolder);
// The events of these lines; damaged lines and unknown kinds are skipped.
QList<ProjectEvent> parseProjectHistory(const QStringList& lines);
// The line an event is written as.
QString eventLine(const ProjectEvent& event);

// An event with a fresh id, the time now (UTC) and this computer's name.
ProjectEvent newEvent(EventKind kind, const QString& from, const QString& to);
// The event of a project file brought back under its name in that folder
// (to), undoing the removal that the folder's history records last of a
// project of that name, with none made or brought back there since.
ProjectEvent broughtBackEvent(const QList<ProjectEvent>& all, const QString& to);

// Adds the events to the folder's history file (read again, joined, written
// whole over the very file read). An event with a sum and nothing of what
// it was made from is given what this computer's versions tell of it
// (projectfile::madeFrom). Gives "" when written, else what failed,
// in words for the user. No data folder: nothing is written, "" given.
QString recordProjectEvents(const QString& dataFolder, const QList<ProjectEvent>& events);

// The lines of two copies of the history file joined: first's lines in
// their order, then each of second's whose id first does not hold (lines
// without an id are kept when first lacks the very line).
QStringList joinHistoryLines(const QStringList& first, const QStringList& second);

QSet<QString> eventIds(const QList<ProjectEvent>& events);

// The versions the records of projects merged into the project called
// `name` name (the file each merge took in and what that was made from):
// those projects' versions, none of this one's to merge from.
QSet<QString> versionsMergedInto(const QList<ProjectEvent>& all, const QString& name);

// A field as the history writes it: Tabs, line breaks and backslashes
// escaped, never cut; and read back (nothing for a broken escape).
QString escapedField(const QString& text);
std::optional<QString> unescapedField(const QString& text);

// What became of the project called `name` through the events of `all` that
// are not in `known`, in file order; names compared with platform::sameName.
// Chains are followed: renamed A→B then B→C is Renamed to C; renamed then
// removed is Removed; removed and then made (or another renamed or brought
// back) onto its name is RemovedAndMadeAnew, and so is a project made under
// its name while it stood (its file gone with nothing recorded); merged
// into B, B renamed C is Merged into C. A project removed or merged away and
// brought back (its removal undone) is that project again: Nothing, or
// Renamed where it came back under another form of its name or under a
// name of its own, also after another took its name (broughtBack and sum
// then tell the file it came back as). A project
// renamed away whose old name is taken by another afterwards is the renamed
// one. Renamed back to the very name it had is Nothing. A project made under
// its name while it stood, joined with it (Joined undoing that making: both
// folders made it while apart), is that project still.
struct Fate {
    enum Kind { Nothing, Renamed, Removed, Merged, RemovedAndMadeAnew } kind = Nothing;
    // The name it has now (Renamed), the project it went into (Merged), the
    // name the new project has (RemovedAndMadeAnew).
    QString name;
    // The id of the recorded removal or merge that took it away (Removed,
    // Merged, RemovedAndMadeAnew); "" where its name was taken with no
    // removal recorded.
    QString gone;
    // Renamed, Merged: the sum its file had as it left the name asked about
    // ("" when not recorded), and whether another project took that name
    // since (made, renamed or brought back under it).
    QByteArray sum;
    bool nameTaken = false;
    // Renamed, Merged: the sum the file had as the last step moved it to the
    // name it has now ("" when not recorded, or brought back since).
    QByteArray movedSum;
    // What the file of `sum` was made from, as the event that moved it (or
    // brought it back) records it: ProjectEvent::madeFrom. For a project
    // merged into another that came back since as a copy, what its rows
    // moved from: the file its merge records and what that was made from.
    // Never a version the record of a project merged into it names (that
    // project's, not this one's).
    QStringList madeFrom;
    // Brought back since it went (stored and brought back, restored): the project came back as a copy, maybe older
    // than what a window of it holds. sum is then the sum of that copy
    // (where not recorded: Nothing "", Renamed the sum it left its name
    // with), and kind Nothing or Renamed.
    bool broughtBack = false;
};
Fate fateSince(const QList<ProjectEvent>& all, const QSet<QString>& known, const QString& name);

} // namespace projectfile
