#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Tarnwell::Diagrams::Geometric {

// Brackets the phases of one drag set on a whole set of targets at once, on the user interface
// thread, where every target that enters Update reaches Commit before the bracket closes. Inside
// a bounds batch, a bounded collection then need not count its updating movers one by one: the
// batch holds its recomputation back until every one has committed.
//
// The targets that are set their phases through the bulk itself also hear of it: while they
// commit, every one of them already stands where its Update put it, so an element that follows
// several of them (a connector between two moved nodes) is placed by the first to commit and
// need not be placed again by the others.
class MovingBulk {
public:
    MovingBulk() { ++Depth(); }
    ~MovingBulk() { --Depth(); }
    MovingBulk(const MovingBulk&) = delete;
    MovingBulk& operator=(const MovingBulk&) = delete;

    static bool IsOpen() { return Depth() > 0; }

    // Notes the follower as placed in this bulk: true the first time, false after.
    bool FirstPlacement(const void* follower) {
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        std::size_t at = SlotOf(follower);
        if (slots_[at] == follower) return false;
        slots_[at] = follower;
        ++used_;
        return true;
    }

private:
    static std::int32_t& Depth() {
        thread_local std::int32_t depth = 0;
        return depth;
    }

    // The follower's slot, or the empty one where it would go; the table is never full.
    std::size_t SlotOf(const void* follower) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = std::hash<const void*>{}(follower) * 0x9E3779B97F4A7C15u >> 7 & mask;
        while (slots_[at] != nullptr && slots_[at] != follower) at = (at + 1) & mask;
        return at;
    }
    void Grow() {
        std::vector<const void*> old(slots_.empty() ? 64 : slots_.size() * 2, nullptr);
        old.swap(slots_);
        for (const void* f : old)
            if (f != nullptr) slots_[SlotOf(f)] = f;
    }

    // Open addressing over a power-of-two table, at most half full.
    std::vector<const void*> slots_;
    std::size_t used_ = 0;
};

}  // namespace Tarnwell::Diagrams::Geometric
