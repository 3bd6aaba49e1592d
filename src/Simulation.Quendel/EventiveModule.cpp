/*
 * Builds event-scheduling computations as closures: nothing reaches a queue until one is invoked
 * at a point, and each invocation then adds its own event to that point's run. The event carries a
 * copy of the action, so the computation can be invoked again. Grid scheduling is a chain in which
 * each event runs the action and then enqueues its successor.
 */
#include "EventiveModule.h"

namespace Simulation::Quendel::EventiveModule {

Eventive<Unit> Enqueue(double time, Eventive<Unit> action) {
    return Eventive<Unit>([time, action = std::move(action)](const Point& p) {
        p.Run->EventQueue->Enqueue(time, p.Priority, [action](const Point& e) { action.Invoke(e); });
        return Unit{};
    });
}

Eventive<Unit> EnqueueWithPriority(double time, std::int32_t priority, Eventive<Unit> action) {
    return Eventive<Unit>([time, priority, action = std::move(action)](const Point& p) {
        p.Run->EventQueue->Enqueue(time, priority, [action](const Point& e) { action.Invoke(e); });
        return Unit{};
    });
}

namespace {
// The grid chain keeps only the next iteration: each event rebuilds its grid point.
void EnqueueNextGridPoint(const Eventive<Unit>& action, std::int32_t n, const Point& p) {
    // Iterations run from 0 to the count less one: with a count of 5, the event for n = 4 asks for
    // 5 and the chain ends here.
    if (n >= SpecsModule::iterationCount(*p.Specs)) return;
    double t = SpecsModule::integTime(*p.Specs, n, 0);
    p.Run->EventQueue->Enqueue(t, p.Priority, [action, n, t](const Point& e) {
        action.Invoke(Point{e.Run, e.Specs, t, 0, n, 0});
        EnqueueNextGridPoint(action, n + 1, e);
    });
}
}  // namespace

Eventive<Unit> EnqueueWithIntegTimes(Eventive<Unit> action) {
    return Eventive<Unit>([action = std::move(action)](const Point& p) {
        // At phase 0 of iteration 3 the chain starts at 3 itself; at any other phase of iteration
        // 3 it starts at 4.
        EnqueueNextGridPoint(action, p.Phase == 0 ? p.Iteration : p.Iteration + 1, p);
        return Unit{};
    });
}

Eventive<Unit> Defer(Eventive<Unit> action) {
    return Eventive<Unit>([action = std::move(action)](const Point& p) {
        p.Run->EventQueue->Enqueue(p.Time, p.Priority, [action](const Point& e) { action.Invoke(e); });
        return Unit{};
    });
}

const Eventive<std::int32_t>& Priority() {
    static const Eventive<std::int32_t> m([](const Point& p) { return p.Priority; });
    return m;
}

const Eventive<std::int32_t>& QueueCount() {
    static const Eventive<std::int32_t> m([](const Point& p) { return p.Run->EventQueue->Count(); });
    return m;
}

Eventive<Disposable> ToDisposable(Eventive<Unit> action) {
    return Eventive<Disposable>([action = std::move(action)](const Point& p) {
        const Run* run = p.Run;
        // The point is built when disposal happens, not taken from p. The run is held by plain
        // pointer, so it must still exist then.
        return Disposable([run, action] { action.Invoke(run->EventQueue->Point(*run)); });
    });
}

}  // namespace Simulation::Quendel::EventiveModule
