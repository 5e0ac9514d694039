// The reading part of the manager's list load (listing the data folder and
// reading each project file, to its end, as a folder of the present layout
// is read) over a data folder of 2,000 project files of 100 sessions each,
// next to merely reading the bytes of those files. The list load should
// stay within 1.5 times the plain read; "vs_bytes" reports the ratio.

#include "BenchFolders.h"
#include "BenchMain.h"

#include "manager/ProjectList.h"

#include "projectfile/ProjectFileFormat.h"
#include "exchange/DataUpdate.h"

#include "platform/Files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kFiles = 2000;
constexpr int kSessions = 100;

const QString& dataFolder()
{
    static const benchfolders::MadeFolder folder([](const QTemporaryDir& dir) {
        const char* statuses[] = {"Begun", "In Progress", "On Hold", "Invoice Sent", "Overdue", "Paid", "Completed"};
        for (int f = 0; f < kFiles; ++f) {
            projectfile::ProjectData d;
            d.rate = "60.00";
            d.status = statuses[f % 7];
            d.statusDate = "2026-12-01";
            d.invoiceNumber = QStringLiteral("%1").arg(f, 5, 10, QChar('0'));
            d.dueDate = "2027-01-15";
            d.notes = "Notes\nof the project";
            for (int i = 0; i < kSessions; ++i) {
                projectfile::Row r = projectfile::emptyRow(projectfile::kSessionColumns);
                r.cells = {"2026-12-01", "9:00 AM", "10:30 AM", "0", "90", "60.00", "90.00",
                           QStringLiteral("Session %1 of the work").arg(i), "90", "notbilled",
                           "note*#^more", "", "Dev"};
                d.sessions << r;
            }
            for (int i = 0; i < 5; ++i)
                d.payments << projectfile::Row{{"2026-12-04", "Deposit", "100.00", "", "", "", "notbilled", ""}, false};
            platform::writeLines(dir.filePath(QStringLiteral("Client %1 - Project %2").arg(f % 50).arg(f)),
                                 projectfile::writeProjectLines(d));
        }
        // Side files that the listing passes over.
        platform::writeLines(dir.filePath("StatusList"), {"Begun"});
        platform::writeLines(dir.filePath("Hourvane Client Data"), {"x"});
        // Of the present layout, as every data folder is once updated: the
        // readers read each file to its end to tell a footer cut short.
        dataUpdate::writeMarker(dir.path());
    });
    return folder.path();
}

projectList::ListOptions options()
{
    projectList::ListOptions o;
    o.dataFolder = dataFolder();
    o.overdue = {true, 30, QDate(2026, 12, 13)};
    return o;
}

void BM_ReadFileBytes(benchmark::State& state)
{
    const QString folder = dataFolder();
    qint64 bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = benchfolders::readAllBytes(folder));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

void BM_LoadListReading(benchmark::State& state)
{
    const projectList::ListOptions o = options();
    // The plain read of the same bytes, measured here too for the ratio.
    const double baseNs = benchfolders::plainReadNs(o.dataFolder);

    double totalNs = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        QElapsedTimer run;
        run.start();
        const std::vector<projectList::ProjectRow> list = projectList::buildProjectList(o);
        totalNs += double(run.nsecsElapsed());
        rows = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["rows"] = double(rows);
    state.counters["vs_bytes"] = (totalNs / double(state.iterations())) / baseNs;
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_LoadListReading)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchmain::runBenchmarks(argc, argv); }
