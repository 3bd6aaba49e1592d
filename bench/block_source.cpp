// Generating and printing the source of a 10,000-equation model with discrete-event units: groups
// of a queue, a facility and a storage, an arrival stream, a chain of ten blocks run under "do!",
// three statistics over the run and a formula. Reports the time per block of the chains.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Simulation.Quendel/Specs.h"
#include "equation-language/compiler/EquationModel.h"
#include "equation-language/generators/CompGenerators.h"
#include "equation-language/generators/ModelGenerator.h"

using namespace Tarnwell::Lang::Computations;

namespace {

// BlockModel writes the equations as text and loads them into one EquationModel, which each
// benchmark makes before its timed loop. From the model's Domain, ModelGenerator::Generate builds
// a type declaration in a CodeArena, MakeUnit wraps it in a unit and GenerateByUnit prints that to
// a string. The first benchmark times this whole path, the second only the tree, the third only
// the printing of a tree made once. Report turns the group count into counters, so the two
// constants must agree with the text BlockModel writes.
constexpr int equationsPerGroup = 10;
// Counts the blocks joined by >>> in one "c" equation, from Block.queue to Block.terminate;
// changing the chain without this constant would skew per_block.
constexpr int blocksPerChain = 10;

std::unique_ptr<Tarnwell::Lang::Syntaxis::EquationModel> BlockModel(int groups) {
    ::Simulation::Quendel::Specs specs;
    specs.StartTime = 0;
    specs.StopTime = 10;
    specs.DT = 0.25;
    auto model = std::make_unique<Tarnwell::Lang::Syntaxis::EquationModel>(specs);
    std::string lines;
    for (int g = 0; g < groups; ++g) {
        // The group number ends every name, so group 3 defines q3, f3 and so on to w3, and no name
        // is defined twice.
        const std::string n = std::to_string(g);
        lines += "q" + n + " = Queue.create()\n";
        lines += "f" + n + " = Facility.create()\n";
        lines += "s" + n + " = Storage.create(2)\n";
        lines += "a" + n + " = Stream.exponential(2)\n";
        lines += "c" + n + " = Block.queue(q" + n + ") >>> Block.seize(f" + n + ") >>> Block.depart(q" + n +
                 ") >>> Block.advance(1.5) >>> Block.release(f" + n + ") >>> Block.enter(s" + n +
                 ") >>> Block.priority(2) >>> Block.advance(0.5) >>> Block.leave(s" + n + ", 1) >>> Block.terminate\n";
        lines += "m" + n + " = do! Block.runByStream(a" + n + ", c" + n + ")\n";
        lines += "x" + n + " = Queue.contentStats(q" + n + ")\n";
        lines += "y" + n + " = Facility.utilisationCount(f" + n + ")\n";
        lines += "z" + n + " = Storage.averageHoldingTime(s" + n + ")\n";
        lines += "w" + n + " = y" + n + " * 0.5 + time\n";
    }
    model->Load(lines);
    return model;
}

void Report(benchmark::State& state, int groups) {
    const double blocks = static_cast<double>(groups) * blocksPerChain;
    state.counters["equations"] = groups * equationsPerGroup;
    // The rate flag multiplies the value by the iterations and divides by the time, and kInvert
    // takes the reciprocal, which leaves seconds per block. With 1000 groups there are 10000
    // blocks, so an iteration of 50 ms reports 5 microseconds.
    state.counters["per_block"] =
        benchmark::Counter(blocks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The model class with its three process classes, and its text.
void BM_GenerateAndPrintBlockModel(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0));
    auto model = BlockModel(groups);
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Arena and context are local to the iteration, so no tree is carried into the next one,
        // and making and destroying them counts in the time.
        Code::CodeArena arena;
        CodeContext context(arena);
        const Code::TypeDecl* type = Generators::ModelGenerator::Generate(context, model->Domain(), "Model1");
        std::string text = CompGenerators::GenerateByUnit(*CompGenerator::MakeUnit(arena, type));
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    // Takes the size of the last text for all iterations, which holds as long as the same model
    // prints to the same length each time.
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    Report(state, groups);
}
BENCHMARK(BM_GenerateAndPrintBlockModel)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The two stages apart: building the tree, and printing it.
void BM_GenerateBlockModel(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0));
    auto model = BlockModel(groups);
    for (auto _ : state) {
        Code::CodeArena arena;
        CodeContext context(arena);
        benchmark::DoNotOptimize(Generators::ModelGenerator::Generate(context, model->Domain(), "Model1"));
    }
    Report(state, groups);
}
BENCHMARK(BM_GenerateBlockModel)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PrintBlockModel(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0));
    auto model = BlockModel(groups);
    Code::CodeArena arena;
    CodeContext context(arena);
    // The unit is built in the arena, so the arena has to stay alive for as long as the loop
    // prints from it.
    const Code::CompilationUnit* unit =
        CompGenerator::MakeUnit(arena, Generators::ModelGenerator::Generate(context, model->Domain(), "Model1"));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = CompGenerators::GenerateByUnit(*unit);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PrintBlockModel)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
