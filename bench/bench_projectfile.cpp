// Writing and reading the project data file and the exchange file through
// their functions, for 100 and 10,000 sessions (and 1,000 rows in each other
// list with the large project), next to merely reading the file's lines.
// Costs should grow linearly with the rows. BM_ReadAgainstLines reports as
// "vs_lines" how many times longer readProjectFile takes on the large
// project than merely reading its lines; it must stay within "goal".

#include "BenchClock.h"
#include "projectfile/ExchangeFormat.h"
#include "projectfile/ProjectFileFormat.h"

#include "platform/Files.h"

#include "BenchProjects.h"
#include "BenchMain.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace projectfile;
using benchprojects::makeProject;

namespace {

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

void BM_ReadAgainstLines(benchmark::State& state)
{
    const QString path = tempFile("against");
    platform::writeLines(path, writeProjectLines(makeProject(10000, 1000)));
    ReadOptions o;
    o.today = QDate(2026, 12, 13);
    benchclock::sideBySide(
        state, "vs_lines", 8, "lines",
        benchclock::timed([&] { benchmark::DoNotOptimize(platform::readLines(path)); }), "read",
        benchclock::timed([&] { benchmark::DoNotOptimize(readProjectFile(path, o)); }));
}
BENCHMARK(BM_ReadAgainstLines)->Unit(benchmark::kMillisecond);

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

int main(int argc, char** argv) { return benchmain::runBenchmarks(argc, argv); }
