// Wall time of an experiment of 1, 2, 4 and 8 runs of a 1,000-stock model on the bounded pool.
// With enough cores every run proceeds in parallel: the wall time should stay nearly flat as runs
// are added, so runs per second (items_per_second) grow close to linearly up to the core count.
#include <benchmark/benchmark.h>

#include "StockChainModel.h"

namespace {

void BM_ExperimentScaling(benchmark::State& state) {
    static Bench::E::ThreadPool pool;
    const auto runs = static_cast<std::int32_t>(state.range(0));
    auto model = Bench::StockChain(1000);
    auto settings = Bench::Settings(runs, 0.05);
    for (auto _ : state) Bench::RunExperiment(state, pool, settings, model, {std::make_shared<Bench::LastValues>()});
    state.SetItemsProcessed(state.iterations() * runs);
    state.counters["threads"] = static_cast<double>(pool.ThreadCount());
}
BENCHMARK(BM_ExperimentScaling)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
