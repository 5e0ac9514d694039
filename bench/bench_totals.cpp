// Recalculating a project's money: every session row from its times, every
// item row, the list totals and the grand total. A project of 10,000
// sessions and 1,000 rows in each item list must stay linear in its rows.

#include "projectwindow/Totals.h"

#include "platform/DateTime.h"

#include <benchmark/benchmark.h>

namespace {

using sessionMath::ListRow;
namespace sessionCol = sessionMath::sessionCol;

// Every value follows from the row's index alone, so each run measures the same rows.
QList<ListRow> makeSessions(int n)
{
    QList<ListRow> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        ListRow r;
        // The cells are set by column index below, so all of them must exist first; columns not
        // set there stay empty.
        for (int c = 0; c < sessionCol::Count; ++c)
            r.cells.append(QString());
        // Starts run minute by minute from 8:00 to 17:59, then begin again at row 600.
        const QTime start = QTime(8, 0).addSecs((i % 600) * 60);
        r.cells[sessionCol::Date] = QStringLiteral("2026-03-02");
        r.cells[sessionCol::Start] = platform::shortTime(start);
        // Lengths run from 5 to 304 minutes. Row 10 starts at 8:10 and lasts 370 % 300 + 5 = 75
        // minutes, to 9:25. The latest possible end is 23:03, so no session passes midnight.
        r.cells[sessionCol::End] = platform::shortTime(start.addSecs(((i * 37) % 300 + 5) * 60));
        r.cells[sessionCol::Pause] = QString::number(i % 7);
        // Rows 0, 3, 6 and so on have no rate of their own; the others write theirs with a decimal
        // comma, unlike the project rate in options().
        r.cells[sessionCol::Rate] = (i % 3 == 0) ? QString() : QStringLiteral("45,50");
        r.checked = i % 5 == 0;
        rows.append(r);
    }
    return rows;
}

QList<ListRow> makeItems(int n)
{
    QList<ListRow> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        ListRow r;
        // The cells go by position, so their order matters. Row 251 gets the amount "1,75" and 11
        // in the cell after it.
        r.cells = QStringList{QStringLiteral("2026-03-02"), QStringLiteral("item"),
                              QString::number(i % 250) + QStringLiteral(",75"),
                              QString::number(i % 20), QString(), QString(),
                              QStringLiteral("notbilled"), QString()};
        r.checked = i % 4 == 0;
        rows.append(r);
    }
    return rows;
}

totals::ProjectOptions options()
{
    totals::ProjectOptions o;
    o.sessions.rounding = {true, 15};
    o.sessions.projectRate = QStringLiteral("60.00");
    o.sessions.taxOn = true;
    o.sessions.taxPercent = QStringLiteral("8.5");
    o.currency = QStringLiteral("$");
    o.travelAmount = QStringLiteral("12.00");
    o.balance = QStringLiteral("100");
    o.discount = QStringLiteral("5");
    return o;
}

// Sessions = range(0), item rows per list = range(0) / 10.
void BM_RecalcProject(benchmark::State& state)
{
    const int n = int(state.range(0));
    QList<ListRow> sessions = makeSessions(n);
    // Each item list grows with the sessions, so the rows total about 1.3 n and a linear fit
    // against n still holds.
    QList<ListRow> expenses = makeItems(n / 10);
    QList<ListRow> flatRates = makeItems(n / 10);
    QList<ListRow> payments = makeItems(n / 10);
    const totals::ProjectOptions o = options();
    for (auto _ : state) {
        auto t = totals::recalcProject(sessions, expenses, flatRates, payments, o);
        benchmark::DoNotOptimize(t);
    }
    state.SetComplexityN(n);
}
// The steps between the two ends are powers of two, not doublings of 1250: 1250, 2048, 4096, 8192
// and 10000. The linear fit is reported, not enforced.
BENCHMARK(BM_RecalcProject)->RangeMultiplier(2)->Range(1250, 10000)->Complexity(benchmark::oN);

// The sessions totals alone, as a rate, tax or billed mark change runs them.
void BM_SessionTotals(benchmark::State& state)
{
    const int n = int(state.range(0));
    QList<ListRow> sessions = makeSessions(n);
    const totals::ProjectOptions o = options();
    // Done once before the loop, so that its cost stays out of the totals' time.
    totals::takeStoredSessions(sessions, o.sessions);
    for (auto _ : state) {
        auto t = totals::recalcTotalMins2(sessions, o.sessions);
        benchmark::DoNotOptimize(t);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_SessionTotals)->RangeMultiplier(2)->Range(1250, 10000)->Complexity(benchmark::oN);

// One item list total, as each item edit runs it.
void BM_ItemListTotal(benchmark::State& state)
{
    const int n = int(state.range(0));
    QList<ListRow> items = makeItems(n);
    // The rows are worked out before the timing starts; the loop measures only the adding up.
    for (ListRow& r : items)
        totals::recalcFlatRateRow(r, QStringLiteral("$"));
    for (auto _ : state) {
        auto t = totals::totalFlatRates(items, QStringLiteral("$"));
        benchmark::DoNotOptimize(t);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ItemListTotal)->RangeMultiplier(2)->Range(125, 1000)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
