#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

// The nodes that processes make and drop by the million (continuations, steps, identities) are
// small. While a run is active on a thread, blocks of up to 256 bytes that are let go are kept in
// free lists of this thread and handed out again; when the thread's outermost run ends, every
// kept block goes back to the heap. Outside runs, and under the address sanitizer, the heap serves
// every block directly.
namespace Simulation::Quendel::Detail::NodePool {

inline constexpr std::size_t Granule = 16;
inline constexpr std::size_t Classes = 16;
// Blocks kept per size class at most: beyond that, let-go blocks go back to the heap.
inline constexpr std::uint32_t Keep = 4096;

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool Enabled = false;
#else
inline constexpr bool Enabled = true;
#endif

struct FreeBlock {
    FreeBlock* next;
};

// Made objects of one class kept for reuse on this thread: the class resets one instead of making
// it anew. When the thread's outermost run ends, Drop lets go of them.
struct KeptList {
    void* head;
    std::uint32_t count;
    bool registered;
    void (*drop)(KeptList&) noexcept;
    KeptList* next;  // the thread's next registered list
};

struct ThreadLists {
    FreeBlock* head[Classes];
    // How many more let-go blocks each class takes: Keep less those it holds while a run is active,
    // 0 outside runs, so that letting go of a block tests one number.
    std::uint32_t room[Classes];
    KeptList* kept;        // registered kept lists
    std::int32_t runs;     // runs active on this thread
    std::int32_t lasting;  // scopes making values that outlive their run
    bool owned;            // runs > 0 && lasting == 0, read for every object made
};

extern thread_local constinit ThreadLists Lists;

// True while a run is active on this thread and no lasting scope is open: what is made now
// belongs to that run.
inline bool InRun() noexcept { return Lists.owned; }

// Sets the flag InRun reads after a change of the run count or of the lasting scopes.
inline void UpdateOwned() noexcept {
    ThreadLists& lists = Lists;
    lists.owned = lists.runs > 0 && lists.lasting == 0;
}

// A block of at least bytes, aligned for any fundamental type.
inline void* Allocate(std::size_t bytes) {
    std::size_t c = (bytes - 1) / Granule;
    if (!Enabled || c >= Classes) return ::operator new(bytes);
    ThreadLists& lists = Lists;
    if (FreeBlock* b = lists.head[c]) {
        lists.head[c] = b->next;
        ++lists.room[c];
        return b;
    }
    return ::operator new((c + 1) * Granule);
}

// Lets go of a block that Allocate gave for the same number of bytes.
inline void Free(void* p, std::size_t bytes) noexcept {
    std::size_t c = (bytes - 1) / Granule;
    if (Enabled && c < Classes) {
        ThreadLists& lists = Lists;
        if (lists.room[c] != 0) {
            auto* b = static_cast<FreeBlock*>(p);
            b->next = lists.head[c];
            lists.head[c] = b;
            --lists.room[c];
            return;
        }
    }
    ::operator delete(p);
}

// A run begins on this thread; the lists are used until the outermost one ends.
void EnterRun() noexcept;
// A run ends on this thread: after the outermost, every kept block goes back to the heap.
void LeaveRun() noexcept;
// The blocks that processes leave made for the next process (ProcId.cpp): kept from the start of
// the outermost run, given back at its end.
void KeepProcessBlocks() noexcept;
void DropKeptProcessBlocks() noexcept;
// Registers a kept list of this thread, once, so that the outermost run's end drops it.
void RegisterKept(KeptList& list) noexcept;

template <typename T>
struct Allocator {
    using value_type = T;
    static_assert(alignof(T) <= alignof(std::max_align_t));

    Allocator() = default;
    template <typename U>
    Allocator(const Allocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Free(p, n * sizeof(T)); }

    template <typename U>
    friend bool operator==(const Allocator&, const Allocator<U>&) noexcept {
        return true;
    }
};

// std::make_shared with the object and its count in one pooled block.
template <typename T, typename... Args>
std::shared_ptr<T> MakeShared(Args&&... args) {
    return std::allocate_shared<T>(Allocator<std::remove_cv_t<T>>(), std::forward<Args>(args)...);
}

}  // namespace Simulation::Quendel::Detail::NodePool
