#include "exchange/ProjectMerge.h"

#include "app/App.h"

#include "exchange/DataUpdate.h"
#include "manager/ProjectCreation.h"
#include "manager/ProjectList.h"
#include "manager/ProjectStore.h"
#include "platform/Amount.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "projectfile/ExchangeFormat.h"
#include "projectfile/ProjectVersions.h"
#include "projectwindow/Totals.h"
#include "sidewindows/SideFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QTextDocument>

#include <algorithm>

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

// The project in the file as it stands, or nothing when the file is no
// project file; *read as the reader tells it, either way.
std::optional<ProjectData> readProject(const QString& path, const projectfile::ReadOptions& options,
                                       projectfile::ReadInfo* read = nullptr, QByteArray* sum = nullptr)
{
    projectfile::ReadInfo info;
    ProjectData data = projectfile::readProjectFile(path, options, &info, sum);
    if (read)
        *read = info;
    if (!info.opened || !info.isProjectFile || info.cutShort)
        return std::nullopt;
    return data;
}

QString unreadable(const QString& name)
{
    return QStringLiteral("\"%1\" could not be read as a project. Nothing was merged.").arg(name);
}

bool hasUnbilledSessions(const ProjectData& d)
{
    return std::any_of(d.sessions.cbegin(), d.sessions.cend(), [](const Row& r) { return !r.checked; });
}

QString taxText(const ProjectData& d)
{
    return d.showTaxes ? QStringLiteral("%1 %").arg(d.taxRate.trimmed()) : QStringLiteral("off");
}

bool sameTax(const ProjectData& a, const ProjectData& b)
{
    return a.showTaxes == b.showTaxes
           && (!a.showTaxes || totals::taxPercentValue(a.taxRate) == totals::taxPercentValue(b.taxRate));
}

// Two amounts added, each read as the window reads that figure: in the
// project's currency, given, for a figure the user types ("Fr. 45" is 45 in
// a project in Fr.), as it stands for one worked out (an empty currency).
QString addedAmount(const QString& into, const QString& added, const QString& currency,
                    QString (*format)(double))
{
    const double more = totals::cellAmount(added, currency);
    if (more == 0)
        return into;
    return format(totals::cellAmount(into, currency) + more);
}

// The text the project window's notes field gives back for a text: line
// breaks of every kind as LF, as the window saves them.
QString notesFieldText(const QString& notes)
{
    QTextDocument document;
    document.setPlainText(notes);
    return document.toPlainText();
}

QString totalText(double value) { return platform::format(value, totals::kNegativeTotalPattern); }

// Rows moved into a project keep who they are: each its identity, as its
// own (one worked out from a line without it is written from now on),
// unless a row the project holds already has it, when it is given one of
// its own.
QList<Row> movedIn(QList<Row> rows, const QList<Row>& into)
{
    QSet<quint64> held;
    for (const Row& r : into)
        held.insert(r.id);
    for (Row& r : rows) {
        if (r.id == 0 || held.contains(r.id)) {
            r.id = platform::newIdentity();
            r.splitFrom = 0;
        }
        r.idDerived = false;
        held.insert(r.id);
    }
    return rows;
}

// The decimals of a number as its shortest decimal form writes it (1.004
// has 3, 12 none).
int decimalsOf(double value)
{
    const QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? 0 : int(text.size() - point - 1);
}

// Two distances added, with every decimal they were given (1.004 and 1.004
// make 2.008, not 2.01): the travel amount is priced from the sum, so a
// decimal dropped here would change the amount. Two decimals at least, as
// before; the sum's own float noise (0.1 + 0.2) is rounded away.
QString addedDistance(const QString& into, const QString& added)
{
    const double a = platform::amountValue(into), b = platform::amountValue(added);
    if (b == 0)
        return into;
    constexpr int kMostDecimals = 9;
    const int decimals = std::clamp(std::max(decimalsOf(a), decimalsOf(b)), 2, kMostDecimals);
    return platform::format(a + b, QStringLiteral("-#####0.") + QString(decimals, u'#'));
}

