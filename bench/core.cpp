// Benchmarks of the simulation core: the raw event queue and a system-dynamics chain integrated
// through SD.Integ next to the same arithmetic written as a plain loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "DirectStockChain.h"
#include "HeapCounter.h"
#include "TimeRatio.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/SimulationModule.h"

namespace Q = ::Simulation::Quendel;

namespace {

Q::Specs MakeSpecs(double stop, double dt, Q::Method method) {
    return Q::Specs{0.0, stop, dt, method, Q::SimpleGeneratorWithSeed{7}};
}

// Events per second: a steady population of pending events, each dispatch scheduling one more at a
// random later time (the classic hold model). Source gives the delays, one per call.
template <typename MakeSource>
void HoldModel(benchmark::State& state, MakeSource makeSource) {
    const auto population = static_cast<std::int32_t>(state.range(0));
    const std::int64_t events = 1'000'000;
    for (auto _ : state) {
        Q::SimulationModule::RunBySeriesIndex(1, 0, MakeSpecs(1e12, 1e12, Q::Method::Euler),
                                              Q::Simulation<Q::Unit>([&](const Q::Run& r) {
                                                  auto source = makeSource();
                                                  using Source = decltype(source);
                                                  std::int64_t remaining = events;
                                                  struct Hold {
                                                      Source* source;
                                                      std::int64_t* remaining;
                                                      void operator()(const Q::Point& p) const {
                                                          if (--*remaining <= 0) return;
                                                          p.Run->EventQueue->Enqueue(p.Time + (*source)(), 0, *this);
                                                      }
                                                  };
                                                  for (std::int32_t i = 0; i < population; ++i)
                                                      r.EventQueue->Enqueue(source(), 0, Hold{&source, &remaining});
                                                  Q::Point end{&r, &r.Specs, 1e300, 0, 0, -1};
                                                  r.EventQueue->Run(end, true);
                                                  return Q::Unit{};
                                              }));
    }
    state.SetItemsProcessed(state.iterations() * events);
    state.counters["events/s"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsIterationInvariantRate);
}

// Exponential delays drawn as the events are scheduled.
struct DrawnDelays {
    std::mt19937_64 rng{1};
    std::exponential_distribution<double> delay{1.0};
    double operator()() { return delay(rng); }
};

void EventQueueHold(benchmark::State& state) {
    HoldModel(state, [] { return DrawnDelays{}; });
}
BENCHMARK(EventQueueHold)->Arg(16)->Arg(1024)->Arg(65536)->Unit(benchmark::kMillisecond);

// The same delays drawn before the clock starts, so the figure is the queue's own cost.
void EventQueueHoldPredrawn(benchmark::State& state) {
    std::vector<double> delays(static_cast<std::size_t>(1'000'000 + state.range(0)));
    DrawnDelays draw;
    for (double& d : delays) d = draw();
    struct Predrawn {
        const double* next;
        double operator()() { return *next++; }
    };
    HoldModel(state, [&] { return Predrawn{delays.data()}; });
}
BENCHMARK(EventQueueHoldPredrawn)->Arg(16)->Arg(1024)->Arg(65536)->Unit(benchmark::kMillisecond);

using Bench::PlainChain;

// The library chain: RK4, DT 0.01 over 1,000 steps, through SD.Integ.
void SdChainLibrary(benchmark::State& state) { Bench::CountChainEvaluations(state, Bench::DirectChain); }
BENCHMARK(SdChainLibrary)->Unit(benchmark::kMillisecond);

// The library chain with the inner phases of the latest steps kept only.
void SdChainLibraryLatestStages(benchmark::State& state) {
    Bench::CountChainEvaluations(state, [] { return Bench::DirectChain(10.0, Q::Method::RungeKutta4, false); });
}
BENCHMARK(SdChainLibraryLatestStages)->Unit(benchmark::kMillisecond);

void SdChainPlainLoop(benchmark::State& state) { Bench::CountChainEvaluations(state, [] { return PlainChain(); }); }
BENCHMARK(SdChainPlainLoop)->Unit(benchmark::kMillisecond);

// One run of the chain over 1 or 2 time units (100 or 200 steps) by Euler (0), RK2 (1) or RK4 (2), for
// callgrind: the difference of the two horizons is the cost of 100 steps of 1,000 stocks.
void SdChainShort(benchmark::State& state) {
    const auto method = static_cast<Q::Method>(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(Bench::DirectChain(static_cast<double>(state.range(0)), method));
}
BENCHMARK(SdChainShort)->ArgsProduct({{1, 2}, {0, 1, 2}})->Iterations(1)->Unit(benchmark::kMillisecond);

// The plain loop over 100 or 200 steps, for callgrind beside SdChainShort/x/2.
void SdChainPlainShort(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PlainChain(Bench::ChainStocks, 100 * static_cast<int>(state.range(0))));
}
BENCHMARK(SdChainPlainShort)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same with the inner phases of the latest steps kept only.
void SdChainShortLatestStages(benchmark::State& state) {
    const auto method = static_cast<Q::Method>(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(Bench::DirectChain(static_cast<double>(state.range(0)), method, false));
}
BENCHMARK(SdChainShortLatestStages)->ArgsProduct({{1, 2}, {0, 1, 2}})->Iterations(1)->Unit(benchmark::kMillisecond);

// The peak heap of one run of the chain (RK4, 1,000 steps) in MB, with every stage value kept (1)
// or the inner phases of the latest steps only (0).
void SdChainMemory(benchmark::State& state) {
    const bool keep = state.range(0) != 0;
    std::int64_t peak = 0;
    for (auto _ : state)
        peak = Tarnwell::Testing::HeapCounter::PeakOf([&] { benchmark::DoNotOptimize(Bench::DirectChain(10.0, Q::Method::RungeKutta4, keep)); });
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
}
BENCHMARK(SdChainMemory)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same for a later run of an experiment, which takes the grid tables the run before it gave
// back: the heap it takes anew at its peak, and what it allocates over the run, in MB.
void SdChainMemoryReused(benchmark::State& state) {
    const bool keep = state.range(0) != 0;
    auto tables = std::make_shared<Q::RunTables>();
    benchmark::DoNotOptimize(Bench::DirectChain(10.0, Q::Method::RungeKutta4, keep, Bench::ChainStocks, tables));
    std::int64_t peak = 0, allocated = 0;
    for (auto _ : state) {
        peak = Tarnwell::Testing::HeapCounter::PeakOf([&] {
            benchmark::DoNotOptimize(
                Bench::DirectChain(10.0, Q::Method::RungeKutta4, keep, Bench::ChainStocks, tables));
            allocated = Tarnwell::Testing::HeapCounter::Allocated();
        });
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["allocated_MB"] = static_cast<double>(allocated) / 1e6;
    state.counters["kept_MB"] = static_cast<double>(tables->KeptBytes()) / 1e6;
}
BENCHMARK(SdChainMemoryReused)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

// The ratio library / plain loop, the figure to drive down.
void SdChainRatio(benchmark::State& state) {
    double ratio = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Bench::DirectChain());
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < 5; ++i) benchmark::DoNotOptimize(PlainChain());
        auto t2 = std::chrono::steady_clock::now();
        ratio = std::chrono::duration<double>(t1 - t0).count() / (std::chrono::duration<double>(t2 - t1).count() / 5);
    }
    state.counters["library/plain"] = ratio;
}
BENCHMARK(SdChainRatio)->Iterations(3)->Unit(benchmark::kMillisecond);

