#pragma once
#include <algorithm>
#include <ctime>

// The calling thread's processor seconds for one call of f: the load of a shared machine disturbs
// them less than the clock.
template <typename F>
double CpuSeconds(F f) {
    auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double start = now();
    f();
    return now() - start;
}

// The processor time of a over that of b, the best of `rounds` alternate calls each, so that the
// load of the machine falls on both alike.
template <typename A, typename B>
double BestTimeRatio(A a, B b, int rounds = 3) {
    double ta = 1e300, tb = 1e300;
    for (int i = 0; i < rounds; ++i) {
        ta = std::min(ta, CpuSeconds(a));
        tb = std::min(tb, CpuSeconds(b));
    }
    return ta / tb;
}
