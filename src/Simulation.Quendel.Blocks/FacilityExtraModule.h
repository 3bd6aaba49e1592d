#pragma once
#include <string>

#include "Block.h"
#include "Facility.h"
#include "Simulation.Quendel/AttributeMap.h"
#include "Simulation.Quendel/Proc.h"

namespace Simulation::Quendel::Blocks::FacilityExtraModule {

// Preempt, where a displaced owner sent away (remove mode, or on its return) goes into the
// transfer chain carrying the time left of its hold (0 when it was not holding) under attribute.
Proc<Unit> PreemptMapViaTransfer(Transact<AttributeMap> x, bool priorityMode, bool removeMode,
                                 Block<Transact<AttributeMap>, Unit> transfer, std::string attribute,
                                 Facility<AttributeMap> facility);

}  // namespace Simulation::Quendel::Blocks::FacilityExtraModule
