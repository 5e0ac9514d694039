// The date-range sessions report of one month over a data folder of
// project files of 50 sessions each (2,000 files: 100,000 sessions), from
// the listing of the folder to the rows and totals, next to merely reading
// the bytes of the same files one after the other. The report should stay
// within 2 times the plain read ("vs_bytes") and grow linearly with the
// files (compare "us_per_file" of the two sizes).

#include "BenchFolders.h"
#include "BenchMain.h"

#include "reports/ReportValues.h"
#include "reports/SessionReports.h"

#include "projectfile/ProjectFileFormat.h"
#include "exchange/DataUpdate.h"

#include "platform/Files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int kSessions = 50;

// A data folder of `files` projects, their sessions spread over a year.
QString dataFolder(int files)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& dir = folders[files];
    if (dir)
        return dir->path();
    dir = std::make_unique<QTemporaryDir>();
    for (int f = 0; f < files; ++f) {
        projectfile::ProjectData d;
        d.rate = "60.00";
        d.status = "In Progress";
        d.statusDate = "2026-06-01";
        d.dueDate = "2026-12-31";
        d.notes = "Notes\nof the project";
        for (int i = 0; i < kSessions; ++i) {
            projectfile::Row r = projectfile::emptyRow(projectfile::kSessionColumns);
            const QString date = QDate(2026, 1 + (f + i) % 12, 1 + i % 28).toString(Qt::ISODate);
            r.cells = {date, "9:00 AM", "10:30 AM", "0", "90", "60.00", "90.00",
                       QStringLiteral("Session %1 of the work").arg(i), "90", "notbilled",
                       "note*#^more", "", "Dev"};
            d.sessions << r;
        }
        for (int i = 0; i < 3; ++i) {
            d.expenses << projectfile::Row{{"2026-03-02", "Taxi", "12.50", "10", "", "", "notbilled"}, false};
            d.payments << projectfile::Row{{"2026-03-04", "Deposit", "100.00", "", "", "", "notbilled", ""}, false};
        }
        platform::writeLines(dir->filePath(QStringLiteral("Client %1 - Project %2").arg(f % 50).arg(f)),
                             projectfile::writeProjectLines(d));
    }
    platform::writeLines(dir->filePath("StatusList"), {"Begun"});
    platform::writeLines(dir->filePath("Hourvane Client Data"), {"x"});
    // Of the present layout, as every data folder is once updated: the
    // readers read each file to its end to tell a footer cut short.
    dataUpdate::writeMarker(dir->path());
    return dir->path();
}

// The month's sessions, as the report windows read them: as stored.
projectfile::ValueRequest monthRequest()
{
    return sessionReport::valueRequest(QDate(2026, 3, 1), QDate(2026, 3, 31));
}

std::size_t monthReport(const QString& folder)
{
    const auto values = projectfile::readAllProjectValues(reports::projectFiles(folder), monthRequest());
    const std::vector<sessionReport::Row> rows = sessionReport::sessionRows(values);
    const sessionReport::Totals totals = sessionReport::totalsOf(rows);
    benchmark::DoNotOptimize(totals.amount);
    return rows.size();
}

// Where the report's time goes: listing the folder, reading the files (in
// parallel), building the rows, and totalling them.
void BM_Phases(benchmark::State& state)
{
    const QString folder = dataFolder(int(state.range(0)));
    double list = 0, read = 0, rows = 0, totals = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const auto files = reports::projectFiles(folder);
        list += double(t.nsecsElapsed());
        t.restart();
        const auto values = projectfile::readAllProjectValues(files, monthRequest());
        read += double(t.nsecsElapsed());
        t.restart();
        const auto listed = sessionReport::sessionRows(values);
        rows += double(t.nsecsElapsed());
        t.restart();
        benchmark::DoNotOptimize(sessionReport::totalsOf(listed).amount);
        totals += double(t.nsecsElapsed());
    }
    const double n = 1e6 * double(state.iterations());
    state.counters["list_ms"] = list / n;
    state.counters["read_ms"] = read / n;
    state.counters["rows_ms"] = rows / n;
    state.counters["totals_ms"] = totals / n;
}
BENCHMARK(BM_Phases)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ReadFileBytes(benchmark::State& state)
{
    const QString folder = dataFolder(int(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = benchfolders::readAllBytes(folder));
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ReadFileBytes)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_DateRangeReportOfAMonth(benchmark::State& state)
{
    const int files = int(state.range(0));
    const QString folder = dataFolder(files);
    // The plain read of the same bytes, measured here too for the ratio.
    const double baseNs = benchfolders::plainReadNs(folder);

    double totalNs = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        QElapsedTimer run;
        run.start();
        rows = monthReport(folder);
        totalNs += double(run.nsecsElapsed());
    }
    const double perRun = totalNs / double(state.iterations());
    state.counters["rows"] = double(rows);
    state.counters["sessions"] = double(files) * kSessions;
    state.counters["vs_bytes"] = perRun / baseNs;
    state.counters["us_per_file"] = perRun / 1000.0 / files;
    state.SetItemsProcessed(state.iterations() * files * kSessions);
}
BENCHMARK(BM_DateRangeReportOfAMonth)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchmain::runBenchmarks(argc, argv); }
