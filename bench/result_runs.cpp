// The run driver of the result side (aims: Start never waits; Stop of eight long runs posts the
// completion within 100 ms). A 100-stock chain typed as text, RK4, 10^7 steps: runs that would
// take hours. Start: the time GenerateProcess's process takes to return from Start (the
// experiment is handed to the pool). Stop: eight runs under way for 300 ms, then Stop; the
// time until the stopped job's completion is posted to the monitor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "model/variables/results/ResultTesting.h"
#include "model/variables/results/StopValues.h"

namespace {

namespace Q = ::Simulation::Quendel;
namespace R = Tarnwell::Results;
using Clock = std::chrono::steady_clock;

// Notes when the first action arrives.
class TimingMonitor final : public R::ResultMonitor {
public:
    void BeginInvoke(std::function<void()> action) override {
        std::lock_guard lock(mutex_);
        if (!first_) first_ = Clock::now();
        actions_.push_back(std::move(action));
        posted_.notify_all();
    }
    Clock::time_point WaitFirst() {
        std::unique_lock lock(mutex_);
        posted_.wait(lock, [&] { return first_.has_value(); });
        return *first_;
    }
    void Reset() {
        std::lock_guard lock(mutex_);
        first_.reset();
        actions_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::optional<Clock::time_point> first_;
    std::vector<std::function<void()>> actions_;
};

std::string Chain(int n) {
    std::string text = "s0 = integ(-s0, 1)\n";
    for (int i = 1; i < n; ++i) {
        std::string a = "s", b = "s";
        a += std::to_string(i - 1);
        b += std::to_string(i);
        text += b;
        text += " = integ(";
        text += a;
        text += " - ";
        text += b;
        text += ", 0)\n";
    }
    return text;
}

struct Setup {
    R::Testing::Fixture f;
    R::BasicResultSystem system{f.translator};
    std::shared_ptr<TimingMonitor> monitor = std::make_shared<TimingMonitor>();
    R::ResultTaskPtr task;

    Setup() {
        f.model.Load(Chain(100));
        ::Simulation::Quendel::Experiments::ThreadPool::Shared();  // its threads start once, before timing
        system.Activate();
        auto t = std::make_shared<R::ResultTask>();
        t->Experiment.Specs = Q::Specs{0, 1e5, 0.01, Q::Method::RungeKutta4, Q::SimpleGenerator{}};
        t->Experiment.RunCount = 8;
        t->Experiment.Verbose = false;
        // Something must read the chain, or the runs would compute nothing.
        t->Providers = {std::make_shared<R::Testing::StopValues>("s99")};
        task = t;
    }
};

void BM_StartAndStop(benchmark::State& state) {
    Setup s;
    double startSeconds = 0, stopSeconds = 0, postSeconds = 0;
    for (auto _ : state) {
        s.monitor->Reset();
        R::ResultProcess& p = s.system.Simulation()->GenerateProcess(s.monitor, 0);
        const auto t0 = Clock::now();
        p.Start(s.task, 8, 0);
        const auto t1 = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto t2 = Clock::now();
        p.Stop();
        const auto t3 = Clock::now();
        const auto posted = s.monitor->WaitFirst();
        startSeconds += std::chrono::duration<double>(t1 - t0).count();
        stopSeconds += std::chrono::duration<double>(t3 - t2).count();
        postSeconds += std::chrono::duration<double>(posted - t2).count();
        state.SetIterationTime(std::chrono::duration<double>(posted - t2).count());
        s.monitor->Reset();  // the late completion is never run: the process moved on
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["start_us"] = startSeconds / n * 1e6;
    state.counters["stop_us"] = stopSeconds / n * 1e6;
    state.counters["posted_ms"] = postSeconds / n * 1e3;
}
BENCHMARK(BM_StartAndStop)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
