/*
 * Builds the phase-0 grid points of a run: all of them, the first, the last, or those from a given
 * point on.
 */
#include "RunModule.h"

namespace Simulation::Quendel {

namespace RunModule {
IntegPointRange integPoints(const Run& run) {
    return IntegPointRange(Detail::IntegPointAt{&run, SpecsModule::phaseCount(run.Specs)}, 0, SpecsModule::iterationCount(run.Specs));
}

Point integStartPoint(const Run& run) { return Point{&run, &run.Specs, run.Specs.StartTime, 0, 0, 0, 0}; }

Point integStopPoint(const Run& run) {
    // Iterations count from 0, so a grid of 101 ends at 100.
    const std::int32_t n = SpecsModule::iterationCount(run.Specs) - 1;
    return Point{&run, &run.Specs, run.Specs.StopTime, 0, n, 0, PointModule::gridSlot(n, 0, SpecsModule::phaseCount(run.Specs))};
}
}  // namespace RunModule

namespace PointModule {
IntegPointRange integPointsFrom(const Point& p) {
    // Any phase other than 0 starts at the next iteration: phase 2 of iteration 5 gives 6.
    return IntegPointRange(Detail::IntegPointAt{p.Run, SpecsModule::phaseCount(*p.Specs)}, p.Phase == 0 ? p.Iteration : p.Iteration + 1,
                           SpecsModule::iterationCount(*p.Specs));
}
}  // namespace PointModule

}  // namespace Simulation::Quendel
