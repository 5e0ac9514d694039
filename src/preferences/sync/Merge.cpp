// What a run does with a project that both folders changed since the
// pair's last run: merged from the version both held then, as two windows'
// saves on one folder are; and with one that a folder merged into another,
// or removed and made anew, while the other folder changed it.

#include "preferences/sync/Run.h"

#include "app/App.h"
#include "projectfile/ExchangeFormat.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectMerge3.h"
#include "projectfile/ProjectValues.h"
#include "projectwindow/controls/FileLister.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace folderSync {

namespace {

using projectfile::EventKind;
using projectfile::Fate;
using projectfile::ProjectData;

bool isProjectName(const QString& rel) { return !rel.contains(u'/') && FileLister::isProjectName(rel); }

// A project file read as the application reads it, with the sum of the
// bytes read (what a write over it expects to find there) and how whole it
// reads (as projectfile::wholenessOf judges it, from the same reading).
struct ReadProject {
    ProjectData data;
    QByteArray seen;
    projectfile::Wholeness wholeness = projectfile::Wholeness::Cut;
};

std::optional<ReadProject> readProject(const QString& path, const projectfile::RowMemo* memo = nullptr,
                                       bool summed = true)
{
    ReadProject read;
    projectfile::ReadInfo info;
    read.data = projectfile::readProjectFile(path, App::projectReadOptions(), &info, summed ? &read.seen : nullptr,
                                             memo);
    if (!info.opened)
        return std::nullopt;
    read.wholeness = !info.isProjectFile || info.cutShort ? projectfile::Wholeness::Cut
                     : info.olderFooterLines != 0       ? projectfile::Wholeness::Older
                                                        : projectfile::Wholeness::Present;
    return read;
}

// Read whole: nothing for a file no reader takes whole.
std::optional<ReadProject> readWhole(const QString& path, bool presentLayout,
                                     const projectfile::RowMemo* memo = nullptr)
{
    std::optional<ReadProject> read = readProject(path, memo);
    if (!read || !projectfile::takenWhole(read->wholeness, presentLayout, std::nullopt))
        return std::nullopt;
    return read;
}

// The version both folders held, its rows kept for reading the two sides;
// its bytes read as the project file's own are (a file of single-byte text
// holds the same rows in both).
ProjectData readVersionData(const QByteArray& bytes, projectfile::RowMemo* memo)
{
    return projectfile::readProjectText(platform::decodedText(bytes), App::projectReadOptions(), nullptr, memo);
}

QStringList linesOf(const QByteArray& bytes) { return platform::splitLines(platform::decodedText(bytes)); }

// The project `values` with the rows of `rows`, each session with the rate
// it was charged at in its own project (as Merge Projects takes them in).
ProjectData withRowsOf(ProjectData values, const ProjectData& rows)
{
    values.sessions = projectfile::sessionsWithRates(rows);
    values.running = rows.running;
    values.expenses = rows.expenses;
    values.flatRates = rows.flatRates;
    values.payments = rows.payments;
    return values;
}

// Whether two versions of a project differ in its own values (notes, rate,
// status...), whatever their rows and wherever their windows stood.
bool ownValuesDiffer(ProjectData a, ProjectData b)
{
    const auto bare = [](ProjectData& d) {
        d.sessions.clear();
        d.running.clear();
        d.expenses.clear();
        d.flatRates.clear();
        d.payments.clear();
        d.windowLeft = d.windowTop = d.windowWidth = d.windowHeight = d.pageSetup = QString();
        d.controllerLeft = d.controllerTop = d.screenIndex = 0;
    };
    bare(a);
    bare(b);
    return projectfile::writeProjectLines(a) != projectfile::writeProjectLines(b);
}

// What `now` changed since `was`: its own values, and the rows it holds
// that `was` does not hold as they are (added or changed), each as many
// times more as `now` holds it (rows alike count), with their running
// marks.
ProjectData changedSince(const ProjectData& was, const ProjectData& now)
{
    const auto key = [](const projectfile::Row& r) { return r.cells.join(u'\x1f') + (r.checked ? u'1' : u'0'); };
    ProjectData out = now;
    out.running.clear();
    const auto keep = [&](QList<projectfile::Row> ProjectData::*list) {
        QHash<QString, int> held;
        for (const projectfile::Row& r : was.*list)
            ++held[key(r)];
        (out.*list).clear();
        for (qsizetype i = 0; i < (now.*list).size(); ++i) {
            const projectfile::Row& r = (now.*list).at(i);
            if (int& n = held[key(r)]; n > 0) {
                --n;
                continue;
            }
            if (list == &ProjectData::sessions)
                if (const projectfile::RunningSession* running = projectfile::runningAt(now, i))
                    out.running.append({out.sessions.size(), running->mark});
            (out.*list).append(r);
        }
    };
    keep(&ProjectData::sessions);
    keep(&ProjectData::expenses);
    keep(&ProjectData::flatRates);
    keep(&ProjectData::payments);
    return out;
}

} // namespace

