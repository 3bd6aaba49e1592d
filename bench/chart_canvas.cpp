// A diagram of 20 chart nodes (5 by 4, each 500 x 380, a time-series chart of three variables over
// 100 steps) after one run, in the diagram editor on a 1280 x 800 viewport. "Repaint" paints the
// whole viewport once, as the window does after any change: at 100 % six charts show, at 35 % all
// twenty. The kept pictures of the charts are reused, so this is the cost of an ordinary frame
// ("pictures": the charts that hold one).
// "ZoomIn" is one step of the zoom ladder (100 % to 125 %, or 35 % to 40 %) with the repaint that
// follows, in which every chart shown paints its content afresh at the new scale.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Simulation.Quendel.Experiments.Presentation/Widgets/QtUiDispatcher.h"
#include "TestProject.h"
#include "Tarnwell.Diagrams.Controls/DiagramBroadcasting.h"
#include "Tarnwell.Diagrams.Controls/editor/DiagramToolbox.h"
#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "diagram-nodes/charts/ChartNode.h"
#include "diagram-nodes/charts/GraphNodeFactory.h"
#include "diagram-nodes/charts/view/ChartAreaView.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "model/names/Name.h"
#include "model/names/NamePath.h"
#include "model/variables/results/ResultGraph.h"
#include "model/variables/results/ResultMonitor.h"
#include "model/variables/results/ResultProcess.h"
#include "model/variables/results/ResultSimulation.h"
#include "model/variables/results/ResultSystemProjector.h"
#include "model/variables/results/ResultTask.h"
#include "model/variables/solutions/Solution.h"

using namespace Tarnwell;
using namespace Tarnwell::Diagrams;
namespace Sfm = Diagrams::SFM::Nodes;

namespace {

// One Scene, built on first use and shared by both benchmarks, holds a project with three
// auxiliaries and twenty charts, shown in a diagram editor. Its constructor fills the diagram and
// runs the simulation once, pumping Qt events until every chart has laid out content. Repaint and
// ZoomIn then set a scale through View and time repaints of the viewport; the Renders total tells
// them whether charts painted their content afresh. The QApplication in main must exist before
// TheScene is first called. The editor gets a ticker that drops its callbacks, so no scroll timer
// runs during the measurements.
class NoTicker final : public Controls::IScrollTicker {
public:
    void Start(std::chrono::milliseconds, std::function<void()>) override {}
    void Stop() override {}
};

// Passes the actions of a result process to a QtUiDispatcher, which is why RunOnce waits by
// pumping events instead of blocking.
class QtMonitor final : public Tarnwell::Results::ResultMonitor {
public:
    void BeginInvoke(std::function<void()> action) override { dispatcher_.Post(std::move(action)); }

private:
    ::Simulation::Quendel::Experiments::Presentation::Widgets::QtUiDispatcher dispatcher_;
};

// Tests the condition before each round of event processing, so one that already holds returns at
// once. Returns false when more than 120000 ms have passed without it.
bool Await(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 120000) return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

struct Scene {
    Scene() {
        Models::RegisterModelKinds();
        Charts::View::RegisterChartArea();
        graph = project.AddGraph("Bench");
        editor = Controls::DiagramEditor::Create([] { return std::make_unique<NoTicker>(); });
        // Without frame and scroll bars the viewport fills the whole 1280 by 800 widget.
        editor->setFrameShape(QFrame::NoFrame);
        editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor->resize(1280, 800);
        editor->show();
        editor->Diagram().SetGraph(graph);
        dispatch = Controls::DiagramBroadcasting::broadcastWithToolbox(toolbox, *editor);
        // The variables are made before the charts, which refer to them by name, and "rate" before
        // "level", whose expression reads it.
        Variable("rate", "0.5 + 0.1 * sin(time)", -200, 100);
        Variable("level", "10 + rate * time", -200, 250);
        Variable("wave", "5 * cos(time / 3)", -200, 400);
        for (int i = 0; i < 20; ++i) {
            auto chart = std::static_pointer_cast<Charts::GraphNodeEntity>(Charts::GraphNodeFactory::Instance().Create());
            // Five charts to a row: i = 7 gives column 2 and, by integer division, row 1, so it
            // lies at (1080, 420). The steps of 540 and 420 leave a gap of 40 between charts.
            chart->SetLocation({static_cast<double>(i % 5) * 540, static_cast<double>(i / 5) * 420});
            graph->Prototypes().Add(chart);
            chart->SetPrototype(false);
            for (const char* name : {"rate", "level", "wave"}) chart->GetPlottedParameters().Add(Names::NamePath::FromString(name));
            charts.push_back(chart);
        }
        project.Log().Clear();
        // Comes last because it collects providers from the filled chart list and waits for
        // panels, which need the shown editor and its graph.
        RunOnce();
    }
    // The subscription made with the editor goes first, then the graph is detached while the
    // diagram still exists, then the editor is destroyed. Left to the members alone, the toolbox
    // would be destroyed before the editor and the graph would not be detached.
    ~Scene() {
        dispatch.Reset();
        editor->Diagram().SetGraph(nullptr);
        editor.reset();
    }

