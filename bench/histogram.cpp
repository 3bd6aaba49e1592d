// HistogramModule::Create with the Sturges strategy over 10^6 values in 4 series, against one
// std::sort of a copy of the same values (aim: within 3x of the sort).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Simulation.Quendel.Experiments/Histogram.h"

namespace {

namespace E = ::Simulation::Quendel::Experiments;

// Built once, on the first call, and shared by both benchmarks; the fixed seed repeats the same
// draws on each run with the same standard library.
const std::vector<std::vector<double>>& Series() {
    static const std::vector<std::vector<double>> series = [] {
        std::mt19937_64 random(42);
        std::normal_distribution<double> normal(100.0, 15.0);
        std::vector<std::vector<double>> s(4);
        // One generator runs on through the four series, so they hold different draws from one
        // distribution.
        for (auto& one : s) {
            one.resize(250000);
            for (double& x : one) x = normal(random);
        }
        return s;
    }();
    return series;
}

void BM_StdSortOfTheValues(benchmark::State& state) {
    std::vector<double> all;
    for (const auto& s : Series()) all.insert(all.end(), s.begin(), s.end());
    for (auto _ : state) {
        // Sorting works in place, so each pass needs a fresh unsorted copy; the time of copying
        // counts in the figure.
        std::vector<double> copy = all;
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(all.size()));
}
BENCHMARK(BM_StdSortOfTheValues)->Unit(benchmark::kMillisecond);

void BM_HistogramSturges(benchmark::State& state) {
    for (auto _ : state) {
        E::Histogram h = E::HistogramModule::Create(E::BinningStrategyModule::Sturges, Series());
        benchmark::DoNotOptimize(h.data());
    }
    // 4 series of 250,000 values; this literal must follow the sizes set in Series(), whereas the
    // sort benchmark takes its count from the data.
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_HistogramSturges)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
