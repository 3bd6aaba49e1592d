// The block-level M/M/1 model: a generator block with exponential arrivals of mean 2 feeding a
// chain of queue, seize, depart, advance (exponential, mean 1), release and terminate. Customers
// per second, and the peak heap of a counted run: it stays flat from 10^6 to 10^7 customers.
// Allocations are those of the heap: the small nodes a run makes and drops come from its pool.
// The same model runs with a second thread alive in the process, as under the experiment runner
// or in the desktop program, and as a plain event loop written directly, for the ratios.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <queue>
#include <vector>

#include "HeapCounter.h"
#include "SecondThread.h"
#include "Simulation.Quendel.Blocks/MM1Model.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/Generator.h"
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
// 10^5 customers: a run small enough for an instruction count under callgrind.
BENCHMARK(BM_BlockMM1)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

// Once a process has started a second thread, shared counts of the standard library stay atomic.
void BM_BlockMM1WithThread(benchmark::State& state) {
    IdleThread other;
    const std::int64_t customers = state.range(0);
    for (auto _ : state) RunModel(customers);
    state.counters["customers_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * customers), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BlockMM1WithThread)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same single-server queue as a plain event loop: a binary heap of (time, sequence) events,
// a FIFO line of arrival times, the same counts and waiting times, no library.
double PlainMM1(std::int64_t customers) {
    struct Event {
        double time;
        std::uint64_t seq;
        bool arrival;
        bool operator>(const Event& o) const { return time > o.time || (time == o.time && seq > o.seq); }
    };
    Q::SeededUniform uniform(7);
    auto exponential = [&](double mean) { return -mean * std::log(1.0 - uniform.Next()); };
    std::priority_queue<Event, std::vector<Event>, std::greater<>> events;
    std::deque<double> line;
    std::uint64_t seq = 0;
    std::int64_t arrived = 0;
    std::int64_t zeroWaits = 0;
    double totalWait = 0.0;
    bool busy = false;
    events.push(Event{exponential(2.0), seq++, true});
    while (!events.empty()) {
        Event e = events.top();
        events.pop();
        if (e.arrival) {
            if (++arrived < customers) events.push(Event{e.time + exponential(2.0), seq++, true});
            if (!busy) {
                busy = true;
                ++zeroWaits;
                events.push(Event{e.time + exponential(1.0), seq++, false});
            } else {
                line.push_back(e.time);
            }
        } else if (!line.empty()) {
            totalWait += e.time - line.front();
            line.pop_front();
            events.push(Event{e.time + exponential(1.0), seq++, false});
        } else {
            busy = false;
        }
    }
    if (arrived != customers) std::abort();
    return totalWait + static_cast<double>(zeroWaits);
}

void BM_PlainMM1(benchmark::State& state) {
    const std::int64_t customers = state.range(0);
    for (auto _ : state) benchmark::DoNotOptimize(PlainMM1(customers));
    state.counters["customers_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * customers), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainMM1)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
