// Doing what a run decided: copies, folders made, items sent to the Trash,
// renames of letter case, what a stopped run left cleared, and the record
// the run leaves, item by item.

#include "preferences/sync/Run.h"

#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectValues.h"
#include "projectwindow/controls/FileLister.h"
#include "settings/ClientStore.h"

#include "platform/Files.h"
#include "platform/SharedList.h"
#include "platform/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace folderSync {

QString versionName(const QString& rel, int side)
{
    return QStringLiteral("%1 (the version of Folder %2)").arg(QFileInfo(rel).fileName()).arg(side + 1);
}

bool Run::stepped()
{
    ++done;
    if (!report.cancelled && step && !step(pass, done, std::max(total, done)))
        report.cancelled = true;
    return !report.cancelled;
}

void Run::settleSame(const Item& it)
{
    for (int side = 0; side < 2; ++side)
        if (it.cur[1 - side].modified < it.cur[side].modified && sides.timeUnsure(it, side))
            sides.addNote(side, it.rel, it.cur[1 - side].modified);
    note(it.rel);
}

void Run::note(const QString& rel)
{
    const Pair pair{sides.recorded(0, rel, sides.stateAt(0, rel)), sides.recorded(1, rel, sides.stateAt(1, rel))};
    if (pair[0].kind == ItemKind::Missing && pair[1].kind == ItemKind::Missing)
        now.remove(rel);
    else
        now.insert(rel, pair);
    keepBase(rel, pair);
}

void Run::keepOld(const QString& rel)
{
    if (!trusted)
        return;
    if (const auto it = old.constFind(rel); it != old.cend()) {
        now.insert(rel, it.value());
        carryBase(rel);
    }
    const QString below = rel + u'/';
    for (auto it = old.lowerBound(below); it != old.cend() && it.key().startsWith(below); ++it)
        now.insert(it.key(), it.value());
}

void Run::keepCutLeft(const QString& rel, int whole)
{
    if (!trusted || old.contains(rel)) {
        keepOld(rel);
        return;
    }
    Pair pair;
    pair[whole] = sides.recorded(whole, rel, sides.stateAt(whole, rel));
    now.insert(rel, pair);
}

void Run::clearLeftovers(int side, const QString& rel)
{
    const QString folder = path(side, rel);
    for (const QString& name : platform::folderEntries(folder)) {
        if (!platform::isHiddenName(name, kMakingKind))
            continue;
        const QString item = platform::child(folder, name);
        if (platform::itemInfo(item).kind != ItemKind::Folder) {
            QFile::remove(item);
            continue;
        }
        const QStringList inside = platform::folderEntries(item);
        if (inside.size() == 1) {
            const QString kept = platform::child(item, inside.first());
            const QString standing = platform::child(folder, inside.first());
            if (platform::itemInfo(standing).kind == ItemKind::Missing && setAsideFrom(side, rel, kept)) {
                if (!platform::renameItem(kept, standing)) {
                    fail(kept, QStringLiteral("set aside by a stopped restore or synchronization; it could not "
                                              "be put back in its place"));
                    continue;
                }
                sides.forget(side, join(rel, inside.first()));
                report.putBack << join(rel, inside.first());
            } else if (platform::itemInfo(kept).kind == ItemKind::File && platform::sameItem(kept, standing))
                QFile::remove(kept);
            else
                trashLeftover(kept, join(rel, inside.first()),
                              platform::child(folder, versionName(inside.first(), side)));
        } else if (!inside.isEmpty()) {
            trashLeftover(item, join(rel, name), QString());
            continue;
        }
        QDir().rmdir(item);
    }
}

bool Run::setAsideFrom(int side, const QString& rel, const QString& kept) const
{
    const State was = old.value(join(rel, QFileInfo(kept).fileName()))[side];
    const ItemKind kind = platform::itemInfo(kept).kind;
    return was.kind != ItemKind::Missing && (was.kind == kind || (fileLike(was.kind) && fileLike(kind)));
}

QStringList Run::namesIn(int side, const QString& rel)
{
    clearLeftovers(side, rel);
    return entries(path(side, rel));
}

