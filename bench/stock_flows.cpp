// Stock-and-flow diagrams: adding one flow to a stock that has many (the stock recompiles once
// and one list re-sorts), and reading and binding a generated diagram of stocks, flows, rates
// and their labels from its file.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "SecondThread.h"
#include "TestProject.h"
#include "Tarnwell.Diagrams/serialization/GraphReader.h"
#include "Tarnwell.Diagrams/serialization/GraphWriter.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

using namespace Tarnwell;
namespace Sfm = Diagrams::SFM::Nodes;

namespace {

struct Tank {
    Testing::TestProject project;
    std::shared_ptr<Diagrams::Graphs::LoggingGraph> g;
    std::shared_ptr<Sfm::StockNodeEntity> stock;

    explicit Tank(const std::string& name) {
        Diagrams::Models::RegisterModelKinds();
        g = project.AddGraph(name);
    }
    std::shared_ptr<Sfm::StockNodeEntity> Stock(const std::string& name, double x, double y) {
        auto s = std::static_pointer_cast<Sfm::StockNodeEntity>(Sfm::StockNodeFactory::Instance().Create());
        s->SetLocation({x, y});
        g->Prototypes().Add(s);
        s->SetPrototype(false);
        s->GetNamedNode()->SetName(Names::Name::FromText(name));
        s->SetExpressionText("100");
        return s;
    }
    std::shared_ptr<Sfm::FlowNodeEntity> Inflow(Sfm::StockNode& to, const std::string& rate) {
        auto f = std::static_pointer_cast<Sfm::FlowNodeEntity>(Sfm::FlowNodeFactory::Instance().Create());
        g->Prototypes().Add(f);
        f->SetTargetNode(&to);
        f->SkipSourceAt({to.Left() - 100, to.Top()});
        f->SetPrototype(false);
        f->GetRateNode()->GetNamedNode()->SetName(Names::Name::FromText(rate));
        f->GetRateNode()->SetExpressionText("1");
        return f;
    }
};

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

// s stocks with four inflows each: about 2,000 nodes with clouds, rates and labels.
void BM_ReadAndBindStockFlowDiagram(benchmark::State& state) {
    const int stocks = static_cast<int>(state.range(0));
    std::string text;
    {
        Tank tank("Source");
        for (int s = 0; s < stocks; ++s) {
            auto stock = tank.Stock("S" + std::to_string(s), 200.0 * (s % 20), 200.0 * (s / 20));
            for (int k = 0; k < 4; ++k) tank.Inflow(*stock, "r" + std::to_string(s) + "_" + std::to_string(k));
        }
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
