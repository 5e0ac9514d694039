#pragma once
// The main of a benchmark program that draws nothing: the core application
// object, then the benchmarks the command line names.

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace benchmain {

inline int runBenchmarks(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchmain
