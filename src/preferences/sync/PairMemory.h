#pragma once
// What a pair of folders remembers, and whether it may be believed: the
// record of the pair's last run (Record.h) kept on this computer, each
// folder's mark and the mark of the pair's last run in both (Marks.h).
// Which record is the pair's is proven by the mark both folders hold, not
// by where they stand; a record is doubted where a folder lacks what the
// record says it held; and a run that ends writes both folders' marks,
// then the record, and only then removes the pair's earlier marks.

#include "preferences/FolderSync.h"
#include "preferences/sync/Marks.h"
#include "preferences/sync/Record.h"
#include "preferences/sync/Replaced.h"
#include "preferences/sync/Sides.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace folderSync {

struct PairMemory {
    PairMemory(Sides& s, Report& r) : sides(s), report(r), root(s.root) {}
    Sides& sides;
    Report& report; // takes the marks that could not be written
    const std::array<QString, 2>& root;
    std::array<std::optional<Mark>, 2> mark; // each folder's mark as the run found it
    std::array<QStringList, 2> pairNames;    // the names of pairs' marks each folder held then (in any form)
    std::array<QStringList, 2> earlier; // the pair marks the record named, once the run left new ones
    // Earlier marks of the pair that a run killed after its record left
    // beside the mark that record names (already noted as replaced).
    std::array<QStringList, 2> leftBehind;
    QStringList superseded;              // those of the pair's earlier records that the run found besides
    // This computer's records as findRecord read them, so that no run reads
    // one twice: their folder, and the head of each that reads, in the
    // file's order.
    QString recordsFolder;
    std::vector<RecordHead> heads;
    std::optional<QList<ReplacedMark>> replaced; // those this computer keeps, read once where asked
    // What the marks of the pair's last run keep (the record's identity
    // names them), as each folder holds it; and what the marks of this run
    // are to keep (markFolders).
    std::array<PairNotes, 2> notesFound;
    std::array<PairNotes, 2> notesAtEnd;
    void readPairNotes(const std::array<QString, 2>& identity);

    // The marks as the run found them, their notes and the pairs' marks.
    void readMarks();

    // The pair's record among this computer's (those in the folder of
    // `here`, the place of the record of the two folders' present paths),
    // turned to Folder 1 and Folder 2. A pair is what its mark proves: a
    // record that names a mark both folders hold as a file of their own is
    // the pair's whatever paths it names, unless the folders it names still
    // stand there holding that mark (then these are copies of them, a pair
    // of their own). Of several (a run that moved the record stopped before
    // the earlier one went), the one of the most runs is the pair's and the
    // others are superseded: they and their marks go once this run's record
    // is written, so a record whose pair has run under other paths since is
    // never believed again. Else the record at `here`, to be doubted as
    // ever; and where there is none but both folders hold one mark of a
    // pair, or both were synchronized before (neverStrangers), the run
    // tells that removals and renames could not be carried.
    struct Found {
        std::optional<Record> record;
        QString problem;        // why no record can be used ("" at a pair's first run)
        QStringList superseded; // files of the pair's earlier records, the one found included
        QStringList tokens;     // their marks
        QString file;           // the record read ("" for none)
    };
    Found findRecord(const QString& here);

    // Whether a folder was synchronized before: it holds a mark of its own
    // or of a pair (readable or not).
    bool synchronizedBefore(int side) const;

    // Why two folders that were both synchronized before, with no record of
    // this computer that can be used for the two, are not met as strangers
    // (removals and renames since cannot be carried); "" where one of them
    // holds no mark (a new stick, a new computer's empty data folder). A
    // folder holding a mark that a later run here replaced is a copy of a
    // folder of that pair, named with where the pair stands now (records:
    // this computer's, as findRecord read them); one whose own mark counts
    // more runs than it had been through then was synchronized elsewhere
    // since, and is named so, never as a copy.
    QString neverStrangers();

    // The newest mark that one of this computer's runs replaced and that a
    // folder holds (in any form), with the head of the record of that
    // pair's folders where this computer still keeps one (where the pair
    // stands now); nothing where it holds none. One held beside the mark
    // that record names is not counted: the folder is that pair's own, in
    // which a stopped run left an earlier mark, not a copy.
    struct HeldReplaced {
        ReplacedMark mark;
        std::optional<RecordHead> now;
    };
    std::optional<HeldReplaced> heldReplaced(int side);

