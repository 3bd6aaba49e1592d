// Translating a resolved domain: the frozen snapshot and the model's simulation are made on the
// editing thread at every start. A layered domain of n units (each unit reading two of the layer
// below) is translated; the time per Translate at 1,000 to 10,000 units (the fitted complexity
// should be linear) and the heap bytes it holds per unit. No run is made: runs share the snapshot.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "CompTesting.h"
#include "HeapCounter.h"
#include "SecondThread.h"
#include "equation-language/computations/translation/CompSnapshot.h"
#include "equation-language/computations/translation/CompTranslator.h"

using namespace Tarnwell::Lang::Computations;
using namespace Tarnwell::Lang::Computations::Testing;
namespace Heap = Tarnwell::Testing::HeapCounter;

namespace {

constexpr int Width = 100;

struct Layered {
    TestSystem t;
    std::size_t resolved = 0;

    explicit Layered(int units) {
        std::vector<CompUnit*> below;
        for (int l = 0; l * Width < units; ++l) {
            std::vector<CompUnit*> layer;
            for (int i = 0; i < Width; ++i) {
                CompUnit& u = t.Unit(Cat(Cat(Cat("u", std::to_string(l)), "_"), std::to_string(i)));
                u.SetRawExpr(l == 0 ? Reads({}) : Reads({below[i], below[(i + 1) % Width]}));
                layer.push_back(&u);
            }
            below = std::move(layer);
        }
        for (CompUnit* u : t.system->RootDomain().Units())
            if (u->IsResolved()) ++resolved;
    }
};

void BM_Translate(benchmark::State& state) {
    Layered g(static_cast<int>(state.range(0)));
    CompDomain& domain = g.t.system->RootDomain();
    std::int64_t held = 0;
    for (auto _ : state) {
        Heap::Scope counting;
        auto simulation = CompTranslator::Translate(domain);
        benchmark::DoNotOptimize(simulation);
        held = Heap::Live();
    }
    if (CompSnapshot::Freeze(domain)->Units().size() != g.resolved) state.SkipWithError("units were left out");
    state.SetComplexityN(state.range(0));
    state.counters["units"] = static_cast<double>(g.resolved);
    state.counters["bytes_per_unit"] = static_cast<double>(held) / static_cast<double>(g.resolved);
}
BENCHMARK(BM_Translate)->RangeMultiplier(2)->Range(1000, 16000)->Arg(10000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The parts: listing the units in translation order, and freezing them.
void BM_ListUnits(benchmark::State& state) {
    Layered g(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(CompTranslator::GetUnits(g.t.system->RootDomain()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ListUnits)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_Freeze(benchmark::State& state) {
    Layered g(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(CompSnapshot::Freeze(g.t.system->RootDomain()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Freeze)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWithSecondThread(argc, argv); }
