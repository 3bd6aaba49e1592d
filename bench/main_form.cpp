// The main form at the size of real models, offscreen, its window shown at 1600 x 1000 with the
// look of the program (Fusion, Inter). The model is 10,000 auxiliaries with equations, their name
// labels and links (AuxiliaryDiagram.h: a<i> = a<i-1> + 1; every link carries its polarity sign:
// 39,998 diagram nodes), written once through the project model into a file, and opened with the
// form's own Open. The diagram shows at 100 %, a corner of it in view; every step ends when the
// event loop has settled: it has painted what the step left dirty and what that posted (Settle).
// Each step is timed by itself (manual time), what prepares it left out. TARNWELL_BENCH_AUXILIARIES
// sets another count of auxiliaries for every step.
// "OpenToFirstPaint": File > Open of the file (the model cleared, the file read, the equations
// bound and compiled, the task list built; the Equations page makes its text only when it first
// shows) until the diagram has painted
// ("first_paint_ms") and the event loop has done what the open left queued (the time); the
// process's resident peak meanwhile ("rss_peak_MB") and its growth over the resident memory
// before the open ("rss_grown_MB"). Run with heap_count.cpp's counter preloaded, also the heap's
// peak ("heap_peak_MB"), its growth over the heap before the open ("heap_grown_MB") and what the
// open keeps of it ("heap_kept_MB").
// "Save": writing the file (the XML built and gzipped in memory, then written).
// "SelectAll": Ctrl+A's command on the diagram (the selection cleared again untimed).
// "DragRelease": the release that commits a drag of every node by 20 units; of it, the release's
// own handling ("commit_ms") and the event loop after it, the paint above all ("paint_ms").
// "UndoRedoMove": the form's Undo and Redo of that move, each timed apart ("undo_ms", "redo_ms"),
// and each split into the command itself ("undo_replay_ms", "redo_replay_ms") and the event loop
// after it ("undo_paint_ms", "redo_paint_ms").
// "paints": the paint events of the diagram a step took (the release alone for the drag).
// "RepaintSelected": a full repaint of the diagram with everything selected, after selecting it
// or after a drag of everything.
// "NewRounds": ten rounds of File > New, on the model the form starts with or on the 10,000
// auxiliaries, with the heap the process keeps ("kept_KB", malloc's count of bytes in use, after
// the last round against the first).
// "StartToFirstChart": Start on 10,000 constant auxiliaries and a chart of a0, one run, until the
// chart's content is in place over its node.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "AuxiliaryDiagram.h"
#include "EventLoop.h"
#include "HeapInUse.h"
#include "ProcessStatus.h"
#include "SecondThread.h"
#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "Tarnwell.Diagrams/operations/OperationActionRegister.h"
#include "Tarnwell.Diagrams/operations/OperationContext.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "diagram-nodes/charts/ChartNode.h"
#include "diagram-nodes/charts/GraphNodeFactory.h"
#include "diagram-nodes/charts/view/ChartAreaView.h"
#include "diagram-nodes/nodes/LabelNode.h"
#include "model/actions/ActionLogger.h"
#include "model/actions/ActionScopes.h"
#include "model/names/NamePath.h"
#include "model/tasks/TaskList.h"
#include "model/variables/results/ResultSystemProjector.h"
#include "model/variables/solutions/Solution.h"
#include "platform/FreedMemory.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/project/Project.h"
#include "user-interface/project/ProjectArchive.h"
#include "user-interface/shell/FileDialogs.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectForm.h"
#include "user-interface/shell/ProjectMenu.h"
#include "user-interface/shell/ProjectSimulation.h"
#include "user-interface/shell/Startup.h"

using namespace Tarnwell;
using Diagrams::Geometric::Point;
namespace Archive = UI::Projects::ProjectArchive;

