// System-dynamics models typed as equation texts, run through the variable layer: reading a
// step, pulse, ramp or three-argument pulse at a grid point next to reading a stock; a stock chain
// with running-sum auxiliaries, every item read at every grid point, next to the chain alone; a
// plain chain of equations x_i = x_(i-1) + 1 run from text at two sizes, and read through the
// model's result set in three orders; the stock chain as text against the plain loop.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "DirectStockChain.h"
#include "HeapCounter.h"
#include "SecondThread.h"
#include "Simulation.Quendel.Results/ResultSet.h"
#include "Simulation.Quendel/EventQueue.h"
#include "Simulation.Quendel/RunModule.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/TranslationValueModule.h"
#include "equation-language/computations/translation/CompSnapshot.h"
#include "equation-language/computations/translation/CompTranslator.h"
#include "model/variables/solutions/TextModel.h"

namespace {

namespace Q = ::Simulation::Quendel;
using Tarnwell::Solutions::Testing::MakeSpecs;
using Tarnwell::Solutions::Testing::TextModel;

// The moments TimedRun passes, for the phase counters of the plain chain.
struct Phases {
    using Clock = std::chrono::steady_clock;
    Clock::time_point start, looked, frozen, translated, started, tabled, items, read, end;
    static double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }
};
Phases phases;

// Seconds spent reading the named units at every phase-0 grid point, after the model is translated
// and run up to its first point. The snapshot, the translation, the run start and the run's table are
// made in turn, as RunDomain makes them, so that each can be timed apart.
template <typename Read>
double TimedRun(TextModel& model, const Q::Specs& specs, const std::vector<std::string>& names, Read read) {
    namespace C = Tarnwell::Lang::Computations;
    using Clock = Phases::Clock;
    phases.start = Clock::now();
    std::vector<C::CompUnit*> units;
    units.reserve(names.size());
    for (const auto& n : names) units.push_back(&model.Unit(n));
    phases.looked = Clock::now();
    double reading = 0;
    {
        const std::shared_ptr<const C::CompSnapshot> snapshot = C::CompSnapshot::Freeze(model.Domain());
        phases.frozen = Clock::now();
        auto tables = C::CompTranslator::TranslateUnits(snapshot);
        phases.translated = Clock::now();
        reading = Q::SimulationModule::RunBySeriesIndex(1, 0, specs, Q::Simulation<double>([&](const Q::Run& r) {
            phases.started = Clock::now();
            auto table = tables.Invoke(r);
            phases.tabled = Clock::now();
            std::vector<Q::Dynamics<double>> items;
            items.reserve(units.size());
            for (auto* u : units) items.push_back(read(table.at(*snapshot->Find(*u))));
            double sum = 0;
            auto t0 = Clock::now();
            phases.items = t0;
            // Points that carry their slot, as the experiment's samplers read at their event points.
            for (const Q::Point& p : Q::RunModule::integPoints(r))
                for (const auto& d : items) sum += d.Invoke(p);
            auto t1 = Clock::now();
            phases.read = t1;
            benchmark::DoNotOptimize(sum);
            return std::chrono::duration<double>(t1 - t0).count();
        }));
    }
    phases.end = Clock::now();
    return reading;
}

Q::Dynamics<double> DoubleItem(const Tarnwell::Lang::Translations::TranslationOption& option) {
    namespace T = Tarnwell::Lang::Translations;
    const T::Translation& x = T::TranslationOptionModule::Get(option);
    return T::TranslationValueModule::toItem(T::TranslationCompModule::toDynamics(std::get<T::DoubleTranslation>(x).Value));
}

const char* const readModel = "s = integ(1, 0)\n st = step(1, 2)\n pu = pulse(1, 2)\n ra = ramp(1, 2, 3)\n p3 = pulse(1, 2, 3)\n";

// Time per read of one variable at a grid point; 10,000 grid points, each read once.
void ReadAtGridPoint(benchmark::State& state, const char* variable) {
    const Q::Specs specs = MakeSpecs(10000, 1, Q::Method::Euler);
    TextModel model(specs);
    model.Load(readModel);
    for (auto _ : state) state.SetIterationTime(TimedRun(model, specs, {variable}, DoubleItem));
    state.SetItemsProcessed(state.iterations() * Q::SpecsModule::iterationCount(specs));
}
BENCHMARK_CAPTURE(ReadAtGridPoint, stock, "s")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadAtGridPoint, step, "st")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadAtGridPoint, pulse, "pu")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadAtGridPoint, ramp, "ra")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadAtGridPoint, pulse3, "p3")->UseManualTime()->Unit(benchmark::kMicrosecond);

// One run reading one variable (s, st, pu, ra, p3 by the first argument) at as many grid points
// as the second says, once: callgrind_reads.sh counts two horizons and takes the difference, so
// that translating and starting the run cancel out.
void ReadCount(benchmark::State& state) {
    static const char* const names[] = {"s", "st", "pu", "ra", "p3"};
    const Q::Specs specs = MakeSpecs(static_cast<double>(state.range(1)), 1, Q::Method::Euler);
    TextModel model(specs);
    model.Load(readModel);
    for (auto _ : state) benchmark::DoNotOptimize(TimedRun(model, specs, {names[state.range(0)]}, DoubleItem));
}
BENCHMARK(ReadCount)->ArgsProduct({{0, 1, 2, 3, 4}, {10000, 20000}})->Iterations(1)->Unit(benchmark::kMillisecond);

