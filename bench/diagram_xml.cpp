// A diagram of n nodes with rectangle-sized bodies (z and a rectangle of four numbers) and n
// relations (a chain of compositions closed by one association): writing its graph element,
// reading it into a logging graph (with the project's log recording, and with recording suspended
// as when a file is opened), and deleting all of it in one step with its undo and redo.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "SecondThread.h"
#include "HeapCounter.h"
#include "Tarnwell.Diagrams/components/ComponentNode.h"
#include "Tarnwell.Diagrams/components/GeometricComponent.h"
#include "Tarnwell.Diagrams/graphs/NodeRegistry.h"
#include "Tarnwell.Diagrams/operations/OperationActionRegister.h"
#include "Tarnwell.Diagrams/project/LoggingGraph.h"
#include "Tarnwell.Diagrams/primitives/XmlReaderPrimitive.h"
#include "Tarnwell.Diagrams/serialization/GraphReader.h"
#include "Tarnwell.Diagrams/serialization/GraphWriter.h"
#include "model/actions/ActionLogger.h"
#include "platform/NumberText.h"
#include "platform/XmlReader.h"

using namespace Tarnwell::Diagrams;
using namespace Tarnwell::Diagrams::Graphs;
namespace HeapCounter = Tarnwell::Testing::HeapCounter;
namespace M = Xml::XmlReaderModule;

