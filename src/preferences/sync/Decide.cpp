// What a run does with each item: from what changed on each side since
// the pair's last run, or by the items' times where no record may be
// believed.

#include "preferences/sync/Run.h"

#include "manager/ProjectStore.h"
#include "projectfile/RecentProjects.h"
#include "projectwindow/controls/FileLister.h"
#include "settings/ClientStore.h"

#include "platform/Files.h"
#include "platform/SharedList.h"
#include "platform/Text.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace folderSync {

void Run::settle(const QString& rel, const bool in[2], bool useRecord)
{
    if (settledByCase.contains(rel))
        return;
    Item it;
    it.rel = rel;
    for (int side = 0; side < 2; ++side) {
        if (in[side] || movedInCase.contains(rel) || (in[1 - side] && !old.contains(rel) && renamedInCase(rel, side)))
            it.cur[side] = sides.stateAt(side, rel);
        else
            it.blocked[side] = platform::itemInfo(path(side, rel)).kind != ItemKind::Missing;
    }
    // Renamed in letter case on both sides, and this name given up for the
    // other side's: settled under that one.
    if (settledByCase.contains(rel))
        return;
    if (it.cur[0].kind == ItemKind::Missing && it.cur[1].kind == ItemKind::Missing)
        return;
    for (int side = 0; side < 2; ++side)
        if (it.cur[side].kind == ItemKind::Other) {
            fail(path(side, rel), QStringLiteral("not a file"));
            keepOld(rel);
            return;
        }
    if (it.cur[0].kind == ItemKind::Folder && it.cur[1].kind == ItemKind::Folder) {
        settleFolder(rel, useRecord);
        return;
    }
    // The project history only ever gains events: never one version
    // against another, whatever changed, but joined once the walk has
    // ended (joinHistories).
    if (isHistoryItem(it)) {
        historyDue = true;
        return;
    }
    if (isInvoiceRecord(it)) {
        if (!recordsDue.contains(it.rel))
            recordsDue << it.rel;
        return;
    }
    if (const QString record = recordCopied(it); !record.isEmpty()) {
        if (record == projectfile::kProjectHistoryFileName)
            historyDue = true;
        else if (!recordsDue.contains(record))
            recordsDue << record;
        return;
    }
    if (!useRecord || !trusted) {
        settleByTime(it);
        return;
    }
    const Pair was = old.value(rel);
    std::array<bool, 2> changed = sides.changed(it, was);
    // A project that holds the very version both held at the last run is
    // unchanged there, whatever its time: an edit taken back (Undo Delete,
    // a row typed and deleted again) leaves those bytes with a new time, and
    // so does a restore from the backup that put back that version (to undo
    // a slip that never left the folder), which undoes nothing the pair
    // knew. The other side's change goes to it as any change does. It holds
    // nothing the other side's version lacks, so nothing of it goes to the
    // Trash.
    bool replacesBoth = false;
    if (changed[0] && changed[1]) {
        bool held[2] = {false, false};
        for (int side = 0; side < 2; ++side)
            held[side] = isProject(it, side) && asBothHeld(side, rel);
        if (held[0] && held[1]) {
            // Both as they were (the same bytes, or bytes that read the
            // same): the record takes them as they are, the version kept
            // stays.
            if (sides.sameBytes(it))
                settleSame(it);
            else
                note(rel);
            if (const auto base = basesOld.constFind(rel); !basesNow.contains(rel) && base != basesOld.cend())
                basesNow.insert(rel, Base{now.value(rel), base->sum});
            return;
        }
        for (int side = 0; side < 2; ++side)
            if (held[side]) {
                changed[side] = false;
                replacesBoth = true;
            }
    }
    // An item changed on one side to one older than the record has it:
    // an older copy put in its place, or an edit on a computer whose
    // clock is behind the other's. The change is carried, as any
    // other, but never silently: the version it replaces goes to the
    // Trash and is named.
    if (changed[0] != changed[1] && fileLike(it.cur[0].kind) && fileLike(it.cur[1].kind)) {
        const int side = changed[0] ? 0 : 1;
        if (fileLike(was[side].kind) && it.cur[side].modified < was[side].modified) {
            if (sides.sameBytes(it))
                settleSame(it);
            else if (copyOver(it, side))
                report.wentBack << Displaced{rel, 2 - side};
            return;
        }
    }
    if (changed[0] && changed[1])
        settleBoth(it);
    else if (changed[0] || changed[1])
        carry(it, changed[0] ? 0 : 1, !replacesBoth);
    else if (it.cur[0].kind == it.cur[1].kind) {
        now.insert(rel, Pair{sides.recorded(0, rel, it.cur[0]), sides.recorded(1, rel, it.cur[1])}); // as both were at the last run
        // The version both held then stays what the next run merges from;
        // a pair that kept none (its record written by an earlier version)
        // keeps it now, once.
        if (!carryBase(rel))
            keepBase(rel, now.value(rel));
    }
    else
        settleByTime(it); // left unsettled by the last run
}

