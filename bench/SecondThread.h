#pragma once
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

// A second thread that idles until it is destroyed: while a process has one, shared counts are
// atomic, as in the program.
class IdleThread {
public:
    IdleThread()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              stopped_.wait(lock, [this] { return stop_; });
          }) {}
    ~IdleThread() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        stopped_.notify_one();
        thread_.join();
    }
    IdleThread(const IdleThread&) = delete;
    IdleThread& operator=(const IdleThread&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::thread thread_;
};

// Runs the registered benchmarks with a second, idle thread in the process.
inline int RunWithSecondThread(int argc, char** argv) {
    IdleThread idle;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
