#include "projectfile/ProjectMerge3.h"

#include "platform/Amount.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/Totals.h"

#include <QHash>
#include <QSet>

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

// An order of rows by what they hold (cell by cell, then the billed box),
// the same whatever order a side holds them in.
bool cellsBefore(const Cells& a, const Cells& b)
{
    for (const int c : *a.columns)
        if (const int d = QString::compare(a.cell(c), b.cell(c)); d != 0)
            return d < 0;
    return a.withCheck && a.row->checked != b.row->checked && !a.row->checked;
}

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

// The longest run of elements 0..count-1 whose values (at, all different)
// increase, as their indexes in order (patience sorting: tails[k] ends the
// best run of length k + 1).
template <typename At>
std::vector<qsizetype> longestIncreasingRun(qsizetype count, const At& at)
{
    std::vector<qsizetype> tails, before(size_t(count), -1);
    for (qsizetype k = 0; k < count; ++k) {
        const auto pile = std::lower_bound(tails.begin(), tails.end(), at(k),
                                           [&](qsizetype t, qsizetype value) { return at(t) < value; });
        if (pile != tails.begin())
            before[size_t(k)] = *(pile - 1);
        if (pile == tails.end())
            tails.push_back(k);
        else
            *pile = k;
    }
    std::vector<qsizetype> run;
    for (qsizetype k = tails.empty() ? -1 : tails.back(); k >= 0; k = before[size_t(k)])
        run.push_back(k);
    std::reverse(run.begin(), run.end());
    return run;
}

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
    std::vector<Pair> unique;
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
        // The longest run of them whose places in a increase, and the
        // stretches between them, those with rows on both sides.
        qsizetype pa = r.a0, pb = r.b0;
        for (const qsizetype k :
             longestIncreasingRun(qsizetype(unique.size()), [&](qsizetype i) { return unique[size_t(i)].a; })) {
            const Pair& p = unique[size_t(k)];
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

// What a list's rows are: the cells its lines keep, whether the line keeps
// the billed box (a flat rate keeps its billed word), the cells a row is
// known by; the cells worked out together (a session's times, rate and
// amount), which both sides changing is one value changed on both; which
// list it is (its rows read back as the file's reader reads them, their
// charge); and what the user calls each cell.
struct ListCells {
    const std::vector<int>* line;
    bool lineChecked;
    const std::vector<int>* key;
    const std::vector<int>* together;
    RowList list;
    QString (*cellName)(int column);
};

// One list as a side holds it: each row's line as the file keeps it (less
// a running mark), the row itself (its line and its running mark: two rows
// alike that different running copies mark are two rows), the key it is
// known by (its date and start, or its date and description), and, for
// sessions, its running mark. The cells of the line are at hand for telling
// rows apart by what else they hold. held: rows this side holds on to
// (mine's rows being typed), each a change of this side.
struct ListSide {
    const ListCells* shape = nullptr;
    const QList<qsizetype>* held = nullptr;
    const QList<Row>* rows = nullptr;
    const QString* projectRate = nullptr;
    const std::vector<int>* columns = nullptr;
    bool withCheck = false;
    std::vector<int> lines;
    std::vector<int> ids;
    std::vector<int> keys;
    std::vector<const RunningMark*> marks;
    // Whether a row of the side holds an identity its line gave (not one
    // worked out from a line without it): a side whose writer wrote none (an
    // older release wrote the file over a newer one) tells nothing by them.
    bool knowsIds = false;

    Cells cellsOf(qsizetype i) const { return Cells{&rows->at(i), projectRate, columns, withCheck}; }
};

// Which row of a side each base row is, and which base row each row of the
// side is (-1: the base row went there; the side's row is new); `moved`
// tells that the side changed the order of the rows it kept.
struct SideMatch {
    std::vector<qsizetype> sideOf;
    std::vector<qsizetype> baseOf;
    bool moved = false;
    // Base rows this side's work on was told by likeness among rows as
    // alike (a row changed that could as well be its neighbour changed,
    // the other removed): where the other side's work meets them, which
    // row is which cannot be told.
    std::vector<bool> unsure;
    // Base rows known on this side by their identity: the side holds the
    // row of that id (whatever it changed in it), or holds none and knows
    // identities, so that it removed it (a row retyped keeps its id).
    std::vector<bool> sure;
    // For each row of the side that the base lacks, the base row it was
    // split off from (-1: none): its line says so, or it and that row,
    // shortened, make up the base row's time exactly.
    std::vector<qsizetype> splitOf;

    void pair(qsizetype a, qsizetype b)
    {
        sideOf[size_t(a)] = b;
        baseOf[size_t(b)] = a;
    }
};

// How many of a side's rows are each row (by number), for asking whether a
// row left over is one of several alike.
std::vector<int> countsOf(const std::vector<int>& ids, int size)
{
    std::vector<int> out(size_t(size), 0);
    for (const int id : ids)
        ++out[size_t(id)];
    return out;
}

// Pairs the rows of two lists that are alike (of one number), as a
// multiset: the first of a row left in `a` (leftA) with the first of it left
// in `b` (leftB), and so on, in their order; each pair goes to `take`.
template <typename LeftA, typename LeftB, typename Take>
void pairAlikeInOrder(const std::vector<int>& a, const LeftA& leftA, const std::vector<int>& b, const LeftB& leftB,
                      const Take& take)
{
    QHash<int, std::vector<qsizetype>> left;
    for (qsizetype i = 0; i < qsizetype(a.size()); ++i)
        if (leftA(i))
            left[a[size_t(i)]].push_back(i);
    if (left.isEmpty())
        return;
    QHash<int, size_t> taken;
    for (qsizetype j = 0; j < qsizetype(b.size()); ++j) {
        if (!leftB(j))
            continue;
        const auto it = left.constFind(b[size_t(j)]);
        if (it == left.cend())
            continue;
        size_t& next = taken[it.key()];
        if (next < it->size())
            take(it->at(next++), j);
    }
}

// Pairs the rows left over that are alike, as a multiset: the first left of
// a row in the base with the first left of it on the side, and so on, so
// that rows alike a sort or a drag moved (a receipt entered twice) keep
// their number, and only the copies one side holds more or fewer of are
// added or removed.
void pairAlike(const ListSide& base, const ListSide& side, SideMatch& out)
{
    pairAlikeInOrder(
        base.ids, [&](qsizetype a) { return out.sideOf[size_t(a)] < 0; }, side.ids,
        [&](qsizetype b) { return out.baseOf[size_t(b)] < 0; }, [&](qsizetype a, qsizetype b) { out.pair(a, b); });
}

// Pairs rows left over that are the same row changed, told by what else
// they hold: a base row and a side row of the same key, or that differ in
// one cell alone (a receipt re-dated or renamed), are candidates, and the
// pairs holding the most cells alike are taken first, so a row removed is
// never taken for its neighbour changed. Of pairs as alike, which is which
// cannot be told: they are taken in the order of the rows, and a change the
// other side made to either row is then told as such, never a row doubled. A
// row on the side alike to one the base holds is a copy added, never a
// change. Rows alike are taken together, in their order.
void pairSimilar(const ListSide& base, const ListSide& side, const std::vector<int>& inBase, SideMatch& out)
{
    // Rows alike left over, each once, with their rows in order.
    struct Content {
        std::vector<qsizetype> rows;
        size_t next = 0;
        bool blocked = false; // among too many alike to tell
        qsizetype first() const { return rows.front(); }
        bool left() const { return !blocked && next < rows.size(); }
    };
    // The rows of a side left unpaired (matched -1) that count, by content.
    const auto leftOver = [](const ListSide& s, const std::vector<qsizetype>& matched, const auto& counts) {
        std::vector<Content> contents;
        QHash<int, int> of;
        for (qsizetype i = 0; i < qsizetype(matched.size()); ++i)
            if (matched[size_t(i)] < 0 && counts(i)) {
                auto it = of.constFind(s.ids[size_t(i)]);
                if (it == of.cend()) {
                    it = of.insert(s.ids[size_t(i)], int(contents.size()));
                    contents.emplace_back();
                }
                contents[size_t(*it)].rows.push_back(i);
            }
        return contents;
    };
    std::vector<Content> bc = leftOver(base, out.sideOf, [](qsizetype) { return true; });
    std::vector<Content> sc =
        leftOver(side, out.baseOf, [&](qsizetype b) { return inBase[size_t(side.ids[size_t(b)])] == 0; });
    if (bc.empty() || sc.empty())
        return;

    // Candidates: rows of one key, and rows whose cells but one are alike
    // (hashed with that one cell left out). A group of more than a few
    // each way is of rows too alike to tell: they take no part.
    constexpr size_t kMostAlike = 16;
    struct Group {
        std::vector<int> b, s;
    };
    QHash<quint64, Group> groups;
    const qsizetype cellCount = qsizetype(base.columns->size()) + (base.withCheck ? 1 : 0);
    const auto cellHash = [](const Cells& c, qsizetype i) -> size_t {
        return i < qsizetype(c.columns->size()) ? qHash(c.cell(c.columns->at(size_t(i)))) : size_t(c.row->checked);
    };
    const auto group = [&](const ListSide& s, const Content& c, bool isBase, int index) {
        const Cells cells = s.cellsOf(c.first());
        const quint64 keyGroup = (quint64(quint32(s.keys[size_t(c.first())])) << 8) | 0xff;
        Group& g = groups[keyGroup];
        (isBase ? g.b : g.s).push_back(index);
        std::vector<size_t> hashes(static_cast<size_t>(cellCount), 0);
        for (qsizetype i = 0; i < cellCount; ++i)
            hashes[size_t(i)] = cellHash(cells, i);
        for (qsizetype left = 0; left < cellCount; ++left) {
            QtPrivate::QHashCombine combine;
            size_t h = 0;
            for (qsizetype i = 0; i < cellCount; ++i)
                if (i != left)
                    h = combine(h, hashes[size_t(i)]);
            Group& o = groups[(quint64(h) << 8) | quint64(left)];
            (isBase ? o.b : o.s).push_back(index);
        }
    };
    for (int i = 0; i < int(bc.size()); ++i)
        group(base, bc[size_t(i)], true, i);
    for (int i = 0; i < int(sc.size()); ++i)
        group(side, sc[size_t(i)], false, i);

    // How alike two rows are: each cell alike counts, the billed box or
    // word least (a row billed since is surely the row it was); and in how
    // many cells they differ.
    struct Likeness {
        int score = 0, differ = 0;
    };
    const int billedColumn = base.projectRate ? int(sessionCol::Billed) : int(itemCol::Billed);
    const auto likeness = [&](int b, int s) {
        const Cells x = base.cellsOf(bc[size_t(b)].first()), y = side.cellsOf(sc[size_t(s)].first());
        Likeness l;
        const auto count = [&](bool alike, int weight) {
            l.score += alike ? weight : 0;
            l.differ += alike ? 0 : 1;
        };
        if (x.withCheck)
            count(x.row->checked == y.row->checked, 1);
        for (const int c : *x.columns)
            count(x.cell(c) == y.cell(c), c == billedColumn ? 1 : 2);
        return l;
    };
    struct Candidate {
        int b, s, score;
    };
    std::vector<Candidate> candidates;
    QSet<quint64> seen;
    for (const Group& g : std::as_const(groups)) {
        if (g.b.empty() || g.s.empty())
            continue;
        if (g.b.size() > kMostAlike || g.s.size() > kMostAlike) {
            for (const int b : g.b)
                bc[size_t(b)].blocked = true;
            for (const int s : g.s)
                sc[size_t(s)].blocked = true;
            continue;
        }
        for (const int b : g.b)
            for (const int s : g.s)
                if (!seen.contains((quint64(quint32(b)) << 32) | quint32(s))) {
                    seen.insert((quint64(quint32(b)) << 32) | quint32(s));
                    // Of one key, or but one cell apart (not merely of one
                    // hash).
                    const Likeness l = likeness(b, s);
                    if (l.differ <= 1
                        || base.keys[size_t(bc[size_t(b)].first())] == side.keys[size_t(sc[size_t(s)].first())])
                        candidates.push_back({b, s, l.score});
                }
    }

    // The most alike first. Of as alike, those of a row that has no other
    // to be taken for first ("Taxi renamed Fuel" and "Fuel corrected" as
    // alike, where the taxi was also re-dated: the taxi re-dated is taken
    // for the taxi, so the fuel is the fuel corrected and neither comes
    // back); then in an order of the base's rows and of what the side's
    // rows hold, never of where a sort or a drag put them (which of them is
    // which cannot be told: a change the other side made to either is then
    // told as such, never a row doubled).
    std::vector<int> bDegree(bc.size(), 0), sDegree(sc.size(), 0);
    for (const Candidate& c : candidates) {
        ++bDegree[size_t(c.b)];
        ++sDegree[size_t(c.s)];
    }
    const auto alternatives = [&](const Candidate& c) {
        return std::min(bDegree[size_t(c.b)], sDegree[size_t(c.s)]);
    };
    std::sort(candidates.begin(), candidates.end(), [&](const Candidate& x, const Candidate& y) {
        if (x.score != y.score)
            return x.score > y.score;
        if (alternatives(x) != alternatives(y))
            return alternatives(x) < alternatives(y);
        if (x.b != y.b)
            return base.ids[size_t(bc[size_t(x.b)].first())] < base.ids[size_t(bc[size_t(y.b)].first())];
        return cellsBefore(side.cellsOf(sc[size_t(x.s)].first()), side.cellsOf(sc[size_t(y.s)].first()));
    });
    for (const Candidate& c : candidates) {
        Content &x = bc[size_t(c.b)], &y = sc[size_t(c.s)];
        while (x.left() && y.left())
            out.pair(x.rows[x.next++], y.rows[y.next++]);
    }
    // Rows with a rival as alike (another base row for the same side row,
    // or another side row for the same base row) are unsure.
    QHash<quint64, int> bySide, byBase;
    const auto key = [](int score, int row) { return (quint64(quint32(score)) << 32) | quint32(row); };
    for (const Candidate& c : candidates) {
        ++bySide[key(c.score, c.s)];
        ++byBase[key(c.score, c.b)];
    }
    for (const Candidate& c : candidates)
        if (bySide.value(key(c.score, c.s)) > 1 || byBase.value(key(c.score, c.b)) > 1)
            for (const qsizetype row : bc[size_t(c.b)].rows)
                out.unsure[size_t(row)] = true;
}

// Whether the pairs, in the order of the base, keep their order on the
// side.
bool keepsOrder(const SideMatch& m)
{
    qsizetype last = -1;
    for (const qsizetype at : m.sideOf)
        if (at >= 0) {
            if (at < last)
                return false;
            last = at;
        }
    return true;
}

// The id a row is known by on a side: its own (its line's), 0 for none.
quint64 ownId(const Row& r) { return r.idDerived ? 0 : r.id; }

// Pairs the rows of a side that hold their own identity with the base's
// rows of that id (the base's own, or worked out from its line where the
// side's writer worked out the same from the same line), where the id is
// the base's once and the side's once: whatever was changed in it, that is
// the row. The rows both hold where they stand (at both ends) are paired
// as they are met; those between by the id alone. Gives how many were
// paired.
qsizetype pairByIdentity(const ListSide& base, const ListSide& side, SideMatch& out)
{
    if (!side.knowsIds)
        return 0;
    const QList<Row>& a = *base.rows;
    const QList<Row>& b = *side.rows;
    qsizetype a0 = 0, a1 = a.size(), b0 = 0, b1 = b.size(), paired = 0;
    const auto same = [&](qsizetype i, qsizetype j) { return a.at(i).id != 0 && a.at(i).id == ownId(b.at(j)); };
    for (; a0 < a1 && b0 < b1 && same(a0, b0); ++a0, ++b0, ++paired)
        out.pair(a0, b0);
    for (; a0 < a1 && b0 < b1 && same(a1 - 1, b1 - 1); --a1, --b1, ++paired)
        out.pair(a1 - 1, b1 - 1);
    if (a0 == a1 || b0 == b1)
        return paired;
    // Between them: an id held once on each side. (-1: held more than once.)
    QHash<quint64, qsizetype> inA, inB;
    inA.reserve(a1 - a0);
    inB.reserve(b1 - b0);
    const auto count = [](QHash<quint64, qsizetype>& at, quint64 id, qsizetype i) {
        if (id == 0)
            return;
        const auto it = at.find(id);
        if (it == at.end())
            at.insert(id, i);
        else
            *it = -1;
    };
    for (qsizetype i = a0; i < a1; ++i)
        count(inA, a.at(i).id, i);
    for (qsizetype j = b0; j < b1; ++j)
        count(inB, ownId(b.at(j)), j);
    for (auto it = inB.cbegin(); it != inB.cend(); ++it)
        if (const qsizetype i = inA.value(it.key(), -1); i >= 0 && *it >= 0) {
            out.pair(i, *it);
            ++paired;
        }
    return paired;
}

// The minute of the day a Start or End stands for, -1 for an empty one.
int minuteOf(const Row& r, int column)
{
    const QString t = r.cells.value(column).trimmed();
    return t.isEmpty() ? -1 : sessionMath::minuteOfDay(t);
}

// Pieces split off from base rows: a row the side added whose line names
// the row it was split from (its id, which the base holds once), or, for
// a session the side holds shortened, the rows it added on that day that
// make up the rest of its time exactly (splitPieces).
void findSplits(const ListSide& base, const ListSide& side, SideMatch& out)
{
    const QList<Row>& a = *base.rows;
    const QList<Row>& b = *side.rows;
    QList<qsizetype> added;
    bool named = false;
    for (qsizetype j = 0; j < b.size(); ++j)
        if (out.baseOf[size_t(j)] < 0 && ownId(b.at(j)) != 0) {
            added.push_back(j);
            named = named || b.at(j).splitFrom != 0;
        }
    if (added.empty())
        return;
    if (named) {
        QHash<quint64, qsizetype> at;
        for (qsizetype k = 0; k < a.size(); ++k)
            if (a.at(k).id != 0)
                at.insert(a.at(k).id, at.contains(a.at(k).id) ? -1 : k);
        for (const qsizetype j : std::as_const(added))
            if (const qsizetype k = b.at(j).splitFrom ? at.value(b.at(j).splitFrom, -1) : -1; k >= 0)
                out.splitOf[size_t(j)] = k;
        added.removeIf([&](qsizetype j) { return out.splitOf[size_t(j)] >= 0; });
    }
    if (base.shape->list != RowList::Sessions || added.isEmpty())
        return;
    // Only a session of a day some added session is of, whose Start or End
    // the side changed, may have been split.
    QSet<QString> days;
    for (const qsizetype j : std::as_const(added))
        days.insert(b.at(j).cells.value(sessionCol::Date));
    for (qsizetype k = 0; k < a.size() && !added.isEmpty(); ++k) {
        const qsizetype i = out.sideOf[size_t(k)];
        // Every row the side kept passes here: one whose line is the
        // base's (told by number) kept its Start and End.
        if (i < 0 || !out.sure[size_t(k)] || base.lines[size_t(k)] == side.lines[size_t(i)])
            continue;
        const Row &was = a.at(k), &now = b.at(i);
        if ((was.cells.value(sessionCol::Start) == now.cells.value(sessionCol::Start)
             && was.cells.value(sessionCol::End) == now.cells.value(sessionCol::End))
            || !days.contains(now.cells.value(sessionCol::Date)))
            continue;
        const QList<qsizetype> pieces = splitPieces(was, now, b, added);
        for (const qsizetype j : pieces)
            out.splitOf[size_t(j)] = k;
        added.removeIf([&](qsizetype j) { return pieces.contains(j); });
    }
}

// Which row of a side each base row is. A row that holds its own identity
// is the base's row of that id (pairByIdentity), whatever was changed in
// it. The rows left are matched by what they hold: rows the same (their
// line and running mark) are the same row: a patience diff, then the rows
// alike left over as a multiset (pairAlike). Of the rows still left, those
// the same row changed, told by what they hold (pairSimilar). What is
// still left was removed or added: a row retyped beyond knowing (its key
// and another cell) is one removed and one added. Nothing here goes by
// where the side holds its rows, so that a sort or a drag never changes
// which row is which.
SideMatch matchRows(const ListSide& base, const ListSide& side, const std::vector<int>& inBase)
{
    const qsizetype n = qsizetype(base.ids.size()), m = qsizetype(side.ids.size());
    SideMatch out;
    out.sideOf.assign(size_t(n), -1);
    out.baseOf.assign(size_t(m), -1);
    out.unsure.assign(size_t(n), false);
    out.sure.assign(size_t(n), false);
    out.splitOf.assign(size_t(m), -1);
    const qsizetype byId = pairByIdentity(base, side, out);
    for (qsizetype k = 0; k < n; ++k)
        out.sure[size_t(k)] = out.sideOf[size_t(k)] >= 0;
    if (byId == 0) {
        std::vector<Pair> same;
        same.reserve(size_t(std::min(n, m)));
        commonPairs(base.ids, 0, n, side.ids, 0, m, same);
        for (const Pair& p : same)
            out.pair(p.a, p.b);
        if (qsizetype(same.size()) == n || qsizetype(same.size()) == m) {
            findSplits(base, side, out);
            return out; // rows only added, or only removed: in order
        }
        pairAlike(base, side, out);
        pairSimilar(base, side, inBase, out);
    } else if (byId < n && byId < m) {
        // The rows left, in their order, as any rows are matched.
        std::vector<qsizetype> restA, restB;
        std::vector<int> a, b;
        for (qsizetype k = 0; k < n; ++k)
            if (out.sideOf[size_t(k)] < 0) {
                restA.push_back(k);
                a.push_back(base.ids[size_t(k)]);
            }
        for (qsizetype j = 0; j < m; ++j)
            if (out.baseOf[size_t(j)] < 0) {
                restB.push_back(j);
                b.push_back(side.ids[size_t(j)]);
            }
        std::vector<Pair> same;
        commonPairs(a, 0, qsizetype(a.size()), b, 0, qsizetype(b.size()), same);
        for (const Pair& p : same)
            out.pair(restA[size_t(p.a)], restB[size_t(p.b)]);
        if (same.size() < a.size() && same.size() < b.size()) {
            pairAlike(base, side, out);
            pairSimilar(base, side, inBase, out);
        }
    }
    // A row of the base's own identity that a side knowing identities no
    // longer holds was removed there: a row retyped keeps its id.
    if (side.knowsIds) {
        // The ids of the side's rows paired by id are their base rows' own:
        // only those of the rows left may be another base row's.
        QSet<quint64> held;
        bool counted = false;
        for (qsizetype k = 0; k < n; ++k) {
            const Row& r = base.rows->at(k);
            if (out.sideOf[size_t(k)] >= 0 || r.idDerived || r.id == 0)
                continue;
            if (!counted) {
                for (qsizetype j = 0; j < m; ++j)
                    if (out.baseOf[size_t(j)] < 0 || side.rows->at(j).id != base.rows->at(out.baseOf[size_t(j)]).id)
                        held.insert(side.rows->at(j).id);
                counted = true;
            }
            out.sure[size_t(k)] = !held.contains(r.id);
        }
    }
    findSplits(base, side, out);
    out.moved = !keepsOrder(out);
    return out;
}

// ---- the three-way merge of one list ------------------------------------------------

struct ListMerge {
    QList<Row> rows;
    QList<qsizetype> fromMine, fromTheirs;
    QList<RunningSession> running;
    // Base rows kept where both changed them differently, or one removed
    // what the other changed: what was kept, and what the other side held.
    QList<std::pair<qsizetype, QString>> kept;
    // Rows both sides added, as one row of one identity, each holding it
    // otherwise: the row (as mine added it), and what was kept.
    QList<std::pair<Row, QString>> keptAdded;
    // Base rows one side billed whose charge the other changed: what was
    // charged, and what it is now.
    QList<std::pair<qsizetype, QString>> billedChanged;
};

// A row both sides changed, merged cell by cell: what only one side changed
// comes from that side, the billed box as a cell of its own. A cell both
// changed differently keeps mine's value, told (differ); so do the cells
// worked out together (a session's times, rate and amount) where both
// changed any of them and they do not agree. The row comes as the reader
// reads it back, its cells worked out from others again. A billed mark one
// side gave goes with the charge it was given on: where the row's charge
// is no longer that, it stays billed and is told (billed), but for a
// session the other side gave a new project rate with the rest of its
// sessions, which keeps the rate it was billed at, as the rate's Apply
// leaves a billed session.
struct JoinedRow {
    Row row;
    QStringList differ; // 'amount "22.00" here (kept), "25.00" elsewhere'
    QString billed;     // 'billed elsewhere, charged 30.00, now 35.00'
};

QString rateOf(const Cells& c) { return c.projectRate ? *c.projectRate : QString(); }

// Whether a side's session is the base's given the side's new project rate
// (its Apply to the sessions): the same date and minutes, at that rate.
bool newRateApplied(const Cells& b, const Cells& side)
{
    if (!side.projectRate || !b.projectRate || platform::amountValue(*side.projectRate)
                                                   == platform::amountValue(*b.projectRate))
        return false;
    const Row was = readBack(RowList::Sessions, *b.row, rateOf(b)), is = readBack(RowList::Sessions, *side.row, rateOf(side));
    return was.cells.value(sessionCol::Date) == is.cells.value(sessionCol::Date)
           && was.cells.value(sessionCol::Minutes) == is.cells.value(sessionCol::Minutes)
           && platform::amountValue(is.cells.value(sessionCol::Rate)) == platform::amountValue(*side.projectRate);
}

// Of two sides that both changed an unbilled session's times, rate or
// amount, the one that gave it the project's new rate alone (the rate's
// Apply: its rate now that side's project rate, its Start, End, Pause and
// minutes the base's) where the other changed its times alone (the rate the
// base's: a session timed on there, corrected); nullptr for any other
// pair. The two are one session of the one's times at the other's rate, as
// one computer doing both gives it. (The project's rate may have reached
// the other side before the sessions' did: an autosave while the question
// was asked.)
const Cells* rateAloneOf(const Cells& b, const Cells& t, const Cells& m)
{
    if (b.projectRate == nullptr || b.row->checked || t.row->checked || m.row->checked)
        return nullptr;
    const auto sameTimes = [&](const Cells& side) {
        for (const int c : {sessionCol::Start, sessionCol::End, sessionCol::Pause, sessionCol::Minutes})
            if (side.cell(c) != b.cell(c))
                return false;
        return true;
    };
    const auto sameRate = [&](const Cells& side) {
        return platform::amountValue(side.cell(sessionCol::Rate)) == platform::amountValue(b.cell(sessionCol::Rate));
    };
    const auto atProjectRate = [](const Cells& side) {
        return platform::amountValue(side.cell(sessionCol::Rate)) == platform::amountValue(*side.projectRate);
    };
    for (const Cells* rated : {&t, &m}) {
        const Cells& timed = rated == &t ? m : t;
        if (sameTimes(*rated) && !sameRate(*rated) && atProjectRate(*rated) && sameRate(timed) && !sameTimes(timed))
            return rated;
    }
    return nullptr;
}

JoinedRow joinRow(const Cells& b, const Cells& t, const Cells& m, const ListCells& shape)
{
    JoinedRow out;
    Row& row = out.row;
    row = *m.row;
    const auto take = [&](int c, const QString& text) {
        if (c >= row.cells.size())
            row.cells.resize(c + 1);
        row.cells[c] = text;
    };
    const auto told = [&](const QString& name, const QString& here, const QString& there) {
        out.differ << QStringLiteral("%1 \"%2\" here (kept), \"%3\" elsewhere").arg(name, here, there);
    };
    const std::vector<int>& together = *shape.together;
    const auto inTogether = [&](int c) { return std::find(together.cbegin(), together.cend(), c) != together.cend(); };
    // The cells worked out together, as one value.
    const auto changedAny = [&](const Cells& side) {
        return std::any_of(together.cbegin(), together.cend(), [&](int c) { return side.cell(c) != b.cell(c); });
    };
    const bool tTogether = changedAny(t), mTogether = changedAny(m);
    const Cells* rated = tTogether && mTogether ? rateAloneOf(b, t, m) : nullptr;
    if (tTogether && !mTogether) {
        for (const int c : together)
            take(c, t.cell(c));
    } else if (rated) {
        const Cells& timed = rated == &t ? m : t;
        for (const int c : together)
            take(c, timed.cell(c));
        const QString& rate = rated->cell(sessionCol::Rate);
        take(sessionCol::Rate, rate);
        take(sessionCol::Amount, totals::sessionAmount(sessionMath::countedMinutes(timed.cell(sessionCol::Minutes)),
                                                       platform::amountValue(rate)));
    } else if (tTogether && mTogether) {
        for (const int c : together)
            if (t.cell(c) != m.cell(c) && t.cell(c) != b.cell(c))
                told(shape.cellName(c), m.cell(c), t.cell(c));
    }
    for (const int c : *m.columns) {
        if (inTogether(c))
            continue;
        const QString &bc = b.cell(c), &tc = t.cell(c), &mc = m.cell(c);
        if (tc == bc || tc == mc)
            continue;
        if (mc == bc)
            take(c, tc);
        else
            told(shape.cellName(c), mc, tc);
    }
    // The billed box (the word a line writes follows it).
    if (m.withCheck && t.row->checked != b.row->checked && m.row->checked == b.row->checked)
        row.checked = t.row->checked;
    const RowList list = shape.list;
    row = readBack(list, row, rateOf(m));
    // The side that billed the row since gave the mark on its charge.
    if (!billedInFile(list, row) || billedInFile(list, *b.row))
        return out;
    for (const Cells* billing : {&m, &t}) {
        if (!billedInFile(list, *billing->row))
            continue;
        if (chargedForm(list, *billing->row, rateOf(*billing)) == chargedForm(list, row, rateOf(m)))
            break;
        const Cells& other = billing == &m ? t : m;
        const QString where = billing == &m ? QStringLiteral("here") : QStringLiteral("elsewhere");
        if (list == RowList::Sessions && newRateApplied(b, other)) {
            for (const int c : together)
                take(c, billing->cell(c));
            row = readBack(list, row, rateOf(m));
            out.billed = QStringLiteral("billed %1 at %2, which it keeps: the rate %3 was given to the sessions %4")
                             .arg(where, billing->cell(sessionCol::Rate), rateOf(other),
                                  billing == &m ? QStringLiteral("elsewhere") : QStringLiteral("here"));
        } else {
            out.billed = QStringLiteral("billed %1, %2")
                             .arg(where, chargeChange(list, readBack(list, *billing->row, rateOf(*billing)),
                                                      rateOf(*billing), row, rateOf(m)));
        }
        break;
    }
    return out;
}

bool sameMark(const RunningMark* a, const RunningMark* b) { return a == b || (a && b && *a == *b); }

// A row billed, as its line writes the mark (the box, and a flat-rate
// item's word), read back.
Row billedRow(RowList list, Row row, const QString& projectRate)
{
    row.checked = true;
    sessionMath::setCell(row, list == RowList::Sessions ? int(sessionCol::Billed) : int(itemCol::Billed),
                         QStringLiteral("billed"));
    return readBack(list, row, projectRate);
}

// How a base row billed on one side and split on the other is told: 'split
// here into 9:00 AM-10:00 AM and 10:00 AM-11:00 AM, both billed as charged
// elsewhere (2:00 at 60.00 (120.00))', or, where the pieces together charge
// otherwise, what they charge now.
QString splitText(RowList list, const Row& shortened, const std::vector<qsizetype>& pieces, const ListSide& splitSide,
                  const Row& billed, const QString& billedRate, bool splitHere)
{
    QList<const Row*> parts{&shortened};
    for (const qsizetype j : pieces)
        parts << &splitSide.rows->at(j);
    std::sort(parts.begin(), parts.end(), [](const Row* a, const Row* b) {
        return sessionMath::minuteOfDay(a->cells.value(sessionCol::Start))
               < sessionMath::minuteOfDay(b->cells.value(sessionCol::Start));
    });
    QStringList ranges;
    qint64 minutes = 0;
    double amount = 0;
    for (const Row* r : std::as_const(parts)) {
        ranges << QStringLiteral("%1-%2").arg(r->cells.value(sessionCol::Start).trimmed(),
                                              r->cells.value(sessionCol::End).trimmed());
        const Row read = readBack(list, *r, *splitSide.projectRate);
        minutes += sessionMath::countedMinutes(read.cells.value(sessionCol::Minutes));
        amount += platform::amountValue(read.cells.value(sessionCol::Amount));
    }
    QString into = ranges.last();
    if (ranges.size() > 1)
        into = QStringList(ranges.mid(0, ranges.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ")
               + ranges.last();
    const QString where = splitHere ? QStringLiteral("here") : QStringLiteral("elsewhere");
    const QString billedWhere = splitHere ? QStringLiteral("elsewhere") : QStringLiteral("here");
    const Row billedRead = readBack(list, billed, billedRate);
    const QString charged = chargeWords(list, billedRead, billedRate);
    const bool whole =
        sessionMath::countedMinutes(billedRead.cells.value(sessionCol::Minutes)) == minutes
        && chargedValue(ChargedCell::Money, billedRead.cells.value(sessionCol::Amount))
               == chargedValue(ChargedCell::Money, totals::signedMoney(amount));
    const QString each = parts.size() == 2 ? QStringLiteral("both") : QStringLiteral("each");
    if (whole)
        return QStringLiteral("split %1 into %2, %3 billed as charged %4 (%5)").arg(where, into, each, billedWhere, charged);
    return QStringLiteral("split %1 into %2, %3 billed: charged %4 %5, now %6 (%7) together")
        .arg(where, into, each, billedWhere, charged, sessionMath::hmText(minutes), totals::signedMoney(amount));
}

// Rows alike in the base (a receipt entered twice) are each as good as the
// other: which of them a side changed or removed cannot be told, and where
// a sort or a drag put each copy says nothing of it. So a side's work on
// them is only what became of its copies (so many kept, so many removed, so
// many changed to each new row), and the copies of one side (`match`) are
// given to the base's rows alike where they meet the other side's
// (`other`) best, whatever the order of either: the same change on both
// (the same correction, the same tick) to one copy, so it is made once; a
// copy removed on both to one copy, so both removing one of two leaves
// one; then each side's change or removal to a copy the other kept, so
// changes to different copies merge clean; what is left meets what is left
// (told, where both changed or removed more copies than there are).
// Rows alike but for a running mark are told apart by it, and take no
// part; nor do those this side knows by their identity.
void spreadAlike(const ListSide& base, const std::vector<int>& counts, const ListSide& otherSide,
                 const SideMatch& other, const ListSide& side, SideMatch& match)
{
    QHash<int, std::vector<qsizetype>> alike;
    for (qsizetype k = 0; k < qsizetype(base.ids.size()); ++k)
        if (counts[size_t(base.ids[size_t(k)])] > 1 && (base.marks.empty() || !base.marks[size_t(k)])
            && !match.sure[size_t(k)])
            alike[base.ids[size_t(k)]].push_back(k);
    // What became of base row k on a side: kept, removed, or the line it
    // was changed to (a number, never negative).
    constexpr int kKept = -1, kRemoved = -2;
    const auto fate = [&](const ListSide& s, const SideMatch& sm, qsizetype k) {
        const qsizetype i = sm.sideOf[size_t(k)];
        return i < 0 ? kRemoved : s.ids[size_t(i)] == base.ids[size_t(k)] ? kKept : s.lines[size_t(i)];
    };
    std::vector<int> thisFate, otherFate;
    std::vector<qsizetype> given;
    std::vector<bool> placed, used;
    for (const std::vector<qsizetype>& rows : std::as_const(alike)) {
        const size_t n = rows.size();
        thisFate.resize(n);
        otherFate.resize(n);
        for (size_t at = 0; at < n; ++at) {
            thisFate[at] = fate(side, match, rows[at]);
            otherFate[at] = fate(otherSide, other, rows[at]);
        }
        given.assign(n, -1);
        placed.assign(n, false);
        used.assign(n, false);
        // Copy `at` gets this side's copy that stood at `from`.
        const auto give = [&](size_t at, size_t from) {
            given[at] = match.sideOf[size_t(rows[from])];
            placed[at] = true;
            used[from] = true;
        };
        // The copies of a side in an order of what became of them, never of
        // where the side holds them: kept first, then the changes by what
        // they hold, then the removals.
        const auto rank = [](int f) { return f == kKept ? 0 : f == kRemoved ? 2 : 1; };
        const auto byWhatBecame = [&](const ListSide& s, const SideMatch& sm, const std::vector<int>& fates) {
            return [&, fates](size_t a, size_t b) {
                if (rank(fates[a]) != rank(fates[b]))
                    return rank(fates[a]) < rank(fates[b]);
                if (rank(fates[a]) == 1 && fates[a] != fates[b]) {
                    const Cells x = s.cellsOf(sm.sideOf[size_t(rows[a])]), y = s.cellsOf(sm.sideOf[size_t(rows[b])]);
                    if (cellsBefore(x, y) || cellsBefore(y, x))
                        return cellsBefore(x, y);
                }
                return a < b;
            };
        };
        const auto thisOrder = byWhatBecame(side, match, thisFate);
        const auto otherOrder = byWhatBecame(otherSide, other, otherFate);
        // This side's free copies that `wanted` takes, and the other's free
        // places that `wants`, each in that order: as many as both have are
        // paired in it, by what became of them. Of copies alike, each
        // stays at its own place where it can, so that a side's rows keep
        // their places.
        const auto pairUp = [&](const auto& wanted, const auto& wants) {
            std::vector<size_t> from, at;
            for (size_t i = 0; i < n; ++i) {
                if (!used[i] && wanted(i))
                    from.push_back(i);
                if (!placed[i] && wants(i))
                    at.push_back(i);
            }
            std::sort(from.begin(), from.end(), thisOrder);
            std::sort(at.begin(), at.end(), otherOrder);
            const size_t k = std::min(from.size(), at.size());
            QHash<int, std::vector<size_t>> fromOf, atOf;
            for (const size_t f : from)
                fromOf[thisFate[f]].push_back(f);
            for (const size_t a : at)
                atOf[otherFate[a]].push_back(a);
            std::vector<bool> done(k, false);
            for (size_t j = 0; j < k; ++j) {
                const std::vector<size_t>& fs = fromOf[thisFate[from[j]]];
                for (const size_t a : atOf[otherFate[at[j]]])
                    if (!placed[a] && !used[a] && std::find(fs.cbegin(), fs.cend(), a) != fs.cend()) {
                        give(a, a);
                        done[j] = true;
                        break;
                    }
            }
            for (size_t j = 0; j < k; ++j) {
                if (done[j])
                    continue;
                const std::vector<size_t>& fs = fromOf[thisFate[from[j]]];
                const std::vector<size_t>& as = atOf[otherFate[at[j]]];
                const auto f = std::find_if(fs.cbegin(), fs.cend(), [&](size_t i) { return !used[i]; });
                const auto a = std::find_if(as.cbegin(), as.cend(), [&](size_t i) { return !placed[i]; });
                if (f != fs.cend() && a != as.cend())
                    give(*a, *f);
            }
        };
        // The same fate on both, a change or a removal: one copy.
        for (size_t at = 0; at < n; ++at) {
            if (otherFate[at] == kKept || placed[at])
                continue;
            size_t from = n;
            for (size_t i = 0; i < n && from == n; ++i)
                if (!used[i] && thisFate[i] == otherFate[at] && i == at)
                    from = i;
            for (size_t i = 0; i < n && from == n; ++i)
                if (!used[i] && thisFate[i] == otherFate[at])
                    from = i;
            if (from < n)
                give(at, from);
        }
        // This side's changes (then removals) to copies the other kept;
        // this side's kept copies to those the other changed (then
        // removed); then what is left to what is left, in the same order.
        pairUp([&](size_t i) { return thisFate[i] != kKept; }, [&](size_t i) { return otherFate[i] == kKept; });
        pairUp([&](size_t i) { return thisFate[i] == kKept; }, [&](size_t i) { return otherFate[i] != kKept; });
        pairUp([](size_t) { return true; }, [](size_t) { return true; });
        for (size_t at = 0; at < n; ++at) {
            match.sideOf[size_t(rows[at])] = given[at];
            if (given[at] >= 0)
                match.baseOf[size_t(given[at])] = rows[at];
        }
    }
}

// Where which row of a side a base row is was a guess (one of rows alike,
// or told from a rival by likeness alone) and the two sides changed it
// otherwise, while one side holds the other's very row as a row it added
// (a row renamed on both alike, beside another it added): that row is the
// one, the same change made on both, and the row it was taken for is one
// the side added. So what both did alike is made once, never a row twice
// beside one lost.
void agreeWhereUnsure(const ListSide& base, const std::vector<int>& inBase, const ListSide& theirs, SideMatch& t,
                      const ListSide& mine, SideMatch& m)
{
    bool moved = false;
    for (qsizetype k = 0; k < qsizetype(base.ids.size()); ++k) {
        if (t.sure[size_t(k)] && m.sure[size_t(k)])
            continue;
        if (inBase[size_t(base.ids[size_t(k)])] <= 1 && !t.unsure[size_t(k)] && !m.unsure[size_t(k)])
            continue;
        // Changed on both: the other side's row for it, held here as a row
        // this side added.
        const auto agree = [&](const ListSide& side, SideMatch& sm, const ListSide& other, const SideMatch& om) {
            const qsizetype oi = om.sideOf[size_t(k)], si = sm.sideOf[size_t(k)];
            const int line = base.lines[size_t(k)];
            if (oi < 0 || si < 0 || sm.sure[size_t(k)] || side.ids[size_t(si)] == other.ids[size_t(oi)]
                || side.lines[size_t(si)] == line || other.lines[size_t(oi)] == line)
                return false;
            for (qsizetype j = 0; j < qsizetype(sm.baseOf.size()); ++j)
                if (sm.baseOf[size_t(j)] < 0 && side.ids[size_t(j)] == other.ids[size_t(oi)]) {
                    sm.baseOf[size_t(si)] = -1;
                    sm.splitOf[size_t(j)] = -1;
                    sm.pair(k, j);
                    return true;
                }
            return false;
        };
        moved = agree(theirs, t, mine, m) || agree(mine, m, theirs, t) || moved;
    }
    if (moved) {
        t.moved = !keepsOrder(t);
        m.moved = !keepsOrder(m);
    }
}

// The rows where a side moved some: in the order of the side that moved
// rows (mine where both did), each base row merged by mergeRow where that
// side holds it, and after it the rows either side added after it (by
// putAdded). A row the other side added follows the row before it there
// that the leading side kept (or goes first). Base rows the leading side
// removed are merged last (they are gone, unless the other side changed
// them).
template <typename MergeRow, typename PutAdded>
void mergeMoved(const SideMatch& t, const SideMatch& m, qsizetype n, const MergeRow& mergeRow,
                const PutAdded& putAdded)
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
}

// Every row of base, theirs and mine, each a row of its own: a row one side
// changed comes from that side, a row one side removed goes (unless the
// other changed it: kept as that side holds it, told), and the rows each
// side added go in where that side put them (theirs first where both added
// at one place), a row both added once, where mine put it. A row's running
// mark goes with the side its row comes from: the copy that times a
// session changes its row, the other writes it as it read it. Where a side
// moved rows, the rows stand in that side's order (in mine's where both
// did), the other side's additions after the row they follow there: the
// order alone is never a change. Nothing is given up: where which row is
// which cannot be told (rows alike, or a row one side may have retyped
// past knowing), each side's work is kept once, told with what may stand
// twice.
ListMerge mergeList(const ListSide& base, const ListSide& theirs, const ListSide& mine, int idCount)
{
    // How many of the base's rows each row is.
    const std::vector<int> inBase = countsOf(base.ids, idCount);
    SideMatch t = matchRows(base, theirs, inBase), m = matchRows(base, mine, inBase);
    // The side whose order the list does not take is the one given to rows
    // alike; a side that knows its rows by their identity keeps them, so
    // where only one does, the other is given.
    bool spreadTheirs = m.moved || !t.moved;
    if (spreadTheirs && theirs.knowsIds && !mine.knowsIds)
        spreadTheirs = false;
    else if (!spreadTheirs && mine.knowsIds && !theirs.knowsIds)
        spreadTheirs = true;
    if (spreadTheirs)
        spreadAlike(base, inBase, mine, m, theirs, t);
    else
        spreadAlike(base, inBase, theirs, t, mine, m);
    agreeWhereUnsure(base, inBase, theirs, t, mine, m);
    const qsizetype n = qsizetype(base.lines.size());
    ListMerge out;
    out.rows.reserve(std::max(theirs.rows->size(), mine.rows->size()));
    out.fromMine.reserve(out.rows.capacity());
    out.fromTheirs.reserve(out.rows.capacity());
    const auto markOf = [](const ListSide& s, qsizetype i) {
        return s.marks.empty() ? nullptr : s.marks[size_t(i)];
    };
    const RowList list = base.shape->list;
    // A row mine holds keeps mine's identity, whichever side its content
    // comes from; that it is a piece of a row split, where only theirs
    // knows it of that very row, is kept too.
    const auto putRow = [&](const Row& row, qsizetype mineRow, qsizetype theirsRow, const RunningMark* mark) {
        if (mark)
            out.running.append({out.rows.size(), *mark});
        out.rows.append(row);
        if (mineRow >= 0 && theirsRow >= 0) {
            const Row &own = mine.rows->at(mineRow), &their = theirs.rows->at(theirsRow);
            Row& put = out.rows.last();
            put.id = own.id;
            put.splitFrom = own.splitFrom != 0 || their.id != own.id ? own.splitFrom : their.splitFrom;
            put.idDerived = own.idDerived;
        }
        out.fromMine.append(mineRow);
        out.fromTheirs.append(theirsRow);
    };

    // Pieces split off from a base row on one side while the other billed
    // it are billed too: the split row was charged whole (billedPiece, by
    // side, 0 theirs, 1 mine). What the billed row is told is the split.
    std::vector<bool> billedPiece[2] = {std::vector<bool>(size_t(theirs.rows->size()), false),
                                        std::vector<bool>(size_t(mine.rows->size()), false)};
    QHash<qsizetype, QString> splitTold;
    const auto billedOn = [&](const ListSide& s, qsizetype i) { return i >= 0 && billedInFile(list, s.rows->at(i)); };
    for (int side = 0; side < 2 && list == RowList::Sessions; ++side) {
        const SideMatch& sm = side == 0 ? t : m;
        const SideMatch& om = side == 0 ? m : t;
        const ListSide& ss = side == 0 ? theirs : mine;
        const ListSide& os = side == 0 ? mine : theirs;
        QHash<qsizetype, std::vector<qsizetype>> pieces;
        for (qsizetype j = 0; j < qsizetype(sm.splitOf.size()); ++j)
            if (sm.splitOf[size_t(j)] >= 0)
                pieces[sm.splitOf[size_t(j)]].push_back(j);
        for (auto it = pieces.cbegin(); it != pieces.cend(); ++it) {
            const qsizetype k = it.key();
            const qsizetype oi = om.sideOf[size_t(k)], si = sm.sideOf[size_t(k)];
            if (!billedOn(os, oi) || billedInFile(list, base.rows->at(k)) || si < 0 || billedOn(ss, si))
                continue;
            for (const qsizetype j : *it)
                billedPiece[side][size_t(j)] = true;
            splitTold.insert(k, splitText(list, ss.rows->at(si), *it, ss, os.rows->at(oi), *os.projectRate, side == 1));
        }
    }
    // A piece is put with the row it was split from named (so later merges
    // know it whatever is corrected in it since), and billed where its row
    // was billed whole.
    const auto asPut = [&](const ListSide& s, int side, qsizetype i) {
        Row row = billedPiece[side][size_t(i)] ? billedRow(list, s.rows->at(i), *s.projectRate) : s.rows->at(i);
        const qsizetype k = (side == 0 ? t : m).splitOf[size_t(i)];
        if (k >= 0 && row.splitFrom == 0 && !row.idDerived && !base.rows->at(k).idDerived)
            row.splitFrom = base.rows->at(k).id;
        return row;
    };

    // A row both sides added (one identity, or the same row, or a copy of
    // one, added on each side: alike to its running mark) is added once,
    // as mine holds it and where mine put it: so many copies as the side
    // that added more. Of one identity held otherwise on each side (Undo
    // Delete here of a row the other side changed meanwhile), mine's is
    // kept, what only theirs holds taken in, told.
    std::vector<bool> addedByMineToo(size_t(theirs.rows->size()), false);
    std::vector<qsizetype> theirsAddedToo(size_t(mine.rows->size()), -1);
    qsizetype bothAdded = 0;
    if (theirs.knowsIds && mine.knowsIds) {
        QHash<quint64, qsizetype> theirsById;
        for (qsizetype i = 0; i < theirs.rows->size(); ++i)
            if (const quint64 id = ownId(theirs.rows->at(i)); id != 0 && t.baseOf[size_t(i)] < 0)
                theirsById.insert(id, theirsById.contains(id) ? -1 : i);
        if (!theirsById.isEmpty())
            for (qsizetype j = 0; j < mine.rows->size(); ++j)
                if (const quint64 id = ownId(mine.rows->at(j)); id != 0 && m.baseOf[size_t(j)] < 0)
                    if (const qsizetype i = theirsById.value(id, -1); i >= 0 && !addedByMineToo[size_t(i)]) {
                        addedByMineToo[size_t(i)] = true;
                        theirsAddedToo[size_t(j)] = i;
                        ++bothAdded;
                    }
    }
    pairAlikeInOrder(
        mine.ids, [&](qsizetype j) { return m.baseOf[size_t(j)] < 0 && theirsAddedToo[size_t(j)] < 0; }, theirs.ids,
        [&](qsizetype i) { return t.baseOf[size_t(i)] < 0 && !addedByMineToo[size_t(i)]; },
        [&](qsizetype j, qsizetype i) {
            addedByMineToo[size_t(i)] = true;
            theirsAddedToo[size_t(j)] = i;
            ++bothAdded;
        });
    // A row one side took out while it added rows of its own may be that
    // row retyped past knowing by what it holds (its key and another cell):
    // where its identity does not tell (a side whose writer kept none),
    // which added row stands for it could only be told by where a side put
    // it, which a sort decides. Both are kept, told.
    const auto addedOnly = [&](const SideMatch& s) {
        return qsizetype(std::count(s.baseOf.begin(), s.baseOf.end(), qsizetype(-1))) - bothAdded;
    };
    const bool theirsAddedOwn = addedOnly(t) > 0, mineAddedOwn = addedOnly(m) > 0;
    // The rows both sides added at one place (tRows, mRows, each in its
    // side's order): theirs first, then mine.
    const Row emptyBase = emptyRow(int(mine.columns->empty() ? 0 : *std::max_element(mine.columns->cbegin(),
                                                                                      mine.columns->cend()) + 1));
    const auto putAdded = [&](const std::vector<qsizetype>& tRows, const std::vector<qsizetype>& mRows) {
        for (const qsizetype i : tRows)
            if (!addedByMineToo[size_t(i)])
                putRow(asPut(theirs, 0, i), -1, i, markOf(theirs, i));
        for (const qsizetype j : mRows) {
            const qsizetype i = theirsAddedToo[size_t(j)];
            if (i >= 0 && mine.lines[size_t(j)] != theirs.lines[size_t(i)]) {
                // One row added on both sides, held otherwise on each.
                JoinedRow joined = joinRow(Cells{&emptyBase, mine.projectRate, mine.columns, mine.withCheck},
                                           theirs.cellsOf(i), mine.cellsOf(j), *base.shape);
                QStringList told = joined.differ;
                if (!joined.billed.isEmpty())
                    told << joined.billed;
                if (!told.isEmpty())
                    out.keptAdded.append({mine.rows->at(j), QStringLiteral("added on both sides, %1")
                                                                .arg(told.join(QStringLiteral(", ")))});
                putRow(joined.row, j, i, markOf(mine, j));
                continue;
            }
            putRow(asPut(mine, 1, j), j, i, markOf(mine, j));
        }
    };

    // Base row k, as each side left it.
    const auto mergeRow = [&](qsizetype k) {
        const qsizetype ti = t.sideOf[size_t(k)], mi = m.sideOf[size_t(k)];
        const int line = base.lines[size_t(k)];
        const bool tChanged = ti >= 0 && theirs.lines[size_t(ti)] != line;
        const bool mChanged =
            mi >= 0 && (mine.lines[size_t(mi)] != line || (mine.held && mine.held->contains(mi)));
        // Of rows alike in the base, which copy a side's change or removal
        // went to cannot be told (only how many), nor which of rows as
        // alike a side changed where it removed the other, unless both
        // sides know the row by its identity: joining or keeping it is
        // told as what may be another of them.
        const bool alike = !(t.sure[size_t(k)] && m.sure[size_t(k)])
                           && (inBase[size_t(base.ids[size_t(k)])] > 1 || t.unsure[size_t(k)] || m.unsure[size_t(k)]);
        const QString alikeTold = alike ? QStringLiteral(" (one of rows alike: it may be another of them)") : QString();
        if (ti < 0 || mi < 0) {
            // Removed on one side at least: gone, unless the other side
            // changed it, which keeps it as that side has it, told. Where
            // the side that took it out added rows of its own and does not
            // know it by its identity, one of them may be it retyped past
            // knowing: both stand, told.
            const bool retypedThere = ti < 0 && !t.sure[size_t(k)] && theirsAddedOwn;
            const bool retypedHere = mi < 0 && !m.sure[size_t(k)] && mineAddedOwn;
            const QString twice = QStringLiteral(
                ", where rows were added that may be it retyped: if so, it stands twice; delete the one not wanted");
            if (mChanged) {
                putRow(mine.rows->at(mi), mi, -1, markOf(mine, mi));
                out.kept.append({k, QStringLiteral("changed here (kept), removed elsewhere")
                                        + (retypedThere ? twice : QString()) + alikeTold});
            } else if (tChanged) {
                putRow(theirs.rows->at(ti), -1, ti, markOf(theirs, ti));
                out.kept.append({k, QStringLiteral("removed here, changed elsewhere (kept)")
                                        + (retypedHere ? twice : QString()) + alikeTold});
            } else if (ti < 0 && mi < 0 && retypedThere && retypedHere) {
                out.kept.append({k, QStringLiteral("removed on both sides, where each added rows: if each retyped "
                                                   "it, both versions stand; delete the one not wanted")});
            }
            return;
        }
        const RunningMark *tm = markOf(theirs, ti), *mm = markOf(mine, mi), *bm = markOf(base, k);
        if (tChanged && !mChanged) {
            putRow(theirs.rows->at(ti), mi, ti, tm);
            return;
        }
        if (tChanged && mChanged && theirs.lines[size_t(ti)] != mine.lines[size_t(mi)]) {
            // Changed on both: one row with the changes of both.
            JoinedRow joined = joinRow(base.cellsOf(k), theirs.cellsOf(ti), mine.cellsOf(mi), *base.shape);
            if (!joined.differ.isEmpty())
                out.kept.append({k, joined.differ.join(QStringLiteral(", ")) + alikeTold});
            if (const auto split = splitTold.constFind(k); split != splitTold.cend())
                out.billedChanged.append({k, *split});
            else if (!joined.billed.isEmpty())
                out.billedChanged.append({k, joined.billed + alikeTold});
            putRow(joined.row, mi, ti, !sameMark(mm, bm) ? mm : tm);
            return;
        }
        // Mine's row; its mark as mine changed it, else as theirs did.
        putRow(mine.rows->at(mi), mi, ti, mChanged || !sameMark(mm, bm) ? mm : tm);
    };

    if (t.moved || m.moved) {
        mergeMoved(t, m, n, mergeRow, putAdded);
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
// A session's length and price: its Start, End and Pause give its minutes,
// which its rate prices.
const std::vector<int> kSessionTogether{sessionCol::Start,   sessionCol::End,  sessionCol::Pause,
                                        sessionCol::Minutes, sessionCol::Rate, sessionCol::Amount};
const std::vector<int> kNoneTogether;

QString sessionCellName(int c)
{
    switch (c) {
    case sessionCol::Date:
        return QStringLiteral("date");
    case sessionCol::Start:
        return QStringLiteral("start");
    case sessionCol::End:
        return QStringLiteral("end");
    case sessionCol::Pause:
        return QStringLiteral("pause");
    case sessionCol::Minutes:
        return QStringLiteral("minutes");
    case sessionCol::Rate:
        return QStringLiteral("rate");
    case sessionCol::Amount:
        return QStringLiteral("amount");
    case sessionCol::Description:
        return QStringLiteral("description");
    case sessionCol::Notes:
        return QStringLiteral("notes");
    case sessionCol::Category:
        return QStringLiteral("category");
    default:
        return QStringLiteral("billed mark");
    }
}

QString itemCellName(int c)
{
    switch (c) {
    case itemCol::Date:
        return QStringLiteral("date");
    case itemCol::Description:
        return QStringLiteral("description");
    case itemCol::Amount:
        return QStringLiteral("amount");
    case itemCol::TaxPercent:
        return QStringLiteral("tax percent");
    default:
        return QStringLiteral("billed mark");
    }
}

const ListCells kSessionCells{&kSessionLine, true, &kSessionKey, &kSessionTogether, RowList::Sessions,
                              sessionCellName};
const ListCells kExpenseCells{&kExpenseLine, true, &kItemKey, &kNoneTogether, RowList::Expenses, itemCellName};
const ListCells kFlatRateCells{&kFlatRateLine, false, &kItemKey, &kNoneTogether, RowList::FlatRates, itemCellName};
const ListCells kPaymentCells{&kPaymentLine, true, &kItemKey, &kNoneTogether, RowList::Payments, itemCellName};

const ListCells& cellsOfList(RowList list)
{
    switch (list) {
    case RowList::Sessions:
        return kSessionCells;
    case RowList::Expenses:
        return kExpenseCells;
    case RowList::FlatRates:
        return kFlatRateCells;
    case RowList::Payments:
        break;
    }
    return kPaymentCells;
}


ListSide sideOf(const ProjectData& d, QList<Row> ProjectData::*list, const ListCells& cells, Interner& lines,
                Interner& keys, bool sessions)
{
    ListSide s;
    s.shape = &cells;
    s.rows = &(d.*list);
    s.lines.reserve(size_t(s.rows->size()));
    s.keys.reserve(size_t(s.rows->size()));
    s.projectRate = sessions ? &d.rate : nullptr;
    s.columns = cells.line;
    s.withCheck = cells.lineChecked;
    for (qsizetype i = 0; i < s.rows->size(); ++i) {
        s.lines.push_back(lines(s.cellsOf(i).hashed()));
        s.keys.push_back(keys(Cells{&s.rows->at(i), nullptr, cells.key, false}.hashed()));
        s.knowsIds = s.knowsIds || ownId(s.rows->at(i)) != 0;
    }
    if (sessions) {
        s.marks.assign(size_t(s.rows->size()), nullptr);
        for (const RunningSession& r : d.running)
            if (r.row >= 0 && r.row < s.rows->size())
                s.marks[size_t(r.row)] = &r.mark;
    }
    return s;
}

// Numbers the rows of the three sides as themselves: a row by its line,
// a running row by its line and its mark. Gives how many numbers there are.
int numberRows(int lineCount, std::initializer_list<ListSide*> sides)
{
    QHash<std::pair<int, QString>, int> running;
    for (ListSide* s : sides) {
        s->ids = s->lines;
        for (size_t i = 0; i < s->marks.size(); ++i)
            if (const RunningMark* mark = s->marks[i]) {
                const std::pair<int, QString> key{s->lines[i], mark->host + u'\n' + mark->run};
                auto it = running.constFind(key);
                if (it == running.cend())
                    it = running.insert(key, lineCount + int(running.size()));
                s->ids[i] = *it;
            }
    }
    return lineCount + int(running.size());
}

QString cellOf(const Row& r, int c) { return r.cells.value(c); }

// A project's value as the user is told of it.
QString shownValue(const QString& text) { return text; }
QString shownValue(bool on) { return on ? QStringLiteral("yes") : QStringLiteral("no"); }
QString shownValue(const QDate& date) { return date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("none"); }
QString shownValue(qint64 number) { return QString::number(number); }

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

QList<qsizetype> splitPieces(const Row& was, const Row& now, const QList<Row>& rows, const QList<qsizetype>& among)
{
    const QString day = was.cells.value(sessionCol::Date);
    if (now.cells.value(sessionCol::Date) != day)
        return {};
    const int s0 = minuteOf(was, sessionCol::Start), e0 = minuteOf(was, sessionCol::End);
    const int s1 = minuteOf(now, sessionCol::Start), e1 = minuteOf(now, sessionCol::End);
    if (s0 < 0 || e0 < 0 || s1 < 0 || e1 < 0 || e0 < s0 || s1 < s0 || e1 > e0 || e1 < s1 || (s1 == s0 && e1 == e0))
        return {};
    // The rows of that day that make up [s0, s1) and [e1, e0), one after
    // the other.
    QList<qsizetype> pieces;
    const auto chain = [&](int from, int to, bool forward) {
        for (int at = from; at != to;) {
            const auto next = std::find_if(among.cbegin(), among.cend(), [&](qsizetype j) {
                const Row& r = rows.at(j);
                const int start = minuteOf(r, sessionCol::Start), end = minuteOf(r, sessionCol::End);
                return r.cells.value(sessionCol::Date) == day && !pieces.contains(j)
                       && (forward ? start == at && end > at && end <= to : end == at && start < at && start >= to);
            });
            if (next == among.cend())
                return false;
            pieces.push_back(*next);
            at = minuteOf(rows.at(*next), forward ? sessionCol::End : sessionCol::Start);
        }
        return true;
    };
    if (!chain(e1, e0, true) || !chain(s1, s0, false))
        return {};
    return pieces;
}

namespace {

// Which row of `rows` each row of `base` is as a merge would take it, the
// billed mark aside (one side's, billed or cleared there, is no other row);
// -1 for none.
std::vector<qsizetype> sameRowsAside(RowList list, const QList<Row>& base, const QList<Row>& rows,
                                     const QString& projectRate)
{
    const ListCells& cells = cellsOfList(list);
    QList<Row> ProjectData::*const ofList = rowsOf(list);
    const auto unmarked = [list](Row r) {
        r.checked = false;
        if (list == RowList::FlatRates && itemCol::Billed < r.cells.size())
            r.cells[itemCol::Billed] = QStringLiteral("notbilled");
        return r;
    };
    ProjectData was, now;
    was.rate = now.rate = projectRate;
    for (const Row& r : base)
        (was.*ofList) << unmarked(r);
    for (const Row& r : rows)
        (now.*ofList) << unmarked(r);
    if ((was.*ofList).isEmpty() || (now.*ofList).isEmpty())
        return std::vector<qsizetype>(size_t(base.size()), -1);
    const qsizetype count = (was.*ofList).size() + (now.*ofList).size();
    Interner lines(count), keys(count);
    const bool sessions = list == RowList::Sessions;
    ListSide b = sideOf(was, ofList, cells, lines, keys, sessions), n = sideOf(now, ofList, cells, lines, keys, sessions);
    const int idCount = numberRows(lines.size(), {&b, &n});
    return matchRows(b, n, countsOf(b.ids, idCount)).sideOf;
}

} // namespace

qsizetype sameRowAs(RowList list, const Row& row, const QList<Row>& rows, const QList<qsizetype>& among,
                    const QString& projectRate)
{
    QList<Row> amongRows;
    for (const qsizetype i : among)
        if (i >= 0 && i < rows.size())
            amongRows << rows.at(i);
    const qsizetype at = sameRowsAside(list, {row}, amongRows, projectRate).front();
    return at < 0 ? -1 : among.value(at, -1);
}

ProjectData rowsHeldBy(const ProjectData& a, const ProjectData& b)
{
    ProjectData out = a;
    out.running.clear();
    for (const RowList list : {RowList::Sessions, RowList::Expenses, RowList::FlatRates, RowList::Payments}) {
        QList<Row> ProjectData::*const ofList = rowsOf(list);
        const std::vector<qsizetype> held = sameRowsAside(list, a.*ofList, b.*ofList, a.rate);
        QList<Row> kept;
        for (qsizetype i = 0; i < (a.*ofList).size(); ++i)
            if (held[size_t(i)] >= 0)
                kept << (a.*ofList).at(i);
        out.*ofList = kept;
    }
    return out;
}

QStringList rowChanges(RowList list, const Row& was, const Row& now, const QString& projectRate)
{
    const ListCells& shape = cellsOfList(list);
    const Row a = readBack(list, was, projectRate), b = readBack(list, now, projectRate);
    QStringList out;
    for (const int c : *shape.line)
        if (c != itemCol::Billed || list == RowList::Sessions)
            if (a.cells.value(c) != b.cells.value(c))
                out << QStringLiteral("%1 \"%2\" (was \"%3\")").arg(shape.cellName(c), b.cells.value(c), a.cells.value(c));
    if (billedInFile(list, a) != billedInFile(list, b))
        out << (billedInFile(list, b) ? QStringLiteral("billed") : QStringLiteral("no longer billed"));
    return out;
}

MergeResult mergeProjects(const ProjectData& base, const ProjectData& theirs, const ProjectData& mine,
                          const PerList& held)
{
    MergeResult out;
    ProjectData& m = out.merged;
    m = mine;

    // A value, or values that go together (a status and its date): from
    // the side that changed them; where both did, differently, this side's,
    // told with what the other held, as a row's cells are.
    struct Sides {
        bool mineChanged, theirsChanged, differ;
        QString label, here, there;
        std::function<void()> takeTheirs;
    };
    const auto sides = [&](auto ProjectData::*field, const char* label) {
        return Sides{!(mine.*field == base.*field), !(theirs.*field == base.*field), !(theirs.*field == mine.*field),
                     QString::fromUtf8(label), shownValue(mine.*field), shownValue(theirs.*field),
                     [&m, &theirs, field] { m.*field = theirs.*field; }};
    };
    const auto together = [&](const char* name, std::initializer_list<Sides> group) {
        const auto any = [&](bool Sides::*what) {
            return std::any_of(group.begin(), group.end(), [&](const Sides& v) { return v.*what; });
        };
        if (!any(&Sides::mineChanged)) {
            for (const Sides& v : group)
                v.takeTheirs();
            return;
        }
        if (!any(&Sides::theirsChanged) || !any(&Sides::differ))
            return;
        QStringList told;
        for (const Sides& v : group)
            if (v.differ)
                told << QStringLiteral("%1\"%2\" here (kept), \"%3\" elsewhere")
                            .arg(v.label.isEmpty() ? QString() : v.label + u' ', v.here, v.there);
        out.kept << QStringLiteral("%1: %2").arg(QString::fromUtf8(name), told.join(QStringLiteral(", ")));
    };
    const auto value = [&](auto ProjectData::*field, const char* name) { together(name, {sides(field, "")}); };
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
                          QList<qsizetype> PerList::*ofList) {
        const bool sessions = which == RowList::Sessions;
        const qsizetype rowsOfAll = (base.*list).size() + (theirs.*list).size() + (mine.*list).size();
        Interner lines(rowsOfAll), keys(rowsOfAll);
        const auto side = [&](const ProjectData& d) { return sideOf(d, list, cells, lines, keys, sessions); };
        ListSide b = side(base), t = side(theirs), mn = side(mine);
        mn.held = &(held.*ofList);
        const int idCount = numberRows(lines.size(), {&b, &t, &mn});
        ListMerge r = mergeList(b, t, mn, idCount);
        std::sort(r.kept.begin(), r.kept.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (const auto& [at, what] : r.kept)
            out.kept << QStringLiteral("%1: %2").arg(rowName(which, (base.*list).at(at)), what);
        for (const auto& [row, what] : r.keptAdded)
            out.kept << QStringLiteral("%1: %2").arg(rowName(which, row), what);
        std::sort(r.billedChanged.begin(), r.billedChanged.end(),
                  [](const auto& x, const auto& y) { return x.first < y.first; });
        for (const auto& [at, what] : r.billedChanged)
            out.billedChanged << QStringLiteral("%1: %2").arg(chargedRowName(which, (base.*list).at(at)), what);
        m.*list = std::move(r.rows);
        out.fromMine.*ofList = std::move(r.fromMine);
        out.fromTheirs.*ofList = std::move(r.fromTheirs);
        if (sessions)
            m.running = std::move(r.running);
    };
    rows(&ProjectData::sessions, kSessionCells, RowList::Sessions, &PerList::sessions);
    rows(&ProjectData::expenses, kExpenseCells, RowList::Expenses, &PerList::expenses);
    rows(&ProjectData::flatRates, kFlatRateCells, RowList::FlatRates, &PerList::flatRates);

    together("the status", {sides(&ProjectData::status, "status"), sides(&ProjectData::statusDate, "date")});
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
    // The travel amount is its distance at its rate (or stated alone).
    together("the travel expense", {sides(&ProjectData::travelDistance, "distance"),
                                    sides(&ProjectData::travelRate, "rate"),
                                    sides(&ProjectData::travelAmount, "amount")});
    value(&ProjectData::notes, "the notes");
    // The last status picked from the menu is the window's, as its place is.
    place(&ProjectData::lastPopupIndex);
    value(&ProjectData::dueDate, "the due date");

    rows(&ProjectData::payments, kPaymentCells, RowList::Payments, &PerList::payments);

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
