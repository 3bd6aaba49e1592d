// The diagram editor over about 5,000 shown nodes in a 1280 x 800 viewport at scale 1, with the
// node dispatch attached and a logging graph. Scene 0 is 5,000 shape nodes (a bordered, filled
// 40 x 20 rectangle each, 72 to a row); scenes 1 and 2 are the program's model nodes in a project
// with its solution: 1,250 auxiliaries with their name labels, each reading the one before through
// a link with its polarity sign (4,998 nodes, AuxiliaryDiagram.h), and 278 stocks with four
// inflows each (clouds, flows, rates and labels: 5,004 nodes, StockFlowDiagram.h). "DragMove" is
// one pointer move of a drag of one selected node (a box, an auxiliary, a stock), sent to the
// viewport: the dispatch, the editing modes, the preview's translation and AdditionalBounds; the
// repaint it asks for is left pending. "DragMovePainted" adds painting the regions it
// marked dirty (the preview's old and new places).
// "DragRelease" is the committing release: the phases, the logged move, the re-indexing and
// the new drawing. "SetGraph" puts the whole graph on the editor: the mirror, the drawings and
// the connector index.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AuxiliaryDiagram.h"
#include "SecondThread.h"
#include "StockFlowDiagram.h"
#include "Tarnwell.Diagrams.Controls/DiagramBroadcasting.h"
#include "Tarnwell.Diagrams.Controls/editor/DiagramToolbox.h"
#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "Tarnwell.Diagrams/operations/OperationActionRegister.h"
#include "Tarnwell.Diagrams/operations/OperationContext.h"
#include "Tarnwell.Diagrams/project/LoggingGraph.h"
#include "diagram-nodes/layers/LayeredNode.h"
#include "diagram-nodes/layers/ShapeLayer.h"
#include "diagram-nodes/nodes/ShapeNode.h"
#include "model/actions/ActionLogger.h"

using namespace Tarnwell;
using namespace Tarnwell::Diagrams;
using namespace Tarnwell::Diagrams::Controls;
using Diagrams::Geometric::Point;
using Diagrams::Geometric::Rect;

namespace {

class BoxKind;

class Box final : public Nodes::ShapeNode {
public:
    Box(std::string id, const Graphs::NodeFactory& kind) : ShapeNode(std::move(id), kind), kind_(kind) {}
    Graphs::NodeFactory& Factory() const override { return const_cast<Graphs::NodeFactory&>(kind_); }

private:
    const Graphs::NodeFactory& kind_;
};

class BoxKind final : public Layers::LayeredNodeBuilder {
public:
    const std::string& QualifiedName() const override {
        static const std::string name = "Tarnwell.Bench.ShapeBox";
        return name;
    }
    Graphs::NodePtr UnsafeCreate(const std::string& id) override { return std::make_shared<Box>(id, *this); }
    std::span<const Layers::ILayerBuilder* const> LayerBuilders() const override { return builders_; }

private:
    Layers::ShapeLayerBuilder shape_;
    const Layers::ILayerBuilder* builders_[1] = {&shape_};
};

BoxKind& Kind() {
    static BoxKind kind;
    return kind;
}

class NoTicker final : public IScrollTicker {
public:
    void Start(std::chrono::milliseconds, std::function<void()>) override {}
    void Stop() override {}
};

enum SceneKind { Shapes = 0, Auxiliaries = 1, StockFlows = 2 };

struct Scene {
    explicit Scene(std::int64_t kind) {
        if (kind == Shapes) {
            reg.SetActionLogger(&log);
            graph = Graphs::LoggingGraph::Create("bench", reg, ctx);
            std::vector<std::shared_ptr<Box>> nodes;
            nodes.reserve(5000);
            for (std::size_t i = 0; i < 5000; ++i) {
                auto node = std::static_pointer_cast<Box>(Kind().Create());
                node->SetRectangle({static_cast<double>(i % 72) * 50, static_cast<double>(i / 72) * 30, 40, 20});
                node->GetShapeLayer().SetBordered(true);
                node->GetShapeLayer().SetFilled(true);
                nodes.push_back(node);
            }
            graph->Nodes().AddRange(Graphs::NodeRange(nodes.begin(), nodes.end()));
            grabbed = nodes[72 * 10 + 12].get();
        } else {
            tank = std::make_unique<Bench::Tank>("bench");
            graph = tank->g;
            if (kind == Auxiliaries) {
                Bench::FillAuxiliaries(*graph, 1250, true);
            } else {
                Bench::FillStockFlows(*tank, 278);
            }
            // An auxiliary of the sixth row, or a stock of the second.
            Point corner = kind == Auxiliaries ? Bench::AuxiliaryAt(5 * Bench::AuxiliaryColumns + 6) : Point{400, 200};
            Point at{corner.X + 5, corner.Y + 5};
            for (const auto& n : graph->InternalNodes().ToVector()) {
                auto* g = dynamic_cast<Nodes::RectangleNode*>(n.get());
                bool variable = dynamic_cast<Bench::Aux::AuxiliaryNode*>(g) || dynamic_cast<Bench::Sfm::StockNode*>(g);
                if (variable && g->GetRectangle().InnerContains(at)) grabbed = g;
            }
            if (grabbed == nullptr) throw std::logic_error("no node to drag");
        }
        Log().Clear();
        editor = DiagramEditor::Create([] { return std::make_unique<NoTicker>(); });
        editor->setFrameShape(QFrame::NoFrame);
        editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor->resize(1280, 800);
        editor->show();
        QApplication::processEvents();
        dispatch = DiagramBroadcasting::broadcastWithToolbox(toolbox, *editor);
    }
    ~Scene() {
        dispatch.Reset();
        editor.reset();
        Log().Clear();
    }

