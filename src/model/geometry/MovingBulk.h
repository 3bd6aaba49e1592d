#pragma once
#include <cstdint>

namespace Tarnwell::Diagrams::Geometric {

// Brackets the phases of one drag set on a whole set of targets at once, on the user interface
// thread, where every target that enters Update reaches Commit before the bracket closes. Inside
// a bounds batch, a bounded collection then need not count its updating movers one by one: the
// batch holds its recomputation back until every one has committed.
class MovingBulk {
public:
    MovingBulk() { ++Depth(); }
    ~MovingBulk() { --Depth(); }
    MovingBulk(const MovingBulk&) = delete;
    MovingBulk& operator=(const MovingBulk&) = delete;

    static bool IsOpen() { return Depth() > 0; }

private:
    static std::int32_t& Depth() {
        thread_local std::int32_t depth = 0;
        return depth;
    }
};

}  // namespace Tarnwell::Diagrams::Geometric
