#pragma once
#include <memory>

#include "Simulation.Quendel.Results/ResultSet.h"
#include "Simulation.Quendel/Computation.h"
#include "Simulation.Quendel/Disposable.h"
#include "Simulation.Quendel/PredefinedSignalSet.h"

namespace Simulation::Quendel::Experiments {

// One provider's renderer for one experiment start. BeginRendering and EndRendering run on a pool
// thread; Simulate runs once per run, on that run's thread, for several runs at once, so a
// renderer guards what its runs share.
class IExperimentRenderer {
public:
    virtual ~IExperimentRenderer() = default;
    // Once, before any run.
    virtual void BeginRendering() = 0;
    // Evaluated at the run's start point; the disposable is disposed when the run ends.
    virtual Eventive<Disposable> Simulate(const PredefinedSignalSet& predefined, const Results::ResultSetPtr& results) = 0;
    // Once, after all runs finished without failure.
    virtual void EndRendering() = 0;
};

using ExperimentRendererPtr = std::shared_ptr<IExperimentRenderer>;

}  // namespace Simulation::Quendel::Experiments
