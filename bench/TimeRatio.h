#pragma once
#include <algorithm>
#include <ctime>

// Processor seconds of one call of f: steadier than wall time on a shared machine.
template <typename F>
double CpuSeconds(F f) {
    auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    double start = now();
    f();
    return now() - start;
}

// The processor time of a over that of b, the best of three alternate calls each.
template <typename A, typename B>
double BestTimeRatio(A a, B b) {
    double ta = 1e300, tb = 1e300;
    for (int i = 0; i < 3; ++i) {
        ta = std::min(ta, CpuSeconds(a));
        tb = std::min(tb, CpuSeconds(b));
    }
    return ta / tb;
}
