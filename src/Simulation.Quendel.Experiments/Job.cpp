/*
 * Runs a job's body behind a guard that lets only the first reported outcome through, so a body
 * that reports and then throws does not complete twice. Copies of a handle share one state block,
 * which the completion also holds, so the outcome has a place to go even after the caller drops
 * its handle.
 */
#include "Job.h"

#include <atomic>

namespace Simulation::Quendel::Experiments {

void Job::Start(const JobEnvironment& env, JobCompletion done) const {
    // Shared, because copies of the completion must all test the same flag.
    auto called = std::make_shared<std::atomic<bool>>(false);
    JobCompletion once = [called, done = std::move(done)](const JobOutcome& outcome) {
        if (!called->exchange(true)) done(outcome);
    };
    try {
        (*body_)(env, once);
    } catch (...) {
        once(JobOutcome::Failed(std::current_exception()));
    }
}

JobHandle Job::Start(ThreadPool& pool, std::stop_token token) const {
    JobHandle handle;
    Start(JobEnvironment{&pool, std::move(token)}, [handle](const JobOutcome& outcome) { handle.Set(outcome); });
    return handle;
}

JobHandle::JobHandle() : state_(std::make_shared<State>()) {}

JobOutcome JobHandle::Wait() const {
    std::unique_lock lock(state_->mutex);
    state_->done.wait(lock, [&] { return state_->outcome.has_value(); });
    return *state_->outcome;
}

bool JobHandle::IsDone() const {
    std::lock_guard lock(state_->mutex);
    return state_->outcome.has_value();
}

void JobHandle::Set(const JobOutcome& outcome) const {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->outcome) return;
        state_->outcome = outcome;
    }
    state_->done.notify_all();
}

}  // namespace Simulation::Quendel::Experiments
