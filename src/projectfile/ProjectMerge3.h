#pragma once
// The three-way merge of a project a window saves over a file that another
// writer changed since the window read or last saved it (another computer
// sharing the data folder, another running copy, an editor).
//
// It takes three read projects: the base (what the window read or last
// saved), theirs (the file on disk now) and mine (the window's own). What
// only one side changed, a value or a row, comes from that side; changes of
// both sides to different values or rows all go in. A row both sides
// changed is merged cell by cell: the billed tick here and the description
// there make one row with both. Where both changed one cell of a row
// differently (a session's times, rate and amount count as one: they are
// worked out together), or one removed a row the other changed, the row is
// kept once, with this side's values (or as the side that changed it holds
// it), and told (kept); the project merges all the same. A billed mark goes
// with the charge it was given on (a session's date, minutes, rate and
// amount; an item's date, amount and tax; a payment's date and amount):
// where one side billed a row whose charge the other changed, the row stays
// once and billed, told with what was charged and what it is now, so that
// the difference can be invoiced (billedChanged); a billed session keeps
// the rate it was billed at where the other side applied a new project rate
// to its sessions. The project's own values (the notes, the rate, the tax,
// the currency, the status and its dates...) merge one by one as a row's
// cells do: one both changed differently keeps this side's value, told
// (kept; a status and its date, and the travel distance, rate and amount,
// count as one value). Nothing gives up the whole project: where which row
// is which cannot be told (rows alike, a row of an older file retyped past
// knowing), what each side holds is kept once and told with what may stand
// twice. Where the windows stood (bounds, page setup, the controller's
// place, the screen) is never a change, nor told: the window's own place
// wins. Comparing read projects, line ends, a byte-order mark and anything
// else that reads the same are no difference.
//
// Rows are merged one by one: each row of each side is matched to the row
// of the base it comes from, or is new. A row that holds its identity (its
// id, kept through every edit: Row::id) is the base's row of that id,
// whatever was changed in it (its Start, its date, its amount), where the
// id is the base's once and the side's once; it is never one of rows alike
// nor told apart by likeness. The rows left (those of a file an older
// release wrote, which holds no identities) are matched by what they hold,
// as they always were. Rows alike are matched as a
// multiset: a row the same (its line, and its running mark) is the same
// row, found where it stands (a patience diff) or wherever a sort or a drag
// put it, copies alike in their order, so each side's change to how many
// copies of a row there are counts (a receipt entered twice and removed
// once on one side stays removed once), and a sort never changes which rows
// there are. Of the rows left, those holding the most alike of one key (a
// session's date and start, an item's date and description), or but one
// cell apart, are the same row changed (of pairs as alike, first those
// that leave no row unpaired); a row both sides took out while each added
// rows the other did not may be retyped differently on each: the added
// rows stand, told. Of rows alike in the base, a side's work is what became of its
// copies, wherever it holds them: the same change on both sides is made to
// one copy, once, and each side's change goes to a copy the other kept
// where it can, so changes to different copies merge without a word. Nothing of the
// matching goes by the order of a side: a sort or a drag never changes the
// rows a merge gives, nor what it tells. Where a side moved
// rows, the list takes that side's order (mine where both did): the order
// alone is never a change. Rows both sides added go in once each where
// they are the same row (one identity, or alike; theirs first where both
// added at one place). A piece one side split off from a row the other
// billed (its line names the row it was split from, or it and the row,
// shortened, make up the row's time exactly) is billed too, told as the
// split, so the split piece is never charged twice. A
// running mark goes with the side its row comes from, so every computer's
// running session keeps its row and its mark, and a mark alone changed is
// no change. A merged row keeps the identity mine gives it (theirs, for a
// row only theirs holds). The cost is about that of reading the rows,
// whatever their number.

#include "projectfile/ProjectData.h"
#include "projectfile/RowCharge.h"

#include <QStringList>

namespace projectfile {

// Rows of each of the four lists, by their places in a side's list.
struct PerList {
    QList<qsizetype> sessions, expenses, flatRates, payments;
    const QList<qsizetype>& of(RowList list) const
    {
        return list == RowList::Sessions    ? sessions
               : list == RowList::Expenses  ? expenses
               : list == RowList::FlatRates ? flatRates
                                            : payments;
    }
};

struct MergeResult {
    // All three merged.
    ProjectData merged;
    // The rows and values kept once where both sides changed them
    // differently (or one removed a row the other changed), each named with
    // what was kept and what the other side held: 'the expense "Fonts":
    // amount "22.00" here (kept), "25.00" elsewhere', 'the notes: "Call
    // Anna" here (kept), "Call Bob" elsewhere'; and where which row is which
    // could not be told, what was kept and what may stand twice. In file
    // order.
    QStringList kept;
    // The rows one side billed whose charge the other changed, each billed
    // once, named with what was charged and what it is now: 'the expense
    // "Fonts" of 2026-12-13: billed elsewhere, charged 30.00, now 35.00'. In
    // file order.
    QStringList billedChanged;
    // For each row of each merged list, the row of mine that it is (as mine
    // holds it, or as theirs changed it), -1 for a row that only theirs
    // holds: the window brings its lists to the merge row by row.
    using FromMine = PerList;
    FromMine fromMine;
    // The same for theirs: the row of theirs each merged row is, -1 for a
    // row only mine holds.
    PerList fromTheirs;
};

// held: rows of mine that this side holds on to whatever theirs did (a cell
// of them being typed): each counts as changed here, so a removal there
// keeps it, told.
MergeResult mergeProjects(const ProjectData& base, const ProjectData& theirs, const ProjectData& mine,
                          const PerList& held = {});

// How the merge names a row of a list: "the session of 2026-12-13
// \"Design\"", "the expense \"Fonts\"", "the payment of 2026-12-03".
QString rowName(RowList list, const Row& row);

// Which of rows (those at the places `among`) is `row` as the merge would
// take it, its billed mark aside: the same row, or the same row changed (of
// its key, a session's date and start or an item's date and description, or
// but one cell apart; the most alike); -1 for none. Undo Delete asks it of
// the rows a merge brought in since the deletion.
qsizetype sameRowAs(RowList list, const Row& row, const QList<Row>& rows, const QList<qsizetype>& among,
                    const QString& projectRate);

// The sessions among `among` (places in rows) split off from the session
// `was` where it became `now`: with `now`, shortened on the same day, they
// make up the time `was` held exactly, one after the other. None where
// they do not.
QList<qsizetype> splitPieces(const Row& was, const Row& now, const QList<Row>& rows, const QList<qsizetype>& among);

// The project `a` with only the rows that `b` holds as the same row (each
// row of b once), changed or not, its billed mark aside, as sameRowAs tells
// it: what two versions of a project that came apart with nothing kept of
// what they last shared both hold, to merge them from, so that neither
// side's rows are taken for the other's removals.
ProjectData rowsHeldBy(const ProjectData& a, const ProjectData& b);

// What differs between two forms of a row, in the cells its line keeps:
// 'description "Design v2" (was "Design")', "billed".
QStringList rowChanges(RowList list, const Row& was, const Row& now, const QString& projectRate);

} // namespace projectfile
