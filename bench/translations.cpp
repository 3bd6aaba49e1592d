// Run-time cost of translated computations: computed indexing next to a direct read of the same
// element, a constant combined with a dynamics next to the same node written by hand, and folds of
// 10^6 items next to a plain loop over the same item computations, and a per-transact exponential
// draw next to a hand-written block. The allocs/eval counter counts heap allocations per
// evaluation (expected 0).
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
#include "Simulation.Quendel.Blocks/TransactModule.h"
#include "Simulation.Quendel/ProcId.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"
#include "Tarnwell.Lang.Translations/TranslationModule.h"
#include "Tarnwell.Lang.Translations/TranslationValueModule.h"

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

constexpr std::int32_t FoldItems = 1000000;

// 10^6 items as a 1000 x 1000 array of the given element computations.
template <typename E, typename Make>
T::TranslationValue<E> Items(const Make& make) {
    std::vector<T::RankedArray<E, 1>> rows;
    for (std::int32_t i = 0; i < FoldItems / 1000; ++i) {
        std::vector<E> row;
        for (std::int32_t j = 0; j < 1000; ++j) row.push_back(make(i * 1000 + j));
        rows.emplace_back(0, std::move(row));
    }
    return T::TranslationArray2(T::RankedArray<E, 2>(0, std::move(rows)));
}

struct Add {
    double operator()(double s, double a) const { return s + a; }
};

void FoldConstant(benchmark::State& state) {
    auto x = Items<double>([](std::int32_t i) { return 0.5 * i; });
    std::int64_t before = allocations.load();
    const auto& record = x.Array<2>();
    for (auto _ : state) benchmark::DoNotOptimize(T::Array2::fold(Add{}, 0.0, record));
    Report(state, before);
}
BENCHMARK(FoldConstant)->Unit(benchmark::kMillisecond);

// The fold of 10^6 parameters, evaluated for a run.
void FoldParameter(benchmark::State& state) {
    InRun([&](const Q::Run& r, const Q::Point&) {
        auto x = Items<Q::Parameter<double>>([](std::int32_t i) { return Q::ParameterBuilder::Return(0.5 * i); });
        auto folded = T::TranslationValueModule::foldParameter(Add{}, 0.0, x).Item();
        std::int64_t before = allocations.load();
        for (auto _ : state) benchmark::DoNotOptimize(folded.Invoke(r));
        Report(state, before);
    });
}
BENCHMARK(FoldParameter)->Unit(benchmark::kMillisecond);

// The same parameters summed by a plain loop.
void PlainLoopParameter(benchmark::State& state) {
    InRun([&](const Q::Run& r, const Q::Point&) {
        std::vector<Q::Parameter<double>> items;
        for (std::int32_t i = 0; i < FoldItems; ++i) items.push_back(Q::ParameterBuilder::Return(0.5 * i));
        std::int64_t before = allocations.load();
        for (auto _ : state) {
            double s = 0.0;
            for (const auto& e : items) s += e.Invoke(r);
            benchmark::DoNotOptimize(s);
        }
        Report(state, before);
    });
}
BENCHMARK(PlainLoopParameter)->Unit(benchmark::kMillisecond);

// The fold of 10^6 dynamics reading the time, evaluated at a point.
void FoldDynamics(benchmark::State& state) {
    InRun([&](const Q::Run&, const Q::Point& p) {
        auto x = Items<Q::Dynamics<double>>(
            [](std::int32_t i) { return Q::Dynamics<double>([i](const Q::Point& q) { return q.Time * i; }); });
        auto folded = T::TranslationValueModule::foldDynamics(Add{}, 0.0, x).Item();
        std::int64_t before = allocations.load();
        for (auto _ : state) benchmark::DoNotOptimize(folded.Invoke(p));
        Report(state, before);
    });
}
BENCHMARK(FoldDynamics)->Unit(benchmark::kMillisecond);

void PlainLoopDynamics(benchmark::State& state) {
    InRun([&](const Q::Run&, const Q::Point& p) {
        std::vector<Q::Dynamics<double>> items;
        for (std::int32_t i = 0; i < FoldItems; ++i)
            items.push_back(Q::Dynamics<double>([i](const Q::Point& q) { return q.Time * i; }));
        std::int64_t before = allocations.load();
        for (auto _ : state) {
            double s = 0.0;
            for (const auto& e : items) s += e.Invoke(p);
            benchmark::DoNotOptimize(s);
        }
        Report(state, before);
    });
}
BENCHMARK(PlainLoopDynamics)->Unit(benchmark::kMillisecond);

// Enters the block once per iteration for one transact, its value added up by the continuation.
void EnterRepeatedly(benchmark::State& state, const T::TransactElement<double>& block) {
    InRun([&](const Q::Run& r, const Q::Point& p) {
        T::AttributeTransact t =
            Q::Blocks::TransactModule::New(T::AttributeArrival{T::AttributeMap::Empty(), 0.0, std::nullopt}, 0);
        auto pid = Q::ProcId::New(&r);
        double sum = 0;
        Q::ContParams<double> c{
            Q::ContFn<double>([&sum](const double& x, const Q::Point&) { sum += x; }),
            Q::MakeAux(Q::ContFn<std::exception_ptr>([](const std::exception_ptr&, const Q::Point&) {}),
                       Q::ContFn<Q::Unit>([](const Q::Unit&, const Q::Point&) {}), pid->ContId)};
        std::int64_t before = allocations.load();
        for (auto _ : state) block.Invoke(t, *pid, c, p);
        Report(state, before);
        benchmark::DoNotOptimize(sum);
    });
}

void ExponentialBlockExpression(benchmark::State& state) {
    auto x = T::TranslationModule::ExponentialBlockExpression(
        T::DoubleTranslation{T::ConstTranslation(T::TranslationItem(2.0))});
    EnterRepeatedly(state, std::get<T::DoubleTranslation>(x).Value.TransactValue().Item());
}
BENCHMARK(ExponentialBlockExpression);

void HandWrittenExponentialBlock(benchmark::State& state) {
    T::TransactElement<double> block([](const T::AttributeTransact&, Q::ProcId&, const Q::ContParams<double>& c,
                                        const Q::Point& p) {
        if (Q::Detail::CancelIfActivated(c, p)) return;
        c.Cont(p.Run->Generator->NextExponential(2.0), p);
    });
    EnterRepeatedly(state, block);
}
BENCHMARK(HandWrittenExponentialBlock);

}  // namespace

BENCHMARK_MAIN();
