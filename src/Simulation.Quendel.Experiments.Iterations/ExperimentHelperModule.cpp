/*
 * Composes jobs by wrapping the completion callback of an inner job; nothing runs until the
 * composed job is started.
 */
#include "ExperimentHelperModule.h"

namespace Simulation::Quendel::Experiments::Iterations::ExperimentHelperModule {

Job Zero() {
    return Job([](const JobEnvironment&, JobCompletion done) { done(JobOutcome::Completed()); });
}

Job TryCatch(Job job, std::function<Job(std::exception_ptr)> handler) {
    return Job([job = std::move(job), handler = std::move(handler)](const JobEnvironment& env, JobCompletion done) {
        job.Start(env, [env, handler, done](const JobOutcome& outcome) {
            if (outcome.Status != JobStatus::Failed) return done(outcome);
            // A placeholder, so that the try covers the handler's call but not the start of its
            // job.
            Job next = ExperimentHelperModule::Zero();
            try {
                next = handler(outcome.Error);
            } catch (...) {
                return done(JobOutcome::Failed(std::current_exception()));
            }
            // The outcome goes straight to done: a failure of the handler's job is not handled
            // again.
            next.Start(env, done);
        });
    });
}

Job TryFinally(Job job, std::function<void()> finaliser) {
    return Job([job = std::move(job), finaliser = std::move(finaliser)](const JobEnvironment& env, JobCompletion done) {
        job.Start(env, [finaliser, done](const JobOutcome& outcome) {
            try {
                finaliser();
            } catch (...) {
                return done(JobOutcome::Failed(std::current_exception()));
            }
            // Stays outside the try, so an exception from done cannot make it run a second time.
            done(outcome);
        });
    });
}

}  // namespace Simulation::Quendel::Experiments::Iterations::ExperimentHelperModule
