#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ExperimentFilePath.h"
#include "ExperimentFormatInfo.h"
#include "Simulation.Quendel.Results/ResultTransform.h"
#include "Simulation.Quendel/Specs.h"

namespace Simulation::Quendel::Experiments {

// The settings of a series of runs. The model layer sets Specs and RunCount before every start;
// the iteration works on its own copy, so later changes never reach a running experiment.
class Experiment {
public:
    Experiment();

    // 0 to 10, step 0.01, fourth-order Runge-Kutta, the simple generator.
    ::Simulation::Quendel::Specs Specs;
    // The identity by default.
    Results::ResultTransform Transform;
    std::int32_t RunCount = 1;
    ExperimentFilePath Directory = UniqueFilePath{"experiment"};
    std::string Title = "Simulation Experiment";
    std::string Description;
    bool Verbose = true;
    // Made over the current culture at construction.
    std::shared_ptr<const ExperimentFormatInfo> FormatInfo;
};

}  // namespace Simulation::Quendel::Experiments