void Run::settleFolder(const QString& rel, bool useRecord)
{
    if (!rel.isEmpty())
        note(rel);
    QSet<QString> held[2];
    QStringList names;
    for (int side = 0; side < 2; ++side) {
        for (const QString& name : namesIn(side, rel)) {
            held[side].insert(name);
            names << name;
        }
    }
    names.sort();
    names.removeDuplicates();
    for (const QString& name : names) {
        if (report.cancelled)
            return;
        const bool in[2] = {held[0].contains(name), held[1].contains(name)};
        settle(join(rel, name), in, useRecord);
        if (!stepped())
            return;
    }
}

void Run::settleBoth(const Item& it)
{
    for (int side = 0; side < 2; ++side)
        if (it.cur[1 - side].kind == ItemKind::Missing) {
            // Renamed in letter case on the other side: renamed here
            // too, and this side's change then crosses under the new
            // name as any change does.
            if (renamedInCase(it.rel, side))
                return;
            // A project file that no reader takes whole (cut short by a
            // crash or a stick pulled out, or emptied) is no change of the
            // user's: the removal stands, and it goes to the Trash, named.
            // Brought back, it would stand where the user removed the
            // project, and keep the removal from every other folder.
            if (wholeProject(it, side) == false) {
                removeItem(it, side, report.cutRemoved);
                return;
            }
            // A project only opened there, its window moved or resized,
            // holds no change of the user's: the removal stands.
            if (isProject(it, side) && onlyPlaced(side, it.rel)) {
                removeItem(it, side, report.removed);
                return;
            }
            // Removed on one side, changed on the other: kept, and
            // named so only where it was.
            const qsizetype failed = report.failed.size();
            bringOver(it, side, true);
            if (report.failed.size() == failed)
                report.keptChanged << it.rel;
            return;
        }
    // A project both folders held at the last run: a whole version changed
    // since is the user's work, and a copy cut short since (a crash, a
    // stick pulled out), however much later, is none: the whole one is
    // carried over it, the one cut short going to the Trash, named. Kept in
    // place, it would leave both as they are at every run, and the edit
    // would never reach the other folders. (One new in both folders since
    // may hold work of its own: both stay, and are told.)
    const Pair was = old.value(it.rel);
    const bool known = fileLike(was[0].kind) && fileLike(was[1].kind);
    for (int side = 0; known && side < 2; ++side)
        if (wholeProject(it, side) == false && wholeProject(it, 1 - side) == true) {
            if (copyOver(it, 1 - side))
                report.cutReplaced << Displaced{it.rel, side + 1};
            return;
        }
    // A project changed in both: merged from what both held at the last
    // run, so that neither side's work goes to the Trash.
    if (mergeProject(it))
        return;
    keepNewer(it, changedLast(it), report.bothChanged);
}

