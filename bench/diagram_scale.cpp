// The diagram editor at scale, in a 1280 x 800 viewport. Scenes 0 and 1 are labelled test boxes:
// 10,000 of them (a 100 x 100 grid), and 5,000 (100 x 50) with 4,950 arrows between neighbours of
// a row. Scenes 2 and 3 are the program's model nodes in a project with its solution: 10,000
// auxiliaries with their name labels, each reading the one before through a link with its
// polarity sign (39,998 nodes, AuxiliaryDiagram.h), and 560 stocks with four inflows each (clouds, flows, rates and labels:
// 10,080 nodes, StockFlowDiagram.h). Every timed step includes the turns of the event loop that
// paint what it left dirty and what that posted (Settle).
// "UndoDrag"/"RedoDrag": undo and redo of one drag of every node by 20 units.
// "DragRelease": the committing release of that drag with everything selected.
// "HoverAfterUndo": the first pointer move after that undo.
// "SelectAll": selecting every node (cleared again untimed).
// "Repaint/<percent>": one full repaint of the viewport at that zoom; "RepaintSelected" with
// every node selected.
// "ShownHeap": heap taken by showing the graph in the editor, per node ("bytes/node").
// With TARNWELL_BENCH_SHOTS=<folder>, each repaint scene is also saved there as a PNG.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "AuxiliaryDiagram.h"
#include "EventLoop.h"
#include "HeapInUse.h"
#include "SecondThread.h"
#include "StockFlowDiagram.h"
#include "Tarnwell.Diagrams.Controls/DiagramBroadcasting.h"
#include "Tarnwell.Diagrams.Controls/editor/DiagramToolbox.h"
#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "diagram-nodes/support/ConnectorKinds.h"
#include "diagram-nodes/support/LabelKinds.h"
#include "platform/FreedMemory.h"

using namespace Tarnwell;
using namespace Tarnwell::Diagrams;
using namespace Tarnwell::Diagrams::Controls;
using Diagrams::Geometric::Point;
using Diagrams::Geometric::Rect;
using Testing::LabelBox;

