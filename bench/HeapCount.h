#pragma once
// Live heap bytes of a benchmark program, counted by replacing the global allocation functions.
// Include from exactly one source file of a program. Blocks allocated while counting are freed
// while counting: the counted run frees all it made.
#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace Bench::HeapCount {
inline std::atomic<bool> counting{false};
inline std::atomic<std::int64_t> liveBytes{0};
inline std::atomic<std::int64_t> peakBytes{0};
inline std::atomic<std::int64_t> allocations{0};

inline void* Allocate(std::size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (!p) throw std::bad_alloc();
    if (!counting.load(std::memory_order_relaxed)) return p;
    allocations.fetch_add(1, std::memory_order_relaxed);
    auto size = static_cast<std::int64_t>(malloc_usable_size(p));
    std::int64_t now = liveBytes.fetch_add(size, std::memory_order_relaxed) + size;
    if (now > peakBytes.load(std::memory_order_relaxed)) peakBytes.store(now, std::memory_order_relaxed);
    return p;
}

inline void Free(void* p) noexcept {
    if (!p) return;
    if (counting.load(std::memory_order_relaxed))
        liveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

// Runs f once with the heap counted; gives the peak of the bytes it held.
template <typename F>
std::int64_t PeakOf(const F& f) {
    liveBytes.store(0);
    peakBytes.store(0);
    allocations.store(0);
    counting.store(true);
    f();
    counting.store(false);
    return peakBytes.load();
}
}  // namespace Bench::HeapCount

void* operator new(std::size_t n) { return Bench::HeapCount::Allocate(n); }
void* operator new[](std::size_t n) { return Bench::HeapCount::Allocate(n); }
void operator delete(void* p) noexcept { Bench::HeapCount::Free(p); }
void operator delete[](void* p) noexcept { Bench::HeapCount::Free(p); }
void operator delete(void* p, std::size_t) noexcept { Bench::HeapCount::Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Bench::HeapCount::Free(p); }
