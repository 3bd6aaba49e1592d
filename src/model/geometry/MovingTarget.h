#pragma once
#include "model/events/Event.h"
#include "model/geometry/IMovingTarget.h"
#include "model/geometry/MovingTargetChannel.h"

namespace Tarnwell::Diagrams::Geometric {

// A complete moving target: stores a phase and a location and reports every real change,
// first to the event's handlers, then to the hook.
class MovingTarget : public MovingTargetChannel, public IMovingTarget {
public:
    MovingTarget() = default;

    MovingPhase Phase() const override { return phase_; }
    void SetPhase(MovingPhase phase) override;
    void SetPhaseIn(MovingPhase phase, MovingBulk& bulk) override;
    void AddPhaseChanged(const Events::Handler<Events::EventArgs>& h) override { PhaseChanged() += h; }
    void RemovePhaseChanged(const Events::Handler<Events::EventArgs>& h) override { PhaseChanged() -= h; }
    Point Location() const override { return location_; }
    // A location with a NaN coordinate always counts as a change.
    void SetLocation(const Point& location) override;
    void AddLocationChanged(const Events::Handler<Events::EventArgs>& h) override { LocationChanged() += h; }
    void RemoveLocationChanged(const Events::Handler<Events::EventArgs>& h) override { LocationChanged() -= h; }
    const Events::Lifetime& Lifetime() const override { return MovingTargetChannel::Lifetime(); }
    // 1 the target's own lines, 2 and 3 the phase event's list and its first handler.
    void PrefetchPhase(MovingPhase phase, int step) const noexcept override;

protected:
    // The bulk whose phase is being set, while it is; else null.
    MovingBulk* Bulk() const { return bulk_; }

private:
    MovingPhase phase_ = MovingPhase::Zero;
    MovingBulk* bulk_ = nullptr;
    Point location_;
};

}  // namespace Tarnwell::Diagrams::Geometric
