// The import and merge work without windows: 20,000 lines of delimited text
// read into session rows in one pass, the merge of ten projects of 2,000
// sessions each into one (read, merged, written once and read back), and
// the format update of a folder of 200 projects. Each should stay linear in
// the rows: doubling the input should about double the time.

#include "BenchMain.h"
#include "BenchProjects.h"

#include "exchange/CustomImport.h"
#include "exchange/DataUpdate.h"
#include "exchange/ProjectMerge.h"

#include "platform/Files.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString delimitedText(int lines)
{
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("2026-12-%1,9:00 AM,10:30 AM,5,1:25,60.00,85.00,Session %2\n")
                    .arg(1 + i % 28, 2, 10, QChar('0'))
                    .arg(i);
    return text;
}

void BM_CustomImportLines(benchmark::State& state)
{
    const QString text = delimitedText(int(state.range(0)));
    customImport::Mapping m;
    for (auto _ : state) {
        auto reader = platform::TextReader::fromText(text);
        const customImport::ReadResult r = customImport::readDelimited(reader, m);
        benchmark::DoNotOptimize(r.rows.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CustomImportLines)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_MergeTenProjects(benchmark::State& state)
{
    const int sessions = int(state.range(0));
    QTemporaryDir dir;
    QStringList rows;
    for (int p = 0; p < 10; ++p)
        rows << QStringLiteral("Client - Project %1").arg(p);
    for (auto _ : state) {
        state.PauseTiming();
        for (const QString& name : rows)
            platform::writeLines(dir.filePath(name),
                                 projectfile::writeProjectLines(benchprojects::makeProject(sessions, sessions / 10)));
        state.ResumeTiming();
        projectMerge::Options o;
        o.removeSources = false;
        const projectMerge::Outcome out =
            projectMerge::runMerge(projectMerge::planMerge(rows, 0, dir.path()), dir.path(), o);
        benchmark::DoNotOptimize(out.merged);
    }
    state.SetItemsProcessed(state.iterations() * 10 * sessions);
}
BENCHMARK(BM_MergeTenProjects)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_FormatUpdate(benchmark::State& state)
{
    const int files = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir parent;
        const QString data = parent.filePath(QStringLiteral("Hourvane Projects"));
        QDir().mkpath(data);
        for (int f = 0; f < files; ++f)
            platform::writeLines(data + QStringLiteral("/Client - Project %1").arg(f),
                                 projectfile::writeProjectLines(benchprojects::makeProject(100, 10)));
        state.ResumeTiming();
        const dataUpdate::Result r = dataUpdate::updateFolder(data);
        benchmark::DoNotOptimize(r.updated.size());
    }
    state.SetItemsProcessed(state.iterations() * files);
}
BENCHMARK(BM_FormatUpdate)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchmain::runBenchmarks(argc, argv); }