std::optional<QByteArray> Run::baseOf(const QString& rel, bool* damaged) const
{
    if (damaged)
        *damaged = false;
    const auto base = basesOld.constFind(rel);
    const auto was = old.constFind(rel);
    if (basesAt.isEmpty() || base == basesOld.cend() || was == old.cend())
        return std::nullopt;
    std::optional<QByteArray> bytes;
    if (Base::sameRecorded(base->was, *was))
        bytes = versions.read(base->sum);
    if (damaged)
        *damaged = !bytes;
    return bytes;
}

bool Run::asBothHeld(int side, const QString& rel) const
{
    const std::optional<QByteArray> base = baseOf(rel);
    const std::optional<QByteArray> bytes = base ? platform::fileBytes(path(side, rel)) : std::nullopt;
    return bytes && (*bytes == *base || linesOf(*bytes) == linesOf(*base));
}

bool Run::madeInBoth(const QString& rel) const
{
    if (!history.read())
        return false;
    for (int side = 0; side < 2; ++side) {
        // Made there since, under the name still: where the record knew a
        // project of the name, that one removed first in both.
        const Fate fate = projectfile::fateSince(history.events[side], history.known, rel);
        const bool madeThere = fate.kind == Fate::RemovedAndMadeAnew && platform::sameName(fate.name, rel);
        if (!madeThere && (fate.kind != Fate::Nothing || old.contains(rel)))
            return false;
        // The last event that put a project under the name is a making
        // the other folder does not know.
        const projectfile::ProjectEvent* last = nullptr;
        for (const projectfile::ProjectEvent& e : history.events[side])
            if ((e.kind == EventKind::Made || e.kind == EventKind::Renamed || e.kind == EventKind::BroughtBack) &&
                !history.known.contains(e.id) && platform::sameName(e.to, rel))
                last = &e;
        if (!last || last->kind != EventKind::Made || history.at[1 - side].contains(last->id))
            return false;
    }
    return true;
}

int Run::cameBackIn(const QString& rel) const
{
    if (!history.read())
        return -1;
    int back = -1;
    for (int side = 0; side < 2; ++side) {
        // Nothing recorded there since that takes the name from the project.
        if (projectfile::fateSince(history.events[side], history.known, rel).kind != Fate::Nothing)
            return -1;
        // The last event that put a project under the name there: none, or
        // the bring-back undoing a removal both folders had met.
        const projectfile::ProjectEvent* last = nullptr;
        for (const projectfile::ProjectEvent& e : history.events[side])
            if ((e.kind == EventKind::Made || e.kind == EventKind::Renamed || e.kind == EventKind::BroughtBack) &&
                !history.known.contains(e.id) && platform::sameName(e.to, rel))
                last = &e;
        if (!last)
            continue;
        if (last->kind != EventKind::BroughtBack || !history.known.contains(last->undoes))
            return -1;
        back = side;
    }
    return back;
}

