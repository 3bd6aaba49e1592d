// Generating and printing the source of whole models: the 1,000-element arrayed model of the
// arrayed-run benchmark (stocks, a smoothing, a third-order delay, a lookup and a sum over the
// array), and 10,000 equations that mix plain stocks with arrays, delays and random draws. The
// equations are set once; each iteration builds the model class with its three process classes and
// prints it.
#include <benchmark/benchmark.h>

#include <string>

#include "SecondThread.h"
#include "equation-language/compiler/EquationModel.h"
#include "equation-language/generators/CompGenerators.h"
#include "equation-language/generators/ModelGenerator.h"

namespace {

using namespace Tarnwell::Lang::Computations;
namespace Q = ::Simulation::Quendel;

Q::Specs Specs() {
    Q::Specs specs;
    specs.StartTime = 0;
    specs.StopTime = 10;
    specs.DT = 0.25;
    specs.Method = Q::Method::RungeKutta4;
    return specs;
}

std::string ArrayedModel() {
    const std::string n = "1000";
    return "growth = [2 + 0.002 * i | i <- 1 .. " + n + "]\n"
           "effect = table((0, 1), (20, 0.9), (40, 0.6), (80, 0.2), (160, 0))\n"
           "felt = [smoothN(stock[i], 2, 1, 10) | i <- 1 .. " + n + "]\n"
           "feed = [growth[i] * (1 + 0.5 * sin(time / 5)) * effect(felt[i]) | i <- 1 .. " + n + "]\n"
           "drain = [delay3(feed[i], 3, 2) | i <- 1 .. " + n + "]\n"
           "stock = [integ(feed[i] - drain[i], 10) | i <- 1 .. " + n + "]\n"
           "total = sum(stock)\n";
}

// 10,000 equations in groups of ten: a stock and its flow, a delay of the flow, a random draw, an
// array of five over the stock, its sum and four plain formulas.
std::string MixedModel() {
    std::string text;
    for (int g = 0; g < 1000; ++g) {
        const std::string s = std::to_string(g);
        text += "f" + s + " = 0.1 * x" + s + " + n" + s + "\n";
        text += "x" + s + " = integ(-f" + s + ", 100)\n";
        text += "d" + s + " = delay3(f" + s + ", 2)\n";
        text += "n" + s + " = normal(0, 0.1)\n";
        text += "a" + s + " = [x" + s + " * i | i <- 1 .. 5]\n";
        text += "t" + s + " = sum(a" + s + ")\n";
        for (int k = 0; k < 4; ++k)
            text += "p" + s + "_" + std::to_string(k) + " = t" + s + " / " + std::to_string(k + 2) + " + d" + s + "\n";
    }
    return text;
}

void Generate(benchmark::State& state, const std::string& equations, bool print = true) {
    Tarnwell::Lang::Syntaxis::EquationModel model(Specs());
    model.Load(equations);
    std::size_t bytes = 0;
    for (auto _ : state) {
        Code::CodeArena arena;
        CodeContext context(arena);
        const Code::TypeDecl* type = Generators::ModelGenerator::Generate(context, model.Domain(), "Model1");
        if (!print) {
            benchmark::DoNotOptimize(type);
            continue;
        }
        const std::string text = CompGenerators::GenerateByUnit(*CompGenerator::MakeUnit(arena, type));
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_ArrayedModel(benchmark::State& state) { Generate(state, ArrayedModel()); }
BENCHMARK(BM_ArrayedModel)->Unit(benchmark::kMillisecond);

void BM_MixedModel(benchmark::State& state) { Generate(state, MixedModel()); }
BENCHMARK(BM_MixedModel)->Unit(benchmark::kMillisecond);

// The same without printing: the share of building the tree.
void BM_MixedModelTreeOnly(benchmark::State& state) { Generate(state, MixedModel(), false); }
BENCHMARK(BM_MixedModelTreeOnly)->Unit(benchmark::kMillisecond);

}  // namespace

// Evaluators are shared: their counts are atomic once a second thread exists, as in the program.
int main(int argc, char** argv) { return RunWithSecondThread(argc, argv); }
