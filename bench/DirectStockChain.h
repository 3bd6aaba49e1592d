#pragma once
// The system-dynamics chain of the benchmarks, written directly with SD.Integ:
// s0' = -k s0, si' = k (s(i-1) - si), every stock read at every grid point in time order as the
// experiment's samplers read a model.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/Lazy.h"
#include "Simulation.Quendel/RunModule.h"
#include "Simulation.Quendel/SD.h"
#include "Simulation.Quendel/SimulationModule.h"

namespace Bench {

namespace Q = ::Simulation::Quendel;

inline constexpr int ChainStocks = 1000;
inline constexpr double ChainRate = 0.1;
// Stock evaluations of one chain run with RK4 over 1,000 steps.
inline constexpr double ChainEvaluations = static_cast<double>(ChainStocks) * 1000 * 4;

inline Q::Specs ChainSpecs(double stop = 10.0) { return Q::Specs{0.0, stop, 0.01, Q::Method::RungeKutta4, Q::SimpleGeneratorWithSeed{7}}; }

inline double ReadAll(const Q::Run& r, const std::vector<Q::Dynamics<double>>& stocks) {
    double sum = 0;
    for (const Q::Point& p : Q::RunModule::integPoints(r))
        for (const auto& s : stocks) sum += s.Invoke(p);
    return sum;
}

// keepStages false: the run's integrals keep the inner phases of their latest steps only.
inline double DirectChain(double stop, Q::Method method, bool keepStages = true) {
    Q::Specs specs = ChainSpecs(stop);
    specs.Method = method;
    return Q::SimulationModule::RunBySeriesIndex(1, 0, specs, Q::Simulation<double>([keepStages](const Q::Run& r) {
        Q::SD::KeepStageValues(r, keepStages);
        auto stocks = std::make_shared<std::vector<Q::Dynamics<double>>>();
        stocks->reserve(ChainStocks);
        for (int i = 0; i < ChainStocks; ++i) {
            auto derivative = Q::Lazy<Q::Dynamics<double>>::Create([stocks, i] {
                const Q::Dynamics<double> self = (*stocks)[static_cast<std::size_t>(i)];
                if (i == 0) return Q::Dynamics<double>([self](const Q::Point& p) { return -ChainRate * self.Invoke(p); });
                const Q::Dynamics<double> prev = (*stocks)[static_cast<std::size_t>(i - 1)];
                return Q::Dynamics<double>(
                    [self, prev](const Q::Point& p) { return ChainRate * (prev.Invoke(p) - self.Invoke(p)); });
            });
            stocks->push_back(Q::SD::Integ(derivative, Q::DynamicsBuilder::Return(i == 0 ? 100.0 : 0.0)));
        }
        return ReadAll(r, *stocks);
    }));
}

inline double DirectChain() { return DirectChain(10.0, Q::Method::RungeKutta4); }

// Runs chain every iteration and reports stock evaluations per second.
inline void CountChainEvaluations(benchmark::State& state, double (*chain)()) {
    for (auto _ : state) benchmark::DoNotOptimize(chain());
    state.counters["stock evals/s"] = benchmark::Counter(ChainEvaluations, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace Bench
