/*
 * Replaces the global operator new and delete with versions built on malloc and free, which keep
 * four running totals while a Scope has counting on. The forms of new defined here end in Allocate
 * and the forms of delete in Free, so a block goes back to the allocator it came from. Sizes are
 * those malloc_usable_size reports, which can exceed the request. The totals are shared by the
 * whole program, so Scopes must not nest or overlap: a second one zeroes them and its end stops
 * the counting.
 */
#include "HeapCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace Tarnwell::Testing::HeapCounter {
namespace {

std::atomic<bool> counting{false};
std::atomic<std::int64_t> liveBytes{0};
std::atomic<std::int64_t> peakBytes{0};
std::atomic<std::int64_t> allocations{0};
std::atomic<std::int64_t> allocatedBytes{0};

void* Allocate(std::size_t n) {
    // malloc may give null for zero bytes, which the next line would take for a lack of memory.
    void* p = std::malloc(n == 0 ? 1 : n);
    if (!p) throw std::bad_alloc();
    if (!counting.load(std::memory_order_relaxed)) return p;
    allocations.fetch_add(1, std::memory_order_relaxed);
    auto size = static_cast<std::int64_t>(malloc_usable_size(p));
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    std::int64_t now = liveBytes.fetch_add(size, std::memory_order_relaxed) + size;
    std::int64_t peak = peakBytes.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once now is stored or another thread has
    // stored at least as much.
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return p;
}

void Free(void* p) noexcept {
    if (!p) return;
    // The size has to be read before free. A block allocated before the Scope is subtracted too,
    // so Live can fall below zero.
    if (counting.load(std::memory_order_relaxed))
        liveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

std::int64_t Live() { return liveBytes.load(std::memory_order_relaxed); }
std::int64_t Peak() { return peakBytes.load(std::memory_order_relaxed); }
std::int64_t Allocations() { return allocations.load(std::memory_order_relaxed); }
std::int64_t Allocated() { return allocatedBytes.load(std::memory_order_relaxed); }

Scope::Scope() {
    liveBytes.store(0);
    peakBytes.store(0);
    allocations.store(0);
    allocatedBytes.store(0);
    counting.store(true);
}

Scope::~Scope() { counting.store(false); }

}  // namespace Tarnwell::Testing::HeapCounter

using Tarnwell::Testing::HeapCounter::Allocate;
using Tarnwell::Testing::HeapCounter::Free;

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
// The standard library asks for temporary buffers without exceptions (stable sorts): those must
// come from the same allocator as the delete that frees them.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
