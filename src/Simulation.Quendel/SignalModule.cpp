/*
 * Makes signals that carry the current time, fired by events of the run's queue. Invoking one of
 * these computations creates a new source, enqueues what will trigger it and returns the published
 * signal.
 */
#include "EventiveModule.h"
#include "Signal.h"

namespace Simulation::Quendel::SignalModule {

Eventive<Unit> triggerWithCurrentTime(std::shared_ptr<SignalSource<double>> source) {
    return Eventive<Unit>([source = std::move(source)](const Point& p) {
        source->TriggerAt(p.Time, p);
        return Unit{};
    });
}

Eventive<Signal<double>> InIntegTimes() {
    return Eventive<Signal<double>>([](const Point& p) {
        auto source = SignalSource<double>::New(p.Run);
        EventiveModule::EnqueueWithIntegTimes(triggerWithCurrentTime(source)).Invoke(p);
        return source->Publish();
    });
}

namespace {
Eventive<Signal<double>> OnceAt(double (*time)(const Specs&)) {
    return Eventive<Signal<double>>([time](const Point& p) {
        auto source = SignalSource<double>::New(p.Run);
        // The action shares ownership of the source, which the published signal refers to only
        // weakly. The source fires once, so a handler subscribed after this event has run receives
        // nothing.
        p.Run->EventQueue->Enqueue(time(*p.Specs), p.Priority, [source](const Point& e) { source->TriggerAt(e.Time, e); });
        return source->Publish();
    });
}
}  // namespace

Eventive<Signal<double>> InStartTime() {
    return OnceAt([](const Specs& s) { return s.StartTime; });
}

Eventive<Signal<double>> InStopTime() {
    return OnceAt([](const Specs& s) { return s.StopTime; });
}

}  // namespace Simulation::Quendel::SignalModule
