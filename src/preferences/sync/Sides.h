#pragma once
// The two sides of a run as they are now, compared with what the record
// says of them: what changed on each side since the pair's last run. An
// item is judged by its kind, size and time, by a sum of its bytes where
// its disk shows times coarser than a millisecond, and, for a copy whose
// disk kept no time, by its original's time noted in the folder's mark
// while it is still that copy.

#include "preferences/sync/Items.h"
#include "preferences/sync/Marks.h"

#include <QHash>
#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace folderSync {

// One name as both folders hold it now.
struct Item {
    QString rel;
    State cur[2];
    // A name of other letter case stands where this one would go, on a
    // disk that does not tell the two apart.
    bool blocked[2] = {false, false};
};

struct Sides {
    Sides(const QString& folder1, const QString& folder2) : root{folder1, folder2} {}
    std::array<QString, 2> root;
    std::array<TimeNotes, 2> notes;          // each folder's notes, with those of this run's copies
    std::array<std::optional<bool>, 2> keepsTimes; // whether each folder's disk keeps a time, once asked
    std::array<std::optional<bool>, 2> exactTimes; // whether it shows times to the millisecond, once asked
    // The sums of the bytes of files and links looked at in this run, each
    // with the state its item showed then (an item the run writes drops its
    // entry).
    mutable std::array<QHash<QString, std::pair<State, QString>>, 2> sums;

    // An item's path on one side (rel "" the folder itself).
    QString path(int side, const QString& rel) const { return rel.isEmpty() ? root[side] : platform::child(root[side], rel); }

    // An item on one side as the run judges it: for a copy whose disk kept
    // no time, its original's time, while it is still that copy.
    State stateAt(int side, const QString& rel) const;

    // Whether the item is still the copy its note was made of: it shows
    // the size and time noted, and holds the bytes noted (sumOf), since a
    // change within the disk's time step shows them too.
    bool stillThatCopy(int side, const QString& rel, const TimeNote& note, const State& s) const;

    // A copy's note, kept with the sum of the bytes it holds now.
    void addNote(int side, const QString& rel, qint64 original);

    void dropNote(int side, const QString& rel);

    // What the run knew of an item's bytes goes once it writes the item.
    void forget(int side, const QString& rel) { sums[side].remove(rel); }

    // The sum of a file's bytes (a link's: its text) as they are now, read
    // once a run while the item shows the same size and time; "" for
    // anything else.
    QString sumOf(int side, const QString& rel) const;

    // Whether an item on one side is as the record has it: its kind, size
    // and time and, where the record keeps a sum of its bytes, those bytes.
    bool unchanged(int side, const QString& rel, const State& cur, const State& was) const;

    // Which sides changed the item since the record's last run of the pair
    // (was: what the record says of it).
    std::array<bool, 2> changed(const Item& it, const Pair& was) const;

    // An item's state as the record keeps it: a file on a disk whose times
    // are coarser than a millisecond with the sum of its bytes, so that a
    // version of the same size written within the disk's time step is seen
    // (on a disk with finer times such a change shows another time).
    State recorded(int side, const QString& rel, State s);

    // The notes a folder's mark keeps: those whose copy is still there as
    // it was noted.
    TimeNotes notesKept(int side) const;

    // Whether the time of a side's file or link may be false: its disk
    // keeps no time and no true one is noted, so it may show when it was
    // copied there rather than when it was changed (not earlier, though:
    // such a time only ever loses rightly).
    bool timeUnsure(const Item& it, int side);

    // Whether both sides hold the same file or link.
    bool sameBytes(const Item& it) const;

    // Whether a side's file holds these bytes (of that sum): by the sum of
    // its bytes where the run knows it, else by reading them.
    bool holds(int side, const QString& rel, const QByteArray& bytes, const QString& sum) const;

    // Whether every item at and below rel on one side is as the record has
    // it, and nothing has been added there.
    bool unchangedBelow(int side, const QString& rel, const Entries& old);
};

} // namespace folderSync
