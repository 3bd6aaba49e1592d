// A diagram of n shape nodes joined by n / 2 arrows and n / 2 pipes, mirrored by the control's
// diagram: a drag of one node that has 4 arrows and 4 pipes ("PointerMove": a location change
// of its moving target while dragging; "CommitMove": the release in its "Moving" operation,
// with the node's new bounds, the 8 connectors re-computed and re-routed into their layers, the
// records and the re-indexing of the mirror; painting is not part of it), and writing and
// reading the diagram's graph element (layers, rectangles, curves and polygon paths).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "SecondThread.h"
#include "Tarnwell.Diagrams.Controls/Diagram.h"
#include "diagram-nodes/nodes/CurveNode.h"
#include "diagram-nodes/nodes/PolygonalNode.h"
#include "diagram-nodes/support/ConnectorKinds.h"
#include "diagram-nodes/support/NodeKinds.h"

using namespace Tarnwell;
using namespace Tarnwell::Testing;
using Tarnwell::Diagrams::Geometric::MovingPhase;

namespace {

// An id: the prefix and the number.
std::string Id(char prefix, std::size_t i) {
    std::string id = std::to_string(i);
    id.insert(id.begin(), prefix);
    return id;
}

struct Scene {
    LogChain chain;
    std::shared_ptr<Diagrams::Graphs::LoggingGraph> g = chain.Graph();
    std::shared_ptr<Diagrams::Controls::Diagram> diagram = std::make_shared<Diagrams::Controls::Diagram>();
    std::vector<std::shared_ptr<ShapeBox>> shapes;
    std::shared_ptr<ShapeBox> dragged;

    explicit Scene(std::size_t n) {
        diagram->SetGraph(g);
        const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(n))));
        Graphs::NodeRange nodes;
        std::vector<Graphs::Relation> relations;
        for (std::size_t i = 0; i < n; ++i) {
            auto s = ShapeKind().Make(Id('s', i));
            s->SetRectangle({static_cast<double>(i % columns) * 120, static_cast<double>(i / columns) * 90, 40, 30});
            shapes.push_back(s);
            nodes.push_back(s);
        }
        // The dragged node sits inside the grid with 8 distinct neighbours.
        const std::size_t d = columns + 1;
        dragged = shapes[d];
        const std::size_t around[8] = {d - columns - 1, d - columns, d - columns + 1, d - 1, d + 1,
                                       d + columns - 1, d + columns, d + columns + 1};
        auto join = [&](auto&& connector, std::size_t from, std::size_t to) {
            nodes.push_back(connector);
            relations.emplace_back(connector->From(), *connector, *shapes[from]);
            relations.emplace_back(connector->To(), *connector, *shapes[to]);
        };
        for (std::size_t k = 0; k < 4; ++k) join(ArrowKind().Make(Id('a', k)), d, around[k]);
        for (std::size_t k = 0; k < 4; ++k) join(PipeKind().Make(Id('p', k)), d, around[4 + k]);
        // The rest join neighbours along the rows, away from the dragged node.
        std::size_t arrows = 4, pipes = 4;
        for (std::size_t i = 2 * columns; i + 1 < n && (arrows < n / 2 || pipes < n / 2); ++i) {
            if (arrows < n / 2) join(ArrowKind().Make(Id('a', arrows++)), i, i + 1);
            if (pipes < n / 2 && i + columns < n) join(PipeKind().Make(Id('p', pipes++)), i, i + columns);
        }
        g->Nodes().AddGraph(nodes, relations);
        chain.log.Clear();
    }
    ~Scene() {
        chain.log.Clear();
        diagram->SetGraph(nullptr);
    }
    Diagrams::Geometric::IMovingTarget& Mover() {
        return static_cast<Nodes::RectangleNode::SubGeometricComponent&>(dragged->GeometricComponent()).Mover();
    }
};

void Nodes(benchmark::State& state, std::size_t n) {
    state.counters["nodes"] = static_cast<double>(n);
}

void PointerMove(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Scene scene(n);
    auto& mover = scene.Mover();
    const Nodes::Point at = scene.dragged->GetLocation();
    mover.SetPhase(MovingPhase::Init);
    mover.SetPhase(MovingPhase::Prepare);
    double dx = 0;
    for (auto _ : state) {
        dx = dx > 60 ? 0 : dx + 1;
        mover.SetLocation({at.X + dx, at.Y + 0.5 * dx});
    }
    mover.SetPhase(MovingPhase::Rollback);
    mover.SetPhase(MovingPhase::Zero);
    Nodes(state, n);
}

void CommitMove(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Scene scene(n);
    auto& mover = scene.Mover();
    const Nodes::Point at = scene.dragged->GetLocation();
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (scene.chain.log.Count() > 2000) scene.chain.log.Clear();
        const Nodes::Point to{at.X + (k % 2 ? 0 : 15), at.Y + (k % 2 ? 0 : 10)};
        ++k;
        scene.g->BeginOperation("Moving");
        mover.SetPhase(MovingPhase::Init);
        mover.SetLocation(to);
        mover.SetPhase(MovingPhase::Prepare);
        state.ResumeTiming();
        mover.SetPhase(MovingPhase::Update);
        mover.SetPhase(MovingPhase::Commit);
        mover.SetPhase(MovingPhase::Zero);
        scene.g->EndOperation();
    }
    Nodes(state, n);
}

void WriteXml(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Scene scene(n);
    std::size_t bytes = 0;
    for (auto _ : state) bytes = WriteGraph(*scene.g).size();
    state.counters["bytes"] = static_cast<double>(bytes);
    Nodes(state, n);
}

void ReadXml(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::string text;
    {
        Scene scene(n);
        text = WriteGraph(*scene.g);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto chain = std::make_unique<LogChain>();
        auto g = chain->Graph("read");
        state.ResumeTiming();
        chain->log.SuspendLogging();
        ReadGraph(*g, text);
        chain->log.ResumeLogging();
        // Taking the diagram down again is not part of reading it.
        state.PauseTiming();
        if (g->Nodes().Count() != 2 * n) state.SkipWithError("the diagram was not read");
        g.reset();
        chain.reset();
        state.ResumeTiming();
    }
    Nodes(state, n);
}

BENCHMARK(PointerMove)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(CommitMove)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriteXml)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadXml)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWithSecondThread(argc, argv); }
