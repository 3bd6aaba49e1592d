#pragma once
#include <cstdint>

#include "platform/ProbedSlots.h"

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
    bool FirstPlacement(const void* follower) { return placed_.Insert(follower); }

private:
    static std::int32_t& Depth() {
        thread_local std::int32_t depth = 0;
        return depth;
    }

    AddressSet placed_;
};

}  // namespace Tarnwell::Diagrams::Geometric
