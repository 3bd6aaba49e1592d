// The block-level M/M/1 model: a generator block with exponential arrivals of mean 2 feeding a
// chain of queue, seize, depart, advance (exponential, mean 1), release and terminate. Customers
// per second, and the peak heap of a counted run: it stays flat from 10^6 to 10^7 customers.
// Allocations are those of the heap: the small nodes a run makes and drops come from its pool.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "HeapCounter.h"
#include "Simulation.Quendel.Blocks/MM1Model.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/SimulationModule.h"

namespace Q = ::Simulation::Quendel;
namespace B = ::Simulation::Quendel::Blocks;
using Q::AttributeMap;
using Q::Point;
using Q::Unit;

namespace {

Q::Specs LongRun() { return Q::Specs{0.0, 1e12, 1e12, Q::Method::Euler, Q::SimpleGeneratorWithSeed{7}}; }

// Runs the model for n customers to the end of its events.
void RunModel(std::int64_t n) {
    Q::SimulationModule::RunBySeriesIndex(1, 0, LongRun(), Q::Simulation<Unit>([n](const Q::Run& r) {
        auto m = B::Testing::StartMM1(r, 2.0, 1.0, static_cast<std::int32_t>(n));
        Q::EventiveModule::RunInStopTime(Q::EventiveBuilder::Zero()).Invoke(r);
        if (m.Queue.EnqueueCount() != n) std::abort();
        return Unit{};
    }));
}

void BM_BlockMM1(benchmark::State& state) {
    const std::int64_t customers = state.range(0);
    for (auto _ : state) RunModel(customers);
    std::int64_t peak = Tarnwell::Testing::HeapCounter::PeakOf([&] { RunModel(customers); });
    state.SetItemsProcessed(state.iterations() * customers);
    state.counters["customers_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * customers), benchmark::Counter::kIsRate);
    state.counters["peak_heap_KiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["allocations_per_customer"] =
        static_cast<double>(Tarnwell::Testing::HeapCounter::Allocations()) / static_cast<double>(customers);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_BlockMM1)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
