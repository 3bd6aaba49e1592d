// Process-level queue models: customers per second and the heap they need. The timed runs allocate
// as usual; one more run per benchmark counts live bytes in the global allocation functions of this
// program, and its peak shows whether memory stays flat as the number of customers or holds grows.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <memory>
#include <new>

#include "HeapCounter.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/Generator.h"
#include "Simulation.Quendel/ProcModule.h"
#include "Simulation.Quendel/SimulationModule.h"


using namespace ::Simulation::Quendel;
namespace Q = ::Simulation::Quendel;

namespace {

constexpr double ArrivalMean = 1.0 / 0.9;  // load 0.9
constexpr double ServiceMean = 1.0;

Specs LongRun() { return Specs{0.0, 1e12, 1e12, Method::Euler, SimpleGeneratorWithSeed{7}}; }

// Runs model to the end of its events.
template <typename Model>
void RunModel(const Model& model) {
    SimulationModule::RunBySeriesIndex(1, 0, LongRun(), Q::Simulation<Unit>([&](const Q::Run& r) {
                                           model(r);
                                           EventiveModule::RunInStopTime(EventiveBuilder::Zero()).Invoke(r);
                                           return Unit{};
                                       }));
}

// Runs model once more with the heap counted; gives the peak of the bytes the run held.
template <typename Model>
std::int64_t PeakHeap(const Model& model) {
    Tarnwell::Testing::HeapCounter::Scope counting;
    RunModel(model);
    return Tarnwell::Testing::HeapCounter::Peak();
}

void Report(benchmark::State& state, std::int64_t items, std::int64_t peak) {
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["customers_per_second"] = benchmark::Counter(static_cast<double>(state.iterations() * items),
                                                                benchmark::Counter::kIsRate);
    state.counters["peak_heap_KiB"] = static_cast<double>(peak) / 1024.0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

Proc<Unit> Action(std::function<void(const Point&)> f) {
    return Proc<Unit>::From(Eventive<Unit>([f = std::move(f)](const Point& p) {
        f(p);
        return Unit{};
    }));
}

// The arrival process: customers at exponential intervals until n have come, counted in the
// queue's `arrived`.
template <typename Queue>
Proc<Unit> Arrivals(std::shared_ptr<Queue> q, std::int64_t n, std::shared_ptr<Generator> gen,
                    std::function<void(const Point&)> arrive) {
    return ProcBuilder::While(
        [q, n] { return q->arrived < n; },
        ProcBuilder::Combine(ProcBuilder::Delay([gen] { return ProcModule::Hold(gen->NextExponential(ArrivalMean)); }),
                             Action([q, arrive](const Point& p) {
                                 ++q->arrived;
                                 arrive(p);
                             })));
}

// Starts the server process (serving while fewer than n were served) and the arrival process.
template <typename Queue>
void Start(const Q::Run& r, const std::shared_ptr<Queue>& q, std::int64_t n, Proc<Unit> service, Proc<Unit> arrivals) {
    auto server = ProcBuilder::While([q, n] { return q->served < n; }, std::move(service));
    Point start = RunModule::integStartPoint(r);
    ProcModule::RunUsingIdAt(*q->server, server, start);
    ProcModule::RunAt(arrivals, start);
}

// One arrival process and one server process; waiting customers are arrival times in a FIFO, and
// the server passivates when the FIFO is empty.
struct TwoProcessQueue {
    std::deque<double> waiting;
    Ref<ProcId> server;
    std::int64_t arrived = 0, served = 0;
    double totalWait = 0;
};

void BM_MM1_ArrivalAndServerProcesses(benchmark::State& state) {
    const std::int64_t customers = state.range(0);
    auto model = [customers](const Q::Run& r) {
        auto q = std::make_shared<TwoProcessQueue>();
        auto gen = r.Generator;
        q->server = ProcId::New(&r);
        auto arrivals = Arrivals(q, customers, gen, [q](const Point& p) {
            q->waiting.push_back(p.Time);
            ProcModule::ReactivateAt(*q->server, p);
        });
        auto service = ProcBuilder::Delay([q, gen]() -> Proc<Unit> {
            if (q->waiting.empty()) return ProcModule::Passivate();
            return ProcBuilder::Combine(Action([q](const Point& p) {
                                            q->totalWait += p.Time - q->waiting.front();
                                            q->waiting.pop_front();
                                        }),
                                        ProcBuilder::Combine(ProcModule::Hold(gen->NextExponential(ServiceMean)),
                                                             Action([q](const Point&) { ++q->served; })));
        });
        Start(r, q, customers, service, arrivals);
    };
    for (auto _ : state) RunModel(model);
    Report(state, customers, PeakHeap(model));
}
BENCHMARK(BM_MM1_ArrivalAndServerProcesses)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Every customer is a process of its own, as transacts are: it joins the FIFO and passivates; the
// server takes it, serves it and reactivates it, and the customer ends.
struct CustomerQueue {
    std::deque<Ref<ProcId>> waiting;
    Ref<ProcId> server;
    std::int64_t arrived = 0, served = 0;
};

void BM_MM1_CustomerProcesses(benchmark::State& state) {
    const std::int64_t customers = state.range(0);
    auto model = [customers](const Q::Run& r) {
        auto q = std::make_shared<CustomerQueue>();
        auto gen = r.Generator;
        q->server = ProcId::New(&r);
        auto customer = ProcBuilder::Bind(ProcModule::Id(), [q](const Ref<ProcId>& me) {
            return ProcModule::PassivateBefore(Eventive<Unit>([q, me](const Point& p) {
                q->waiting.push_back(me);
                ProcModule::ReactivateAt(*q->server, p);
                return Unit{};
            }));
        });
        auto arrivals = Arrivals(q, customers, gen, [customer](const Point& p) { ProcModule::RunAt(customer, p); });
        auto service = ProcBuilder::Delay([q, gen]() -> Proc<Unit> {
            if (q->waiting.empty()) return ProcModule::Passivate();
            auto next = std::move(q->waiting.front());
            q->waiting.pop_front();
            return ProcBuilder::Combine(ProcModule::Hold(gen->NextExponential(ServiceMean)),
                                        Action([q, next](const Point& p) {
                                            ++q->served;
                                            ProcModule::ReactivateAt(*next, p);
                                        }));
        });
        Start(r, q, customers, service, arrivals);
    };
    for (auto _ : state) RunModel(model);
    Report(state, customers, PeakHeap(model));
}
BENCHMARK(BM_MM1_CustomerProcesses)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One process holding n times: the heap peak is the same for 10^5 and 10^7 holds.
void BM_HoldLoop(benchmark::State& state) {
    const std::int64_t holds = state.range(0);
    auto model = [holds](const Q::Run& r) {
        auto count = std::make_shared<std::int64_t>(0);
        auto loop = ProcBuilder::While([count, holds] { return (*count)++ < holds; }, ProcModule::Hold(1));
        ProcModule::RunAt(loop, RunModule::integStartPoint(r));
    };
    for (auto _ : state) RunModel(model);
    std::int64_t peak = PeakHeap(model);
    state.SetItemsProcessed(state.iterations() * holds);
    state.counters["holds_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * holds), benchmark::Counter::kIsRate);
    state.counters["peak_heap_KiB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_HoldLoop)->Arg(100000)->Arg(10000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
