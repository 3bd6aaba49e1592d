#pragma once
// The system-dynamics chain of the benchmarks, written directly with SD.Integ and compiled formulas:
// s0' = -k s0, si' = k (s(i-1) - si), every stock read at every grid point in time order as the
// experiment's samplers read a model.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/Formula.h"
#include "Simulation.Quendel/Lazy.h"
#include "Simulation.Quendel/RunModule.h"
#include "Simulation.Quendel/RunTables.h"
#include "Simulation.Quendel/SD.h"
#include "Simulation.Quendel/SimulationModule.h"

namespace Bench {

namespace Q = ::Simulation::Quendel;

inline constexpr int ChainStocks = 1000;
inline constexpr double ChainRate = 0.1;
// Stock evaluations of one chain run with RK4 over 1,000 steps.
inline constexpr double ChainEvaluations = static_cast<double>(ChainStocks) * 1000 * 4;

inline Q::Specs ChainSpecs(double stop = 10.0) { return Q::Specs{0.0, stop, 0.01, Q::Method::RungeKutta4, Q::SimpleGeneratorWithSeed{7}}; }

// A checksum of the bits of every value read. A sum of them would carry each addition into the
// next through memory, since a read may call out and no floating-point register survives a call:
// about 9 cycles a value, the reader's own. The bits go through a register that does.
inline double ReadAll(const Q::Run& r, const std::vector<Q::Dynamics<double>>& stocks) {
    std::uint64_t bits = 0;
    for (const Q::Point& p : Q::RunModule::integPoints(r))
        for (const auto& s : stocks) bits = std::rotl(bits, 1) ^ std::bit_cast<std::uint64_t>(s.Invoke(p));
    // Exact in a double, so that equal reads compare equal.
    return static_cast<double>(bits >> 11);
}

// keepStages false: the run's integrals keep the inner phases of their latest steps only. With
// tables, the run takes its grid tables from those earlier runs gave back, as the runs of one
// experiment do.
inline double DirectChain(double stop, Q::Method method, bool keepStages = true, int count = ChainStocks,
                          std::shared_ptr<Q::RunTables> tables = {}) {
    Q::Specs specs = ChainSpecs(stop);
    specs.Method = method;
    const Q::Simulation<double> model([keepStages, count](const Q::Run& r) {
        Q::SD::KeepStageValues(r, keepStages);
        auto stocks = std::make_shared<std::vector<Q::Dynamics<double>>>();
        stocks->reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            // Compiled formulas: the run's sweep evaluates them a block of stocks at a time.
            auto derivative = Q::Lazy<Q::Dynamics<double>>::Create([stocks, i] {
                const Q::Formula self = Q::Formula::Read((*stocks)[static_cast<std::size_t>(i)]);
                if (i == 0) return (Q::Formula(-ChainRate) * self).ToDynamics();
                const Q::Formula prev = Q::Formula::Read((*stocks)[static_cast<std::size_t>(i - 1)]);
                return (Q::Formula(ChainRate) * (prev - self)).ToDynamics();
            });
            stocks->push_back(Q::SD::Integ(derivative, Q::DynamicsBuilder::Return(i == 0 ? 100.0 : 0.0)));
        }
        return ReadAll(r, *stocks);
    });
    return Q::SimulationModule::RunBySeriesIndex(1, 0, specs, model, {}, std::move(tables));
}

inline double DirectChain() { return DirectChain(10.0, Q::Method::RungeKutta4); }

// The chain with an auxiliary in every stock's flow, si' = k (s(i-1) - si) + u_i / 1000: with draws,
// u_i is a memoised random draw per grid iteration, whose table the run keeps for the whole grid;
// without, the constant 0.5, which the same arithmetic reads from no table. DT 0.01; every stock
// read at every grid point in time order, as in DirectChain.
inline double DirectChainWithDraws(double stop, Q::Method method, bool keepStages, int count, bool draws) {
    Q::Specs specs = ChainSpecs(stop);
    specs.Method = method;
    const Q::Simulation<double> model([keepStages, count, draws](const Q::Run& r) {
        Q::SD::KeepStageValues(r, keepStages);
        auto stocks = std::make_shared<std::vector<Q::Dynamics<double>>>();
        stocks->reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const Q::Dynamics<double> u = draws ? Q::DynamicsModule::MemoRandomUniform(Q::DynamicsBuilder::Return(0.0),
                                                                                       Q::DynamicsBuilder::Return(1.0))
                                                : Q::DynamicsBuilder::Return(0.5);
            auto derivative = Q::Lazy<Q::Dynamics<double>>::Create([stocks, i, u, draws] {
                const Q::Formula self = Q::Formula::Read((*stocks)[static_cast<std::size_t>(i)]);
                const Q::Formula prev =
                    i == 0 ? Q::Formula(0.0) : Q::Formula::Read((*stocks)[static_cast<std::size_t>(i - 1)]);
                const Q::Formula aux = draws ? Q::Formula::Read(u) : Q::Formula(0.5);
                return (Q::Formula(ChainRate) * (prev - self) + aux / Q::Formula(1000.0)).ToDynamics();
            });
            stocks->push_back(Q::SD::Integ(derivative, Q::DynamicsBuilder::Return(i == 0 ? 100.0 : 0.0)));
        }
        return ReadAll(r, *stocks);
    });
    return Q::SimulationModule::RunBySeriesIndex(1, 0, specs, model);
}

// The same arithmetic as a plain loop over arrays, which the compiler vectorises: RK4 with DT 0.01
// over the given steps.
inline double PlainChain(int count, int steps) {
    const double h = 0.01;
    const auto n = static_cast<std::size_t>(count);
    std::vector<double> y(n, 0.0), k1(n), k2(n), k3(n), k4(n), tmp(n);
    y[0] = 100.0;
    auto f = [n](const std::vector<double>& s, std::vector<double>& d) {
        d[0] = -ChainRate * s[0];
        for (std::size_t i = 1; i < n; ++i) d[i] = ChainRate * (s[i - 1] - s[i]);
    };
    for (int step = 0; step < steps; ++step) {
        f(y, k1);
        for (std::size_t i = 0; i < n; ++i) tmp[i] = k1[i] * (h * 0.5) + y[i];
        f(tmp, k2);
        for (std::size_t i = 0; i < n; ++i) tmp[i] = k2[i] * (h * 0.5) + y[i];
        f(tmp, k3);
        for (std::size_t i = 0; i < n; ++i) tmp[i] = k3[i] * h + y[i];
        f(tmp, k4);
        for (std::size_t i = 0; i < n; ++i) y[i] = (k4[i] + (k3[i] + k3[i] + (k2[i] + k2[i] + k1[i]))) * (h / 6.0) + y[i];
    }
    double sum = 0;
    for (double v : y) sum += v;
    return sum;
}

inline double PlainChain() { return PlainChain(ChainStocks, 1000); }

// Runs chain every iteration and reports stock evaluations per second.
inline void CountChainEvaluations(benchmark::State& state, double (*chain)()) {
    for (auto _ : state) benchmark::DoNotOptimize(chain());
    state.counters["stock evals/s"] = benchmark::Counter(ChainEvaluations, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace Bench
