#include "RunModule.h"

namespace Simulation::Quendel {

namespace RunModule {
IntegPointRange integPoints(const Run& run) {
    return IntegPointRange(Detail::IntegPointAt{&run}, 0, SpecsModule::iterationCount(run.Specs));
}

Point integStartPoint(const Run& run) { return Point{&run, &run.Specs, run.Specs.StartTime, 0, 0, 0}; }

Point integStopPoint(const Run& run) {
    return Point{&run, &run.Specs, run.Specs.StopTime, 0, SpecsModule::iterationCount(run.Specs) - 1, 0};
}
}  // namespace RunModule

namespace PointModule {
IntegPointRange integPointsFrom(const Point& p) {
    return IntegPointRange(Detail::IntegPointAt{p.Run}, p.Phase == 0 ? p.Iteration : p.Iteration + 1,
                           SpecsModule::iterationCount(*p.Specs));
}
}  // namespace PointModule

}  // namespace Simulation::Quendel
