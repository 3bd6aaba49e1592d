#pragma once
#include "model/events/Event.h"
#include "model/geometry/MovingPhase.h"
#include "model/geometry/Point.h"

namespace Tarnwell::Diagrams::Geometric {

class MovingBulk;

// What a drag drives: a phase and a location, each with its change event.
class IMovingTarget {
public:
    virtual ~IMovingTarget() = default;
    virtual MovingPhase Phase() const = 0;
    virtual void SetPhase(MovingPhase phase) = 0;
    // The same, as one target of a bulk that sets the phase on all of its targets one after
    // the other (MovingBulk); a target may hand the bulk on while it commits.
    virtual void SetPhaseIn(MovingPhase phase, MovingBulk& bulk) {
        (void)bulk;
        SetPhase(phase);
    }
    virtual void AddPhaseChanged(const Events::Handler<Events::EventArgs>& h) = 0;
    virtual void RemovePhaseChanged(const Events::Handler<Events::EventArgs>& h) = 0;
    virtual Point Location() const = 0;
    virtual void SetLocation(const Point& location) = 0;
    virtual void AddLocationChanged(const Events::Handler<Events::EventArgs>& h) = 0;
    virtual void RemoveLocationChanged(const Events::Handler<Events::EventArgs>& h) = 0;
    virtual const Events::Lifetime& Lifetime() const = 0;
    // Asks the processor, without waiting, for what SetPhase(phase) reads at one step of its
    // walk (1 to 4, each reading only what the step before asked for), so that a drag of
    // thousands of targets waits for their memory a few targets ahead instead of one at a time.
    // Only what that phase reads: the memory system takes only so many requests at once.
    // Changes nothing.
    virtual void PrefetchPhase(MovingPhase phase, int step) const noexcept {
        (void)phase;
        (void)step;
    }
};

}  // namespace Tarnwell::Diagrams::Geometric