void Run::trashLeftover(const QString& item, const QString& shown, const QString& shownAs)
{
    QString why;
    if (!platform::moveToTrash(item, shownAs, &why)) {
        fail(item, QStringLiteral("left by a stopped synchronization; it could not be moved to the Trash (%1)")
                       .arg(why));
        return;
    }
    ++report.trashed;
    report.leftovers << shown;
}

bool Run::blockedAt(const Item& it, int side)
{
    if (!it.blocked[side])
        return false;
    fail(path(side, it.rel), QStringLiteral("an item whose name differs only in letter case is in its place, and "
                                            "this disk does not tell the two names apart"));
    keepOld(it.rel);
    return true;
}

bool Run::followRename(int side, const QString& from, const QString& to, const QString& recorded)
{
    if (old.contains(to) && to != recorded)
        return false;
    const State before = sides.stateAt(side, from); // with its noted time, where it has one
    const qint64 shown = platform::itemInfo(path(side, from)).modified;
    // Through a hidden folder beside it: a disk that does not tell letter
    // case apart may take a direct rename of letter case for none.
    const QString aside = platform::hiddenName(QFileInfo(path(side, from)).path(), kMakingKind);
    if (!QDir().mkdir(aside))
        return false;
    const QString kept = platform::child(aside, QFileInfo(from).fileName());
    if (!platform::renameItem(path(side, from), kept)) {
        QDir().rmdir(aside);
        return false;
    }
    if (!platform::renameItem(kept, path(side, to))) {
        if (platform::renameItem(kept, path(side, from)))
            QDir().rmdir(aside);
        return false;
    }
    QDir().rmdir(aside);
    moveRecorded(recorded, to);
    const auto moved = [&](const QString& key) {
        return key == from || key.startsWith(from + u'/') ? std::optional<QString>(to + key.mid(from.size()))
                                                          : std::nullopt;
    };
    TimeNotes noted;
    for (auto it = sides.notes[side].begin(); it != sides.notes[side].end();) {
        if (const auto key = moved(it.key())) {
            noted.insert(*key, *it);
            it = sides.notes[side].erase(it);
        } else {
            ++it;
        }
    }
    sides.notes[side].insert(noted);
    sides.sums[side].clear();
    // A disk that stamps an item moved into another folder with the present
    // time (a FAT driver does) gave it a new one: its own is put back, or,
    // on a disk that keeps none, noted as a copy's is; else the old content
    // would show as changed now, and win over an edit made on the other
    // side before the rename.
    if (platform::itemInfo(path(side, to)).modified != shown && !platform::setModified(path(side, to), shown) &&
        fileLike(before.kind))
        sides.addNote(side, to, before.modified);
    now.remove(from);
    if (!recorded.isEmpty())
        now.remove(recorded);
    movedInCase.insert(to);
    return true;
}

void Run::moveRecorded(const QString& recorded, const QString& to)
{
    if (recorded.isEmpty() || recorded == to || old.contains(to))
        return;
    Entries moved;
    for (auto it = old.lowerBound(recorded); it != old.end() && it.key().startsWith(recorded);) {
        if (it.key() == recorded || it.key().startsWith(recorded + u'/')) {
            moved.insert(to + it.key().mid(recorded.size()), it.value());
            it = old.erase(it);
        } else {
            ++it;
        }
    }
    old.insert(moved);
    oldByCase.reset();
    if (const auto base = basesOld.constFind(recorded); base != basesOld.cend()) {
        basesOld.insert(to, *base);
        basesOld.remove(recorded);
    }
}

bool Run::renameInCase(int side, const QString& from, const QString& to, const QString& recordedAs)
{
    const QString recorded = recordedAs.isEmpty() ? from : recordedAs;
    const auto was = old.constFind(recorded);
    if (was == old.cend() || old.contains(to) || was.value()[1 - side].kind == ItemKind::Missing)
        return false;
    if (!followRename(side, from, to, recorded))
        return false;
    // A disk that does not tell letter case apart answers the old name
    // with the item of the new one: nothing is settled under it.
    settledByCase.insert(from);
    return true;
}

bool Run::makeParents(int side, const QString& rel)
{
    const qsizetype cut = rel.lastIndexOf(u'/');
    return cut < 0 || QDir().mkpath(path(side, rel.left(cut)));
}

bool Run::isProject(const Item& it, int side) const
{
    return it.cur[side].kind == ItemKind::File && !it.rel.contains(u'/') && FileLister::isProjectName(it.rel);
}

