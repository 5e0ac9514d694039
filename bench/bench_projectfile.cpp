// Writing and reading the project data file and the exchange file through
// their functions, for 100 and 10,000 sessions (and 1,000 rows in each other
// list with the large project), next to merely reading the file's lines.
// Costs should grow linearly with the rows.

#include "projectfile/ExchangeFormat.h"
#include "projectfile/ProjectFileFormat.h"

#include "platform/Files.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace projectfile;

namespace {

ProjectData makeProject(int sessions, int items)
{
    ProjectData d;
    d.rate = "60.00";
    d.status = "In Progress";
    d.statusDate = "2026-12-13";
    d.taxRate = "8.5";
    d.showTaxes = true;
    d.notes = "Line one\nLine two with #@# inside\nthree";
    for (int i = 0; i < sessions; ++i) {
        Row r = emptyRow(kSessionColumns);
        r.cells = {"2026-12-01", "9:00 AM", "10:30 AM", "0", "90", "60.00", "90.00",
                   QStringLiteral("Session %1").arg(i), "90", "notbilled", "note*#^more", "", "Dev"};
        r.checked = i % 3 == 0;
        d.sessions << r;
    }
    for (int i = 0; i < items; ++i) {
        d.expenses << Row{{"2026-12-02", "Taxi", "12.50", "10", "1.25", "13.75", "notbilled"}, false};
        d.flatRates << Row{{"2026-12-03", "Logo", "-50.00", "0", "0.00", "-50.00", "billed", ""}, true};
        d.payments << Row{{"2026-12-04", "Deposit", "100.00", "", "", "", "notbilled", ""}, false};
    }
    return d;
}

QString tempFile(const char* name)
{
    static QTemporaryDir dir;
    return dir.filePath(QString::fromLatin1(name));
}

void args(benchmark::internal::Benchmark* b)
{
    b->Args({100, 0})->Args({1000, 100})->Args({10000, 1000})->Unit(benchmark::kMillisecond);
}

void BM_WriteProjectFile(benchmark::State& state)
{
    const ProjectData d = makeProject(int(state.range(0)), int(state.range(1)));
    const QString path = tempFile("write");
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::writeLines(path, writeProjectLines(d)));
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 3 * state.range(1)));
}
BENCHMARK(BM_WriteProjectFile)->Apply(args);

void BM_ReadProjectFile(benchmark::State& state)
{
    const QString path = tempFile("read");
    platform::writeLines(path, writeProjectLines(makeProject(int(state.range(0)), int(state.range(1)))));
    ReadOptions o;
    o.today = QDate(2026, 12, 13);
    for (auto _ : state)
        benchmark::DoNotOptimize(readProjectFile(path, o));
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 3 * state.range(1)));
}
BENCHMARK(BM_ReadProjectFile)->Apply(args);

// The floor: reading the same file's lines and nothing else.
void BM_ReadLinesOnly(benchmark::State& state)
{
    const QString path = tempFile("lines");
    platform::writeLines(path, writeProjectLines(makeProject(int(state.range(0)), int(state.range(1)))));
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::readLines(path));
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 3 * state.range(1)));
}
BENCHMARK(BM_ReadLinesOnly)->Apply(args);

void BM_ExchangeRoundTrip(benchmark::State& state)
{
    const ExchangeData x = exchangeFromProject(makeProject(int(state.range(0)), int(state.range(1))));
    const QString path = tempFile("exchange");
    for (auto _ : state) {
        writeExchangeFile(path, x);
        benchmark::DoNotOptimize(readExchangeFile(path));
    }
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 3 * state.range(1)));
}
BENCHMARK(BM_ExchangeRoundTrip)->Apply(args);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
