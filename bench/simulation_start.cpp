// The simulation commands over the main form: Start on a 5,000-node stock-and-flow model up to
// the run's report on the user interface thread (translation included); the longest stall of the
// user interface thread while a 64-run experiment reports; and the time from Stop until the
// commands say that nothing runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <chrono>
#include <string>

#include "SecondThread.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "model/variables/results/ResultSystemProjector.h"
#include "support/SimulationSupport.h"
#include "user-interface/project/Project.h"
#include "user-interface/project/ProjectParameters.h"

using namespace Tarnwell;
using Tarnwell::UI::Testing::SimulationForm;

namespace {

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Stocks with four inflows each, every stock and rate a result.
std::size_t FillModel(SimulationForm& f, int stocks) {
    for (int s = 0; s < stocks; ++s) {
        auto stock = f.Stock("S" + std::to_string(s), "100", 200.0 * (s % 20), 200.0 * (s / 20));
        for (int k = 0; k < 4; ++k) f.Inflow(*stock, "r" + std::to_string(s) + "_" + std::to_string(k), "1");
    }
    return f.graph->InternalNodes().ToVector().size();
}

void StartToFirstReport(benchmark::State& state) {
    SimulationForm f;
    state.counters["nodes"] = static_cast<double>(FillModel(f, 278));
    f.Probe();
    auto& params = f.form->Project().Parameters();
    params.SetStopTime(1);
    params.SetDTime(1);
    for (auto _ : state) {
        f.Simulation().Launch();
        if (!f.WaitForRunEnd()) state.SkipWithError("the run did not end");
        state.PauseTiming();
        // The next start translates the model again.
        f.Simulation().ResultProjector()->ResetSimulation();
        state.ResumeTiming();
    }
}
BENCHMARK(StartToFirstReport)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void UiStallWhile64RunsReport(benchmark::State& state) {
    SimulationForm f;
    FillModel(f, 60);
    for (int i = 0; i < 4; ++i) f.Probe();
    auto& params = f.form->Project().Parameters();
    params.SetStopTime(100);
    params.SetDTime(0.1);
    f.form->Project().RunSpecs().SetRunCount(64);
    // The wall-clock gap between two turns of the event loop, and the processor time the user
    // interface thread spent in it: on a loaded machine the first also counts the time the thread
    // waited for a processor.
    double worst = 0, worstWork = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 last = 0;
        double lastCpu = 0;
        double stall = 0, work = 0;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            qint64 now = clock.nsecsElapsed();
            double cpu = ThreadCpuMs();
            stall = std::max(stall, (now - last) / 1e6);
            work = std::max(work, cpu - lastCpu);
            last = now;
            lastCpu = cpu;
        });
        clock.start();
        f.Simulation().Launch();
        last = clock.nsecsElapsed();
        lastCpu = ThreadCpuMs();
        tick.start();
        if (!f.WaitForRunEnd()) state.SkipWithError("the run did not end");
        tick.stop();
        worst = std::max(worst, stall);
        worstWork = std::max(worstWork, work);
    }
    state.counters["max_stall_ms"] = worst;
    state.counters["max_ui_work_ms"] = worstWork;
}
BENCHMARK(UiStallWhile64RunsReport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void StopUntilCanStopIsFalse(benchmark::State& state) {
    SimulationForm f;
    FillModel(f, 20);
    f.Probe();
    auto& params = f.form->Project().Parameters();
    params.SetStopTime(1e7);
    params.SetDTime(0.1);
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.Simulation().Launch();
        QApplication::processEvents();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        f.Simulation().Stop();
        if (!f.WaitForRunEnd()) state.SkipWithError("the run did not end");
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(StopUntilCanStopIsFalse)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunWithSecondThread(argc, argv);
}