// Nanoseconds per stock-step of the RK4 chain of as many stocks as the first argument says over
// 1,000 steps, with every stage value kept (second argument 1) or the latest only (0), and of the
// plain loop at the same moment: each iteration times one run of either in the thread's processor
// time, which a loaded machine disturbs less than the clock, and the fastest of each counts. The
// runs are those of one experiment: each takes the grid tables the one before gave back.
void ChainPerStockStep(benchmark::State& state, bool reuse) {
    const auto count = static_cast<int>(state.range(0));
    const bool keep = state.range(1) != 0;
    auto tables = reuse ? std::make_shared<Q::RunTables>() : nullptr;
    double library = 1e300, plain = 1e300;
    for (auto _ : state) {
        library = std::min(
            library, CpuSeconds([&] {
                benchmark::DoNotOptimize(Bench::DirectChain(10.0, Q::Method::RungeKutta4, keep, count, tables));
            }));
        plain = std::min(plain, CpuSeconds([&] { benchmark::DoNotOptimize(PlainChain(count, 1000)); }));
    }
    const double stockSteps = static_cast<double>(count) * 1000;
    state.counters["library ns"] = library * 1e9 / stockSteps;
    state.counters["plain ns"] = plain * 1e9 / stockSteps;
    state.counters["library/plain"] = library / plain;
}

