#pragma once
#include "model/events/Event.h"
#include "model/geometry/IMovingTarget.h"

namespace Tarnwell::Diagrams::Geometric {

// A complete moving target: stores a phase and a location and reports every real change,
// first to the event's handlers, then to the hook.
class MovingTarget : public IMovingTarget {
public:
    MovingTarget() = default;
    MovingTarget(const MovingTarget&) = delete;
    MovingTarget& operator=(const MovingTarget&) = delete;

    MovingPhase Phase() const override { return phase_; }
    void SetPhase(MovingPhase phase) override;
    void AddPhaseChanged(const Events::Handler<Events::EventArgs>& h) override { phaseChanged_ += h; }
    void RemovePhaseChanged(const Events::Handler<Events::EventArgs>& h) override { phaseChanged_ -= h; }
    Point Location() const override { return location_; }
    // A location with a NaN coordinate always counts as a change.
    void SetLocation(const Point& location) override;
    void AddLocationChanged(const Events::Handler<Events::EventArgs>& h) override { locationChanged_ += h; }
    void RemoveLocationChanged(const Events::Handler<Events::EventArgs>& h) override { locationChanged_ -= h; }
    const Events::Lifetime& Lifetime() const override { return lifetime_; }

protected:
    virtual void OnPhaseChanged(Events::EventArgs&) {}
    virtual void OnLocationChanged(Events::EventArgs&) {}

private:
    Events::Multicast<Events::EventArgs> phaseChanged_;
    Events::Multicast<Events::EventArgs> locationChanged_;
    MovingPhase phase_ = MovingPhase::Zero;
    Point location_;
    Events::Lifetime lifetime_;
};

}  // namespace Tarnwell::Diagrams::Geometric
