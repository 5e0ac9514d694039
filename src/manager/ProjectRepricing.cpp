/*
 * Walks the listed project files of a folder, prices their unbilled sessions again and rewrites
 * those whose figures change. repriceProjects handles order, progress and cancelling, while
 * repriceFile decides about one file and reports an Outcome that is sorted into the Result lists.
 * A failure on one file is noted and the run goes on.
 */
#include "manager/ProjectRepricing.h"

#include "manager/ProjectList.h"
#include "projectwindow/Totals.h"

#include "platform/Files.h"

namespace projectRepricing {

namespace {

enum class Outcome { Unchanged, Repriced, CutShort, Failed };

// Fills why only with Failed; the other outcomes need no reason.
Outcome repriceFile(const QString& path, const Options& options, QString* why)
{
    projectfile::ReadInfo info;
    const projectfile::ProjectData read = projectfile::readProjectFile(path, options.read, &info);
    if (!info.opened) {
        *why = QStringLiteral("it cannot be read");
        return Outcome::Failed;
    }
    // Not a project (no "#@#" line): opening refuses it too.
    if (!info.isProjectFile)
        return Outcome::Unchanged;
    // The rule opening the project follows: what the window will show.
    projectfile::ProjectData repriced = read;
    // Works on the copy, so read keeps the stored figures for the comparison below.
    totals::repriceUnbilledSessions(repriced.sessions, {{options.read.roundOn, options.read.roundStep}, repriced.rate,
                                                        repriced.showTaxes, repriced.taxRate});
    const QStringList lines = projectfile::writeProjectLines(repriced, options.write);
    // Only a change of the figures is written: a file that merely reads
    // back in another form is left to its next save.
    if (lines == projectfile::writeProjectLines(read, options.write))
        return Outcome::Unchanged;
    // Tested after the comparison, so a file cut short is reported only when it would have needed
    // new figures.
    if (!info.complete)
        return Outcome::CutShort;
    bool changed = false;
    if (!platform::writeLinesIfChanged(path, lines, why, &changed)) {
        if (why->isEmpty())
            *why = QStringLiteral("it could not be written");
        return Outcome::Failed;
    }
    return changed ? Outcome::Repriced : Outcome::Unchanged;
}

} // namespace

Result repriceProjects(const QString& dataFolder, const Options& options)
{
    Result result;
    const std::vector<projectList::ListedFile> files = projectList::listProjectFiles(dataFolder);
    const int total = int(files.size());
    int done = 0;
    for (const projectList::ListedFile& f : files) {
        // step is asked before the file is touched: if it returns false at 2 of 3, files 2 and 3
        // stay unchanged. Files held by a window are counted too, so the count reaches the total.
        if (options.step && !options.step(++done, total)) {
            result.cancelled = true;
            break;
        }
        // A held file is passed over without appearing in any list of the result.
        if (options.heldByWindow && options.heldByWindow(f.path))
            continue;
        QString why;
        switch (repriceFile(f.path, options, &why)) {
        case Outcome::Unchanged:
            break;
        case Outcome::Repriced:
            result.repriced << f.name;
            break;
        case Outcome::CutShort:
            result.cutShort << f.name;
            break;
        case Outcome::Failed:
            result.failed << QStringLiteral("%1: %2").arg(f.name, why);
            break;
        }
    }
    return result;
}

} // namespace projectRepricing
