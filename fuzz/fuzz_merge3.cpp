// The three-way merge of a project a window saves over a file another
// computer changed: the input is three project files (split at the lines
// "----"; missing parts are the first one), read as the window reads them,
// as the base, theirs and mine. The merge must not fail on anything read;
// it must give what one side holds when the other holds the base
// (merge(b, t, b) = t, merge(b, b, m) = m) and mine when both hold the same
// (merge(b, m, m) = m); the merge (which never gives up) must write a file
// that reads back
// with the same rows and running marks, and hold each row as often as the
// sides' counts of it allow: of a row the base holds, the copies both sides
// kept (never more than the side holding fewest, so never a copy both
// removed) and the most copies either side added; of a row new to both, no
// more than the two sides hold together, and (where no running copy marks a
// row) at least as many as either holds. A row both sides changed is merged
// cell by cell: it and the two rows it comes from are left out of that
// count. Every merged row keeps the identity of the row it comes from.

#include "FuzzSupport.h"

#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectMerge3.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace projectfile;

namespace {

ReadOptions readOptions()
{
    ReadOptions o;
    o.today = QDate(2026, 12, 13);
    o.currencyChar = QStringLiteral("$");
    return o;
}

// A project as the window takes it: read from its lines.
ProjectData read(const QString& text) { return readProjectLines(text.split(u'\n'), readOptions()); }

// A read project, written and read once more: what a window would hold of
// it, the form every side of the merge comes in.
ProjectData settled(const ProjectData& d) { return readProjectLines(writeProjectLines(d), readOptions()); }

QStringList lines(const ProjectData& d) { return writeProjectLines(d); }


// A row of a list as the file keeps it (a session with its running mark).
QString lineOf(const ProjectData& d, int list, qsizetype i)
{
    switch (list) {
    case 0: {
        const RunningSession* r = runningAt(d, i);
        return formatSessionLine(d.sessions[i], d.rate, r, r ? r->mark : RunningMark{});
    }
    case 1:
        return formatExpenseLine(d.expenses[i]);
    case 2:
        return formatFlatRateLine(d.flatRates[i]);
    default:
        return formatPaymentLine(d.payments[i]);
    }
}

const QList<Row>& rowsOf(const ProjectData& d, int list)
{
    return list == 0 ? d.sessions : list == 1 ? d.expenses : list == 2 ? d.flatRates : d.payments;
}

// The merge with the identities of the rows of a side that stand for a row
// of the base as that side holds them: the merge gives such a row the
// identity of the base's row. Those are the rows without an identity of
// their own (written by a release before rows kept one), and a lone piece
// of a row split, where the merge keeps the row it was split from.
ProjectData withIdentitiesOf(ProjectData merged, const ProjectData& side)
{
    for (int list = 0; list < 4; ++list) {
        QList<Row>& rows = list == 0 ? merged.sessions : list == 1 ? merged.expenses : list == 2 ? merged.flatRates
                                                                                                 : merged.payments;
        const QList<Row>& sideRows = rowsOf(side, list);
        for (qsizetype i = 0; i < std::min(rows.size(), sideRows.size()); ++i)
            if (sideRows[i].idDerived || (sideRows[i].splitFrom != 0 && rows[i].id == sideRows[i].splitFrom)) {
                rows[i].id = sideRows[i].id;
                rows[i].idDerived = sideRows[i].idDerived;
                rows[i].splitFrom = sideRows[i].splitFrom;
            }
    }
    return merged;
}

const QList<qsizetype>& rowsOf(const PerList& p, int list)
{
    return list == 0 ? p.sessions : list == 1 ? p.expenses : list == 2 ? p.flatRates : p.payments;
}

// Each row of each list, counted.
QHash<QString, int> rowCounts(const ProjectData& d)
{
    QHash<QString, int> out;
    for (int list = 0; list < 4; ++list)
        for (qsizetype i = 0; i < rowsOf(d, list).size(); ++i)
            ++out[lineOf(d, list, i)];
    return out;
}

void expectCountsAllowed(const ProjectData& base, const ProjectData& theirs, const ProjectData& mine,
                         const MergeResult& result)
{
    const ProjectData& merged = result.merged;
    QHash<QString, int> b = rowCounts(base), t = rowCounts(theirs), m = rowCounts(mine), r = rowCounts(merged);
    const QHash<QString, int> inBase = b;
    // The rows both sides changed (neither side's is a row of the base),
    // or merged from both into a row neither holds.
    for (int list = 0; list < 4; ++list)
        for (qsizetype i = 0; i < rowsOf(merged, list).size(); ++i) {
            const qsizetype fromMine = rowsOf(result.fromMine, list).value(i, -1);
            const qsizetype fromTheirs = rowsOf(result.fromTheirs, list).value(i, -1);
            if (fromMine < 0 || fromTheirs < 0)
                continue;
            const QString line = lineOf(merged, list, i), mineLine = lineOf(mine, list, fromMine),
                          theirsLine = lineOf(theirs, list, fromTheirs);
            const bool bothChanged = !inBase.contains(mineLine) && !inBase.contains(theirsLine);
            if (!bothChanged && (line == mineLine || line == theirsLine))
                continue;
            --r[line];
            --m[mineLine];
            --t[theirsLine];
        }
    const bool marked = !base.running.isEmpty() || !theirs.running.isEmpty() || !mine.running.isEmpty();
    QSet<QString> rows;
    for (const QHash<QString, int>* counts : {&b, &t, &m, &r})
        for (auto it = counts->cbegin(); it != counts->cend(); ++it)
            rows.insert(it.key());
    for (const QString& row : std::as_const(rows)) {
        const int nb = b.value(row), nt = t.value(row), nm = m.value(row), nr = r.value(row);
        int low = 0, high = nt + nm;
        if (nb > 0) {
            const int added = std::max({0, nt - nb, nm - nb});
            low = std::max(0, std::min(nb, nt) + std::min(nb, nm) - nb) + added;
            high = std::min({nb, nt, nm}) + added;
        } else if (!marked) {
            low = std::max(nt, nm);
        }
        fuzz::expectTrue("a merge holds each row as often as the sides' counts allow", low <= nr && nr <= high,
                         QStringLiteral("%1: base %2, theirs %3, mine %4, merged %5").arg(row).arg(nb).arg(nt).arg(nm).arg(nr));
    }
}

// Each merged row keeps the identity of the row it comes from: mine's where
// mine holds it, else theirs'.
void expectIdentitiesKept(const ProjectData& theirs, const ProjectData& mine, const MergeResult& result)
{
    for (int list = 0; list < 4; ++list)
        for (qsizetype i = 0; i < rowsOf(result.merged, list).size(); ++i) {
            const qsizetype fromMine = rowsOf(result.fromMine, list).value(i, -1);
            const qsizetype fromTheirs = rowsOf(result.fromTheirs, list).value(i, -1);
            const Row& row = rowsOf(result.merged, list).at(i);
            const Row* source = fromMine >= 0 ? &rowsOf(mine, list).at(fromMine)
                                : fromTheirs >= 0 ? &rowsOf(theirs, list).at(fromTheirs)
                                                  : nullptr;
            fuzz::expectTrue("a merged row comes from no side", source != nullptr);
            if (source)
                fuzz::expectTrue("a merged row's identity is not the one of the row it comes from",
                                 row.id == source->id && row.idDerived == source->idDerived,
                                 QStringLiteral("%1 %2").arg(row.id).arg(source->id));
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList parts = input.split(QStringLiteral("\n----\n"));
    const ProjectData base = settled(read(parts.value(0)));
    const ProjectData theirs = settled(read(parts.size() > 1 ? parts.at(1) : parts.value(0)));
    const ProjectData mine = settled(read(parts.size() > 2 ? parts.at(2) : parts.value(0)));

    fuzz::expectSame("merge(b, t, b) = t", lines(withIdentitiesOf(mergeProjects(base, theirs, base).merged, theirs)),
                     lines(theirs));
    fuzz::expectSame("merge(b, b, m) = m", lines(mergeProjects(base, base, mine).merged), lines(mine));
    fuzz::expectSame("merge(b, m, m) = m", lines(mergeProjects(base, mine, mine).merged), lines(mine));

    const MergeResult r = mergeProjects(base, theirs, mine);
    fuzz::expectTrue("every merged row says which row of mine it is",
                     r.fromMine.sessions.size() == r.merged.sessions.size()
                         && r.fromMine.expenses.size() == r.merged.expenses.size()
                         && r.fromMine.flatRates.size() == r.merged.flatRates.size()
                         && r.fromMine.payments.size() == r.merged.payments.size());
    fuzz::expectTrue("every merged row says which row of theirs it is",
                     r.fromTheirs.sessions.size() == r.merged.sessions.size()
                         && r.fromTheirs.expenses.size() == r.merged.expenses.size()
                         && r.fromTheirs.flatRates.size() == r.merged.flatRates.size()
                         && r.fromTheirs.payments.size() == r.merged.payments.size());
    expectCountsAllowed(base, theirs, mine, r);
    const QStringList written = lines(r.merged);
    fuzz::expectSame("the merged file written again", written, lines(readProjectLines(written, readOptions())));
    expectIdentitiesKept(theirs, mine, r);
    return 0;
}
