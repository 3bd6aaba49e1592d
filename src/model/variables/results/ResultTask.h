#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Simulation.Quendel.Experiments/Experiment.h"
#include "Simulation.Quendel.Experiments/ExperimentWriter.h"
#include "Simulation.Quendel.Experiments/IExperimentProvider.h"
#include "model/variables/results/ResultTaskFwd.h"

namespace Tarnwell::Results {

enum class ResultTaskMode : std::int32_t { Interactive = 0, Batch = 1 };

// The texts of the task modes in the run specifications of project files.
namespace ResultTaskModeConverter {
// "Invalid argument: " and the number for a value outside the enumeration.
std::string ToString(ResultTaskMode mode);
// Exactly "Interactive" or "Batch"; anything else is "Invalid argument: " and the text.
ResultTaskMode FromString(std::string_view text);
}  // namespace ResultTaskModeConverter

// One launch of a run, built by the shell and not changed afterwards.
struct ResultTask {
    ::Simulation::Quendel::Experiments::Experiment Experiment;
    // The shell's simulation context, carried for it and never read here.
    std::shared_ptr<const void> Context;
    ResultProviderList Providers;
    ResultTaskMode Mode = ResultTaskMode::Interactive;
    std::int32_t RunCount = 1;
};

}  // namespace Tarnwell::Results