    // The runs a folder's own mark counted when the run that replaced a
    // mark it holds found it (by its identity); nothing where not known.
    std::optional<qint64> runsWhenReplaced(int side, const ReplacedMark& replacedMark) const;

    // The pair marks this run replaced, once it has written its record:
    // this computer keeps them (Replaced.h).
    QStringList replacedTokens() const;

    // The names of pairs' marks that both folders hold (in any form).
    QStringList commonPairMarks() const;

    // Whether a record's first folder is Folder 2: told by a path the
    // record names for one of the folders (a folder that stands where it
    // stood), else by the identities of the two folders' own marks where
    // the record names two different ones. Nothing where neither tells.
    std::optional<bool> sidesOf(const RecordHead& head, const std::array<std::optional<Mark>, 2>& was) const;

    // Where a record found by its mark names other places for the folders
    // than they stand at now, and every folder at such a place still holds
    // that mark: the pair still stands there, and these folders are copies
    // of its folders. Why, or "" when the pair has moved (a stick mounted
    // at another path, a data folder moved) and the record is this pair's.
    QString copiedFrom(const RecordHead& head) const;

    // Why the record may not be believed, "" when it may: what was seen,
    // of which folder. Not when a folder lacks the mark that the pair's last
    // run left in it (a folder made anew at the same place, a disk of
    // another folder mounted there, or an earlier copy of it, made before
    // that run or restored from an image), nor when a side holds none of
    // the files recorded there: such a folder would otherwise have
    // everything removed on the other side. A record written before the
    // pairs' marks knows a folder by its mark's identity and runs, and one
    // written before marks by its number on its disk; where the folder
    // holds no mark and its disk cannot tell one folder from another, a
    // side that lacks at least half of its recorded files and holds none
    // of the others unchanged is taken for a new folder. Copying again is
    // the safe way when in doubt.
    QString doubt(const std::array<QString, 2>& identity, const Entries& old);

    // What a folder that lacks the mark of the pair's last run was seen to
    // hold instead, and what that may mean: only a folder that holds its
    // own mark may be an earlier state of itself, and only one whose mark
    // counts no more runs than the record knows; one that counts more went
    // on since, and the other folder is the earlier copy, unless it holds a
    // mark this computer replaced or the mark of another of this computer's
    // pairs (its count tells nothing of this pair then). What was seen is
    // said as seen: a folder copied without its hidden files holds no mark,
    // or (once synchronized with another folder since) a new one, as
    // another folder at its place would.
    QString lacking(int side, const Mark& was);

    // Each folder's mark, one run further than both it and the record say
    // (a folder without one gets an identity of its own), and the mark of
    // the pair's run, a file named by a new token, in both folders: written
    // at the end of a run that was not stopped, before the record that
    // names them, and the record's earlier pair marks left until the
    // record is written (clearPairMarks). Whatever write a run stops at,
    // each folder still holds the mark the record names. Gives what the
    // record is to know each folder by: the marks written, with the token,
    // or, where they could not be, what the folder still holds.
    std::array<QString, 2> markFolders(const std::array<QString, 2>& identity);

    // The marks a run of the pair killed after writing its record left
    // beside the mark that record names (identity): those this computer
    // noted as replaced by a run of the two folders (by their marks'
    // identities), which it notes before it writes the record. They go
    // with the earlier marks of this run (leftBehind), so the tidy-up the
    // kill cut short is finished.
    void findLeftBehind(const std::array<QString, 2>& identity);

    // Once the record names the new pair marks, the earlier ones of the
    // pair go, and those a run killed after its record left
    // (findLeftBehind); only a file of that name: nothing else is ever
    // removed. One that cannot be removed names no record and is never
    // believed again.
    void clearPairMarks();

    // A stopped run leaves each mark as it was but for its notes, so that
    // the true time of every copy it made travels with its folder.
    void keepNotes();
};

} // namespace folderSync
