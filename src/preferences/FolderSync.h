#pragma once
// The synchronisation of two "Hourvane Projects" folders (for example the
// data folders of two computers, each synchronised with one shared folder),
// as plain functions: the checks that the two folders may be synchronised,
// and the run that leaves both holding what the user meant at every depth.
//
// The run remembers, for each pair of folders, what both held when it last
// finished (the record: names, kinds, sizes and modification times, and a
// sum of the bytes of each file on a disk whose times are coarser than a
// millisecond, one file per pair in recordFolder(), outside both folders,
// so it is never synchronised, listed or backed up). It decides by what
// changed since (on such a disk, a file showing the size and time recorded
// but other bytes has changed):
// - An item changed on one side only goes to the other, whatever the
//   clocks of the two computers say.
// - An item removed (or renamed away) on one side is removed on the other,
//   into the Trash, unless it changed there too; then it is kept on both.
// - An item changed on both sides: the newer stays in place on both, the
//   other goes to the Trash, and the report names it. The client list is
//   merged instead: a client added on either side stays, and one renamed
//   on one side and changed on the other is one client (the marks of the
//   pair's last run keep what both lists held then). So is a project: from
//   the version both held at the pair's last run, which the pair keeps on
//   this computer beside its record, row by row and cell by cell as two
//   windows' saves on one folder are; a row both changed differently is
//   kept once and told. A project only opened there, its window moved, is
//   no change against a removal, a merge or a change made in the other; one
//   that holds the very version both held is no change at all, whatever
//   its time (an edit taken back), unless the project history records it
//   restored or brought back since. A project two folders made under one
//   name while apart, as both histories record, is merged from nothing.
//   The recent projects list is merged, never told. Where a project is not
//   merged, the report says why.
// - A project merged into another in one folder takes what the other
//   folder changed in it since into that project, and stays gone; one
//   removed and made anew under its name keeps the name for the new one,
//   and what the other folder changed in the earlier one is kept under a
//   name of its own, told.
// - The project history is always joined, never one copy put over the
//   other, and read before anything is decided: a project renamed on one
//   side is renamed so on the other, whatever that side changed under the
//   old name (which then meets it there as any change does), a new project
//   under the old name stays one of its own, and one renamed on both sides,
//   each in its own way, is one project under the name of the one changed
//   last.
// - An item that neither side changed is left alone.
// - An item changed on one side to one older than the record has it (an
//   older copy put in its place, or a clock behind) is carried too, but
//   the version it replaces is named as well as kept in the Trash.
// Each folder knows itself by its mark (kFolderMarkName, inside it): an
// identity given at its first run and the number of runs it has been
// through. Each pair's last run leaves beside it a mark of the pair, a
// file named by a token new at every run (kPairMarkKind), in both folders,
// and the record names it: so a folder on a USB stick is the same folder
// at each plugging whatever number its disk gives it, and a copy of the
// folder made earlier or restored from an image is told by the mark of
// the pair's last run that it lacks. The pair is the record's, kept on one
// computer, and the record is found by that mark wherever the two folders
// stand now (a stick mounted at another path, a data folder moved): the
// record that names a mark both folders hold is theirs, and follows them
// to their present paths, unless the folders it names still stand where
// it says, holding that mark (these are then copies of them). A folder
// copied to set up another computer (its marks with it) is a folder of a
// pair of its own from its first run there, and no run of another pair
// takes a pair's mark away. Every mark is written as a file of its own (a
// link in its place is replaced, never written through) before the record,
// and the pair's earlier marks and records go only once the record names
// the new mark: a run stopped at any write leaves a pair the next run
// believes, at either path, and a record whose pair has run since is never
// believed again.
// Without a record that may be believed (the first run of a pair, a
// record that cannot be used or kept, none for two folders that both hold
// the mark of an earlier run, a folder made anew at its place or an older
// copy of it, or one that holds none of the files recorded there) every
// item is settled by its time: an item one side lacks is copied there, and
// of two that differ the newer (in whole seconds; Folder 2 on equal times)
// stays and the other goes to the Trash, named. Copying again is the safe
// way when in doubt; the user is told that removals and renames could not
// be carried, and why (not at the first run of a pair).
//
// A project file that its reader takes as cut short (or an empty one) is
// never put over one that it reads whole, whichever changed: both stay as
// they are, and the user is told where the whole one is and how to mend
// the other. One with no whole copy in either folder is carried as any
// file is, and named. The copy is asked so as made, before it replaces
// anything (the file may have been rewritten since the run looked at it).
// Nor is such a file ever the user's change against a removal: the
// removal stands, and it goes to the Trash, named.
// Whatever the rule, no file is overwritten or removed without the item it
// displaces going to the Trash (platform::copySendingOldToTrash), where it
// is recorded at its own folder under a name that says which folder's
// version it is ("Acme - Site (the version of Folder 2)"). Symbolic
// links are items of their own: copied as links, never followed. Every
// copy is complete before it takes its place and keeps its original's time
// and permissions. Names that differ only in letter case are different
// items; where a disk does not tell them apart, the one it cannot hold is
// reported. A rename of letter case on one side is carried to the other as
// a rename of the item itself, so one run carries it on any disk, also
// where the other side changed the item: its change then crosses under the
// new name as any change does. One renamed in letter case on both sides,
// each in its own way, stays one item under the name of the one changed
// last, and the run says which name it kept; a project's side files take
// the name kept for their project. Names are compared so whatever Unicode
// form each is in (platform::nameKey).
// Items in the making (platform::hiddenName's exact form), the folder's
// mark and the data format marker (projectfile::kDataFormatMarkerName,
// which tells the layout of its own folder's files only) are never
// synchronised; the items in the making a stopped run left are cleared at
// the next one (an item set aside goes back to its place when that is
// empty, else to the Trash; a copy in the making is removed).
// A copy whose disk does not keep its original's time is reported, and
// its original's time is noted in the mark of its folder: every run, on
// any computer, takes that for its time while the copy is unchanged (its
// size, time and bytes); so is the time of the same bytes on the other
// side where such a disk shows a later one with none noted.
// Where a time that chose the newer version may be false (a file on such
// a disk with no time noted), that is reported too. An item of the
// user's whose name merely begins like one is synchronised as any other.
//
// The record is written (atomically, a plain file the user may read,
// never through a link) only when a run ends without being stopped, after
// every file is in place and each folder's marks count the run; an item
// that failed keeps its old entry. A stopped run leaves the previous record, which can only make the
// next run copy an item again, never remove one that it should not.
//
// The run walks Folder 1 first ("Synchronizing Folder 2 to Folder 1"),
// settling every item that Folder 1 holds at the top, then the items only
// Folder 2 holds ("Synchronizing Folder 1 to Folder 2").
//
// The run's rooms are in sync/: what it sees of an item (Items.h), what a
// pair remembers (Record.h, Marks.h, PairMemory.h), what changed on each
// side since (Sides.h), what to do with each item and doing it (Run.h).

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace folderSync {

inline const QString kFolderName = QStringLiteral("Hourvane Projects");

inline const QString kFolder1MissingText = QStringLiteral("Folder1 could not be found.");
inline const QString kFolder2MissingText = QStringLiteral("Folder2 could not be found.");
inline const QString kSameFolderText = QStringLiteral("Folder 1 and Folder 2 must be different folders.");
inline const QString kFolder1NameText = QStringLiteral("Folder 1 is not a Hourvane Projects folder.");
inline const QString kFolder2NameText = QStringLiteral("Folder 2 is not a Hourvane Projects folder.");
inline const QString kNestedText = QStringLiteral(
    "One of the folders lies inside the other. Please choose two separate Hourvane Projects folders.");
inline const QString kNotProjectsFolderText = QStringLiteral("Not a Hourvane Projects folder.");
inline const QString kDoneText = QStringLiteral("The selected Hourvane Projects folders are now synchronized.");
inline const QString kCutLeftText = QStringLiteral(
    "The selected Hourvane Projects folders are now synchronized, but a project file cut short was not put over its "
    "whole copy in the other folder.");
inline const QString kNotCarriedText = QStringLiteral(
    "The selected Hourvane Projects folders are now synchronized, but removals and renames could not be carried over.");

// The mark each synchronised folder holds at its top (hidden, never a
// project name): what tells it from another folder at its place.
inline const QString kFolderMarkName = QStringLiteral(".hourvane");
// The kind of the marks of pairs beside it (platform::hiddenName's form
// ".hourvane-pair-" and the token): never synchronised either.
inline const QString kPairMarkKind = QStringLiteral("pair");
inline const QString kStoppedText = QStringLiteral("The synchronization was stopped.");
// What to do after a run that did not finish.
inline const QString kFinishText =
    QStringLiteral("Every file copied up to then is complete. Synchronize again to finish.");
inline const QString kFailedText = QStringLiteral("The folders were synchronized except for these items:");
inline const QString kPass1Text = QStringLiteral("Synchronizing Folder 2 to Folder 1");
inline const QString kPass2Text = QStringLiteral("Synchronizing Folder 1 to Folder 2");

// True when the folder's own name is "Hourvane Projects" (letter case
// ignored).
bool isProjectsFolderName(const QString& path);

struct Check {
    QString error;   // the message that stops the run; empty when it may go
    QString folder1; // the folders with links and ".." resolved
    QString folder2;
};
// The checks before a run, in this order: each folder exists; they are
// two different folders (also when a link or another name leads to the
// same one); each is named "Hourvane Projects"; neither lies inside the
// other.
Check checkFolders(const QString& path1, const QString& path2);

// Where the records of the pairs of folders are kept: the folder
// "Hourvane Synchronization" in Application Support, beside the default
// data folder and never inside one; one plain file per pair, named by the
// paths the pair last ran at ("Folders " and a hash of the two resolved
// paths, whichever is Folder 1). A pair's record moves to the name of its
// present paths at the end of a run there.
QString recordFolder();
QString recordPath(const QString& folder1, const QString& folder2);

// A project (or any item) renamed in letter case in both folders, each in
// its own way: the name kept in both, the one given up, and the folder
// (1 or 2) whose name was kept.
struct CaseKept {
    QString kept;
    QString givenUp;
    int folder = 0;
    bool operator==(const CaseKept&) const = default;
};

// A project renamed in one folder since the last run, as the project
// history records: renamed so in the other folder too (folder: the one it
// was renamed in, 1 or 2).
struct RenameFollowed {
    QString from;
    QString to;
    int folder = 0;
    bool operator==(const RenameFollowed&) const = default;
};

// An item whose version of one folder went to the Trash: its path relative
// to the folders, and the folder (1 or 2) it was taken from.
struct Displaced {
    QString path;
    int folder = 0;
    bool operator==(const Displaced&) const = default;
};

// A project changed in both folders since the last run, merged from the
// version both held then (as two windows' saves on one folder are): both
// folders hold every row and change of the two. Where both changed one
// value of a row or of the project differently, the row or value is kept
// once with the version changed last and named (the merge's words,
// MergeResult::kept), and the other folder's version goes to the Trash. A
// row billed in one folder whose charge the other changed stays billed,
// named with what was charged and what it is now (billedChanged).
struct MergedProject {
    QString path;
    QStringList kept;
    int trashed = 0; // the folder (1 or 2) whose version went to the Trash; 0 for none
    QStringList billedChanged = {};
    // Made in both folders since the last run (the project history of each
    // records its making), merged as the changes of both to an empty project.
    bool madeInBoth = false;
    bool operator==(const MergedProject&) const = default;
};

// A project changed in both folders that was not merged, and why: the
// version changed last is kept in both, the other one is in the Trash
// (bothChanged), or without a record of the pair the newer (differed).
struct Unmerged {
    enum Why {
        NoRecord,          // no record of the pair may be believed (its first run, or one that cannot be used)
        HistoryUnreadable, // a folder's project history cannot be read (folder: which)
        NoVersion,         // the pair kept no version of it at its last run
        VersionDamaged,    // the version kept is damaged, or no longer the one the record names (a run stopped)
        NewInBoth,         // new in both folders since, and the history does not record both made
        NotWhole,          // one folder's version is not a whole project (folder: which)
        OtherProject,      // the history records it removed, merged or made anew in a folder since (folder: which)
    };
    QString path;
    Why why = NoVersion;
    int folder = 0;
    bool operator==(const Unmerged&) const = default;
};

// A project that one folder merged into another since the last run (as the
// project history records) and that the other folder changed meanwhile:
// only that change went into the project it was merged into, and the other
// folder's version of it went to the Trash.
struct MergedInto {
    QString from;
    QString into;
    int folder = 0;         // the folder (1 or 2) in which it was merged
    bool ownValues = false; // the other folder changed its own values too (notes, rate...), which stay in that version
    bool operator==(const MergedInto&) const = default;
};

// A project removed in one folder and made anew under its name since the
// last run (as the project history records), whose earlier project the
// other folder changed meanwhile: the new one keeps the name, and what the
// other folder changed in the earlier one (its rows added or changed, its
// own values) is kept under a name of its own.
struct KeptApart {
    QString path;
    QString kept;
    int folder = 0; // the folder (1 or 2) that changed the earlier project
    bool operator==(const KeptApart&) const = default;
};

struct Report {
    qint64 copied = 0;  // files and links written
    qint64 trashed = 0; // items sent to the Trash
    QStringList failed; // "path: reason" of each item left as it was
    bool cancelled = false;
    // What the user is told by name (paths relative to the folders).
    QList<Displaced> bothChanged; // changed on both sides: the other version is in the Trash
    QList<Displaced> differed;    // no record: the older version is in the Trash
    QList<Displaced> removed;     // removed on one side, so sent to the Trash from the other
    QList<Displaced> wentBack;    // changed on one side to an older one: the version replaced is in the Trash
    QStringList keptChanged;      // removed on one side, changed on the other: kept on both
    QStringList mergedLists;      // client lists of both sides put together
    bool historiesJoined = false; // each folder's project history held events the other lacked: joined in both
    QStringList leftovers;        // set aside by a stopped run, now in the Trash
    QStringList putBack;          // set aside by a stopped run or restore, put back in its empty place
    QList<Displaced> untimed;     // copies whose disk did not keep their original's time (the folder they went to)
    QList<Displaced> unsureTime;  // kept by a time its disk may not have kept (the folder whose time that was)
    // A project file that its reader takes as cut short (or an empty one),
    // left as it was rather than put over the whole one of the other
    // folder: the folder that holds the whole one.
    QList<Displaced> cutLeft;
    // One cut short with no whole copy in either folder, carried as it is:
    // the folder it came from.
    QList<Displaced> cutCarried;
    // One cut short (or empty) in the folder named whose project the other
    // folder changed whole since the last run: the whole one was carried
    // over it, and it went to the Trash.
    QList<Displaced> cutReplaced;
    // One cut short (or empty) in one folder whose project was removed in
    // the other since the last run: the removal stands, and it went to the
    // Trash from the folder named.
    QList<Displaced> cutRemoved;
    QList<MergedProject> merged;   // projects changed on both sides, merged
    QList<Unmerged> unmerged;       // why a project changed on both sides was not merged, where it was not
    QList<MergedInto> mergedInto;   // merged away on one side, changed on the other: the change followed it
    QList<KeptApart> keptApart;     // removed and made anew on one side, changed on the other: kept apart
    QList<CaseKept> caseKept; // renamed in letter case on both sides: the name kept
    // Projects renamed in one folder, as the project history records, and
    // so renamed in the other: one project under its new name.
    QList<RenameFollowed> renamesFollowed;
    // Projects renamed in both folders, each in its own way: one project
    // under the name kept (the project history records the one given up
    // as renamed to it).
    QList<CaseKept> renamedKept;
    // Why the record of the last run could not be used, so that removals
    // and renames since then were not carried ("" when it was, or at the
    // first run of the pair).
    QString notCarried;
};

// Called once for each item visited: the pass (1 or 2), the items visited
// in it so far and the items it will visit (at least); false stops the
// run after the item in hand.
using Step = std::function<bool(int pass, qint64 done, qint64 total)>;

// Synchronises two folders that passed checkFolders.
Report synchronize(const QString& folder1, const QString& folder2, const Step& step = {});

// The message that tells the end of a run: its text, and the detail that
// names every item displaced, removed, kept or merged (and the failures).
struct Told {
    QString text;
    QString detail;
};
Told toldOf(const Report& report);

// A run is noted on this computer (beside the records, never inside either
// folder) from its start until its end has been told to the user, so that
// a run the application's end cut short (a logout, a shutdown, a kill), or
// whose closing message no one saw, is told at the next start. Once the
// run has ended, the note is written again with its closing message
// (ended), which the next start then tells as unseenRun gives it.
void noteRunUnderWay(const QString& folder1, const QString& folder2, const Told& ended = {});
// The run's end has been told, or its closing message kept for the next
// start (keptNotices) in the form unseenRun gives it.
void forgetRun();
// A run the application's end cut short, as the next start tells it (the
// folders and what to do); an empty text when nothing.
Told untoldRun();
// The run's closing message that no one saw (the application was ending),
// as the next start tells it, with both folders.
Told unseenRun(const QString& folder1, const QString& folder2, const Told& told);

} // namespace folderSync
