#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace Simulation::Quendel::Collections {

// Key of the event heap: earlier time first, then higher priority (smaller negated priority) first.
struct PriorityKey2 {
    double Time = 0.0;
    std::int32_t NegatedPriority = 0;

    friend bool operator==(const PriorityKey2&, const PriorityKey2&) = default;
};

// A binary min-heap. Its tie order is observable (events with one key come out in an order fixed by
// the sift rules, not by insertion), so the rules below are exact.
//
// Key and value share one record (16 bytes for a value of up to 4 bytes), so a sift step reads and
// moves one record. The records start 16 bytes into a cache line: the two children of a node then
// share half a line and its four grandchildren share a whole one, which the sift-down prefetches.
template <typename V>
    requires std::is_trivially_copyable_v<V>
class PriorityQueue2 {
public:
    static constexpr std::int32_t InitialCapacity = 11;

    PriorityQueue2() { Allocate(InitialCapacity); }
    PriorityQueue2(const PriorityQueue2&) = delete;
    PriorityQueue2& operator=(const PriorityQueue2&) = delete;
    ~PriorityQueue2() { ::operator delete(block_, std::align_val_t{LineBytes}); }

    std::int32_t Count() const { return count_; }
    std::int32_t Capacity() const { return capacity_; }
    PriorityKey2 FrontKey() const { return PriorityKey2{items_[0].Time, items_[0].NegatedPriority}; }
    V& FrontValue() { return items_[0].Value; }

    // Keys are never NaN: the event queue refuses such times.
    void Enqueue(PriorityKey2 key, V value) {
        if (count_ >= capacity_) [[unlikely]] {
            GrowAndEnqueue(key, value);
            return;
        }
        Item* h = items_;
        std::int32_t i = count_;
        ++count_;
        while (i > 0) {
            std::int32_t j = (i - 1) >> 1;  // i > 0
            const Item& kj = h[j];
            if (!(key.Time < kj.Time || (key.Time == kj.Time && key.NegatedPriority < kj.NegatedPriority))) break;
            h[i] = kj;
            i = j;
        }
        h[i] = Item{key.Time, key.NegatedPriority, value};
    }

    void Dequeue() {
        --count_;
        Item* h = items_;
        const Item k = h[count_];
        const std::int32_t n = count_;
        if (n == 0) return;
        std::int32_t i = 0;
        const std::int32_t half = static_cast<std::int32_t>(static_cast<std::uint32_t>(n) >> 1);  // n > 0
        while (i < half) {
            std::int32_t l = 2 * i + 1;
            std::int32_t r = l + 1;
            // The grandchildren of i: one of their pairs is read next. (An address, not a pointer:
            // near the bottom it lies past the records.)
            __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(h) +
                                                             sizeof(Item) * static_cast<std::size_t>(2 * l + 1)));
            // The right child wins only when the left is greater. Which one does is a coin toss for
            // random keys, so the index is computed without a branch.
            std::int32_t c = l;
            if (r < n) c += static_cast<std::int32_t>(Greater(h[l], h[r]));
            const Item& kc = h[c];
            if (k.Time < kc.Time || (k.Time == kc.Time && k.NegatedPriority <= kc.NegatedPriority)) break;
            h[i] = kc;
            i = c;
        }
        h[i] = k;
    }

    // Empties the heap and gives back what it grew to. It runs as a run is torn down, also when
    // the run failed for want of memory: it never throws, and keeps its block when no new one can
    // be had.
    void Clear() noexcept {
        count_ = 0;
        void* fresh = ::operator new (BlockBytes(InitialCapacity), std::align_val_t{LineBytes}, std::nothrow);
        if (!fresh) return;
        ::operator delete (block_, std::align_val_t{LineBytes});
        Adopt(static_cast<unsigned char*>(fresh), InitialCapacity);
    }

private:
    struct Item {
        double Time = 0.0;
        std::int32_t NegatedPriority = 0;
        V Value{};
    };

    static constexpr std::size_t LineBytes = 64;
    // Offset of record 0 within its line: records 2k+1, 2k+2 then share 32 bytes and 4k+3 .. 4k+6
    // one line when a record is 16 bytes.
    static constexpr std::size_t Lead = sizeof(Item) == 16 ? 16 : 0;

    // Bitwise rather than short-circuit operators: the same comparisons, evaluated without branches.
    static bool Greater(const Item& a, const Item& b) {
        return (a.Time > b.Time) | ((a.Time == b.Time) & (a.NegatedPriority > b.NegatedPriority));
    }

    static std::size_t BlockBytes(std::int32_t capacity) {
        return Lead + sizeof(Item) * static_cast<std::size_t>(capacity);
    }
    void Allocate(std::int32_t capacity) {
        Adopt(static_cast<unsigned char*>(::operator new (BlockBytes(capacity), std::align_val_t{LineBytes})),
              capacity);
    }
    // Takes a block of BlockBytes(capacity) as the records.
    void Adopt(unsigned char* block, std::int32_t capacity) noexcept {
        block_ = block;
        for (std::int32_t k = 0; k < capacity; ++k)
            ::new (static_cast<void*>(block_ + Lead + sizeof(Item) * static_cast<std::size_t>(k))) Item{};
        items_ = std::launder(reinterpret_cast<Item*>(block_ + Lead));
        capacity_ = capacity;
    }

    // Out of line, so that an insertion saves no registers for the rare growth.
    [[gnu::noinline]] void GrowAndEnqueue(PriorityKey2 key, V value) {
        Grow(count_ + 1);
        Enqueue(key, value);
    }

    void Grow(std::int32_t requested) {
        std::int32_t n = capacity_;
        std::int32_t size = n < 64 ? (n + 1) * 2 : (n / 2) * 3;
        if (requested > size) size = requested;
        unsigned char* oldBlock = block_;
        Item* old = items_;
        Allocate(size);
        std::memcpy(static_cast<void*>(items_), static_cast<const void*>(old),
                    sizeof(Item) * static_cast<std::size_t>(count_));
        ::operator delete(oldBlock, std::align_val_t{LineBytes});
    }

    unsigned char* block_ = nullptr;
    Item* items_ = nullptr;
    std::int32_t capacity_ = 0;
    std::int32_t count_ = 0;
};

}  // namespace Simulation::Quendel::Collections
