// What the project history tells a run: the projects a folder renamed
// since the pair's last run, followed in the other folder before anything
// is settled, and both folders' histories joined once the walk has ended.

#include "preferences/sync/Run.h"

#include "manager/ProjectStore.h"
#include "projectfile/FolderRecords.h"
#include "projectfile/InvoiceCopies.h"
#include "projectfile/InvoiceNumbers.h"
#include "projectfile/ProjectPromises.h"
#include "projectwindow/controls/FileLister.h"

#include "platform/Files.h"
#include "platform/SharedList.h"
#include "platform/Text.h"

#include <QDir>

namespace folderSync {

namespace {

using projectfile::EventKind;
using projectfile::Fate;

const QString& historyName() { return projectfile::kProjectHistoryFileName; }

// A name an event gives that may stand for a project file at the top of
// the folders: the history may come from anywhere (a stick), so a name
// that would lead elsewhere is never followed.
bool projectName(const QString& name) { return platform::isPlainFileName(name) && FileLister::isProjectName(name); }

} // namespace

void Run::readHistories()
{
    history = Histories();
    for (int side = 0; side < 2; ++side) {
        const ItemKind kind = platform::itemInfo(path(side, historyName())).kind;
        if (kind == ItemKind::Missing)
            continue;
        // With every conflict copy a file service kept beside it.
        const platform::ListFileRead read =
            kind == ItemKind::File ? platform::readJoinedListFile(path(side, historyName()), projectfile::joinHistoryLines)
                                   : platform::ListFileRead{};
        if (!read.ok) {
            history.unreadable[side] = true;
            continue;
        }
        history.lines[side] = read.lines;
        history.events[side] = projectfile::parseProjectHistory(read.lines);
        for (qsizetype i = 0; i < history.events[side].size(); ++i)
            history.at[side].insert(history.events[side].at(i).id, i);
    }
    for (int side = 0; side < 2; ++side)
        for (const projectfile::ProjectEvent& e : std::as_const(history.events[side]))
            if (history.at[1 - side].contains(e.id))
                history.shared[side] << e;
    bool found = false;
    for (int side = 0; side < 2; ++side) {
        const std::optional<HistoryPrefix>& joined = memory.notesFound[side].history;
        if (!joined || joined->lines > history.lines[side].size())
            continue;
        const QStringList then = history.lines[side].mid(0, joined->lines);
        if (linesSum(then) != joined->sum)
            continue;
        history.known |= projectfile::eventIds(projectfile::parseProjectHistory(then));
        found = true;
    }
    // Both rewritten since (a copy put in place, cut short): the events
    // both hold, which every run joined leaves in both.
    if (!found)
        history.known = projectfile::eventIds(history.events[0]) & projectfile::eventIds(history.events[1]);
}

void Run::followRecordedRenames()
{
    readHistories();
    if (!trusted || !history.read())
        return;
    // A project removed (or merged away) and its name taken since is
    // settled first: a rename onto that name follows once the earlier
    // project has gone from it.
    settleRecordedRemovals();
    QList<Follow> follows;
    QSet<QString> notUnder;
    for (const Origin& o : renameOrigins()) {
        const Follow f = followOf(o, notUnder);
        if (!f.to.isEmpty())
            follows << f;
        else if (f.away)
            // Renamed away in one folder, and under that name in neither:
            // what stands under it now is another project, and the name is
            // free for one renamed onto it.
            dropRecorded(f.recorded);
    }
    // Two projects to one name: neither is followed.
    QHash<QString, int> toCount;
    for (const Follow& f : std::as_const(follows))
        ++toCount[platform::nameKey(f.to)];
    follows.removeIf([&](const Follow& f) { return toCount.value(platform::nameKey(f.to)) > 1; });
    carryFollows(follows, notUnder);
}

QList<Run::Origin> Run::renameOrigins() const
{
    // Only a project that an event new to the pair renames away can have
    // been renamed since.
    // (A project removed and brought back under a name of its own, as a
    // run keeps the earlier project of a name made anew, left its name so.)
    QSet<QString> renamedAway;
    for (int side = 0; side < 2; ++side)
        for (const projectfile::ProjectEvent& e : std::as_const(history.events[side]))
            if ((e.kind == EventKind::Renamed || (e.kind == EventKind::BroughtBack && !e.from.isEmpty())) &&
                !history.known.contains(e.id))
                renamedAway.insert(platform::nameKey(e.from));
    QList<Origin> origins;
    if (renamedAway.isEmpty())
        return origins;
    for (auto it = old.cbegin(); it != old.cend(); ++it)
        if (!it.key().contains(u'/') && fileLike(it.value()[0].kind) && fileLike(it.value()[1].kind) &&
            FileLister::isProjectName(it.key()) && renamedAway.contains(platform::nameKey(it.key())))
            origins << Origin{it.key(), it.key(), {history.known, history.known}};
    for (const projectfile::ProjectEvent& e : std::as_const(history.events[0])) {
        if (e.kind != EventKind::Made || history.known.contains(e.id) || !history.at[1].contains(e.id) ||
            !projectName(e.to) || !renamedAway.contains(platform::nameKey(e.to)))
            continue;
        // What either folder had before it is no event of it: another
        // computer's event that one folder holds before it and the other
        // after it was recorded not knowing it (a rename of the project
        // that had its name before).
        QSet<QString> before;
        for (int side = 0; side < 2; ++side)
            for (qsizetype i = 0; i <= history.at[side].value(e.id); ++i)
                before.insert(history.events[side].at(i).id);
        origins << Origin{e.to, {}, {before, before}};
    }
    return origins;
}

Run::Follow Run::followOf(const Origin& o, QSet<QString>& notUnder) const
{
    const auto isFile = [this](int side, const QString& name) {
        return platform::itemInfo(path(side, name)).kind == ItemKind::File;
    };
    // Its name in each folder: "" where it was removed or merged there (the
    // other rules settle it) or where a name would not do.
    const auto nameBy = [&o](const Fate& fate) {
        return fate.kind == Fate::Nothing                              ? o.name
               : fate.kind == Fate::Renamed && projectName(fate.name) ? fate.name
                                                                       : QString();
    };
    QString names[2];
    for (int side = 0; side < 2; ++side)
        names[side] = nameBy(projectfile::fateSince(history.events[side], o.known[side], o.name));
    // Under that name in neither folder; away where renamed in one at least.
    const bool notThere = !o.recorded.isEmpty() && names[0] != o.name && names[1] != o.name;
    if (notThere)
        notUnder.insert(o.recorded);
    Follow f{o.recorded, {}, -1, {}, -1, -1, notThere && (!names[0].isEmpty() || !names[1].isEmpty())};
    if (names[0].isEmpty() || names[1].isEmpty() || platform::sameName(names[0], names[1])) {
        // Renamed alike in both: one project, whose changes are judged
        // against what the record says of it. (A rename of letter case
        // alone is the case rules', renamedInCase.)
        if (f.away && names[0] == names[1] && isFile(0, names[0]) && isFile(1, names[0]))
            f.to = names[0];
        return f;
    }
    // A folder behind the other: its name is where the other's story stood
    // at what it knows of it (renamed in the other alone since, or further
    // there).
    int behind = -1;
    for (int side = 0; side < 2; ++side)
        if (nameBy(projectfile::fateSince(history.shared[1 - side], o.known[1 - side], o.name)) == names[side])
            behind = side;
    if (behind >= 0) {
        const int ahead = 1 - behind;
        if (!isFile(ahead, names[ahead]))
            return f;
        if (isFile(behind, names[behind])) {
            f.to = names[ahead];
            f.side = behind;
            f.from = names[behind];
            f.renamedIn = ahead;
        } else if (!o.recorded.isEmpty() && isFile(behind, names[ahead])) {
            f.to = names[ahead]; // renamed so by a run stopped before its end
        }
        return f;
    }
    if (!isFile(0, names[0]) || !isFile(1, names[1]))
        return f;
    // Each in its own way: the name of the one changed last, as of any item
    // changed on both sides.
    f.kept = changedLastOf(0, names[0], names[1]);
    f.to = names[f.kept];
    f.side = 1 - f.kept;
    f.from = names[f.side];
    return f;
}

void Run::carryFollows(QList<Follow> follows, const QSet<QString>& notUnder)
{
    const auto stands = [this](int side, const QString& name) {
        return platform::itemInfo(path(side, name)).kind != ItemKind::Missing;
    };
    for (bool progress = true; progress && !follows.isEmpty();) {
        progress = false;
        for (qsizetype i = 0; i < follows.size();) {
            const Follow f = follows.at(i);
            if ((f.to != f.recorded && old.contains(f.to)) || (f.side >= 0 && stands(f.side, f.to))) {
                ++i;
                continue;
            }
            follows.removeAt(i);
            progress = true;
            if (f.side >= 0 && !followRename(f.side, f.from, f.to, f.recorded))
                continue;
            moveRecorded(f.recorded, f.to);
            if (!f.recorded.isEmpty())
                renamedFrom.insert(f.to, f.recorded);
            // The side files: moved where the file was, and their record's
            // entries as they stand in the other folder (moved there by the
            // rename itself).
            if (f.side >= 0)
                followSideFiles(f.side, f.from, f.to, f.recorded);
            followSideFiles(f.side >= 0 ? 1 - f.side : 0, f.to, f.to, f.recorded);
            if (f.renamedIn >= 0)
                report.renamesFollowed << RenameFollowed{f.from, f.to, f.renamedIn + 1};
            if (f.kept >= 0) {
                history.added << projectfile::newEvent(EventKind::Renamed, f.from, f.to);
                report.renamedKept << CaseKept{f.to, f.from, f.kept + 1};
            }
        }
        if (progress)
            continue;
        // A name the record keeps for a project that neither folder holds
        // under it any more (removed in both, or made anew), where another
        // was renamed onto it: forgotten, so that one follows.
        for (const Follow& f : std::as_const(follows))
            if (f.to != f.recorded && notUnder.contains(f.to) && old.contains(f.to)) {
                dropRecorded(f.to);
                progress = true;
            }
        if (progress)
            continue;
        // What waits for a name no one gives up (names exchanged) is left to
        // the other rules; a project renamed away that waits so is forgotten
        // by the record, as above.
        for (qsizetype i = 0; i < follows.size();) {
            if (!follows.at(i).away) {
                ++i;
                continue;
            }
            dropRecorded(follows.at(i).recorded);
            follows.removeAt(i);
            progress = true;
        }
    }
}

void Run::followSideFiles(int side, const QString& from, const QString& to, const QString& recordedAs)
{
    const QString& root = sides.root[side];
    const auto rel = [&root](const QString& place) { return QDir(root).relativeFilePath(place); };
    const QStringList fromPlaces = projectStore::sideFilePlaces(root, from);
    const QStringList toPlaces = projectStore::sideFilePlaces(root, to);
    const QStringList recordedPlaces =
        recordedAs.isEmpty() ? QStringList() : projectStore::sideFilePlaces(root, recordedAs);
    for (qsizetype i = 0; i < fromPlaces.size() && i < toPlaces.size(); ++i) {
        const QString fromRel = rel(fromPlaces.at(i));
        const QString toRel = rel(toPlaces.at(i));
        const QString recordedRel = i < recordedPlaces.size() ? rel(recordedPlaces.at(i)) : QString();
        const bool held = fromRel != toRel && platform::itemInfo(fromPlaces.at(i)).kind != ItemKind::Missing;
        if (held && platform::itemInfo(toPlaces.at(i)).kind == ItemKind::Missing)
            followRename(side, fromRel, toRel, recordedRel);
        else if (!held && !recordedRel.isEmpty() && old.contains(recordedRel) && !old.contains(toRel))
            moveRecorded(recordedRel, toRel);
    }
}

void Run::dropRecorded(const QString& project)
{
    old.remove(project);
    basesOld.remove(project);
    for (const QString& place : projectStore::sideFilePlaces(sides.root[0], project))
        old.remove(QDir(sides.root[0]).relativeFilePath(place));
    oldByCase.reset();
}

namespace {

// A list file at the top of the folders that runs join, never settle: a
// file or nothing on each side.
bool joinedFile(const Item& it, const QString& name)
{
    const auto fileOrNone = [](ItemKind kind) { return kind == ItemKind::File || kind == ItemKind::Missing; };
    return it.rel == name && fileOrNone(it.cur[0].kind) && fileOrNone(it.cur[1].kind);
}

} // namespace

bool Run::isHistoryItem(const Item& it) const { return joinedFile(it, historyName()); }

bool Run::isInvoiceRecord(const Item& it) const
{
    return joinedFile(it, projectfile::kInvoiceNumbersFileName) || joinedFile(it, projectfile::kInvoiceCopiesFileName);
}

QString Run::recordCopied(const Item& it) const
{
    // The promises are settled as any file, and so are copies of them.
    const QString record = it.rel.contains(u'/') ? QString() : projectfile::recordOfConflictCopy(it.rel);
    if (record.isEmpty() || record == projectfile::kPromisesFileName || !joinedFile(it, it.rel))
        return QString();
    return record;
}

platform::JoinLines Run::joinOf(const QString& rel, int side) const
{
    // The copies follow their projects through the history, joined by now.
    if (rel == projectfile::kInvoiceCopiesFileName)
        return [history = projectfile::readProjectHistory(sides.root[side])](const QStringList& first,
                                                                              const QStringList& second) {
            return projectfile::joinCopyLines(first, second, history);
        };
    return projectfile::joinNumberLines;
}

void Run::joinInvoiceRecords()
{
    for (const QString& rel : std::as_const(recordsDue)) {
        QStringList lines[2];
        // (Each side's join once: that of the copies reads its history.)
        const platform::JoinLines joins[2] = {joinOf(rel, 0), joinOf(rel, 1)};
        bool readable = true;
        for (int side = 0; side < 2 && readable; ++side) {
            const ItemKind kind = platform::itemInfo(path(side, rel)).kind;
            if (kind == ItemKind::Missing)
                continue;
            const platform::ListFileRead read =
                kind == ItemKind::File ? platform::readJoinedListFile(path(side, rel), joins[side])
                                       : platform::ListFileRead{};
            if (!read.ok) {
                // Neither is written over: what cannot be read may hold anything.
                fail(path(side, rel), QStringLiteral("it cannot be read"));
                keepOld(rel);
                readable = false;
            }
            lines[side] = read.lines;
        }
        for (int side = 0; side < 2 && readable; ++side) {
            const platform::JoinLines& join = joins[side];
            const platform::ListUpdate update =
                platform::updateJoinedListFile(path(side, rel), join, [&](const std::optional<QStringList>& now) {
                    return join(now.value_or(QStringList()), lines[1 - side]);
                });
            if (!update.ok) {
                fail(path(side, rel), update.error);
                keepOld(rel);
                readable = false;
            } else if (update.written) {
                sides.forget(side, rel);
            }
        }
        if (readable)
            note(rel);
    }
}

void Run::joinHistories()
{
    const QString& rel = historyName();
    if (!history.read()) {
        // Neither is written over: what cannot be read may hold anything.
        for (int side = 0; side < 2; ++side)
            if (history.unreadable[side])
                fail(path(side, rel), QStringLiteral("it cannot be read"));
        keepOld(rel);
        return;
    }
    // Each keeps its own lines where they stand and gains the other's
    // after them, so that what the marks note of it stays its first lines.
    QStringList added;
    for (const projectfile::ProjectEvent& e : std::as_const(history.added))
        added << projectfile::eventLine(e);
    for (int side = 0; side < 2; ++side) {
        const QStringList& theirs = history.lines[1 - side];
        const platform::ListUpdate update =
            platform::updateJoinedListFile(path(side, rel), projectfile::joinHistoryLines,
                                           [&](const std::optional<QStringList>& now) {
                return projectfile::joinHistoryLines(
                    projectfile::joinHistoryLines(now.value_or(QStringList()), theirs), added);
            });
        if (!update.ok) {
            fail(path(side, rel), update.error);
            keepOld(rel);
            return;
        }
        if (update.written)
            sides.forget(side, rel);
        history.atEnd[side] = HistoryPrefix{update.lines.size(), linesSum(update.lines)};
    }
    const QSet<QString> ids[2] = {projectfile::eventIds(history.events[0]), projectfile::eventIds(history.events[1])};
    if (!ids[0].contains(ids[1]) && !ids[1].contains(ids[0]))
        report.historiesJoined = true;
    note(rel);
}

void Run::notePair()
{
    const std::optional<QStringList> clients = clientsAsLeft();
    for (int side = 0; side < 2; ++side) {
        PairNotes& notes = memory.notesAtEnd[side];
        notes.clients = clients;
        notes.history = history.atEnd[side];
        // None on either side: nothing joined yet. One that could not be
        // joined: what the last run noted, which still names its first
        // lines where the folder only added to it.
        if (!notes.history && platform::itemInfo(path(side, historyName())).kind == ItemKind::Missing)
            notes.history = HistoryPrefix{0, linesSum({})};
        else if (!notes.history)
            notes.history = memory.notesFound[side].history;
    }
}

} // namespace folderSync
