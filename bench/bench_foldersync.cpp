// Speed of the synchronisation of two project folders: a first run that
// copies a whole data folder into an empty one, a first run of a pair over
// 2,000 real projects (into an empty folder, or over a copy), which keeps
// a version of each, a run over two folders
// that already agree (what a user meets most), which only compares them
// with the record of the run before (of plain files, and of 2,000 real
// projects, whose versions the pair keeps), one that follows a rename
// through a long project history, and one that merges a project of 10,000
// sessions changed in both folders, against reading both versions: its
// "vs_read" must stay within "goal".

#include "BenchClock.h"
#include "BenchProjects.h"

#include "preferences/FolderSync.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectHistory.h"
#include "platform/Files.h"
#include "settings/FileManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>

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

// Runs of `one` with a new second folder each time (made ready by prepare,
// untimed), which goes after the run.
void syncWithNewFolders(benchmark::State& state, const QTemporaryDir& dir, const QString& one,
                        const std::function<void(const QString& two)>& prepare = {})
{
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString two = dir.path() + QStringLiteral("/b%1/Hourvane Projects").arg(n++);
        QDir().mkpath(two);
        if (prepare)
            prepare(two);
        state.ResumeTiming();
        benchmark::DoNotOptimize(folderSync::synchronize(one, two).copied);
        state.PauseTiming();
        QDir(two).removeRecursively();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SyncIntoEmptyFolder(benchmark::State& state)
{
    QTemporaryDir dir;
    keepRecordsIn(dir);
    const QString one = dir.path() + QStringLiteral("/a/Hourvane Projects");
    fillDataFolder(one, int(state.range(0)));
    syncWithNewFolders(state, dir, one);
}
BENCHMARK(BM_SyncIntoEmptyFolder)->Arg(2000)->Unit(benchmark::kMillisecond);

// Two empty data folders in dir, their pair's records kept there too.
std::pair<QString, QString> twoEmptyFolders(const QTemporaryDir& dir)
{
    keepRecordsIn(dir);
    const QString one = dir.path() + QStringLiteral("/a/Hourvane Projects");
    const QString two = dir.path() + QStringLiteral("/b/Hourvane Projects");
    QDir().mkpath(one);
    QDir().mkpath(two);
    return {one, two};
}

// Two folders that agree once the first folder is filled and both are
// synchronized (twice: the second run has the record of the first), timed
// at each run after that.
void syncFoldersThatAgree(benchmark::State& state, const std::function<void(const QString&)>& fill)
{
    QTemporaryDir dir;
    const auto [one, two] = twoEmptyFolders(dir);
    fill(one);
    folderSync::synchronize(one, two);
    folderSync::synchronize(one, two);
    for (auto _ : state)
        benchmark::DoNotOptimize(folderSync::synchronize(one, two).copied);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SyncFoldersThatAgree(benchmark::State& state)
{
    syncFoldersThatAgree(state, [&](const QString& one) { fillDataFolder(one, int(state.range(0))); });
}
BENCHMARK(BM_SyncFoldersThatAgree)->Arg(10000)->Unit(benchmark::kMillisecond);

// 2,000 projects of a data folder, each as the application writes it, in
// two folders that agree: the run compares them with its record, and the
// versions the pair keeps of them stay as they are.
void BM_SyncProjectsThatAgree(benchmark::State& state)
{
    syncFoldersThatAgree(state, [&](const QString& one) {
        for (int i = 0; i < state.range(0); ++i)
            platform::writeLines(one + QStringLiteral("/Client %1 - Project %2").arg(i % 40).arg(i),
                                 projectfile::writeProjectLines(benchprojects::makeProject(8 + i % 30, 2 + i % 5)));
    });
}
BENCHMARK(BM_SyncProjectsThatAgree)->Arg(2000)->Unit(benchmark::kMillisecond);

// The first run of a pair over 2,000 projects as the application writes
// them: into an empty folder (a second computer set up by it), or over a
// copy of the data folder (one copied by hand), each time with no record
// of the pair, so that the run keeps a version of every project.
void BM_SyncFirstRunOverProjects(benchmark::State& state)
{
    QTemporaryDir dir;
    keepRecordsIn(dir);
    const QString one = dir.path() + QStringLiteral("/a/Hourvane Projects");
    QDir().mkpath(one);
    for (int i = 0; i < state.range(0); ++i) {
        // Each project its own: no two keep one version.
        projectfile::ProjectData project = benchprojects::makeProject(8 + i % 30, 2 + i % 5);
        project.notes += QStringLiteral(" %1").arg(i);
        platform::writeLines(one + QStringLiteral("/Client %1 - Project %2").arg(i % 40).arg(i),
                             projectfile::writeProjectLines(project));
    }
    const bool copied = state.range(1) != 0;
    syncWithNewFolders(state, dir, one, [&](const QString& two) {
        // No record, no mark, nothing kept of an earlier run.
        QDir(dir.path() + QStringLiteral("/share")).removeRecursively();
        if (copied)
            fileManagerModule::mergeFolder(one, two);
        for (const QString& folder : {one, two})
            for (const QString& name : QDir(folder).entryList(QDir::Hidden | QDir::Files))
                if (name.startsWith(u'.'))
                    QFile::remove(folder + u'/' + name);
    });
}
BENCHMARK(BM_SyncFirstRunOverProjects)->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMillisecond);

// A project of 10,000 sessions changed in both folders since their last
// run, as two computers change one: the desk bills the first sessions and
// corrects one, the laptop times a session and moves its window. The run
// merges the two; it is measured against reading both versions.
void BM_SyncMergeAgainstRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto [one, two] = twoEmptyFolders(dir);
    const QString name = QStringLiteral("/Acme - Site");
    const int sessions = int(state.range(0));
    const projectfile::ProjectData base = benchprojects::makeProject(sessions, sessions / 10);
    projectfile::ProjectData desk = base;
    for (int i = 0; i < 20; ++i) {
        desk.sessions[i].checked = true;
        desk.sessions[i].cells[projectfile::sessionCol::Billed] = QStringLiteral("billed");
    }
    desk.sessions[sessions / 2].cells[projectfile::sessionCol::Description] = QStringLiteral("Corrected");
    projectfile::ProjectData laptop = base;
    laptop.sessions << base.sessions.at(7);
    laptop.sessions.last().cells[projectfile::sessionCol::Date] = QStringLiteral("2026-12-14");
    laptop.windowLeft = QStringLiteral("140");
    const QStringList lines[3] = {projectfile::writeProjectLines(base), projectfile::writeProjectLines(desk),
                                  projectfile::writeProjectLines(laptop)};
    qint64 minute = 0;
    const auto put = [&](const QString& path, const QStringList& text) {
        platform::writeLines(path, text);
        platform::setModified(path, (1'700'000'000'000LL + 60'000LL * ++minute));
    };
    projectfile::ReadOptions o;
    o.today = QDate(2026, 12, 13);
    // The floor reads both changed versions as they stand before a run.
    put(one + name, lines[1]);
    put(two + name, lines[2]);
    benchclock::sideBySide(
        state, "vs_read", 2, "read", [&] {
            put(one + name, lines[1]);
            put(two + name, lines[2]);
            const double start = benchclock::cpuNow();
            benchmark::DoNotOptimize(projectfile::readProjectFile(one + name, o));
            benchmark::DoNotOptimize(projectfile::readProjectFile(two + name, o));
            return benchclock::cpuNow() - start;
        },
        "merge", [&] {
            // Both folders as their last run left them, then each changed.
            put(one + name, lines[0]);
            QFile::remove(two + name);
            folderSync::synchronize(one, two);
            put(one + name, lines[1]);
            put(two + name, lines[2]);
            const double start = benchclock::cpuNow();
            if (folderSync::synchronize(one, two).merged.size() != 1)
                state.SkipWithError("the project was not merged");
            return benchclock::cpuNow() - start;
        });
}
BENCHMARK(BM_SyncMergeAgainstRead)->Arg(10000)->Iterations(12)->Unit(benchmark::kMillisecond);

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