    void Variable(const char* name, const char* expression, double x, double y) {
        auto node = std::static_pointer_cast<Sfm::AuxiliaryNodeEntity>(Sfm::AuxiliaryNodeFactory::Instance().Create());
        node->SetLocation({x, y});
        graph->Prototypes().Add(node);
        node->SetPrototype(false);
        // A label box left open by placing the node is closed first, so that no label edit is
        // pending when the name is set.
        if (node->GetNamedNode()->LabelEditing()) node->GetNamedNode()->CloseLabelBox();
        node->GetNamedNode()->SetName(Names::Name::FromText(name));
        node->SetExpressionText(expression);
    }

    // One run of 100 steps: every chart gets its picture, as after Start.
    void RunOnce() {
        Tarnwell::Results::ResultProviderList providers;
        for (auto& c : charts) c->AddExperimentProviders(providers);
        // Expects one provider per chart in total, and so fails here at once rather than after the
        // long wait below.
        if (providers.size() != charts.size()) throw std::runtime_error("a chart made no provider");
        auto task = std::make_shared<Tarnwell::Results::ResultTask>();
        task->Experiment.Verbose = false;
        task->Experiment.Specs.StopTime = 100;
        task->Experiment.Specs.DT = 1;
        task->Providers = providers;
        auto monitor = std::make_shared<QtMonitor>();
        auto& solution = project.Solution();
        solution.ResultProjector().PrepareSimulation();
        Tarnwell::Results::ResultProcess& process = solution.ResultSystem().Simulation()->GenerateProcess(monitor, 0);
        process.Start(task, task->RunCount, 0);
        // A chart without a panel or a drawing, or whose first scroller has a content height of 0,
        // counts as not shown yet. The layout must have at least one scroller for front() to be
        // valid.
        auto shown = [&] {
            for (auto& c : charts) {
                auto area = c->ChartPanel() ? Charts::View::DrawingOf(*c->ChartPanel()) : nullptr;
                if (!area || area->Layout(c->ChartHostBounds()).Scrollers().front().ContentHeight == 0) return false;
            }
            return true;
        };
        // Both conditions are needed: when the process stops, updates it posted may still be
        // waiting to reach the charts.
        if (!Await([&] { return !process.IsRunning() && shown(); })) throw std::runtime_error("the run showed nothing");
    }

    // Paints once at the new scale, so that what is timed afterwards starts from charts already
    // drawn at it. The centre lies near the middle of the grid, which spans 4 * 540 + 500 = 2660
    // by 3 * 420 + 380 = 1640.
    void View(double scale) {
        editor->SetTransform({scale, {0, 0}});
        editor->SetVisibleDiagramCenter({1330, 830});
        Paint();
    }
    // repaint() paints before it returns, whereas update() would only schedule the paint and leave
    // it outside the timed section.
    void Paint() { editor->viewport()->repaint(); }
    // Relies on every chart having a panel, which RunOnce has waited for.
    int Pictures() const {
        int n = 0;
        for (auto& c : charts)
            if (auto area = Charts::View::DrawingOf(*c->ChartPanel())) n += area->PictureSize().isEmpty() ? 0 : 1;
        return n;
    }
    // Only the difference of two readings is useful, as the total includes paints from the first
    // run and from earlier benchmarks.
    int Renders() const {
        int n = 0;
        for (auto& c : charts)
            if (auto area = Charts::View::DrawingOf(*c->ChartPanel())) n += area->Renders();
        return n;
    }

    Testing::TestProject project;
    std::shared_ptr<Graphs::LoggingGraph> graph;
    std::vector<std::shared_ptr<Charts::GraphNodeEntity>> charts;
    std::unique_ptr<Controls::DiagramEditor> editor;
    Controls::DiagramToolbox toolbox;
    Events::Subscription dispatch;
};

// The scene keeps the view that the last benchmark left, so each benchmark calls View before it
// measures.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

void Repaint(benchmark::State& state) {
    Scene& scene = TheScene();
    const double scale = static_cast<double>(state.range(0)) / 100;
    scene.View(scale);
    // Read after View, whose own paint may render charts at the new scale. Any change from here on
    // means that the loop timed more than the reuse of pictures.
    const int renders = scene.Renders();
    for (auto _ : state) scene.Paint();
    if (scene.Renders() != renders) state.SkipWithError("a repaint painted a chart afresh");
    state.counters["pictures"] = scene.Pictures();
}
BENCHMARK(Repaint)->Arg(100)->Arg(35)->Unit(benchmark::kMillisecond);

void ZoomIn(benchmark::State& state) {
    Scene& scene = TheScene();
    const double from = static_cast<double>(state.range(0)) / 100;
    int before = 0, after = 0;
    for (auto _ : state) {
        // Going back to the starting scale is not timed; without it each iteration would climb one
        // step further up the ladder.
        state.PauseTiming();
        scene.View(from);
        before = scene.Renders();
        state.ResumeTiming();
        scene.editor->SetTransform(scene.editor->Transform().ScaleUp());
        scene.Paint();
        after = scene.Renders();
    }
    // Both readings are from the last iteration, so this is the number of chart paints in one zoom
    // step, not a sum over the run.
    state.counters["repainted"] = after - before;
}
BENCHMARK(ZoomIn)->Arg(100)->Arg(35)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Has to precede the QApplication, which chooses its platform plugin when constructed. A value
    // already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication has by now removed the arguments it knows, so the check below sees only those
    // that neither it nor the benchmark library takes.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
