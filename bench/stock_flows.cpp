// Stock-and-flow diagrams: adding one flow to a stock that has many, step by step (connecting
// the flow while it is drawn, its cloud, placing it, which gives its rate a default name, naming
// the rate and giving it an equation), with the stock's recompiles counted; and reading and
// binding a generated diagram of stocks, flows, rates and their labels from its file.
#include <benchmark/benchmark.h>

#include <chrono>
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
namespace Sfm = Diagrams::SFM::Nodes;

namespace {

// One addition, step by step; kept out of line so that callgrind can count it alone
// (--toggle-collect='*AddOneFlow*').
[[gnu::noinline]] void AddOneFlow(Tank& tank, Sfm::StockNode& stock, double (&steps)[5],
                                  const std::int64_t& recompiles, std::int64_t (&byStep)[5]) {
    using C = std::chrono::steady_clock;
    std::int64_t r[6];
    r[0] = recompiles;
    auto t0 = C::now();
    auto f = std::static_pointer_cast<Sfm::FlowNodeEntity>(Sfm::FlowNodeFactory::Instance().Create());
    tank.g->Prototypes().Add(f);
    f->SetTargetNode(&stock);
    auto t1 = C::now();
    r[1] = recompiles;
    f->SkipSourceAt({stock.Left() - 100, stock.Top()});
    auto t2 = C::now();
    r[2] = recompiles;
    f->SetPrototype(false);
    auto t3 = C::now();
    r[3] = recompiles;
    f->GetRateNode()->GetNamedNode()->SetName(Names::Name::FromText("extra"));
    auto t4 = C::now();
    r[4] = recompiles;
    f->GetRateNode()->SetExpressionText("1");
    auto t5 = C::now();
    r[5] = recompiles;
    C::time_point t[] = {t0, t1, t2, t3, t4, t5};
    for (int i = 0; i < 5; ++i) {
        steps[i] += std::chrono::duration<double, std::milli>(t[i + 1] - t[i]).count();
        byStep[i] += r[i + 1] - r[i];
    }
}

void BM_AddOneFlowToAStockWithManyFlows(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Tank tank("Tank");
    auto stock = tank.Stock("S", 400, 400);
    for (int i = 0; i < n; ++i) tank.Inflow(*stock, "r" + std::to_string(i));
    tank.project.Log().Clear();
    std::int64_t recompiles = 0;
    Events::Handler<Events::EventArgs> count([&](Events::EventArgs&) { ++recompiles; });
    auto& recompiled = stock->ModelEvent(Names::Variables::VariableModelEvent::ExpressionRecompiled);
    double steps[5] = {};
    std::int64_t byStep[5] = {};
    for (auto _ : state) {
        recompiled += count;
        AddOneFlow(tank, *stock, steps, recompiles, byStep);
        recompiled -= count;
        state.PauseTiming();
        // The whole addition goes again, so that every round starts from the same n flows.
        while (tank.project.Log().CanUndo()) tank.project.Log().Undo();
        tank.project.Log().Clear();
        state.ResumeTiming();
    }
    const double it = static_cast<double>(state.iterations());
    state.counters["stock_recompiles"] = static_cast<double>(recompiles) / it;
    const char* names[] = {"connect_ms", "cloud_ms", "place_ms", "name_ms", "equation_ms"};
    for (int i = 0; i < 5; ++i) state.counters[names[i]] = steps[i] / it;
    // Placing compiles the new flow in under its rate's default name; naming the rate changes
    // the names the integral refers to and compiles it once more.
    state.counters["place_recompiles"] = static_cast<double>(byStep[2]) / it;
    state.counters["name_recompiles"] = static_cast<double>(byStep[3]) / it;
}
BENCHMARK(BM_AddOneFlowToAStockWithManyFlows)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
// A fixed count for callgrind runs.
BENCHMARK(BM_AddOneFlowToAStockWithManyFlows)->Arg(1000)->Iterations(4)->Unit(benchmark::kMillisecond);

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
