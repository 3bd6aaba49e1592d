#pragma once
#include <cstdint>

#include "Specs.h"

namespace Simulation::Quendel {

class Run;

// A moment of a run. Grid points have phases 0 .. phaseCount - 1; points made by the event queue
// have phase -1. Passed by reference and never kept beyond its run.
struct Point {
    const ::Simulation::Quendel::Run* Run = nullptr;
    const ::Simulation::Quendel::Specs* Specs = nullptr;
    double Time = 0.0;
    std::int32_t Priority = 0;
    std::int32_t Iteration = 0;
    std::int32_t Phase = 0;
};

}  // namespace Simulation::Quendel
