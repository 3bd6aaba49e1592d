// A diagram of n auxiliaries in a chain (v0 = 1, vi = v(i-1) + 1, each linked from the one
// before): building its model text (the navigator's blocks and one layout of the lines), one
// equation edit with the text following it (counting the lines the control redraws), and
// binding, compiling and checking every node of the diagram read from its file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "SecondThread.h"
#include "TestProject.h"
#include "Tarnwell.Diagrams/serialization/GraphReader.h"
#include "Tarnwell.Diagrams/serialization/GraphWriter.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "diagram-nodes/text/ModelNavigator.h"
#include "diagram-nodes/text/ModelTextNodes.h"
#include "model/names/AdapterServer.h"
#include "model/tasks/TaskList.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

using namespace Tarnwell;
namespace Sfm = Diagrams::SFM::Nodes;
namespace M = UI::Models;

namespace {

struct Chain {
    Testing::TestProject project;
    std::shared_ptr<Diagrams::Graphs::LoggingGraph> g = project.AddGraph("Chain");
    std::vector<std::shared_ptr<Sfm::AuxiliaryNodeEntity>> nodes;

    explicit Chain(int n) {
        Diagrams::Models::RegisterModelKinds();
        for (int i = 0; i < n; ++i) {
            auto node = std::static_pointer_cast<Sfm::AuxiliaryNodeEntity>(Sfm::AuxiliaryNodeFactory::Instance().Create());
            node->SetLocation({40.0 * (i % 50), 60.0 * (i / 50)});
            g->Prototypes().Add(node);
            node->SetPrototype(false);
            node->GetNamedNode()->SetName(Names::Name::FromText("v" + std::to_string(i)));
            node->SetExpressionText(i == 0 ? "1" : "v" + std::to_string(i - 1) + " + 1");
            if (i > 0) {
                auto link = std::static_pointer_cast<Sfm::LinkNodeEntity>(Sfm::LinkNodeFactory::Instance().Create());
                g->Prototypes().Add(link);
                link->SetSourceNode(nodes.back().get());
                link->SetTargetNode(node.get());
                link->SetPrototype(false);
            }
            nodes.push_back(node);
        }
        project.Log().Clear();
    }
};

// Made once and dropped by main before the program's statics go (the chain uses them).
std::unique_ptr<Chain>& SharedChain() {
    static std::unique_ptr<Chain> chain;
    return chain;
}

Chain& Shared(int n) {
    std::unique_ptr<Chain>& chain = SharedChain();
    if (!chain || static_cast<int>(chain->nodes.size()) != n) {
        chain.reset();
        chain = std::make_unique<Chain>(n);
    }
    return *chain;
}

// A control that counts what it would redraw.
// A control that counts what it would redraw; the bench flushes it after each edit, as the
// widget's event loop would.
class CountingControl final : public M::ModelControlBase {
public:
    int lines = 0, all = 0;

protected:
    void RepaintLine(std::int32_t) override { ++lines; }
    void RepaintAll() override { ++all; }
    void RequestFlush() override {}
};

void BM_ModelTextBuild(benchmark::State& state) {
    IdleThread second;
    Chain& chain = Shared(static_cast<int>(state.range(0)));
    Names::AdapterServer server(static_cast<Names::INameSpace*>(chain.g.get()));
    server.Activate();
    for (auto _ : state) {
        CountingControl control;
        control.Navigator().SetAdapterServer(&server);
        benchmark::DoNotOptimize(control.Lines().size());
        state.PauseTiming();
        control.Navigator().SetAdapterServer(nullptr);
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(2 * state.range(0) + 2);
}
BENCHMARK(BM_ModelTextBuild)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ModelTextEdit(benchmark::State& state) {
    IdleThread second;
    Chain& chain = Shared(static_cast<int>(state.range(0)));
    Names::AdapterServer server(static_cast<Names::INameSpace*>(chain.g.get()));
    server.Activate();
    CountingControl control;
    control.Navigator().SetAdapterServer(&server);
    benchmark::DoNotOptimize(control.Lines().size());
    auto& node = *chain.nodes[chain.nodes.size() / 2];
    const std::string before = node.GetExpression();
    const std::string other = before + " + 0";
    control.lines = control.all = 0;
    bool flip = false;
    std::int64_t edits = 0;
    for (auto _ : state) {
        node.SetExpressionText((flip = !flip) ? other : before);
        control.Flush();
        ++edits;
        if (edits % 256 == 0) {
            state.PauseTiming();
            chain.project.Log().Clear();
            state.ResumeTiming();
        }
    }
    node.SetExpressionText(before);
    chain.project.Log().Clear();
    state.counters["lines_redrawn_per_edit"] = static_cast<double>(control.lines) / static_cast<double>(edits);
    state.counters["full_redraws"] = control.all;
    control.Navigator().SetAdapterServer(nullptr);
}
BENCHMARK(BM_ModelTextEdit)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_BindFromFile(benchmark::State& state) {
    IdleThread second;
    std::string text;
    {
        Chain& chain = Shared(static_cast<int>(state.range(0)));
        ::Tarnwell::Xml::XmlWriter writer;
        Diagrams::Graphs::GraphWriter::Write(writer, *chain.g);
        text = writer.ToString();
    }
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<Testing::TestProject>();
        auto g = std::static_pointer_cast<Diagrams::Graphs::LoggingGraph>(project->Graphs().Builder().CreateGraph("read"));
        ::Tarnwell::Xml::XmlReader reader(text);
        Diagrams::Xml::XmlReaderModule::Run(reader, Diagrams::Graphs::GraphReader::load(*g));
        state.ResumeTiming();
        // Binding, compiling and the task checks of every node happen as the graph joins.
        const auto start = std::chrono::steady_clock::now();
        project->Join(g);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        if (project->Solution().TaskList().Count() != 0) state.SkipWithError("the chain has problems");
        // The graph lives in the project's operation context: it goes first.
        project->Leave(*g);
        g.reset();
        project.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_node"] =
        seconds * 1e6 / (static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BindFromFile)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SharedChain().reset();
    return 0;
}
