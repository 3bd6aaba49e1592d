#pragma once
#include "model/events/Event.h"

namespace Tarnwell::Diagrams::Geometric {

// Only the two change events of a moving target. It never raises them itself: a deriving
// target that implements IMovingTarget hands them out and raises them when it chooses.
class MovingTargetChannel {
public:
    MovingTargetChannel() = default;
    virtual ~MovingTargetChannel() = default;
    MovingTargetChannel(const MovingTargetChannel&) = delete;
    MovingTargetChannel& operator=(const MovingTargetChannel&) = delete;

    Events::Multicast<Events::EventArgs>& PhaseChanged() { return phaseChanged_; }
    const Events::Multicast<Events::EventArgs>& PhaseChanged() const { return phaseChanged_; }
    Events::Multicast<Events::EventArgs>& LocationChanged() { return locationChanged_; }
    const Events::Lifetime& Lifetime() const { return lifetime_; }

protected:
    virtual void OnPhaseChanged(Events::EventArgs&) {}
    virtual void OnLocationChanged(Events::EventArgs&) {}

private:
    Events::Multicast<Events::EventArgs> phaseChanged_;
    Events::Multicast<Events::EventArgs> locationChanged_;
    Events::Lifetime lifetime_;
};

}  // namespace Tarnwell::Diagrams::Geometric
