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

namespace Detail {
// Drops a reference to a transact's identity, which a transact's frame usually holds last: the
// identity is of one final type, so it is destroyed in line rather than through a virtual call.
[[gnu::always_inline]] inline void ReleaseTransactId(::Simulation::Quendel::Blocks::TransactId* tid) noexcept {
    if (tid && tid->DropRef()) delete tid;
}
}  // namespace Detail

}  // namespace Simulation::Quendel::Blocks
