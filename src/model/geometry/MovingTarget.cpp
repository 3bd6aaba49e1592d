/*
 * Changes a target's state and then reports it. SetPhaseIn wraps SetPhase, so handlers and hook
 * run while the bulk is set.
 */
#include "model/geometry/MovingTarget.h"

#include <utility>

#include "platform/Prefetch.h"

namespace Tarnwell::Diagrams::Geometric {

void MovingTarget::SetPhase(MovingPhase phase) {
    if (phase == phase_) return;
    // Stored before anyone is told, so that a handler reading Phase sees the new one.
    phase_ = phase;
    Events::EventArgs e;
    PhaseChanged().Invoke(e);
    OnPhaseChanged(e);
}

void MovingTarget::SetPhaseIn(MovingPhase phase, MovingBulk& bulk) {
    // Puts the outer bulk back even when a handler throws or calls are nested.
    struct Restore {
        MovingBulk*& bulk;
        MovingBulk* outer;
        ~Restore() { bulk = outer; }
    } restore{bulk_, std::exchange(bulk_, &bulk)};
    SetPhase(phase);
}

void MovingTarget::PrefetchPhase(MovingPhase, int step) const noexcept {
    if (step <= 1) PrefetchLines(this, sizeof(MovingTarget));
    else if (step <= 3) PhaseChanged().Prefetch(step - 2);
}

void MovingTarget::SetLocation(const Point& location) {
    if (location.X == location_.X && location.Y == location_.Y) return;
    location_ = location;
    Events::EventArgs e;
    LocationChanged().Invoke(e);
    OnLocationChanged(e);
}

}  // namespace Tarnwell::Diagrams::Geometric