// The text of the chain of the given stocks and, with sums, its running sums; the names of its variables.
std::string ChainText(int stocks, bool sums, std::vector<std::string>& names) {
    std::string text = "s0 = integ(-0.1 * s0, 100)\n";
    names = {"s0"};
    for (int i = 1; i < stocks; ++i) {
        const std::string s = "s" + std::to_string(i);
        text += s + " = integ(0.1 * (s" + std::to_string(i - 1) + " - " + s + "), 0)\n";
        names.push_back(s);
    }
    if (sums) {
        text += "c0 = s0\n";
        names.push_back("c0");
        for (int i = 1; i < stocks; ++i) {
            text += "c" + std::to_string(i) + " = c" + std::to_string(i - 1) + " + s" + std::to_string(i) + "\n";
            names.push_back("c" + std::to_string(i));
        }
    }
    return text;
}

// The 1,000-stock RK4 chain as text, with or without running sums c_i = c_(i-1) + s_i (first
// argument); every variable read at every phase-0 grid point over the horizon of the second, in
// time units of 100 steps (DT 0.01). Over 10, the chain alone compares with SdChainLibrary in
// bench/core, the same chain written directly with SD.Integ; bench/callgrind_sd_misses.sh counts
// the difference of 1 and 2.
void StockChainReadAll(benchmark::State& state) {
    const bool sums = state.range(0) != 0;
    const Q::Specs specs = MakeSpecs(static_cast<double>(state.range(1)), 0.01, Q::Method::RungeKutta4);
    TextModel model(specs);
    std::vector<std::string> names;
    model.Load(ChainText(Bench::ChainStocks, sums, names));
    for (auto _ : state) state.SetIterationTime(TimedRun(model, specs, names, DoubleItem));
}
BENCHMARK(StockChainReadAll)->Args({0, 1})->Args({0, 2})->Args({1, 1})->Args({0, 10})->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The chain of the first argument's stocks as text, read as above over 1,000 steps, against the
// plain loop of bench/core at the same moment: nanoseconds per stock-step of either and their ratio.
void StockChainRatio(benchmark::State& state) {
    const auto stocks = static_cast<int>(state.range(0));
    const Q::Specs specs = MakeSpecs(10, 0.01, Q::Method::RungeKutta4);
    TextModel model(specs);
    std::vector<std::string> names;
    model.Load(ChainText(stocks, false, names));
    double text = 0, plain = 0;
    for (auto _ : state) {
        text += TimedRun(model, specs, names, DoubleItem);
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Bench::PlainChain(stocks, 1000));
        plain += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double stockSteps = static_cast<double>(state.iterations()) * stocks * 1000;
    state.counters["text ns"] = text * 1e9 / stockSteps;
    state.counters["plain ns"] = plain * 1e9 / stockSteps;
    state.counters["text/plain"] = text / plain;
}
BENCHMARK(StockChainRatio)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same chain drawn as stocks and flows: each flow f_i = 0.1 * s_i a variable of its own,
// drained from its stock and fed to the next one, so that two stocks read it at every phase;
// every stock and flow read at every phase-0 grid point over 10 time units (1,000 RK4 steps).
void FlowChainReadAll(benchmark::State& state) {
    const int stocks = 1000;
    const Q::Specs specs = MakeSpecs(10, 0.01, Q::Method::RungeKutta4);
    TextModel model(specs);
    std::string text;
    std::vector<std::string> names;
    for (int i = 0; i < stocks; ++i) {
        const std::string s = "s" + std::to_string(i), f = "f" + std::to_string(i);
        text += f + " = 0.1 * " + s + "\n";
        text += s + " = integ(" + (i == 0 ? std::string() : "f" + std::to_string(i - 1)) + " - " + f + ", " + (i == 0 ? "100" : "0") + ")\n";
        names.push_back(s);
        names.push_back(f);
    }
    model.Load(text);
    for (auto _ : state) state.SetIterationTime(TimedRun(model, specs, names, DoubleItem));
}
BENCHMARK(FlowChainReadAll)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// x0 = time, x_i = x_(i-1) + 1 from text to values: translating, running and reading every
// equation at the two grid points of the run.
std::vector<std::string> LoadPlainChain(TextModel& model, int n) {
    std::string text = "x0 = time\n";
    std::vector<std::string> names{"x0"};
    for (int i = 1; i < n; ++i) {
        text += "x" + std::to_string(i) + " = x" + std::to_string(i - 1) + " + 1\n";
        names.push_back("x" + std::to_string(i));
    }
    model.Load(text);
    return names;
}

