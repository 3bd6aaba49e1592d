// The computation graph under edits. A layered graph of 10,000 units (100 layers of 100, each
// unit reading two units of the layer below) has one expression edited so that the unit and
// everything that depends on it move between the constant and the time-varying branches: the
// cost per edit with few dependants and with about 1,000. Then a chain of 200,000 units is
// resolved, resolved again after its head changes type, and collected; the counters give the
// heap allocations of each step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CompTesting.h"
#include "HeapCounter.h"
#include "SecondThread.h"

using namespace Tarnwell::Lang::Computations;
using namespace Tarnwell::Lang::Computations::Testing;
namespace Heap = Tarnwell::Testing::HeapCounter;

namespace {

constexpr int Width = 100;
constexpr int Height = 100;

// The inputs keep their order, and the first one is singled out as the source of the signal.
// Callers that add an input therefore append it, so that the source stays the same.
TestExprPtr Follows(std::vector<CompUnit*> inputs) {
    TestExpr::Spec spec;
    spec.Inputs = std::move(inputs);
    spec.SignalOfFirstInput = true;
    return std::make_shared<TestExpr>(spec);
}

struct Layered {
    TestSystem t;
    std::vector<std::vector<CompUnit*>> layers;
    CompUnit* time = nullptr;

    Layered() {
        time = &t.Unit("time");
        time->SetLevel(CompLevel::Iterant);
        time->SetRawExpr(Reads({}));
        for (int l = 0; l < Height; ++l) {
            std::vector<CompUnit*> layer;
            // The second input wraps round, so a layer is a ring: unit 99 reads units 99 and 0
            // below it. Every unit below the top layer thus has exactly two readers.
            for (int i = 0; i < Width; ++i) {
                CompUnit& u = t.Unit(Cat(Cat(Cat("u", std::to_string(l)), "_"), std::to_string(i)));
                if (l == 0) u.SetRawExpr(Reads({}));
                else u.SetRawExpr(Follows({layers[l - 1][i], layers[l - 1][(i + 1) % Width]}));
                layer.push_back(&u);
            }
            // Added only when complete, because the next layer indexes any position of it,
            // including the wrapped one.
            layers.push_back(std::move(layer));
        }
    }

