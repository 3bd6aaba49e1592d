#include "model/spatial/BinaryGeometricLocatable.h"

#include <algorithm>

namespace Tarnwell::Diagrams::Geometric {

bool BinaryGeometricLocatable::HandlerList::RemoveLast(const EventHandler& h) {
    if (!h) return false;
    if (rest_) {
        if (auto it = std::find(rest_->rbegin(), rest_->rend(), h); it != rest_->rend()) {
            rest_->erase(std::next(it).base());
            return true;
        }
    }
    if (!(first_ == h)) return false;
    if (!rest_ || rest_->empty()) {
        first_ = EventHandler();
    } else {
        first_ = rest_->front();
        rest_->erase(rest_->begin());
    }
    return true;
}

void BinaryGeometricLocatable::Activate() {
    if (active_) return;
    active_ = true;
    elementAlive_ = element_->Lifetime().Watch();
    boundedAlive_ = bounded_->Lifetime().Watch();
    depthHandlers_.ForEach([this](const EventHandler& h) { element_->AddZChanged(h); });
    boundsHandlers_.ForEach([this](const EventHandler& h) { bounded_->AddBoundsChanged(h); });
    HintIndex();
}

// Inside a batch, an index's handler notes the item without a look at the adapter: what it
// reads first is its own cell, the call and what it holds (four words past the cell's header).
void BinaryGeometricLocatable::HintIndex() {
    if (!active_ || boundedAlive_.expired()) return;
    if (slot_.Owner == nullptr || !slot_.Entry.BoundsHandler) {
        bounded_->HintBoundsListener(this, nullptr, 0);
        return;
    }
    constexpr std::uint32_t CellBytes = 56;
    bounded_->HintBoundsListener(this, slot_.Entry.BoundsHandler.Address(), CellBytes);
}

void BinaryGeometricLocatable::Deactivate() {
    if (!active_) return;
    active_ = false;
    if (!boundedAlive_.expired()) bounded_->HintBoundsListener(this, nullptr, 0);
    // An element that is gone keeps no handlers to take back.
    if (!boundedAlive_.expired())
        boundsHandlers_.ForEachBackwards([this](const EventHandler& h) { bounded_->RemoveBoundsChanged(h); });
    if (!elementAlive_.expired())
        depthHandlers_.ForEachBackwards([this](const EventHandler& h) { element_->RemoveZChanged(h); });
    boundedAlive_.reset();
    elementAlive_.reset();
}

void BinaryGeometricLocatable::AddDepthChanged(const EventHandler& h) {
    if (!h) return;
    depthHandlers_.Add(h);
    if (active_ && !elementAlive_.expired()) element_->AddZChanged(h);
}

void BinaryGeometricLocatable::RemoveDepthChanged(const EventHandler& h) {
    if (!depthHandlers_.RemoveLast(h)) return;
    if (active_ && !elementAlive_.expired()) element_->RemoveZChanged(h);
}

void BinaryGeometricLocatable::AddBoundsChanged(const EventHandler& h) {
    if (!h) return;
    boundsHandlers_.Add(h);
    if (active_ && !boundedAlive_.expired()) bounded_->AddBoundsChanged(h);
    HintIndex();
}

void BinaryGeometricLocatable::RemoveBoundsChanged(const EventHandler& h) {
    if (!boundsHandlers_.RemoveLast(h)) return;
    if (active_ && !boundedAlive_.expired()) bounded_->RemoveBoundsChanged(h);
    HintIndex();
}

}  // namespace Tarnwell::Diagrams::Geometric
