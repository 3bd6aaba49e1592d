// How soon a cancelled experiment ends when its runs are long and under way (aim: within 100 ms).
// Twice as many runs as pool threads start; once they are well under way the token is cancelled,
// and the time from there to the job's end is measured. Block: an M/M/1 block model whose runs
// would take minutes (an event loop). Chain: a 100-stock chain integrated over 20,000 steps and
// read only at its stop time (an integration with no events at all).
#include <benchmark/benchmark.h>

#include <chrono>
#include <stop_token>
#include <thread>

#include "Simulation.Quendel.Blocks/MM1Model.h"
#include "StockChainModel.h"

namespace {

namespace B = ::Simulation::Quendel::Blocks;

Bench::E::Iterations::ModelSimulation BlockModel() {
    return Bench::E::Iterations::ModelSimulation([](const Bench::Q::Run& r) {
        B::Testing::StartMM1(r, 1.0, 0.5);
        return Bench::R::ResultSetModule::Empty();
    });
}

void Cancel(benchmark::State& state, const Bench::E::Iterations::ModelSimulation& model, const Bench::E::Experiment& e,
            Bench::E::Iterations::ProviderList<Bench::E::ExperimentWriter> providers) {
    static Bench::E::ThreadPool pool;
    for (auto _ : state) {
        std::stop_source stop;
        auto handle = Bench::E::Iterations::IterateRenderingAsync(e, model, providers).Start(pool, stop.get_token());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        auto t0 = std::chrono::steady_clock::now();
        stop.request_stop();
        Bench::E::JobOutcome o = handle.Wait();
        auto t1 = std::chrono::steady_clock::now();
        if (o.Status != Bench::E::JobStatus::Cancelled) state.SkipWithError("the experiment was not cancelled");
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["runs"] = e.RunCount;
}

void BM_CancelBlockRuns(benchmark::State& state) {
    Bench::E::Experiment e;
    e.Specs = Bench::Q::Specs{0.0, 1e9, 1e9, Bench::Q::Method::Euler, Bench::Q::SimpleGeneratorWithSeed{7}};
    e.RunCount = static_cast<std::int32_t>(2 * Bench::E::ThreadPool::DefaultThreadCount());
    Cancel(state, BlockModel(), e, {});
}
BENCHMARK(BM_CancelBlockRuns)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CancelChainRuns(benchmark::State& state) {
    Bench::E::Experiment e = Bench::Settings(static_cast<std::int32_t>(2 * Bench::E::ThreadPool::DefaultThreadCount()), 0.0005);
    Cancel(state, Bench::StockChain(100), e, {std::make_shared<Bench::LastValues>()});
}
BENCHMARK(BM_CancelChainRuns)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
