#pragma once
#include "model/events/Event.h"
#include "model/geometry/Rect.h"

namespace Tarnwell::Diagrams::Geometric {

// An element with a bounding rectangle and its change notification.
class IBounded {
public:
    virtual ~IBounded() = default;
    virtual Rect Bounds() const = 0;
    virtual void AddBoundsChanged(const Events::Handler<Events::EventArgs>& h) = 0;
    virtual void RemoveBoundsChanged(const Events::Handler<Events::EventArgs>& h) = 0;
    virtual const Events::Lifetime& Lifetime() const = 0;
};

}  // namespace Tarnwell::Diagrams::Geometric