namespace {

// The model's size: 10,000 auxiliaries unless TARNWELL_BENCH_AUXILIARIES asks for another count
// (30000 for the largest models users have measured).
int Auxiliaries() {
    static const int n = [] {
        bool ok = false;
        const int asked = qEnvironmentVariableIntValue("TARNWELL_BENCH_AUXILIARIES", &ok);
        return ok && asked > 0 ? asked : 10000;
    }();
    return n;
}

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The XML of a project of n auxiliaries, built through the project model as the program would save
// it; with a chart of a0 above the auxiliaries when asked.
std::string ModelXml(int n, bool chained, bool chart) {
    Diagrams::Operations::OperationContext context{"bench"};
    Actions::ActionLogger log;
    Diagrams::Operations::OperationActionLogger logger{log, context};
    Diagrams::Operations::OperationActionRegister reg{logger};
    reg.SetActionLogger(&log);
    auto project = std::make_unique<Projects::LoggingProject>(
        [](Projects::Project& p) -> std::unique_ptr<Solutions::Solution> { return Solutions::BasicSolution::Make(p); }, reg,
        context);
    project->Solution()->GetVariableSystem().Activate();
    std::string xml;
    {
        Actions::LoggingSuspension quiet(*project), quietLog(log);
        project->SetName(Names::Name::FromText("Model 1"));
        auto g = project->Graphs().Builder().CreateGraph("3c1e49e9-2e59-4f2f-b6d2-0d871f292ecd");
        g->SetName(Names::Name::FromText("Diagram 1"));
        project->Graphs().Add(g);
        Bench::FillAuxiliaries(*g, n, chained, chart ? 440 : 0);
        if (chart) {
            auto node = std::static_pointer_cast<Diagrams::Charts::GraphNodeEntity>(
                Diagrams::Charts::GraphNodeFactory::Instance().Create());
            node->SetLocation({40, 40});
            g->Prototypes().Add(node);
            node->SetPrototype(false);
            node->GetPlottedParameters().Add(Names::NamePath::FromString(Bench::AuxiliaryName(0)));
        }
        if (project->Solution()->TaskList().Count() != 0) throw std::logic_error("the generated model has problems");
        xml = project->SaveXml();
    }
    project.reset();
    log.Clear();
    return xml;
}

using Bench::PaintCounter;
using Bench::Settle;

class Form {
public:
    Form() {
        form = std::make_unique<UI::Projects::ProjectForm>(
            [](Projects::Project& p) -> std::unique_ptr<Solutions::Solution> { return Solutions::BasicSolution::Make(p); },
            std::make_unique<NoDialogs>());
        form->Window().resize(1600, 1000);
        form->Window().show();
        form->File().OpenMany({});
        Paint();
    }
    ~Form() {
        if (form->Simulation().CanStop()) form->Simulation().Stop();
        form->Window().hide();
        form.reset();
    }

    // Opens the file, waits for the first paint of its diagram and then for the event loop to
    // finish what the open left queued: the times to the paint and to the end.
    struct Opened {
        double open = 0, paint = 0, settled = 0;
    };
    Opened Open(const QString& path) {
        Opened out;
        auto t0 = std::chrono::steady_clock::now();
        if (!form->File().OpenPath(path)) throw std::runtime_error("the file did not open");
        auto t1 = std::chrono::steady_clock::now();
        PaintCounter paints;
        Editor().viewport()->installEventFilter(&paints);
        for (int i = 0; i < 1000 && paints.n == 0; ++i) QApplication::processEvents();
        if (paints.n == 0) throw std::runtime_error("the diagram did not paint");
        auto t2 = std::chrono::steady_clock::now();
        Editor().viewport()->removeEventFilter(&paints);
        Paint();
        auto t3 = std::chrono::steady_clock::now();
        out.open = Ms(t0, t1);
        out.paint = Ms(t0, t2);
        out.settled = Ms(t0, t3);
        return out;
    }
    Diagrams::Controls::DiagramEditor& Editor() {
        auto& table = form->Diagrams();
        return *table.DiagramPageAt(table.SelectedIndex())->DesignPage().Editor();
    }
    Diagrams::Graphs::Graph& Graph() { return *form->Project().Graphs().GraphAt(0); }
    void Paint() { Settle(); }

