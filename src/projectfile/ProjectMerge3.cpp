#include "projectfile/ProjectMerge3.h"

#include "projectfile/ProjectFileFormat.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <vector>

namespace projectfile {

namespace {

// ---- matching the rows of a side to the rows of the base --------------------------

// The cells of a row that the file's line keeps of it (less a running
// mark), or that the row is known by: compared and hashed where they
// stand, without the line being written. A session without a rate of its
// own is written with the project's.
struct Cells {
    const Row* row = nullptr;
    const QString* projectRate = nullptr;
    const std::vector<int>* columns = nullptr;
    bool withCheck = false;
    size_t hash = 0; // of the cells, worked out once (hashed())

    const QString& cell(int c) const
    {
        static const QString none;
        const QString& text = c < row->cells.size() ? row->cells.at(c) : none;
        if (projectRate && c == sessionCol::Rate && text.trimmed().isEmpty())
            return *projectRate;
        return text;
    }
    Cells hashed() &&
    {
        QtPrivate::QHashCombine combine;
        for (const int c : *columns)
            hash = combine(hash, cell(c));
        if (withCheck)
            hash = combine(hash, row->checked);
        return *this;
    }
    friend bool operator==(const Cells& a, const Cells& b)
    {
        if (a.hash != b.hash || (a.withCheck && a.row->checked != b.row->checked))
            return false;
        for (const int c : *a.columns)
            if (a.cell(c) != b.cell(c))
                return false;
        return true;
    }
    friend size_t qHash(const Cells& x, size_t seed = 0) { return x.hash ^ seed; }
};

// Equal cells get equal numbers, so that the matching compares numbers.
class Interner {
public:
    explicit Interner(qsizetype expected) { ids_.reserve(expected); }
    int operator()(const Cells& cells)
    {
        auto it = ids_.constFind(cells);
        if (it == ids_.cend())
            it = ids_.insert(cells, int(ids_.size()));
        return it.value();
    }
    int size() const { return int(ids_.size()); }

private:
    QHash<Cells, int> ids_;
};

struct Pair {
    qsizetype a = 0, b = 0;
};

// The pairs of equal elements of a[a0, a1) and b[b0, b1) that a patience
// diff finds, in order: the common start and end; then the elements that
// occur exactly once in each, kept where they stand in the same order in
// both (the longest increasing run of their places); then the same again
// in every stretch between those. What it leaves unpaired is what changed.
// Each stretch costs about its length, and a change leaves the stretches
// around it short, so a save of a few changes costs about what reading the
// rows does, however long the list.
void commonPairs(const std::vector<int>& a, qsizetype a0, qsizetype a1, const std::vector<int>& b, qsizetype b0,
                 qsizetype b1, std::vector<Pair>& out)
{
    struct Range {
        qsizetype a0, a1, b0, b1;
    };
    struct Count {
        int inA = 0, inB = 0;
        qsizetype atA = 0;
    };
    std::vector<Range> todo{{a0, a1, b0, b1}};
    // Counted by number (the numbers are those of an Interner: small), in
    // a table kept from call to call, each entry emptied after its use.
    thread_local std::vector<Count> counts;
    std::vector<Pair> unique, anchors;
    std::vector<qsizetype> tails, before;
    const qsizetype first = qsizetype(out.size());
    const auto countOf = [](int id) -> Count& {
        if (size_t(id) >= counts.size())
            counts.resize(size_t(id) + 1);
        return counts[size_t(id)];
    };
    while (!todo.empty()) {
        Range r = todo.back();
        todo.pop_back();
        while (r.a0 < r.a1 && r.b0 < r.b1 && a[size_t(r.a0)] == b[size_t(r.b0)])
            out.push_back({r.a0++, r.b0++});
        while (r.a0 < r.a1 && r.b0 < r.b1 && a[size_t(r.a1 - 1)] == b[size_t(r.b1 - 1)])
            out.push_back({--r.a1, --r.b1});
        if (r.a0 == r.a1 || r.b0 == r.b1)
            continue;
        for (qsizetype i = r.a0; i < r.a1; ++i) {
            Count& c = countOf(a[size_t(i)]);
            ++c.inA;
            c.atA = i;
        }
        for (qsizetype j = r.b0; j < r.b1; ++j)
            ++countOf(b[size_t(j)]).inB;
        unique.clear();
        for (qsizetype j = r.b0; j < r.b1; ++j)
            if (const Count& c = counts[size_t(b[size_t(j)])]; c.inA == 1 && c.inB == 1)
                unique.push_back({c.atA, j});
        // Counted afresh for the next stretch.
        for (qsizetype i = r.a0; i < r.a1; ++i)
            counts[size_t(a[size_t(i)])] = Count();
        for (qsizetype j = r.b0; j < r.b1; ++j)
            counts[size_t(b[size_t(j)])] = Count();
        if (unique.empty())
            continue;
        // The longest run of them whose places in a increase (patience
        // sorting): tails[k] ends the best run of length k + 1.
        tails.clear();
        before.assign(unique.size(), -1);
        for (qsizetype k = 0; k < qsizetype(unique.size()); ++k) {
            const auto pile = std::lower_bound(tails.begin(), tails.end(), unique[size_t(k)].a,
                                               [&](qsizetype t, qsizetype at) { return unique[size_t(t)].a < at; });
            if (pile != tails.begin())
                before[size_t(k)] = *(pile - 1);
            if (pile == tails.end())
                tails.push_back(k);
            else
                *pile = k;
        }
        anchors.clear();
        for (qsizetype k = tails.back(); k >= 0; k = before[size_t(k)])
            anchors.push_back(unique[size_t(k)]);
        std::reverse(anchors.begin(), anchors.end());
        // The stretches between them, those with rows on both sides.
        qsizetype pa = r.a0, pb = r.b0;
        for (const Pair& p : anchors) {
            out.push_back(p);
            if (pa < p.a && pb < p.b)
                todo.push_back({pa, p.a, pb, p.b});
            pa = p.a + 1;
            pb = p.b + 1;
        }
        if (pa < r.a1 && pb < r.b1)
            todo.push_back({pa, r.a1, pb, r.b1});
    }
    std::sort(out.begin() + first, out.end(), [](const Pair& x, const Pair& y) { return x.a < y.a; });
}

// One list as a side holds it: each row's line as the file keeps it (less
// a running mark), the key it is known by (its date and start, or its date
// and description), and, for sessions, its running mark.
struct ListSide {
    const QList<Row>* rows = nullptr;
    std::vector<int> lines;
    std::vector<int> keys;
    std::vector<const RunningMark*> marks;
};

// Which row of a side each base row is, and which base row each row of the
// side is (-1: the base row went there; the side's row is new). Rows
// stay the same row when their lines are the same (matched as commonPairs
// does); of the rows left over between two such, those of the same key are
// the same row changed. Of the rows still left, one whose line, or else
// whose key, is that of just one row left on each side is that row moved
// elsewhere (a list sorted, rows dragged): `moved` tells that the side
// changed the order of rows. Of those still left, stretches of the same
// length on both sides are taken as the same rows changed in place.
struct SideMatch {
    std::vector<qsizetype> sideOf;
    std::vector<qsizetype> baseOf;
    bool moved = false;
};

// Adds the pairs to all, calling gap(a0, a1, b0, b1) first for every
// stretch before, between and after them up to a1 and b1.
template <typename Gap>
void withStretches(const std::vector<Pair>& pairs, qsizetype a0, qsizetype b0, qsizetype a1, qsizetype b1,
                   std::vector<Pair>& all, const Gap& gap)
{
    for (const Pair& p : pairs) {
        gap(a0, p.a, b0, p.b);
        all.push_back(p);
        a0 = p.a + 1;
        b0 = p.b + 1;
    }
    gap(a0, a1, b0, b1);
}

struct Stretch {
    qsizetype a0, a1, b0, b1;
};

// Pairs the rows the stretches leave unmatched on both sides whose number
// (line or key) occurs once among them on each side: rows moved.
void pairMoved(const std::vector<Stretch>& left, const std::vector<int>& baseIds, const std::vector<int>& sideIds,
               SideMatch& out)
{
    struct Seen {
        int inBase = 0, inSide = 0;
        qsizetype atBase = 0, atSide = 0;
    };
    QHash<int, Seen> seen;
    for (const Stretch& s : left) {
        for (qsizetype a = s.a0; a < s.a1; ++a)
            if (out.sideOf[size_t(a)] < 0) {
                Seen& x = seen[baseIds[size_t(a)]];
                ++x.inBase;
                x.atBase = a;
            }
        for (qsizetype b = s.b0; b < s.b1; ++b)
            if (out.baseOf[size_t(b)] < 0) {
                Seen& x = seen[sideIds[size_t(b)]];
                ++x.inSide;
                x.atSide = b;
            }
    }
    for (const Seen& x : std::as_const(seen))
        if (x.inBase == 1 && x.inSide == 1) {
            out.sideOf[size_t(x.atBase)] = x.atSide;
            out.baseOf[size_t(x.atSide)] = x.atBase;
            out.moved = true;
        }
}

SideMatch matchRows(const ListSide& base, const ListSide& side)
{
    const qsizetype n = qsizetype(base.lines.size()), m = qsizetype(side.lines.size());
    std::vector<Pair> same;
    commonPairs(base.lines, 0, n, side.lines, 0, m, same);
    std::vector<Pair> all, byKey;
    all.reserve(size_t(std::max(n, m)));
    // The stretches of rows left unmatched.
    std::vector<Stretch> left;
    const auto leave = [&](qsizetype a0, qsizetype a1, qsizetype b0, qsizetype b1) {
        if (a0 < a1 || b0 < b1)
            left.push_back({a0, a1, b0, b1});
    };
    withStretches(same, 0, 0, n, m, all, [&](qsizetype a0, qsizetype a1, qsizetype b0, qsizetype b1) {
        if (a0 == a1 && b0 == b1)
            return;
        if (a0 == a1 || b0 == b1)
            return leave(a0, a1, b0, b1);
        byKey.clear();
        commonPairs(base.keys, a0, a1, side.keys, b0, b1, byKey);
        withStretches(byKey, a0, b0, a1, b1, all, leave);
    });
    SideMatch out;
    out.sideOf.assign(size_t(n), -1);
    out.baseOf.assign(size_t(m), -1);
    for (const Pair& p : all) {
        out.sideOf[size_t(p.a)] = p.b;
        out.baseOf[size_t(p.b)] = p.a;
    }
    const bool removed = std::any_of(left.cbegin(), left.cend(), [](const Stretch& s) { return s.a0 < s.a1; });
    const bool added = std::any_of(left.cbegin(), left.cend(), [](const Stretch& s) { return s.b0 < s.b1; });
    if (removed && added) {
        pairMoved(left, base.lines, side.lines, out);
        pairMoved(left, base.keys, side.keys, out);
    }
    // The rows changed in place: of what is still left of a stretch, as
    // many rows on both sides.
    std::vector<qsizetype> as, bs;
    for (const Stretch& s : left) {
        as.clear();
        bs.clear();
        for (qsizetype a = s.a0; a < s.a1; ++a)
            if (out.sideOf[size_t(a)] < 0)
                as.push_back(a);
        for (qsizetype b = s.b0; b < s.b1; ++b)
            if (out.baseOf[size_t(b)] < 0)
                bs.push_back(b);
        if (as.size() == bs.size())
            for (size_t k = 0; k < as.size(); ++k) {
                out.sideOf[size_t(as[k])] = bs[k];
                out.baseOf[size_t(bs[k])] = as[k];
            }
    }
    return out;
}

// ---- the three-way merge of one list ------------------------------------------------

struct ListMerge {
    QList<Row> rows;
    QList<qsizetype> fromMine;
    QList<RunningSession> running;
    QList<qsizetype> conflictAt; // base rows both changed differently
};

bool sameMark(const RunningMark* a, const RunningMark* b) { return a == b || (a && b && *a == *b); }

// The rows where a side moved some: in the order of the side that moved
// rows (mine where both did), each base row merged by mergeRow where that
// side holds it, and after it the rows either side added after it (by
// putAdded). A row the other side added follows the row before it there
// that the leading side kept (or goes first). Base rows the leading side
// removed are merged for their conflicts only (they are gone, unless the
// other side changed them).
template <typename MergeRow, typename PutAdded>
void mergeMoved(const SideMatch& t, const SideMatch& m, qsizetype n, const MergeRow& mergeRow,
                const PutAdded& putAdded, QList<qsizetype>& conflictAt)
{
    const bool mineLeads = m.moved;
    const SideMatch& lead = mineLeads ? m : t;
    // Each side's added rows by the base row they follow (+1; 0: first).
    const auto addedAfter = [&](const SideMatch& s) {
        std::vector<std::vector<qsizetype>> after(size_t(n + 1));
        qsizetype anchor = -1;
        for (qsizetype j = 0; j < qsizetype(s.baseOf.size()); ++j) {
            const qsizetype k = s.baseOf[size_t(j)];
            if (k < 0)
                after[size_t(anchor + 1)].push_back(j);
            else if (lead.sideOf[size_t(k)] >= 0)
                anchor = k;
        }
        return after;
    };
    const std::vector<std::vector<qsizetype>> tAfter = addedAfter(t), mAfter = addedAfter(m);
    putAdded(tAfter[0], mAfter[0]);
    for (const qsizetype k : lead.baseOf)
        if (k >= 0) {
            mergeRow(k);
            putAdded(tAfter[size_t(k + 1)], mAfter[size_t(k + 1)]);
        }
    for (qsizetype k = 0; k < n; ++k)
        if (lead.sideOf[size_t(k)] < 0)
            mergeRow(k);
    std::sort(conflictAt.begin(), conflictAt.end());
}

// Every row of base, theirs and mine, each a row of its own: a row one side
// changed comes from that side, a row one side removed goes (unless the
// other changed it: a conflict), and the rows each side added go in where
// that side put them, those both added at one place once where they are the
// same row (theirs first). A row's running mark goes with the side its
// row comes from: the copy that times a session changes its row, the other
// writes it as it read it. Where a side moved rows, the rows stand in that
// side's order (in mine's where both did), the other side's additions
// after the row they follow there: the order alone is never a conflict.
ListMerge mergeList(const ListSide& base, const ListSide& theirs, const ListSide& mine)
{
    const SideMatch t = matchRows(base, theirs), m = matchRows(base, mine);
    const qsizetype n = qsizetype(base.lines.size());
    ListMerge out;
    out.rows.reserve(std::max(theirs.rows->size(), mine.rows->size()));
    out.fromMine.reserve(out.rows.capacity());
    const auto markOf = [](const ListSide& s, qsizetype i) {
        return s.marks.empty() ? nullptr : s.marks[size_t(i)];
    };
    const auto put = [&](const ListSide& s, qsizetype i, qsizetype mineRow, const RunningMark* mark) {
        if (mark)
            out.running.append({out.rows.size(), *mark});
        out.rows.append(s.rows->at(i));
        out.fromMine.append(mineRow);
    };

    // The rows both sides added at one place (tRows, mRows, each in its
    // side's order): theirs first, a row both added once, as mine holds it.
    std::vector<int> tLines, mLines;
    std::vector<Pair> both;
    const auto putAdded = [&](const std::vector<qsizetype>& tRows, const std::vector<qsizetype>& mRows) {
        if (tRows.empty() && mRows.empty())
            return;
        tLines.clear();
        mLines.clear();
        for (const qsizetype i : tRows)
            tLines.push_back(theirs.lines[size_t(i)]);
        for (const qsizetype i : mRows)
            mLines.push_back(mine.lines[size_t(i)]);
        both.clear();
        if (!tRows.empty() && !mRows.empty())
            commonPairs(tLines, 0, qsizetype(tLines.size()), mLines, 0, qsizetype(mLines.size()), both);
        qsizetype ti = 0, mi = 0;
        const auto upTo = [&](qsizetype tEnd, qsizetype mEnd) {
            for (; ti < tEnd; ++ti)
                put(theirs, tRows[size_t(ti)], -1, markOf(theirs, tRows[size_t(ti)]));
            for (; mi < mEnd; ++mi)
                put(mine, mRows[size_t(mi)], mRows[size_t(mi)], markOf(mine, mRows[size_t(mi)]));
        };
        for (const Pair& p : both) {
            // Rows alike that two running copies each time (a session
            // both started in one minute) are two sessions: both go in.
            if (!sameMark(markOf(theirs, tRows[size_t(p.a)]), markOf(mine, mRows[size_t(p.b)])))
                continue;
            upTo(p.a, p.b);
            ++ti; // the same row added on both sides: once, as mine holds it
            upTo(ti, p.b + 1);
        }
        upTo(qsizetype(tRows.size()), qsizetype(mRows.size()));
    };

    // Base row k, as each side left it.
    const auto mergeRow = [&](qsizetype k) {
        const qsizetype ti = t.sideOf[size_t(k)], mi = m.sideOf[size_t(k)];
        const int line = base.lines[size_t(k)];
        const bool tChanged = ti >= 0 && theirs.lines[size_t(ti)] != line;
        const bool mChanged = mi >= 0 && mine.lines[size_t(mi)] != line;
        if (ti < 0 || mi < 0) {
            // Removed on one side at least: gone, unless the other side
            // changed it.
            if (tChanged || mChanged)
                out.conflictAt << k;
            if (mChanged)
                put(mine, mi, mi, markOf(mine, mi));
            return;
        }
        const RunningMark *tm = markOf(theirs, ti), *mm = markOf(mine, mi);
        if (tChanged && !mChanged) {
            put(theirs, ti, mi, tm);
            return;
        }
        if (tChanged && mChanged && theirs.lines[size_t(ti)] != mine.lines[size_t(mi)])
            out.conflictAt << k;
        // Mine's row; its mark as mine changed it, else as theirs did.
        put(mine, mi, mi, mChanged || !sameMark(mm, markOf(base, k)) ? mm : tm);
    };

    if (t.moved || m.moved) {
        mergeMoved(t, m, n, mergeRow, putAdded, out.conflictAt);
        return out;
    }

    // Each side's added rows by the base row they stand before (n: at the
    // end), in the side's order.
    const auto addedBefore = [n](const SideMatch& s) {
        std::vector<std::vector<qsizetype>> before(size_t(n + 1));
        qsizetype next = n;
        for (qsizetype j = qsizetype(s.baseOf.size()) - 1; j >= 0; --j) {
            if (s.baseOf[size_t(j)] >= 0)
                next = s.baseOf[size_t(j)];
            else
                before[size_t(next)].push_back(j);
        }
        for (std::vector<qsizetype>& rows : before)
            std::reverse(rows.begin(), rows.end());
        return before;
    };
    const std::vector<std::vector<qsizetype>> tBefore = addedBefore(t), mBefore = addedBefore(m);
    for (qsizetype k = 0; k < n; ++k) {
        putAdded(tBefore[size_t(k)], mBefore[size_t(k)]);
        mergeRow(k);
    }
    putAdded(tBefore[size_t(n)], mBefore[size_t(n)]);
    return out;
}

// The cells each list's lines keep, and those its rows are known by.
const std::vector<int> kSessionLine{sessionCol::Date,        sessionCol::Start, sessionCol::End,
                                    sessionCol::Minutes,     sessionCol::Description, sessionCol::Notes,
                                    sessionCol::Pause,       sessionCol::Rate,  sessionCol::Amount,
                                    sessionCol::Category};
const std::vector<int> kExpenseLine{itemCol::Description, itemCol::Amount, itemCol::TaxPercent, itemCol::Date};
const std::vector<int> kFlatRateLine{itemCol::Date, itemCol::Description, itemCol::Amount, itemCol::Billed,
                                     itemCol::TaxPercent};
const std::vector<int> kPaymentLine{itemCol::Date, itemCol::Description, itemCol::Amount};
const std::vector<int> kSessionKey{sessionCol::Date, sessionCol::Start};
const std::vector<int> kItemKey{itemCol::Date, itemCol::Description};

struct ListCells {
    const std::vector<int>* line;
    bool lineChecked; // the line keeps the billed box (a flat rate keeps its billed word)
    const std::vector<int>* key;
};

ListSide sideOf(const ProjectData& d, QList<Row> ProjectData::*list, const ListCells& cells, Interner& lines,
                Interner& keys, bool sessions)
{
    ListSide s;
    s.rows = &(d.*list);
    s.lines.reserve(size_t(s.rows->size()));
    s.keys.reserve(size_t(s.rows->size()));
    const QString* rate = sessions ? &d.rate : nullptr;
    for (const Row& r : *s.rows) {
        s.lines.push_back(lines(Cells{&r, rate, cells.line, cells.lineChecked}.hashed()));
        s.keys.push_back(keys(Cells{&r, nullptr, cells.key, false}.hashed()));
    }
    if (sessions) {
        s.marks.assign(size_t(s.rows->size()), nullptr);
        for (const RunningSession& r : d.running)
            if (r.row >= 0 && r.row < s.rows->size())
                s.marks[size_t(r.row)] = &r.mark;
    }
    return s;
}

QString cellOf(const Row& r, int c) { return r.cells.value(c); }

} // namespace

QString rowName(RowList list, const Row& r)
{
    switch (list) {
    case RowList::Sessions:
        return QStringLiteral("the session of %1 \"%2\"")
            .arg(cellOf(r, sessionCol::Date), cellOf(r, sessionCol::Description));
    case RowList::Expenses:
        return QStringLiteral("the expense \"%1\"").arg(cellOf(r, itemCol::Description));
    case RowList::FlatRates:
        return QStringLiteral("the flat-rate item \"%1\"").arg(cellOf(r, itemCol::Description));
    case RowList::Payments:
        break;
    }
    return QStringLiteral("the payment of %1").arg(cellOf(r, itemCol::Date));
}

MergeResult mergeProjects(const ProjectData& base, const ProjectData& theirs, const ProjectData& mine)
{
    MergeResult out;
    ProjectData& m = out.merged;
    m = mine;

    // A value: from the side that changed it; a conflict where both did,
    // differently.
    const auto value = [&](auto ProjectData::*field, const char* name) {
        const auto& b = base.*field;
        const auto& t = theirs.*field;
        const auto& mv = mine.*field;
        if (mv == b)
            m.*field = t;
        else if (t != b && t != mv)
            out.conflicts << QString::fromUtf8(name);
    };
    // Where the windows stood, as a whole (the window's bounds and screen,
    // the page setup, the controller's place): this window's where it
    // moved, else the file's.
    const auto place = [&](auto... fields) {
        if (((mine.*fields == base.*fields) && ...))
            ((m.*fields = theirs.*fields), ...);
    };

    value(&ProjectData::rate, "the rate");

    // The rows, each list row by row.
    const auto rows = [&](QList<Row> ProjectData::*list, const ListCells& cells, RowList which,
                          QList<qsizetype> MergeResult::FromMine::*fromMine) {
        const bool sessions = which == RowList::Sessions;
        const qsizetype rowsOfAll = (base.*list).size() + (theirs.*list).size() + (mine.*list).size();
        Interner lines(rowsOfAll), keys(rowsOfAll);
        const auto side = [&](const ProjectData& d) { return sideOf(d, list, cells, lines, keys, sessions); };
        const ListSide b = side(base), t = side(theirs), mn = side(mine);
        ListMerge r = mergeList(b, t, mn);
        for (const qsizetype at : r.conflictAt)
            out.conflicts << rowName(which, (base.*list).at(at));
        m.*list = std::move(r.rows);
        out.fromMine.*fromMine = std::move(r.fromMine);
        if (sessions)
            m.running = std::move(r.running);
    };
    rows(&ProjectData::sessions, {&kSessionLine, true, &kSessionKey}, RowList::Sessions,
         &MergeResult::FromMine::sessions);
    rows(&ProjectData::expenses, {&kExpenseLine, true, &kItemKey}, RowList::Expenses,
         &MergeResult::FromMine::expenses);
    rows(&ProjectData::flatRates, {&kFlatRateLine, false, &kItemKey}, RowList::FlatRates,
         &MergeResult::FromMine::flatRates);

    value(&ProjectData::status, "the status");
    value(&ProjectData::statusDate, "the status date");
    value(&ProjectData::taxRate, "the tax rate");
    value(&ProjectData::showTaxes, "whether taxes are shown");
    value(&ProjectData::currency, "the currency");
    place(&ProjectData::windowLeft, &ProjectData::windowTop, &ProjectData::windowWidth, &ProjectData::windowHeight,
          &ProjectData::screenIndex);
    place(&ProjectData::pageSetup);
    value(&ProjectData::useInvoiceNumber, "the invoice number's use");
    value(&ProjectData::invoiceNumber, "the invoice number");
    value(&ProjectData::orderNumber, "the order number");
    value(&ProjectData::balance, "the balance");
    value(&ProjectData::message, "the invoice message");
    value(&ProjectData::credit, "the credit");
    value(&ProjectData::discount, "the discount");
    value(&ProjectData::sentDate, "the date the invoice was sent");
    value(&ProjectData::overdueDate, "the overdue date");
    value(&ProjectData::paidDate, "the paid date");
    value(&ProjectData::holdDate, "the on-hold date");
    value(&ProjectData::begunDate, "the begun date");
    value(&ProjectData::completedDate, "the completed date");
    value(&ProjectData::travelDistance, "the travel distance");
    value(&ProjectData::travelRate, "the travel rate");
    value(&ProjectData::travelAmount, "the travel amount");
    value(&ProjectData::notes, "the notes");
    // The last status picked from the menu is the window's, as its place is.
    place(&ProjectData::lastPopupIndex);
    value(&ProjectData::dueDate, "the due date");

    rows(&ProjectData::payments, {&kPaymentLine, true, &kItemKey}, RowList::Payments,
         &MergeResult::FromMine::payments);

    place(&ProjectData::controllerLeft, &ProjectData::controllerTop);
    // Changed on either side is changed; a side that left the flag as it
    // was takes the other's.
    m.projectChanged = mine.projectChanged == base.projectChanged ? theirs.projectChanged
                       : theirs.projectChanged == base.projectChanged
                           ? mine.projectChanged
                           : theirs.projectChanged || mine.projectChanged;
    return out;
}

} // namespace projectfile
