#pragma once
#include "equation-language/computations/CompTerm.h"

namespace Tarnwell::Lang::Computations {

// The entities that a model creates without arguments: each creation makes a new entity every
// time its translation runs.
struct QueueEntity {
    static constexpr const char* Text = "Queue.create()";
    static constexpr const char* Prefix = "(create-queue-";
    static CompSignal Signal();
    static CompTranslation Translation();
    static CompTermPtr Term();
};
struct FacilityEntity {
    static constexpr const char* Text = "Facility.create()";
    static constexpr const char* Prefix = "(create-facility-";
    static CompSignal Signal();
    static CompTranslation Translation();
    static CompTermPtr Term();
};
struct MatchChainEntity {
    static constexpr const char* Text = "MatchChain.create()";
    static constexpr const char* Prefix = "(create-match-chain-";
    static CompSignal Signal();
    static CompTranslation Translation();
    static CompTermPtr Term();
};

}  // namespace Tarnwell::Lang::Computations
