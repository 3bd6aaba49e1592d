// A heap counter to preload under a benchmark program (LD_PRELOAD=build-bench/bench/libheap_count.so):
// it counts the bytes malloc hands out, by their usable size, and their high-water mark. A benchmark
// finds the functions below with dlsym, restarts the mark before a step and reads it after; run
// without the counter, it reports nothing of the heap. Every allocation goes through one relaxed
// atomic add, so the figures hold with the program's other threads too. Every block comes from
// glibc's heap, also where the program is linked with another allocator: the counts stay those of
// glibc's size classes, comparable from build to build.
#include <dlfcn.h>
#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void __libc_free(void* p);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

std::atomic<long> current{0}, peak{0};

using UsableSizeOf = std::size_t (*)(void*);

// glibc's own malloc_usable_size, found in the C library itself: in a program linked with another
// allocator the plain name binds to that allocator's, which knows nothing of glibc's blocks. The
// look-up may allocate; a block taken during it counts as empty.
std::atomic<UsableSizeOf> libcUsableSize{nullptr};
thread_local bool lookingUp = false;

std::size_t LibcUsableSize(void* p) {
    UsableSizeOf f = libcUsableSize.load(std::memory_order_acquire);
    if (!f) {
        if (lookingUp) return 0;
        lookingUp = true;
        void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
        f = libc ? reinterpret_cast<UsableSizeOf>(dlsym(libc, "malloc_usable_size")) : nullptr;
        lookingUp = false;
        if (!f) return 0;
        libcUsableSize.store(f, std::memory_order_release);
    }
    return f(p);
}

long UsableSize(void* p) { return p ? static_cast<long>(LibcUsableSize(p)) : 0; }

void Taken(void* p) {
    const long now = current.fetch_add(UsableSize(p), std::memory_order_relaxed) + UsableSize(p);
    long high = peak.load(std::memory_order_relaxed);
    while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {}
}

void Given(long size) { current.fetch_sub(size, std::memory_order_relaxed); }

}  // namespace

extern "C" {

void* malloc(std::size_t size) {
    void* p = __libc_malloc(size);
    Taken(p);
    return p;
}

void free(void* p) {
    if (!p) return;
    Given(UsableSize(p));
    __libc_free(p);
}

void* calloc(std::size_t n, std::size_t size) {
    void* p = __libc_calloc(n, size);
    Taken(p);
    return p;
}

void* realloc(void* old, std::size_t size) {
    const long before = UsableSize(old);
    void* p = __libc_realloc(old, size);
    // A failed realloc keeps the old block; a realloc to nothing frees it.
    if (p || size == 0) {
        Given(before);
        Taken(p);
    }
    return p;
}

void* memalign(std::size_t alignment, std::size_t size) {
    void* p = __libc_memalign(alignment, size);
    Taken(p);
    return p;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    void* p = memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

std::size_t malloc_usable_size(void* p) { return p ? LibcUsableSize(p) : 0; }

void* valloc(std::size_t size) { return memalign(4096, size); }

void* pvalloc(std::size_t size) { return memalign(4096, (size + 4095) & ~std::size_t{4095}); }

// The bytes in use now.
long heapcount_current() { return current.load(std::memory_order_relaxed); }
// Restarts the high-water mark at the bytes in use now, and returns them.
long heapcount_reset_peak() {
    const long now = current.load(std::memory_order_relaxed);
    peak.store(now, std::memory_order_relaxed);
    return now;
}
// The most bytes in use at once since the last restart.
long heapcount_peak() { return peak.load(std::memory_order_relaxed); }
}
