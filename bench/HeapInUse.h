#pragma once
// What the heap holds, whichever allocator serves the program: glibc's figures plus jemalloc's
// where the program runs on it. The allocator not in use reports next to nothing, so the sums hold
// both for the program and under the preloaded heap counter, which sends every allocation to glibc.
#include <malloc.h>

#include <cstddef>
#include <cstdint>

// jemalloc's control entry, when the program runs on it (weak: null in a build without it).
extern "C" int mallctl(const char* name, void* oldp, std::size_t* oldlenp, void* newp, std::size_t newlen)
    __attribute__((weak));

namespace HeapInUse {

struct Figures {
    std::size_t inUse = 0;     // handed out and not given back
    std::size_t keptFree = 0;  // held by the allocator for later, resident or not
};

// One of jemalloc's statistics, as of its latest epoch; a new epoch takes a fresh snapshot.
inline std::size_t JemallocStatistic(const char* name, bool newEpoch) {
    if (newEpoch) {
        std::uint64_t epoch = 1;
        std::size_t size = sizeof epoch;
        mallctl("epoch", &epoch, &size, &epoch, size);
    }
    std::size_t value = 0, size = sizeof value;
    return mallctl(name, &value, &size, nullptr, 0) == 0 ? value : 0;
}

// Small blocks in use (glibc's ordinary chunks, jemalloc's allocated bytes): the measure of what a
// step keeps.
inline std::size_t Blocks() {
    std::size_t bytes = mallinfo2().uordblks;
    if (mallctl) bytes += JemallocStatistic("stats.allocated", true);
    return bytes;
}

inline Figures Read() {
    const struct mallinfo2 mi = mallinfo2();
    Figures f{mi.uordblks + mi.hblkhd, mi.fordblks};
    if (mallctl) {
        const std::size_t allocated = JemallocStatistic("stats.allocated", true);
        const std::size_t mapped = JemallocStatistic("stats.mapped", false);
        f.inUse += allocated;
        f.keptFree += mapped > allocated ? mapped - allocated : 0;
    }
    return f;
}

}  // namespace HeapInUse
