#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "ExperimentIterator.h"
#include "IExperimentComponent.h"
#include "Simulation.Quendel.Experiments/Experiment.h"
#include "Simulation.Quendel.Experiments/ExperimentContext.h"
#include "Simulation.Quendel.Experiments/ExperimentWriter.h"
#include "Simulation.Quendel.Experiments/IExperimentProvider.h"
#include "Simulation.Quendel.Experiments/Job.h"

// Running an experiment: all runs in parallel on a bounded pool, every renderer watching every run.
namespace Simulation::Quendel::Experiments::Iterations {

namespace Detail {

// The job of steps B to F: renderers made and begun, then the runs, then EndRendering. The
// experiment is the job's own copy.
Job IterateRenderers(std::shared_ptr<const Experiment> experiment, ModelSimulation model,
                     std::function<RendererList()> makeRenderers);

template <typename W>
RendererList CreateRenderers(const ProviderList<W>& providers, const std::shared_ptr<const ExperimentContext<W>>& context) {
    RendererList renderers;
    renderers.reserve(providers.size());
    for (const auto& provider : providers)
        if (provider)
            if (ExperimentRendererPtr renderer = provider->CreateRenderer(context)) renderers.push_back(std::move(renderer));
    return renderers;
}

}  // namespace Detail

// A job that runs the experiment with the given context. The experiment is copied when the job is
// made: changing it afterwards does not change the job.
template <typename W>
Job IterateAsync(const Experiment& experiment, ModelSimulation model, ProviderList<W> providers,
                 std::shared_ptr<const ExperimentContext<W>> context) {
    return Detail::IterateRenderers(std::make_shared<const Experiment>(experiment), std::move(model),
                                    [providers = std::move(providers), context = std::move(context)] {
                                        return Detail::CreateRenderers(providers, context);
                                    });
}

// A job that runs the experiment with a fresh context: an empty directory, a new file-name
// resolver and the one writer value. It completes after every renderer's EndRendering has
// returned, fails with the first failure of a run, and ends cancelled when its token is
// cancelled: runs not yet begun are skipped, and runs under way end within a few thousand events
// or grid points.
Job IterateRenderingAsync(const Experiment& experiment, ModelSimulation model, ProviderList<ExperimentWriter> providers);

}  // namespace Simulation::Quendel::Experiments::Iterations
