// A long run and many short ones through the main form, on the offscreen platform.
// - LongRunToChart: a three-stock SIR model with one time-series chart of its stocks, over 0..100
//   at dt 1e-4 with Euler (10^6 steps), from Start until the chart's area has been painted once,
//   five times in one program. Counters: the peak resident size of the process, the resident size
//   after the run, and what the allocator holds in use and keeps free.
// - StartStopCycles: 200 Start/Stop cycles of the Population sample as it ships; the resident
//   size after the first and after the last cycle.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "HeapInUse.h"
#include "ProcessStatus.h"
#include "SecondThread.h"
#include "Simulation.Quendel.Experiments/ThreadPool.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "diagram-nodes/charts/ChartNode.h"
#include "diagram-nodes/charts/GraphNodeFactory.h"
#include "diagram-nodes/charts/view/ChartAreaView.h"
#include "model/names/NamePath.h"
#include "support/SimulationSupport.h"
#include "user-interface/project/Project.h"
#include "user-interface/project/ProjectParameters.h"
#include "user-interface/project/ProjectSpecs.h"
#include "user-interface/shell/ProjectFile.h"

using namespace Tarnwell;
using Tarnwell::UI::Testing::SimulationForm;

namespace {

// The form of the long runs, gone before the application.
std::unique_ptr<SimulationForm> longRunForm;

bool OpenPopulation(SimulationForm& f) {
    f.form->ActionLog().Clear();
    f.dialogs->open = QString::fromUtf8(TARNWELL_SAMPLES_DIR "/Population.quendel");
    f.form->File().Open();
    if (!f.OverlayText().isEmpty()) std::fprintf(stderr, "%s\n", f.OverlayText().toStdString().c_str());
    return f.OverlayText().isEmpty();
}

// S, I and R: an infection at rate 0.3 S I / N and recovery at 0.1 I, N = 1000; a chart of the
// three stocks.
Diagrams::Charts::ChartNode* BuildSir(SimulationForm& f) {
    auto s = f.Stock("S", "990", 200, 200);
    auto i = f.Stock("I", "10", 400, 200);
    auto r = f.Stock("R", "0", 600, 200);
    f.Inflow(*s, "toS", "-0.3 * S * I / 1000");
    f.Inflow(*i, "toI", "0.3 * S * I / 1000 - 0.1 * I");
    f.Inflow(*r, "toR", "0.1 * I");
    auto chart = std::static_pointer_cast<Diagrams::Charts::GraphNodeEntity>(Diagrams::Charts::GraphNodeFactory::Instance().Create());
    chart->SetLocation({100, 300});
    f.graph->Prototypes().Add(chart);
    chart->SetPrototype(false);
    for (const char* name : {"S", "I", "R"}) chart->GetPlottedParameters().Add(Names::NamePath::FromString(name));
    return chart.get();
}

void LongRunToChart(benchmark::State& state) {
    // One program over the repetitions, as a modeller starts the same model again.
    static Diagrams::Charts::ChartNode* chart = nullptr;
    if (!longRunForm) {
        longRunForm = std::make_unique<SimulationForm>();
        chart = BuildSir(*longRunForm);
    }
    SimulationForm& f = *longRunForm;
    auto& params = f.form->Project().Parameters();
    params.SetMethod(Projects::ProjectMethod::Euler);
    params.SetStartTime(0);
    params.SetStopTime(100);
    params.SetDTime(1e-4);
    QImage image(1200, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        f.Simulation().Launch();
        if (!f.WaitForRunEnd()) state.SkipWithError("the run did not end");
        // The chart's content is posted before the run's end; the area paints it as the
        // diagram would.
        QApplication::processEvents();
        auto drawing = Diagrams::Charts::View::DrawingOf(*chart->ChartPanel());
        if (!drawing || !(drawing->Layout(chart->ChartHostBounds()).Scrollers().front().ContentHeight > 0))
            return state.SkipWithError("the chart shows nothing");
        QPainter painter(&image);
        drawing->Paint(painter, chart->ChartHostBounds());
        painter.end();
        benchmark::DoNotOptimize(image.bits());
    }
    Simulation::Quendel::Experiments::ThreadPool::Shared().WaitIdle(std::chrono::seconds(60));
    state.counters["peak_MB"] = StatusMb("VmHWM");
    state.counters["rss_after_MB"] = StatusMb("VmRSS");
    // What the allocator holds in use, beside what it keeps free in its arenas (resident or not).
    const HeapInUse::Figures heap = HeapInUse::Read();
    state.counters["in_use_MB"] = double(heap.inUse) / 1e6;
    state.counters["kept_free_MB"] = double(heap.keptFree) / 1e6;
}
BENCHMARK(LongRunToChart)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

void StartStopCycles(benchmark::State& state) {
    SimulationForm f;
    if (!OpenPopulation(f)) return state.SkipWithError("the sample did not open");
    double first = 0, last = 0;
    for (auto _ : state) {
        for (int cycle = 0; cycle < 200; ++cycle) {
            f.Simulation().Launch();
            if (!f.WaitForRunEnd()) state.SkipWithError("the run did not end");
            f.Simulation().Stop();
            // Let the posted completions of the stopped job arrive.
            QApplication::processEvents();
            Simulation::Quendel::Experiments::ThreadPool::Shared().WaitIdle(std::chrono::seconds(60));
            if (cycle == 0) first = StatusMb("VmRSS");
        }
        last = StatusMb("VmRSS");
    }
    state.counters["rss_first_MB"] = first;
    state.counters["rss_last_MB"] = last;
    state.counters["last_over_first"] = first > 0 ? last / first : 0;
}
BENCHMARK(StartStopCycles)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Diagrams::Charts::View::RegisterChartArea();
    const int rc = RunWithSecondThread(argc, argv);
    longRunForm.reset();
    return rc;
}