void Run::carry(const Item& it, int from, bool trash)
{
    const int to = 1 - from;
    if (it.cur[from].kind == ItemKind::Missing) {
        if (renamedInCase(it.rel, to))
            return;
        if (it.cur[to].kind == ItemKind::Folder)
            removeFolder(it, to);
        else
            removeItem(it, to, report.removed);
    } else if (it.cur[to].kind == ItemKind::Folder && !sides.unchangedBelow(to, it.rel, old)) {
        // A file in place of a folder in which something changed.
        keepNewer(it, changedLast(it), report.bothChanged);
    } else if (fileLike(it.cur[from].kind)) {
        copyOver(it, from, trash);
    } else {
        // A new folder; one in place of a file brings all it holds.
        bringOver(it, from, it.cur[to].kind == ItemKind::Missing);
    }
}

void Run::settleByTime(const Item& it)
{
    for (int side = 0; side < 2; ++side)
        if (it.cur[1 - side].kind == ItemKind::Missing) {
            bringOver(it, side, false);
            return;
        }
    // A project that differs is not merged: told why.
    if (isProject(it, 0) && isProject(it, 1))
        report.unmerged << Unmerged{it.rel, Unmerged::NoRecord};
    keepNewer(it, seconds(it.cur[0].modified) > seconds(it.cur[1].modified) ? 0 : 1, report.differed);
}

void Run::keepNewer(const Item& it, int newer, QList<Displaced>& named)
{
    const qsizetype told = named.size();
    replaceOlder(it, newer, named);
    if (named.size() > told && sides.timeUnsure(it, newer))
        report.unsureTime << Displaced{it.rel, newer + 1};
}

void Run::replaceOlder(const Item& it, int newer, QList<Displaced>& named)
{
    if (fileLike(it.cur[0].kind) && fileLike(it.cur[1].kind)) {
        if (sides.sameBytes(it)) {
            settleSame(it);
            return;
        }
        if (isClientList(it)) {
            mergeClients(it, newer, named);
            return;
        }
        if (isRecentList(it)) {
            mergeRecentLists(it, newer);
            return;
        }
    }
    const int before = report.failed.size();
    bool placed = true;
    if (fileLike(it.cur[newer].kind))
        placed = copyOver(it, newer);
    else
        bringOver(it, newer, false);
    if (placed && report.failed.size() == before)
        named << Displaced{it.rel, 2 - newer};
}

bool Run::isClientList(const Item& it) const
{
    return it.rel == PrefsModule::kClientFileName && it.cur[0].kind == ItemKind::File &&
           it.cur[1].kind == ItemKind::File;
}

bool Run::isRecentList(const Item& it) const
{
    return it.rel == QFileInfo(projectfile::recentProjectsPath(sides.root[0])).fileName() &&
           it.cur[0].kind == ItemKind::File && it.cur[1].kind == ItemKind::File;
}

void Run::mergeRecentLists(Item it, int newer)
{
    const int older = 1 - newer;
    const platform::ListFileRead lists[2] = {platform::readListFile(path(newer, it.rel)),
                                             platform::readListFile(path(older, it.rel))};
    // One that does not read as a list is no list of the user's work
    // either: the newer stands, as for any item.
    if (lists[0].ok && lists[1].ok &&
        !writeMerged(it, newer, projectfile::mergedRecentProjects(lists[0].lines, lists[1].lines)))
        return;
    copyOver(it, newer, false);
}

bool Run::renamedInCase(const QString& rel, int side)
{
    if (!trusted)
        return false;
    const qsizetype cut = rel.lastIndexOf(u'/');
    const QString parent = cut < 0 ? QString() : rel.left(cut);
    const bool isNew = !old.contains(rel);
    if (isNew) {
        // The record names the old one: a case twin of the new name.
        if (!recordedInCase(rel))
            return false;
    }
    const QString name = rel.mid(cut + 1);
    const QStringList here = entries(path(side, parent));
    const QStringList there = entries(path(1 - side, parent));
    for (const QString& other : isNew ? here : there) {
        if (other == name || !platform::sameName(other, name) || (isNew ? there : here).contains(other))
            continue;
        const QString otherRel = join(parent, other);
        if (isNew && !old.contains(otherRel))
            return renamedInCaseOnBoth(side, rel, otherRel, here + there);
        return isNew ? renameInCase(side, otherRel, rel) : !old.contains(otherRel) && renameInCase(side, rel, otherRel);
    }
    return false;
}

