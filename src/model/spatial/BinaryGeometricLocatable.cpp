/*
 * Keeps an adapter's depth and bounds handlers and hands them on to the element and its bounds
 * while the adapter is active. Handlers added earlier are only recorded; Activate subscribes them,
 * and Deactivate takes them back in reverse. Both sides are watched through weak lifetimes, so
 * nothing is called on one that has expired. The slot's own handler is kept as a flag when it
 * comes first, and the others go to a vector made on demand.
 */
#include "model/spatial/BinaryGeometricLocatable.h"

#include <algorithm>

namespace Tarnwell::Diagrams::Geometric {

template <class F>
void BinaryGeometricLocatable::ForEachHandler(bool depth, F f) const {
    if (depth ? depthFromSlot_ : boundsFromSlot_) f(depth ? slot_.Depth.Get() : slot_.Bounds.Get());
    if (const HandlerVector* rest = Rest(depth))
        for (const EventHandler& h : *rest) f(h);
}

template <class F>
void BinaryGeometricLocatable::ForEachHandlerBackwards(bool depth, F f) const {
    if (const HandlerVector* rest = Rest(depth))
        for (auto it = rest->rbegin(); it != rest->rend(); ++it) f(*it);
    if (depth ? depthFromSlot_ : boundsFromSlot_) f(depth ? slot_.Depth.Get() : slot_.Bounds.Get());
}

// The flag stands for the first place in the order, so it is set only while no other handler of
// that kind is kept. The slot's handler coming later, or a second time, goes into the vector like
// any other.
void BinaryGeometricLocatable::AddHandler(bool depth, const EventHandler& h) {
    bool& fromSlot = depth ? depthFromSlot_ : boundsFromSlot_;
    const HandlerVector* rest = Rest(depth);
    // The slot's own handler, first of its kind: the index's, which needs no room of its own.
    if (!fromSlot && (rest == nullptr || rest->empty()) && (depth ? slot_.Depth.Is(h) : slot_.Bounds.Is(h))) {
        fromSlot = true;
        return;
    }
    (depth ? ApartPart().depth : ApartPart().bounds).push_back(h);
}

// The vector is searched before the flag because its handlers came later. With the slot's handler
// added twice, the first removal erases the vector's copy and the second clears the flag.
bool BinaryGeometricLocatable::RemoveLastHandler(bool depth, const EventHandler& h) {
    if (!h) return false;
    if (apart_) {
        HandlerVector& rest = depth ? apart_->depth : apart_->bounds;
        if (auto it = std::find(rest.rbegin(), rest.rend(), h); it != rest.rend()) {
            // A reverse iterator's base is one past its element, hence the step: for a match at
            // index 1 of 3, it.base() is index 2 and next(it).base() is index 1.
            rest.erase(std::next(it).base());
            return true;
        }
    }
    bool& fromSlot = depth ? depthFromSlot_ : boundsFromSlot_;
    if (!fromSlot || !(depth ? slot_.Depth.Is(h) : slot_.Bounds.Is(h))) return false;
    fromSlot = false;
    return true;
}

void BinaryGeometricLocatable::Activate() {
    if (active_) return;
    active_ = true;
    elementAlive_ = element_->Lifetime().Watch();
    // An element mostly is its own bounds: one watch serves both.
    boundedApart_ = &bounded_->Lifetime() != &element_->Lifetime();
    if (boundedApart_) ApartPart().boundedAlive = bounded_->Lifetime().Watch();
    ForEachHandler(true, [this](const EventHandler& h) { element_->AddZChanged(h); });
    ForEachHandler(false, [this](const EventHandler& h) { bounded_->AddBoundsChanged(h); });
    HintIndex();
}

// Inside a batch, an index's handler notes the item without a look at its entry: what it reads
// is its own cell in the slot, what that holds, and the adapter's bounds source, on one line.
void BinaryGeometricLocatable::HintIndex() {
    if (!active_ || BoundedExpired()) return;
    if (slot_.Owner == nullptr) {
        bounded_->HintBoundsListener(this, nullptr, 0);
        return;
    }
    bounded_->HintBoundsListener(this, this, 64);
}

void BinaryGeometricLocatable::Deactivate() {
    if (!active_) return;
    active_ = false;
    // Read before the watches are reset below, after which it would count as expired.
    const bool boundedAlive = !BoundedExpired();
    if (boundedAlive) bounded_->HintBoundsListener(this, nullptr, 0);
    // An element that is gone keeps no handlers to take back.
    if (boundedAlive)
        ForEachHandlerBackwards(false, [this](const EventHandler& h) { bounded_->RemoveBoundsChanged(h); });
    if (!elementAlive_.expired())
        ForEachHandlerBackwards(true, [this](const EventHandler& h) { element_->RemoveZChanged(h); });
    if (apart_) apart_->boundedAlive.reset();
    elementAlive_.reset();
}

bool BinaryGeometricLocatable::LetGo() {
    Deactivate();
    // boundedApart_ must fall together with apart_, which BoundedExpired dereferences while the
    // flag is set.
    depthFromSlot_ = boundsFromSlot_ = boundedApart_ = false;
    apart_.reset();
    return slot_.Shared();
}

void BinaryGeometricLocatable::AddDepthChanged(const EventHandler& h) {
    if (!h) return;
    AddHandler(true, h);
    if (active_ && !elementAlive_.expired()) element_->AddZChanged(h);
}

void BinaryGeometricLocatable::RemoveDepthChanged(const EventHandler& h) {
    // A handler not recorded here stops at this point, so the element is not asked to drop one
    // this adapter never handed on.
    if (!RemoveLastHandler(true, h)) return;
    if (active_ && !elementAlive_.expired()) element_->RemoveZChanged(h);
}

void BinaryGeometricLocatable::AddBoundsChanged(const EventHandler& h) {
    if (!h) return;
    AddHandler(false, h);
    if (active_ && !BoundedExpired()) bounded_->AddBoundsChanged(h);
    // The slot's Owner can change through Slot() without a call here, so the hint is worked out
    // again.
    HintIndex();
}

void BinaryGeometricLocatable::RemoveBoundsChanged(const EventHandler& h) {
    if (!RemoveLastHandler(false, h)) return;
    if (active_ && !BoundedExpired()) bounded_->RemoveBoundsChanged(h);
    HintIndex();
}

}  // namespace Tarnwell::Diagrams::Geometric
