// Speed of the backup of a data folder of many projects: as it is, and
// with some projects renamed since the last backup and then cut short, so
// that the backup weighs every whole file of the last backup and of the new
// copy by its rows to find what stays. The second must grow with the number
// of projects as the first does, never with its square.

#include "BenchMain.h"
#include "BenchProjects.h"

#include "settings/Backup.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include "platform/Files.h"
#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The previous copy leaves at once, so that the runs fill no Trash.
class DroppingTrash : public platform::Services {
public:
    bool moveToTrash(const QString& path, const QString&, QString*) override
    {
        return QDir(path).removeRecursively();
    }
};

QByteArray projectBytes(int number)
{
    projectfile::ProjectData d = benchprojects::makeProject(40, 2);
    for (projectfile::Row& r : d.sessions)
        r.cells[projectfile::sessionCol::Description] += QStringLiteral(" of project %1").arg(number);
    return (projectfile::writeProjectLines(d).join('\n') + '\n').toUtf8();
}

// range(0) projects; range(1) of them renamed since the last backup and
// then cut short in the middle.
void BM_Backup(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/Hourvane Projects");
    const QString backup = dir.path() + QStringLiteral("/Hourvane4 Backup");
    QDir().mkpath(data);
    QDir().mkpath(backup);
    for (int i = 0; i < state.range(0); ++i)
        platform::writeBytes(data + QStringLiteral("/Client %1 - Project %1").arg(i), projectBytes(i));
    PrefsModule::gDataFolder = data;
    PrefsModule::gBackupFolder = backup;
    Globals::gBackupMessageOff = true;
    Globals::backupNotice = [](const QString&) {};
    platform::setServices(std::make_unique<DroppingTrash>());
    Globals::doBackup();
    for (int i = 0; i < state.range(1); ++i) {
        const QString name = data + QStringLiteral("/Client %1 - Project %1").arg(i * 7);
        QFile::remove(name);
        const QByteArray whole = projectBytes(i * 7);
        platform::writeBytes(name + QStringLiteral(" renamed"), whole.left(whole.size() / 2));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Globals::doBackup());
    platform::setServices(nullptr);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Backup)
    ->Args({500, 0})
    ->Args({500, 20})
    ->Args({2000, 0})
    ->Args({2000, 20})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchmain::runBenchmarks(argc, argv); }