    void Mouse(QEvent::Type type, Point p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        auto& editor = Editor();
        Point v = editor.Transform().Apply(p);
        QPointF at(v.X - editor.HorizontalOffset(), v.Y - editor.VerticalOffset());
        QWidget* viewport = editor.viewport();
        QMouseEvent e(type, at, viewport->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    }
    void SelectAll() {
        form->Diagrams().SelectAllCommand().Execute();
        Paint();
    }
    // Drags everything by (dx, 0), taking hold of an auxiliary in view: the time of the release
    // and what the event loop does after it, and the release's own part of it when asked.
    double DragAll(double dx, QObject* releaseFilter = nullptr, double* commit = nullptr) {
        if (Graph().SelectedNodes().Count() != Graph().Nodes().Count()) SelectAll();
        Point start{grab.X, grab.Y};
        Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        Point end{start.X + dx, start.Y};
        Mouse(QEvent::MouseMove, {start.X + dx / 2, start.Y}, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
        Paint();
        if (releaseFilter) Editor().viewport()->installEventFilter(releaseFilter);
        auto t0 = std::chrono::steady_clock::now();
        Mouse(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
        auto released = std::chrono::steady_clock::now();
        Paint();
        auto t1 = std::chrono::steady_clock::now();
        if (commit) *commit = Ms(t0, released);
        if (releaseFilter) Editor().viewport()->removeEventFilter(releaseFilter);
        grab = end;
        return Ms(t0, t1);
    }

    struct NoDialogs final : UI::Projects::IFileDialogs {
        std::optional<QString> OpenFile(QWidget*, const QString&, const QString&) override { return std::nullopt; }
        std::optional<QString> SaveFile(QWidget*, const QString&, const QString&) override { return std::nullopt; }
    };

    std::unique_ptr<UI::Projects::ProjectForm> form;
    // The middle of auxiliary 5 * 100 + 5, while it is where the file put it.
    Point grab{Bench::AuxiliaryAt(5 * Bench::AuxiliaryColumns + 5).X + 12.5,
               Bench::AuxiliaryAt(5 * Bench::AuxiliaryColumns + 5).Y + 12.5};
};

// The files, written once.
struct Files {
    QTemporaryDir dir;
    QString chained = dir.filePath(QStringLiteral("chained.quendel"));
    QString constant = dir.filePath(QStringLiteral("constant.quendel"));
    Files() {
        Archive::Write(chained.toStdString(), ModelXml(Auxiliaries(), true, false));
        Archive::Write(constant.toStdString(), ModelXml(Auxiliaries(), false, true));
        Measured(chained);
        Measured(constant);
    }

    // Built away from a panel, the names and signs have no size and would paint nothing: the
    // program sizes them to their text as it shows them, and saves those sizes.
    static void Measured(const QString& path) {
        Form f;
        f.Open(path);
        for (const auto& n : f.Graph().Nodes())
            if (auto* label = dynamic_cast<Diagrams::Nodes::LabelNode*>(n.get())) label->CalibrateLayout();
        f.Paint();
        if (!f.form->File().SaveTo(path)) throw std::runtime_error("the sized file was not saved");
    }
};

Files& TheFiles() {
    static Files files;
    return files;
}

void Nodes(benchmark::State& state, Form& f) { state.counters["nodes"] = static_cast<double>(f.Graph().Nodes().Count()); }

// Restarts the kernel's high-water mark of resident memory; false where it cannot.
bool ResetPeakRss() {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    return static_cast<bool>(reset);
}

// One of the preloaded heap counter's functions, or null without it.
using HeapCount = long (*)();
HeapCount HeapCounter(const char* name) { return reinterpret_cast<HeapCount>(dlsym(RTLD_DEFAULT, name)); }

void OpenToFirstPaint(benchmark::State& state) {
    Form f;
    double open = 0, paint = 0, peakRss = -1, grownRss = -1, peakHeap = -1, grownHeap = -1, keptHeap = -1;
    const HeapCount heapReset = HeapCounter("heapcount_reset_peak"), heapPeak = HeapCounter("heapcount_peak"),
                    heapNow = HeapCounter("heapcount_current");
    const bool counted = heapReset && heapPeak && heapNow;
    for (auto _ : state) {
        // The model before (three empty diagrams) is cleared untimed; the time is the open's alone.
        f.form->File().New();
        f.Paint();
        // The resident peak of the open to its paint, what the cleared model freed given back first.
        Tarnwell::FreedMemory::ReturnToSystem();
        const bool reset = ResetPeakRss();
        const double before = StatusMb("VmRSS");
        const QString& path = TheFiles().chained;
        const long heapBefore = counted ? heapReset() : 0;
        Form::Opened t = f.Open(path);
        if (counted) {
            peakHeap = std::max(peakHeap, static_cast<double>(heapPeak()) / 1e6);
            grownHeap = std::max(grownHeap, static_cast<double>(heapPeak() - heapBefore) / 1e6);
            keptHeap = static_cast<double>(heapNow() - heapBefore) / 1e6;
        }
        state.SetIterationTime(t.settled / 1e3);
        if (reset && before >= 0) {
            const double peak = StatusMb("VmHWM");
            peakRss = std::max(peakRss, peak);
            grownRss = std::max(grownRss, peak - before);
        }
        open += t.open;
        paint += t.paint;
    }
    const auto it = static_cast<double>(state.iterations());
    state.counters["open_ms"] = open / it;
    state.counters["first_paint_ms"] = paint / it;
    state.counters["rss_peak_MB"] = peakRss;
    state.counters["rss_grown_MB"] = grownRss;
    if (counted) {
        state.counters["heap_peak_MB"] = peakHeap;
        state.counters["heap_grown_MB"] = grownHeap;
        state.counters["heap_kept_MB"] = keptHeap;
    }
    Nodes(state, f);
}
BENCHMARK(OpenToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void Save(benchmark::State& state) {
    Form f;
    f.Open(TheFiles().chained);
    const QString path = TheFiles().dir.filePath(QStringLiteral("saved.quendel"));
    for (auto _ : state)
        if (!f.form->File().SaveTo(path)) state.SkipWithError("the save failed");
    Nodes(state, f);
}
BENCHMARK(Save)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void SelectAll(benchmark::State& state) {
    Form f;
    f.Open(TheFiles().chained);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        f.SelectAll();
        state.SetIterationTime(Ms(t0, std::chrono::steady_clock::now()) / 1e3);
        if (f.Graph().SelectedNodes().Count() != f.Graph().Nodes().Count()) state.SkipWithError("not all selected");
        f.Graph().SelectedNodes().Clear();
        f.Paint();
        f.form->ActionLog().Clear();
    }
    Nodes(state, f);
}
BENCHMARK(SelectAll)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

void DragRelease(benchmark::State& state) {
    Form f;
    f.Open(TheFiles().chained);
    double dx = 20;
    int paints = 0;
    double commit = 0, total = 0;
    for (auto _ : state) {
        PaintCounter counter;
        double released = 0;
        const double ms = f.DragAll(dx, &counter, &released);
        state.SetIterationTime(ms / 1e3);
        commit += released;
        total += ms;
        paints += counter.n;
        dx = -dx;
        f.form->ActionLog().Clear();
    }
    if (f.Graph().SelectedNodes().Count() != f.Graph().Nodes().Count()) state.SkipWithError("the drag lost the selection");
    const auto it = static_cast<double>(state.iterations());
    state.counters["paints"] = static_cast<double>(paints) / it;
    state.counters["commit_ms"] = commit / it;
    state.counters["paint_ms"] = (total - commit) / it;
    Nodes(state, f);
}
BENCHMARK(DragRelease)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// Undo and redo of one move, each timed apart: the benchmark's time is their sum.
void UndoRedoMove(benchmark::State& state) {
    Form f;
    f.Open(TheFiles().chained);
    f.DragAll(20);
    double undo = 0, redo = 0, undoReplay = 0, redoReplay = 0;
    PaintCounter paints;
    f.Editor().viewport()->installEventFilter(&paints);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        f.form->UndoCommand().Execute();
        auto undone = std::chrono::steady_clock::now();
        f.Paint();
        auto t1 = std::chrono::steady_clock::now();
        f.form->RedoCommand().Execute();
        auto redone = std::chrono::steady_clock::now();
        f.Paint();
        auto t2 = std::chrono::steady_clock::now();
        undo += Ms(t0, t1);
        redo += Ms(t1, t2);
        undoReplay += Ms(t0, undone);
        redoReplay += Ms(t1, redone);
        state.SetIterationTime(Ms(t0, t2) / 1e3);
    }
    f.Editor().viewport()->removeEventFilter(&paints);
    const auto it = static_cast<double>(state.iterations());
    state.counters["undo_ms"] = undo / it;
    state.counters["redo_ms"] = redo / it;
    state.counters["undo_replay_ms"] = undoReplay / it;
    state.counters["undo_paint_ms"] = (undo - undoReplay) / it;
    state.counters["redo_replay_ms"] = redoReplay / it;
    state.counters["redo_paint_ms"] = (redo - redoReplay) / it;
    state.counters["paints"] = paints.n / it / 2;
    Nodes(state, f);
}
BENCHMARK(UndoRedoMove)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// Right after selecting, or after a drag of everything (whose drawings out of view still wait).
void RepaintSelected(benchmark::State& state) {
    Form f;
    f.Open(TheFiles().chained);
    f.SelectAll();
    if (state.range(0) != 0) f.DragAll(20);
    QWidget* viewport = f.Editor().viewport();
    for (auto _ : state) viewport->repaint();
    state.counters["viewport_px"] = viewport->width() * viewport->height();
    Nodes(state, f);
}
BENCHMARK(RepaintSelected)->ArgName("moved")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

// Ten rounds of File > New, from the model the form starts with or from the 10,000 auxiliaries
// opened first (the first round then clears them): the time of the ten, the first and the last
// round, and the heap malloc counts in use after the last round against after the first.
void NewRounds(benchmark::State& state) {
    Form f;
    const bool large = state.range(0) != 0;
    double first = 0, last = 0;
    std::size_t keptFirst = 0, keptLast = 0;
    for (auto _ : state) {
        if (large) f.Open(TheFiles().chained);
        double total = 0;
        for (int round = 0; round < 10; ++round) {
            auto t0 = std::chrono::steady_clock::now();
            f.form->File().New();
            f.Paint();
            auto t1 = std::chrono::steady_clock::now();
            total += Ms(t0, t1);
            Tarnwell::FreedMemory::ReturnToSystem();
            const std::size_t kept = HeapInUse::Blocks();
            if (round == 0) {
                first = Ms(t0, t1);
                keptFirst = kept;
            }
            last = Ms(t0, t1);
            keptLast = kept;
        }
        state.SetIterationTime(total / 1e3);
    }
    state.counters["first_round_ms"] = first;
    state.counters["last_round_ms"] = last;
    state.counters["kept_KB"] = (static_cast<double>(keptLast) - static_cast<double>(keptFirst)) / 1e3;
}
BENCHMARK(NewRounds)->ArgName("from_auxiliaries")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseManualTime();

// The chart of a0 has its run's content in place: the area the diagram paints over the chart
// node lays out lines to scroll through.
bool ChartShown(Diagrams::Graphs::Graph& graph) {
    for (const auto& n : graph.Nodes()) {
        auto* chart = dynamic_cast<Diagrams::Charts::GraphNodeEntity*>(n.get());
        if (!chart || !chart->ChartPanel()) continue;
        auto area = Diagrams::Charts::View::DrawingOf(*chart->ChartPanel());
        return area && area->Layout(chart->ChartHostBounds()).Scrollers().front().ContentHeight > 0;
    }
    return false;
}

void StartToFirstChart(benchmark::State& state) {
    Form f;
    f.Open(TheFiles().constant);
    auto& simulation = f.form->Simulation();
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        f.form->Menu().StartItem()->trigger();
        QElapsedTimer limit;
        limit.start();
        while (!(!simulation.CanStop() && ChartShown(f.Graph())) && limit.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        f.Paint();
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(Ms(t0, t1) / 1e3);
        if (!ChartShown(f.Graph())) state.SkipWithError("no chart came");
        // The next start translates the model again.
        simulation.ResultProjector()->ResetSimulation();
        f.Paint();
    }
    Nodes(state, f);
}
BENCHMARK(StartToFirstChart)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UI::Projects::Startup::ConfigureApplication(app);
    Designer::Nodes::NodeRegistry::Register();
    return RunWithSecondThread(argc, argv);
}
