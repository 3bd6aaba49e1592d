#include "platform/FreedMemory.h"

// Any C library header defines __GLIBC__ where glibc is the C library.
#include <cstddef>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// jemalloc's control entry, when the program runs on it (weak: null in a build without it).
extern "C" int mallctl(const char* name, void* oldp, std::size_t* oldlenp, void* newp, std::size_t newlen)
    __attribute__((weak));

namespace Tarnwell::FreedMemory {

void ReturnToSystem() {
    // 4096 is jemalloc's index for all arenas at once.
    if (mallctl) mallctl("arena.4096.purge", nullptr, nullptr, nullptr, 0);
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace Tarnwell::FreedMemory
