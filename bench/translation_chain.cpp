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

#include "DirectStockChain.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"

namespace Q = ::Simulation::Quendel;
namespace T = ::Tarnwell::Lang::Translations;
namespace O = ::Tarnwell::Lang::Translations::TranslationOptionModule;

namespace {

using Bench::ChainSpecs;
using Bench::DirectChain;
using Bench::ReadAll;
constexpr int Stocks = Bench::ChainStocks;
constexpr double Rate = Bench::ChainRate;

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

void ChainDirect(benchmark::State& state) { Bench::CountChainEvaluations(state, DirectChain); }
BENCHMARK(ChainDirect)->Unit(benchmark::kMillisecond);

void ChainTranslated(benchmark::State& state) { Bench::CountChainEvaluations(state, TranslatedChain); }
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
