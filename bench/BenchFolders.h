#pragma once
// The yardstick of the benchmarks that read a whole data folder: reading
// the bytes of its files and nothing more.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace benchfolders {

// The bytes of every file of the folder, read and dropped.
inline qint64 readAllBytes(const QString& folder)
{
    qint64 total = 0;
    for (const QString& n : QDir(folder).entryList(QDir::Files)) {
        QFile f(folder + u'/' + n);
        if (f.open(QIODevice::ReadOnly))
            total += f.readAll().size();
    }
    return total;
}

// A temporary folder of the whole run, filled by fill (given the folder)
// as it is made and removed as the program ends: held in a function-local
// static, it is made once, the first time a benchmark asks for it.
class MadeFolder {
public:
    template <class Fill>
    explicit MadeFolder(Fill fill)
    {
        fill(dir_);
    }
    const QString& path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_ = dir_.path();
};

// The time of one plain read of the folder, in nanoseconds: the mean of a
// few runs after one that warms the file cache.
inline double plainReadNs(const QString& folder)
{
    readAllBytes(folder);
    QElapsedTimer t;
    t.start();
    constexpr int kRuns = 5;
    for (int i = 0; i < kRuns; ++i)
        benchmark::DoNotOptimize(readAllBytes(folder));
    return double(t.nsecsElapsed()) / kRuns;
}

} // namespace benchfolders
