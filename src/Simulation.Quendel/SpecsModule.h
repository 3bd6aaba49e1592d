#pragma once
#include <cstdint>

#include "GridRange.h"
#include "Specs.h"

namespace Simulation::Quendel {

namespace Detail {
// Keeps only what grid times need: the generator type is no business of a time sequence.
struct IntegTimeAt {
    double startTime;
    double dt;
    Method method;
    double operator()(std::int32_t n) const;
};
}  // namespace Detail

// The phase-0 grid times of a specs, computed afresh on every enumeration.
using IntegTimeRange = GridRange<Detail::IntegTimeAt>;

namespace SpecsModule {

// Number of iterations of the grid: ceiling((stop - start) / dt) + 1.
std::int32_t iterationCount(const Specs& specs);
// Phases per iteration: 1, 2 or 4 by method.
std::int32_t phaseCount(const Specs& specs);
[[noreturn]] void ThrowIncorrectPhase();

// Offset of phase k within an iteration; "Incorrect method and/or phase" for phases the method lacks.
inline double delta(const Specs& specs, std::int32_t phase) {
    if (phase == 0) return 0.0;
    switch (specs.Method) {
        case Method::Euler:
            break;
        case Method::RungeKutta2:
            if (phase == 1) return specs.DT;
            break;
        case Method::RungeKutta4:
            if (phase == 1 || phase == 2) return specs.DT * 0.5;
            if (phase == 3) return specs.DT;
            break;
    }
    ThrowIncorrectPhase();
}

// Time of grid point (n, k): (start + n * dt) + delta(k).
inline double integTime(const Specs& specs, std::int32_t n, std::int32_t k) {
    return (specs.StartTime + static_cast<double>(n) * specs.DT) + delta(specs, k);
}
IntegTimeRange integTimes(const Specs& specs);
// Rejects specs that no run can be made of (non-positive or NaN step, stop before start, a grid too
// large to index).
void validate(const Specs& specs);

}  // namespace SpecsModule
}  // namespace Simulation::Quendel
