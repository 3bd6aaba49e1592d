// The cost of the translation layer on a system-dynamics model: a chain of 1,000 stocks assembled
// through the translation option interface (each flow a small arithmetic expression of its
// neighbours, every reference going through a per-run symbol table) next to the same chain written
// directly with SD.Integ. Both integrate with RK4, DT 0.01, over 1,000 steps and read every stock
// at every grid point. The ratio translated / direct is the overhead per evaluation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/SD.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"

namespace Q = ::Simulation::Quendel;
namespace T = ::Tarnwell::Lang::Translations;
namespace O = ::Tarnwell::Lang::Translations::TranslationOptionModule;

namespace {

constexpr int Stocks = 1000;
constexpr double Rate = 0.1;

Q::Specs ChainSpecs() { return Q::Specs{0.0, 10.0, 0.01, Q::Method::RungeKutta4, Q::SimpleGeneratorWithSeed{7}}; }

// Every stock at every grid point, in time order, as the experiment's samplers read a model.
double ReadAll(const Q::Run& r, const std::vector<Q::Dynamics<double>>& stocks) {
    double sum = 0;
    for (const Q::Point& p : Q::RunModule::integPoints(r))
        for (const auto& s : stocks) sum += s.Invoke(p);
    return sum;
}

// s0' = -k s0, si' = k (s(i-1) - si), written directly.
double DirectChain() {
    return Q::SimulationModule::RunBySeriesIndex(1, 0, ChainSpecs(), Q::Simulation<double>([](const Q::Run& r) {
        auto stocks = std::make_shared<std::vector<Q::Dynamics<double>>>();
        stocks->reserve(Stocks);
        for (int i = 0; i < Stocks; ++i) {
            auto derivative = Q::Lazy<Q::Dynamics<double>>::Create([stocks, i] {
                const Q::Dynamics<double> self = (*stocks)[static_cast<std::size_t>(i)];
                if (i == 0) return Q::Dynamics<double>([self](const Q::Point& p) { return -Rate * self.Invoke(p); });
                const Q::Dynamics<double> prev = (*stocks)[static_cast<std::size_t>(i - 1)];
                return Q::Dynamics<double>([self, prev](const Q::Point& p) { return Rate * (prev.Invoke(p) - self.Invoke(p)); });
            });
            stocks->push_back(Q::SD::Integ(derivative, Q::DynamicsBuilder::Return(i == 0 ? 100.0 : 0.0)));
        }
        return ReadAll(r, *stocks);
    }));
}

// The same chain through the option interface. The symbol table holds each unit's translation
// memoised for the run; units refer to one another through it, the flows lazily.
double TranslatedChain() {
    return Q::SimulationModule::RunBySeriesIndex(1, 0, ChainSpecs(), Q::Simulation<double>([](const Q::Run& r) {
        using Unit = Q::Simulation<T::TranslationOption>;
        std::vector<Unit> stockUnits, flowUnits;
        const std::vector<Unit>* stocks = &stockUnits;  // the table outlives every use within the run
        for (int i = 0; i < Stocks; ++i) {
            flowUnits.push_back(Q::SimulationModule::Memo(Unit([stocks, i](const Q::Run& run) {
                const T::TranslationOption& self = (*stocks)[static_cast<std::size_t>(i)].Invoke(run);
                if (i == 0) return O::Mult(O::FromDouble(-Rate), self);
                return O::Mult(O::FromDouble(Rate), O::Sub((*stocks)[static_cast<std::size_t>(i - 1)].Invoke(run), self));
            })));
        }
        for (int i = 0; i < Stocks; ++i) {
            stockUnits.push_back(Q::SimulationModule::Memo(Unit([flow = flowUnits[static_cast<std::size_t>(i)], i](const Q::Run&) {
                return O::Integ(flow, O::FromDouble(i == 0 ? 100.0 : 0.0));
            })));
        }
        std::vector<Q::Dynamics<double>> values;
        values.reserve(Stocks);
        for (const Unit& unit : stockUnits)
            values.push_back(std::get<T::DoubleTranslation>(O::Get(unit.Invoke(r))).Value.DynamicsValue().Item());
        return ReadAll(r, values);
    }));
}

constexpr double Evaluations = static_cast<double>(Stocks) * 1000 * 4;

void ChainDirect(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(DirectChain());
    state.counters["stock evals/s"] = benchmark::Counter(Evaluations, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ChainDirect)->Unit(benchmark::kMillisecond);

void ChainTranslated(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(TranslatedChain());
    state.counters["stock evals/s"] = benchmark::Counter(Evaluations, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ChainTranslated)->Unit(benchmark::kMillisecond);

// The overhead ratio translated / direct, alternating the two to share the machine's state.
void ChainOverheadRatio(benchmark::State& state) {
    double direct = 0, translated = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(DirectChain());
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(TranslatedChain());
        auto t2 = std::chrono::steady_clock::now();
        direct += std::chrono::duration<double>(t1 - t0).count();
        translated += std::chrono::duration<double>(t2 - t1).count();
    }
    if (DirectChain() != TranslatedChain()) state.SkipWithError("the two chains disagree");
    state.counters["translated/direct"] = translated / direct;
}
BENCHMARK(ChainOverheadRatio)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
