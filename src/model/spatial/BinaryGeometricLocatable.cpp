#include "model/spatial/BinaryGeometricLocatable.h"

#include <algorithm>

namespace Tarnwell::Diagrams::Geometric {

void BinaryGeometricLocatable::Activate() {
    zRelay_ = Events::Subscribe<Events::EventArgs, IGeometric>(*element_, &IGeometric::AddZChanged,
                                                               &IGeometric::RemoveZChanged,
                                                               [this](Events::EventArgs& e) { depthChanged_.Invoke(e); });
    if (active_) return;
    active_ = true;
    boundedAlive_ = bounded_->Lifetime().Watch();
    for (const EventHandler& h : boundsHandlers_) bounded_->AddBoundsChanged(h);
}

void BinaryGeometricLocatable::Deactivate() {
    zRelay_.Reset();
    if (!active_) return;
    active_ = false;
    // An element that is gone keeps no handlers to take back.
    if (!boundedAlive_.expired())
        for (auto it = boundsHandlers_.rbegin(); it != boundsHandlers_.rend(); ++it) bounded_->RemoveBoundsChanged(*it);
    boundedAlive_.reset();
}

void BinaryGeometricLocatable::AddBoundsChanged(const EventHandler& h) {
    boundsHandlers_.push_back(h);
    if (active_ && !boundedAlive_.expired()) bounded_->AddBoundsChanged(h);
}

void BinaryGeometricLocatable::RemoveBoundsChanged(const EventHandler& h) {
    // The last occurrence, as a multicast removes it.
    auto it = std::find(boundsHandlers_.rbegin(), boundsHandlers_.rend(), h);
    if (it == boundsHandlers_.rend()) return;
    boundsHandlers_.erase(std::next(it).base());
    if (active_ && !boundedAlive_.expired()) bounded_->RemoveBoundsChanged(h);
}

}  // namespace Tarnwell::Diagrams::Geometric
