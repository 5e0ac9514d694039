// Filling and sorting a list box of ten thousand rows of thirteen columns,
// the size of a long-running project's sessions list. BM_FillGrowth reports
// as "growth" how many times longer 10,000 rows take to fill than 1,000:
// linear is 10, and it must stay within "goal".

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

} // namespace

int main(int argc, char** argv) { return benchgui::runBenchmarks<platform::Application>(argc, argv); }
