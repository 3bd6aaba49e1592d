#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "Computation.h"
#include "Disposable.h"
#include "EventQueue.h"
#include "RunModule.h"

namespace Simulation::Quendel {

namespace EventiveModule {

// Processes the queue of p's run as the processing case says, then evaluates m at p itself.
template <typename T>
Dynamics<T> RunWith(EventProcessing processing, Eventive<T> m) {
    switch (processing) {
        case EventProcessing::CurrentEvents:
            return Dynamics<T>([m = std::move(m)](const Point& p) {
                p.Run->EventQueue->RunSync(p, true);
                return m.Invoke(p);
            });
        case EventProcessing::EarlierEvents:
            return Dynamics<T>([m = std::move(m)](const Point& p) {
                p.Run->EventQueue->RunSync(p, false);
                return m.Invoke(p);
            });
        case EventProcessing::CurrentEventsOrFromPast:
            return Dynamics<T>([m = std::move(m)](const Point& p) {
                p.Run->EventQueue->Run(p, true);
                return m.Invoke(p);
            });
        case EventProcessing::EarlierEventsOrFromPast:
            break;
    }
    return Dynamics<T>([m = std::move(m)](const Point& p) {
        p.Run->EventQueue->Run(p, false);
        return m.Invoke(p);
    });
}

// m at the run's start point, after the events at the start time.
template <typename T>
Simulation<T> RunInStartTime(Eventive<T> m) {
    return Simulation<T>([m = std::move(m)](const Run& r) {
        Point p = RunModule::integStartPoint(r);
        r.EventQueue->RunSync(p, true);
        return m.Invoke(p);
    });
}

// m at the run's stop point, after every event up to and including the stop time.
template <typename T>
Simulation<T> RunInStopTime(Eventive<T> m) {
    return Simulation<T>([m = std::move(m)](const Run& r) {
        Point p = RunModule::integStopPoint(r);
        r.EventQueue->RunSync(p, true);
        return m.Invoke(p);
    });
}

// Direct scheduling at a point, for code that already runs inside the queue.
inline void EnqueueAt(const Point& p, double time, std::int32_t priority, EventAction action) {
    p.Run->EventQueue->Enqueue(time, priority, std::move(action));
}

Eventive<Unit> Enqueue(double time, Eventive<Unit> action);
Eventive<Unit> EnqueueWithPriority(double time, std::int32_t priority, Eventive<Unit> action);
// Runs action at each phase-0 grid point from the point of invocation on (from the next iteration
// after an event point), one pending event at a time, each with the invoking point's priority.
Eventive<Unit> EnqueueWithIntegTimes(Eventive<Unit> action);
// Runs action at p's time with p's priority, after the event that is running.
Eventive<Unit> Defer(Eventive<Unit> action);
const Eventive<std::int32_t>& Priority();
const Eventive<std::int32_t>& QueueCount();
// A disposable whose Dispose runs action at the queue's time when it is disposed.
Eventive<Disposable> ToDisposable(Eventive<Unit> action);

namespace Detail {
template <typename Range>
struct PointChain {
    explicit PointChain(Range r) : range(std::move(r)), it(range.begin()), end(range.end()) {}
    Range range;
    decltype(std::declval<Range&>().begin()) it;
    decltype(std::declval<Range&>().end()) end;
};

template <typename Range>
void EnqueueNextPoint(const std::shared_ptr<PointChain<Range>>& chain, const Eventive<Unit>& action, const Point& p) {
    if (chain->it == chain->end) return;
    Point q = *chain->it;
    ++chain->it;
    p.Run->EventQueue->Enqueue(q.Time, p.Priority, [chain, action, q](const Point& e) {
        action.Invoke(q);
        EnqueueNextPoint(chain, action, e);
    });
}
}  // namespace Detail

// Enumerates points once; at each point's time runs action at that point itself, keeping one
// event pending at a time, all with the priority of the point of invocation.
template <typename Range>
Eventive<Unit> EnqueueWithPoints(Range points, Eventive<Unit> action) {
    return Eventive<Unit>([points = std::move(points), action = std::move(action)](const Point& p) {
        auto chain = std::make_shared<Detail::PointChain<Range>>(points);
        Detail::EnqueueNextPoint(chain, action, p);
        return Unit{};
    });
}

template <typename F, typename T>
auto Map(F f, Eventive<T> m) {
    return ::Simulation::Quendel::Detail::MapKind(std::move(f), std::move(m));
}

template <typename F, typename T, typename U = std::decay_t<std::invoke_result_t<const F&, T>>>
Eventive<U> Ap(Eventive<F> mf, Eventive<T> m) {
    return Eventive<U>([mf = std::move(mf), m = std::move(m)](const Point& p) {
        F f = mf.Invoke(p);
        return f(m.Invoke(p));
    });
}

template <typename T>
Eventive<std::vector<T>> OfArray(std::vector<Eventive<T>> ms) {
    return ::Simulation::Quendel::Detail::OfArrayKind(std::move(ms));
}

template <typename T>
Eventive<std::vector<T>> OfList(std::vector<Eventive<T>> ms) {
    return OfArray(std::move(ms));
}

}  // namespace EventiveModule

struct EventiveBuilder {
    template <typename T>
    static Eventive<T> Return(T value) {
        return Eventive<T>([value = std::move(value)](const Point&) { return value; });
    }
    static Eventive<Unit> Zero() {
        return Eventive<Unit>([](const Point&) { return Unit{}; });
    }
};

}  // namespace Simulation::Quendel
