#pragma once
// The clock and the tally of the ratio benchmarks. The clock is the
// processor time of the calling thread, so that a ratio measured on a busy
// machine counts the work of the code measured and not the time other
// programs took the processor; the tally keeps the fastest run of each
// side, the run least disturbed by the rest of the machine, and the ratio
// is taken between those.

#include <algorithm>
#include <ctime>
#include <limits>

namespace benchclock {

class CpuTimer {
public:
    CpuTimer() { start(); }
    void start() { start_ = now(); }
    double nsecsElapsed() const { return now() - start_; }

private:
    static double now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
    }
    double start_ = 0;
};

struct Fastest {
    double ns = std::numeric_limits<double>::infinity();
    void add(double run) { ns = std::min(ns, run); }
    double ms() const { return ns / 1e6; }
};

} // namespace benchclock
