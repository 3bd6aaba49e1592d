#pragma once
#include <cstdint>

#include "Point.h"
#include "Run.h"
#include "SpecsModule.h"

namespace Simulation::Quendel {

namespace Detail {
struct IntegPointAt {
    const Run* run;
    std::int32_t phases;
    Point operator()(std::int32_t n) const {
        return Point{run, &run->Specs, SpecsModule::integTime(run->Specs, n, 0), 0, n, 0, PointModule::gridSlot(n, 0, phases)};
    }
};
}  // namespace Detail

// Phase-0 grid points of a run from a first iteration on, computed afresh on every enumeration.
using IntegPointRange = GridRange<Detail::IntegPointAt>;

namespace RunModule {
IntegPointRange integPoints(const Run& run);
Point integStartPoint(const Run& run);
Point integStopPoint(const Run& run);
}  // namespace RunModule

namespace PointModule {
// Phase-0 grid points from this point on: from its own iteration at phase 0, else from the next.
IntegPointRange integPointsFrom(const Point& p);
// The phase-0 grid point of p's iteration, keeping p's priority.
inline Point gridPoint(const Point& p) {
    return Point{p.Run, p.Specs, SpecsModule::integTime(*p.Specs, p.Iteration, 0), p.Priority, p.Iteration, 0,
                 gridSlot(p.Iteration, 0, SpecsModule::phaseCount(*p.Specs))};
}
// The grid point (n, k) of p's run, keeping p's priority.
inline Point gridPoint(const Point& p, std::int32_t n, std::int32_t k) {
    return Point{p.Run, p.Specs, SpecsModule::integTime(*p.Specs, n, k), p.Priority, n, k,
                 gridSlot(n, k, SpecsModule::phaseCount(*p.Specs))};
}
}  // namespace PointModule

}  // namespace Simulation::Quendel