void Run::keepBase(const QString& rel, const Pair& noted)
{
    basesNow.remove(rel);
    if (basesAt.isEmpty() || !isProjectName(rel) || noted[0].kind != ItemKind::File ||
        noted[1].kind != ItemKind::File || noted[0].size != noted[1].size)
        return;
    // Written by this run in one folder and copied from there to the other.
    if (written && written->rel == rel && written->bytes.size() == noted[0].size) {
        versions.keep(written->sum, written->bytes);
        basesNow.insert(rel, Base{noted, written->sum});
        return;
    }
    const std::optional<QByteArray> bytes = platform::fileBytes(path(0, rel));
    if (!bytes || bytes->size() != noted[0].size)
        return;
    const QString sum = versionSum(*bytes);
    if (!sides.holds(1, rel, *bytes, sum))
        return;
    versions.keep(sum, *bytes);
    basesNow.insert(rel, Base{noted, sum});
}

bool Run::carryBase(const QString& rel)
{
    const auto base = basesOld.constFind(rel);
    if (base == basesOld.cend())
        return false;
    basesNow.insert(rel, *base);
    return true;
}

bool Run::onlyPlaced(int side, const QString& rel) const
{
    const std::optional<QByteArray> base = baseOf(rel);
    const std::optional<QByteArray> bytes = base ? platform::fileBytes(path(side, rel)) : std::nullopt;
    if (!bytes)
        return false;
    // The very version, whatever its time (put back by a restore too), is
    // no change.
    if (*bytes == *base)
        return true;
    const QStringList was = linesOf(*base);
    const QStringList now = linesOf(*bytes);
    return now == was || projectfile::differOnlyInPlacement(was, now);
}

