#pragma once
#include <functional>

#include "Simulation.Quendel.Experiments/IUiDispatcher.h"

namespace Tarnwell::Results {

// How a run reports back to the thread that owns the result objects. BeginInvoke is called
// from pool threads, queues the action and returns at once; the actions of one job run in the
// order in which they were posted.
class ResultMonitor {
public:
    virtual ~ResultMonitor() = default;
    virtual void BeginInvoke(std::function<void()> action) = 0;
};

// The application's monitor: a post to the user interface dispatcher, first in, first out.
class DispatcherResultMonitor final : public ResultMonitor {
public:
    explicit DispatcherResultMonitor(::Simulation::Quendel::Experiments::IUiDispatcher& dispatcher)
        : dispatcher_(&dispatcher) {}
    void BeginInvoke(std::function<void()> action) override { dispatcher_->Post(std::move(action)); }

private:
    ::Simulation::Quendel::Experiments::IUiDispatcher* dispatcher_;
};

}  // namespace Tarnwell::Results
