// Translated discrete-event models and aggregates.
// - The M/M/1 model written through the option interface (generator block over an exponential
//   stream of mean 2 into queue, seize, depart, advance of an exponential per-transact delay of
//   mean 1, release and terminate), next to the same model built directly on the block layer,
//   with the same parameters and seed: customers per second, their ratio, and the peak heap of a
//   counted run, flat from 10^6 to 10^7 customers. Also with a second thread alive.
// - Sum and Mean of a 10^6-element dynamics array at a point, next to a plain loop over the same
//   element computations; allocs/eval counts heap allocations per evaluation (expected 0).
// - A transact going round a chain that transfers it back to its own start, one hold a turn:
//   the peak heap stays flat from 10^5 to 10^6 turns.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <any>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>


#include "HeapCounter.h"
#include "SecondThread.h"
#include "TimeRatio.h"
#include "Simulation.Quendel.Blocks/MM1Model.h"
#include "Discrete/TranslatedMM1.h"
#include "Simulation.Quendel.Blocks/TransactModule.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/ProcModule.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Simulation.Quendel/DynamicsModule.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"
#include "Tarnwell.Lang.Translations/TranslationModule.h"
#include "Tarnwell.Lang.Translations/TranslationOperators.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"

namespace Q = ::Simulation::Quendel;
namespace T = ::Tarnwell::Lang::Translations;
namespace M = T::TranslationModule;
namespace O = T::TranslationOptionModule;
namespace HeapCounter = ::Tarnwell::Testing::HeapCounter;

