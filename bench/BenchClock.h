#pragma once
// The ratio benchmarks: a subject measured side by side with its floor in
// every pass, so that both meet the same machine state and heap. The clock
// is the processor time of the calling thread, so that a ratio measured on
// a busy machine counts the work of the code measured and not the time
// other programs took the processor; of each side the fastest pass counts,
// the one least disturbed by the rest of the machine. The ratio and the
// goal it must stay within are reported as counters.
//
//   sideBySide(state, "vs_lines", 8, "lines", [&] { readLines(path); },
//              "read", [&] { readProjectFile(path, o); });

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <limits>
#include <string>

namespace benchclock {

inline double cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// One run of a side, in ns. A side that must prepare or tidy up outside
// the measured part measures itself and returns its own time.
using Side = std::function<double()>;

inline Side timed(std::function<void()> run)
{
    return [run = std::move(run)] {
        const double start = cpuNow();
        run();
        return cpuNow() - start;
    };
}

inline void sideBySide(benchmark::State& state, const std::string& ratioName, double goal,
                       const std::string& floorName, const Side& floor, const std::string& subjectName,
                       const Side& subject)
{
    double floorNs = std::numeric_limits<double>::infinity();
    double subjectNs = floorNs;
    for (auto _ : state) {
        floorNs = std::min(floorNs, floor());
        subjectNs = std::min(subjectNs, subject());
    }
    state.counters[ratioName] = subjectNs / floorNs;
    state.counters["goal"] = goal;
    state.counters[floorName + "_ms"] = floorNs / 1e6;
    state.counters[subjectName + "_ms"] = subjectNs / 1e6;
}

} // namespace benchclock