    // Everything that depends on u, u excluded.
    static int Dependants(CompUnit& u) {
        // A worklist walk over the outputs. A unit reached along several paths is counted once,
        // through the search in seen. That search is linear, so the walk is quadratic in the
        // dependants and belongs outside the timed loop.
        std::vector<CompUnit*> work{&u};
        std::vector<CompUnit*> seen{&u};
        while (!work.empty()) {
            CompUnit* x = work.back();
            work.pop_back();
            for (CompUnit* y : x->Outputs())
                if (std::find(seen.begin(), seen.end(), y) == seen.end()) {
                    seen.push_back(y);
                    work.push_back(y);
                }
        }
        return static_cast<int>(seen.size()) - 1;
    }
};

void BM_LayeredEdit(benchmark::State& state) {
    Layered g;
    // Must lie between 1 and Height - 1, since the edited unit's inputs come from the layer below.
    int layer = static_cast<int>(state.range(0));
    CompUnit& u = *g.layers[layer][Width / 2];
    std::vector<CompUnit*> below{g.layers[layer - 1][Width / 2], g.layers[layer - 1][Width / 2 + 1]};
    // Both expressions are built before the loop, so an edit's time and allocations exclude making
    // them. This one has the same inputs the unit already has, so the first edit must install the
    // other.
    auto constant = Follows(below);
    std::vector<CompUnit*> timed = below;
    timed.push_back(g.time);
    auto varying = Follows(timed);
    bool flip = false;
    std::int64_t allocations = 0;
    for (auto _ : state) {
        flip = !flip;
        Heap::Scope counting;
        u.SetRawExpr(flip ? varying : constant);
        allocations += Heap::Allocations();
    }
    if (!g.t.system->IsResolved()) state.SkipWithError("the graph did not resolve");
    // The readers widen by one unit per layer: from layer 98 there are 2, from layer 55 there are
    // 2 + 3 + ... + 45 = 1,034.
    state.counters["dependants"] = Layered::Dependants(u);
    state.counters["allocations_per_edit"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
// Layer 98: two dependants; layer 55: about a thousand.
BENCHMARK(BM_LayeredEdit)->Arg(98)->Arg(55)->Unit(benchmark::kMicrosecond);

constexpr int ChainLength = 200000;

struct Chain {
    TestSystem t;
    std::vector<CompUnit*> units;

    // Every unit reads the one before; only the tail has a counter; the head is left undefined.
    Chain() {
        units.reserve(ChainLength);
        CompUnitMap& map = t.RootSpace().Units();
        // All units are created before any expression, so each expression can point at its
        // predecessor.
        for (int k = 0; k < ChainLength; ++k) units.push_back(map.Resolve(Cat("c", std::to_string(k))));
        units.back()->SetCounter(1);
        // Going from the tail down, each unit already has a reader, or the tail's counter, when it
        // gets its expression. Stopping at k = 1 leaves the head undefined, so the chain cannot
        // resolve yet.
        for (int k = ChainLength - 1; k > 0; --k) units[k]->SetRawExpr(Follows({units[k - 1]}));
    }
    CompUnit& Head() { return *units.front(); }
    CompUnit& Tail() { return *units.back(); }
};

void BM_ChainResolve(benchmark::State& state) {
    std::int64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new chain for each iteration, because defining the head resolves an undefined chain
        // only once. Building and destroying it happen with the timer paused.
        auto chain = std::make_unique<Chain>();
        auto e = Typed(CompType::Scalar());
        state.ResumeTiming();
        Heap::Scope counting;
        chain->Head().SetRawExpr(e);
        allocations += Heap::Allocations();
        state.PauseTiming();
        if (!chain->t.system->IsResolved()) state.SkipWithError("the chain did not resolve");
        chain.reset();
        state.ResumeTiming();
    }
    state.counters["allocations"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
// The iteration count is fixed, since the untimed set-up of 200,000 units is repeated in every
// iteration.
BENCHMARK(BM_ChainResolve)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChainReresolve(benchmark::State& state) {
    Chain chain;
    auto integer = Typed(CompType::Integer());
    auto boolean = Typed(CompType::Boolean());
    // Resolves the chain before the loop, so the iterations measure only the change of type.
    chain.Head().SetRawExpr(integer);
    bool flip = false;
    std::int64_t allocations = 0;
    for (auto _ : state) {
        flip = !flip;
        Heap::Scope counting;
        chain.Head().SetRawExpr(flip ? boolean : integer);
        allocations += Heap::Allocations();
    }
    // The tail can show the last type set only if the change crossed all 199,999 links. After 5
    // iterations flip is true, so boolean is expected.
    if (chain.Tail().Signal().Type != (flip ? boolean : integer)->GetSignal().Type)
        state.SkipWithError("the tail kept its old type");
    state.counters["allocations"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChainReresolve)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ChainCollect(benchmark::State& state) {
    std::int64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto chain = std::make_unique<Chain>();
        chain->Head().SetRawExpr(Typed(CompType::Scalar()));
        state.ResumeTiming();
        Heap::Scope counting;
        // The tail's counter is the only one in the chain. Without it the tail is unused, and each
        // collected unit takes away the only reader of the one before, down to the head. Head()
        // and Tail() must not be used after this.
        chain->Tail().SetCounter(0);
        allocations += Heap::Allocations();
        state.PauseTiming();
        if (chain->t.system->TotalCount() != 0) state.SkipWithError("the chain was not collected");
        chain.reset();
        state.ResumeTiming();
    }
    state.counters["allocations"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChainCollect)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunWithSecondThread(argc, argv); }
