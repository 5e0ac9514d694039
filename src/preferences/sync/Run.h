#pragma once
// A run of the synchronisation over two folders: what to do with each item
// (Decide.cpp), from what changed on each side since the pair's last run
// (Sides) and whether the pair's record may be believed (PairMemory); and
// doing it (Carry.cpp): copies that keep their time and are complete
// before they take their place, every item displaced or removed sent to
// the Trash, and the record the run leaves, item by item.

#include "preferences/FolderSync.h"
#include "preferences/sync/Bases.h"
#include "preferences/sync/Items.h"
#include "preferences/sync/PairMemory.h"
#include "preferences/sync/Sides.h"
#include "projectfile/ProjectHistory.h"

#include "platform/SharedList.h"

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace folderSync {

// The name a version of an item goes to the Trash under: it says which
// folder it was in, as the closing message names it.
QString versionName(const QString& rel, int side);

struct Run {
    Run(const QString& folder1, const QString& folder2, const Step& s, Report& r)
        : sides(folder1, folder2), memory(sides, r), step(s), report(r)
    {
    }
    Sides sides;
    PairMemory memory;
    const Step& step;
    Report& report;
    bool trusted = false; // the record is there and may be believed
    Entries old;          // the record the run started from
    Entries now;          // the record it leaves
    QSet<QString> settledByCase; // old names whose rename of letter case was carried (renameInCase)
    QSet<QString> movedInCase;   // the new names they were given, which a listing made before did not show
    std::optional<QMultiHash<QString, QString>> oldByCase; // the record's names by platform::nameKey
    // Projects at the top renamed in letter case on both sides: the name
    // kept for each, by platform::nameKey (findProjectsRenamedInCase).
    QHash<QString, QString> keptProjectNames;
    // Both folders' project histories as the run found them: the events
    // each holds, and those the two had joined by the pair's last run (the
    // first lines of either that the marks of that run name, where that
    // folder still holds them; else those both hold). An event not known
    // then is what happened in the folder holding it since the two last
    // met.
    struct Histories {
        bool unreadable[2] = {false, false}; // something there that cannot be read as a list (a folder)
        bool read() const { return !unreadable[0] && !unreadable[1]; }
        QStringList lines[2];
        QList<projectfile::ProjectEvent> events[2];
        QSet<QString> known;
        QList<projectfile::ProjectEvent> added;     // recorded by this run: names given up
        std::optional<HistoryPrefix> atEnd[2];      // each folder's once joined
        QHash<QString, qsizetype> at[2];            // each event's place in each folder's history
        QList<projectfile::ProjectEvent> shared[2]; // each folder's events the other holds too, in its order
    };
    // What the pair keeps of its projects (Bases.h): where ("" where it
    // keeps nothing), the entries its last run left, and those this run
    // leaves (each stands only where the record this run writes gives the
    // states it names).
    QString basesAt;
    Versions versions; // those kept there, and those this run keeps
    Bases basesRead; // as the index held them: written again only where they differ
    Bases basesOld;
    Bases basesNow;
    // A project this run wrote in both folders, as it wrote it: its bytes
    // are kept as the version both hold without reading them back.
    struct Written {
        QString rel;
        QByteArray bytes;
        QString sum;
    };
    std::optional<Written> written;
    Histories history;
    // The projects whose recorded renames the run followed: the name the
    // record knew each by, by the name it has now.
    QHash<QString, QString> renamedFrom;
    bool historyDue = false; // met in the walk: joined once the walk has ended
    QStringList recordsDue;  // the records of invoices met in the walk, likewise
    int pass = 1;
    qint64 done = 0;
    qint64 total = 0;

    QString path(int side, const QString& rel) const { return sides.path(side, rel); }

    // ---- what to do with each item (Decide.cpp)

    // One name of a folder both sides hold (in: whether each side lists
    // it), settled by what changed on each side since the pair's last run,
    // or by the items' times where no record may be believed (or, with
    // useRecord false, inside a folder that only one side had).
    void settle(const QString& rel, const bool in[2], bool useRecord);

    // A folder both sides hold (or have just made): every name either holds.
    void settleFolder(const QString& rel, bool useRecord);

    // Changed on both sides since the last run. Removed on one and changed
    // on the other, it is kept, unless what the other holds is a project
    // file no reader takes whole: that is no change of the user's, and the
    // removal stands. A project file both sides held at the last run, cut
    // short on one side and changed whole on the other: the whole one is
    // carried over it, whatever the times, and the one cut short goes to
    // the Trash, named.
    void settleBoth(const Item& it);

    // Changed on side `from` only: the change goes to the other side (what
    // it replaces to the Trash, unless trash is false: the very version
    // both held).
    void carry(const Item& it, int from, bool trash = true);

    // Without a record: an item one side lacks goes there, and of two that
    // differ the newer wins (Folder 2 on equal times).
    void settleByTime(const Item& it);

    // Two items of one name that both differ from what the record says, or
    // that differ without a record: the newer stays on both sides, the
    // other goes to the Trash and is named. When the time that chose the
    // newer may be false, that is told too.
    void keepNewer(const Item& it, int newer, QList<Displaced>& named);

    // keepNewer's work: the newer one put over the older (the same bytes
    // settled as they are, two client lists merged).
    void replaceOlder(const Item& it, int newer, QList<Displaced>& named);

    // The side whose item changed last, to the millisecond (Folder 2 on
    // equal times), for two items that both changed since the last run.
    static int changedLast(const Item& it) { return it.cur[0].modified > it.cur[1].modified ? 0 : 1; }

    bool isClientList(const Item& it) const;

    // The recent projects list, the application's own, changed on both
    // sides: merged (the newer side's entries first, then the other's it
    // lacks, as many as the list keeps), written on both, never told as
    // the user's conflict.
    bool isRecentList(const Item& it) const;
    void mergeRecentLists(Item it, int newer);

    // A rename of letter case on the other side since the last run (the
    // item's new name there, the old one gone) is carried as a rename of
    // the item itself on this side, before anything looks for the new name
    // here: a disk that does not tell letter case apart answers that name
    // with the old item, and through FUSE goes on answering it for a while
    // after the old item has moved away, so a new copy could not take its
    // place in the same run. rel is the new name when side lacks it, the
    // old name when the other side lacks it.
    bool renamedInCase(const QString& rel, int side);

    // Renamed in letter case on both sides since the last run, each in
    // its own way (rel on the other side, otherRel on this one, the
    // record's name on neither): one item, under the name of the one
    // changed last (Folder 2's on equal times), the other side's renamed
    // so, and the record's entries following it, so that what either side
    // changed is then carried as any change is. The name kept is told.
    // True when rel is kept (this side's item now bears it).
    // held: the names both sides list in the item's folder.
    bool renamedInCaseOnBoth(int side, const QString& rel, const QString& otherRel, const QStringList& held);

    // Whether the record holds a name of this one's letter case and
    // Unicode form aside (platform::nameKey).
    bool recordedInCase(const QString& rel);

    // The record's name of an item renamed in letter case on both sides
    // (rel on one, otherRel on the other), which neither side holds any
    // more (held: the names both list in its folder; a disk that does not
    // tell letter case apart would answer it with the item of a new name);
    // "" when there is none.
    QString recordedNameOf(const QString& rel, const QString& otherRel, const QStringList& held);

    // Of two names of one item (mine on side, theirs on the other), the
    // side whose item changed last (Folder 2's on equal times).
    int changedLastOf(int side, const QString& mine, const QString& theirs) const;

    // The side whose name is kept for an item renamed in letter case on
    // both sides (rel on the other side, otherRel on this one): for a side
    // file of a project so renamed, the one that bears the name kept for
    // the project; else the one changed last.
    int keptInCase(int side, const QString& rel, const QString& otherRel) const;

    // Before anything is settled: the projects at the top renamed in letter
    // case on both sides since the last run (held: the names each side
    // holds there), each with the name kept for it, so that its side files,
    // which may come before it in the order of names, take that name too.
    void findProjectsRenamedInCase(const QSet<QString> held[2]);

    // ---- a project both folders changed (Merge.cpp)

    // The version of a project both folders held as the pair's last run
    // ended, where the pair kept it and the record still says what it said
    // then. *damaged tells one the pair kept that is no more what the
    // record names, or whose bytes are gone or damaged, from one never
    // kept.
    std::optional<QByteArray> baseOf(const QString& rel, bool* damaged = nullptr) const;

    // Whether a project file on one side holds the very version both held
    // at the pair's last run (those bytes, or bytes that read the same): no
    // change of that side's, whatever its time (an edit taken back: Undo
    // Delete, a row typed and deleted again; or that version put back by a
    // restore from the backup, which undoes nothing the pair knew).
    bool asBothHeld(int side, const QString& rel) const;

    // Whether both folders' histories record a project made under this
    // name since the pair's last run, each its own (the one of neither
    // known to the other), that stands under it still: two computers made
    // it while apart.
    bool madeInBoth(const QString& rel) const;

    // For a project new in both folders since the pair's last run: the side
    // whose history records it brought back (restored) after a removal the
    // pair had met, with nothing recorded in either since that makes
    // another project of the name (where both brought it back, Folder 2);
    // -1 for none.
    int cameBackIn(const QString& rel) const;

    // A project file both folders now hold alike, as noted (the record's
    // states of it), is kept as the version both hold; anything else
    // keeps none.
    void keepBase(const QString& rel, const Pair& noted);

    // The version of the pair's last run stays for an item the record keeps
    // as it was; false where there is none.
    bool carryBase(const QString& rel);

    // Whether a project file on one side holds no change of the user's
    // since the pair's last run: the version both held then, but for where
    // its window stood (a project only opened and its window moved or
    // resized), or that very version (asBothHeld).
    bool onlyPlaced(int side, const QString& rel) const;

    // A project changed in both folders since the pair's last run, the same
    // project in both (nothing recorded since removed it or made another
    // under its name): merged from the version both held then, row by row
    // and cell by cell as two windows' saves on one folder are, written in
    // the folder changed last and copied to the other. A row or a value of
    // the project both changed differently is kept once, as the folder
    // changed last holds it, told, and the other folder's version goes to
    // the Trash; a row billed in one folder whose charge the other changed
    // stays billed, told. A project both folders' histories record made
    // since (madeInBoth), or one a folder brought back after a removal the
    // pair had met (cameBackIn), is merged as the changes of both to an
    // empty project. False, with nothing done, where it is not merged (no
    // such version, a side not whole, another project), told why
    // (Report::unmerged): the rule for any item changed on both sides then
    // stands.
    bool mergeProject(const Item& it);

    // Before anything is settled: the projects the record knows that a
    // folder's events unknown to the pair merged into another, or removed
    // and made anew under their names, while the other folder changed them
    // since. Merged into another: what the other folder changed in it since
    // the pair's last run goes into that project (only that change, so no
    // row twice), and its version goes to the Trash; it never comes back.
    // Made anew: the new project keeps the name, and the earlier one as the
    // other folder changed it is kept under a name of its own (recorded as
    // made), told. Changed only where its window stood: the removal stands.
    void settleRecordedRemovals();

    // What the other folder (of side b) changed in the project `rel` since
    // the pair's last run (base) goes into the project `into` of side a;
    // the version of side b goes to the Trash.
    void mergeInto(const QString& rel, int a, const QString& into, const QByteArray& base);

    // The project `rel` of side b, the earlier project of its name that the
    // other folder removed (`removal`, the id of the removal it recorded):
    // what b changed in it since the pair's last run (base), its rows added
    // or changed and its own values, is kept under a name of its own, with
    // its side files, and recorded as that project brought back under it;
    // the rest went as the removal took it (stored away, or in the Trash),
    // so no row stands twice, and b's whole version goes to the Trash,
    // named. False where b changed nothing to keep (rows only removed).
    bool keepApart(const QString& rel, int b, const QString& removal, const QByteArray& base);

    // ---- what the project history tells (History.cpp)

    // Reads both folders' project histories (history).
    void readHistories();

    // Before anything is settled: the projects the record knows (and those
    // made since that reached both folders through runs with other folders)
    // that a folder's events unknown to the pair's last run renamed
    // (projectfile::fateSince). Renamed in one folder, the other folder's
    // file of it takes the new name, with its side files, and the record's
    // entries follow it, so that what either folder changed is then carried
    // as any change is: one project under the new name, never two holding
    // every earlier row, and a new project under the old name (made since in
    // the folder that renamed it) stays a project of its own. Renamed in
    // both, each in its own way: one project under the name of the one
    // changed last (Folder 2's on equal times), the other folder's renamed
    // so, and the history records the name given up as renamed to it.
    void followRecordedRenames();

    // A project a rename may have taken (renameOrigins): one the record
    // knows (recorded), or one made since the pair's last run that reached
    // both folders through runs with other folders; with the events each
    // folder knew when it stood under `name`.
    struct Origin {
        QString name;
        QString recorded; // "" for one the record does not know
        QSet<QString> known[2];
    };
    QList<Origin> renameOrigins() const;

    // What becomes of one (followOf): the name it takes, and the file
    // renamed to it; `to` "" for nothing to follow.
    struct Follow {
        QString recorded;
        QString to;
        int side = -1;      // the folder whose file takes the name; -1: it stands there in both
        QString from;       // that file's name now
        int renamedIn = -1; // renamed in that folder alone (told)
        int kept = -1;      // renamed in both, each in its own way: the folder whose name is kept (told)
        bool away = false;  // renamed away in one folder, and under the record's name in neither
    };
    // Renamed in one folder alone (or further there): the other's file takes
    // its name. Renamed in both, each in its own way: the name of the one
    // changed last. notUnder takes the record's names that neither folder
    // holds their project under.
    Follow followOf(const Origin& origin, QSet<QString>& notUnder) const;

    // Each followed once its new name is free in the record and where its
    // file goes (a project renamed onto a name that another gave up follows
    // that one); a name the record keeps for a project neither folder holds
    // under it is given up for one renamed onto it; what never comes free
    // (names exchanged) is left to the other rules.
    void carryFollows(QList<Follow> follows, const QSet<QString>& notUnder);

    // A project's side files on one side follow its rename from `from` to
    // `to` (projectStore::sideFilePlaces), each that stands at the old
    // place where the new one is free; the record's entries of those of
    // recordedAs (the name the record knows the project by, "" for none)
    // follow, also where the side holds none at the old place (moved there
    // already).
    void followSideFiles(int side, const QString& from, const QString& to, const QString& recordedAs);

    // The record forgets a project and its side files: what stands under
    // those names now is new to it.
    void dropRecorded(const QString& project);

    // The project history at the top, a file (or missing) on both sides:
    // never settled as one version against another, but joined once the
    // walk has ended.
    bool isHistoryItem(const Item& it) const;

    // Both folders' project histories joined, and what this run recorded
    // added, written in each folder that lacked any of it (read again and
    // joined with what it holds then, so an event written meanwhile stays).
    // Nothing of either is ever taken away: a history cut short or older in
    // one folder gains what the other holds.
    void joinHistories();

    // The record of invoice numbers given (projectfile/InvoiceNumbers.h) or
    // of the copies of invoices that went out (projectfile/InvoiceCopies.h)
    // at the top, a file (or missing) on both sides: like the history, never
    // one version against another, but joined once the walk has ended.
    bool isInvoiceRecord(const Item& it) const;

    // A conflict copy a file service kept beside one of these records (the
    // history, the records of invoices) at the top, a file (or missing) on
    // both sides: the record's name; else "". It is never carried nor
    // settled: each folder's is joined into its own record with the
    // record, and tidied away once that is written (platform::
    // updateJoinedListFile), so the record is joined once the walk has ended.
    QString recordCopied(const Item& it) const;

    // Both folders' records met in the walk joined and written in each
    // folder that lacked any of it (read again and joined with what it
    // holds then): the numbers by union, so a number given in either folder
    // is never given again in the other; the copies keeping each project's
    // later copy, so Undo Delete in either folder knows the copy that went
    // out last in both. Each folder's record is read and written joined
    // with its conflict copies. What cannot be read is left as it is, told.
    void joinInvoiceRecords();
    // How two copies of the record are joined in that folder.
    platform::JoinLines joinOf(const QString& rel, int side) const;

    // ---- doing it (Carry.cpp)

    // One item visited; false once the run is to stop.
    bool stepped();

    void fail(const QString& path, const QString& reason) { report.failed << path + QStringLiteral(": ") + reason; }

    // Both sides hold the same bytes: settled. A side whose disk keeps no
    // time and that shows a later time than the other, with no note of its
    // own, holds a copy that shows when it was made there (by a run stopped
    // before its folder's mark took the note, or a copy made by hand): the
    // other side's time is noted for it, as for a copy this run made, so
    // that a later edit elsewhere is not taken for an older one.
    void settleSame(const Item& it);

    // The item is settled: the record takes both sides as they are now.
    void note(const QString& rel);

    // The item (and what it holds) was left as it was: the record keeps
    // what it said of it, so that the next run sees the same change again.
    void keepOld(const QString& rel);

    // A project file cut short left as it was beside the whole one (of
    // side whole): the record keeps what it said, so that the next run
    // sees the one cut short as changed and tells it again until it is
    // mended. One the record did not know yet (new on both sides) is
    // recorded as the whole one alone: the one cut short still shows as a
    // change, and a removal of the whole one since is seen as a removal,
    // which stands against it (settleBoth).
    void keepCutLeft(const QString& rel, int whole);

    // What a stopped run left in a folder. A file or a link is a copy in
    // the making, whose original is still in its place: removed. An item set
    // aside (alone in a hidden folder) whose place is empty, where the last
    // run left an item of its name, was stopped between the two renames of
    // a replacement on a disk without hard links (a synchronisation's or a
    // restore's): it goes back to its place, and the user is told. One whose place holds its replacement was on its
    // way to the Trash and goes there under its own name, unless it is a
    // second name of the very file standing at its place; any other folder
    // in the making (an old folder that a replacement had already exchanged
    // with its new one, or a copy cut short) goes to the Trash whole.
    void clearLeftovers(int side, const QString& rel);

    // Whether an item alone in a hidden folder was set aside from rel's
    // folder: the last run left an item of its name and kind there. An old
    // folder that a replacement exchanged with its new one also waits alone
    // in such a folder, and holds what that folder held.
    bool setAsideFrom(int side, const QString& rel, const QString& kept) const;

    // The names of a folder on one side that the run settles, once what a
    // stopped run left there is cleared.
    QStringList namesIn(int side, const QString& rel);

    // Into the Trash, recorded there at shownAs when given (the place a
    // version set aside stood for, rather than the hidden folder it waited
    // in).
    void trashLeftover(const QString& item, const QString& shown, const QString& shownAs);

    // A name of other letter case stands where the item goes, on a disk
    // that does not tell the two apart: the item stays, and is told.
    bool blockedAt(const Item& it, int side);

    // The item at `from` on one side takes the name `to`, as the other side
    // named it; the record's entries of `recorded` (the name the record
    // knows it by, "" for one it does not know) follow it. Nothing where the
    // record knows `to` or anything stands there. The item keeps its time
    // on every disk.
    bool followRename(int side, const QString& from, const QString& to, const QString& recorded);

    // The record's entries of `recorded` (and below it) as those of `to`.
    void moveRecorded(const QString& recorded, const QString& to);
    // The item at `from` on one side, which both sides held at the last run,
    // takes the name `to` (of other letter case) that the other side gave
    // it, whatever this side changed in it since; the record's entries
    // follow it, so what either side changed besides is then carried (or
    // kept as the newer) as any change is: both sides end with one item of
    // the new name and the newest content.
    // Two renames, through a hidden folder beside it: a disk that does not
    // tell letter case apart may take a direct one for no change at all.
    // Stopped between them, the next run puts the item back at its old
    // name, as anything set aside. The item keeps its time on every disk.
    // recordedAs: the name the record knows it by, where it is neither
    // (renamed in letter case on both sides); from where empty.
    bool renameInCase(int side, const QString& from, const QString& to, const QString& recordedAs = {});

    // The folders up to the item's own on one side, made where missing (an
    // item kept from a folder that the other side removed).
    bool makeParents(int side, const QString& rel);

    // Whether the item on one side is a project file: a plain file at the
    // top, named as the project list names one.
    bool isProject(const Item& it, int side) const;

    // Whether either folder holds the format marker of the present layout
    // (projectfile::holdsPresentLayout): a data folder of this version is
    // of it, and the projects its synchronisations carry are of it in both
    // folders (the marker itself is never carried).
    bool presentLayout() const;

    // Whether the item on one side is a project file that its reader takes
    // as whole, beside the other side's copy (projectfile::takenWhole: one
    // that reads whole only as an older layout's file is cut short where
    // the pair's folders or the other copy are of the present layout);
    // nothing for any other item, and for one that cannot be read.
    std::optional<bool> wholeProject(const Item& it, int side) const;

    // The file or link of side `from` put at the other side's place; what
    // stood there goes to the Trash (or, with trash false, for a version
    // wholly kept in the copy, is replaced in one step). A project file
    // whose copy, as made, is cut short (or empty) is never put over a
    // whole one: both stay, named (cutLeft); one put where no whole one
    // stands is named (cutCarried).
    bool copyOver(const Item& it, int from, bool trash = true);

    // The other side's file goes to the Trash, and an empty folder takes its
    // place, to receive what the folder of side `from` holds. Stopped in
    // between, the next run finds the name free on that side and brings the
    // folder over; the file is in the Trash.
    bool folderOverFile(const Item& it, int from);

    bool makeFolder(const Item& it, int side);

    // The item of side `from` brought to the other side, where nothing (or
    // a file, for a folder) stands: a folder with everything in it.
    void bringOver(const Item& it, int from, bool useRecord);

    // Removed (or renamed away) on the other side since the last run, and
    // not changed on this one (or changed only to a project file no reader
    // takes whole): into the Trash, and named among those given.
    void removeItem(const Item& it, int side, QList<Displaced>& named);

    // A folder removed on the other side: whole into the Trash when nothing
    // in it changed since; else item by item, so that what changed is kept
    // (and goes back to the other side).
    void removeFolder(const Item& it, int side);

    // The client list changed on both sides (or differs, without a record):
    // merged as the shared lists merge (PrefsModule::mergeClientListsSince)
    // from what both held at the pair's last run, where that is known, so a
    // client renamed in one and changed in the other is one client; else the
    // newer list with the other's clients added. On both sides; the other
    // list goes to the Trash only when it held details of a client that the
    // newer list overrules.
    void mergeClients(Item it, int newer, QList<Displaced>& named);
    // The client list as both folders held it when the pair's last run
    // ended, where the marks of that run keep it.
    std::optional<QStringList> clientBase() const;
    // The client list as both folders hold it now that the run has ended,
    // as the pair's memory keeps it for the next run: none where neither
    // holds one; where the two differ still (it could not be settled), what
    // they held at the last run.
    std::optional<QStringList> clientsAsLeft() const;
    // What the marks of this run keep for the next (PairNotes): each
    // folder's project history as joined, the client list as left.
    void notePair();
    // A list merged from both sides written on the newer side (only where
    // it differs); false, told, when it could not be.
    bool writeMerged(Item& it, int newer, const QStringList& lines, bool* changed = nullptr);
};

} // namespace folderSync
