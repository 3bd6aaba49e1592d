// Draws per second of the main samplers of a seeded generator, called through the base class as
// the model's computations call them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "Simulation.Quendel/Generator.h"

using namespace Simulation::Quendel;

namespace {

std::shared_ptr<Generator> Seeded() { return Generator::Create(SimpleGeneratorWithSeed{12345}); }

void BM_NextUniform(benchmark::State& state) {
    auto g = Seeded();
    for (auto _ : state) benchmark::DoNotOptimize(g->NextUniform(0.0, 1.0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NextUniform);

void BM_NextNormal(benchmark::State& state) {
    auto g = Seeded();
    for (auto _ : state) benchmark::DoNotOptimize(g->NextNormal(0.0, 1.0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NextNormal);

void BM_NextExponential(benchmark::State& state) {
    auto g = Seeded();
    for (auto _ : state) benchmark::DoNotOptimize(g->NextExponential(1.0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NextExponential);

}  // namespace

// The samplers whose cost the size of their parameter sets: either side of the point where the
// sequential algorithms give way to rejection methods, and far beyond it.
void BM_NextPoisson(benchmark::State& state) {
    auto g = Seeded();
    const double mean = static_cast<double>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(g->NextPoisson(mean));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NextPoisson)->Arg(10)->Arg(1000)->Arg(1'000'000)->Arg(1'000'001)->Arg(2'000'000'000);

void BM_NextBinomial(benchmark::State& state) {
    auto g = Seeded();
    const auto trials = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(g->NextBinomial(0.5, trials));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NextBinomial)->Arg(10)->Arg(1'000'000)->Arg(1'000'001)->Arg(2'147'483'647);

void BM_NextErlang(benchmark::State& state) {
    auto g = Seeded();
    const auto shape = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(g->NextErlang(1.0, shape));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NextErlang)->Arg(3)->Arg(500)->Arg(501)->Arg(2'000'000'000);

BENCHMARK_MAIN();
