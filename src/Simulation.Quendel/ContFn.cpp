#include "ContFn.h"

#include <vector>

namespace Simulation::Quendel::Detail {

namespace {
// The fast path touches only plain thread-locals; the queue itself is used when a release frees
// further nodes. Once the queue is gone (static destructors at exit), nodes are dropped directly.
thread_local bool releasing = false;
thread_local bool queued = false;
thread_local bool queueGone = false;

struct ReleaseQueue {
    std::vector<std::shared_ptr<const void>> pending;
    ~ReleaseQueue() { queueGone = true; }
};
thread_local ReleaseQueue queue;
}  // namespace

void ReleaseLater(std::shared_ptr<const void>&& node) noexcept {
    if (releasing) {
        if (queueGone) {
            node.reset();
            return;
        }
        queue.pending.push_back(std::move(node));
        queued = true;
        return;
    }
    releasing = true;
    node.reset();
    if (queued) {
        auto& pending = queue.pending;
        while (!pending.empty()) {
            std::shared_ptr<const void> next = std::move(pending.back());
            pending.pop_back();
            next.reset();
        }
        // A very long chain leaves a large buffer: give it back.
        if (pending.capacity() > 4096) std::vector<std::shared_ptr<const void>>().swap(pending);
        queued = false;
    }
    releasing = false;
}

}  // namespace Simulation::Quendel::Detail
