#pragma once
#include <any>
#include <cstdint>
#include <unordered_map>

#include "model/events/Event.h"
#include "model/geometry/Point.h"
#include "model/geometry/Rect.h"

namespace Tarnwell::Diagrams::Geometric {

using EventHandler = Events::Handler<Events::EventArgs>;

// An element's scratch table: the address of a key object owned by whoever stores the entry,
// mapped to any value. Collections keep their per-element entries here.
using TagDictionary = std::unordered_map<const void*, std::any>;

// An element in the diagram's coordinate space, as hit tests see it.
class IGeometric {
public:
    virtual ~IGeometric() = default;
    // Shared with the node that owns the element.
    virtual TagDictionary& Tags() = 0;
    virtual std::int32_t Z() const = 0;
    virtual void AddZChanged(const EventHandler& h) = 0;
    virtual void RemoveZChanged(const EventHandler& h) = 0;
    virtual bool Intersects(const Rect& rect) const = 0;
    virtual bool Intersects(const Point& point) const = 0;
    virtual const Events::Lifetime& Lifetime() const = 0;
};

}  // namespace Tarnwell::Diagrams::Geometric
