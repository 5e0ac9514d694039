#pragma once
// The record of a pair of folders: what both held when a run of the pair
// last finished (each item's kind, size, time and, on a disk of coarse
// times, a sum of its bytes), where each folder stood then and what told it
// from another folder at its place. One plain file per pair, kept on one
// computer outside both folders; read only as a plain file, written as one
// the user may read, never through a link.

#include "preferences/sync/Items.h"

#include <QString>

#include <array>
#include <optional>

namespace folderSync {

inline const QString kRecordHeader = QStringLiteral("Hourvane folder synchronization record 1");
inline const QString kRecordFolderName = QStringLiteral("Hourvane Synchronization");

// An item's state as a record line keeps it ("-", "d", "f:size:time[:sum]",
// "l:size:time[:sum]"), and back: nothing for a text that is none.
QString stateText(const State& s);
std::optional<State> stateFromText(QStringView text);

// The two folders in the record's order (the pair is the same whichever
// is Folder 1).
std::array<QString, 2> recordOrder(const QString& folder1, const QString& folder2);

// What a record says before its items: where each folder stood at the
// pair's last run, and what told it from another folder at its place
// (identityOf), in the file's order until the record is turned to Folder 1
// and Folder 2 (turned).
struct RecordHead {
    std::array<QString, 2> folder;
    std::array<QString, 2> identity;
};

struct Record {
    RecordHead head;
    Entries entries;
};

struct RecordRead {
    std::optional<Record> record;
    QString problem; // why a record that is there cannot be used
};

// A record, in the file's order (only its head, with headOnly). Nothing for
// a missing record (the first run of the pair); for one that cannot be used
// (unreadable, damaged, cut short, a link or anything but a file in its
// place) nothing either, and why: the run then goes as the first one of
// the pair, and the user is told that removals and renames could not be
// carried.
RecordRead readRecord(const QString& path, bool headOnly = false);

// The record with its sides exchanged (its first folder is Folder 2).
Record turned(Record record);

// Writes the record, a plain file readable by the user: never through a
// link (a link or a pipe in its place is replaced, platform::WriteMode::Own),
// and never keeping a mode that would make it unreadable. identity tells
// Folder 1 and Folder 2 (identityOf).
bool writeRecord(const QString& path, const QString& folder1, const QString& folder2,
                 const std::array<QString, 2>& identity, const Entries& entries, QString* error);

} // namespace folderSync
