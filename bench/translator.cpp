// The whole-model translator. A 10,000-unit model (each unit a small dynamics formula of one or
// two earlier units) translated in one run: time and bytes allocated per unit, and the bytes still
// held after the run (expected 0). An arrayed definition over a range of n indices whose element
// reads the range through three units: translations per element (expected 4: the closure) and
// time per element, which should stay near flat in n (what grows is the cost of allocating and
// freeing per-element maps that no longer fit the caches). A thousand runs of a 1,000-unit model: the bytes
// still held afterwards.
// The counting operator new below pairs malloc with free; GCC cannot see that through the
// replaced operators and warns at every inlined deallocation.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <new>
#include <string>
#include <vector>

#include "NumberedUnit.h"
#include "SecondThread.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "Tarnwell.Lang.Translations/Translator/TranslatorModule.h"

namespace {
std::atomic<std::int64_t> allocated{0};
std::atomic<std::int64_t> live{0};
}  // namespace

void* operator new(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) throw std::bad_alloc();
    auto bytes = static_cast<std::int64_t>(malloc_usable_size(p));
    allocated.fetch_add(bytes, std::memory_order_relaxed);
    live.fetch_add(bytes, std::memory_order_relaxed);
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    live.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace Q = ::Simulation::Quendel;
namespace T = ::Tarnwell::Lang::Translations;
namespace O = ::Tarnwell::Lang::Translations::TranslationOptionModule;

namespace {

struct Unit;
using Map = T::TranslationMap<Unit>;
using OptionSim = Q::Simulation<T::TranslationOption>;

std::atomic<std::int64_t> translations{0};

// A unit of the benchmark models: its translation is f of the entries of its inputs.
struct Unit final : NumberedUnit, T::ITranslator<Unit> {
    enum class Kind { Time, Scale, Combine, Range, Constant, Increment };
    Unit(std::int32_t number, Kind kind) : NumberedUnit(number), What(kind) {}

    Kind What;
    const Unit* A = nullptr;
    const Unit* B = nullptr;
    std::int32_t Low = 0, High = 0;

    OptionSim GetTranslation(const Map& map) const override {
        translations.fetch_add(1, std::memory_order_relaxed);
        switch (What) {
        case Kind::Time: return Q::SimulationBuilder::Return(O::Time());
        case Kind::Constant: return Q::SimulationBuilder::Return(O::FromInt(Low));
        case Kind::Range:
            return Q::SimulationBuilder::Return(O::FromIndex(O::FromRange(O::FromInt(Low), O::FromInt(High))));
        case Kind::Scale:
            return OptionSim([a = map.Item(*A)](const Q::Run& r) { return O::Mult(a.Invoke(r), O::FromDouble(0.5)); });
        case Kind::Increment:
            return OptionSim([a = map.Item(*A)](const Q::Run& r) { return O::Add(a.Invoke(r), O::FromInt(1)); });
        case Kind::Combine:
            return OptionSim([a = map.Item(*A), b = map.Item(*B)](const Q::Run& r) {
                return O::Add(O::Mult(a.Invoke(r), O::FromDouble(0.5)), b.Invoke(r));
            });
        }
        return {};
    }
};

struct Model {
    std::deque<Unit> units;
    std::vector<const Unit*> listing;
    std::vector<std::vector<const Unit*>> influence;  // by unit number

    Unit& Add(Unit::Kind kind) {
        Unit& u = units.emplace_back(static_cast<std::int32_t>(units.size()), kind);
        listing.push_back(&u);
        influence.emplace_back();
        return u;
    }
    void Reads(const Unit& reader, const Unit& input) { influence[static_cast<std::size_t>(input.Number)].push_back(&reader); }

