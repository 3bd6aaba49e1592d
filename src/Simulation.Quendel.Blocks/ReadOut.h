#pragma once
#include <memory>
#include <type_traits>
#include <utility>

#include "Simulation.Quendel/Computation.h"
#include "Simulation.Quendel/Signal.h"

namespace Simulation::Quendel::Blocks::Detail {

// An Eventive that reads g of a resource handle when invoked.
template <typename R, typename G>
auto ReadOut(R resource, G g) {
    using V = std::decay_t<decltype(g(resource))>;
    return Eventive<V>([resource = std::move(resource), g](const Point&) { return g(resource); });
}

// The published signal of a source with its values dropped.
template <typename V>
Signal<Unit> DroppedValue(const std::shared_ptr<SignalSource<V>>& source) {
    return SignalModule::Map([](const V&) { return Unit{}; }, source->Publish());
}

}  // namespace Simulation::Quendel::Blocks::Detail
