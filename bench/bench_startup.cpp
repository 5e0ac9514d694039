// The start's look for sessions left running (StartUp::unfinishedSessions)
// over a data folder of 2,000 project files of 300 sessions each, three of
// them with a session still marked running, next to merely reading the
// bytes of those files. The look lists the folder as the manager does,
// reads every file and searches its bytes for the mark; it should stay
// within twice the plain read (a few tens of milliseconds here);
// "vs_bytes" reports the ratio.

#include "BenchClock.h"
#include "BenchFolders.h"
#include "BenchMain.h"
#include "BenchProjects.h"

#include "app/StartUp.h"
#include "platform/Files.h"
#include "projectfile/ProjectFileFormat.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kFiles = 2000;
constexpr int kSessions = 300;
constexpr int kRunning = 3;

const QString& dataFolder()
{
    static const benchfolders::MadeFolder folder([](const QTemporaryDir& dir) {
        projectfile::ProjectData d = benchprojects::makeProject(kSessions, 10);
        const QStringList plain = projectfile::writeProjectLines(d);
        d.running = {{kSessions - 1, {QStringLiteral("desk"), QStringLiteral("4711-1")}}};
        const QStringList running = projectfile::writeProjectLines(d);
        for (int f = 0; f < kFiles; ++f)
            platform::writeLines(dir.filePath(QStringLiteral("Client %1 - Project %2").arg(f % 50).arg(f)),
                                 f % (kFiles / kRunning) == 7 ? running : plain);
    });
    return folder.path();
}

void BM_UnfinishedSessions(benchmark::State& state)
{
    const QString folder = dataFolder();
    std::size_t found = 0;
    benchclock::sideBySide(state, "vs_bytes", 2.0, "bytes",
                           benchclock::timed([&] { benchmark::DoNotOptimize(benchfolders::readAllBytes(folder)); }),
                           "look", benchclock::timed([&] { found = StartUp::unfinishedSessions(folder).size(); }));
    state.counters["found"] = double(found);
}
BENCHMARK(BM_UnfinishedSessions)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) { return benchmain::runBenchmarks(argc, argv); }
