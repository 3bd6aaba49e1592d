#pragma once
#include <forward_list>
#include <utility>

#include "model/geometry/MovingBulk.h"

namespace Tarnwell::Diagrams::Geometric {

// Brackets the replay of one undo or redo step on the user interface thread. A drag logs the
// first halves of all its moves before their second halves, and is replayed in that order: by
// the time the first node settles, every node of the step stands where the replay puts it. The
// nodes that settle then share one bulk (MovingBulk), so that a connector between two of them
// is placed by the first and not again by the second, as in the drag itself.
//
// The bulk holds only while that is so: a node put somewhere without settling there (moves
// logged node by node) or a rectangle changed in any other way after the first node settled
// starts a new bulk, in which every connector is placed afresh.
class MoveReplay {
public:
    MoveReplay() : outer_(std::exchange(Current(), this)) {}
    ~MoveReplay() { Current() = outer_; }
    MoveReplay(const MoveReplay&) = delete;
    MoveReplay& operator=(const MoveReplay&) = delete;

    // The innermost open replay; null outside one.
    static MoveReplay* Open() { return Current(); }

    // A node settles where it was put: the bulk it settles in.
    MovingBulk& Settling() {
        if (bulks_.empty() || stale_) bulks_.emplace_front();
        stale_ = false;
        return bulks_.front();
    }
    // A node is put somewhere without settling yet, or a rectangle changes otherwise.
    void Changed() { stale_ = true; }

private:
    static MoveReplay*& Current() {
        thread_local MoveReplay* current = nullptr;
        return current;
    }

    MoveReplay* outer_;
    // The current bulk first. A stale one stays alive until the replay ends: a reallocation under
    // way may still hold it. A step that moves nothing allocates nothing here.
    std::forward_list<MovingBulk> bulks_;
    bool stale_ = false;
};

}  // namespace Tarnwell::Diagrams::Geometric
