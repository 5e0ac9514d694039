#include "exchange/ProjectMerge.h"

#include "app/App.h"

#include "manager/ProjectList.h"
#include "manager/ProjectStore.h"
#include "platform/Files.h"
#include "projectfile/ExchangeFormat.h"
#include "projectwindow/Totals.h"

#include <QFileInfo>

using projectfile::ProjectData;
using projectfile::Row;
namespace sessionCol = sessionMath::sessionCol;

namespace projectMerge {

namespace {

bool saveWithProjectWriter(const QString& dataFolder, const QString& name, const ProjectData& data,
                           QString* error)
{
    bool written = false;
    const QString path =
        projectfile::saveProjectFile(dataFolder, name, data, &written, error, App::projectWriteOptions());
    return !path.isEmpty() && written;
}

// The project in the file, or nothing when the file is no project file.
std::optional<ProjectData> readProject(const QString& path, const projectfile::ReadOptions& options)
{
    projectfile::ReadInfo info;
    ProjectData data = projectfile::readProjectFile(path, options, &info);
    if (!info.opened || !info.isProjectFile)
        return std::nullopt;
    return data;
}

QString unreadable(const QString& name)
{
    return QStringLiteral("\"%1\" could not be read as a project. Nothing was merged.").arg(name);
}

} // namespace

Plan planMerge(const QStringList& rows, int target, const QString& dataFolder)
{
    Plan plan;
    qint64 k = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const QString& text = rows.at(i);
        const QString name = projectList::withoutDefaultMark(text);
        const QString path = platform::isPlainFileName(name) && !dataFolder.isEmpty()
                                 ? platform::child(dataFolder, name)
                                 : QString();
        if (i == target) {
            plan.targetRow = text;
            plan.targetName = name;
            plan.targetPath = path;
            continue;
        }
        Source s{text, name, path, -1};
        if (!path.isEmpty() && QFileInfo(path).isFile())
            s.number = k++;
        plan.sources.append(s);
    }
    return plan;
}

ProjectData mergeProjects(const ProjectData& target, const QList<ProjectData>& sources,
                          const projectfile::ReadOptions& options)
{
    ProjectData out = target;
    for (const ProjectData& source : sources) {
        for (Row r : source.sessions) {
            if (sessionMath::cell(r, sessionCol::Rate).isEmpty())
                sessionMath::setCell(r, sessionCol::Rate, source.rate);
            out.sessions.append(r);
        }
        out.expenses += source.expenses;
        out.flatRates += source.flatRates;
        out.payments += source.payments;
        out.notes = projectfile::appendImportedNotes(out.notes, source.notes);
        out.invoiceNumber = source.invoiceNumber;
    }
    recalcSessionAmounts(out, options);
    return out;
}

void recalcSessionAmounts(ProjectData& data, const projectfile::ReadOptions& options)
{
    totals::SessionOptions s;
    s.rounding = {options.roundOn, options.roundStep};
    s.projectRate = data.rate;
    s.taxOn = data.showTaxes;
    s.taxPercent = data.taxRate;
    totals::recalcTotalMins2(data.sessions, s);
}

RowCounts storedRowCounts(const ProjectData& data)
{
    RowCounts c;
    for (const Row& r : data.sessions)
        if (!sessionMath::cell(r, sessionCol::Date).isEmpty())
            ++c.sessions;
    c.expenses = data.expenses.size();
    c.flatRates = data.flatRates.size();
    c.payments = data.payments.size();
    return c;
}

Outcome runMerge(const Plan& plan, const QString& dataFolder, const Options& options)
{
    Outcome out;
    if (dataFolder.isEmpty() || !QFileInfo(dataFolder).isDir()) {
        out.problem = QStringLiteral("The data folder could not be found. Nothing was merged.");
        return out;
    }
    if (plan.targetPath.isEmpty() || !QFileInfo(plan.targetPath).isFile()) {
        out.problem = QStringLiteral("The project \"%1\" could not be found. Nothing was merged.")
                          .arg(plan.targetName);
        return out;
    }
    const std::optional<ProjectData> target = readProject(plan.targetPath, options.read);
    if (!target) {
        out.problem = unreadable(plan.targetName);
        return out;
    }

    // Every source is read before anything is written.
    QList<ProjectData> sources;
    QList<const Source*> merged;
    for (const Source& s : plan.sources) {
        if (s.number < 0)
            continue;
        if (options.progress)
            options.progress(s.rowText);
        const std::optional<ProjectData> data = readProject(s.path, options.read);
        if (!data) {
            out.problem = unreadable(s.name);
            return out;
        }
        sources.append(*data);
        merged.append(&s);
    }
    if (sources.isEmpty()) {
        out.problem = QStringLiteral("The files of the other projects could not be found. Nothing was merged.");
        return out;
    }

    const ProjectData result = mergeProjects(*target, sources, options.read);
    const SaveFunction save = options.save ? options.save : SaveFunction(saveWithProjectWriter);
    QString error;
    if (!save(dataFolder, plan.targetName, result, &error)) {
        out.problem = QStringLiteral("The merged project \"%1\" could not be saved. Nothing was changed.")
                          .arg(plan.targetName);
        if (!error.isEmpty())
            out.problem += u'\n' + error;
        return out;
    }

    // The sources go only once the saved target is known to hold them.
    const std::optional<ProjectData> saved = readProject(plan.targetPath, options.read);
    if (!saved || storedRowCounts(*saved) != storedRowCounts(result)) {
        out.problem = QStringLiteral("The merged project \"%1\" does not read back with every row. "
                                     "No project was moved to the Trash.")
                          .arg(plan.targetName);
        return out;
    }
    out.merged = true;

    if (!options.removeSources)
        return out;
    for (const Source* s : merged) {
        const projectStore::Transfer r = projectStore::trashMergedProject(s->rowText);
        if (r == projectStore::Transfer::Done)
            out.trashed << s->name;
        else
            out.notTrashed << s->name;
    }
    return out;
}

} // namespace projectMerge
