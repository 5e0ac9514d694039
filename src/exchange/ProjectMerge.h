#pragma once
// The project merge as plain functions: the rows and notes of several
// projects of the data folder appended to one of them, the target.
//
// The merge works on the projects as their data files hold them (read
// whole by the project reader, with their older side files taken in as
// opening a project takes them), not on exchange lines: billed marks,
// minutes, categories, flat-rate tax and totals and the payments travel
// with the rows, and a session without a rate of its own keeps its
// project's rate. The merged grand total is the sum of the projects' grand
// totals: balances, discounts and travel distances are added, and a source
// whose figures cannot live in the target (another tax for its unbilled
// sessions or its travel, another travel rate, another currency) refuses
// the merge, as do two rows that are one file. The merged target is built
// whole in memory and written once, atomically; then it is read back, and
// only when it holds every row are the merged sources (and the side files
// taken in) moved to the Trash, after their resource links have joined
// the target's list. Any step that fails stops the merge before
// anything is trashed, and a failure before the write leaves every file as
// it was. Nothing is read from or left in a temporary folder, so nothing of
// an earlier merge can find its way into this one. A project whose session
// another running copy of the application times (projectfile::
// heldElsewhere) refuses the merge; a source whose session a crash or a
// kill left running is merged as its file books it, and the user is told,
// as opening it would have told.

#include "exchange/DataUpdate.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/SideFiles.h"

#include <functional>

namespace projectMerge {

// One row of the merge list other than the target.
struct Source {
    QString rowText;    // as the list shows it (the default mark included)
    QString name;       // the project file's name
    QString path;       // the file in the data folder
    qint64 number = -1; // merge order from 0, in list order; -1: no file, not merged
};

struct Plan {
    QString targetRow;
    QString targetName;
    QString targetPath;
    QList<Source> sources; // in list order
};

// The plan for the merge list's rows with the target at index target. The
// sources whose files exist are numbered 0, 1, 2 ... in list order; a source
// whose file is missing (or whose name is no plain file name) gets no number.
Plan planMerge(const QStringList& rows, int target, const QString& dataFolder);

// A project as opening it gives it, without a window: read by the project
// reader, the older side files of the project named name taken in (their
// flat-rate items given tax and total), the sessions taken as opening
// takes them (projectfile::takeStoredSessions). Nothing when the file is no project
// file. The side files stay where they are (sideFiles.taken). *info, when
// given, is what that one reading told of the file, whole or not, so that a
// caller learns why a file was refused without reading it again; *sum, when
// given, the sum of the bytes it read (platform::bytesSum).
struct ReadProject {
    projectfile::ProjectData data;
    projectfile::SideFileIntake sideFiles;
    projectfile::ReadInfo read; // what the reader told of the file (an older layout's footer, its tax)
};
std::optional<ReadProject> readAsOpened(const QString& path, const QString& dataFolder, const QString& name,
                                        const projectfile::ReadOptions& options,
                                        projectfile::ReadInfo* info = nullptr, QByteArray* sum = nullptr);

// Why source cannot be merged into target, a whole sentence naming both
// projects and what differs; "" when it can: another tax (on or off, or
// another percentage, compared as numbers) while the source has unbilled
// sessions or a travel distance, another travel rate while both have a
// travel distance, a travel amount stated without a distance
// (totals::isStatedTravelAmount) in one while the other has a distance,
// another currency.
QString mergeProblem(const projectfile::ProjectData& target, const QString& targetName,
                     const projectfile::ProjectData& source, const QString& sourceName,
                     const projectfile::ReadOptions& options);

// The target with the sources appended in order: their session, expense,
// flat-rate and payment rows as they are (billed marks kept), each
// session without a rate given its project's rate; for each source two line
// breaks and its notes after the target's notes; the invoice number of the
// last source that has one (blanks only are none); balances, discounts,
// travel distances added, a distance with every decimal its sources give
// (a target without a distance takes the travel rate of the first source
// with one); the travel amount is then the merged distance at the rate with
// the tax computed once, as the window computes it, which may differ by a
// cent from the sum of the sources' amounts, while amounts stated without a
// distance are added as they stand. The
// notes are written as the window's notes field gives them back (CR LF as
// LF) and the unbilled session amounts computed again, so that the merged
// project's first opening changes nothing. Each source is expected to pass mergeProblem() against
// the target merged so far.
projectfile::ProjectData mergeProjects(const projectfile::ProjectData& target,
                                       const QList<projectfile::ProjectData>& sources,
                                       const projectfile::ReadOptions& options);


// Rows of a project as its data file keeps them (a session without a date
// is not written).
struct RowCounts {
    qsizetype sessions = 0, expenses = 0, flatRates = 0, payments = 0;
    bool operator==(const RowCounts&) const = default;
};
RowCounts storedRowCounts(const projectfile::ProjectData& data);

using SaveFunction = std::function<bool(const QString& dataFolder, const QString& name,
                                        const projectfile::ProjectData& data, QString* error)>;

struct Options {
    bool removeSources = true;
    projectfile::ReadOptions read;
    // Told the row text of each source as it is read.
    std::function<void(const QString& rowText)> progress;
    // Writes the merged target; empty: projectfile::saveProjectFile.
    SaveFunction save;
};

struct Outcome {
    bool merged = false;    // the target holds the merged rows
    QString problem;        // what stopped the merge, a whole sentence; "" when none
    QStringList trashed;    // sources moved to the Trash
    QStringList notTrashed; // merged sources (or their side files) that could not be moved there
    // Why the sources' resource links could not join the target's list, a
    // whole sentence ("" when they did); the sources then stay.
    QString linksProblem;
    // Why the invoice number the target held before it took a source's
    // could not be recorded as given ("" when it was, or stayed).
    QString numberNotRecorded;
    // For each merged source a crash or a kill left a session running in:
    // what the user is told (projectfile::unfinishedSessionMessage).
    QList<std::pair<QString, QString>> unfinished;
    // A target of an older layout, kept as it came before the merged
    // project was written in the present layout (dataUpdate::
    // keepOlderFile): what the user is told; empty for any other target.
    dataUpdate::LayoutNotice brought;
};

Outcome runMerge(const Plan& plan, const QString& dataFolder, const Options& options);

} // namespace projectMerge