bool Run::renamedInCaseOnBoth(int side, const QString& rel, const QString& otherRel, const QStringList& held)
{
    // The name the record knows, which neither side lists any more (a disk
    // that does not tell letter case apart would answer it with the item
    // of the new name).
    const QString was = recordedNameOf(rel, otherRel, held);
    if (was.isEmpty())
        return false;
    const int kept = keptInCase(side, rel, otherRel);
    const bool renamed = kept == side ? renameInCase(1 - side, rel, otherRel, was)
                                      : renameInCase(side, otherRel, rel, was);
    if (renamed)
        report.caseKept << CaseKept{kept == side ? otherRel : rel, kept == side ? rel : otherRel, kept + 1};
    return renamed && kept != side;
}

bool Run::recordedInCase(const QString& rel)
{
    if (!oldByCase) {
        oldByCase.emplace();
        for (auto it = old.cbegin(); it != old.cend(); ++it)
            oldByCase->insert(platform::nameKey(it.key()), it.key());
    }
    return oldByCase->contains(platform::nameKey(rel));
}

QString Run::recordedNameOf(const QString& rel, const QString& otherRel, const QStringList& held)
{
    if (!recordedInCase(rel))
        return {};
    QString was;
    for (const QString& name : oldByCase->values(platform::nameKey(rel)))
        if (name != rel && name != otherRel && !held.contains(QFileInfo(name).fileName()))
            was = name;
    return was;
}

int Run::changedLastOf(int side, const QString& mine, const QString& theirs) const
{
    const qint64 a = sides.stateAt(side, mine).modified;
    const qint64 b = sides.stateAt(1 - side, theirs).modified;
    return a > b ? side : b > a ? 1 - side : 1;
}

int Run::keptInCase(int side, const QString& rel, const QString& otherRel) const
{
    // A side file of a project takes the name kept for its project: under
    // any other, the project would show no links and no notes.
    if (rel.contains(u'/')) {
        for (const QString& project : std::as_const(keptProjectNames)) {
            for (const QString& place : projectStore::sideFilePlaces(sides.root[side], project)) {
                const QString placed = QDir(sides.root[side]).relativeFilePath(place);
                if (placed == rel)
                    return 1 - side;
                if (placed == otherRel)
                    return side;
            }
        }
    }
    // Else the name of the item changed last (Folder 2's on equal times):
    // the one the user worked under most lately.
    return changedLastOf(side, otherRel, rel);
}

void Run::findProjectsRenamedInCase(const QSet<QString> held[2])
{
    if (!trusted)
        return;
    QHash<QString, QString> onlyIn2; // by nameKey
    for (const QString& name : held[1])
        if (!held[0].contains(name) && !old.contains(name) && FileLister::isProjectName(name))
            onlyIn2.insert(platform::nameKey(name), name);
    if (onlyIn2.isEmpty())
        return;
    const QStringList names =
        QStringList(held[0].cbegin(), held[0].cend()) + QStringList(held[1].cbegin(), held[1].cend());
    for (const QString& name : held[0]) {
        if (held[1].contains(name) || old.contains(name))
            continue;
        const QString key = platform::nameKey(name);
        const QString other = onlyIn2.value(key);
        if (!other.isEmpty() && !recordedNameOf(name, other, names).isEmpty())
            keptProjectNames.insert(key, changedLastOf(0, name, other) == 0 ? name : other);
    }
}

} // namespace folderSync
