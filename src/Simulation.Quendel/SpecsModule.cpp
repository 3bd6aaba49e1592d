/*
 * Derives the integration grid from the specs and refuses specs that give no usable one. The
 * counts assume validated specs, since they check neither the step nor the interval themselves.
 */
#include "SpecsModule.h"

#include <cmath>
#include <stdexcept>

#include "platform/Checked.h"

namespace Simulation::Quendel {

namespace SpecsModule {

std::int32_t iterationCount(const Specs& specs) {
    // Rounds a partial last step up, then counts the start point too: from 0 to 1 with step 0.3,
    // 3.33 becomes 4 and the result is 5. Equal start and stop times give 1.
    double n = std::ceil((specs.StopTime - specs.StartTime) / specs.DT);
    return Tarnwell::Checked::WrapAdd(Tarnwell::Checked::TruncateToInt32(n), 1);
}

std::int32_t phaseCount(const Specs& specs) {
    switch (specs.Method) {
        case Method::Euler: return 1;
        case Method::RungeKutta2: return 2;
        case Method::RungeKutta4: return 4;
    }
    throw std::runtime_error("Incorrect method and/or phase");
}

void ThrowIncorrectPhase() { throw std::runtime_error("Incorrect method and/or phase"); }

IntegTimeRange integTimes(const Specs& specs) {
    return IntegTimeRange(Detail::IntegTimeAt{specs.StartTime, specs.DT, specs.Method}, 0, iterationCount(specs));
}

void validate(const Specs& specs) {
    // The negated comparison also refuses a NaN step.
    if (!(specs.DT > 0.0) || std::isinf(specs.DT))
        throw std::runtime_error("The integration time step must be a positive finite number.");
    if (!std::isfinite(specs.StartTime) || !std::isfinite(specs.StopTime))
        throw std::runtime_error("The start and stop times must be finite numbers.");
    if (specs.StopTime < specs.StartTime)
        throw std::runtime_error("The stop time cannot be less than the start time.");
    double n = std::ceil((specs.StopTime - specs.StartTime) / specs.DT);
    // Keeps steps times phases within int32, with room for the extra point; four phases allow n up
    // to 536870911. An interval that overflows to infinity fails here too.
    if (!(n < 2147483646.0 / phaseCount(specs)))
        throw std::runtime_error("The integration time step is too small for the simulation interval.");
}

}  // namespace SpecsModule

double Detail::IntegTimeAt::operator()(std::int32_t n) const {
    Specs specs;
    specs.StartTime = startTime;
    specs.DT = dt;
    specs.Method = method;
    return SpecsModule::integTime(specs, n, 0);
}

}  // namespace Simulation::Quendel
