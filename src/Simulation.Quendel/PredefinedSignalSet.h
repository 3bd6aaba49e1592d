#pragma once
#include "Signal.h"

namespace Simulation::Quendel {

// The run's signals at the grid times, the start time and the stop time.
struct PredefinedSignalSet {
    Signal<double> SignalInIntegTimes;
    Signal<double> SignalInStartTime;
    Signal<double> SignalInStopTime;
};

namespace PredefinedSignalSetModule {
// Makes the three signals at the point of invocation, in that order.
Eventive<PredefinedSignalSet> Create();
}  // namespace PredefinedSignalSetModule

}  // namespace Simulation::Quendel
