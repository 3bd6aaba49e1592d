#pragma once
#include <memory>
#include <vector>

// The result task's names for headers that only pass tasks and provider lists on, without the
// experiment headers the task's own definition needs.
namespace Simulation::Quendel::Experiments {
template <typename W>
class IExperimentProvider;
struct ExperimentWriter;
}  // namespace Simulation::Quendel::Experiments

namespace Tarnwell::Results {

using ResultProviderList =
    std::vector<std::shared_ptr<::Simulation::Quendel::Experiments::IExperimentProvider<::Simulation::Quendel::Experiments::ExperimentWriter>>>;

struct ResultTask;
using ResultTaskPtr = std::shared_ptr<const ResultTask>;

}  // namespace Tarnwell::Results
