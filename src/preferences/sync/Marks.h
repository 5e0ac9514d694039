#pragma once
// The marks a synchronisation leaves in the two folders, which travel with
// them wherever they are copied, mounted or moved.
//
// What each synchronised folder holds in its mark (kFolderMarkName): an
// identity of its own, given at its first synchronisation, and how many
// runs it has been through. Beside it, each pair's last run leaves a mark
// of the pair in both folders: a file named by the token of that run
// (kPairMarkKind in platform::hiddenName's form), which the record of the
// pair names. A pair is the record's, on one computer, not the folders':
// a folder copied to set up another computer, with every mark in it, is
// a folder of a pair of its own from its first run there, and no run of
// one pair, nor a service that copies the marks of one folder over
// another's, ever takes away the mark of another pair. All travel with
// the folder, so a USB stick is known again whatever number its disk
// gives the folder at each plugging, and a copy of the folder made
// earlier (or restored from an image) tells itself by the mark of the
// pair's last run that it lacks.
//
// A copy whose disk kept no time shows the time it was made there, so its
// original's time travels in the mark too (another computer's record knows
// nothing of this one's copies): noted with the size, the time the copy
// showed and a sum of its bytes, it stands for the copy's time as long as
// the copy still shows that size and time and holds those bytes, and is
// dropped once it does not.

#include "preferences/sync/Items.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace folderSync {

struct TimeNote {
    qint64 size = 0;
    qint64 shown = 0;    // the copy's time on its disk
    qint64 original = 0; // its original's time
    QString sum;         // of the copy's bytes (contentSum)
    bool operator==(const TimeNote&) const = default;
};
using TimeNotes = QMap<QString, TimeNote>; // by path relative to the folder

struct Mark {
    QString id;
    qint64 runs = 0;
    QString token; // as a record keeps a mark: the name of the mark of the pair's last run
    TimeNotes notes;
};

// Whether an item may still be the copy a note was made of, by what its
// disk shows: its size, and its time within the disk's own step (two
// seconds on FAT). Its bytes tell the rest (Sides::stillThatCopy).
bool showsAsNoted(const TimeNote& note, const State& s);

// A note's line of the mark ("time", size, shown, original, path, sum), or
// nothing for a line that does not read as one: a path that would leave
// the folder or name it, a number that is none, no sum.
std::optional<std::pair<QString, TimeNote>> timeNoteOf(const QStringList& f);

// A folder's mark, or nothing where it holds none that reads (a link, a
// folder or anything but a file in its place, another header, an identity
// or a count that is none).
std::optional<Mark> readMark(const QString& folder);

// Written as a file of the folder's own: a link named like the mark is
// replaced, never written through, and a mark that cannot be read is
// written readable.
bool writeMark(const QString& folder, const Mark& mark, QString* error);

// A mark as the record keeps it ("mark:<id>:<runs>", then ":<token>" of
// the pair's last run where the run could mark both folders), and back.
QString markText(const Mark& mark);
std::optional<Mark> markFromText(const QString& text);

// Whether a token of a record names a pair's mark (a record written before
// those marks names a token that only earlier marks held, and is judged
// by the folders' identities and runs alone).
bool isPairMark(const QString& token);

// Whether the folder holds the mark that a run of a pair left there: a
// plain file of that name, whatever it holds (a link, a folder or nothing
// in its place is not one).
bool holdsPairMark(const QString& folder, const QString& token);

// What the mark of a pair's run keeps for the next run of the pair, besides
// its name: how far this folder's project history went then (its first
// lines and a sum of them; a folder only ever adds lines after them, so the
// next run knows which events the two had joined by then, as long as they
// are still there), and the client list both folders held then, from which
// the next run merges two lists changed since. A mark written by an
// earlier version keeps neither.
struct HistoryPrefix {
    qint64 lines = 0;
    QString sum;
    bool operator==(const HistoryPrefix&) const = default;
};
struct PairNotes {
    std::optional<HistoryPrefix> history;
    std::optional<QStringList> clients;
};

// The sum a HistoryPrefix keeps of the lines.
QString linesSum(const QStringList& lines);

// Leaves the mark of a pair's run in a folder, a file of the folder's own
// (a link in its place is replaced, never written through). Its name is
// what tells the pair; after a line for a user who finds it, it keeps the
// notes given.
bool writePairMark(const QString& folder, const QString& token, QString* error, const PairNotes& notes = {});

// The notes a pair's mark in the folder keeps; none where it keeps none or
// cannot be read.
PairNotes readPairNotes(const QString& folder, const QString& token);

// What tells a folder from another at its place: its mark, or for a folder
// that holds none (not synchronised since marks were written) its number
// on its disk and the time it was made (platform::itemIdentity).
QString identityOf(const QString& folder, const std::optional<Mark>& mark);

} // namespace folderSync
