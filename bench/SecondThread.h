#pragma once
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

// Runs the registered benchmarks with a second, idle thread in the process: shared counts are
// atomic then, as in the program.
inline int RunWithSecondThread(int argc, char** argv) {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread idle([&] {
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return finished; });
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    done.notify_one();
    idle.join();
    return 0;
}
