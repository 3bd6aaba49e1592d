#pragma once
#include <cstdint>
#include <memory>

#include "IQueueStorage.h"
#include "Simulation.Quendel/ProcId.h"

namespace Simulation::Quendel::Blocks {

// The synchronisation state shared by a transact and all its copies: the member waiting to
// assemble the family and the members gathered so far. Always held by a shared pointer; its
// identity is its unique id.
struct AssemblySet {
    std::uint64_t UniqueId = 0;
    // The process of the member waiting at an assemble operation.
    Ref<::Simulation::Quendel::ProcId> AssemblingTransact;
    // Members still to arrive at the assemble operation; 0 when none is under way.
    std::int32_t AssemblingCounter = 0;
    // The processes of the members that arrived at the gather operation.
    std::shared_ptr<IQueueStorage<Ref<::Simulation::Quendel::ProcId>>> GatheringTransacts;
    // Members still to arrive at the gather operation; 0 when none is under way.
    std::int32_t GatheringCounter = 0;
};

namespace AssemblySetOperations {
// Each invocation makes a new set for the run.
const Simulation<std::shared_ptr<AssemblySet>>& Create();
std::shared_ptr<AssemblySet> New(const Run& run);
}  // namespace AssemblySetOperations

namespace AssemblySetModule {
inline const Simulation<std::shared_ptr<AssemblySet>>& Create() { return AssemblySetOperations::Create(); }
}  // namespace AssemblySetModule

}  // namespace Simulation::Quendel::Blocks
