// The deviation chart's renderer keeps one statistics value per series and grid time, whatever the
// number of runs: the heap it still holds once the experiment is over (the runs torn down, the
// renderer kept) is the same for 8 and for 64 runs of a 100-stock chain with 10 series.
#include <benchmark/benchmark.h>

#include "HeapCounter.h"
#include "Simulation.Quendel.Experiments.Presentation/Charts/DeviationChartProvider.h"
#include "StockChainModel.h"

namespace {

namespace P = ::Simulation::Quendel::Experiments::Presentation;

// Keeps the renderer it hands out, so that what it holds can be counted after the experiment.
class Keeping final : public Bench::E::IExperimentProvider<Bench::E::ExperimentWriter> {
public:
    explicit Keeping(std::shared_ptr<P::DeviationChartProvider> inner) : inner_(std::move(inner)) {}
    Bench::E::ExperimentRendererPtr CreateRenderer(const std::shared_ptr<const Bench::E::ExperimentContext<Bench::E::ExperimentWriter>>& c) override {
        Kept = inner_->CreateRenderer(c);
        return Kept;
    }
    Bench::E::ExperimentRendererPtr Kept;

private:
    std::shared_ptr<P::DeviationChartProvider> inner_;
};

void BM_DeviationRendererMemory(benchmark::State& state) {
    static Bench::E::ThreadPool pool;
    const auto runs = static_cast<std::int32_t>(state.range(0));
    auto model = Bench::StockChain(100);
    auto settings = Bench::Settings(runs, 0.01);
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) names.push_back("stock[" + Tarnwell::NumberText::ToString(i * 10) + "]");
    std::int64_t held = 0;
    for (auto _ : state) {
        auto inner = std::make_shared<P::DeviationChartProvider>(nullptr, nullptr);
        inner->SetSeries(Simulation::Quendel::Results::ResultTransformModule::FindByNames(names));
        inner->SetWidth(0);  // no image: only what the renderer gathers
        auto keeping = std::make_shared<Keeping>(inner);
        Tarnwell::Testing::HeapCounter::Scope counting;
        Bench::RunExperiment(state, pool, settings, model, {keeping});
        held = Tarnwell::Testing::HeapCounter::Live();
        keeping->Kept.reset();
    }
    state.counters["renderer_bytes"] = static_cast<double>(held);
    state.counters["grid_times"] = 1001;
}
BENCHMARK(BM_DeviationRendererMemory)->Arg(8)->Arg(64)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
