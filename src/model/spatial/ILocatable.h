#pragma once
#include <cstdint>

#include "model/events/EmbeddedHandler.h"
#include "model/events/Event.h"
#include "model/geometry/IGeometric.h"
#include "model/utils/PointD.h"
#include "model/utils/RectangleD.h"

namespace Tarnwell::Geometric::Locators {

using Context = Diagrams::Geometric::TagDictionary;

namespace Trees {
class Tree;
class Node;
}  // namespace Trees

class BinaryAllocation;
class ILocatable;

// Where an allocation keeps an item: its tree and leaf.
struct LocationEntry {
    Trees::Tree* Tree = nullptr;
    Trees::Node* Leaf = nullptr;
    // The placing of moved items that last took this one: an item noted as moved more than once
    // is placed once.
    std::uint32_t Placing = 0;
};

// An entry kept in the item's Context, with the handlers the allocation listens with.
struct ContextEntry {
    LocationEntry Entry;
    Events::Handler<Events::EventArgs> DepthHandler;
    Events::Handler<Events::EventArgs> BoundsHandler;
};

// What an allocation's handlers of an item hold: the allocation and the item.
struct DepthRelay {
    BinaryAllocation* Owner = nullptr;
    ILocatable* Item = nullptr;
    void operator()(Events::EventArgs& e) const;
};
struct BoundsRelay {
    BinaryAllocation* Owner = nullptr;
    ILocatable* Item = nullptr;
    void operator()(Events::EventArgs& e) const;
};

// A way to read an item's bounds from the memory they live in, which a change of them has at
// hand, rather than through the item: a function and what it reads.
struct BoundsSource {
    Utils::RectangleD (*Read)(const void* from) = nullptr;
    const void* From = nullptr;
    Utils::RectangleD operator()() const { return Read(From); }
};

// Room in the item for the entry of the first allocation that holds it and for the cells of
// its two handlers, found without a lookup in the Context and made without an allocation. Only
// allocations touch it. The cells are made afresh for each owner, and only while no list holds
// them any more; the item's memory outlives every handler taken from them.
struct LocationSlot {
    LocationSlot() = default;
    LocationSlot(const LocationSlot&) = delete;
    LocationSlot& operator=(const LocationSlot&) = delete;

    // First: what a mass move reads of the slot, on the line of the item that reads it.
    Events::EmbeddedHandler<Events::EventArgs, BoundsRelay> Bounds;
    const void* Owner = nullptr;
    LocationEntry Entry;
    Events::EmbeddedHandler<Events::EventArgs, DepthRelay> Depth;
    // Whether a handler taken from the cells is still out.
    bool Shared() const { return Bounds.Shared() || Depth.Shared(); }
};

// Something the spatial index can hold: a depth, bounds, and events after either changed. Every
// allocation that holds the item keeps its entry in the item's Context under the allocation.
// An item must leave its allocations before it is destroyed.
class ILocatable {
public:
    virtual ~ILocatable() = default;
    virtual Locators::Context& Context() = 0;
    virtual void AddDepthChanged(const Events::Handler<Events::EventArgs>& h) = 0;
    virtual void RemoveDepthChanged(const Events::Handler<Events::EventArgs>& h) = 0;
    virtual void AddBoundsChanged(const Events::Handler<Events::EventArgs>& h) = 0;
    virtual void RemoveBoundsChanged(const Events::Handler<Events::EventArgs>& h) = 0;
    virtual std::int32_t Depth() const = 0;
    virtual Utils::RectangleD Bounds() const = 0;
    // The item's own slot, or none: the entries then all live in the Context.
    virtual LocationSlot* Slot() { return nullptr; }
    // Asks for the memory that reading the bounds touches beyond the item itself, a while
    // before they are read; changes nothing.
    virtual void PrefetchBounds() const {}
    // Where the bounds are read from the memory they live in; the same bounds as Bounds(), for as
    // long as the item exists.
    virtual BoundsSource BoundsFrom() const {
        return {[](const void* item) { return static_cast<const ILocatable*>(item)->Bounds(); }, this};
    }
};

// An item whose shape is not its bounds: a query reports it only when its own test agrees too.
class ILocatableIrregularly {
public:
    virtual ~ILocatableIrregularly() = default;
    virtual bool Intersects(const Utils::RectangleD& rect) const = 0;
    virtual bool Intersects(const Utils::PointD& point) const = 0;
};

}  // namespace Tarnwell::Geometric::Locators
