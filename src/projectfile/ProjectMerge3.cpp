#include "projectfile/ProjectMerge3.h"

#include "projectfile/ProjectFileFormat.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace projectfile {

namespace {

// Base rows [b0, b1) replaced by a side's rows [s0, s1).
struct Hunk {
    qsizetype b0 = 0, b1 = 0;
    qsizetype s0 = 0, s1 = 0;
};

// Past this many cells a changed stretch of rows is not matched row by row:
// it counts as replaced whole, which is a conflict only where the other side
// changed rows within it too.
constexpr qsizetype kMatchCells = 4'000'000;

// The stretches of base that a side replaced, in base order, by the longest
// common run of rows (after the common start and end, which every save
// between two computers leaves long).
QList<Hunk> hunksOf(const QStringList& base, const QStringList& side)
{
    const qsizetype n = base.size(), m = side.size();
    qsizetype head = 0;
    while (head < n && head < m && base.at(head) == side.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < n - head && tail < m - head && base.at(n - 1 - tail) == side.at(m - 1 - tail))
        ++tail;
    const qsizetype bn = n - head - tail, sn = m - head - tail;
    if (bn == 0 && sn == 0)
        return {};
    if (bn == 0 || sn == 0 || bn * sn > kMatchCells)
        return {{head, n - tail, head, m - tail}};

    // lengths[i][j]: the longest common run of base[head+i..] and side[head+j..].
    const qsizetype w = sn + 1;
    std::vector<qint32> lengths(size_t((bn + 1) * w), 0);
    for (qsizetype i = bn - 1; i >= 0; --i)
        for (qsizetype j = sn - 1; j >= 0; --j)
            lengths[size_t(i * w + j)] = base.at(head + i) == side.at(head + j)
                                             ? lengths[size_t((i + 1) * w + j + 1)] + 1
                                             : std::max(lengths[size_t((i + 1) * w + j)],
                                                        lengths[size_t(i * w + j + 1)]);
    QList<Hunk> hunks;
    qsizetype i = 0, j = 0, bi = 0, sj = 0;
    const auto flush = [&] {
        if (bi < i || sj < j)
            hunks.append({head + bi, head + i, head + sj, head + j});
    };
    while (i < bn && j < sn) {
        if (base.at(head + i) == side.at(head + j)) {
            flush();
            bi = ++i;
            sj = ++j;
        } else if (lengths[size_t((i + 1) * w + j)] >= lengths[size_t(i * w + j + 1)]) {
            ++i;
        } else {
            ++j;
        }
    }
    i = bn;
    j = sn;
    flush();
    return hunks;
}

// Whether two sides' changes touch the same rows: overlapping stretches,
// rows added at the same place, or rows added inside a stretch the other
// replaced.
bool touchSameRows(const Hunk& a, const Hunk& b)
{
    const bool aAdds = a.b0 == a.b1, bAdds = b.b0 == b.b1;
    if (aAdds && bAdds)
        return a.b0 == b.b0;
    if (aAdds)
        return b.b0 < a.b0 && a.b0 < b.b1;
    if (bAdds)
        return a.b0 < b.b0 && b.b0 < a.b1;
    return a.b0 < b.b1 && b.b0 < a.b1;
}

enum class Side { Theirs, Mine };
struct Origin {
    Side side;
    qsizetype index;
};

// One side's version of base rows [g0, g1), given its stretches there.
QStringList sideVersion(const QStringList& base, const QStringList& side, const QList<Hunk>& hunks, qsizetype g0,
                        qsizetype g1, QList<Origin>* origins, Side which, qsizetype offset)
{
    QStringList out;
    qsizetype pos = g0;
    for (const Hunk& h : hunks) {
        for (; pos < h.b0; ++pos) {
            out << base.at(pos);
            if (origins)
                origins->append({which, pos + offset});
        }
        for (qsizetype k = h.s0; k < h.s1; ++k) {
            out << side.at(k);
            if (origins)
                origins->append({which, k});
        }
        pos = h.b1;
        offset = h.s1 - h.b1;
    }
    for (; pos < g1; ++pos) {
        out << base.at(pos);
        if (origins)
            origins->append({which, pos + offset});
    }
    return out;
}

struct RowsMerge {
    QList<Origin> rows;
    QList<qsizetype> conflictAt; // base rows (or -1: rows added) both changed
};

// The three-way merge of a list's rows, each known by the line the file
// keeps of it.
RowsMerge mergeRows(const QStringList& base, const QStringList& theirs, const QStringList& mine)
{
    const QList<Hunk> th = hunksOf(base, theirs), mh = hunksOf(base, mine);
    RowsMerge out;
    qsizetype pos = 0, ti = 0, mi = 0;
    qsizetype offT = 0, offM = 0; // side index - base index past the stretches taken
    const auto common = [&](qsizetype upTo) {
        for (; pos < upTo; ++pos)
            out.rows.append({Side::Mine, pos + offM});
    };
    while (ti < th.size() || mi < mh.size()) {
        const bool haveT = ti < th.size(), haveM = mi < mh.size();
        if (haveT && haveM && touchSameRows(th.at(ti), mh.at(mi))) {
            // Gather every stretch of either side that touches the group.
            QList<Hunk> gt{th.at(ti++)}, gm{mh.at(mi++)};
            qsizetype g0 = std::min(gt.first().b0, gm.first().b0);
            qsizetype g1 = std::max(gt.first().b1, gm.first().b1);
            for (bool grew = true; grew;) {
                grew = false;
                const Hunk group{g0, g1, 0, 0};
                const auto touches = [&](const Hunk& h) { return touchSameRows(h, group); };
                if (ti < th.size() && touches(th.at(ti))) {
                    gt << th.at(ti++);
                    grew = true;
                }
                if (mi < mh.size() && touches(mh.at(mi))) {
                    gm << mh.at(mi++);
                    grew = true;
                }
                g0 = std::min({g0, gt.last().b0, gm.last().b0});
                g1 = std::max({g1, gt.last().b1, gm.last().b1});
            }
            common(g0);
            QList<Origin> theirRows, myRows;
            const QStringList t = sideVersion(base, theirs, gt, g0, g1, &theirRows, Side::Theirs, offT);
            const QStringList m = sideVersion(base, mine, gm, g0, g1, &myRows, Side::Mine, offM);
            if (t == m) {
                out.rows << myRows;
            } else if (g0 == g1) {
                // Rows added at the same place on both sides: all of them.
                out.rows << theirRows << myRows;
            } else {
                out.rows << myRows;
                out.conflictAt << g0;
            }
            offT = gt.last().s1 - gt.last().b1;
            offM = gm.last().s1 - gm.last().b1;
            pos = g1;
            continue;
        }
        // The stretch that comes first (rows added before a stretch replaced
        // from the same place come first).
        const auto before = [](const Hunk& a, const Hunk& b) {
            return a.b0 < b.b0 || (a.b0 == b.b0 && a.b0 == a.b1);
        };
        const bool takeT = haveT && (!haveM || before(th.at(ti), mh.at(mi)));
        const Hunk h = takeT ? th.at(ti++) : mh.at(mi++);
        common(h.b0);
        for (qsizetype k = h.s0; k < h.s1; ++k)
            out.rows.append({takeT ? Side::Theirs : Side::Mine, k});
        (takeT ? offT : offM) = h.s1 - h.b1;
        pos = h.b1;
    }
    common(base.size());
    return out;
}

// The line the file keeps of each row of a list.
using LineOf = std::function<QString(const ProjectData&, qsizetype)>;
QStringList linesOf(const ProjectData& d, const QList<Row>& rows, const LineOf& line)
{
    QStringList out;
    out.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        out << line(d, i);
    return out;
}

QString cellOf(const Row& r, int c) { return r.cells.value(c); }

} // namespace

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

    // The rows.
    const LineOf sessionLine = [](const ProjectData& d, qsizetype i) {
        return formatSessionLine(d.sessions.at(i), d.rate, i == d.runningSession,
                                 i == d.runningSession ? d.runningMark : RunningMark{});
    };
    const auto rows = [&](QList<Row> ProjectData::*list, const LineOf& line, const std::function<QString(const Row&)>& name,
                          bool sessions) {
        const QList<Row>& b = base.*list;
        const RowsMerge r = mergeRows(linesOf(base, b, line), linesOf(theirs, theirs.*list, line),
                                      linesOf(mine, mine.*list, line));
        for (const qsizetype at : r.conflictAt)
            out.conflicts << (at >= 0 && at < b.size() ? name(b.at(at)) : name(Row{}));
        QList<Row> merged;
        merged.reserve(r.rows.size());
        qsizetype running = -1;
        RunningMark mark;
        for (const Origin& o : r.rows) {
            const ProjectData& from = o.side == Side::Mine ? mine : theirs;
            if (sessions && o.index == from.runningSession
                && (o.side == Side::Mine || mine.runningSession < 0 || running < 0)) {
                running = merged.size();
                mark = from.runningMark;
            }
            merged << (from.*list).at(o.index);
        }
        m.*list = std::move(merged);
        if (sessions) {
            m.runningSession = running;
            m.runningMark = running >= 0 ? mark : RunningMark{};
        }
    };
    rows(&ProjectData::sessions, sessionLine,
         [](const Row& r) {
             return QStringLiteral("the session of %1 \"%2\"")
                 .arg(cellOf(r, sessionCol::Date), cellOf(r, sessionCol::Description));
         },
         true);
    rows(&ProjectData::expenses, [](const ProjectData& d, qsizetype i) { return formatExpenseLine(d.expenses.at(i)); },
         [](const Row& r) { return QStringLiteral("the expense \"%1\"").arg(cellOf(r, 1)); }, false);
    rows(&ProjectData::flatRates,
         [](const ProjectData& d, qsizetype i) { return formatFlatRateLine(d.flatRates.at(i)); },
         [](const Row& r) { return QStringLiteral("the flat-rate item \"%1\"").arg(cellOf(r, 1)); }, false);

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

    rows(&ProjectData::payments, [](const ProjectData& d, qsizetype i) { return formatPaymentLine(d.payments.at(i)); },
         [](const Row& r) { return QStringLiteral("the payment of %1").arg(cellOf(r, 0)); }, false);

    place(&ProjectData::controllerLeft, &ProjectData::controllerTop);
    m.projectChanged = theirs.projectChanged || mine.projectChanged;
    return out;
}

} // namespace projectfile