bool Run::presentLayout() const
{
    return projectfile::holdsPresentLayout(sides.root[0]) || projectfile::holdsPresentLayout(sides.root[1]);
}

std::optional<bool> Run::wholeProject(const Item& it, int side) const
{
    if (!isProject(it, side))
        return std::nullopt;
    // The project reader's own judgement, as every reader takes the file:
    // one that ends inside its rows or its footer (or holds nothing) is no
    // whole project; nor is one that ends where an older layout's footer
    // ends, where the folders or the other copy are of the present layout.
    return projectfile::takenWhole(path(side, it.rel), presentLayout(), path(1 - side, it.rel));
}

bool Run::copyOver(const Item& it, int from, bool trash)
{
    const int to = 1 - from;
    if (blockedAt(it, to))
        return false;
    if (fileLike(it.cur[to].kind) && sides.sameBytes(it)) {
        settleSame(it);
        return true;
    }
    const QString source = path(from, it.rel);
    const QString target = path(to, it.rel);
    // A copy of a noted one takes its original's time, not the false
    // one its disk shows.
    const std::optional<qint64> time =
        it.cur[from].noted ? std::optional<qint64>(it.cur[from].modified) : std::nullopt;
    QString error;
    bool timeKept = true;
    const auto failed = [&](const QString& why) {
        fail(target, why);
        keepOld(it.rel);
        return false;
    };
    if (!makeParents(to, it.rel))
        return failed(QStringLiteral("its folder could not be made"));
    const QString made = platform::copyForPlace(source, target, &error, platform::FileTime::Kept, time, &timeKept);
    if (made.isEmpty())
        return failed(error);
    // The copy as made is what takes the place, so it is the one asked
    // whether it reads whole: the file may have been rewritten since the
    // run looked at it (another program writing it in place). One cut
    // short, newer or changed, never takes the place of the whole one: the
    // reader refuses it, and the whole one would be left only in the
    // Trash.
    const std::optional<bool> wholeCopy =
        isProject(it, from) ? projectfile::takenWhole(made, presentLayout(), target) : std::optional<bool>();
    if (wholeCopy == false && wholeProject(it, to) == true) {
        QFile::remove(made);
        report.cutLeft << Displaced{it.rel, to + 1};
        keepCutLeft(it.rel, to);
        return false;
    }
    bool placed = false;
    if (!trash && fileLike(it.cur[to].kind)) {
        placed = platform::replaceWith(made, target, &error);
    } else {
        const platform::Replacement r = platform::replaceSendingOldToTrash(made, target, versionName(it.rel, to));
        placed = r.placed;
        error = r.trashFailed ? QStringLiteral("the item it would replace could not be moved to the Trash (%1), "
                                               "so it was left as it was")
                                    .arg(r.error)
                              : r.error;
        report.trashed += placed && it.cur[to].kind != ItemKind::Missing;
    }
    if (!placed) {
        QFile::remove(made);
        return failed(error);
    }
    ++report.copied;
    if (wholeCopy == false)
        report.cutCarried << Displaced{it.rel, from + 1};
    sides.dropNote(to, it.rel);
    if (!timeKept) {
        report.untimed << Displaced{it.rel, to + 1};
        sides.addNote(to, it.rel, it.cur[from].modified);
    }
    note(it.rel);
    return true;
}

bool Run::folderOverFile(const Item& it, int from)
{
    const int to = 1 - from;
    const QString target = path(to, it.rel);
    QString why;
    if (!platform::movedToTrash(target, platform::child(QFileInfo(target).path(), versionName(it.rel, to)), &why)) {
        fail(target, QStringLiteral("a folder is to take its place, but it could not be moved to the Trash (%1)")
                         .arg(why));
        keepOld(it.rel);
        return false;
    }
    ++report.trashed;
    if (!QDir().mkdir(target)) {
        fail(target, QStringLiteral("the folder could not be made"));
        keepOld(it.rel);
        return false;
    }
    return true;
}

bool Run::makeFolder(const Item& it, int side)
{
    if (blockedAt(it, side))
        return false;
    if (!makeParents(side, it.rel) || !QDir().mkdir(path(side, it.rel))) {
        fail(path(side, it.rel), QStringLiteral("the folder could not be made"));
        keepOld(it.rel);
        return false;
    }
    return true;
}

