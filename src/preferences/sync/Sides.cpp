/*
 * Judges items by setting the state their disk shows now against the state the record holds.
 * stateAt gives the state to judge by, with a noted original's time put in while stillThatCopy
 * bears the note out; unchanged, changed and unchangedBelow then compare with the record. Sums of
 * bytes share one cache, filled by sumOf and good while an item shows the same state, so whoever
 * writes an item has to drop its entry (forget, addNote or dropNote) before asking about its bytes
 * again.
 */
#include "preferences/sync/Sides.h"

#include "platform/Files.h"

#include <functional>

namespace folderSync {

State Sides::stateAt(int side, const QString& rel) const
{
    State s = stateOf(path(side, rel));
    // The note is looked up first, so an item without one costs no reading of its bytes.
    if (const auto it = notes[side].constFind(rel); it != notes[side].cend() && stillThatCopy(side, rel, *it, s)) {
        s.modified = it->original;
        s.noted = true;
    }
    return s;
}

bool Sides::stillThatCopy(int side, const QString& rel, const TimeNote& note, const State& s) const
{
    // s has to be the state from stateOf: one from stateAt may carry the original's time instead
    // of the time noted. Size and time go first, since sumOf may read the whole file.
    return showsAsNoted(note, s) && sumOf(side, rel) == note.sum;
}

void Sides::addNote(int side, const QString& rel, qint64 original)
{
    // A new copy can show the same size and time as the one before it; with the old entry left,
    // the sum of the old bytes would go into the note.
    forget(side, rel);
    const State shown = stateOf(path(side, rel));
    const QString sum = sumOf(side, rel);
    if (!sum.isEmpty())
        notes[side].insert(rel, TimeNote{shown.size, shown.modified, original, sum});
}

void Sides::dropNote(int side, const QString& rel)
{
    notes[side].remove(rel);
    forget(side, rel);
}

QString Sides::sumOf(int side, const QString& rel) const
{
    const State s = stateOf(path(side, rel));
    if (!fileLike(s.kind))
        return QString();
    if (const auto it = sums[side].constFind(rel); it != sums[side].cend() && sameState(it->first, s))
        return it->second;
    const QString sum = contentSum(path(side, rel), s.kind);
    sums[side].insert(rel, {s, sum});
    return sum;
}

bool Sides::unchanged(int side, const QString& rel, const State& cur, const State& was) const
{
    // The bytes are summed last, once the states agree and the record has a sum to compare with.
    return sameState(cur, was) && (was.sum.isEmpty() || cur.kind != ItemKind::File || sumOf(side, rel) == was.sum);
}

std::array<bool, 2> Sides::changed(const Item& it, const Pair& was) const
{
    return {!unchanged(0, it.rel, it.cur[0], was[0]), !unchanged(1, it.rel, it.cur[1], was[1])};
}

State Sides::recorded(int side, const QString& rel, State s)
{
    if (s.kind == ItemKind::File) {
        if (!exactTimes[side])
            exactTimes[side] = platform::keepsExactTimes(root[side]);
        if (!*exactTimes[side])
            s.sum = sumOf(side, rel);
    }
    return s;
}

TimeNotes Sides::notesKept(int side) const
{
    TimeNotes kept;
    for (auto it = notes[side].cbegin(); it != notes[side].cend(); ++it)
        if (stillThatCopy(side, it.key(), *it, stateOf(path(side, it.key()))))
            kept.insert(it.key(), *it);
    return kept;
}

bool Sides::timeUnsure(const Item& it, int side)
{
    if (!fileLike(it.cur[side].kind) || it.cur[side].noted)
        return false;
    if (!keepsTimes[side])
        keepsTimes[side] = platform::keepsTimes(root[side]);
    return !*keepsTimes[side];
}

bool Sides::sameBytes(const Item& it) const
{
    if (it.cur[0].kind != it.cur[1].kind)
        return false;
    if (it.cur[0].kind == ItemKind::Link)
        return platform::linkText(path(0, it.rel)) == platform::linkText(path(1, it.rel));
    // Two folders, or two missing items, come out false here.
    return it.cur[0].kind == ItemKind::File && it.cur[0].size == it.cur[1].size &&
           platform::sameContent(path(0, it.rel), path(1, it.rel));
}

bool Sides::holds(int side, const QString& rel, const QByteArray& bytes, const QString& sum) const
{
    if (const auto it = sums[side].constFind(rel);
        it != sums[side].cend() && sameState(it->first, stateOf(path(side, rel))))
        return it->second == sum;
    return platform::fileHolds(path(side, rel), bytes);
}

bool Sides::unchangedBelow(int side, const QString& rel, const Entries& old)
{
    qint64 found = 0;
    bool same = true;
    std::function<void(const QString&)> walk = [&](const QString& folderRel) {
        for (const QString& name : entries(path(side, folderRel))) {
            if (!same)
                return;
            const QString r = join(folderRel, name);
            const State s = stateAt(side, r);
            ++found;
            if (!old.contains(r) || !unchanged(side, r, s, old.value(r)[side])) {
                same = false;
                return;
            }
            if (s.kind == ItemKind::Folder)
                walk(r);
        }
    };
    walk(rel);
    if (!same)
        return false;
    qint64 recorded = 0;
    // The slash keeps neighbours out: for "a/b", the key "a/b/c" counts and "a/bc" does not.
    const QString below = rel + u'/';
    for (auto it = old.lowerBound(below); it != old.cend() && it.key().startsWith(below); ++it)
        recorded += it.value()[side].kind != ItemKind::Missing;
    // The walk has found each item in the record, so what is left to detect is a removal: 3
    // recorded and 2 found gives false.
    return recorded == found;
}

} // namespace folderSync
