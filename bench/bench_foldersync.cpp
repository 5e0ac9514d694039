// Speed of the synchronisation of two project folders: a first run that
// copies a whole data folder into an empty one, a run over two folders
// that already agree (what a user meets most), which only compares them
// with the record of the run before, and one that follows a rename through
// a long project history.

#include "preferences/FolderSync.h"
#include "projectfile/ProjectHistory.h"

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

// Two folders that agree, whose project history holds many events, and a
// project renamed in the first (and recorded) before each run: the run reads
// and joins both histories and follows the rename in the second folder.
void BM_SyncFollowingARenameThroughALongHistory(benchmark::State& state)
{
    QTemporaryDir dir;
    keepRecordsIn(dir);
    const QString one = dir.path() + QStringLiteral("/a/Hourvane Projects");
    const QString two = dir.path() + QStringLiteral("/b/Hourvane Projects");
    fillDataFolder(one, 1000);
    QDir().mkpath(two);
    QList<projectfile::ProjectEvent> events;
    for (int i = 0; i < state.range(0); ++i)
        events << projectfile::newEvent(projectfile::EventKind::Made, {}, QStringLiteral("Old Client - Job %1").arg(i));
    projectfile::recordProjectEvents(one, events);
    folderSync::synchronize(one, two);
    const QString names[2] = {QStringLiteral("Client 1 - Project 1"), QStringLiteral("Client 1 - Project 1 Renamed")};
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString& from = names[n % 2];
        const QString& to = names[++n % 2];
        QFile::rename(one + u'/' + from, one + u'/' + to);
        projectfile::recordProjectEvents(one, {projectfile::newEvent(projectfile::EventKind::Renamed, from, to)});
        state.ResumeTiming();
        benchmark::DoNotOptimize(folderSync::synchronize(one, two).renamesFollowed.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SyncFollowingARenameThroughALongHistory)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
