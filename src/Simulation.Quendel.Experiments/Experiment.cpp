/*
 * Gives a new experiment its default specs and a format provider over the current format
 * information.
 */
#include "Experiment.h"

namespace Simulation::Quendel::Experiments {

Experiment::Experiment()
    : Specs{0.0, 10.0, 0.01, Method::RungeKutta4, SimpleGenerator{}},
      FormatInfo(std::make_shared<const ExperimentFormatInfo>(Results::ResultFormatInfo::CurrentInfo())) {}

}  // namespace Simulation::Quendel::Experiments