namespace {

class BoxNode final : public Components::ComponentNode {
public:
    explicit BoxNode(std::string id) : ComponentNode(std::move(id)), geometric_(*this) { parts_[0] = &geometric_; }
    NodeFactory& Factory() const override;
    std::span<Components::Component* const> Components() const override { return parts_; }
    void WriteContents(Tarnwell::Xml::XmlWriter& w) override {
        ComponentNode::WriteContents(w);
        w.WriteStartElement("rectangle");
        w.WriteElementString("x", Tarnwell::NumberText::ToXml(box_.X));
        w.WriteElementString("y", Tarnwell::NumberText::ToXml(box_.Y));
        w.WriteElementString("width", Tarnwell::NumberText::ToXml(box_.Width));
        w.WriteElementString("height", Tarnwell::NumberText::ToXml(box_.Height));
        w.WriteEndElement();
    }
    Xml::XmlReaderOf<Xml::Nothing> InnerContentsReader() override {
        auto rect = M::Map(
            [this](Geometric::Rect r) {
                box_ = r;
                return Xml::Nothing{};
            },
            Primitives::XmlReaderPrimitive::ReadRect());
        return M::OrElse(ComponentNode::InnerContentsReader(), std::move(rect));
    }
    void Place(double i) { box_ = {i * 12.5, i * 0.25, 80, 45.5}; }

private:
    Components::GeometricComponent geometric_;
    Components::Component* parts_[1];
    Geometric::Rect box_{};
};

class BoxFactory final : public NodeFactory {
public:
    const std::string& QualifiedName() const override {
        static const std::string name = "Tarnwell.Bench.BoxNode";
        return name;
    }
    NodePtr UnsafeCreate(const std::string& id) override { return std::make_shared<BoxNode>(id); }
};

NodeFactory& BoxNode::Factory() const {
    static BoxFactory f;
    return f;
}

const RelationDescriptor& Link() {
    static const RelationDescriptor d = RelationDescriptor::OneToMany(RelationType::Composition, "Tarnwell.Bench.Link");
    return d;
}
const RelationDescriptor& Back() {
    static const RelationDescriptor d = RelationDescriptor::ManyToMany(RelationType::Association, "Tarnwell.Bench.Back");
    return d;
}

// The project form's logging chain; the log goes before the context.
struct Form {
    Operations::OperationContext ctx{"bench"};
    Tarnwell::Actions::ActionLogger log;
    Operations::OperationActionLogger logger{log, ctx};
    Operations::OperationActionRegister reg{logger};
    Form() { reg.SetActionLogger(&log); }
    ~Form() { Reset(); }
    // A model reset: the log first, then the context.
    void Reset() {
        log.Clear();
        ctx.Clear();
    }
};

void Fill(Graph& g, std::size_t n) {
    NodeRange nodes;
    std::vector<Relation> relations;
    for (std::size_t i = 0; i < n; ++i) {
        NodePtr node = BoxNode("").Factory().Create();
        static_cast<BoxNode&>(*node).Place(static_cast<double>(i));
        nodes.push_back(std::move(node));
    }
    for (std::size_t i = 0; i + 1 < n; ++i) relations.emplace_back(Link(), *nodes[i], *nodes[i + 1]);
    relations.emplace_back(Back(), *nodes.back(), *nodes.front());
    g.Nodes().AddGraph(nodes, relations);
}

std::string Text(std::size_t n) {
    auto g = std::make_shared<Graph>("g");
    Fill(*g, n);
    Tarnwell::Xml::XmlWriter w;
    GraphWriter::Write(w, *g);
    return w.ToString();
}

void PerNode(benchmark::State& state, std::size_t n) {
    state.counters["per_node"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                                benchmark::Counter::kInvert);
}

void Write(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    auto g = std::make_shared<Graph>("g");
    Fill(*g, n);
    std::size_t bytes = 0;
    for (auto _ : state) {
        Tarnwell::Xml::XmlWriter w;
        GraphWriter::Write(w, *g);
        bytes = w.ToString().size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    PerNode(state, n);
}

void Read(benchmark::State& state, bool recording) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::string text = Text(n);
    Form form;
    auto once = [&] {
        auto g = LoggingGraph::Create("empty", form.reg, form.ctx);
        if (!recording) form.log.SuspendLogging();
        Tarnwell::Xml::XmlReader reader(text);
        M::Run(reader, GraphReader::load(*g));
        if (!recording) form.log.ResumeLogging();
        return g;
    };
    // The heap the read holds at its peak (the text itself not counted), measured once apart.
    std::int64_t peak = HeapCounter::PeakOf([&] {
        auto g = once();
        g.reset();
        form.Reset();
    });
    for (auto _ : state) {
        auto g = once();
        state.PauseTiming();
        if (g->Nodes().Count() != n) state.SkipWithError("the diagram was not read");
        g.reset();
        form.Reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    PerNode(state, n);
}

// The floor: the pull reader over the same text, doing nothing with what it reads.
void ParseOnly(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::string text = Text(n);
    for (auto _ : state) {
        Tarnwell::Xml::XmlReader reader(text);
        int nodes = 0;
        while (reader.Read()) ++nodes;
        benchmark::DoNotOptimize(nodes);
    }
    PerNode(state, n);
}

void ReadRecorded(benchmark::State& state) { Read(state, true); }
void ReadSuspended(benchmark::State& state) { Read(state, false); }

// Deletes every node from the first one (the composition chain cascades) as one step of the
// log, then undoes and redoes it; the counters are the history's entries and the heap it holds.
void DeleteUndoRedo(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Form form;
    auto g = LoggingGraph::Create("g", form.reg, form.ctx);
    Fill(*g, n);
    form.log.Clear();
    NodePtr first = g->InternalNodes().Start()->shared_from_this();
    // The heap the step holds in the history and the context, measured once apart.
    std::int64_t held = 0;
    {
        HeapCounter::Scope counting;
        g->Nodes().Remove(*first);
        held = HeapCounter::Live();
        form.log.Undo();
        form.log.Clear();
    }
    int entries = 0;
    double deleteMs = 0, undoMs = 0, redoMs = 0;
    auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        g->Nodes().Remove(*first);
        auto t1 = std::chrono::steady_clock::now();
        form.log.Undo();
        auto t2 = std::chrono::steady_clock::now();
        form.log.Redo();
        auto t3 = std::chrono::steady_clock::now();
        deleteMs += ms(t0, t1);
        undoMs += ms(t1, t2);
        redoMs += ms(t2, t3);
        state.PauseTiming();
        entries = form.log.Count();
        form.log.Undo();
        if (g->Nodes().Count() != n) state.SkipWithError("the undo did not restore the diagram");
        form.log.Clear();
        state.ResumeTiming();
    }
    const auto it = static_cast<double>(state.iterations());
    state.counters["entries"] = entries;
    state.counters["history_MB"] = static_cast<double>(held) / 1e6;
    state.counters["delete_ms"] = deleteMs / it;
    state.counters["undo_ms"] = undoMs / it;
    state.counters["redo_ms"] = redoMs / it;
}

BENCHMARK(Write)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseOnly)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadRecorded)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadSuspended)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteUndoRedo)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

// The program always has a second thread, so shared counts are atomic as they are in the
// application.
int main(int argc, char** argv) {
    NodeRegistry::Add(std::shared_ptr<NodeFactory>(std::shared_ptr<void>(), &BoxNode("").Factory()));
    return RunWithSecondThread(argc, argv);
}