bool Run::mergeProject(const Item& it)
{
    // The same bytes on both sides (a copy a stopped run made) are settled
    // as they are.
    if (!isProject(it, 0) || !isProject(it, 1) || sides.sameBytes(it))
        return false;
    const auto notMerged = [&](Unmerged::Why why, int side = -1) {
        report.unmerged << Unmerged{it.rel, why, side + 1};
        return false;
    };
    for (int side = 0; side < 2; ++side)
        if (history.unreadable[side])
            return notMerged(Unmerged::HistoryUnreadable, side);
    // Made in both folders while they were apart: the changes of both to an
    // empty project, every row of both once.
    const bool madeBoth = !renamedFrom.contains(it.rel) && madeInBoth(it.rel);
    // New in both, one of them the project brought back after a removal the
    // pair had met (a deletion by mistake, which the other folder's change
    // kept there): the project coming back. What the pair held of it went
    // with the removal: it merges from what the copy brought back and the
    // other folder's version both hold, so every row of either stays once,
    // and where both hold one differently (billed there since) the other
    // folder's work is kept over the copy.
    const int cameBack = !madeBoth && !old.contains(it.rel) ? cameBackIn(it.rel) : -1;
    std::optional<QByteArray> base;
    if (!madeBoth && cameBack < 0) {
        // New in both, with nothing recorded that tells them one project:
        // they may be two.
        if (!old.contains(it.rel))
            return notMerged(Unmerged::NewInBoth);
        // One removed and made anew on a side since (or made there under a
        // name the other's project had) is another project: nothing of it
        // is merged into the earlier one. A recorded rename this run
        // followed is the project's own.
        const QString recorded = renamedFrom.value(it.rel, it.rel);
        for (int side = 0; side < 2; ++side) {
            const Fate fate = projectfile::fateSince(history.events[side], history.known, recorded);
            if (fate.kind != Fate::Nothing && !(fate.kind == Fate::Renamed && platform::sameName(fate.name, it.rel)))
                return notMerged(Unmerged::OtherProject, side);
        }
        bool damaged = false;
        base = baseOf(it.rel, &damaged);
        if (!base)
            return notMerged(damaged ? Unmerged::VersionDamaged : Unmerged::NoVersion);
    }
    // The version both held is read first: the two sides share most of its
    // rows, which they then take as read (projectfile::RowMemo). Each side
    // whole, as the rules for a project cut short judge it (an older
    // layout's file beside one of the present layout is not).
    projectfile::RowMemo memo;
    ProjectData was = base ? readVersionData(*base, &memo) : ProjectData();
    // Where both changed one thing differently, the version changed last
    // is the one kept, as the newer one is of any item (the other folder's
    // over a copy brought back); it is written over only as read.
    const int mine = cameBack >= 0 ? 1 - cameBack : changedLast(it);
    const int theirs = 1 - mine;
    std::optional<ReadProject> read[2];
    for (int side = 0; side < 2; ++side)
        if (!(read[side] = readProject(path(side, it.rel), &memo, side == mine)))
            return notMerged(Unmerged::NotWhole, side);
    for (int side = 0; side < 2; ++side)
        if (!projectfile::takenWhole(read[side]->wholeness, presentLayout(), read[1 - side]->wholeness))
            return notMerged(Unmerged::NotWhole, side);
    if (cameBack >= 0)
        was = projectfile::rowsHeldBy(read[theirs]->data, read[mine]->data);
    const projectfile::MergeResult merge = projectfile::mergeProjects(was, read[theirs]->data, read[mine]->data);
    // The rows both held as they were keep their lines.
    const QStringList lines = projectfile::writeProjectLines(merge.merged, App::projectWriteOptions(), &memo);
    QString error;
    QByteArray sum;
    switch (platform::writeLinesOver(path(mine, it.rel), lines, read[mine]->seen, &sum, &error)) {
    case platform::WriteOver::Written:
    case platform::WriteOver::Held:
        break;
    case platform::WriteOver::ChangedSince:
    case platform::WriteOver::Gone:
        // Written meanwhile (a window saving it): nothing is put over that.
        fail(path(mine, it.rel), QStringLiteral("it changed while it was being synchronized; synchronize again"));
        keepOld(it.rel);
        return true;
    case platform::WriteOver::Failed:
        fail(path(mine, it.rel), error);
        keepOld(it.rel);
        return true;
    }
    sides.forget(mine, it.rel);
    sides.dropNote(mine, it.rel);
    Item merged = it;
    merged.cur[mine] = sides.stateAt(mine, it.rel);
    // The other version is whole in the merged one but for the rows kept
    // with the values of this one: then it goes to the Trash, named.
    const bool overruled = !merge.kept.isEmpty();
    const qsizetype failed = report.failed.size();
    written = Written{it.rel, (lines.join(u'\n') + u'\n').toUtf8(), QString::fromLatin1(sum.toHex().left(32))};
    // The merge names the two sides as a window does ("here", "elsewhere"):
    // told by their folders.
    QStringList kept = merge.kept;
    for (QString& row : kept)
        row.replace(QStringLiteral("\" here (kept)"), QStringLiteral("\" in Folder %1 (kept)").arg(mine + 1))
            .replace(QStringLiteral("\" elsewhere"), QStringLiteral("\" in Folder %1").arg(theirs + 1));
    QStringList billed = merge.billedChanged;
    for (QString& row : billed)
        for (const QString& what : {QStringLiteral(": billed "), QStringLiteral(" given to the sessions "),
                                    QStringLiteral(": split "), QStringLiteral(" as charged ")})
            row.replace(what + QStringLiteral("here"), what + QStringLiteral("in Folder %1").arg(mine + 1))
                .replace(what + QStringLiteral("elsewhere"), what + QStringLiteral("in Folder %1").arg(theirs + 1));
    if (copyOver(merged, mine, overruled) && report.failed.size() == failed) {
        report.merged << MergedProject{it.rel, kept, overruled ? theirs + 1 : 0, billed, madeBoth};
        // Made in both, now one: the making of each is the project's own to
        // a reader that knew the other's.
        for (int side = 0; madeBoth && side < 2; ++side)
            for (const projectfile::ProjectEvent& e : std::as_const(history.events[side]))
                if (e.kind == EventKind::Made && !history.known.contains(e.id) &&
                    !history.at[1 - side].contains(e.id) && platform::sameName(e.to, it.rel)) {
                    projectfile::ProjectEvent joined = projectfile::newEvent(EventKind::Joined, {}, it.rel);
                    joined.undoes = e.id;
                    history.added << joined;
                    historyDue = true;
                }
    }
    written.reset();
    return true;
}