namespace {

class NoTicker final : public IScrollTicker {
public:
    void Start(std::chrono::milliseconds, std::function<void()>) override {}
    void Stop() override {}
};

std::size_t Heap() { return HeapInUse::Blocks(); }

enum SceneKind { Boxes = 0, Arrows = 1, Auxiliaries = 2, StockFlows = 3 };
// A model scene takes seconds to build: it is built once, for a fixed count of iterations.
constexpr benchmark::IterationCount ModelIterations = 10;

struct Scene {
    explicit Scene(std::int64_t kind) {
        switch (kind) {
            case Boxes:
            case Arrows: FillBoxes(kind == Arrows); break;
            case Auxiliaries: {
                tank = std::make_unique<Bench::Tank>("scale");
                graph = tank->g;
                Bench::FillAuxiliaries(*graph, 10000, true);
                grab = AuxiliaryMiddle(5 * Bench::AuxiliaryColumns + 5);
                break;
            }
            default: {
                tank = std::make_unique<Bench::Tank>("scale");
                graph = tank->g;
                Bench::FillStockFlows(*tank, 560);
                // The middle of the stock of the third row's third column.
                grab = {200.0 * 2 + 30, 200.0 * 2 + 20};
                break;
            }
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

    void FillBoxes(bool arrows) {
        graph = chain.Graph("scale");
        const int columns = 100, rows = arrows ? 50 : 100;
        auto measure = std::make_shared<Testing::FixedMeasure>();
        Graphs::NodeRange nodes;
        std::vector<std::shared_ptr<LabelBox>> boxes;
        for (int i = 0; i < columns * rows; ++i) {
            auto node = Testing::LabelKind().Make(std::string("b").append(std::to_string(i)));
            node->SetTextMeasure(measure);
            node->SetRectangle({(i % columns) * 90.0, (i / columns) * 60.0, 60, 30});
            node->GetShapeLayer().SetBordered(true);
            node->GetShapeLayer().SetFilled(true);
            node->GetLabelLayer().SetText(std::string("Box ").append(std::to_string(i)));
            boxes.push_back(node);
            nodes.push_back(node);
        }
        graph->Nodes().AddRange(nodes);
        if (arrows) {
            for (int i = 0; i < columns * rows; ++i) {
                if (i % columns == columns - 1) continue;
                auto arrow = Testing::ArrowKind().Make(std::string("a").append(std::to_string(i)));
                graph->Nodes().Add(arrow);
                arrow->SetSourceNode(boxes[static_cast<std::size_t>(i)].get());
                arrow->SetTargetNode(boxes[static_cast<std::size_t>(i) + 1].get());
            }
        }
        Rect r = boxes[5 * 100 + 5]->GetRectangle();
        grab = {r.X + r.Width / 2, r.Y + r.Height / 2};
    }
    Point AuxiliaryMiddle(int i) const {
        Point at = Bench::AuxiliaryAt(i);
        return {at.X + 12.5, at.Y + 12.5};
    }

    Actions::ActionLogger& Log() { return tank ? tank->project.Log() : chain.log; }

    void Show(double scale = 1) {
        editor->Diagram().SetGraph(graph);
        editor->SetTransform({scale, {0, 0}});
        editor->SetVisibleDiagramCenter({640 / scale, 400 / scale});
        QApplication::processEvents();
    }

    void Mouse(QEvent::Type type, Point p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        Point v = editor->Transform().Apply(p);
        QPointF at(v.X - editor->HorizontalOffset(), v.Y - editor->VerticalOffset());
        QWidget* viewport = editor->viewport();
        QMouseEvent e(type, at, viewport->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    }
    void SelectAll() {
        if (graph->SelectedNodes().Count() != graph->Nodes().Count()) {
            graph->Nodes().Select();
            Paint();
        }
    }
    // Selects everything and drags it by (dx, 0) through the viewport, pressing on a node near
    // the top-left corner; the release is timed by the caller when it gives the state.
    void DragAll(double dx, benchmark::State* state) {
        SelectAll();
        Point start = grab;
        Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        Point end{start.X + dx, start.Y};
        Mouse(QEvent::MouseMove, {start.X + dx / 2, start.Y}, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
        Paint();
        if (state) state->ResumeTiming();
        Mouse(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
        Paint();
        if (state) state->PauseTiming();
        grab = end;
    }
    void Paint() { Bench::Settle(); }

    Testing::LogChain chain;
    std::unique_ptr<Bench::Tank> tank;
    std::shared_ptr<Graphs::LoggingGraph> graph;
    // Where a drag of everything takes hold: on a node well inside the view.
    Point grab;
    std::unique_ptr<DiagramEditor> editor;
    DiagramToolbox toolbox;
    Events::Subscription dispatch;
};

void Counters(benchmark::State& state, Scene& scene) {
    state.counters["nodes"] = static_cast<double>(scene.graph->Nodes().Count());
}

void UndoDrag(benchmark::State& state) {
    Scene scene(state.range(0));
    scene.Show();
    scene.DragAll(20, nullptr);
    for (auto _ : state) {
        scene.Log().Undo();
        scene.Paint();
        state.PauseTiming();
        scene.Log().Redo();
        scene.Paint();
        state.ResumeTiming();
    }
    Counters(state, scene);
}
BENCHMARK(UndoDrag)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(UndoDrag)->Arg(Auxiliaries)->Arg(StockFlows)->Unit(benchmark::kMillisecond)->Iterations(ModelIterations);

void RedoDrag(benchmark::State& state) {
    Scene scene(state.range(0));
    scene.Show();
    scene.DragAll(20, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        scene.Log().Undo();
        scene.Paint();
        state.ResumeTiming();
        scene.Log().Redo();
        scene.Paint();
    }
    Counters(state, scene);
}
BENCHMARK(RedoDrag)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RedoDrag)->Arg(Auxiliaries)->Arg(StockFlows)->Unit(benchmark::kMillisecond)->Iterations(ModelIterations);

// The first pointer move after an undo of the drag: what the undo left waiting for the next
// read (the selection's spatial index) is placed here.
void HoverAfterUndo(benchmark::State& state) {
    Scene scene(state.range(0));
    scene.Show();
    scene.DragAll(20, nullptr);
    Point at = scene.grab;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Log().Undo();
        scene.Paint();
        state.ResumeTiming();
        scene.Mouse(QEvent::MouseMove, {at.X + 3, at.Y + 3}, Qt::NoButton, Qt::NoButton);
        scene.Paint();
        state.PauseTiming();
        scene.Mouse(QEvent::MouseMove, {at.X + 5, at.Y + 5}, Qt::NoButton, Qt::NoButton);
        scene.Log().Redo();
        scene.Paint();
        state.ResumeTiming();
    }
    Counters(state, scene);
}
// Most of each iteration is the untimed undo, redo and paints around a short timed move: the
// automatic count, aiming at 0.5 s of timed part, would run for many minutes. A fixed count.
constexpr benchmark::IterationCount BoxHoverIterations = 50;
BENCHMARK(HoverAfterUndo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(BoxHoverIterations);
BENCHMARK(HoverAfterUndo)->Arg(Auxiliaries)->Arg(StockFlows)->Unit(benchmark::kMillisecond)->Iterations(ModelIterations);

void DragRelease(benchmark::State& state) {
    Scene scene(state.range(0));
    scene.Show();
    double dx = 20;
    for (auto _ : state) {
        state.PauseTiming();
        scene.DragAll(dx, &state);
        dx = -dx;
        scene.Log().Clear();
        state.ResumeTiming();
    }
    if (scene.graph->SelectedNodes().Count() != scene.graph->Nodes().Count())
        state.SkipWithError("the drag lost the selection");
    Counters(state, scene);
}
BENCHMARK(DragRelease)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DragRelease)->Arg(Auxiliaries)->Arg(StockFlows)->Unit(benchmark::kMillisecond)->Iterations(ModelIterations);

void SelectAll(benchmark::State& state) {
    Scene scene(state.range(0));
    scene.Show();
    for (auto _ : state) {
        scene.graph->Nodes().Select();
        scene.Paint();
        state.PauseTiming();
        scene.graph->SelectedNodes().Clear();
        scene.Paint();
        scene.Log().Clear();
        state.ResumeTiming();
    }
    Counters(state, scene);
}
BENCHMARK(SelectAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectAll)->Arg(Auxiliaries)->Arg(StockFlows)->Unit(benchmark::kMillisecond)->Iterations(ModelIterations);

// The model scenes at 100 % and 35 %: a repaint is short, so ten times the model iterations.
void ModelRepaints(benchmark::internal::Benchmark* b) {
    b->Args({100, Auxiliaries})
        ->Args({35, Auxiliaries})
        ->Args({100, StockFlows})
        ->Args({35, StockFlows})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10 * ModelIterations);
}

// The viewport as the timed repaints draw it, for looking at the scene.
void SaveShot(const char* name, benchmark::State& state, QWidget* viewport) {
    const QString folder = qEnvironmentVariable("TARNWELL_BENCH_SHOTS");
    if (folder.isEmpty()) return;
    viewport->grab().save(QString("%1/%2-%3-%4.png").arg(folder, name).arg(state.range(0)).arg(state.range(1)));
}

void Repaint(benchmark::State& state) {
    Scene scene(state.range(1));
    scene.Show(static_cast<double>(state.range(0)) / 100);
    QWidget* viewport = scene.editor->viewport();
    SaveShot("Repaint", state, viewport);
    for (auto _ : state) viewport->repaint();
    Counters(state, scene);
}
BENCHMARK(Repaint)->Args({100, 0})->Args({35, 0})->Args({100, 1})->Args({35, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(Repaint)->Apply(ModelRepaints);

void RepaintSelected(benchmark::State& state) {
    Scene scene(state.range(1));
    scene.Show(static_cast<double>(state.range(0)) / 100);
    scene.SelectAll();
    QWidget* viewport = scene.editor->viewport();
    SaveShot("RepaintSelected", state, viewport);
    for (auto _ : state) viewport->repaint();
    Counters(state, scene);
}
BENCHMARK(RepaintSelected)->Args({100, Boxes})->Args({35, Boxes})->Args({100, Arrows})->Args({35, Arrows})->Unit(benchmark::kMillisecond);
BENCHMARK(RepaintSelected)->Apply(ModelRepaints);

void ShownHeap(benchmark::State& state) {
    Scene scene(state.range(0));
    double perNode = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Tarnwell::FreedMemory::ReturnToSystem();
        std::size_t before = Heap();
        state.ResumeTiming();
        scene.Show();
        scene.editor->viewport()->repaint();
        state.PauseTiming();
        perNode = static_cast<double>(Heap() - before) / scene.graph->Nodes().Count();
        scene.editor->Diagram().SetGraph(nullptr);
        scene.Paint();
        state.ResumeTiming();
    }
    state.counters["bytes/node"] = perNode;
    Counters(state, scene);
}
BENCHMARK(ShownHeap)->Arg(0)->Arg(1)->Arg(Auxiliaries)->Arg(StockFlows)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunWithSecondThread(argc, argv);
}
