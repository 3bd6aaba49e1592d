#include "Ref.h"

#include <vector>

namespace Simulation::Quendel::Detail {

namespace {
// The fast path touches only plain thread-locals; the queue itself is used when a destruction
// frees further objects. Once the queue is gone (static destructors at exit), objects are
// destroyed directly.
thread_local constinit bool destroying = false;
thread_local constinit bool queueGone = false;

struct DestroyQueue {
    std::vector<const RefCounted*> pending;
    ~DestroyQueue() { queueGone = true; }
};
thread_local DestroyQueue queue;
}  // namespace

void Destroy(const RefCounted* p) noexcept {
    if (destroying) {
        if (queueGone) {
            delete p;
            return;
        }
        queue.pending.push_back(p);
        return;
    }
    destroying = true;
    delete p;
    auto& pending = queue.pending;
    while (!pending.empty()) {
        const RefCounted* next = pending.back();
        pending.pop_back();
        delete next;
    }
    // A very long chain leaves a large buffer: give it back.
    if (pending.capacity() > 4096) std::vector<const RefCounted*>().swap(pending);
    destroying = false;
}

}  // namespace Simulation::Quendel::Detail
