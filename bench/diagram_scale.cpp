// The diagram editor at scale, in a 1280 x 800 viewport: scene 0 is 10,000 labelled boxes
// (a 100 x 100 grid), scene 1 is 5,000 labelled boxes (100 x 50) with 4,950 arrows between
// neighbours of a row. Every timed step includes painting what it left dirty, as the window's
// next update would.
// "UndoDrag"/"RedoDrag": undo and redo of one drag of every node by 20 units.
// "DragRelease": the committing release of that drag with everything selected.
// "HoverAfterUndo": the first pointer move after that undo.
// "SelectAll": selecting every node (cleared again untimed).
// "Repaint/<percent>": one full repaint of the viewport at that zoom.
// "ShownHeap": heap taken by showing the graph in the editor, per node ("bytes/node").
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QMouseEvent>
#include <memory>
#include <string>
#include <vector>

#include "SecondThread.h"
#include "Tarnwell.Diagrams.Controls/DiagramBroadcasting.h"
#include "Tarnwell.Diagrams.Controls/editor/DiagramToolbox.h"
#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "diagram-nodes/support/ConnectorKinds.h"
#include "diagram-nodes/support/LabelKinds.h"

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

std::size_t Heap() { return mallinfo2().uordblks; }

struct Scene {
    explicit Scene(bool arrows) {
        graph = chain.Graph("scale");
        const int columns = 100, rows = arrows ? 50 : 100;
        auto measure = std::make_shared<Testing::FixedMeasure>();
        Graphs::NodeRange nodes;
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
        chain.log.Clear();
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
        chain.log.Clear();
    }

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
    Point Middle(const LabelBox& b) const {
        Rect r = b.GetRectangle();
        return {r.X + r.Width / 2, r.Y + r.Height / 2};
    }
    // Selects everything and drags it by (dx, 0) through the viewport; the release is timed
    // by the caller when it gives the state.
    void DragAll(double dx, benchmark::State* state) {
        if (graph->SelectedNodes().Count() != graph->Nodes().Count()) {
            graph->Nodes().Select();
            Paint();
        }
        Point start = Middle(*boxes[5 * 100 + 5]);
        Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        Point end{start.X + dx, start.Y};
        Mouse(QEvent::MouseMove, {start.X + dx / 2, start.Y}, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
        Paint();
        if (state) state->ResumeTiming();
        Mouse(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
        Paint();
        if (state) state->PauseTiming();
    }
    void Paint() { QApplication::processEvents(); }

    Testing::LogChain chain;
    std::shared_ptr<Graphs::LoggingGraph> graph;
    std::vector<std::shared_ptr<LabelBox>> boxes;
    std::unique_ptr<DiagramEditor> editor;
    DiagramToolbox toolbox;
    Events::Subscription dispatch;
};

void Counters(benchmark::State& state, Scene& scene) {
    state.counters["nodes"] = static_cast<double>(scene.graph->Nodes().Count());
}

void UndoDrag(benchmark::State& state) {
    Scene scene(state.range(0) != 0);
    scene.Show();
    scene.DragAll(20, nullptr);
    for (auto _ : state) {
        scene.chain.log.Undo();
        scene.Paint();
        state.PauseTiming();
        scene.chain.log.Redo();
        scene.Paint();
        state.ResumeTiming();
    }
    Counters(state, scene);
}
BENCHMARK(UndoDrag)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void RedoDrag(benchmark::State& state) {
    Scene scene(state.range(0) != 0);
    scene.Show();
    scene.DragAll(20, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        scene.chain.log.Undo();
        scene.Paint();
        state.ResumeTiming();
        scene.chain.log.Redo();
        scene.Paint();
    }
    Counters(state, scene);
}
BENCHMARK(RedoDrag)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first pointer move after an undo of the drag: what the undo left waiting for the next
// read (the selection's spatial index) is placed here.
void HoverAfterUndo(benchmark::State& state) {
    Scene scene(state.range(0) != 0);
    scene.Show();
    scene.DragAll(20, nullptr);
    Point at = scene.Middle(*scene.boxes[5 * 100 + 5]);
    for (auto _ : state) {
        state.PauseTiming();
        scene.chain.log.Undo();
        scene.Paint();
        state.ResumeTiming();
        scene.Mouse(QEvent::MouseMove, {at.X + 3, at.Y + 3}, Qt::NoButton, Qt::NoButton);
        scene.Paint();
        state.PauseTiming();
        scene.Mouse(QEvent::MouseMove, {at.X + 5, at.Y + 5}, Qt::NoButton, Qt::NoButton);
        scene.chain.log.Redo();
        scene.Paint();
        state.ResumeTiming();
    }
    Counters(state, scene);
}
BENCHMARK(HoverAfterUndo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void DragRelease(benchmark::State& state) {
    Scene scene(state.range(0) != 0);
    scene.Show();
    double dx = 20;
    for (auto _ : state) {
        state.PauseTiming();
        scene.DragAll(dx, &state);
        dx = -dx;
        scene.chain.log.Clear();
        state.ResumeTiming();
    }
    if (scene.graph->SelectedNodes().Count() != scene.graph->Nodes().Count())
        state.SkipWithError("the drag lost the selection");
    Counters(state, scene);
}
BENCHMARK(DragRelease)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void SelectAll(benchmark::State& state) {
    Scene scene(state.range(0) != 0);
    scene.Show();
    for (auto _ : state) {
        scene.graph->Nodes().Select();
        scene.Paint();
        state.PauseTiming();
        scene.graph->SelectedNodes().Clear();
        scene.Paint();
        scene.chain.log.Clear();
        state.ResumeTiming();
    }
    Counters(state, scene);
}
BENCHMARK(SelectAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void Repaint(benchmark::State& state) {
    Scene scene(state.range(1) != 0);
    scene.Show(static_cast<double>(state.range(0)) / 100);
    QWidget* viewport = scene.editor->viewport();
    for (auto _ : state) viewport->repaint();
    Counters(state, scene);
}
BENCHMARK(Repaint)->Args({100, 0})->Args({35, 0})->Args({100, 1})->Args({35, 1})->Unit(benchmark::kMillisecond);

void ShownHeap(benchmark::State& state) {
    Scene scene(state.range(0) != 0);
    double perNode = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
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
BENCHMARK(ShownHeap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunWithSecondThread(argc, argv);
}
