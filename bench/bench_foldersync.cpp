// Speed of the synchronisation of two project folders: a first run that
// copies a whole data folder into an empty one, and a run over two folders
// that already agree (what a user meets most), which only compares them
// with the record of the run before.

#include "preferences/FolderSync.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A data folder of project files (4 KB each), a tenth in a subfolder.
void fillDataFolder(const QString& data, int count)
{
    const QByteArray content(4096, 'x');
    for (int i = 0; i < count; ++i) {
        const QString sub = i % 10 == 0 ? QStringLiteral("/File Lists") : QString();
        QDir().mkpath(data + sub);
        QFile f(data + sub + QStringLiteral("/Client %1 - Project %1").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
}

// The records of the runs go into the temporary folder, not into the
// user's own Application Support.
void keepRecordsIn(const QTemporaryDir& dir) { qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + "/share")); }

void BM_SyncIntoEmptyFolder(benchmark::State& state)
{
    QTemporaryDir dir;
    keepRecordsIn(dir);
    const QString one = dir.path() + QStringLiteral("/a/Hourvane Projects");
    fillDataFolder(one, int(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString two = dir.path() + QStringLiteral("/b%1/Hourvane Projects").arg(n++);
        QDir().mkpath(two);
        state.ResumeTiming();
        benchmark::DoNotOptimize(folderSync::synchronize(one, two).copied);
        state.PauseTiming();
        QDir(two).removeRecursively();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SyncIntoEmptyFolder)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_SyncFoldersThatAgree(benchmark::State& state)
{
    QTemporaryDir dir;
    keepRecordsIn(dir);
    const QString one = dir.path() + QStringLiteral("/a/Hourvane Projects");
    const QString two = dir.path() + QStringLiteral("/b/Hourvane Projects");
    fillDataFolder(one, int(state.range(0)));
    QDir().mkpath(two);
    folderSync::synchronize(one, two);
    for (auto _ : state)
        benchmark::DoNotOptimize(folderSync::synchronize(one, two).copied);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SyncFoldersThatAgree)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
