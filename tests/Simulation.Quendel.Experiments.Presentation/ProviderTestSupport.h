#pragma once
// Experiments for the provider tests: small models whose results are given per run, run on a pool
// with the console captured, and a provider that hands out a renderer the test made itself.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Simulation.Quendel.Experiments.Iterations/ExperimentIteration.h"
#include "Simulation.Quendel.Results/ResultItem.h"
#include "Simulation.Quendel.Results/ResultSet.h"
#include "Simulation.Quendel/TestRun.h"
#include "TestPanels.h"

namespace Simulation::Quendel::Experiments::Presentation::Testing {

using SimRun = ::Simulation::Quendel::Run;
using Iterations::ModelSimulation;

Results::ResultSource Source(const std::string& name, Eventive<double> data,
                             Results::ResultSignal signal = Results::ResultSignal::Unknown());
Results::ResultSource StatsSource(const std::string& name, Eventive<DoubleSamplingStats> data);

// A value that is f(run index, time) wherever it is read.
Results::ResultSource Value(const std::string& name, std::function<double(std::int32_t run, double t)> f);

// A value that is the same in every run and at every time.
Results::ResultSource Constant(const std::string& name, double x);

// A model whose result set the function makes for each run index.
ModelSimulation Model(std::function<std::vector<Results::ResultSource>(std::int32_t run)> sources);

Experiment Short(std::int32_t runs, double stop = 1, double dt = 0.5);

// An experiment whose numbers are written with the given decimal separator.
Experiment WithDecimalSeparator(Experiment e, char separator);

struct Outcome {
    JobOutcome Job;
    std::string Out, Err;
};

Outcome RunExperiment(ThreadPool& pool, const Experiment& e, ModelSimulation model,
                      Iterations::ProviderList<ExperimentWriter> providers);

// Hands the experiment a renderer made by the test, so that the test can read what it gathered.
template <typename R>
class FixedProvider final : public IExperimentProvider<ExperimentWriter> {
public:
    using Make = std::function<std::shared_ptr<R>(const ExperimentContext<ExperimentWriter>&)>;
    explicit FixedProvider(Make make) : make_(std::move(make)) {}
    ExperimentRendererPtr CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& context) override {
        Made = make_(*context);
        return Made;
    }
    std::shared_ptr<R> Made;

private:
    Make make_;
};

// A provider that keeps the renderer its inner provider makes, as its concrete type.
template <typename R, typename P>
std::shared_ptr<FixedProvider<R>> Keeping(std::shared_ptr<P> provider) {
    return std::make_shared<FixedProvider<R>>([provider](const ExperimentContext<ExperimentWriter>& c) {
        auto context = std::make_shared<const ExperimentContext<ExperimentWriter>>(c.Experiment, c.Directory, c.Resolve, c.Writer);
        return std::dynamic_pointer_cast<R>(provider->CreateRenderer(context));
    });
}

// A pool of three, a pool of one (its runs go one after another, in index order), and a panel
// whose content the test reads after running what was posted.
class ProviderTest : public testing::Test {
protected:
    ThreadPool pool{3};
    ThreadPool one{1};
    std::shared_ptr<RecordingPanel> panel = std::make_shared<RecordingPanel>();
    std::shared_ptr<RecordingDispatcher> dispatcher = std::make_shared<RecordingDispatcher>();

    std::vector<std::string> Shown() {
        dispatcher->RunAll();
        return Describe(panel->Content);
    }
    std::vector<std::string> Boxes() {
        dispatcher->RunAll();
        return BoxTexts(panel->Content);
    }
};

}  // namespace Simulation::Quendel::Experiments::Presentation::Testing
