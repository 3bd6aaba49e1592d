#pragma once
#include <functional>

#include "Simulation.Quendel.Experiments/IUiDispatcher.h"

namespace Simulation::Quendel::Experiments::Presentation::Widgets {

// Posts to the Qt application's thread through its event loop. An action that throws is caught
// there and reported on standard error; nothing crosses the event loop. Without an application,
// nothing is posted.
class QtUiDispatcher final : public IUiDispatcher {
public:
    void Post(std::function<void()> action) override;
};

}  // namespace Simulation::Quendel::Experiments::Presentation::Widgets
