#pragma once
// Bringing the closed projects of a data folder up to date with the
// settings that price their sessions (the rounding), without windows, so
// that what the manager and the reports read of each file is what its
// window will show when it opens.
//
// Each project file that no window holds is read by the project reader
// and its sessions are brought up to date by the rule opening a project
// follows (totals::repriceUnbilledSessions): unbilled sessions timed and
// priced again, billed ones kept as they were billed. The file is written
// with the stored totals of the same settings, and only when that changes
// its bytes, so an unchanged project keeps its time. A file that does not
// read whole (cut short before its last line) is never written: what it
// lost would pass unnoticed. Nothing is written for a file that is no
// project file.

#include "projectfile/ProjectFileFormat.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace projectRepricing {

struct Result {
    QStringList repriced;   // names of the files written with their new figures
    QStringList cutShort;   // names left as they stand: they do not read whole
    QStringList failed;     // "name: why" for a file that could not be read or written
    bool cancelled = false; // step() said stop; the files after it are as they were
};

struct Options {
    projectfile::ReadOptions read;
    projectfile::WriteOptions write;
    // A file whose project a window holds: left to that window.
    std::function<bool(const QString& path)> heldByWindow;
    // Told each file from 1 to the count; false stops the run.
    std::function<bool(int done, int total)> step;
};

Result repriceProjects(const QString& dataFolder, const Options& options);

} // namespace projectRepricing
