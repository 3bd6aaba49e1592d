// The single-server queue built as term trees (queue, seize, depart, advance by an exponential
// draw of mean 1, release and terminate, run by an exponential stream of mean 2) and translated
// through the whole-model translator, next to the same model built directly on the block layer
// with the same parameters and seed: customers per second, their time ratio, and the peak heap of
// a counted run. The model is resolved and frozen once; each run translates it anew, as every run
// of an experiment does. Also with a second thread alive.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <variant>

#include "HeapCounter.h"
#include "SecondThread.h"
#include "Simulation.Quendel.Blocks/MM1Model.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "TimeRatio.h"
#include "equation-language/computations/translation/CompSnapshot.h"
#include "equation-language/computations/translation/CompTranslator.h"
#include "equation-language/computations/translation/TermMM1.h"

namespace Q = ::Simulation::Quendel;
namespace T = ::Tarnwell::Lang::Translations;
namespace C = ::Tarnwell::Lang::Computations;
namespace HeapCounter = ::Tarnwell::Testing::HeapCounter;

namespace {

Q::Specs LongRun() { return Q::Specs{0.0, 1e12, 1e12, Q::Method::Euler, Q::SimpleGeneratorWithSeed{7}}; }

template <typename F>
void InRun(F body) {
    Q::SimulationModule::RunBySeriesIndex(1, 0, LongRun(), Q::Simulation<Q::Unit>([&](const Q::Run& r) {
                                              body(r);
                                              return Q::Unit{};
                                          }));
}

// The term-built model of n customers, resolved and frozen.
struct TermModel {
    C::Testing::TermSystem t;
    std::shared_ptr<const C::CompSnapshot> snapshot;
    Q::Simulation<T::TranslationTable<C::FrozenUnit>> tables;

    explicit TermModel(std::int64_t n) {
        C::Testing::SetTermMM1(t, 2.0, 1.0, static_cast<std::int32_t>(n));
        snapshot = C::CompSnapshot::Freeze(t.system->RootDomain());
        tables = C::CompTranslator::TranslateUnits(snapshot);
    }

    void Run(std::int64_t n) const {
        InRun([&](const Q::Run& r) {
            auto table = tables.Invoke(r);
            Q::EventiveModule::RunInStopTime(Q::EventiveBuilder::Zero()).Invoke(r);
            const T::Translation& queue = T::TranslationOptionModule::Get(table.at(*snapshot->Find(t.Unit("queue"))));
            if (std::get<T::QueueTranslation>(std::get<T::EntityTranslation>(queue)).Value.Item().EnqueueCount() != n)
                std::abort();
        });
    }
};

void RunBlockMM1(std::int64_t n) {
    InRun([n](const Q::Run& r) {
        auto m = Q::Blocks::Testing::StartMM1(r, 2.0, 1.0, static_cast<std::int32_t>(n));
        Q::EventiveModule::RunInStopTime(Q::EventiveBuilder::Zero()).Invoke(r);
        if (m.Queue.EnqueueCount() != n) std::abort();
    });
}

void Measure(benchmark::State& state, bool peak) {
    const std::int64_t customers = state.range(0);
    TermModel model(customers);
    for (auto _ : state) model.Run(customers);
    state.counters["customers_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * customers), benchmark::Counter::kIsRate);
    if (peak) state.counters["peak_heap_KiB"] = static_cast<double>(HeapCounter::PeakOf([&] { model.Run(customers); })) / 1024.0;
    state.counters["ratio_to_block_model"] =
        BestTimeRatio([&] { model.Run(customers); }, [&] { RunBlockMM1(customers); });
}

void BM_TermMM1(benchmark::State& state) { Measure(state, true); }
BENCHMARK(BM_TermMM1)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TermMM1WithThread(benchmark::State& state) {
    IdleThread other;
    Measure(state, false);
}
BENCHMARK(BM_TermMM1WithThread)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
