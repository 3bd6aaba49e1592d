#pragma once
#include <any>
#include <memory>
#include <utility>
#include <vector>

#include "model/events/Event.h"
#include "model/geometry/IBounded.h"
#include "model/geometry/IGeometric.h"
#include "model/spatial/ILocatable.h"
#include "platform/Prefetch.h"

namespace Tarnwell::Diagrams::Geometric {

namespace Locators = Tarnwell::Geometric::Locators;

// A diagram element as the spatial index sees it: its tags are the context, its Z order the
// depth, and while active it relays the element's Z and bounds changes as its own. Both kinds
// of handlers are handed on to the element itself while it is active: a mass move raises tens
// of thousands of bounds changes, and a relay per change would call through a second list; a
// diagram shown makes tens of thousands of adapters, and a relay each would be one more
// subscription apiece.
//
// An adapter starts a cache line, which holds all that a bounds change inside a batch reads of
// it: the call of the slot's bounds cell, what the cell holds and where the bounds are read.
class alignas(64) BinaryGeometricLocatable final : public Locators::ILocatable, public Locators::ILocatableIrregularly {
public:
    // An empty handle keeps no room: a holder whose handle is the element itself finds it again.
    BinaryGeometricLocatable(IGeometric& element, IBounded& bounded, std::any handle = {})
        : bounded_(&bounded),
          element_(&element) {
        if (handle.has_value()) ApartPart().handle = std::move(handle);
    }
    ~BinaryGeometricLocatable() override { Deactivate(); }
    BinaryGeometricLocatable(const BinaryGeometricLocatable&) = delete;
    BinaryGeometricLocatable& operator=(const BinaryGeometricLocatable&) = delete;

    IGeometric& Element() const { return *element_; }
    // The collection's handle of the element, kept here so that a query reaches it directly.
    const std::any& Handle() const {
        static const std::any none;
        return apart_ ? apart_->handle : none;
    }

    TagDictionary& Context() override { return element_->Tags(); }
    void AddDepthChanged(const EventHandler& h) override;
    void RemoveDepthChanged(const EventHandler& h) override;
    void AddBoundsChanged(const EventHandler& h) override;
    void RemoveBoundsChanged(const EventHandler& h) override;
    std::int32_t Depth() const override { return element_->Z(); }
    Locators::LocationSlot* Slot() override { return &slot_; }
    Utils::RectangleD Bounds() const override { return bounded_->Bounds().ToRectangle(); }
    void PrefetchBounds() const override { PrefetchLines(bounded_, 3 * 64); }
    Locators::BoundsSource BoundsFrom() const override {
        return {[](const void* bounded) { return static_cast<const IBounded*>(bounded)->Bounds().ToRectangle(); },
                bounded_};
    }
    bool Intersects(const Utils::RectangleD& rect) const override {
        return element_->Intersects(Rect::FromRectangle(rect));
    }
    bool Intersects(const Utils::PointD& point) const override { return element_->Intersects(Point::FromPoint(point)); }

    void Activate();
    void Deactivate();
    // A mark for the holder's walks over its adapters, clear unless one is under way.
    bool Marked() const { return marked_; }
    void SetMarked(bool marked) { marked_ = marked; }
    // Asks for what leaving the index reads past the adapter itself: the leaf of the index that
    // holds it in the adapter's slot. Touches nothing of the element, which may be gone.
    void PrefetchLeave() const {
        if (slot_.Owner != nullptr) __builtin_prefetch(slot_.Entry.Leaf);
    }
    // For an inactive adapter about to go: lets go of its handlers and its handle. Whether a
    // handler from its slot is still out even so (held by a list being invoked), when its memory
    // must stay until none is.
    bool LetGo();
    // Whether a handler from the slot is still out.
    bool SlotShared() const { return slot_.Shared(); }

private:
    // Hints the element at the slot while an index holds it there and the adapter is active.
    void HintIndex();
    // The handlers of one kind that the element is not told of through the slot's own cell.
    using HandlerVector = std::vector<EventHandler>;
    // Set when the element lives apart from its bounds, either kind has handlers past the
    // slot's, or the holder keeps a handle: what only those need.
    struct Apart {
        HandlerVector depth, bounds;
        std::weak_ptr<const char> boundedAlive;
        std::any handle;
    };
    // Handlers in the order they came: the slot's own first, when it came first (the index's,
    // the rule, kept as no more than a flag), then the rest.
    template <class F>
    void ForEachHandler(bool depth, F f) const;
    template <class F>
    void ForEachHandlerBackwards(bool depth, F f) const;
    void AddHandler(bool depth, const EventHandler& h);
    // Drops the last occurrence of h, as a multicast does; whether it was there.
    bool RemoveLastHandler(bool depth, const EventHandler& h);
    Apart& ApartPart() {
        if (!apart_) apart_ = std::make_unique<Apart>();
        return *apart_;
    }
    const HandlerVector* Rest(bool depth) const {
        return apart_ ? (depth ? &apart_->depth : &apart_->bounds) : nullptr;
    }
    bool BoundedExpired() const { return boundedApart_ ? apart_->boundedAlive.expired() : elementAlive_.expired(); }

    IBounded* bounded_;
    Locators::LocationSlot slot_;
    IGeometric* element_;
    std::unique_ptr<Apart> apart_;
    // Set while active: whether the element (and its bounds, unless they live apart) still exists.
    std::weak_ptr<const char> elementAlive_;
    bool active_ = false;
    bool marked_ = false;
    // The first handler of each kind is the slot's own.
    bool depthFromSlot_ = false;
    bool boundsFromSlot_ = false;
    // The bounds' lifetime is not the element's: its watch is kept apart.
    bool boundedApart_ = false;
};

}  // namespace Tarnwell::Diagrams::Geometric
