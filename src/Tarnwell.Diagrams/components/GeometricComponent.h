#pragma once
#include <cstdint>

#include "Tarnwell.Diagrams/components/Component.h"
#include "model/events/Event.h"
#include "model/geometry/IBounded.h"
#include "model/geometry/IGeometric.h"
#include "model/geometry/MovingBulk.h"
#include "platform/Prefetch.h"

namespace Tarnwell::Diagrams::Components {

class GeometricComponent;

// The rectangle that a reallocation computes.
struct AllocateEventArgs : Events::EventArgs {
    Geometric::Rect Bounds;
    // Set when the reallocation settles a node that a bulk moved: every target of the bulk
    // already stands where the drag put it, and the bulk notes who was placed after it.
    Geometric::MovingBulk* Settling = nullptr;
    // The component reallocating: one handler can serve every component it watches.
    GeometricComponent* Source = nullptr;
};
using AllocateEventHandler = Events::Handler<AllocateEventArgs>;

// Gives its node bounds and a Z order for the spatial index and hit tests. The bounds are
// recomputed when the node joins a graph and whenever its kind calls Reallocate; they are not
// stored in the file. Z is stored as the child element "z".
class GeometricComponent : public Component, public Geometric::IBounded, public Geometric::IGeometric {
public:
    explicit GeometricComponent(ComponentNode& node) : Component(node) {}

    virtual std::int32_t DefaultZ() const { return 0; }
    // The closed rectangles overlap; touching edges count.
    bool Intersects(const Geometric::Rect& rect) const override;
    // The point lies inside or on the border.
    bool Intersects(const Geometric::Point& point) const override;

    Geometric::Rect Bounds() const override { return bounds_; }
    // Asks for the memory that reading the bounds touches, a while before they are read.
    void PrefetchBounds() const {
        __builtin_prefetch(this);
        __builtin_prefetch(&bounds_);
    }
    // Asks for what the hinted listener to the bounds reads first when they change.
    void PrefetchBoundsListener() const noexcept { PrefetchLines(listenerMemory_, listenerBytes_); }
    void HintBoundsListener(const void* listener, const void* memory, std::uint32_t bytes) override {
        if (memory == nullptr && listener != listener_) return;
        listener_ = memory == nullptr ? nullptr : listener;
        listenerMemory_ = memory;
        listenerBytes_ = memory == nullptr ? 0 : bytes;
    }
    std::int32_t Z() const override { return z_; }
    Geometric::TagDictionary& Tags() override;

    // Computes the bounds: allocate, allocated, the bounds changed only when they differ, then
    // reallocated. The bulk, if any, is the one whose move the node settles (AllocateEventArgs).
    void Reallocate(Geometric::MovingBulk* settling = nullptr);

    void AddBoundsChanged(const Events::Handler<Events::EventArgs>& h) override { boundsChanged_ += h; }
    void RemoveBoundsChanged(const Events::Handler<Events::EventArgs>& h) override { boundsChanged_ -= h; }
    void AddZChanged(const Events::Handler<Events::EventArgs>& h) override { zChanged_ += h; }
    void RemoveZChanged(const Events::Handler<Events::EventArgs>& h) override { zChanged_ -= h; }
    const Events::Lifetime& Lifetime() const override { return lifetime_; }
    // The bounds-changed handlers receive the AllocateEventArgs of the reallocation.
    Events::Multicast<Events::EventArgs>& BoundsChanged() { return boundsChanged_; }
    Events::Multicast<AllocateEventArgs>& Allocate() { return allocate_; }
    Events::Multicast<AllocateEventArgs>& Allocated() { return allocated_; }
    Events::Multicast<AllocateEventArgs>& Reallocated() { return reallocated_; }

    void WriteContents(::Tarnwell::Xml::XmlWriter& writer) override;
    Xml::XmlReaderOf<Xml::Nothing> InnerContentsReader() override;
    void UnsafeInitContents() override { z_ = DefaultZ(); }
    void UnsafeCopyContents(const Component& source) override;
    void Activate() override { Reallocate(); }

protected:
    // Node kinds compute the bounds into args.Bounds here.
    virtual void OnAllocate(AllocateEventArgs& args) { allocate_.Invoke(args); }
    virtual void OnAllocated(AllocateEventArgs& args) { allocated_.Invoke(args); }
    virtual void OnReallocated(AllocateEventArgs& args) { reallocated_.Invoke(args); }

private:
    Events::Multicast<AllocateEventArgs> allocate_, allocated_, reallocated_;
    Events::Multicast<Events::EventArgs> boundsChanged_, zChanged_;
    std::int32_t z_ = 0;
    std::uint32_t listenerBytes_ = 0;
    Geometric::Rect bounds_;
    const void* listener_ = nullptr;
    const void* listenerMemory_ = nullptr;
    Events::Lifetime lifetime_;
};

}  // namespace Tarnwell::Diagrams::Components
