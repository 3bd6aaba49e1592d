#pragma once
#include <functional>

namespace Simulation::Quendel::Experiments {

// Posts work to the user interface thread without waiting for it. Post may be called from any
// thread; the action runs later on the user interface thread.
class IUiDispatcher {
public:
    virtual ~IUiDispatcher() = default;
    virtual void Post(std::function<void()> action) = 0;
};

}  // namespace Simulation::Quendel::Experiments