void SdChainPerStockStep(benchmark::State& state) { ChainPerStockStep(state, true); }
BENCHMARK(SdChainPerStockStep)->ArgsProduct({{10, 100, 1000, 10000}, {1, 0}})->Unit(benchmark::kMillisecond);

// The same with fresh tables for every run, as the first run of an experiment has.
void SdChainPerStockStepFresh(benchmark::State& state) { ChainPerStockStep(state, false); }
BENCHMARK(SdChainPerStockStepFresh)->ArgsProduct({{10, 100, 1000, 10000}, {1, 0}})->Unit(benchmark::kMillisecond);

// A chain of 100 stocks over a long grid (RK4, 100,000 steps), the integrals keeping their latest
// steps only, each stock's flow reading a memoised random draw (second argument 1) or a constant in
// its place (0). The draws' tables hold a value per iteration for the whole grid: memo_MB says how
// much, beside the peak heap of one run in MB.
void SdChainDrawsMemory(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const bool draws = state.range(1) != 0;
    std::int64_t peak = 0;
    for (auto _ : state)
        peak = Tarnwell::Testing::HeapCounter::PeakOf([&] {
            benchmark::DoNotOptimize(Bench::DirectChainWithDraws(1000.0, Q::Method::RungeKutta4, false, count, draws));
        });
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["memo_MB"] = draws ? static_cast<double>(count) * 100001 * sizeof(double) / 1e6 : 0.0;
}
BENCHMARK(SdChainDrawsMemory)->ArgsProduct({{100}, {1, 0}})->Iterations(1)->Unit(benchmark::kMillisecond);

// Nanoseconds per stock-step of the same runs, the fastest of the iterations in the thread's
// processor time.
void SdChainDrawsPerStockStep(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const bool draws = state.range(1) != 0;
    double best = 1e300;
    for (auto _ : state)
        best = std::min(best, CpuSeconds([&] {
                            benchmark::DoNotOptimize(
                                Bench::DirectChainWithDraws(1000.0, Q::Method::RungeKutta4, false, count, draws));
                        }));
    state.counters["ns"] = best * 1e9 / (static_cast<double>(count) * 100000);
}
BENCHMARK(SdChainDrawsPerStockStep)->ArgsProduct({{100}, {1, 0}})->Iterations(3)->Unit(benchmark::kMillisecond);

// One run of the chain of 100 stocks with draws (first argument 1) or without (0), by Euler (0), RK2
// (1) or RK4 (2), over 100 or 200 steps (third argument 1 or 2), for callgrind: bench/callgrind_draws.sh.
void SdChainDrawsShort(benchmark::State& state) {
    const auto method = static_cast<Q::Method>(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Bench::DirectChainWithDraws(static_cast<double>(state.range(2)), method, false, 100, state.range(0) != 0));
}
BENCHMARK(SdChainDrawsShort)->ArgsProduct({{1, 0}, {0, 1, 2}, {1, 2}})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
