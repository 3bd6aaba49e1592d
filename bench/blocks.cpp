// The block-level M/M/1 model: a generator block with exponential arrivals of mean 2 feeding a
// chain of queue, seize, depart, advance (exponential, mean 1), release and terminate. Customers
// per second, and the peak heap of a counted run: it stays flat from 10^6 to 10^7 customers.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "HeapCount.h"
#include "Simulation.Quendel.Blocks/BlockChains.h"
#include "Simulation.Quendel.Blocks/FacilityModule.h"
#include "Simulation.Quendel.Blocks/GeneratorBlock.h"
#include "Simulation.Quendel.Blocks/Queue.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/Generator.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Simulation.Quendel/StreamExtraModule.h"
#include "Simulation.Quendel/StreamModule.h"

namespace Q = ::Simulation::Quendel;
namespace B = ::Simulation::Quendel::Blocks;
using Q::AttributeMap;
using Q::Point;
using Q::Unit;

namespace {

using X = B::Transact<AttributeMap>;

Q::Specs LongRun() { return Q::Specs{0.0, 1e12, 1e12, Q::Method::Euler, Q::SimpleGeneratorWithSeed{7}}; }

// The model's chain for one queue and one facility: each block goes on into the next directly, and
// only the blocks that may wait make a continuation.
Q::Blocks::Block<X, Unit> MM1Chain(const B::Queue& queue, const B::Facility<AttributeMap>& facility) {
    using namespace B::Testing;
    return ActionThen<AttributeMap>(
        [queue](const X& t, const Point& p) { B::QueueModule::EnqueueAt(*t.TransactId, 1, queue, p); },
        StepThen<AttributeMap>(
            [facility](const X& t, Q::ProcId& pid, const Q::ContParams<Unit>& c, const Point& p) {
                B::FacilityModule::SeizeAt(t, facility, pid, c, p);
            },
            ActionThen<AttributeMap>(
                [queue](const X& t, const Point& p) { B::QueueModule::DequeueAt(*t.TransactId, 1, queue, p); },
                StepThen<AttributeMap>(
                    [](const X&, Q::ProcId& pid, const Q::ContParams<Unit>& c, const Point& p) {
                        Q::ProcModule::HoldAt(p.Run->Generator->NextExponential(1.0), pid, c, p);
                    },
                    ActionThen<AttributeMap>(
                        [facility](const X& t, const Point& p) {
                            B::FacilityModule::ReleaseOrReturnWhenPreemptingAt(t, std::optional<bool>(false), facility, p);
                        },
                        B::BlockModule::Terminate<X>())))));
}

// Runs the model for n customers to the end of its events.
void RunModel(std::int64_t n) {
    Q::SimulationModule::RunBySeriesIndex(1, 0, LongRun(), Q::Simulation<Unit>([n](const Q::Run& r) {
        Point start = Q::RunModule::integStartPoint(r);
        auto queue = B::QueueModule::CreateAt(start);
        auto facility = B::FacilityModule::CreateAt<AttributeMap>(start);
        auto arrivals = Q::StreamModule::Take(static_cast<std::int32_t>(n), Q::StreamExtraModule::RandomExponentialMap(2.0));
        auto generator = B::GeneratorBlockModule::ByStream(0, arrivals);
        Q::ProcModule::RunAt(B::BlockModule::Run(MM1Chain(queue, facility), generator.Invoke), start);
        Q::EventiveModule::RunInStopTime(Q::EventiveBuilder::Zero()).Invoke(r);
        if (queue.EnqueueCount() != n) std::abort();
        return Unit{};
    }));
}

void BM_BlockMM1(benchmark::State& state) {
    const std::int64_t customers = state.range(0);
    for (auto _ : state) RunModel(customers);
    std::int64_t peak = Bench::HeapCount::PeakOf([&] { RunModel(customers); });
    state.SetItemsProcessed(state.iterations() * customers);
    state.counters["customers_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * customers), benchmark::Counter::kIsRate);
    state.counters["peak_heap_KiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["allocations_per_customer"] =
        static_cast<double>(Bench::HeapCount::allocations.load()) / static_cast<double>(customers);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_BlockMM1)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
