// Run-time cost of translated computations: computed indexing next to a direct read of the same
// element, and a constant combined with a dynamics next to the same node written by hand. The
// allocs/eval counter counts heap allocations per evaluation (expected 0).
// The counting operator new below pairs malloc with free; GCC cannot see that through the
// replaced operators and warns at every inlined deallocation.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"

namespace {
std::atomic<std::int64_t> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace Q = ::Simulation::Quendel;
namespace T = ::Tarnwell::Lang::Translations;

namespace {

// Runs body(run, point) inside a run, at a grid point of it.
template <typename F>
void InRun(F body) {
    Q::Specs specs{0.0, 10.0, 1.0, Q::Method::Euler, Q::SimpleGeneratorWithSeed{1}};
    Q::SimulationModule::RunBySeriesIndex(1, 0, specs, Q::Simulation<Q::Unit>([&](const Q::Run& r) {
                                              Q::Point p{&r, &r.Specs, 3.0, 0, 3, 0};
                                              body(r, p);
                                              return Q::Unit{};
                                          }));
}

void Report(benchmark::State& state, std::int64_t before) {
    state.counters["allocs/eval"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}

// A dynamics-level array of n elements indexed by a dynamics index, evaluated at a point.
void ComputedIndex(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    InRun([&](const Q::Run&, const Q::Point& p) {
        std::vector<T::TranslationComp<double>> elements;
        for (std::int32_t i = 0; i < n; ++i)
            elements.push_back(T::DynamicsTranslation(T::TranslationItem(Q::DynamicsBuilder::Return(1.0 * i))));
        auto array = T::TranslationCompModule::arr(0, elements);
        auto index = T::DynamicsTranslation(T::TranslationItem(Q::Dynamics<std::int32_t>(
            [n](const Q::Point& q) { return static_cast<std::int32_t>(q.Iteration * 7919 % n); })));
        auto selected = T::TranslationCompModule::nths(array, std::vector{index}).DynamicsValue().Item();
        std::int64_t before = allocations.load();
        for (auto _ : state) benchmark::DoNotOptimize(selected.Invoke(p));
        Report(state, before);
    });
}
BENCHMARK(ComputedIndex)->Arg(10)->Arg(10000);

// The same element read through a hand-written index node, for comparison.
void DirectIndex(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    InRun([&](const Q::Run&, const Q::Point& p) {
        std::vector<Q::Dynamics<double>> elements;
        for (std::int32_t i = 0; i < n; ++i) elements.push_back(Q::DynamicsBuilder::Return(1.0 * i));
        Q::Dynamics<std::int32_t> index([n](const Q::Point& q) { return static_cast<std::int32_t>(q.Iteration * 7919 % n); });
        Q::Dynamics<double> selected([elements, index](const Q::Point& q) {
            return elements.at(static_cast<std::size_t>(index.Invoke(q))).Invoke(q);
        });
        std::int64_t before = allocations.load();
        for (auto _ : state) benchmark::DoNotOptimize(selected.Invoke(p));
        Report(state, before);
    });
}
BENCHMARK(DirectIndex)->Arg(10)->Arg(10000);

// -0.5 * d: a constant and a dynamics combined by the translated lift2, next to a hand-written node.
void TranslatedConstantTimesDynamics(benchmark::State& state) {
    InRun([&](const Q::Run&, const Q::Point& p) {
        auto d = T::DynamicsTranslation(T::TranslationItem(Q::DynamicsModule::Time()));
        auto product = T::TranslationCompModule::lift2([](const double& a, const double& b) { return a * b; },
                                                       T::ConstTranslation(T::TranslationItem(-0.5)), d);
        Q::Dynamics<double> node = product.DynamicsValue().Item();
        std::int64_t before = allocations.load();
        for (auto _ : state) benchmark::DoNotOptimize(node.Invoke(p));
        Report(state, before);
    });
}
BENCHMARK(TranslatedConstantTimesDynamics);

void DirectConstantTimesDynamics(benchmark::State& state) {
    InRun([&](const Q::Run&, const Q::Point& p) {
        Q::Dynamics<double> time = Q::DynamicsModule::Time();
        Q::Dynamics<double> node([time](const Q::Point& q) { return -0.5 * time.Invoke(q); });
        std::int64_t before = allocations.load();
        for (auto _ : state) benchmark::DoNotOptimize(node.Invoke(p));
        Report(state, before);
    });
}
BENCHMARK(DirectConstantTimesDynamics);

}  // namespace

BENCHMARK_MAIN();
