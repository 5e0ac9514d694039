// Filling and sorting a list box of ten thousand rows of thirteen columns,
// the size of a long-running project's sessions list. BM_FillGrowth reports
// as "growth" how many times longer 10,000 rows take to fill than 1,000:
// linear is 10, and it must stay within "goal". BM_RefillAfterMerge
// reports as "vs_clear" how much longer a merge's refill takes, with every
// row keeping its tags, selection and held indexes, than emptying the list
// and adding the rows again.

#include "BenchClock.h"
#include "BenchGuiMain.h"

#include "platform/Application.h"
#include "platform/ListBox.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

constexpr int kColumns = 13;

void fill(platform::ListBox& list, int rows)
{
    for (int r = 0; r < rows; ++r) {
        list.AddRow(QStringLiteral("2024-%1-%2")
                        .arg(1 + (r * 7) % 12, 2, 10, QLatin1Char('0'))
                        .arg(1 + (r * 13) % 28, 2, 10, QLatin1Char('0')));
        const int row = list.LastIndex();
        for (int c = 1; c < kColumns; ++c)
            list.Cell(row, c, QString::number((r * 7919 + c * 104729) % 100000));
        list.CellCheck(row, 0, r % 3 == 0);
    }
}

platform::ListBox* makeList()
{
    auto* list = new platform::ListBox;
    list->ColumnCount(kColumns);
    list->ColumnType(0, platform::ListBox::TypeCheckbox);
    list->ColumnWidths(QStringLiteral("110,84,84,45,72,72,72,100,0,0,0,0,70"));
    list->resize(935, 400);
    list->show();
    return list;
}

void BM_FillRows(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        platform::ListBox* list = makeList();
        fill(*list, rows);
        benchmark::DoNotOptimize(list->ListCount());
        state.PauseTiming();
        delete list;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_FillRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The time to fill a new list with rows and let the view catch up, in ns.
double timedFill(int rows)
{
    platform::ListBox* list = makeList();
    QCoreApplication::processEvents();
    const double start = benchclock::cpuNow();
    fill(*list, rows);
    QCoreApplication::processEvents();
    const double ns = benchclock::cpuNow() - start;
    delete list;
    return ns;
}

void BM_FillGrowth(benchmark::State& state)
{
    benchclock::sideBySide(state, "growth", 12, "rows1000", [] { return timedFill(1000); }, "rows10000",
                           [] { return timedFill(10000); });
    state.SetItemsProcessed(state.iterations() * 11000);
}
BENCHMARK(BM_FillGrowth)->Unit(benchmark::kMillisecond);

void BM_SortRows(benchmark::State& state)
{
    const bool withHandler = state.range(0) != 0;
    platform::ListBox* list = makeList();
    fill(*list, 10000);
    list->ListIndex(5000);
    if (withHandler) {
        list->CompareRows = [list](int a, int b, int column, int& result) {
            result = QString::compare(list->Cell(a, column), list->Cell(b, column));
            return true;
        };
    }
    int column = 0;
    for (auto _ : state) {
        // Alternate columns and directions so every pass really reorders.
        list->SortedColumn(column % kColumns);
        list->ColumnSortDirection(column % kColumns, (column / kColumns) % 2 ? -1 : 1);
        list->Sort();
        ++column;
    }
    delete list;
}
BENCHMARK(BM_SortRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadAllCells(benchmark::State& state)
{
    platform::ListBox* list = makeList();
    fill(*list, 10000);
    for (auto _ : state) {
        qsizetype total = 0;
        for (int r = 0; r < list->ListCount(); ++r)
            for (int c = 0; c < kColumns; ++c)
                total += list->Cell(r, c).size();
        benchmark::DoNotOptimize(total);
    }
    delete list;
}
BENCHMARK(BM_ReadAllCells)->Unit(benchmark::kMillisecond);

void BM_DeleteAllRows(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        platform::ListBox* list = makeList();
        fill(*list, 10000);
        state.ResumeTiming();
        list->DeleteAllRows();
        state.PauseTiming();
        delete list;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteAllRows)->Unit(benchmark::kMillisecond);

// A merge's refill of 10,000 rows, a third of them billed: a row added at
// the top, one removed in the middle, the others each from its old row,
// two of them held (a Delete's rows across its save).
QList<QStringList> mergedTexts(const platform::ListBox& list)
{
    QList<QStringList> rows{{QStringLiteral("2025-01-01")}};
    for (int r = 0; r < list.ListCount(); ++r) {
        if (r == 5000)
            continue;
        QStringList cells;
        for (int c = 0; c < kColumns; ++c)
            cells << list.Cell(r, c);
        rows << cells;
    }
    return rows;
}

void BM_RefillAfterMerge(benchmark::State& state)
{
    platform::ListBox* list = makeList();
    fill(*list, 10000);
    QList<qsizetype> from{-1};
    for (int r = 0; r < 10000; ++r)
        if (r != 5000)
            from << r;
    const auto checks = [list] {
        for (int r = 0; r < list->ListCount(); ++r)
            if (r % 3 == 1)
                list->CellCheck(r, 0, true);
        QCoreApplication::processEvents();
    };
    const QPersistentModelIndex held1(list->model()->index(100, 0)), held2(list->model()->index(9000, 0));
    benchclock::sideBySide(
        state, "vs_clear", 1.5, "clear",
        [&] {
            QList<QStringList> rows = mergedTexts(*list);
            const double start = benchclock::cpuNow();
            list->DeleteAllRows();
            list->AddRows(std::move(rows));
            checks();
            return benchclock::cpuNow() - start;
        },
        "replace",
        [&] {
            QList<QStringList> rows = mergedTexts(*list);
            const double start = benchclock::cpuNow();
            list->ReplaceRows(std::move(rows), from);
            checks();
            return benchclock::cpuNow() - start;
        });
    benchmark::DoNotOptimize(held1.row() + held2.row());
    delete list;
}
BENCHMARK(BM_RefillAfterMerge)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchgui::runBenchmarks<platform::Application>(argc, argv); }
