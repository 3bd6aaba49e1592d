#pragma once
#include <cstdint>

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
    // Where a listener to the bounds keeps what its handler reads first (bytes from memory on),
    // so that a mass move can ask for it ahead of the change; a null memory takes the hint back
    // when it is still the listener's. Only a hint: it changes nothing.
    virtual void HintBoundsListener(const void* listener, const void* memory, std::uint32_t bytes) {
        (void)listener;
        (void)memory;
        (void)bytes;
    }
};

}  // namespace Tarnwell::Diagrams::Geometric
