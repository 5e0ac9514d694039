// The exports over large inputs: the delimited lines and the text report
// of projects of 1,000 and 10,000 sessions with a tenth as many rows in
// each other list (both should stay linear: items_per_second counts
// sessions and should hold between the two sizes), and the
// summary of a data folder of 1,000 project files, next to the plain read
// of their bytes ("vs_bytes" is the ratio; the summary reads every row
// line, so a few times the plain read is expected).

#include "BenchFolders.h"
#include "BenchMain.h"
#include "BenchProjects.h"

#include "exchange/ExportRules.h"
#include "exchange/SummaryExport.h"

#include "platform/Files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

exportRules::ExportedProject bigProject(int sessions, int items)
{
    const projectfile::ProjectData d = benchprojects::makeProject(sessions, items);
    exportRules::ExportedProject p;
    p.clientName = "Acme, Inc";
    p.projectName = "Website";
    for (const projectfile::Row& r : d.sessions)
        p.sessions << r.cells;
    for (const projectfile::Row& r : d.expenses)
        p.expenses << r.cells;
    for (const projectfile::Row& r : d.flatRates)
        p.flatRates << r.cells;
    for (const projectfile::Row& r : d.payments)
        p.payments << r.cells;
    p.grandTotal = "1234.56";
    return p;
}

exportRules::DelimitedOptions everything()
{
    exportRules::DelimitedOptions o;
    o.client = o.project = o.invoiceNumber = o.headings = o.totals = true;
    o.date = o.start = o.end = o.time = o.rate = o.amount = o.description = true;
    o.expenses = o.flatRates = o.payments = true;
    return o;
}

void BM_DelimitedLines(benchmark::State& state)
{
    const int sessions = int(state.range(0));
    const exportRules::ExportedProject p = bigProject(sessions, sessions / 10);
    const exportRules::DelimitedOptions o = everything();
    for (auto _ : state)
        benchmark::DoNotOptimize(exportRules::delimitedLines(p, o));
    state.SetItemsProcessed(state.iterations() * sessions);
}
BENCHMARK(BM_DelimitedLines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TextReport(benchmark::State& state)
{
    const int sessions = int(state.range(0));
    const exportRules::ExportedProject p = bigProject(sessions, sessions / 10);
    for (auto _ : state)
        benchmark::DoNotOptimize(exportRules::textReport(p, QDate(2026, 12, 13)));
    state.SetItemsProcessed(state.iterations() * sessions);
}
BENCHMARK(BM_TextReport)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

constexpr int kFiles = 1000;

const QString& dataFolder()
{
    static const benchfolders::MadeFolder folder([](const QTemporaryDir& dir) {
        const QStringList lines = projectfile::writeProjectLines(benchprojects::makeProject(100, 10));
        for (int f = 0; f < kFiles; ++f)
            platform::writeLines(dir.filePath(QStringLiteral("Client %1 - Project %2").arg(f % 50).arg(f)), lines);
        platform::writeLines(dir.filePath("StatusList"), {"Begun"});
    });
    return folder.path();
}

void BM_SummaryRows(benchmark::State& state)
{
    const QString folder = dataFolder();
    const double baseNs = benchfolders::plainReadNs(folder);

    double totalNs = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        QElapsedTimer run;
        run.start();
        const QList<QStringList> r = summaryExport::gatherRows(folder);
        totalNs += double(run.nsecsElapsed());
        rows = r.size();
    }
    state.counters["rows"] = double(rows);
    state.counters["vs_bytes"] = (totalNs / double(state.iterations())) / baseNs;
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_SummaryRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchmain::runBenchmarks(argc, argv); }
