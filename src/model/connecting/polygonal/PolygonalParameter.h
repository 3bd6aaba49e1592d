#pragma once
#include <cstdint>

#include "model/events/Event.h"

namespace Tarnwell::Geometric::Connecting::Polygonal {

// The routing settings of one pipe node: the grid step (stubs are seven steps long) and
// whether the next routing may re-attach an end perpendicular to its shape.
class PolygonalParameter {
public:
    PolygonalParameter() = default;
    PolygonalParameter(const PolygonalParameter&) = delete;
    PolygonalParameter& operator=(const PolygonalParameter&) = delete;
    virtual ~PolygonalParameter() = default;

    std::int32_t Step() const { return step_; }
    void SetStep(std::int32_t step);
    bool Fixing() const { return fixing_; }
    void SetFixing(bool fixing);

    void AddStepChanged(const Events::Handler<Events::EventArgs>& h) { stepChanged_ += h; }
    void RemoveStepChanged(const Events::Handler<Events::EventArgs>& h) { stepChanged_ -= h; }
    void AddFixingChanged(const Events::Handler<Events::EventArgs>& h) { fixingChanged_ += h; }
    void RemoveFixingChanged(const Events::Handler<Events::EventArgs>& h) { fixingChanged_ -= h; }
    const Events::Lifetime& Lifetime() const { return lifetime_; }

protected:
    virtual void OnStepChanged(Events::EventArgs& e) { stepChanged_.Invoke(e); }
    virtual void OnFixingChanged(Events::EventArgs& e) { fixingChanged_.Invoke(e); }

private:
    std::int32_t step_ = 0;
    bool fixing_ = false;
    Events::Multicast<Events::EventArgs> stepChanged_;
    Events::Multicast<Events::EventArgs> fixingChanged_;
    Events::Lifetime lifetime_;
};

}  // namespace Tarnwell::Geometric::Connecting::Polygonal
