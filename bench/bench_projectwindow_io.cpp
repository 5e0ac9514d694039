// Opening a project into a project window (App::displayProject, which also
// writes the project back) and saving it from the window (saveTheData, also
// over a file another computer changed since, which merges), for
// 100 sessions and for 10,000 sessions with 1,000 rows in each other list,
// next to merely reading the file's lines. Costs should grow linearly with
// the rows: compare the per-row times of the two sizes. BM_DisplayAgainstLines
// reports as "vs_lines" how many times longer opening the large project
// takes than merely reading its lines; it must stay within "goal".

#include "BenchClock.h"
#include "BenchProjects.h"

#include "app/App.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QPointer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace projectfile;
using benchprojects::makeProject;

namespace {

QString dataFolder()
{
    static QTemporaryDir dir;
    return dir.path();
}

// The project's file in the data folder, written once per size.
QString projectPath(int sessions, int items)
{
    const QString title = QStringLiteral("Bench - P%1x%2").arg(sessions).arg(items);
    const QString path = platform::child(dataFolder(), title);
    platform::writeLines(path, writeProjectLines(makeProject(sessions, items)));
    return path;
}

void closeWithoutSaving(logWindow* w)
{
    QPointer<logWindow> p = w;
    if (!p)
        return;
    p->AutoButton3->hide();
    p->close();
    delete p.data();
}

void args(benchmark::internal::Benchmark* b)
{
    b->Args({100, 0})->Args({10000, 1000})->Unit(benchmark::kMillisecond);
}

void setItems(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 3 * state.range(1)));
}

void BM_DisplayProject(benchmark::State& state)
{
    const QString path = projectPath(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        logWindow* w = app().displayProject(path);
        benchmark::DoNotOptimize(w);
        state.PauseTiming();
        closeWithoutSaving(w);
        Globals::logWins.clear();
        state.ResumeTiming();
    }
    setItems(state);
}
BENCHMARK(BM_DisplayProject)->Apply(args);

void BM_SaveTheData(benchmark::State& state)
{
    const QString path = projectPath(int(state.range(0)), int(state.range(1)));
    logWindow* w = app().displayProject(path);
    for (auto _ : state)
        w->saveTheData();
    closeWithoutSaving(w);
    Globals::logWins.clear();
    setItems(state);
}
BENCHMARK(BM_SaveTheData)->Apply(args);

// A save over a file another computer changed since the window saved it:
// the file read, merged with the window's own change and written, the
// merged rows shown. Each pass another session of the file is billed there
// and another one's description typed here.
void BM_SaveWithMerge(benchmark::State& state)
{
    const QString path = projectPath(int(state.range(0)), int(state.range(1)));
    logWindow* w = app().displayProject(path);
    w->saveTheData();
    const int sessions = w->listbox1->ListCount();
    int pass = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ProjectData there = readProjectFile(path, App::projectReadOptions());
        // Different rows on the two sides: one in the first half there, one
        // in the second half here.
        Row& billed = there.sessions[(pass * 7919) % (sessions / 2)];
        billed.checked = !billed.checked;
        platform::writeLines(path, writeProjectLines(there, App::projectWriteOptions()));
        const int row = sessions / 2 + (pass * 104729) % (sessions / 2);
        w->listbox1->Cell(row, sessionMath::sessionCol::Description, QStringLiteral("Typed here %1").arg(pass));
        ++pass;
        state.ResumeTiming();
        w->saveTheData();
    }
    closeWithoutSaving(w);
    Globals::logWins.clear();
    setItems(state);
}
BENCHMARK(BM_SaveWithMerge)->Apply(args);

// An autosave of a window timing a session after a day of them: the first
// save of the day, and one after 96 (eight hours at every five minutes),
// each writing a changed row, as the running session's row changes. The
// versions the computer keeps cost a save the same at the day's end as at
// its start: compare the two per size.
void BM_AutosaveThroughTheDay(benchmark::State& state)
{
    const QString path = projectPath(int(state.range(0)), int(state.range(1)));
    logWindow* w = app().displayProject(path);
    w->saveTheData();
    int pass = 0;
    const auto typed = [&] {
        w->listbox1->Cell(0, sessionMath::sessionCol::Description, QStringLiteral("Timed %1").arg(pass++));
    };
    for (int i = 0; i < state.range(2); ++i) {
        typed();
        w->saveTheData();
    }
    for (auto _ : state) {
        state.PauseTiming();
        typed();
        state.ResumeTiming();
        w->saveTheData();
    }
    closeWithoutSaving(w);
    Globals::logWins.clear();
    setItems(state);
}
BENCHMARK(BM_AutosaveThroughTheDay)
    ->Args({100, 0, 0})
    ->Args({100, 0, 96})
    ->Args({10000, 1000, 0})
    ->Args({10000, 1000, 96})
    ->Unit(benchmark::kMillisecond);

// The same side by side: an autosave of a window that has made 96 since it
// opened (the day's end) against one of a window that opened the same
// project at the day's start, each pass one of each; "vs_start" must stay
// within "goal".
void BM_AutosaveEndAgainstStart(benchmark::State& state)
{
    const QStringList lines = writeProjectLines(makeProject(10000, 1000));
    const auto opened = [&](const QString& title) {
        const QString path = platform::child(dataFolder(), title);
        platform::writeLines(path, lines);
        logWindow* w = app().displayProject(path);
        w->saveTheData();
        return w;
    };
    logWindow* start = opened(QStringLiteral("Bench - Day start"));
    logWindow* end = opened(QStringLiteral("Bench - Day end"));
    int pass = 0;
    const auto save = [&pass](logWindow* w) {
        w->listbox1->Cell(0, sessionMath::sessionCol::Description, QStringLiteral("Timed %1").arg(pass++));
        const double began = benchclock::cpuNow();
        w->saveTheData();
        return benchclock::cpuNow() - began;
    };
    for (int i = 0; i < 96; ++i)
        save(end);
    benchclock::sideBySide(state, "vs_start", 1.1, "start", [&] { return save(start); }, "end",
                           [&] { return save(end); });
    closeWithoutSaving(start);
    closeWithoutSaving(end);
    Globals::logWins.clear();
}
BENCHMARK(BM_AutosaveEndAgainstStart)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_DisplayAgainstLines(benchmark::State& state)
{
    const QString path = projectPath(10000, 1000);
    const auto display = [&] {
        const double start = benchclock::cpuNow();
        logWindow* w = app().displayProject(path);
        const double ns = benchclock::cpuNow() - start;
        closeWithoutSaving(w);
        Globals::logWins.clear();
        return ns;
    };
    benchclock::sideBySide(state, "vs_lines", 20, "lines",
                           benchclock::timed([&] { benchmark::DoNotOptimize(platform::readLines(path)); }),
                           "display", display);
}
BENCHMARK(BM_DisplayAgainstLines)->Unit(benchmark::kMillisecond);

// The floor: reading the same file's lines and nothing else.
void BM_ReadFileLines(benchmark::State& state)
{
    const QString path = projectPath(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::readLines(path));
    setItems(state);
}
BENCHMARK(BM_ReadFileLines)->Apply(args);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application qapp(argc, argv);
    App application;
    PrefsModule::gDataFolder = dataFolder();
    Globals::gInProgressString = QStringLiteral("In Progress");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
