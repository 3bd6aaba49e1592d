/*
 * Runs queued tasks on a fixed set of threads. Submitting appends an entry under the mutex and
 * wakes workers; each worker takes one index from the front entry, runs it without the lock, and
 * then reports itself inactive. The pool is idle when the queue is empty and the active count is
 * zero, which is what WaitIdle and Shutdown wait for. Without threads, submission runs the task
 * directly and the queue stays empty.
 */
#include "ThreadPool.h"

#include "platform/FreedMemory.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <system_error>
#include <thread>

namespace Simulation::Quendel::Experiments {

// A joinable POSIX thread with a stack of the given size (std::thread cannot choose one).
struct ThreadPool::Thread {
    pthread_t handle{};

    Thread(ThreadPool* pool, std::size_t stackBytes) {
        pthread_attr_t attr;
        if (int rc = pthread_attr_init(&attr); rc != 0) throw std::system_error(rc, std::generic_category(), "pthread_attr_init");
        int rc = pthread_attr_setstacksize(&attr, stackBytes);
        if (rc == 0) rc = pthread_create(&handle, &attr, &Thread::Main, pool);
        if (rc != 0) rc = pthread_create(&handle, nullptr, &Thread::Main, pool);  // the default stack, rather than none
        pthread_attr_destroy(&attr);
        if (rc != 0) throw std::system_error(rc, std::generic_category(), "pthread_create");
    }

    static void* Main(void* pool) {
        static_cast<ThreadPool*>(pool)->Work();
        return nullptr;
    }
};

ThreadPool::ThreadPool(std::size_t threadCount, std::size_t stackBytes) : stackBytes_(stackBytes) {
    threadCount = std::max<std::size_t>(threadCount, 1);
    try {
        // A worker may enter Work before this constructor returns. That works because threads_ is
        // declared last, so the mutex, conditions and queue are already initialized.
        for (std::size_t i = 0; i < threadCount; ++i) threads_.push_back(std::make_unique<Thread>(this, stackBytes));
    } catch (...) {
        if (threads_.empty()) throw;  // a pool of the threads that could be made beats no pool
    }
}

ThreadPool::ThreadPool(CallingThread) : stackBytes_(0), onCallingThread_(true) {}

std::unique_ptr<ThreadPool> ThreadPool::OnCallingThread() { return std::unique_ptr<ThreadPool>(new ThreadPool(CallingThread{})); }

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // After a successful Shutdown the list is empty, so no thread is joined twice.
    for (auto& t : threads_) pthread_join(t->handle, nullptr);
}

bool ThreadPool::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, timeout, [this] { return queue_.empty() && active_ == 0; });
}

bool ThreadPool::Shutdown(std::chrono::milliseconds timeout) {
    {
        std::unique_lock lock(mutex_);
        stopping_ = true;
        wake_.notify_all();
        // The time limit is applied here because pthread_join has none. On a timeout stopping_
        // stays set, so the workers still drain the queue and then leave their loop.
        if (!idle_.wait_for(lock, timeout, [this] { return queue_.empty() && active_ == 0; })) return false;
    }
    for (auto& t : threads_) pthread_join(t->handle, nullptr);
    threads_.clear();
    return true;
}

void ThreadPool::Submit(std::function<void()> task) {
    SubmitBulk(1, [task = std::move(task)](std::size_t) { task(); });
}

void ThreadPool::SubmitBulk(std::size_t count, std::function<void(std::size_t)> task) {
    // An entry with count 0 would never leave the queue: next becomes 1 at the first take and is
    // past the count it is compared with.
    if (count == 0) return;
    if (onCallingThread_) {
        for (std::size_t i = 0; i < count; ++i) RunTask(task, i);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Entry{std::make_shared<const std::function<void(std::size_t)>>(std::move(task)), 0, count});
    }
    if (count == 1)
        wake_.notify_one();
    else
        wake_.notify_all();
}

void ThreadPool::Work() {
    while (true) {
        std::shared_ptr<const std::function<void(std::size_t)>> task;
        std::size_t index = 0;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // Tests the queue rather than stopping_, so work queued before the stop still runs.
            if (queue_.empty()) return;  // stopping, and nothing left to run
            Entry& front = queue_.front();
            task = front.task;
            index = front.next++;
            // The entry goes when its last index is handed out, not when that call ends: with
            // count 3, the worker taking index 2 removes it. The shared pointer copied above keeps
            // the callable alive for workers still running it.
            if (front.next == front.count) queue_.pop_front();
            // Counted under the same lock as the take; otherwise a waiter could see an empty queue
            // and no active worker while this task is about to run.
            ++active_;
        }
        RunTask(*task, index);
        // Released before the worker counts itself inactive, so what the callable captured is no
        // longer held by the pool once it is seen as idle.
        task.reset();
        bool idle = false;
        {
            std::lock_guard lock(mutex_);
            --active_;
            idle = queue_.empty() && active_ == 0;
        }
        // The last worker to go idle hands back what the runs freed: each thread frees into its own
        // arena, which glibc would otherwise keep at its peak. One trim covers every arena, and
        // trimming while other workers still run would take their arenas' locks.
        if (idle) ::Tarnwell::FreedMemory::ReturnToSystem();
        idle_.notify_all();
    }
}

void ThreadPool::RunTask(const std::function<void(std::size_t)>& task, std::size_t index) {
    try {
        task(index);
    } catch (const std::exception& e) {
        std::string line = std::string("Unexpected error in a worker task: ") + e.what() + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    } catch (...) {
        std::fputs("Unexpected error in a worker task.\n", stderr);
    }
}

// The hardware query may return 0 when the number is unknown; the lower bound covers that as well.
std::size_t ThreadPool::DefaultThreadCount() { return std::max<std::size_t>(2, std::thread::hardware_concurrency()); }

ThreadPool& ThreadPool::Shared() {
    // Deliberately not deleted, so no destructor joins the workers during static destruction.
    static ThreadPool* shared = new ThreadPool();
    return *shared;
}

}  // namespace Simulation::Quendel::Experiments
