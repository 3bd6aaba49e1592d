#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace Tarnwell::Actions {

// Memory for undo records that a step logs by the thousand (a drag of every node logs two per
// node). Each thread carves records one after the other out of blocks of its own, so that a step's
// records lie side by side in the order they were logged, and the undo and the redo walk them
// through memory in a row; making one costs a few additions, not a trip through the allocator.
// A record is still freed on its own, by whoever drops it last; a block is free again when its
// last record goes, and a bounded number of free blocks is kept for the next step.
namespace RecordPool {

// The largest record a block takes (a block of the log's entries too) and its alignment.
inline constexpr std::size_t MaxRecordSize = 512;
inline constexpr std::size_t RecordAlignment = 16;

void* Allocate(std::size_t size);
void Free(void* record) noexcept;

// The blocks that hold records or are being filled, not counting the free ones kept; for tests.
std::size_t BlocksInUse() noexcept;

// Hands a record's memory to the pool: std::allocate_shared's one allocation (the record and its
// counts), or a piece of a container whose pieces come and go with the records they hold, as the
// log's blocks of entries do. What is larger than the largest record comes from the heap.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (!Fits(n)) return std::allocator<T>{}.allocate(n);
        return static_cast<T*>(Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (!Fits(n)) std::allocator<T>{}.deallocate(p, n);
        else Free(p);
    }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }

private:
    static bool Fits(std::size_t n) noexcept { return alignof(T) <= RecordAlignment && n <= MaxRecordSize / sizeof(T); }
};

}  // namespace RecordPool

// A record of the kind a step logs in bulk, made in the pool.
template <class T, class... Args>
std::shared_ptr<T> MakeRecord(Args&&... args) {
    return std::allocate_shared<T>(RecordPool::Allocator<T>{}, std::forward<Args>(args)...);
}

}  // namespace Tarnwell::Actions
