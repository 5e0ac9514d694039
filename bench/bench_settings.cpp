// Speed of the client store with many clients, and of the recursive copy
// that the backup makes of a data folder with many project files.

#include "settings/ClientStore.h"
#include "settings/FileManager.h"
#include "settings/Globals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The list and its count are separate globals, so both are reset; clients left by an earlier
// benchmark would otherwise stay in the list.
void fillClients(int count)
{
    PrefsModule::clientClassData.clear();
    PrefsModule::clientCount = 0;
    for (int i = 0; i < count; ++i) {
        ClientClass c;
        c.ClientName = QStringLiteral("Client %1").arg(i);
        // Padded to four digits: client 7 gets "+1 555 0007", client 4999 "+1 555 4999".
        c.ClientPhone = QStringLiteral("+1 555 %1").arg(i, 4, 10, QLatin1Char('0'));
        c.ClientEmail = QStringLiteral("client%1@example.org").arg(i);
        // The line breaks here and the tab in the notes make the store handle control characters
        // inside values.
        c.ClientAddress = QStringLiteral("%1 Main Street\nSpringfield\nUSA").arg(i);
        c.ClientNotes = QStringLiteral("Pays within 30 days\tusually");
        c.ClientCompany = QStringLiteral("Company %1 Ltd").arg(i);
        c.ClientWeb = QStringLiteral("https://client%1.example.org").arg(i);
        PrefsModule::addClient(c);
    }
}

void BM_SaveClients(benchmark::State& state)
{
    QTemporaryDir dir;
    // The global outlasts the temporary folder, which is deleted on return, so a benchmark must
    // set it before it saves or loads.
    PrefsModule::gDataFolder = dir.path();
    fillClients(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(PrefsModule::saveClients());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveClients)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_GetClients(benchmark::State& state)
{
    QTemporaryDir dir;
    PrefsModule::gDataFolder = dir.path();
    fillClients(int(state.range(0)));
    // Saved once, outside the loop, so that only the loading is timed.
    PrefsModule::saveClients();
    for (auto _ : state) {
        PrefsModule::clientCount = 0;
        PrefsModule::getClients();
        benchmark::DoNotOptimize(PrefsModule::clientCount);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GetClients)->Arg(5000)->Unit(benchmark::kMillisecond);

// A data folder of project files (4 KB each) in a few subfolders, copied
// the way the backup copies it.
void BM_CopyDataFolder(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/Hourvane Projects");
    const QByteArray content(4096, 'x');
    for (int i = 0; i < state.range(0); ++i) {
        // Every tenth file goes to the subfolder: of 2,000 files, 200 lie there and 1,800 directly
        // in the data folder.
        const QString sub = i % 10 == 0 ? QStringLiteral("/File Lists") : QString();
        QDir().mkpath(data + sub);
        QFile f(data + sub + QStringLiteral("/Client %1 - Project %1").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    int n = 0;
    for (auto _ : state) {
        // Each pass copies to a new folder beside the data, not inside it, so no copy picks up an
        // earlier one.
        const QString target = dir.path() + QStringLiteral("/backup%1").arg(n++);
        QDir().mkpath(target);
        benchmark::DoNotOptimize(fileManagerModule::copyAnyItem(data, target));
        // Deleting the copy is kept out of the measured time, and copies do not pile up on the
        // disk.
        state.PauseTiming();
        QDir(target).removeRecursively();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CopyDataFolder)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
