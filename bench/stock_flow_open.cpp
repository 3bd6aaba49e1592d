// Opening a generated stock-and-flow diagram of about 2,000 nodes from its file, stage by stage:
// gunzip, reading the XML into a graph, joining the graph to the project (binding each node to
// its variable, compiling and resolving its equation and checking its problems: one incremental
// pass), building the model text, putting the graph on an offscreen diagram editor and one full
// paint of the editor with the whole diagram in view.
//
// Each stock has four inflows from clouds (rate r = k * i) and one auxiliary k linked to
// each of its rates.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <memory>
#include <string>

#include "SecondThread.h"
#include "StockFlowDiagram.h"
#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "Tarnwell.Diagrams/serialization/GraphReader.h"
#include "Tarnwell.Diagrams/serialization/GraphWriter.h"
#include "diagram-nodes/model/BoundEquation.h"
#include "diagram-nodes/text/ModelNavigator.h"
#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/units/CompUnit.h"
#include "diagram-nodes/text/ModelTextNodes.h"
#include "model/names/AdapterServer.h"
#include "model/tasks/TaskList.h"
#include "platform/Gzip.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

using namespace Tarnwell;
using Tarnwell::Bench::Tank;
namespace Sfm = Diagrams::SFM::Nodes;
namespace M = UI::Models;

namespace {

constexpr int Columns = 16;

std::string Text(int i) { return std::to_string(i); }

// s stocks, each with four inflows, an auxiliary and four links: 24 nodes a stock with labels,
// clouds and rates.
void Fill(Tank& tank, int stocks) {
    for (int s = 0; s < stocks; ++s) {
        const double x = 200.0 * (s % Columns), y = 240.0 * (s / Columns);
        const std::string stock = "S" + Text(s), k = "k" + Text(s);
        auto node = tank.Stock(stock, x + 100, y + 100);
        auto aux = std::static_pointer_cast<Sfm::AuxiliaryNodeEntity>(Sfm::AuxiliaryNodeFactory::Instance().Create());
        aux->SetLocation({x + 160, y + 190});
        tank.g->Prototypes().Add(aux);
        aux->SetPrototype(false);
        aux->GetNamedNode()->SetName(Names::Name::FromText(k));
        aux->SetExpressionText("0.01");
        for (int i = 0; i < 4; ++i) {
            auto flow = tank.Inflow(*node, "r" + Text(s) + "_" + Text(i));
            auto* rate = flow->GetRateNode();
            auto link = std::static_pointer_cast<Sfm::LinkNodeEntity>(Sfm::LinkNodeFactory::Instance().Create());
            tank.g->Prototypes().Add(link);
            link->SetSourceNode(aux.get());
            link->SetTargetNode(rate);
            link->SetPrototype(false);
            rate->SetExpressionText(k + " * " + Text(i + 1));
        }
    }
    tank.project.Log().Clear();
}

class CountingControl final : public M::ModelControlBase {
protected:
    void RepaintLine(std::int32_t) override {}
    void RepaintAll() override {}
    void RequestFlush() override {}
};

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void BM_OpenStockFlowDiagram(benchmark::State& state) {
    const int stocks = static_cast<int>(state.range(0));
    std::string file;
    double nodes = 0;
    {
        Tank tank("Source");
        Fill(tank, stocks);
        if (tank.project.Solution().TaskList().Count() != 0) state.SkipWithError("the generated model has problems");
        ::Tarnwell::Xml::XmlWriter writer;
        Diagrams::Graphs::GraphWriter::Write(writer, *tank.g);
        file = Gzip::Compress(writer.ToString());
        nodes = static_cast<double>(tank.g->InternalNodes().ToVector().size());
    }
    std::unique_ptr<Diagrams::Controls::DiagramEditor> editor = Diagrams::Controls::DiagramEditor::Create();
    editor->resize(1600, 1000);
    editor->show();
    QApplication::processEvents();
    const double rows = (stocks + Columns - 1) / Columns;
    // The whole diagram in view.
    const double scale = std::min(1600.0 / (200.0 * Columns), 1000.0 / (240.0 * rows));

    double gunzip = 0, read = 0, join = 0, text = 0, show = 0, paint = 0;
    for (auto _ : state) {
        auto project = std::make_unique<Testing::TestProject>();
        auto g = std::static_pointer_cast<Diagrams::Graphs::LoggingGraph>(project->Graphs().Builder().CreateGraph("read"));
        auto t0 = std::chrono::steady_clock::now();
        const std::string xml = Gzip::Decompress(file);
        auto t1 = std::chrono::steady_clock::now();
        {
            ::Tarnwell::Xml::XmlReader reader(xml);
            Diagrams::Xml::XmlReaderModule::Run(reader, Diagrams::Graphs::GraphReader::load(*g));
        }
        auto t2 = std::chrono::steady_clock::now();
        project->Join(g);
        auto t3 = std::chrono::steady_clock::now();
        auto server = std::make_unique<Names::AdapterServer>(static_cast<Names::INameSpace*>(g.get()));
        server->Activate();
        auto control = std::make_unique<CountingControl>();
        control->Navigator().SetAdapterServer(server.get());
        benchmark::DoNotOptimize(control->Lines().size());
        auto t4 = std::chrono::steady_clock::now();
        editor->Diagram().SetGraph(g);
        editor->SetTransform({scale, {0, 0}});
        editor->SetVisibleDiagramCenter({100.0 * Columns, 120.0 * rows});
        auto t5 = std::chrono::steady_clock::now();
        editor->viewport()->repaint();
        auto t6 = std::chrono::steady_clock::now();
        gunzip += Ms(t0, t1);
        read += Ms(t1, t2);
        join += Ms(t2, t3);
        text += Ms(t3, t4);
        show += Ms(t4, t5);
        paint += Ms(t5, t6);

        state.PauseTiming();
        if (project->Solution().TaskList().Count() != 0) state.SkipWithError("the read model has problems");
        // The join did bind and compile: every stock has its integral.
        for (const auto& n : g->InternalNodes().ToVector())
            if (auto* stock = dynamic_cast<Sfm::StockNode*>(n.get()))
                if (!stock->BoundEquation() || !stock->BoundEquation()->Unit().RawExprField())
                    state.SkipWithError("a stock was left without its integral");
        editor->Diagram().SetGraph(nullptr);
        // The text and its names go before the graph they show.
        control->Navigator().SetAdapterServer(nullptr);
        control.reset();
        server.reset();
        project->Leave(*g);
        g.reset();
        project.reset();
        state.ResumeTiming();
    }
    const double it = static_cast<double>(state.iterations());
    state.counters["nodes"] = nodes;
    state.counters["gunzip_ms"] = gunzip / it;
    state.counters["read_ms"] = read / it;
    state.counters["bind_compile_resolve_tasks_ms"] = join / it;
    state.counters["model_text_ms"] = text / it;
    state.counters["open_ms"] = (gunzip + read + join + text) / it;
    state.counters["editor_graph_ms"] = show / it;
    state.counters["paint_ms"] = paint / it;
    editor.reset();
}
BENCHMARK(BM_OpenStockFlowDiagram)->Arg(85)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunWithSecondThread(argc, argv);
}
