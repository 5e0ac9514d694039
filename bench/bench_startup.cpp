// The start's look for sessions left running (StartUp::unfinishedSessions)
// over a data folder of 2,000 project files of 300 sessions each, three of
// them with a session still marked running, next to merely reading the
// bytes of those files. The look lists the folder as the manager does,
// reads every file and searches its bytes for the mark; it should stay
// within twice the plain read (a few tens of milliseconds here);
// "vs_bytes" reports the ratio.
//
// The versions of project files this computer keeps, 45,000 of them (90
// days of five-minute saves in a few projects a day): BM_StartWithKeptVersions
// reports as "vs_none" what the start's step for them costs the start
// (the day's pruning due, handed to the background) against the same step
// over a folder that keeps none, which must stay within "goal";
// BM_PruneKeptVersions the day's pruning itself, in the background, against
// merely listing the folder with its files' times ("vs_listing").

#include "BenchClock.h"
#include "BenchFolders.h"
#include "BenchMain.h"
#include "BenchProjects.h"

#include "app/StartUp.h"
#include "platform/Background.h"
#include "platform/Files.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectVersions.h"

#include <QDateTime>
#include <QFile>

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

constexpr int kKeptVersions = 45'000;
constexpr int kSavesAKey = 30; // a window's key and the saves kept against it
constexpr int kGroups = kKeptVersions / kSavesAKey;

// The versions of group g (a key, then the saves kept against it), as the
// files the folder holds, written as they are (not put on the disk: the
// folder is made anew for every run); their names.
QStringList writeGroup(const QString& folder, int g)
{
    QStringList lines = projectfile::writeProjectLines(benchprojects::makeProject(40 + g % 60, 3));
    QStringList names;
    QStringList keyLines;
    for (int s = 0; s < kSavesAKey; ++s) {
        lines[3] = QStringLiteral("Group %1 save %2").arg(g).arg(s);
        const QByteArray sum = platform::bytesSum(platform::linesBytes(lines));
        const projectfile::VersionEntry entry{sum, QStringLiteral("desk"), true, {}};
        const QString name = projectfile::shortSum(sum) + QStringLiteral("-7c0ffee0");
        const QStringList file = projectfile::versionFileLines(entry, lines, names.value(0),
                                                               names.isEmpty() ? nullptr : &keyLines);
        QFile out(platform::child(folder, name));
        if (out.open(QIODevice::WriteOnly))
            out.write(platform::linesBytes(file));
        if (names.isEmpty())
            keyLines = lines;
        names << name;
    }
    return names;
}

// A folder of kept versions, each group last used some day of the last 91:
// those of the oldest day are what the day's pruning removes.
struct KeptFolder {
    QTemporaryDir dir;
    QString path = dir.path();
    QList<QStringList> groups;

    explicit KeptFolder(int count)
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int g = 0; g < count; ++g) {
            groups << QStringList();
            fill(g, now);
        }
    }
    void fill(int g, const QDateTime& now)
    {
        groups[g] = writeGroup(path, g);
        const qint64 used = now.addDays(-(g % 91)).addSecs(-3600).toMSecsSinceEpoch();
        for (const QString& name : std::as_const(groups[g]))
            platform::setModified(platform::child(path, name), used);
    }
    // The groups the day's pruning removed, made again.
    void refill(const QDateTime& now)
    {
        for (int g = 0; g < groups.size(); ++g)
            if (!QFile::exists(platform::child(path, groups[g].first())))
                fill(g, now);
    }
    // The day's pruning due again.
    void markOld(const QDateTime& now) const
    {
        const QString mark = platform::child(path, QStringLiteral(".pruned"));
        QFile(mark).open(QIODevice::WriteOnly);
        platform::setModified(mark, now.addDays(-2).toMSecsSinceEpoch());
    }
};

KeptFolder& keptFolder()
{
    static KeptFolder kept(kGroups);
    return kept;
}

void BM_StartWithKeptVersions(benchmark::State& state)
{
    KeptFolder& kept = keptFolder();
    static KeptFolder none(0);
    const auto start = [](KeptFolder& f) {
        return [&f] {
            const QDateTime now = QDateTime::currentDateTimeUtc();
            f.refill(now);
            f.markOld(now);
            const double began = benchclock::cpuNow();
            projectfile::pruneVersionsInBackground(f.path, now);
            const double ns = benchclock::cpuNow() - began;
            platform::waitForBackgroundWork();
            return ns;
        };
    };
    benchclock::sideBySide(state, "vs_none", 1.5, "none", start(none), "kept", start(kept));
    kept.refill(QDateTime::currentDateTimeUtc());
    state.counters["versions"] = double(QDir(kept.path).entryList(QDir::Files).size());
}
BENCHMARK(BM_StartWithKeptVersions)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PruneKeptVersions(benchmark::State& state)
{
    KeptFolder& kept = keptFolder();
    const auto prune = [&] {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        kept.refill(now);
        const double began = benchclock::cpuNow();
        projectfile::pruneVersions(kept.path, now.addDays(-projectfile::kKeptDays));
        return benchclock::cpuNow() - began;
    };
    benchclock::sideBySide(state, "vs_listing", 3, "listing",
                           benchclock::timed([&] { benchmark::DoNotOptimize(platform::folderFiles(kept.path)); }),
                           "prune", prune);
}
BENCHMARK(BM_PruneKeptVersions)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) { return benchmain::runBenchmarks(argc, argv); }