    Actions::ActionLogger& Log() { return tank ? tank->project.Log() : log; }

    void Show() {
        editor->Diagram().SetGraph(graph);
        editor->SetTransform({1, {0, 0}});
        editor->SetVisibleDiagramCenter({640, 400});
        QApplication::processEvents();
    }

    void Mouse(QEvent::Type type, Point p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        Point v = editor->Transform().Apply(p);
        QPointF at(v.X - editor->HorizontalOffset(), v.Y - editor->VerticalOffset());
        QWidget* viewport = editor->viewport();
        QMouseEvent e(type, at, viewport->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    }
    void Press(Point p) { Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    void Move(Point p) { Mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void Release(Point p) { Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }

    // Paints what the last changes marked dirty, as the window's next update would.
    void PaintPending() {
        QApplication::processEvents();
    }

    // The middle of the dragged node.
    Point Middle() const {
        Rect r = grabbed->GetRectangle();
        return {r.X + r.Width / 2, r.Y + r.Height / 2};
    }

    Operations::OperationContext ctx{"7d41c2e0-0000-4000-8000-000000000036"};
    Actions::ActionLogger log;
    Operations::OperationActionLogger logger{log, ctx};
    Operations::OperationActionRegister reg{logger};
    std::unique_ptr<Bench::Tank> tank;
    std::shared_ptr<Graphs::LoggingGraph> graph;
    // The node the drags take hold of, well inside the view.
    Nodes::RectangleNode* grabbed = nullptr;
    std::unique_ptr<DiagramEditor> editor;
    DiagramToolbox toolbox;
    Events::Subscription dispatch;
};

// Counts the paint events of a widget, to show that the painted runs paint once a move.
struct PaintCounter : QObject {
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++n;
        return false;
    }
};

// Moves that alternate between two displacements, so that every one moves the preview.
void Drag(benchmark::State& state, bool paint) {
    Scene scene(state.range(0));
    scene.Show();
    Point start = scene.Middle();
    scene.Press(start);
    if (!scene.grabbed->IsSelected()) state.SkipWithError("the press did not select the node");
    PaintCounter paints;
    scene.editor->viewport()->installEventFilter(&paints);
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        scene.Move({start.X + (odd ? 20 : 40), start.Y + (odd ? 10 : 20)});
        if (paint) scene.PaintPending();
    }
    scene.Release(start);
    state.counters["paints"] = static_cast<double>(paints.n) / static_cast<double>(state.iterations());
}

void DragMove(benchmark::State& state) { Drag(state, false); }
BENCHMARK(DragMove)->Arg(Shapes)->Arg(Auxiliaries)->Arg(StockFlows)->Unit(benchmark::kMicrosecond);

void DragMovePainted(benchmark::State& state) { Drag(state, true); }
BENCHMARK(DragMovePainted)->Arg(Shapes)->Arg(Auxiliaries)->Arg(StockFlows)->Unit(benchmark::kMicrosecond);

void DragRelease(benchmark::State& state) {
    Scene scene(state.range(0));
    scene.Show();
    double dx = 20;
    for (auto _ : state) {
        state.PauseTiming();
        Point start = scene.Middle();
        scene.Press(start);
        Point end{start.X + dx, start.Y};
        scene.Move(end);
        dx = -dx;
        state.ResumeTiming();
        scene.Release(end);
        state.PauseTiming();
        scene.Log().Clear();
        state.ResumeTiming();
    }
    if (!scene.grabbed->IsSelected()) state.SkipWithError("the drag lost the selection");
}
BENCHMARK(DragRelease)->Arg(Shapes)->Arg(Auxiliaries)->Arg(StockFlows)->Unit(benchmark::kMicrosecond);

void SetGraph(benchmark::State& state) {
    Scene scene(state.range(0));
    for (auto _ : state) {
        scene.editor->Diagram().SetGraph(scene.graph);
        state.PauseTiming();
        scene.editor->Diagram().SetGraph(nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(SetGraph)->Arg(Shapes)->Arg(Auxiliaries)->Arg(StockFlows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunWithSecondThread(argc, argv);
}
