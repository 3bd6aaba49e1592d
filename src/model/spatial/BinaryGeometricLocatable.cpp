#include "model/spatial/BinaryGeometricLocatable.h"

#include <algorithm>

namespace Tarnwell::Diagrams::Geometric {

namespace {

// Drops the last occurrence of h, as a multicast does; whether it was there.
bool DropLast(std::vector<EventHandler>& handlers, const EventHandler& h) {
    auto it = std::find(handlers.rbegin(), handlers.rend(), h);
    if (it == handlers.rend()) return false;
    handlers.erase(std::next(it).base());
    return true;
}

}  // namespace

void BinaryGeometricLocatable::Activate() {
    if (active_) return;
    active_ = true;
    elementAlive_ = element_->Lifetime().Watch();
    boundedAlive_ = bounded_->Lifetime().Watch();
    for (const EventHandler& h : depthHandlers_) element_->AddZChanged(h);
    for (const EventHandler& h : boundsHandlers_) bounded_->AddBoundsChanged(h);
}

void BinaryGeometricLocatable::Deactivate() {
    if (!active_) return;
    active_ = false;
    // An element that is gone keeps no handlers to take back.
    if (!boundedAlive_.expired())
        for (auto it = boundsHandlers_.rbegin(); it != boundsHandlers_.rend(); ++it) bounded_->RemoveBoundsChanged(*it);
    if (!elementAlive_.expired())
        for (auto it = depthHandlers_.rbegin(); it != depthHandlers_.rend(); ++it) element_->RemoveZChanged(*it);
    boundedAlive_.reset();
    elementAlive_.reset();
}

void BinaryGeometricLocatable::AddDepthChanged(const EventHandler& h) {
    depthHandlers_.push_back(h);
    if (active_ && !elementAlive_.expired()) element_->AddZChanged(h);
}

void BinaryGeometricLocatable::RemoveDepthChanged(const EventHandler& h) {
    if (!DropLast(depthHandlers_, h)) return;
    if (active_ && !elementAlive_.expired()) element_->RemoveZChanged(h);
}

void BinaryGeometricLocatable::AddBoundsChanged(const EventHandler& h) {
    boundsHandlers_.push_back(h);
    if (active_ && !boundedAlive_.expired()) bounded_->AddBoundsChanged(h);
}

void BinaryGeometricLocatable::RemoveBoundsChanged(const EventHandler& h) {
    if (!DropLast(boundsHandlers_, h)) return;
    if (active_ && !boundedAlive_.expired()) bounded_->RemoveBoundsChanged(h);
}

}  // namespace Tarnwell::Diagrams::Geometric
