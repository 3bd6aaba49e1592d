#pragma once
#include <cstdint>
#include <vector>

#include "Point.h"
#include "PriorityQueue2.h"
#include "SmallFunction.h"

namespace Simulation::Quendel {

class Run;

// Which events to process before a point is evaluated.
enum class EventProcessing : std::int32_t {
    CurrentEvents = 0,            // events before and at the point's time; the point may not lie in the past
    EarlierEvents = 1,            // events before the point's time; the point may not lie in the past
    CurrentEventsOrFromPast = 2,  // as CurrentEvents, without the time check
    EarlierEventsOrFromPast = 3,  // as EarlierEvents, without the time check
};

using EventAction = SmallFunction<void(const Point&), 64>;

// The run's pending actions, ordered by time and priority. The heap moves slot indices; the
// actions themselves stay put in a slab.
class EventQueue {
public:
    explicit EventQueue(double startTime);
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Inserts the action at (time, priority). Times in the past are reported when the loop meets
    // them; a NaN time is refused at once, since it would freeze the heap.
    void Enqueue(double time, std::int32_t priority, EventAction action);

    // Processes the due events unless the queue is already processing.
    void Run(const Point& p, bool includingCurrentEvents);
    // As Run, but fails when the point lies before the queue time.
    void RunSync(const Point& p, bool includingCurrentEvents);

    // The point of the run at the queue's current time, phase -1.
    ::Simulation::Quendel::Point Point(const ::Simulation::Quendel::Run& run) const;

    std::int32_t Count() const { return heap_.Count(); }
    double Time() const { return time_; }
    bool Busy() const { return busy_; }
    std::int32_t Capacity() const { return heap_.Capacity(); }

    // Drops every pending action; the run's teardown calls it.
    void Clear();

private:
    Collections::PriorityQueue2<std::int32_t> heap_;
    std::vector<EventAction> slab_;
    std::vector<std::int32_t> free_;
    double time_;
    bool busy_ = false;
};

// The event point of a run at time t with the given priority: phase -1 and the iteration of the
// grid cell that holds t.
Point MakeEventPoint(const Run& run, double t, std::int32_t priority);

}  // namespace Simulation::Quendel
