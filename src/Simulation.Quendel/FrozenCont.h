#pragma once
#include <optional>

#include "Computation.h"
#include "ContParams.h"

namespace Simulation::Quendel {

// A continuation kept while its process waits for something: unfreezing (invoking Comp) gives it
// at most once, and gives nothing once the chain's cancellation has taken it.
template <typename T>
class FrozenCont {
public:
    explicit FrozenCont(Eventive<std::optional<ContParams<T>>> comp) : Comp(std::move(comp)) {}

    Eventive<std::optional<ContParams<T>>> Comp;
};

}  // namespace Simulation::Quendel
