#pragma once
#include <exception>
#include <functional>

#include "Simulation.Quendel.Experiments/Job.h"

namespace Simulation::Quendel::Experiments::Iterations::ExperimentHelperModule {

// A job that completes at once.
Job Zero();
// Runs job; when it fails, the handler's job runs in its place. Cancellation passes through.
Job TryCatch(Job job, std::function<Job(std::exception_ptr)> handler);
// Runs job, then the finaliser whatever the outcome; the outcome is the job's (or the
// finaliser's failure, when it throws).
Job TryFinally(Job job, std::function<void()> finaliser);

}  // namespace Simulation::Quendel::Experiments::Iterations::ExperimentHelperModule
