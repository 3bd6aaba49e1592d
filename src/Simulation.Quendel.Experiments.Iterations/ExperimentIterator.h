#pragma once
#include <memory>
#include <vector>

#include "Simulation.Quendel.Experiments/Experiment.h"
#include "Simulation.Quendel.Experiments/IExperimentRenderer.h"
#include "Simulation.Quendel.Results/ResultSet.h"
#include "Simulation.Quendel/Computation.h"

namespace Simulation::Quendel::Experiments::Iterations {

// The model of an experiment: a simulation that yields the run's result set.
using ModelSimulation = ::Simulation::Quendel::Simulation<Results::ResultSetPtr>;
using RendererList = std::vector<ExperimentRendererPtr>;

// One run of an experiment: its predefined signals, its transformed results, the renderers' subscriptions,
// then the run's events up to the stop time; the subscriptions are disposed in renderer order.
class ExperimentIterator {
public:
    ExperimentIterator(std::shared_ptr<const Experiment> experiment, ModelSimulation model, std::shared_ptr<const RendererList> renderers)
        : experiment_(std::move(experiment)), model_(std::move(model)), renderers_(std::move(renderers)) {}

    ::Simulation::Quendel::Simulation<Unit> Simulation() const;

private:
    std::shared_ptr<const Experiment> experiment_;
    ModelSimulation model_;
    std::shared_ptr<const RendererList> renderers_;
};

}  // namespace Simulation::Quendel::Experiments::Iterations
