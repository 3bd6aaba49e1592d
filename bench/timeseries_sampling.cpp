// What the time-series renderer adds to a run: one run of a stock chain, bare (its stocks read once
// at the stop time), with every stock sampled at every grid time but no image drawn, and with the
// chart drawn and encoded as a 640 x 400 PNG as well.
#include <benchmark/benchmark.h>

#include "ChartBenchMain.h"

#include "Simulation.Quendel.Experiments.Presentation/Charts/TimeSeriesProvider.h"
#include "StockChainModel.h"

namespace {

using Simulation::Quendel::Experiments::Presentation::TimeSeriesProvider;

Bench::E::ThreadPool& Pool() {
    static Bench::E::ThreadPool pool(2);
    return pool;
}

enum class Mode { Bare, Sampling, Chart };

void Run(benchmark::State& state, Mode mode) {
    const auto stocks = static_cast<int>(state.range(0));
    auto model = Bench::StockChain(stocks);
    auto settings = Bench::Settings(1, 0.01);
    for (auto _ : state) {
        Bench::E::Iterations::ProviderList<Bench::E::ExperimentWriter> providers{std::make_shared<Bench::LastValues>()};
        if (mode != Mode::Bare) {
            // No panel: the chart is drawn all the same, and nothing is posted.
            auto chart = std::make_shared<TimeSeriesProvider>(nullptr, nullptr);
            if (mode == Mode::Sampling) chart->SetWidth(0);  // a width that draws no image
            providers.push_back(chart);
        }
        Bench::RunExperiment(state, Pool(), settings, model, std::move(providers));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Bare(benchmark::State& state) { Run(state, Mode::Bare); }
void BM_TimeSeriesSampling(benchmark::State& state) { Run(state, Mode::Sampling); }
void BM_TimeSeriesChart(benchmark::State& state) { Run(state, Mode::Chart); }

BENCHMARK(BM_Bare)->Arg(10)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeSeriesSampling)->Arg(10)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeSeriesChart)->Arg(10)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

TARNWELL_CHART_BENCHMARK_MAIN();
