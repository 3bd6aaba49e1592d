/*
 * Bundles three signals into one eventive: nothing is made until it is invoked, and each
 * invocation asks for all three again at its own point.
 */
#include "PredefinedSignalSet.h"

namespace Simulation::Quendel::PredefinedSignalSetModule {

Eventive<PredefinedSignalSet> Create() {
    return Eventive<PredefinedSignalSet>([](const Point& p) {
        Signal<double> integ = SignalModule::InIntegTimes().Invoke(p);
        Signal<double> start = SignalModule::InStartTime().Invoke(p);
        Signal<double> stop = SignalModule::InStopTime().Invoke(p);
        return PredefinedSignalSet{integ, start, stop};
    });
}

}  // namespace Simulation::Quendel::PredefinedSignalSetModule
