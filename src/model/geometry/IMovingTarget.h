#pragma once
#include "model/events/Event.h"
#include "model/geometry/MovingPhase.h"
#include "model/geometry/Point.h"

namespace Tarnwell::Diagrams::Geometric {

// What a drag drives: a phase and a location, each with its change event.
class IMovingTarget {
public:
    virtual ~IMovingTarget() = default;
    virtual MovingPhase Phase() const = 0;
    virtual void SetPhase(MovingPhase phase) = 0;
    virtual void AddPhaseChanged(const Events::Handler<Events::EventArgs>& h) = 0;
    virtual void RemovePhaseChanged(const Events::Handler<Events::EventArgs>& h) = 0;
    virtual Point Location() const = 0;
    virtual void SetLocation(const Point& location) = 0;
    virtual void AddLocationChanged(const Events::Handler<Events::EventArgs>& h) = 0;
    virtual void RemoveLocationChanged(const Events::Handler<Events::EventArgs>& h) = 0;
    virtual const Events::Lifetime& Lifetime() const = 0;
};

}  // namespace Tarnwell::Diagrams::Geometric
