// Building and printing generated model source: a class shaped like a process class of a
// 10,000-equation scalar model (a field, an initial assignment and an update per equation), and
// the whole pipeline on a 10,000-equation scalar model typed as equations: generating its model
// class with the three process classes, then printing it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Simulation.Quendel/Specs.h"
#include "equation-language/compiler/EquationModel.h"
#include "equation-language/generators/CompGenerators.h"
#include "equation-language/generators/ModelGenerator.h"
#include "equation-language/generators/TypeNames.h"

using namespace Tarnwell::Lang::Computations;
namespace TypeNames = Tarnwell::Lang::Computations::Generators::TypeNames;

namespace {

// Both halves of the bench share this size: Build declares var1 to var10000, and TypedModel writes
// this many lines of text.
constexpr int equations = 10000;

// Nodes are made through the arena and come back as plain pointers, so a caller keeps the arena
// alive for as long as it uses the unit.
const Code::CompilationUnit* Build(Code::CodeArena& a) {
    const Code::TypeRef* dbl = a.Type(TypeNames::Double);
    const Code::Expr* self = a.This();
    std::vector<const Code::Member*> members;
    std::vector<const Code::Stmt*> init, iterate;
    // Two more than the fields, for the Initialize and Iterate methods appended after the loop.
    members.reserve(equations + 2);
    for (int i = 1; i <= equations; ++i) {
        const std::string name = "var" + std::to_string(i);
        // This one node is the target of the initial assignment, the target of the update and the
        // update's left operand, so the tree shares nodes between its branches.
        const Code::Expr* field = a.Field(self, name);
        members.push_back(a.Field(Code::Access::Private, dbl, name));
        init.push_back(a.Assign(field, a.Double(0.25 * i)));
        // There is no var0, so the first equation refers to itself: i = 1 and i = 2 both give
        // var1, i = 3 gives var2.
        const Code::Expr* prev = a.Field(self, "var" + std::to_string(i > 1 ? i - 1 : 1));
        // For i = 3 this makes var3 = var3 + dt * (0.0 - 0.2 * var2), with each name read as a
        // field of this.
        iterate.push_back(a.Assign(
            field, a.Binary(field, Code::BinaryOp::Add,
                            a.Binary(a.Field(self, "dt"), Code::BinaryOp::Multiply,
                                     a.Binary(a.Double(0.0), Code::BinaryOp::Subtract,
                                              a.Binary(a.Double(0.2), Code::BinaryOp::Multiply, prev))))));
    }
    members.push_back(a.Method(Code::Access::Public, nullptr, "Initialize", {}, a.List(init)));
    members.push_back(a.Method(Code::Access::Public, nullptr, "Iterate", {}, a.List(iterate)));
    const Code::TypeDecl* type = a.Class("Model1", a.List<Code::TypeRef>({a.Type(TypeNames::Object)}), a.List(members));
    return CompGenerator::MakeUnit(a, type);
}

// The arena is made and destroyed inside the loop, so releasing the tree is timed along with
// building it.
void BM_BuildTree(benchmark::State& state) {
    for (auto _ : state) {
        Code::CodeArena arena;
        benchmark::DoNotOptimize(Build(arena));
    }
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);

void BM_Print(benchmark::State& state) {
    Code::CodeArena arena;
    const Code::CompilationUnit* unit = Build(arena);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = CompGenerators::GenerateByUnit(*unit);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    // The unit does not change between iterations, so the size of the last text stands for each of
    // them.
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_Print)->Unit(benchmark::kMillisecond);

// Formulas in a chain with a stock every tenth equation.
std::unique_ptr<Tarnwell::Lang::Syntaxis::EquationModel> TypedModel() {
    ::Simulation::Quendel::Specs specs;
    specs.StartTime = 0;
    specs.StopTime = 10;
    specs.DT = 0.25;
    auto model = std::make_unique<Tarnwell::Lang::Syntaxis::EquationModel>(specs);
    // These two lines count towards the total, so the loop below stops at v9998 to make 10,000 in
    // all.
    std::string lines = "k = 0.2\nv0 = 1\n";
    for (int i = 1; i < equations - 1; ++i) {
        const std::string v = std::to_string(i);
        const std::string prev = std::to_string(i - 1);
        lines += 'v';
        lines += v;
        // For i = 10 the line is v10 = integ(-k * v10 + v9, 1), for i = 11 it is v11 = v10 * 0.99
        // + k * time. A stock may refer to itself because integ takes its rate of change.
        if (i % 10 == 0)
            lines += " = integ(-k * v" + v + " + v" + prev + ", 1)\n";
        else
            lines += " = v" + prev + " * 0.99 + k * time\n";
    }
    model->Load(lines);
    return model;
}

// The context ends with this call while the returned unit lives on, so the result may depend on
// the arena but not on the context.
const Code::CompilationUnit* Generate(Code::CodeArena& arena, Tarnwell::Lang::Syntaxis::EquationModel& model) {
    CodeContext context(arena);
    return CompGenerator::MakeUnit(arena,
                                   Generators::ModelGenerator::Generate(context, model.Domain(), "Model1"));
}

// The text is loaded once, before the loop; each iteration generates into a new arena.
void BM_GenerateTypedModel(benchmark::State& state) {
    auto model = TypedModel();
    for (auto _ : state) {
        Code::CodeArena arena;
        benchmark::DoNotOptimize(Generate(arena, *model));
    }
}
BENCHMARK(BM_GenerateTypedModel)->Unit(benchmark::kMillisecond);

void BM_PrintTypedModel(benchmark::State& state) {
    auto model = TypedModel();
    Code::CodeArena arena;
    const Code::CompilationUnit* unit = Generate(arena, *model);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = CompGenerators::GenerateByUnit(*unit);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_PrintTypedModel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
