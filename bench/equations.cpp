// A model of 10,000 generated equations typed as text, stage by stage: parse, compile, set on
// units (which resolves them) and Translate; each reports equations per second. Then one edit of
// a built model, which re-resolves only the edited unit's dependants.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "SecondThread.h"
#include "equation-language/compiler/EquationModel.h"
#include "equation-language/compiler/SyntacticCompiler.h"
#include "equation-language/syntax/SyntacticParser.h"

using namespace Tarnwell::Lang::Syntaxis;

namespace {

constexpr int Count = 10000;

// Levels, flows and auxiliaries in chains of ten: a stock drained by a flow of two auxiliaries.
std::vector<std::pair<std::string, std::string>> Equations() {
    std::vector<std::pair<std::string, std::string>> eqs;
    eqs.reserve(Count);
    for (int k = 0; static_cast<int>(eqs.size()) < Count; ++k) {
        const std::string n = std::to_string(k);
        const std::string prev = std::to_string(k > 0 ? k - 1 : 0);
        eqs.emplace_back("rate" + n, "0.01 * (1 + " + n + " / 10000)");
        eqs.emplace_back("inflow" + n, k > 0 ? "max(0, 0.5 * stock" + prev + " - rate" + n + ")" : "1");
        eqs.emplace_back("drain" + n, "rate" + n + " * stock" + n + " + min(inflow" + n + ", 2)");
        eqs.emplace_back("stock" + n, "integ(inflow" + n + " - drain" + n + ", 100)");
    }
    eqs.resize(Count);
    return eqs;
}

::Simulation::Quendel::Specs Specs() {
    ::Simulation::Quendel::Specs specs;
    specs.StopTime = 10;
    specs.DT = 0.1;
    return specs;
}

void BM_Parse(benchmark::State& state) {
    const auto eqs = Equations();
    for (auto _ : state)
        for (const auto& [name, text] : eqs) benchmark::DoNotOptimize(SyntacticParser::ParseExpression(SyntacticTokenEnumeration(text)));
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

void BM_Compile(benchmark::State& state) {
    const auto eqs = Equations();
    std::vector<SyntacticTermPtr> trees;
    for (const auto& [name, text] : eqs) trees.push_back(SyntacticParser::ParseExpression(SyntacticTokenEnumeration(text)));
    const SyntacticCompiler compiler;
    for (auto _ : state)
        for (const SyntacticTermPtr& tree : trees) benchmark::DoNotOptimize(compiler.CompileExpr(tree));
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_Compile)->Unit(benchmark::kMillisecond);

// Parse, compile and set every equation on a new model; setting resolves.
void BM_ParseCompileSet(benchmark::State& state) {
    const auto eqs = Equations();
    for (auto _ : state) {
        EquationModel model(Specs());
        for (const auto& [name, text] : eqs) model.Set(name, text);
        state.PauseTiming();
        {
            EquationModel drop = std::move(model);
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_ParseCompileSet)->Unit(benchmark::kMillisecond);

void BM_Translate(benchmark::State& state) {
    const auto eqs = Equations();
    EquationModel model(Specs());
    for (const auto& [name, text] : eqs) model.Set(name, text);
    for (auto _ : state) benchmark::DoNotOptimize(model.Translate());
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_Translate)->Unit(benchmark::kMillisecond);

// A chain of n equations, each reading the one before, set in order on a new model: the cost per
// equation should not grow with n.
void BM_SetChain(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::pair<std::string, std::string>> eqs;
    eqs.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        std::string name = "c";
        name += std::to_string(i);
        std::string text = i == 0 ? std::string("time") : "c" + std::to_string(i - 1);
        text += " + 1";
        eqs.emplace_back(std::move(name), std::move(text));
    }
    for (auto _ : state) {
        EquationModel model(Specs());
        for (const auto& [name, text] : eqs) model.Set(name, text);
        state.PauseTiming();
        {
            EquationModel drop = std::move(model);
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SetChain)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One auxiliary in the middle of the model edited back and forth.
void BM_EditOneEquation(benchmark::State& state) {
    const auto eqs = Equations();
    EquationModel model(Specs());
    for (const auto& [name, text] : eqs) model.Set(name, text);
    bool flip = false;
    for (auto _ : state) {
        model.Set("rate1250", flip ? "0.02" : "0.03");
        flip = !flip;
    }
}
BENCHMARK(BM_EditOneEquation)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunWithSecondThread(argc, argv); }
