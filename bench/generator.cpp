// Draws per second of the main samplers of a seeded generator, called through the base class as
// the model's computations call them.
#include <benchmark/benchmark.h>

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

BENCHMARK_MAIN();
