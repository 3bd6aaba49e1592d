#pragma once
#include <cstddef>
#include <new>

namespace Simulation::Quendel {

// Memory for a large model's big arrays (frozen records, run tables): from a block of its own,
// aligned to a huge page and advised for transparent huge pages, so that reaching a record far
// away costs no page walk beyond the cache. Below the threshold, and wherever mapping fails, the
// heap: a small model keeps its arrays beside the rest of its data.
namespace HugePages {

inline constexpr std::size_t PageSize = std::size_t{2} << 20;
// From this size on an array gets a block of its own.
inline constexpr std::size_t Threshold = PageSize;

// At least bytes at the given alignment (at most 64); none for zero bytes. Throws std::bad_alloc.
void* Allocate(std::size_t bytes, std::size_t align = alignof(std::max_align_t));
// What Allocate returned for the same number of bytes and alignment.
void Release(void* p, std::size_t bytes, std::size_t align = alignof(std::max_align_t)) noexcept;
// Whether memory of that many bytes at p lies in a block of its own (for tests).
bool IsMapped(const void* p, std::size_t bytes) noexcept;
// While set, on this thread, every mapping fails as if the system refused it (for tests).
void FailMappingForTesting(bool fail) noexcept;

}  // namespace HugePages

// An allocator of the arrays above: std::vector<T, HugeArrayAllocator<T>>.
template <typename T>
struct HugeArrayAllocator {
    using value_type = T;
    HugeArrayAllocator() = default;
    template <typename U>
    HugeArrayAllocator(const HugeArrayAllocator<U>&) noexcept {}
    static_assert(alignof(T) <= 64, "a huge page array's heap form aligns to 64 bytes at most");

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / 2 / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(HugePages::Allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { HugePages::Release(p, n * sizeof(T), alignof(T)); }

    friend bool operator==(const HugeArrayAllocator&, const HugeArrayAllocator&) { return true; }
};

}  // namespace Simulation::Quendel
