#pragma once
#include <memory>

#include "TransactId.h"

namespace Simulation::Quendel::Blocks {

// A transact: an identity and the value it carries. A cheap value: copies share the identity.
// Copies made by TransactModule::Split have a new identity and the same value; several records
// may pair one identity with different values.
template <typename T>
struct Transact {
    Ref<::Simulation::Quendel::Blocks::TransactId> TransactId;
    T Value;
};

}  // namespace Simulation::Quendel::Blocks