void PlainEquationChain(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    const Q::Specs specs = MakeSpecs(1, 1, Q::Method::Euler);
    for (auto _ : state) {
        TextModel model(specs);
        const std::vector<std::string> names = LoadPlainChain(model, n);
        timespec c0{}, c1{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
        auto t0 = std::chrono::steady_clock::now();
        const double reading = TimedRun(model, specs, names, DoubleItem);
        auto t1 = std::chrono::steady_clock::now();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        state.counters["reading ms"] = reading * 1e3;
        state.counters["lookup ms"] = Phases::Ms(phases.start, phases.looked);
        state.counters["snapshot ms"] = Phases::Ms(phases.looked, phases.frozen);
        state.counters["translate ms"] = Phases::Ms(phases.frozen, phases.translated);
        state.counters["start ms"] = Phases::Ms(phases.translated, phases.started);
        state.counters["table ms"] = Phases::Ms(phases.started, phases.tabled);
        state.counters["items ms"] = Phases::Ms(phases.tabled, phases.items);
        state.counters["end ms"] = Phases::Ms(phases.read, phases.end);
        // The thread's processor time: on a busy machine the wall time also counts waiting turns.
        state.counters["cpu ms"] = (c1.tv_sec - c0.tv_sec) * 1e3 + (c1.tv_nsec - c0.tv_nsec) * 1e-6;
    }
}
BENCHMARK(PlainEquationChain)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The plain chain through the model's result set, as a run's readers take it: every item read at
// every grid point, point by point (first argument 0), item by item (1), or point by point at the
// event points of the grid times (2). Each way should cost the same per item at both sizes.
void PlainChainReadOrder(benchmark::State& state) {
    namespace C = Tarnwell::Lang::Computations;
    namespace R = Q::Results;
    const auto n = static_cast<int>(state.range(0));
    const auto order = state.range(1);
    const Q::Specs specs = MakeSpecs(1, 1, Q::Method::Euler);
    TextModel model(specs);
    LoadPlainChain(model, n);
    for (auto _ : state) {
        auto sim = C::CompTranslator::Translate(C::CompSnapshot::Freeze(model.Domain()));
        double seconds = 0;
        const double sum = Q::SimulationModule::RunBySeriesIndex(1, 0, specs, Q::Simulation<double>([&](const Q::Run& r) {
            std::vector<Q::Eventive<double>> data;
            data.reserve(static_cast<std::size_t>(n));
            for (const auto& item : R::ResultItemSequence(sim.Invoke(r)).ToVector())
                if (auto v = item->TryGetDoubleValue()) data.push_back(v->Data());
            std::vector<Q::Point> points;
            for (const Q::Point& p : Q::RunModule::integPoints(r))
                points.push_back(order == 2 ? Q::MakeEventPoint(r, p.Time, 0) : p);
            double s = 0;
            const auto t0 = std::chrono::steady_clock::now();
            if (order == 1) {
                for (const auto& d : data)
                    for (const Q::Point& p : points) s += d.Invoke(p);
            } else {
                for (const Q::Point& p : points)
                    for (const auto& d : data) s += d.Invoke(p);
            }
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            return s;
        }));
        benchmark::DoNotOptimize(sum);
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(PlainChainReadOrder)
    ->ArgsProduct({{10000, 100000}, {0, 1, 2}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The kilobytes of the process's memory referenced since the last call: the span of memory a part
// reads and writes, which on a machine with nested paging sets much of what each cache miss costs.
// Zero where the kernel does not offer the count.
double ReferencedSince() {
    std::ifstream rollup("/proc/self/smaps_rollup");
    double kb = 0;
    for (std::string line; std::getline(rollup, line);)
        if (line.rfind("Referenced:", 0) == 0) kb = std::stod(line.substr(11));
    std::ofstream("/proc/self/clear_refs") << "1";
    return kb;
}

// The memory of the same timed part, per equation: allocations, the peak of heap bytes held, the
// page faults and the memory touched. Apart from the timing above, since counting costs a little
// per allocation.
void HeapOfPlainEquationChain(benchmark::State& state) {
    namespace Heap = Tarnwell::Testing::HeapCounter;
    const auto n = static_cast<int>(state.range(0));
    const Q::Specs specs = MakeSpecs(1, 1, Q::Method::Euler);
    for (auto _ : state) {
        TextModel model(specs);
        const std::vector<std::string> names = LoadPlainChain(model, n);
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        ReferencedSince();
        Heap::Scope counting;
        benchmark::DoNotOptimize(TimedRun(model, specs, names, DoubleItem));
        const double touched = ReferencedSince();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        state.counters["allocs/eq"] = static_cast<double>(Heap::Allocations()) / n;
        state.counters["bytes/eq"] = static_cast<double>(Heap::Allocated()) / n;
        state.counters["peak B/eq"] = static_cast<double>(Heap::Peak()) / n;
        state.counters["faults/eq"] = static_cast<double>(after.ru_minflt - before.ru_minflt) / n;
        state.counters["touched B/eq"] = touched * 1024 / n;
    }
}
BENCHMARK(HeapOfPlainEquationChain)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWithSecondThread(argc, argv); }