    Q::Simulation<T::TranslationTable<Unit>> Translate() const {
        return T::TranslatorModule::Translate<Unit>(
            listing, [](const Unit& u) -> const T::ITranslator<Unit>& { return u; },
            [this](const Unit& u) { return influence[static_cast<std::size_t>(u.Number)]; },
            [](const Unit&) -> const Unit* { return nullptr; }, [](const Unit&) -> const Unit* { return nullptr; });
    }
};

// A chain of dynamics formulas: each unit half of the one before plus, every other unit, the one
// two before.
Model Formulas(int n) {
    Model m;
    m.Add(Unit::Kind::Time);
    for (int i = 1; i < n; ++i) {
        Unit& u = m.Add(i % 2 ? Unit::Kind::Scale : Unit::Kind::Combine);
        u.A = m.listing[static_cast<std::size_t>(i - 1)];
        if (i >= 2) u.B = m.listing[static_cast<std::size_t>(i - 2)];
        if (u.What == Unit::Kind::Combine && !u.B) u.What = Unit::Kind::Scale;
    }
    return m;
}

Q::Specs BenchSpecs() { return Q::Specs{0.0, 10.0, 1.0, Q::Method::Euler, Q::SimpleGeneratorWithSeed{1}}; }

std::size_t RunOnce(const Q::Simulation<T::TranslationTable<Unit>>& sim) {
    return Q::SimulationModule::RunBySeriesIndex(
        1, 0, BenchSpecs(), Q::Simulation<std::size_t>([&](const Q::Run& r) { return sim.Invoke(r).size(); }));
}

void TranslateModel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Model model = Formulas(n);
    auto sim = model.Translate();
    RunOnce(sim);
    const std::int64_t liveBefore = live.load();
    const std::int64_t allocatedBefore = allocated.load();
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(RunOnce(sim));
    auto t1 = std::chrono::steady_clock::now();
    const double held = static_cast<double>(live.load() - liveBefore);
    const double units = static_cast<double>(state.iterations()) * n;
    const double bytes = static_cast<double>(allocated.load() - allocatedBefore) / units;
    state.counters["ns/unit"] = std::chrono::duration<double, std::nano>(t1 - t0).count() / units;
    state.counters["bytes/unit"] = bytes;
    state.counters["held after"] = held;
}
BENCHMARK(TranslateModel)->Arg(10000)->Unit(benchmark::kMillisecond);

// r = 1..n; u1 = r + 1, u2 = u1 + 1, u3 = u2 + 1, elem = u3 + 1; array = Arr(elem, [r]).
void ArrOverRange(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    Model model;
    Unit& r = model.Add(Unit::Kind::Range);
    r.Low = 1;
    r.High = n;
    Unit* previous = &r;
    for (int k = 0; k < 4; ++k) {
        Unit& u = model.Add(Unit::Kind::Increment);
        u.A = previous;
        model.Reads(u, *previous);
        previous = &u;
    }
    const Unit* elem = previous;
    struct ArrayUnit final : T::ITranslator<Unit> {
        const Unit* Elem;
        const Unit* Range;
        OptionSim GetTranslation(const Map& map) const override {
            const Unit* ranges[] = {Range};
            return map.Arr(*Elem, ranges);
        }
    } arrayTranslator;
    arrayTranslator.Elem = elem;
    arrayTranslator.Range = &r;
    Unit& array = model.Add(Unit::Kind::Constant);
    // Only the range and the array are listed; the rest is translated where the array reads it.
    model.listing = {&r, &array};
    auto sim = T::TranslatorModule::Translate<Unit>(
        model.listing,
        [&](const Unit& u) -> const T::ITranslator<Unit>& {
            if (&u == &array) return arrayTranslator;
            return u;
        },
        [&](const Unit& u) { return model.influence[static_cast<std::size_t>(u.Number)]; },
        [](const Unit&) -> const Unit* { return nullptr; }, [](const Unit&) -> const Unit* { return nullptr; });
    RunOnce(sim);
    const std::int64_t translationsBefore = translations.load();
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(RunOnce(sim));
    auto t1 = std::chrono::steady_clock::now();
    const double elements = static_cast<double>(state.iterations()) * n;
    state.counters["ns/element"] = std::chrono::duration<double, std::nano>(t1 - t0).count() / elements;
    // The range itself is translated once per run.
    state.counters["translations/element"] =
        static_cast<double>(translations.load() - translationsBefore - static_cast<std::int64_t>(state.iterations())) /
        elements;
}
BENCHMARK(ArrOverRange)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Many runs of one model leave nothing behind.
void ThousandRuns(benchmark::State& state) {
    Model model = Formulas(1000);
    auto sim = model.Translate();
    RunOnce(sim);
    const std::int64_t liveBefore = live.load();
    for (auto _ : state)
        for (int run = 0; run < 1000; ++run) benchmark::DoNotOptimize(RunOnce(sim));
    state.counters["held after"] = static_cast<double>(live.load() - liveBefore);
}
BENCHMARK(ThousandRuns)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWithSecondThread(argc, argv); }
