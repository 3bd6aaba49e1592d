// Stock-and-flow diagrams: adding one flow to a stock that has many (the stock recompiles once
// and one list re-sorts), and reading and binding a generated diagram of stocks, flows, rates
// and their labels from its file.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "SecondThread.h"
#include "StockFlowDiagram.h"
#include "Tarnwell.Diagrams/serialization/GraphReader.h"
#include "Tarnwell.Diagrams/serialization/GraphWriter.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

using namespace Tarnwell;
using Tarnwell::Bench::Tank;

namespace {

void BM_AddOneFlowToAStockWithManyFlows(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Tank tank("Tank");
    auto stock = tank.Stock("S", 400, 400);
    for (int i = 0; i < n; ++i) tank.Inflow(*stock, "r" + std::to_string(i));
    tank.project.Log().Clear();
    for (auto _ : state) {
        auto f = tank.Inflow(*stock, "extra");
        state.PauseTiming();
        tank.project.Log().Undo();
        tank.project.Log().Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddOneFlowToAStockWithManyFlows)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// s stocks with four inflows each (see StockFlowDiagram.h).
void BM_ReadAndBindStockFlowDiagram(benchmark::State& state) {
    const int stocks = static_cast<int>(state.range(0));
    std::string text;
    {
        Tank tank("Source");
        Tarnwell::Bench::FillStockFlows(tank, stocks);
        ::Tarnwell::Xml::XmlWriter writer;
        Diagrams::Graphs::GraphWriter::Write(writer, *tank.g);
        text = writer.ToString();
        state.counters["nodes"] = static_cast<double>(tank.g->InternalNodes().ToVector().size());
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto tank = std::make_unique<Tank>("Read");
        state.ResumeTiming();
        ::Tarnwell::Xml::XmlReader reader(text);
        Diagrams::Xml::XmlReaderModule::Run(reader, Diagrams::Graphs::GraphReader::load(*tank->g));
        state.PauseTiming();
        tank.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadAndBindStockFlowDiagram)->Arg(120)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunWithSecondThread(argc, argv); }