void Run::settleRecordedRemovals()
{
    if (!trusted || !history.read())
        return;
    QStringList projects;
    for (auto it = old.cbegin(); it != old.cend(); ++it)
        if (isProjectName(it.key()) && it.value()[0].kind == ItemKind::File && it.value()[1].kind == ItemKind::File)
            projects << it.key();
    for (const QString& rel : std::as_const(projects)) {
        for (int a = 0; a < 2; ++a) {
            const int b = 1 - a;
            const Fate fate = projectfile::fateSince(history.events[a], history.known, rel);
            if ((fate.kind != Fate::Merged && fate.kind != Fate::RemovedAndMadeAnew) ||
                projectfile::fateSince(history.events[b], history.known, rel).kind != Fate::Nothing)
                continue;
            const State held = sides.stateAt(b, rel);
            // Made anew in folder a, and the earlier project gone from b
            // since (kept apart by a run stopped before its end): what the
            // record knew under the name has gone from both, and the new
            // one is new to it.
            if (held.kind == ItemKind::Missing && fate.kind == Fate::RemovedAndMadeAnew &&
                platform::sameName(fate.name, rel)) {
                old.remove(rel);
                basesOld.remove(rel);
                oldByCase.reset();
                break;
            }
            if (held.kind != ItemKind::File)
                continue;
            const bool unchanged = sides.unchanged(b, rel, held, old.value(rel)[b]);
            // Merged away, and unchanged in the other folder since: the
            // rules carry the removal as any other.
            if (fate.kind == Fate::Merged && unchanged)
                continue;
            const std::optional<QByteArray> base = unchanged ? std::nullopt : baseOf(rel);
            if (!unchanged && (!base || projectfile::takenWhole(path(b, rel), presentLayout()) != true))
                continue;
            const bool placed = unchanged || onlyPlaced(b, rel);
            if (fate.kind == Fate::Merged) {
                // Only looked at there: the removal stands (settleBoth).
                if (!placed)
                    mergeInto(rel, a, fate.name, *base);
                break;
            }
            // Removed and made anew: the new project is the one under the
            // name in folder a, made there or renamed onto it (which
            // follows once the earlier project has left the name).
            if (!platform::sameName(fate.name, rel))
                break;
            if (!placed && keepApart(rel, b, fate.gone, *base))
                break;
            // The earlier project, unchanged there or only looked at, goes
            // as it went in folder a; the new one is then new to the
            // record, and goes to b.
            QString why;
            if (!platform::movedToTrash(path(b, rel), platform::child(sides.root[b], versionName(rel, b)), &why)) {
                fail(path(b, rel), QStringLiteral("removed in the other folder, but it could not be moved to the "
                                                  "Trash (%1)")
                                       .arg(why));
                break;
            }
            ++report.trashed;
            report.removed << Displaced{rel, b + 1};
            sides.forget(b, rel);
            old.remove(rel);
            basesOld.remove(rel);
            oldByCase.reset();
            break;
        }
    }
}

