// What a run's memo tables hold: one 8-byte value per memoised variable, integration iteration
// and phase, allocated at full size when the run first reads the variable. A model of N stocks
// x_i = integ(-0.001 * x_i, 1), typed as text, fourth-order Runge-Kutta (4 phases).
// - FullSizeTables: 10,000 stocks over 10,000 steps. The run reads every stock once at the start
//   point, which allocates every table (3.2 GB expected) without computing 4e8 values.
// - EightRuns: 10,000 stocks over 1,000 steps, eight runs of the experiment in parallel, each
//   reading every stock at the stop time, so that every table is filled.
// - LongGridDraws: 100 stocks over 100,000 steps, one run read at the stop time, each stock's
//   inflow a random draw per step (second argument 1) or the constant 0.5 in its place (0). The
//   integrals keep their latest steps only; the draws keep a table of the whole grid each.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>

#include "HeapCounter.h"
#include "Simulation.Quendel.Experiments.Iterations/ExperimentIteration.h"
#include "Simulation.Quendel.Experiments/ThreadPool.h"
#include "Simulation.Quendel.Results/ResultItem.h"
#include "Simulation.Quendel.Results/ResultSource.h"
#include "Simulation.Quendel/SpecsModule.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "equation-language/compiler/EquationModel.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/computations/translation/TranslatedTesting.h"

namespace {

namespace Q = ::Simulation::Quendel;
namespace X = ::Simulation::Quendel::Experiments;
namespace T = Tarnwell::Lang::Translations;
namespace HC = Tarnwell::Testing::HeapCounter;
using Tarnwell::Lang::Computations::CompUnit;

Q::Specs Rk4(std::int32_t steps) { return Q::Specs{0, steps * 0.01, 0.01, Q::Method::RungeKutta4, Q::SimpleGenerator{}}; }

std::string Name(std::int32_t i) {
    std::string name = "x";
    name += std::to_string(i);
    return name;
}

std::unique_ptr<Tarnwell::Lang::Syntaxis::EquationModel> Stocks(std::int32_t n, const Q::Specs& specs) {
    auto model = std::make_unique<Tarnwell::Lang::Syntaxis::EquationModel>(specs);
    std::string text;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::string name = Name(i);
        text += name;
        text += " = integ(-0.001 * ";
        text += name;
        text += ", 1)\n";
    }
    model->Load(text);
    return model;
}

void Report(benchmark::State& state, std::int64_t peak, std::int32_t n, const Q::Specs& specs, std::int32_t runs) {
    const double cells = double(n) * Q::SpecsModule::iterationCount(specs) * Q::SpecsModule::phaseCount(specs) * runs;
    state.counters["peak_GB"] = double(peak) / 1e9;
    state.counters["bytes_per_cell"] = double(peak) / cells;
}

void BM_FullSizeTables(benchmark::State& state) {
    const std::int32_t n = 10000;
    const Q::Specs specs = Rk4(10000);
    auto model = Stocks(n, specs);
    std::vector<CompUnit*> units;
    for (std::int32_t i = 0; i < n; ++i) units.push_back(model->Domain().RootSpace().Units().Item(Name(i)));
    std::int64_t peak = 0;
    for (auto _ : state) {
        peak = HC::PeakOf([&] {
            double sum = Tarnwell::Lang::Computations::Testing::RunDomain(model->Domain(), specs, [&](const Q::Run& r, const auto& at) {
                const Q::Point p{&r, &r.Specs, specs.StartTime, 0, 0, 0};
                double s = 0;
                for (CompUnit* u : units)
                    s += T::Detail::DynamicsItemAt(std::get<T::DoubleTranslation>(T::TranslationOptionModule::Get(at(*u))).Value, p);
                return s;
            });
            benchmark::DoNotOptimize(sum);
        });
    }
    Report(state, peak, n, specs, 1);
}
BENCHMARK(BM_FullSizeTables)->Iterations(1)->Unit(benchmark::kMillisecond);

// Reads every result at the stop time of each run.
class ReadAll final : public X::IExperimentProvider<X::ExperimentWriter> {
public:
    X::ExperimentRendererPtr CreateRenderer(const std::shared_ptr<const X::ExperimentContext<X::ExperimentWriter>>&) override {
        return std::make_shared<Renderer>();
    }
    static inline std::atomic<double> total{0};

private:
    class Renderer final : public X::IExperimentRenderer {
    public:
        void BeginRendering() override {}
        void EndRendering() override {}
        Q::Eventive<Q::Disposable> Simulate(const Q::PredefinedSignalSet& predefined, const Q::Results::ResultSetPtr& results) override {
            auto values = std::make_shared<std::vector<Q::Results::ResultValue<double>>>();
            for (const auto& s : results->Sources())
                if (const auto* item = s.Item())
                    if (auto v = item->TryGetDoubleValue()) values->push_back(*v);
            return predefined.SignalInStopTime.Subscribe([values](const double&, const Q::Point& q) {
                double s = 0;
                for (const auto& v : *values) s += v.Data().Invoke(q);
                total.store(s);
            });
        }
    };
};

void BM_EightRuns(benchmark::State& state) {
    const std::int32_t n = 10000;
    const Q::Specs specs = Rk4(1000);
    auto model = Stocks(n, specs);
    X::Experiment e;
    e.Specs = specs;
    e.RunCount = 8;
    e.Verbose = false;
    std::int64_t peak = 0;
    for (auto _ : state) {
        auto simulation = model->Translate();
        peak = HC::PeakOf([&] {
            X::JobOutcome o = X::Iterations::IterateRenderingAsync(e, simulation, {std::make_shared<ReadAll>()})
                                  .Start(X::ThreadPool::Shared())
                                  .Wait();
            if (o.Status != X::JobStatus::Completed) state.SkipWithError("the experiment did not complete");
        });
    }
    Report(state, peak, n, specs, 8);
}
BENCHMARK(BM_EightRuns)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

std::unique_ptr<Tarnwell::Lang::Syntaxis::EquationModel> DrawnStocks(std::int32_t n, bool draws,
                                                                     const Q::Specs& specs) {
    auto model = std::make_unique<Tarnwell::Lang::Syntaxis::EquationModel>(specs);
    std::string text;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::string name = Name(i);
        text += "u" + name + (draws ? " = random(0, 1)\n" : " = 0.5\n");
        text += name + " = integ(u" + name + " / 1000 - 0.001 * " + name + ", 1)\n";
    }
    model->Load(text);
    return model;
}

void BM_LongGridDraws(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const Q::Specs specs = Rk4(100000);
    auto model = DrawnStocks(n, state.range(1) != 0, specs);
    X::Experiment e;
    e.Specs = specs;
    e.RunCount = 1;
    e.Verbose = false;
    std::int64_t peak = 0;
    double seconds = 0;
    for (auto _ : state) {
        auto simulation = model->Translate();
        const auto start = std::chrono::steady_clock::now();
        peak = HC::PeakOf([&] {
            X::JobOutcome o = X::Iterations::IterateRenderingAsync(e, simulation, {std::make_shared<ReadAll>()})
                                  .Start(X::ThreadPool::Shared())
                                  .Wait();
            if (o.Status != X::JobStatus::Completed) state.SkipWithError("the experiment did not complete");
        });
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["run_ns_per_stock_step"] = seconds * 1e9 / (double(n) * 100000);
}
BENCHMARK(BM_LongGridDraws)->ArgsProduct({{100}, {1, 0}})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
