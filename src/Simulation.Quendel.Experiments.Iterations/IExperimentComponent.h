#pragma once
#include <memory>
#include <vector>

namespace Simulation::Quendel::Experiments {
// Declared only: the chart node headers that include this one need not parse the experiment.
template <typename W>
class IExperimentProvider;
}  // namespace Simulation::Quendel::Experiments

namespace Simulation::Quendel::Experiments::Iterations {

// The providers of one experiment start, in order.
template <typename W>
using ProviderList = std::vector<std::shared_ptr<IExperimentProvider<W>>>;

// A component that contributes providers to an experiment start (the chart nodes).
template <typename W>
class IExperimentComponent {
public:
    virtual ~IExperimentComponent() = default;
    // Appends the component's providers to the list.
    virtual void AddExperimentProviders(ProviderList<W>& list) = 0;
};

}  // namespace Simulation::Quendel::Experiments::Iterations
