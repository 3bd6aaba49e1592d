// Large arrays in blocks mapped for them: the block is over-mapped by one huge page and trimmed
// to an aligned start, so that the kernel can back it with whole huge pages. A trailing byte says
// where the memory came from, so that release needs no table and a failed mapping can fall back.
#include "HugeArray.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace Simulation::Quendel::HugePages {

namespace {

constexpr unsigned char FromHeap = 0x5A, FromMap = 0xA5;

thread_local bool failMapping = false;

std::size_t Rounded(std::size_t bytes) { return (bytes + 1 + PageSize - 1) & ~(PageSize - 1); }

void* Map(std::size_t bytes) {
    if (failMapping) return nullptr;
    const std::size_t length = Rounded(bytes);
    void* raw = mmap(nullptr, length + PageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + PageSize - 1) & ~(PageSize - 1);
    if (aligned > start) munmap(raw, aligned - start);
    if (const std::uintptr_t tail = start + length + PageSize - (aligned + length))
        munmap(reinterpret_cast<void*>(aligned + length), tail);
    void* p = reinterpret_cast<void*>(aligned);
    // Advice only: without it the block still works, on small pages.
    madvise(p, length, MADV_HUGEPAGE);
    return p;
}

}  // namespace

void* Allocate(std::size_t bytes, std::size_t align) {
    if (bytes == 0) return nullptr;
    if (bytes >= Threshold)
        if (void* p = Map(bytes)) {
            static_cast<unsigned char*>(p)[bytes] = FromMap;
            return p;
        }
    void* p = align > __STDCPP_DEFAULT_NEW_ALIGNMENT__ ? ::operator new(bytes + 1, std::align_val_t{align})
                                                       : ::operator new(bytes + 1);
    static_cast<unsigned char*>(p)[bytes] = FromHeap;
    return p;
}

void Release(void* p, std::size_t bytes, std::size_t align) noexcept {
    if (!p) return;
    if (static_cast<unsigned char*>(p)[bytes] == FromMap)
        munmap(p, Rounded(bytes));
    else if (align > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        ::operator delete(p, std::align_val_t{align});
    else
        ::operator delete(p);
}

bool IsMapped(const void* p, std::size_t bytes) noexcept {
    return p && static_cast<const unsigned char*>(p)[bytes] == FromMap;
}

void FailMappingForTesting(bool fail) noexcept { failMapping = fail; }

}  // namespace Simulation::Quendel::HugePages
