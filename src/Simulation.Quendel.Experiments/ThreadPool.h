#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Simulation::Quendel::Experiments {

// A bounded pool of worker threads with large stacks, since a run evaluates its model on its
// worker's stack. Work is taken in submission order. Tasks must not throw; one that does is
// reported on standard error and the worker goes on.
class ThreadPool {
public:
    static constexpr std::size_t DefaultStackBytes = std::size_t{64} << 20;

    explicit ThreadPool(std::size_t threadCount = DefaultThreadCount(), std::size_t stackBytes = DefaultStackBytes);
    // Runs what is still queued, then joins the workers.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void Submit(std::function<void()> task);
    // Queues count calls of task, with the indexes 0 to count - 1, as one entry: workers take the
    // indexes in ascending order, and the queue holds one entry however large count is.
    void SubmitBulk(std::size_t count, std::function<void(std::size_t)> task);

    // Waits until nothing is queued or running, for at most timeout; true when idle.
    bool WaitIdle(std::chrono::milliseconds timeout);
    // Lets what is queued or running finish, for at most timeout, and joins the workers; work
    // submitted later is never run. False, with the workers left as they are, when they did not
    // finish in time. The program calls it on the shared pool before its application object goes.
    bool Shutdown(std::chrono::milliseconds timeout);

    std::size_t ThreadCount() const { return threads_.size(); }
    std::size_t StackBytes() const { return stackBytes_; }

    // A pool without threads: every task runs at once on the thread that submits it, in the order
    // a worker would take it. For tests whose runs must not depend on other threads.
    static std::unique_ptr<ThreadPool> OnCallingThread();
    bool RunsOnCallingThread() const { return onCallingThread_; }

    // The hardware concurrency, at least 2.
    static std::size_t DefaultThreadCount();
    // The process-wide pool. Its workers are joined only by Shutdown.
    static ThreadPool& Shared();

private:
    struct Entry {
        std::shared_ptr<const std::function<void(std::size_t)>> task;
        std::size_t next = 0;
        std::size_t count = 0;
    };
    struct Thread;

    struct CallingThread {};
    explicit ThreadPool(CallingThread);
    void Work();
    static void RunTask(const std::function<void(std::size_t)>& task, std::size_t index);

    std::size_t stackBytes_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::size_t active_ = 0;
    std::deque<Entry> queue_;
    bool stopping_ = false;
    bool onCallingThread_ = false;
    std::vector<std::unique_ptr<Thread>> threads_;
};

}  // namespace Simulation::Quendel::Experiments
