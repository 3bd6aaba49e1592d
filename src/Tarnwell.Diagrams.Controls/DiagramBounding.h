#pragma once
#include "model/events/Event.h"
#include "model/geometry/IBounded.h"

namespace Tarnwell::Diagrams::Controls {

// The rectangle a diagram occupies: the union of its nodes' bounds, widened by an extra
// rectangle while something is dragged beyond them. The nodes' bounded collection must
// outlive it.
class DiagramBounding final : public Geometric::IBounded {
public:
    explicit DiagramBounding(Geometric::IBounded& nodes);
    DiagramBounding(const DiagramBounding&) = delete;
    DiagramBounding& operator=(const DiagramBounding&) = delete;

    // The nodes' bounds, joined with AdditionalBounds unless that has width 0 and height 0.
    Geometric::Rect Bounds() const override;
    void AddBoundsChanged(const Events::Handler<Events::EventArgs>& h) override { boundsChanged_ += h; }
    void RemoveBoundsChanged(const Events::Handler<Events::EventArgs>& h) override { boundsChanged_ -= h; }
    const Events::Lifetime& Lifetime() const override { return lifetime_; }

    Events::Multicast<Events::EventArgs>& BoundsChanged() { return boundsChanged_; }
    Events::Multicast<Events::EventArgs>& BasicBoundsChanged() { return basicBoundsChanged_; }
    Events::Multicast<Events::EventArgs>& AdditionalBoundsChanged() { return additionalBoundsChanged_; }

    const Geometric::Rect& AdditionalBounds() const { return additional_; }
    // Raises AdditionalBoundsChanged on a real change, then BoundsChanged when Bounds moved.
    void SetAdditionalBounds(const Geometric::Rect& r);

private:
    Geometric::IBounded& nodes_;
    Geometric::Rect additional_;
    Events::Multicast<Events::EventArgs> boundsChanged_, basicBoundsChanged_, additionalBoundsChanged_;
    Events::Subscription nodesChanged_;
    Events::Lifetime lifetime_;
};

}  // namespace Tarnwell::Diagrams::Controls