namespace {

template <typename F>
void InRun(const Q::Specs& specs, F body) {
    Q::SimulationModule::RunBySeriesIndex(1, 0, specs, Q::Simulation<Q::Unit>([&](const Q::Run& r) {
                                              body(r);
                                              return Q::Unit{};
                                          }));
}

Q::Specs ShortRun() { return Q::Specs{0.0, 10.0, 1.0, Q::Method::Euler, Q::SimpleGeneratorWithSeed{1}}; }

std::vector<Q::Dynamics<double>> Elements(std::int64_t n) {
    std::vector<Q::Dynamics<double>> elements;
    for (std::int64_t i = 0; i < n; ++i) elements.push_back(Q::DynamicsBuilder::Return(static_cast<double>(i % 7)));
    return elements;
}

T::Translation DynamicsArray(const std::vector<Q::Dynamics<double>>& elements) {
    std::vector<T::TranslationComp<double>> items;
    items.reserve(elements.size());
    for (const auto& e : elements) items.push_back(T::DynamicsTranslation(T::TranslationItem(e)));
    return T::DoubleTranslation{T::TranslationCompModule::arr(0, items)};
}

using Aggregate = T::Translation (*)(std::span<const T::Translation>);

void Aggregated(benchmark::State& state, Aggregate aggregate) {
    InRun(ShortRun(), [&](const Q::Run& r) {
        const Q::Point p{&r, &r.Specs, 3.0, 0, 3, 0};
        auto elements = Elements(state.range(0));
        T::Translation sum = aggregate(std::vector{DynamicsArray(elements)});
        Q::Dynamics<double> d = std::get<T::DoubleTranslation>(sum).Value.DynamicsValue().Item();
        HeapCounter::Scope counting;
        for (auto _ : state) benchmark::DoNotOptimize(d.Invoke(p));
        state.counters["allocs/eval"] = static_cast<double>(HeapCounter::Allocations()) / static_cast<double>(state.iterations());
    });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SumOfDynamicsArray(benchmark::State& state) { Aggregated(state, &M::Sum); }
void BM_MeanOfDynamicsArray(benchmark::State& state) { Aggregated(state, &M::Mean); }
BENCHMARK(BM_SumOfDynamicsArray)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeanOfDynamicsArray)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The same elements summed by hand.
void BM_PlainLoopOfDynamicsArray(benchmark::State& state) {
    InRun(ShortRun(), [&](const Q::Run& r) {
        const Q::Point p{&r, &r.Specs, 3.0, 0, 3, 0};
        auto elements = Elements(state.range(0));
        for (auto _ : state) {
            double s = 0.0;
            for (const auto& e : elements) s += e.Invoke(p);
            benchmark::DoNotOptimize(s);
        }
    });
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainLoopOfDynamicsArray)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// A transact goes round: hold 1, count the turn, and back through a transfer to the start until
// `turns` turns are done. The chain refers to itself only through the transfer's lazy target.
void Loop(std::int64_t turns) {
    InRun(Q::Specs{0.0, 1e12, 1e12, Q::Method::Euler, Q::SimpleGeneratorWithSeed{1}}, [&](const Q::Run& r) {
        namespace OO = T::TranslationOptionOperators;
        Q::Simulation<T::TranslationOption> loop;
        O::LazyOption self([&loop](const Q::Run& run) { return loop.Invoke(run); });
        O::LazyOption end([](const Q::Run&) { return O::TerminateBlock(); });
        loop = Q::SimulationModule::Memo(Q::Simulation<T::TranslationOption>([&](const Q::Run& run) {
            T::TranslationOption again = OO::Less(O::TransactAttribute("n"), O::FromInt(static_cast<std::int32_t>(turns)));
            T::TranslationOption back = O::TransferBlock(self);
            T::TranslationOption choose =
                O::SelectBlock(again, Q::SimulationBuilder::Return(back), end).Invoke(run);
            T::TranslationOption count = O::AssignmentBlock("n", O::Add(O::TransactAttribute("n"), O::FromInt(1)));
            return O::ComposeBlock(O::AdvanceBlock(O::FromDouble(1)), O::ComposeBlock(count, choose));
        }));
        const auto& chain = std::get<0>(std::get<T::BlockChainTranslation>(O::Get(loop.Invoke(r)))).Value.Item();
        T::AttributeTransact t = Q::Blocks::TransactModule::New(
            T::AttributeArrival{T::AttributeMap::Empty().Add("n", std::any(0.0)), 0.0, std::nullopt}, 0);
        Q::EventiveModule::RunInStartTime(Q::ProcModule::Run(Q::ProcBuilder::Combine(
                                              Q::Blocks::TransactModule::Take(t.TransactId), Q::Blocks::BlockModule::Run(t, chain))))
            .Invoke(r);
        Q::EventiveModule::RunInStopTime(Q::EventiveBuilder::Zero()).Invoke(r);
    });
}

void BM_TransferLoop(benchmark::State& state) {
    const std::int64_t turns = state.range(0);
    for (auto _ : state) Loop(turns);
    std::int64_t peak = HeapCounter::PeakOf([&] { Loop(turns); });
    state.counters["turns_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * turns), benchmark::Counter::kIsRate);
    state.counters["peak_heap_KiB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_TransferLoop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

Q::Specs LongRun() { return Q::Specs{0.0, 1e12, 1e12, Q::Method::Euler, Q::SimpleGeneratorWithSeed{7}}; }

// Runs the translated model for n customers to the end of its events.
void RunTranslatedMM1(std::int64_t n) {
    InRun(LongRun(), [n](const Q::Run& r) {
        T::Testing::Units units;
        T::Testing::StartTranslatedMM1(units, r, 2.0, 1.0, static_cast<std::int32_t>(n));
        Q::EventiveModule::RunInStopTime(Q::EventiveBuilder::Zero()).Invoke(r);
        const auto& queue = std::get<T::QueueTranslation>(std::get<T::EntityTranslation>(O::Get(units.Eager("queue", r))));
        if (queue.Value.Item().EnqueueCount() != n) std::abort();
    });
}

// The same model on the block layer.
void RunBlockMM1(std::int64_t n) {
    InRun(LongRun(), [n](const Q::Run& r) {
        auto m = Q::Blocks::Testing::StartMM1(r, 2.0, 1.0, static_cast<std::int32_t>(n));
        Q::EventiveModule::RunInStopTime(Q::EventiveBuilder::Zero()).Invoke(r);
        if (m.Queue.EnqueueCount() != n) std::abort();
    });
}

// Translated time over block-layer time.
double RatioToBlockModel(std::int64_t customers) {
    return BestTimeRatio([&] { RunTranslatedMM1(customers); }, [&] { RunBlockMM1(customers); });
}

void BM_TranslatedMM1(benchmark::State& state) {
    const std::int64_t customers = state.range(0);
    for (auto _ : state) RunTranslatedMM1(customers);
    std::int64_t peak = HeapCounter::PeakOf([&] { RunTranslatedMM1(customers); });
    state.counters["customers_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * customers), benchmark::Counter::kIsRate);
    state.counters["peak_heap_KiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["ratio_to_block_model"] = RatioToBlockModel(customers);
}
BENCHMARK(BM_TranslatedMM1)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TranslatedMM1WithThread(benchmark::State& state) {
    IdleThread other;
    const std::int64_t customers = state.range(0);
    for (auto _ : state) RunTranslatedMM1(customers);
    state.counters["customers_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * customers), benchmark::Counter::kIsRate);
    state.counters["ratio_to_block_model"] = RatioToBlockModel(customers);
}
BENCHMARK(BM_TranslatedMM1WithThread)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
