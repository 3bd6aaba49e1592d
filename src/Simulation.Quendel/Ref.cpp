#include "Ref.h"

#include <cstdint>
#include <vector>

namespace Simulation::Quendel::Detail {

namespace {
// Destruction recurses directly while the stack has room: down to this many bytes below where the
// thread first destroyed an object. Deeper objects wait in a queue, drained by the next destruction
// that finishes above that floor: the one a level up when a long chain is being destroyed, so the
// chain never runs the stack out and is gone when its outermost destruction returns. A bound on
// the stack rather than a count of levels: the direct path then keeps nothing across the
// destructor call. The floor lies far below where runs and their events work, so only a
// destruction itself ever reaches it.
constexpr std::uintptr_t DirectStack = 128 * 1024;

// The fast path reads two plain thread-locals; the queue itself is used past the floor. Once the
// queue is gone (static destructors at exit), objects are destroyed directly.
enum State : std::uint8_t { Idle, Queued, Draining };
thread_local constinit std::uintptr_t stackFloor = UINTPTR_MAX;  // set by the thread's first destruction
thread_local constinit State state = Idle;
thread_local constinit bool queueGone = false;

struct DestroyQueue {
    std::vector<const RefCounted*> pending;
    ~DestroyQueue() { queueGone = true; }
};
thread_local DestroyQueue queue;

[[gnu::noinline]] void Drain() noexcept {
    // Destructions during the drain queue what lies too deep and leave the draining to this loop.
    state = Draining;
    auto& pending = queue.pending;
    while (!pending.empty()) {
        const RefCounted* next = pending.back();
        pending.pop_back();
        delete next;
    }
    // A very long chain leaves a large buffer: give it back.
    if (pending.capacity() > 4096) std::vector<const RefCounted*>().swap(pending);
    state = Idle;
}

// Out of line, so that the direct path saves no registers for it. True when p was queued.
[[gnu::noinline, gnu::cold]] bool Defer(const RefCounted* p, std::uintptr_t at) noexcept {
    if (stackFloor == UINTPTR_MAX) {
        stackFloor = at > DirectStack ? at - DirectStack : 0;
        return false;
    }
    if (queueGone) return false;
    queue.pending.push_back(p);
    if (state == Idle) state = Queued;
    return true;
}
}  // namespace

void Destroy(const RefCounted* p) noexcept {
    const auto at = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (at < stackFloor) [[unlikely]]
        if (Defer(p, at)) return;
    // Only a dropped reference gets here: spare delete its test for null.
    if (!p) __builtin_unreachable();
    delete p;
    if (state == Queued) [[unlikely]]
        Drain();
}

}  // namespace Simulation::Quendel::Detail
