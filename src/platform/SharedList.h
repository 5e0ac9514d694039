#pragma once
// Lists kept in one file that several running copies of the application
// write: two computers sharing the data folder, each with the list in
// memory (the clients, the session categories, the regular items), or each
// changing an entry of it (the status names, the recent projects). A copy
// never writes its list over the file as it holds it. It reads the file
// again, merges what it changed since it last read or wrote it (the base)
// with what the file holds now (theirs), and writes the result only over
// the very file it read again (writeLinesOver); where another writer came
// in between, it reads and merges once more.
//
// A list is records, one a line, each known by what it is, never by its
// place: the same line is the same record; of the lines left, one of the
// same key (a client's label, a category's name, an item's description) is
// that record changed. A record this copy holds may name the line it was
// read as, so that a change of its key (a client renamed) is still that
// record changed. A record another copy renamed is known by what the rename
// left as it was (ListRules::rest), where that points at one record each
// way, and a record both renamed alike by its new key. What only one side
// changed comes from that side: a record added, removed or changed, each
// field of a record, and the order of the records. Where both changed one
// field differently, or one side removed a record the other changed,
// nothing is dropped: this copy's field is kept, a record changed on either
// side stays, and the conflict is given to be told.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {

struct ListRules {
    // The record a line of the file holds, as this copy would write it; ""
    // for a line that holds none (an empty line, damage). Unset: the line
    // as it is, an empty one none.
    std::function<QString(const QString& line)> tidy;
    // The record's key. Unset: the line.
    std::function<QString(const QString& line)> key;
    // The record's fields, merged one by one where both sides changed the
    // record, and the line they make. Unset: the line is one field.
    std::function<QStringList(const QString& line)> fields;
    std::function<QString(const QStringList& fields)> join;
    // What a record is besides its key, field by field, the fields the key
    // is made of left empty: what a rename leaves as it was. A record of a
    // side that is no record of the base by line or key is the base record
    // that side no longer holds which agrees with it in a field that is not
    // empty, and in no fewer fields than it differs, where that is one
    // record each way. Unset: a record whose key changed on another side is
    // known only by the same key given on both sides.
    std::function<QStringList(const QString& line)> rest;
};

// A record of this copy's list: its line, and the line of the file it was
// read as or last written as ("" when it was added since, or not known).
struct MineRecord {
    QString line;
    QString read;
};
// Records known by their lines and keys alone.
QList<MineRecord> mineRecords(const QStringList& lines);
// Each line with the line at its place in read ("" or none there: added
// since, or not known).
QList<MineRecord> mineRecords(const QStringList& lines, const QStringList& read);

struct ListConflict {
    enum Kind {
        BothChanged,             // both changed the fields given; this copy's values kept
        ChangedHereRemovedThere, // kept as changed here
        RemovedHereChangedThere, // kept as changed there
    };
    Kind kind = BothChanged;
    QString theirs; // the record as the other writer left it ("" when removed there)
    QString mine;   // as this copy holds it ("" when removed here)
    QList<int> fields;
};

struct ListMerge {
    QStringList lines;
    // For each line, the record of mine it is; -1 for one only theirs holds.
    QList<qsizetype> fromMine;
    QList<ListConflict> conflicts;
};

// base and theirs are lines as tidy gives them (theirs is tidied here);
// mine's lines likewise. The result keeps mine's order, each record that
// only theirs holds after the record it follows there; where only theirs
// put the records both hold in another order than the base's, theirs'
// order, each record only mine holds after the record it follows in mine.
ListMerge mergeList(const QStringList& base, const QStringList& theirs, const QList<MineRecord>& mine,
                    const ListRules& rules);

// The lines of a list file, and the sum (fileSum) of the bytes read; a
// missing file (or a link to nothing) has no lines and an empty sum. ok is
// false for something there that cannot be read: it may hold anything.
struct ListFileRead {
    bool ok = false;
    QStringList lines;
    QByteArray sum;
};
ListFileRead readListFile(const QString& path);

struct ListUpdate {
    bool ok = false;
    QStringList lines;    // what the file holds now
    bool written = false; // false: it held them already, and keeps its time
    QString error;        // why not, when not ok
};
// Reads the file, hands its lines to change (nothing when there is no file)
// and writes what change gives, only over the very file read: when another
// writer came in between, all again, a few times. A file there that cannot
// be read is not written over.
ListUpdate updateListFile(const QString& path,
                          const std::function<QStringList(const std::optional<QStringList>& now)>& change);

// The lists whose copies join by a rule of their own, entries only added,
// never settled one against another (the records of the data folder): two
// copies of such a list joined, first's lines first.
using JoinLines = std::function<QStringList(const QStringList& first, const QStringList& second)>;
// Where a file service found such a list written on two computers while
// apart, it keeps one as the file and the other beside it under a name of
// its own (conflictCopiesOf, Files.h). This reads the file joined with
// every conflict copy of it that reads (one that does not is left out and
// never stops the file); ok and sum are the file's own.
ListFileRead readJoinedListFile(const QString& path, const JoinLines& join);
// updateListFile over the file so joined: change is handed the joined
// lines, and what it gives is written over the file alone. Only once the
// file is written and reads back does each copy joined go, to the Trash
// (removed where the Trash refuses it), and only where its lines, read
// again as it is set aside, add nothing to what the file holds (a copy the
// service wrote anew meanwhile is put back, and joined next time).
ListUpdate updateJoinedListFile(const QString& path, const JoinLines& join,
                                const std::function<QStringList(const std::optional<QStringList>& now)>& change);

// updateListFile with mergeList of the base, what the file holds and mine.
// A missing file holds the base: nobody removes the file, and a file gone
// (a folder restored, a hand's removal) is no removal of every record.
struct ListSave : ListUpdate {
    ListMerge merge;
};
ListSave saveMergedList(const QString& path, const QStringList& base, const QList<MineRecord>& mine,
                        const ListRules& rules);

// The conflicts in words, one line each: what the record is called
// (nameOf a line), and each field both changed by its name (fieldNames, in
// the order of rules.fields) with the other computer's value.
QStringList conflictTexts(const QList<ListConflict>& conflicts, const ListRules& rules,
                          const std::function<QString(const QString&)>& nameOf, const QStringList& fieldNames = {});

} // namespace platform
