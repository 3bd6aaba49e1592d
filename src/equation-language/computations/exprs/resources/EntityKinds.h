#pragma once

namespace Tarnwell::Lang::Computations {

// The entities that a model creates without arguments; the tags of the creation terms and
// expressions.
struct QueueEntity;
struct FacilityEntity;
struct MatchChainEntity;

}  // namespace Tarnwell::Lang::Computations
