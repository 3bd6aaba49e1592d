#include "ContFn.h"

#include <vector>

namespace Simulation::Quendel::Detail {

namespace {
// Set once this thread's queue is gone: shared nodes released by static destructors at exit are
// then dropped directly.
thread_local bool releaseStateGone = false;

struct ReleaseState {
    bool active = false;
    std::vector<std::shared_ptr<const void>> pending;
    ~ReleaseState() { releaseStateGone = true; }
};
thread_local ReleaseState releaseState;
}  // namespace

void ReleaseLater(std::shared_ptr<const void>&& node) noexcept {
    if (releaseStateGone) {
        node.reset();
        return;
    }
    ReleaseState& s = releaseState;
    if (s.active) {
        s.pending.push_back(std::move(node));
        return;
    }
    s.active = true;
    node.reset();
    while (!s.pending.empty()) {
        std::shared_ptr<const void> next = std::move(s.pending.back());
        s.pending.pop_back();
        next.reset();
    }
    s.active = false;
}

}  // namespace Simulation::Quendel::Detail
