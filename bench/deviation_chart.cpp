// What the deviation chart adds to an experiment: 8 runs of the 1,000-stock chain, bare (every
// stock read once at the stop time) and with a deviation chart of 10 of its stocks, which merges
// every run's values at every grid time under the renderer's lock and draws its chart at the end
// (aim: at most 1.5x the bare wall time). Reading stocks at every grid time changes the order in
// which the chain is computed, which costs by itself: GridReads reads the same stocks at the same
// times and does nothing else, and DeviationStatistics gathers the statistics without drawing.
// The argument picks the stocks: 0, the first ten; 1, every 100th.
#include <benchmark/benchmark.h>

#include "ChartBenchMain.h"

#include <sys/resource.h>

#include "Simulation.Quendel.Experiments.Presentation/Charts/DeviationChartProvider.h"
#include "StockChainModel.h"

namespace {

using Simulation::Quendel::Experiments::Presentation::DeviationChartProvider;

Bench::E::ThreadPool& Pool() {
    static Bench::E::ThreadPool pool;
    return pool;
}

std::vector<std::string> TenStocks(bool spread) {
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) names.push_back("stock[" + Tarnwell::NumberText::ToString(spread ? i * 100 : i) + "]");
    return names;
}

// Reads the chosen results at every grid time, and nothing more.
class GridReads final : public Bench::E::IExperimentProvider<Bench::E::ExperimentWriter> {
    class Renderer final : public Bench::E::IExperimentRenderer {
    public:
        explicit Renderer(std::vector<std::string> names) : names_(std::move(names)) {}
        void BeginRendering() override {}
        Bench::Q::Eventive<Bench::Q::Disposable> Simulate(const Bench::Q::PredefinedSignalSet& predefined,
                                                          const Bench::R::ResultSetPtr& results) override {
            auto values = Bench::R::ResultSetModule::DoubleValues(Bench::R::ResultSetModule::FindByNames(names_, results)).ToVector();
            return predefined.SignalInIntegTimes.Subscribe([values](const double&, const Bench::Q::Point& p) {
                double sum = 0;
                for (const auto& v : values) sum += v.Data().Invoke(p);
                benchmark::DoNotOptimize(sum);
            });
        }
        void EndRendering() override {}

    private:
        std::vector<std::string> names_;
    };

public:
    explicit GridReads(std::vector<std::string> names) : names_(std::move(names)) {}
    Bench::E::ExperimentRendererPtr CreateRenderer(const std::shared_ptr<const Bench::E::ExperimentContext<Bench::E::ExperimentWriter>>&) override {
        return std::make_shared<Renderer>(names_);
    }

private:
    std::vector<std::string> names_;
};

// CPU time of the whole process, all threads, in milliseconds: steadier than wall time on a busy
// machine.
double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

enum class Mode { Bare, GridReads, DeviationStatistics, DeviationChart };

void Run(benchmark::State& state, Mode mode) {
    const bool spread = state.range(0) != 0;
    const std::int32_t runs = 8;
    auto model = Bench::StockChain(1000);
    auto settings = Bench::Settings(runs, 0.05);
    const double cpu = ProcessCpuMs();
    for (auto _ : state) {
        Bench::E::Iterations::ProviderList<Bench::E::ExperimentWriter> providers{std::make_shared<Bench::LastValues>()};
        if (mode == Mode::GridReads) providers.push_back(std::make_shared<GridReads>(TenStocks(spread)));
        if (mode == Mode::DeviationStatistics || mode == Mode::DeviationChart) {
            // No panel: the chart is drawn all the same, and nothing is posted; width 0 draws nothing.
            auto deviation = std::make_shared<DeviationChartProvider>(nullptr, nullptr);
            if (mode == Mode::DeviationStatistics) deviation->SetWidth(0);
            deviation->SetSeries(Simulation::Quendel::Results::ResultTransformModule::FindByNames(TenStocks(spread)));
            providers.push_back(deviation);
        }
        Bench::RunExperiment(state, Pool(), settings, model, std::move(providers));
    }
    state.SetItemsProcessed(state.iterations() * runs);
    state.counters["cpu_ms"] = (ProcessCpuMs() - cpu) / static_cast<double>(state.iterations());
    state.counters["threads"] = static_cast<double>(Pool().ThreadCount());
}

void BM_Bare(benchmark::State& state) { Run(state, Mode::Bare); }
void BM_GridReads(benchmark::State& state) { Run(state, Mode::GridReads); }
void BM_DeviationStatistics(benchmark::State& state) { Run(state, Mode::DeviationStatistics); }
void BM_DeviationChart(benchmark::State& state) { Run(state, Mode::DeviationChart); }

BENCHMARK(BM_Bare)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridReads)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviationStatistics)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviationChart)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

TARNWELL_CHART_BENCHMARK_MAIN();
