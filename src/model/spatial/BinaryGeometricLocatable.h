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
class BinaryGeometricLocatable final : public Locators::ILocatable,
                                       public Locators::ILocatableIrregularly {
public:
    BinaryGeometricLocatable(IGeometric& element, IBounded& bounded, std::any handle = {})
        : element_(&element), bounded_(&bounded), handle_(std::move(handle)) {}
    ~BinaryGeometricLocatable() override { Deactivate(); }
    BinaryGeometricLocatable(const BinaryGeometricLocatable&) = delete;
    BinaryGeometricLocatable& operator=(const BinaryGeometricLocatable&) = delete;

    IGeometric& Element() const { return *element_; }
    // The collection's handle of the element, kept here so that a query reaches it directly.
    const std::any& Handle() const { return handle_; }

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

private:
    // Hints the element at the slot while an index holds it there and the adapter is active.
    void HintIndex();
    // Handlers in the order they came. An index adds one of each kind: the first is kept in
    // place and the rest made only when a second comes, so that the tens of thousands of
    // adapters of a diagram shown allocate no list and keep one word for it.
    class HandlerList {
    public:
        void Add(const EventHandler& h) {
            if (!first_) {
                first_ = h;
                return;
            }
            Rest().push_back(h);
        }
        // Drops the last occurrence of h, as a multicast does; whether it was there.
        bool RemoveLast(const EventHandler& h);
        template <class F>
        void ForEach(F f) const {
            if (!first_) return;
            f(first_);
            if (rest_)
                for (const EventHandler& h : *rest_) f(h);
        }
        template <class F>
        void ForEachBackwards(F f) const {
            if (rest_)
                for (auto it = rest_->rbegin(); it != rest_->rend(); ++it) f(*it);
            if (first_) f(first_);
        }

    private:
        std::vector<EventHandler>& Rest() {
            if (!rest_) rest_ = std::make_unique<std::vector<EventHandler>>();
            return *rest_;
        }
        // Empty only while the rest is empty too.
        EventHandler first_;
        std::unique_ptr<std::vector<EventHandler>> rest_;
    };

    IGeometric* element_;
    IBounded* bounded_;
    std::any handle_;
    Locators::LocationSlot slot_;
    // The depth and bounds handlers; on the element too while active.
    HandlerList depthHandlers_;
    HandlerList boundsHandlers_;
    // Set while active: whether the element still exists.
    std::weak_ptr<const char> elementAlive_;
    std::weak_ptr<const char> boundedAlive_;
    bool active_ = false;
    bool marked_ = false;
};

}  // namespace Tarnwell::Diagrams::Geometric
