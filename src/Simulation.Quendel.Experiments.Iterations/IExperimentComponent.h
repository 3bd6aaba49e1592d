#pragma once
#include <memory>
#include <vector>

#include "Simulation.Quendel.Experiments/IExperimentProvider.h"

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
