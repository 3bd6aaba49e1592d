// A 1,000-element arrayed model typed as text and run by RK4, beside a plain C++ loop of the same
// arithmetic. Each element has a stock fed by growth * (1 + 0.5 sin(time / 5)) * a lookup of its
// smoothed value and drained by a third-order delay of its feed; a sum reads every stock, so
// reading the sum at the stop time computes every element at every step. Both report element
// equations (feed, smoothing, drain, stock) per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "SecondThread.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Simulation.Quendel/SpecsModule.h"
#include "Simulation.Quendel/Table.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "equation-language/compiler/EquationModel.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/translation/CompSnapshot.h"
#include "equation-language/computations/translation/CompTranslator.h"
#include "equation-language/computations/units/CompUnit.h"

namespace {

namespace Q = ::Simulation::Quendel;
namespace T = Tarnwell::Lang::Translations;
using namespace Tarnwell::Lang::Computations;

constexpr int Elements = 1000;
constexpr int EquationsPerElement = 4;
constexpr double SmoothTime = 2;
constexpr double DelayTime = 3;
// Initial values are the same for every element: an initial value that reads the element's index
// (including smooth's and delay3's own, taken from the element's input) leaves the array unresolved.
constexpr double InitialStock = 10;
// The drain's rate at the start, not an amount of material: RunLoop turns it into stage contents
// by multiplying by the time of one stage.
constexpr double InitialDrain = 2;

// Both forms of the model take their lookup from these points: ModelText prints them into the
// equations, and the plain loop gets them as a Q::Table. std::to_string keeps six decimals, so a
// point with more digits would reach the text rounded and the two sums would drift apart.
const std::vector<std::pair<double, double>> EffectPoints{{0, 1}, {20, 0.9}, {40, 0.6}, {80, 0.2}, {160, 0}};

// Shared by both benchmarks, so that their rates and totals compare. From 0 to 10 by 0.25 is 40
// steps, hence 41 grid points.
Q::Specs Specs() {
    Q::Specs specs;
    specs.StartTime = 0;
    specs.StopTime = 10;
    specs.DT = 0.25;
    specs.Method = Q::Method::RungeKutta4;
    return specs;
}

// Takes the element's number counted from 1, as the growth equation in ModelText does: 2.002 for
// the first element, 4 for the last. The formula stands in both places and must be changed in
// both.
double Growth(int i) { return 2 + 0.002 * i; }

// The equations refer to each other in a loop, stock to felt to feed and back to stock; the
// integrals with their given initial values are what break it.
std::string ModelText() {
    std::string table;
    for (const auto& [x, y] : EffectPoints) table += (table.empty() ? "(" : ", (") + std::to_string(x) + ", " + std::to_string(y) + ")";
    const std::string n = std::to_string(Elements);
    return "growth = [2 + 0.002 * i | i <- 1 .. " + n + "]\n"
           "effect = table(" + table + ")\n"
           "felt = [smoothN(stock[i], " + std::to_string(SmoothTime) + ", 1, " + std::to_string(InitialStock) + ") | i <- 1 .. " + n + "]\n"
           "feed = [growth[i] * (1 + 0.5 * sin(time / 5)) * effect(felt[i]) | i <- 1 .. " + n + "]\n"
           "drain = [delay3(feed[i], " + std::to_string(DelayTime) + ", " + std::to_string(InitialDrain) + ") | i <- 1 .. " + n + "]\n"
           "stock = [integ(feed[i] - drain[i], " + std::to_string(InitialStock) + ") | i <- 1 .. " + n + "]\n"
           "total = sum(stock)\n";
}

// Counts grid points, not RK4 stages: 1,000 elements * 4 equations * 41 points = 164,000 for one
// run. The cast comes first so that the product is formed in 64 bits.
std::int64_t ElementEquations(const Q::Specs& specs) {
    return static_cast<std::int64_t>(Elements) * EquationsPerElement * Q::SpecsModule::iterationCount(specs);
}

// The sum at the stop time of one run of the translated model.
template <typename Units>
double RunModel(const Units& units, const std::shared_ptr<const CompSnapshot>& snapshot, CompUnit& total, const Q::Specs& specs) {
    // The units are invoked inside the run because their table is made for that run. The point
    // read is the last grid point at phase 0, index 40 with these specs; total belongs to the live
    // model, so the snapshot is asked for the unit that keys the table.
    return Q::SimulationModule::RunBySeriesIndex(1, 0, specs, Q::Simulation<double>([&](const Q::Run& r) {
        auto table = units.Invoke(r);
        const std::int32_t last = Q::SpecsModule::iterationCount(r.Specs) - 1;
        const Q::Point p{&r, &r.Specs, Q::SpecsModule::integTime(r.Specs, last, 0), 0, last, 0};
        const auto& x = T::TranslationOptionModule::Get(table.at(*snapshot->Find(total)));
        return T::Detail::DynamicsItemAt(std::get<T::DoubleTranslation>(x).Value, p);
    }));
}

// Per element: stock, smoothed value and the three delay stages, integrated by classic RK4.
struct State {
    double stock, felt, stage[3];
};

// Writes the rates of s at time t into d, which must be another vector: the felt rate reads the
// stock after d's stock has been written.
void Derivative(const std::vector<State>& s, double t, const Q::Table& effect, std::vector<State>& d) {
    const double wave = 1 + 0.5 * std::sin(t / 5);
    const double stageTime = DelayTime / 3;
    for (int i = 0; i < Elements; ++i) {
        const State& x = s[i];
        // The array index starts at 0 and the model's elements at 1, hence i + 1.
        const double feed = Growth(i + 1) * wave * effect.Lookup(x.felt);
        // A stage empties at its content over the stage time, and what leaves one enters the next;
        // the last one's outflow is the drain.
        const double drain = x.stage[2] / stageTime;
        d[i].stock = feed - drain;
        d[i].felt = (x.stock - x.felt) / SmoothTime;
        d[i].stage[0] = feed - x.stage[0] / stageTime;
        d[i].stage[1] = (x.stage[0] - x.stage[1]) / stageTime;
        d[i].stage[2] = (x.stage[1] - x.stage[2]) / stageTime;
    }
}

double RunLoop(const Q::Specs& specs, const Q::Table& effect) {
    std::vector<State> s(Elements), k1(Elements), k2(Elements), k3(Elements), k4(Elements), y(Elements);
    const double stageTime = DelayTime / 3;
    // Content that gives the initial drain: 2 * (3 / 3) = 2 in each stage, so all three begin by
    // passing on 2 per unit of time.
    const double stage = InitialDrain * stageTime;
    for (State& x : s) x = State{InitialStock, InitialStock, {stage, stage, stage}};
    // Puts the trial state in y and leaves s alone, since every stage of a step starts from the
    // same s.
    auto step = [&](const std::vector<State>& k, double h) {
        for (int i = 0; i < Elements; ++i) {
            y[i].stock = s[i].stock + h * k[i].stock;
            y[i].felt = s[i].felt + h * k[i].felt;
            for (int j = 0; j < 3; ++j) y[i].stage[j] = s[i].stage[j] + h * k[i].stage[j];
        }
    };
    const double h = specs.DT;
    const std::int32_t steps = Q::SpecsModule::iterationCount(specs) - 1;
    for (std::int32_t n = 0; n < steps; ++n) {
        // Taken from the step's index instead of adding h up, so that rounding does not accumulate
        // in the time.
        const double t = Q::SpecsModule::integTime(specs, n, 0);
        Derivative(s, t, effect, k1);
        step(k1, h / 2);
        Derivative(y, t + h / 2, effect, k2);
        step(k2, h / 2);
        Derivative(y, t + h / 2, effect, k3);
        step(k3, h);
        Derivative(y, t + h, effect, k4);
        // Only now may s change: k1 to k4 have all been computed from its old values.
        for (int i = 0; i < Elements; ++i) {
            s[i].stock += h / 6 * (k1[i].stock + 2 * k2[i].stock + 2 * k3[i].stock + k4[i].stock);
            s[i].felt += h / 6 * (k1[i].felt + 2 * k2[i].felt + 2 * k3[i].felt + k4[i].felt);
            for (int j = 0; j < 3; ++j)
                s[i].stage[j] += h / 6 * (k1[i].stage[j] + 2 * k2[i].stage[j] + 2 * k3[i].stage[j] + k4[i].stage[j]);
        }
    }
    double total = 0;
    for (const State& x : s) total += x.stock;
    return total;
}

// The iterations' equations are summed here and kIsRate divides them by the measured time. The
// total is shown beside the rate so that the two benchmarks' results can be compared by eye.
void ReportRate(benchmark::State& state, const Q::Specs& specs, double total) {
    state.counters["element_eqs/s"] = benchmark::Counter(static_cast<double>(state.iterations() * ElementEquations(specs)),
                                                        benchmark::Counter::kIsRate);
    state.counters["total"] = total;
}

void BM_ArrayedModelRun(benchmark::State& state) {
    const Q::Specs specs = Specs();
    Tarnwell::Lang::Syntaxis::EquationModel model(specs);
    model.Load(ModelText());
    CompUnit& total = *model.Domain().RootSpace().Units().Item("total");
    // An unresolved total has no number to run, so the benchmark ends here with an error, before
    // anything is translated.
    if (!total.IsResolved()) {
        state.SkipWithError("the model does not resolve");
        return;
    }
    // Parsing, freezing and translating stay outside the timed loop, as does the expected value;
    // the loop times whole runs, including the invocation of the units for each.
    auto snapshot = CompSnapshot::Freeze(model.Domain());
    auto units = CompTranslator::TranslateUnits(snapshot);
    const double expected = RunLoop(specs, Q::Table(EffectPoints));
    double value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(value = RunModel(units, snapshot, total, specs));
    // Relative tolerance, as the two add and multiply in different orders: a sum of 10,000 may be
    // off by 0.00001. Written as a negated <= so that a NaN, which fails every comparison, is
    // reported too.
    if (!(std::abs(value - expected) <= 1e-9 * std::abs(expected)))
        state.SkipWithError(("the model's sum " + std::to_string(value) + " differs from the loop's " + std::to_string(expected)).c_str());
    ReportRate(state, specs, value);
}
BENCHMARK(BM_ArrayedModelRun)->Unit(benchmark::kMillisecond);

void BM_ArrayedPlainLoop(benchmark::State& state) {
    const Q::Specs specs = Specs();
    const Q::Table effect(EffectPoints);
    double value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(value = RunLoop(specs, effect));
    ReportRate(state, specs, value);
}
BENCHMARK(BM_ArrayedPlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWithSecondThread(argc, argv); }
