#pragma once
// A model for the experiment benchmarks: a chain of stocks through which material flows, each
// stock draining into the next at half its content, the first fed at a constant rate. Every stock
// is a result; a renderer that reads all of them at the stop time makes each run compute the
// whole model.
#include <memory>
#include <numeric>
#include <vector>

#include "Simulation.Quendel.Experiments.Iterations/ExperimentIteration.h"
#include "Simulation.Quendel.Results/ResultItem.h"
#include "Simulation.Quendel/Lazy.h"
#include "Simulation.Quendel/SD.h"
#include "platform/NumberText.h"

namespace Bench {

namespace Q = ::Simulation::Quendel;
namespace R = ::Simulation::Quendel::Results;
namespace E = ::Simulation::Quendel::Experiments;

inline E::Iterations::ModelSimulation StockChain(int n) {
    return E::Iterations::ModelSimulation([n](const Q::Run&) {
        // Made inside the run: the stocks' memo tables belong to this run alone.
        auto stocks = std::make_shared<std::vector<Q::Dynamics<double>>>(static_cast<std::size_t>(n));
        std::vector<R::ResultSource> sources;
        for (int i = 0; i < n; ++i) {
            // The derivative keeps the stocks alive; the run's teardown of the lazy cell breaks the cycle.
            auto derivative = Q::Lazy<Q::Dynamics<double>>::Create([stocks, i] {
                return Q::Dynamics<double>([s = stocks, i](const Q::Point& p) {
                    double in = i == 0 ? 1.0 : 0.5 * (*s)[static_cast<std::size_t>(i - 1)].Invoke(p);
                    return in - 0.5 * (*s)[static_cast<std::size_t>(i)].Invoke(p);
                });
            });
            (*stocks)[static_cast<std::size_t>(i)] = Q::SD::Integ(derivative, Q::Dynamics<double>([](const Q::Point&) { return 0.0; }));
            auto value = R::ResultValueExtensions::ToResultValue((*stocks)[static_cast<std::size_t>(i)],
                                                                 "stock[" + Tarnwell::NumberText::ToString(i) + "]",
                                                                 R::ResultId::CustomResultId("stock"));
            sources.push_back(R::ResultSource::Of(std::shared_ptr<const R::ResultItem>(std::make_shared<const R::DoubleResultItem>(value))));
        }
        return R::ResultSetModule::Create(std::move(sources));
    });
}

// Reads every double result of each run at its stop time.
class LastValues final : public E::IExperimentProvider<E::ExperimentWriter> {
    class Renderer final : public E::IExperimentRenderer {
    public:
        void BeginRendering() override {}
        Q::Eventive<Q::Disposable> Simulate(const Q::PredefinedSignalSet& predefined, const R::ResultSetPtr& results) override {
            auto values = R::ResultSetModule::DoubleValues(results).ToVector();
            return predefined.SignalInStopTime.Subscribe([values](const double&, const Q::Point& p) {
                double sum = 0;
                for (const auto& v : values) sum += v.Data().Invoke(p);
                benchmark::DoNotOptimize(sum);
            });
        }
        void EndRendering() override {}
    };

public:
    E::ExperimentRendererPtr CreateRenderer(const std::shared_ptr<const E::ExperimentContext<E::ExperimentWriter>>&) override {
        return std::make_shared<Renderer>();
    }
};

inline E::Experiment Settings(std::int32_t runs, double dt) {
    E::Experiment e;
    e.Specs = Q::Specs{0.0, 10.0, dt, Q::Method::RungeKutta4, Q::SimpleGeneratorWithSeed{1}};
    e.RunCount = runs;
    return e;
}

// Runs the experiment and fails the benchmark when the experiment does not complete.
inline void RunExperiment(benchmark::State& state, E::ThreadPool& pool, const E::Experiment& e, const E::Iterations::ModelSimulation& model,
                          E::Iterations::ProviderList<E::ExperimentWriter> providers) {
    E::JobOutcome o = E::Iterations::IterateRenderingAsync(e, model, std::move(providers)).Start(pool).Wait();
    if (o.Status != E::JobStatus::Completed) state.SkipWithError("the experiment did not complete");
}

}  // namespace Bench