void Run::bringOver(const Item& it, int from, bool useRecord)
{
    if (!fileLike(it.cur[from].kind)) {
        const bool made = it.cur[1 - from].kind == ItemKind::Missing ? makeFolder(it, 1 - from)
                                                                    : folderOverFile(it, from);
        if (made) {
            settleFolder(it.rel, useRecord);
            platform::setModified(path(1 - from, it.rel), it.cur[from].modified);
        }
        return;
    }
    copyOver(it, from);
}

void Run::removeItem(const Item& it, int side, QList<Displaced>& named)
{
    const QString target = path(side, it.rel);
    QString why;
    if (!platform::movedToTrash(target, QString(), &why)) {
        fail(target, QStringLiteral("removed in the other folder, but it could not be moved to the Trash (%1)")
                         .arg(why));
        keepOld(it.rel);
        return;
    }
    ++report.trashed;
    named << Displaced{it.rel, side + 1};
    now.remove(it.rel);
}

void Run::removeFolder(const Item& it, int side)
{
    if (sides.unchangedBelow(side, it.rel, old)) {
        removeItem(it, side, report.removed);
        return;
    }
    settleFolder(it.rel, true);
    const bool other = platform::itemInfo(path(1 - side, it.rel)).kind != ItemKind::Missing;
    if (!other && entries(path(side, it.rel)).isEmpty())
        QDir().rmdir(path(side, it.rel));
    // A folder that stays on this side only (something in it could not
    // go) is recorded as before, so that the next run removes it again
    // rather than copy it back.
    if (!other && platform::itemInfo(path(side, it.rel)).kind != ItemKind::Missing)
        keepOld(it.rel);
    else
        note(it.rel);
}

bool Run::writeMerged(Item& it, int newer, const QStringList& lines, bool* changed)
{
    QString error;
    bool wrote = false;
    if (!platform::writeLinesIfChanged(path(newer, it.rel), lines, &error, &wrote)) {
        fail(path(newer, it.rel), error);
        keepOld(it.rel);
        return false;
    }
    if (wrote) {
        sides.forget(newer, it.rel);
        it.cur[newer] = sides.stateAt(newer, it.rel);
    }
    if (changed)
        *changed = wrote;
    return true;
}

std::optional<QStringList> Run::clientsAsLeft() const
{
    std::optional<QStringList> held[2];
    for (int side = 0; side < 2; ++side) {
        const QString file = path(side, PrefsModule::kClientFileName);
        const ItemKind kind = platform::itemInfo(file).kind;
        if (kind == ItemKind::Missing) {
            held[side] = QStringList();
            continue;
        }
        if (kind != ItemKind::File)
            continue;
        if (const platform::ListFileRead read = platform::readListFile(file); read.ok)
            held[side] = PrefsModule::clientLines(read.lines);
    }
    if (held[0] && held[0] == held[1])
        return held[0];
    return clientBase();
}

std::optional<QStringList> Run::clientBase() const
{
    if (!trusted)
        return std::nullopt;
    return memory.notesFound[0].clients ? memory.notesFound[0].clients : memory.notesFound[1].clients;
}

void Run::mergeClients(Item it, int newer, QList<Displaced>& named)
{
    const int older = 1 - newer;
    platform::TextReader newerText(path(newer, it.rel));
    platform::TextReader olderText(path(older, it.rel));
    if (!newerText.ok() || !olderText.ok()) {
        if (copyOver(it, newer))
            named << Displaced{it.rel, older + 1};
        return;
    }
    const QStringList newerLines = platform::splitLines(newerText.readAll());
    const QStringList olderLines = platform::splitLines(olderText.readAll());
    const std::optional<QStringList> base = clientBase();
    const PrefsModule::ClientListMerge merge = base ? PrefsModule::mergeClientListsSince(*base, newerLines, olderLines)
                                                    : PrefsModule::mergeClientLists(newerLines, olderLines);
    if (!writeMerged(it, newer, merge.lines))
        return;
    if (!copyOver(it, newer, merge.dropped))
        return;
    if (merge.dropped)
        named << Displaced{it.rel, older + 1};
    if (merge.added)
        report.mergedLists << it.rel;
}

} // namespace folderSync
