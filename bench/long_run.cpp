// A long run and many short ones through the main form, on the offscreen platform.
// - LongRunToChart: the Population sample's three-series chart over 0..100 at dt 1e-4 with Euler
//   (10^6 steps), from Start until the chart's area has been painted once. Counters: the peak
//   resident size of the process, and the worker threads' processor time beside the wall time.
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

#include "SecondThread.h"
#include "Simulation.Quendel.Experiments/ThreadPool.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "diagram-nodes/charts/ChartNode.h"
#include "diagram-nodes/charts/view/ChartAreaView.h"
#include "support/SimulationSupport.h"
#include "user-interface/project/Project.h"
#include "user-interface/project/ProjectParameters.h"
#include "user-interface/project/ProjectSpecs.h"
#include "user-interface/shell/ProjectFile.h"

using namespace Tarnwell;
using Tarnwell::UI::Testing::SimulationForm;

namespace {

// A field of /proc/self/status in megabytes (VmRSS, VmHWM).
double StatusMb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) {
            double kb = 0;
            for (char c : line)
                if (c >= '0' && c <= '9') kb = kb * 10 + (c - '0');
            return kb / 1024;
        }
    return -1;
}

// The form of the long runs, gone before the application.
std::unique_ptr<SimulationForm> longRunForm;

bool OpenPopulation(SimulationForm& f) {
    f.form->ActionLog().Clear();
    f.dialogs->open = QString::fromUtf8(TARNWELL_SAMPLES_DIR "/Population.quendel");
    f.form->File().Open();
    if (!f.OverlayText().isEmpty()) std::fprintf(stderr, "%s\n", f.OverlayText().toStdString().c_str());
    return f.OverlayText().isEmpty();
}

Diagrams::Charts::ChartNode* FirstChart(SimulationForm& f) {
    for (const auto& g : f.form->Project().Graphs().Graphs())
        for (const auto& n : g->InternalNodes().ToVector())
            if (auto* c = dynamic_cast<Diagrams::Charts::ChartNode*>(n.get())) return c;
    return nullptr;
}

void LongRunToChart(benchmark::State& state) {
    // One program over the repetitions, as a modeller starts the same model again.
    if (!longRunForm) {
        longRunForm = std::make_unique<SimulationForm>();
        if (!OpenPopulation(*longRunForm)) return state.SkipWithError("the sample did not open");
    }
    SimulationForm& f = *longRunForm;
    auto& params = f.form->Project().Parameters();
    params.SetMethod(Projects::ProjectMethod::Euler);
    params.SetStartTime(0);
    params.SetStopTime(100);
    params.SetDTime(1e-4);
    Diagrams::Charts::ChartNode* chart = FirstChart(f);
    if (!chart) return state.SkipWithError("no chart");
    QImage image(1200, 1000, QImage::Format_RGB32);
    for (auto _ : state) {
        f.Simulation().Launch();
        if (!f.WaitForRunEnd()) state.SkipWithError("the run did not end");
        // The chart's content is posted before the run's end; the area paints it as the
        // diagram would.
        QApplication::processEvents();
        auto drawing = Diagrams::Charts::View::DrawingOf(*chart->ChartPanel());
        if (!drawing) return state.SkipWithError("no chart area");
        QPainter painter(&image);
        drawing->Paint(painter, chart->ChartHostBounds());
        painter.end();
        benchmark::DoNotOptimize(image.bits());
    }
    Simulation::Quendel::Experiments::ThreadPool::Shared().WaitIdle(std::chrono::seconds(60));
    state.counters["peak_MB"] = StatusMb("VmHWM");
    state.counters["rss_after_MB"] = StatusMb("VmRSS");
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
