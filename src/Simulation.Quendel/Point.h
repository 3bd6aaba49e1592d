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
    // Iteration * phase count + phase when the maker knows the point is on the run's grid (phase 0
    // for an event point): grid tables then read it without working it out. NoSlot otherwise.
    std::uint32_t Slot = NoSlot;

    static constexpr std::uint32_t NoSlot = 0xffffffffu;
};

namespace PointModule {
// The slot of grid point (n, k) of a run with the given phase count; NoSlot off the grid.
inline std::uint32_t gridSlot(std::int32_t n, std::int32_t k, std::int32_t phases) noexcept {
    if (n < 0 || k < 0 || k >= phases) return Point::NoSlot;
    const std::uint64_t slot = static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(phases) + static_cast<std::uint64_t>(k);
    return slot < Point::NoSlot ? static_cast<std::uint32_t>(slot) : Point::NoSlot;
}
}  // namespace PointModule

}  // namespace Simulation::Quendel