void Run::mergeInto(const QString& rel, int a, const QString& into, const QByteArray& base)
{
    const int b = 1 - a;
    if (!isProjectName(into) || !platform::isPlainFileName(into) ||
        platform::itemInfo(path(a, into)).kind != ItemKind::File)
        return;
    projectfile::RowMemo memo;
    const ProjectData was = readVersionData(base, &memo);
    const std::optional<ReadProject> target = readWhole(path(a, into), presentLayout());
    const std::optional<ReadProject> changed = readWhole(path(b, rel), presentLayout(), &memo);
    if (!target || !changed)
        return;
    // Only the rows: the project merged into keeps its own values, and the
    // rows it took in are found as they were merged (each session with the
    // rate of its own project), so that what the other folder changed in
    // them since goes to them, and what it added is added, once.
    const projectfile::MergeResult merge = projectfile::mergeProjects(
        withRowsOf(target->data, was), target->data, withRowsOf(target->data, changed->data));
    const QStringList lines = projectfile::writeProjectLines(merge.merged, App::projectWriteOptions());
    QString error;
    switch (platform::writeLinesOver(path(a, into), lines, target->seen, nullptr, &error)) {
    case platform::WriteOver::Written:
    case platform::WriteOver::Held:
        break;
    case platform::WriteOver::ChangedSince:
    case platform::WriteOver::Gone:
        fail(path(a, into), QStringLiteral("it changed while it was being synchronized; synchronize again"));
        return;
    case platform::WriteOver::Failed:
        fail(path(a, into), error);
        return;
    }
    sides.forget(a, into);
    sides.dropNote(a, into);
    // Its version goes as the project went in folder a: merged. What it
    // held besides its rows stays in the Trash.
    QString why;
    if (!platform::movedToTrash(path(b, rel), platform::child(sides.root[b], versionName(rel, b)), &why)) {
        fail(path(b, rel), QStringLiteral("merged into \"%1\" in the other folder, but it could not be moved to the "
                                          "Trash (%2)")
                               .arg(into, why));
        return;
    }
    ++report.trashed;
    sides.forget(b, rel);
    old.remove(rel);
    basesOld.remove(rel);
    oldByCase.reset();
    report.mergedInto << MergedInto{rel, into, a + 1, ownValuesDiffer(was, changed->data)};
}

bool Run::keepApart(const QString& rel, int b, const QString& removal, const QByteArray& base)
{
    const std::optional<ReadProject> earlier = readWhole(path(b, rel), presentLayout());
    if (!earlier)
        return true; // left to the rules, as a project no reader takes whole
    projectfile::RowMemo memo;
    const ProjectData was = readVersionData(base, &memo);
    const ProjectData change = changedSince(was, earlier->data);
    const bool rows = !change.sessions.isEmpty() || !change.expenses.isEmpty() || !change.flatRates.isEmpty() ||
                      !change.payments.isEmpty();
    // Rows only removed there: nothing of the earlier project to keep.
    if (!rows && !ownValuesDiffer(was, earlier->data))
        return false;
    const auto taken = [this](const QString& name) {
        return old.contains(name) || platform::itemInfo(path(0, name)).kind != ItemKind::Missing ||
               platform::itemInfo(path(1, name)).kind != ItemKind::Missing;
    };
    const QString kept = projectfile::keptVersionName(rel, platform::now(), taken);
    if (kept.isEmpty())
        return true;
    QString error;
    switch (platform::writeLinesOver(path(b, kept), projectfile::writeProjectLines(change, App::projectWriteOptions()),
                                     QByteArray(), nullptr, &error)) {
    case platform::WriteOver::Written:
    case platform::WriteOver::Held:
        break;
    default:
        fail(path(b, kept), error.isEmpty() ? QStringLiteral("it could not be written") : error);
        return true;
    }
    // The earlier project as that folder held it goes as it went in the
    // other: to the Trash, whole, named; its links and notes go with what
    // was kept of it.
    QString why;
    if (!platform::movedToTrash(path(b, rel), platform::child(sides.root[b], versionName(rel, b)), &why)) {
        QFile::remove(path(b, kept));
        fail(path(b, rel), QStringLiteral("removed in the other folder, but it could not be moved to the Trash (%1)")
                               .arg(why));
        return true;
    }
    ++report.trashed;
    sides.forget(b, rel);
    followSideFiles(b, rel, kept, QString());
    movedInCase.insert(kept);
    // What the record knew under the name is the earlier project's: the one
    // under it now, and its side files, are new to it.
    dropRecorded(rel);
    // The earlier project, brought back under a name of its own: undoing
    // the removal that the other folder recorded, so that what follows the
    // project (a window that showed it, another pair's run meeting another
    // computer's change of it) goes to that name. Recorded once the
    // histories are joined, after that removal in both: a run stopped
    // before leaves the version under its name with nothing recorded.
    projectfile::ProjectEvent back = projectfile::newEvent(projectfile::EventKind::BroughtBack, rel, kept);
    back.undoes = removal;
    history.added << back;
    historyDue = true;
    report.keptApart << KeptApart{rel, kept, b + 1};
    return true;
}

} // namespace folderSync