// The same file reached under two rows (a link, a second hard link): its
// rows would be merged into themselves, or the target's own file trashed.
QString sameFileProblem(const QList<std::pair<QString, QString>>& namedPaths)
{
    for (qsizetype i = 0; i < namedPaths.size(); ++i)
        for (qsizetype j = i + 1; j < namedPaths.size(); ++j)
            if (platform::sameItem(namedPaths[i].second, namedPaths[j].second))
                return QStringLiteral("\"%1\" and \"%2\" are one and the same file. Nothing was merged.")
                    .arg(namedPaths[i].first, namedPaths[j].first);
    return QString();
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

std::optional<ReadProject> readAsOpened(const QString& path, const QString& dataFolder, const QString& name,
                                        const projectfile::ReadOptions& options, projectfile::ReadInfo* info,
                                        QByteArray* sum)
{
    projectfile::ReadInfo read;
    std::optional<ProjectData> data = readProject(path, options, &read, sum);
    if (info)
        *info = read;
    if (!data)
        return std::nullopt;
    ReadProject out{std::move(*data), {}, read};
    const qsizetype before = out.data.flatRates.size();
    out.sideFiles = projectfile::takeInOlderSideFiles(dataFolder, name, &out.data.notes, &out.data.flatRates);
    const QString currency = totals::currencyText(out.data.currency, options.currencyChar);
    for (qsizetype i = before; i < out.data.flatRates.size(); ++i)
        totals::recalcFlatRateRow(out.data.flatRates[i], currency);
    projectfile::takeStoredSessions(out.data, options);
    return out;
}

QString mergeProblem(const ProjectData& target, const QString& targetName, const ProjectData& source,
                     const QString& sourceName, const projectfile::ReadOptions& options)
{
    const QString lead = QStringLiteral("\"%1\" cannot be merged into \"%2\": ").arg(sourceName, targetName);
    const QString tail = QStringLiteral(" Nothing was merged.");
    const QString targetCurrency = totals::currencyText(target.currency, options.currencyChar).trimmed();
    const QString sourceCurrency = totals::currencyText(source.currency, options.currencyChar).trimmed();
    if (!platform::sameText(targetCurrency, sourceCurrency))
        return lead
               + QStringLiteral("its currency (%1) is not that of \"%2\" (%3).").arg(sourceCurrency, targetName,
                                                                                   targetCurrency)
               + tail;
    const bool sourceTravels = platform::amountValue(source.travelDistance) != 0;
    if (!sameTax(target, source) && (hasUnbilledSessions(source) || sourceTravels))
        return lead
               + QStringLiteral("its tax (%1) is not that of \"%2\" (%3), and it has %4 the tax applies to.")
                     .arg(taxText(source), targetName, taxText(target),
                          hasUnbilledSessions(source) ? QStringLiteral("unbilled sessions")
                                                      : QStringLiteral("a travel expense"))
               + tail;
    // A travel amount stated without a distance is kept as it stands; it
    // cannot be added to one that the merged distance prices.
    const bool targetTravels = platform::amountValue(target.travelDistance) != 0;
    const QString quotedTarget = QStringLiteral("\"%1\"").arg(targetName);
    if (totals::isStatedTravelAmount(source.travelDistance, source.travelAmount) && targetTravels)
        return lead
               + QStringLiteral("it states a travel amount (%1) without a distance, and %2 has a travel distance.")
                     .arg(source.travelAmount.trimmed(), quotedTarget)
               + tail;
    if (totals::isStatedTravelAmount(target.travelDistance, target.travelAmount) && sourceTravels)
        return lead
               + QStringLiteral("%1 states a travel amount (%2) without a distance, and it has a travel distance.")
                     .arg(quotedTarget, target.travelAmount.trimmed())
               + tail;
    if (sourceTravels && targetTravels
        && totals::cellAmount(source.travelRate, targetCurrency) != totals::cellAmount(target.travelRate, targetCurrency))
        return lead
               + QStringLiteral("its travel rate (%1) is not that of \"%2\" (%3), and both have a travel distance.")
                     .arg(source.travelRate.trimmed(), targetName, target.travelRate.trimmed())
               + tail;
    return QString();
}

ProjectData mergeProjects(const ProjectData& target, const QList<ProjectData>& sources,
                          const projectfile::ReadOptions& options)
{
    ProjectData out = target;
    // The sources have the target's currency (mergeProblem).
    const QString currency = totals::currencyText(target.currency, options.currencyChar);
    bool travels = false;
    for (const ProjectData& source : sources) {
        out.sessions += movedIn(projectfile::sessionsWithRates(source), out.sessions);
        out.expenses += movedIn(source.expenses, out.expenses);
        out.flatRates += movedIn(source.flatRates, out.flatRates);
        out.payments += movedIn(source.payments, out.payments);
        out.notes = projectfile::appendImportedNotes(out.notes, source.notes);
        if (!source.invoiceNumber.trimmed().isEmpty())
            out.invoiceNumber = source.invoiceNumber;
        // The grand total of each project counts its balance, its discount
        // and its travel amount; the merged one counts them all.
        out.balance = addedAmount(out.balance, source.balance, currency, totals::signedMoney);
        out.discount = addedAmount(out.discount, source.discount, currency, totals::signedMoney);
        if (platform::amountValue(source.travelDistance) != 0
            && platform::amountValue(out.travelDistance) == 0)
            out.travelRate = source.travelRate;
        out.travelDistance = addedDistance(out.travelDistance, source.travelDistance);
        // An amount stated without a distance is added as it stands, read
        // as the expenses total reads it (a figure worked out, never typed,
        // so no currency of the project's is taken off it); the others are
        // priced from the merged distance below.
        if (totals::isStatedTravelAmount(source.travelDistance, source.travelAmount))
            out.travelAmount = addedAmount(out.travelAmount, source.travelAmount, QString(), totalText);
        else
            travels = travels || platform::amountValue(source.travelDistance) != 0;
    }
    // Written as the window computes and writes them, so that the merged
    // project's first opening changes nothing: the travel amount is the
    // merged distance at the rate with the tax taken once (which may differ
    // by a cent from the sum of the sources' rounded amounts), and the
    // notes are the text the notes field gives back (CR LF as LF).
    if (travels)
        out.travelAmount =
            totals::travelExpense(out.travelDistance, out.travelRate, out.showTaxes, out.taxRate, currency);
    out.notes = notesFieldText(out.notes);
    projectfile::takeStoredSessions(out, options);
    return out;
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
    QList<const Source*> merged;
    QList<std::pair<QString, QString>> files{{plan.targetName, plan.targetPath}};
    for (const Source& s : plan.sources) {
        if (s.number < 0)
            continue;
        merged.append(&s);
        files.append({s.name, s.path});
    }
    if (merged.isEmpty()) {
        out.problem = QStringLiteral("The files of the other projects could not be found. Nothing was merged.");
        return out;
    }
    out.problem = sameFileProblem(files);
    if (!out.problem.isEmpty())
        return out;
    // An open Files window of one of them writes what the user changed
    // first, and never again at a source's place.
    for (const auto& [name, path] : std::as_const(files))
        if (!projectStore::saveLinksBeforeMove(path)) {
            out.problem = QStringLiteral("The resource links of \"%1\" could not be saved. Nothing was merged.").arg(name);
            return out;
        }

    // Every project is read, with its older side files and its resource
    // links, before anything is written; a side file that cannot be read
    // would be left behind with no project.
    QList<QList<sideFiles::Link>> links;
    const auto read = [&](const QString& path, const QString& name,
                          QByteArray* sum = nullptr) -> std::optional<ReadProject> {
        std::optional<ReadProject> p = readAsOpened(path, dataFolder, name, options.read, nullptr, sum);
        if (!p)
            out.problem = unreadable(name);
        else if (const auto held = std::find_if(p->data.running.cbegin(), p->data.running.cend(),
                                                [](const auto& r) { return projectfile::heldElsewhere(r.mark); });
                 held != p->data.running.cend())
            out.problem = projectfile::timedElsewhereText(name, held->mark) + QStringLiteral(" Nothing was merged.");
        else if (!p->sideFiles.unreadable.isEmpty())
            out.problem = QStringLiteral("The older side file \"%1\" of \"%2\" could not be read. Nothing was merged.")
                              .arg(QFileInfo(p->sideFiles.unreadable.first()).fileName(), name);
        else if (const auto l = sideFiles::readLinkListFile(sideFiles::linkListFile(dataFolder, name)))
            links << *l;
        else
            out.problem = QStringLiteral("The resource links of \"%1\" (File Lists/%1) could not be read. "
                                         "Nothing was merged.")
                              .arg(name);
        return out.problem.isEmpty() ? p : std::nullopt;
    };
    // (The target's sum as read: the merged project is written over that.)
    QByteArray targetSum;
    const std::optional<ReadProject> target = read(plan.targetPath, plan.targetName, &targetSum);
    if (!target)
        return out;
    QList<ReadProject> sources;
    QList<QByteArray> sourceSums;
    for (const Source* s : merged) {
        if (options.progress)
            options.progress(s->rowText);
        std::optional<ReadProject> data = read(s->path, s->name, &sourceSums.emplace_back());
        if (!data)
            return out;
        // Its mark goes with the merge: the user is told what its row books.
        const auto told = projectfile::unfinishedSessionMessage(s->name, data->data);
        if (!told.first.isEmpty())
            out.unfinished.append(told);
        sources.append(std::move(*data));
    }

    // A source whose figures cannot live in the target stops the merge
    // before anything is written; each is compared with the target as
    // merged so far (it may have taken a travel rate from an earlier one).
    ProjectData result = target->data;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        out.problem = mergeProblem(result, plan.targetName, sources[i].data, merged[i]->name, options.read);
        if (!out.problem.isEmpty())
            return out;
        result = mergeProjects(result, {sources[i].data}, options.read);
    }

    // The sources' resource links join the target's list (each once). The
    // joined list is written whole beside its place before the target is
    // saved: a folder that is full or read-only stops the merge here, with
    // nothing changed. It takes its place as a file of its own, so that a
    // list that was a link (to a source's list, which goes to the Trash)
    // is replaced, never written through.
    const QString listPlace = sideFiles::linkListFile(dataFolder, plan.targetName);
    QList<sideFiles::Link> joined = links.value(0);
    for (qsizetype i = 1; i < links.size(); ++i)
        joined = sideFiles::joinedLinks(joined, links.at(i));
    QString joinedList;
    if (joined != links.value(0) || platform::itemInfo(listPlace).kind == platform::ItemKind::Link) {
        joinedList = platform::hiddenName(QFileInfo(listPlace).absolutePath(), QStringLiteral("copy"));
        QString linksError;
        if (!sideFiles::writeLinkListFile(joinedList, joined, &linksError)) {
            out.problem = QStringLiteral("The resource links of the other projects could not be added to those "
                                         "of \"%1\": %2 Nothing was merged.")
                              .arg(plan.targetName, linksError);
            return out;
        }
    }
    const auto dropJoinedList = [&joinedList] {
        if (!joinedList.isEmpty())
            QFile::remove(joinedList);
    };

    // A target of an older layout is written in the present one as its
    // opening would write it: the file as it came is kept first, and the
    // user told; where it cannot be, nothing is merged.
    if (target->read.olderFooterLines != 0) {
        QString why;
        if (dataUpdate::keepOlderFile(plan.targetPath, dataFolder, target->data, target->read, &out.brought, &why)
                .isEmpty()) {
            dropJoinedList();
            out.problem = QStringLiteral("\"%1\" was saved in an older layout, which the merge brings to the "
                                         "present one. A copy of it as it is could not be kept first (%2). "
                                         "Nothing was merged.")
                              .arg(plan.targetName, why);
            return out;
        }
    }

    // The target takes a source's invoice number: the number it held stays
    // given (each source's is kept as it goes).
    if (result.invoiceNumber != target->data.invoiceNumber)
        if (const QString why = projectCreation::recordNumbersHeld(dataFolder, QStringList{plan.targetName});
            !why.isEmpty())
            out.numberNotRecorded = why;
    const SaveFunction save = options.save ? options.save : SaveFunction(saveWithProjectWriter);
    QString error;
    if (!save(dataFolder, plan.targetName, result, &error)) {
        dropJoinedList();
        out.problem = QStringLiteral("The merged project \"%1\" could not be saved. Nothing was changed.")
                          .arg(plan.targetName);
        if (!error.isEmpty())
            out.problem += u'\n' + error;
        return out;
    }

    // The sources go only once the saved target is known to hold them.
    QByteArray mergedSum;
    const std::optional<ProjectData> saved = readProject(plan.targetPath, options.read, nullptr, &mergedSum);
    if (!saved || storedRowCounts(*saved) != storedRowCounts(result)) {
        dropJoinedList();
        out.problem = QStringLiteral("The merged project \"%1\" does not read back with every row. "
                                     "No project was moved to the Trash.")
                          .arg(plan.targetName);
        return out;
    }
    // A version this computer wrote over the project merged into, as the
    // merge read it, that took in the rows of the projects merged in: what a
    // window of any of them on another computer follows a later rename,
    // store and bring-back or restore from, a version of its own project
    // (the rows moved in being rows added to the project merged into).
    // (Its sum is that of the bytes just read back, the lines kept with it.)
    const QString versions = projectfile::versionsFolder();
    const QString host = platform::services().hostName();
    projectfile::keepVersion(versions, {mergedSum, host, true, targetSum},
                             projectfile::writeProjectLines(*saved, App::projectWriteOptions()));
    projectfile::keepMovedIn(versions, host, mergedSum, sourceSums);
    out.merged = true;

    // The target's file now holds what its side files held; a source's side
    // files go with it.
    const auto trashSideFiles = [&out](const QStringList& paths) {
        for (const QString& path : paths)
            if (!platform::moveToTrash(path))
                out.notTrashed << QFileInfo(path).fileName();
    };
    trashSideFiles(target->sideFiles.taken);

    // The joined list takes its place before any source goes: a source
    // whose links are not there stays.
    QString linksError;
    const bool linksJoined = joinedList.isEmpty() || platform::replaceWith(joinedList, listPlace, &linksError);
    if (!linksJoined) {
        dropJoinedList();
        out.linksProblem = QStringLiteral("The resource links of the other projects could not be added to those "
                                          "of \"%1\": %2")
                               .arg(plan.targetName, linksError);
    }
    if (!options.removeSources)
        return out;
    for (qsizetype i = 0; i < merged.size(); ++i) {
        const Source* s = merged[i];
        if (!linksJoined) {
            out.notTrashed << s->name;
            continue;
        }
        const projectStore::Transfer r = projectStore::trashMergedProject(s->rowText, plan.targetName);
        if (r == projectStore::Transfer::Done) {
            out.trashed << s->name;
            // Every side file of its name goes with it (its links are in the
            // target's list now, its older side files in the target's file).
            out.notTrashed << projectStore::trashSideFiles(dataFolder, s->name);
        } else {
            out.notTrashed << s->name;
        }
    }
    return out;
}

} // namespace projectMerge
