#pragma once
#include <cstddef>
#include <cstdint>

namespace Tarnwell {

// Asks the processor for the cache lines from p on, bytes of them, without waiting for them; a
// null p asks for nothing. Changes no value. By address, not by pointer: the last lines may lie
// past the end of a smaller object.
inline void PrefetchLines(const void* p, std::size_t bytes) noexcept {
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    if (!start) return;
    for (std::uintptr_t at = 0; at < bytes; at += 64) __builtin_prefetch(reinterpret_cast<const void*>(start + at));
}

// Calls visit(i) for each i below n in order, the bytes at address(i + Ahead) asked for
// meanwhile: a walk over objects all over the heap finds the next few on their way into the
// cache.
template <std::size_t Ahead, class Address, class Visit>
void WalkAhead(std::size_t n, std::size_t bytes, Address address, Visit visit) {
    for (std::size_t i = 0; i < n; ++i) {
        if (i + Ahead < n) PrefetchLines(address(i + Ahead), bytes);
        visit(i);
    }
}

}  // namespace Tarnwell
