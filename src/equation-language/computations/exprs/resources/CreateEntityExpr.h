#pragma once
#include "EntityKinds.h"
#include "equation-language/computations/exprs/NullaryExpr.h"

namespace Tarnwell::Lang::Computations::Exprs {

// The creation of a queue, facility or match chain.
template <typename Kind>
using CreateEntityExpr = NullaryExpr<Kind>;
using CreateQueueExpr = CreateEntityExpr<QueueEntity>;
using CreateFacilityExpr = CreateEntityExpr<FacilityEntity>;
using CreateMatchChainExpr = CreateEntityExpr<MatchChainEntity>;

}  // namespace Tarnwell::Lang::Computations::Exprs
