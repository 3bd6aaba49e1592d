#pragma once
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

#include "ThreadPool.h"

namespace Simulation::Quendel::Experiments {

enum class JobStatus : std::int32_t { Completed = 0, Failed = 1, Cancelled = 2 };

// How a job ended; Error is set when it failed.
struct JobOutcome {
    JobStatus Status = JobStatus::Completed;
    std::exception_ptr Error;

    static JobOutcome Completed() { return {JobStatus::Completed, nullptr}; }
    static JobOutcome Failed(std::exception_ptr e) { return {JobStatus::Failed, std::move(e)}; }
    static JobOutcome Cancelled() { return {JobStatus::Cancelled, nullptr}; }
};

// Where a started job runs its steps and the token it observes between them.
struct JobEnvironment {
    ThreadPool* Pool = nullptr;
    std::stop_token Token;
};

using JobCompletion = std::function<void(const JobOutcome&)>;

class JobHandle;

// An asynchronous computation: it does nothing until started, runs its steps on pool threads,
// observes its token between steps, and ends completed, failed or cancelled. Nothing waits on a
// pool thread: each step hands on to the next by calling its completion.
class Job {
public:
    // The body starts the work and arranges for done to be called once, on whichever thread ends it.
    using Body = std::function<void(const JobEnvironment& env, JobCompletion done)>;

    explicit Job(Body body) : body_(std::make_shared<const Body>(std::move(body))) {}

    // Starts the job; done is called exactly once. A body that throws fails the job.
    void Start(const JobEnvironment& env, JobCompletion done) const;
    // Starts the job on the pool and gives a handle on its outcome.
    JobHandle Start(ThreadPool& pool, std::stop_token token = {}) const;

private:
    std::shared_ptr<const Body> body_;
};

// The outcome of a started job, for callers that may wait (never a pool worker).
class JobHandle {
public:
    JobHandle();
    // Blocks until the job has ended.
    JobOutcome Wait() const;
    bool IsDone() const;
    // Ends the handle's job; the first call wins.
    void Set(const JobOutcome& outcome) const;

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable done;
        std::optional<JobOutcome> outcome;
    };
    std::shared_ptr<State> state_;
};

}  // namespace Simulation::Quendel::Experiments
