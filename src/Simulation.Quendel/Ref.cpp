#include "Ref.h"

#include <vector>

namespace Simulation::Quendel::Detail {

namespace {
// Destruction recurses directly up to this depth; deeper objects wait in a queue that the
// outermost destruction drains, so that a long chain never runs the stack out.
constexpr int DirectDepth = 32;

// The fast path touches only plain thread-locals; the queue itself is used past the direct depth.
// Once the queue is gone (static destructors at exit), objects are destroyed directly.
thread_local constinit int depth = 0;
thread_local constinit bool queued = false;
thread_local constinit bool queueGone = false;

struct DestroyQueue {
    std::vector<const RefCounted*> pending;
    ~DestroyQueue() { queueGone = true; }
};
thread_local DestroyQueue queue;

[[gnu::noinline]] void Drain() noexcept {
    auto& pending = queue.pending;
    while (!pending.empty()) {
        const RefCounted* next = pending.back();
        pending.pop_back();
        delete next;
    }
    // A very long chain leaves a large buffer: give it back.
    if (pending.capacity() > 4096) std::vector<const RefCounted*>().swap(pending);
    queued = false;
}

// Out of line, so that the direct path saves no registers for it.
[[gnu::noinline, gnu::cold]] void Defer(const RefCounted* p) noexcept {
    queue.pending.push_back(p);
    queued = true;
}
}  // namespace

void Destroy(const RefCounted* p) noexcept {
    const int d = depth;
    if (d >= DirectDepth && !queueGone) [[unlikely]] {
        Defer(p);
        return;
    }
    depth = d + 1;
    // Only a dropped reference gets here: spare delete its test for null.
    if (!p) __builtin_unreachable();
    delete p;
    if (d == 0 && queued) [[unlikely]]
        Drain();
    depth = d;
}

}  // namespace Simulation::Quendel::Detail
