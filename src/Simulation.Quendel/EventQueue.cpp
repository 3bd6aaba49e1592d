#include "EventQueue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "Run.h"
#include "SpecsModule.h"
#include "Trampoline.h"
#include "platform/Checked.h"

namespace Simulation::Quendel {

using Tarnwell::Checked::FloorToInt32;
using Tarnwell::Checked::WrapNeg;

namespace {
// The iteration of the grid cell that holds t.
std::int32_t EventIteration(const Run& run, double t) { return FloorToInt32((t - run.Specs.StartTime) / run.Specs.DT); }
}  // namespace

EventQueue::EventQueue(double startTime)
    : time_(startTime), cellEnd_(std::numeric_limits<double>::quiet_NaN()) {}

void EventQueue::ThrowNaNTime() { throw std::runtime_error("Cannot enqueue an event as its time is not a number."); }

void EventQueue::AddChunk() { chunks_.push_back(std::make_unique<Detail::EventCell[]>(ChunkSize)); }

void EventQueue::Enqueue(double time, std::int32_t priority, EventAction action) {
    if (std::isnan(time)) ThrowNaNTime();
    Detail::EventCell* cell;
    const std::int32_t slot = NewSlot(cell);
    cell->Emplace(std::move(action));
    Schedule(time, priority, slot);
}

void EventQueue::FindCell(const ::Simulation::Quendel::Run& run, double t) {
    const std::int32_t n = EventIteration(run, t);
    // The cell of a time is monotone in the time (a subtraction, a division and a floor, each
    // rounding monotonically), so every time between two of one cell lies in it too. The last time
    // of the cell is found from its nominal end, a few steps down at most.
    double end = t;
    if (n == cellIteration_ && n != INT32_MIN && !std::isnan(cellEnd_)) {
        double b = run.Specs.StartTime + (static_cast<double>(n) + 1.0) * run.Specs.DT;
        for (int k = 0; k < 4 && b >= t; ++k, b = std::nextafter(b, -std::numeric_limits<double>::infinity()))
            if (EventIteration(run, b) == n) {
                end = b;
                break;
            }
    }
    cellEnd_ = end;
    cellIteration_ = n;
    cellSlot_ = PointModule::gridSlot(n, 0, SpecsModule::phaseCount(run.Specs));
}

void EventQueue::Run(const ::Simulation::Quendel::Point& p, bool includingCurrentEvents) {
    if (busy_) return;
    busy_ = true;
    const ::Simulation::Quendel::Run& run = *p.Run;
    if (cellRun_ != &run) {
        cellRun_ = &run;
        cellEnd_ = std::numeric_limits<double>::quiet_NaN();
    }
    const double until = p.Time;
    double now = time_;
    // The point handed to each event: only its time, priority and cell change.
    ::Simulation::Quendel::Point e{&run, &run.Specs, 0.0, 0, cellIteration_, -1, cellSlot_};
    // The loop is one trampoline driver for all its events: calls bounced by an event run before
    // the next one, as under a driver of its own.
    Trampoline::Driver driver;
    try {
        while (heap_.Count() > 0) {
            const Collections::PriorityKey2 key = heap_.FrontKey();
            // Only this loop sets the time, and a nested one returns at once.
            if (key.Time < now) throw std::runtime_error("The time value is too small. The event queue is desynchronized.");
            if (!(key.Time < until || (includingCurrentEvents && key.Time == until))) break;
            // A cancelled run ends between two events, with the queue consistent.
            run.CountEvent();
            time_ = now = key.Time;
            std::int32_t slot = heap_.FrontValue();
            heap_.Dequeue();
            Detail::EventCell& action = Slot(slot);
            // The next action is read once this one has run; with many pending it is rarely cached.
            // With a chunk's worth or fewer the slots in use stay cached, as freed ones are reused first.
            if (heap_.Count() > ChunkSize) __builtin_prefetch(&Slot(heap_.FrontValue()));
            // Event times never decrease, so a time up to the cell's end lies in the cell.
            if (!(key.Time <= cellEnd_)) {
                FindCell(run, key.Time);
                e.Iteration = cellIteration_;
                e.Slot = cellSlot_;
            }
            e.Time = key.Time;
            e.Priority = WrapNeg(key.NegatedPriority);
            // An error leaves the busy flag set and the slot taken: the run is abandoned.
            action.Run(e, driver.Mark());
            FreeSlot(action, slot);
        }
    } catch (...) {
        driver.Abandon();
        throw;
    }
    driver.End();
    busy_ = false;
}

void EventQueue::RunSync(const ::Simulation::Quendel::Point& p, bool includingCurrentEvents) {
    if (p.Time < time_) throw std::runtime_error("The current time is less than the actual time of the queue.");
    Run(p, includingCurrentEvents);
}

Point EventQueue::Point(const ::Simulation::Quendel::Run& run) const {
    return MakeEventPoint(run, time_, 0);
}

void EventQueue::Clear() {
    // Destroying actions may release objects whose destructors touch nothing here, but move the
    // slab out first so that the queue is consistent whatever they do.
    std::vector<std::unique_ptr<Detail::EventCell[]>> old = std::move(chunks_);
    chunks_.clear();
    slots_ = 0;
    freeHead_ = {nullptr, -1};
    heap_.Clear();
    old.clear();
}

Point MakeEventPoint(const Run& run, double t, std::int32_t priority) {
    const std::int32_t n = EventIteration(run, t);
    return Point{&run, &run.Specs, t, priority, n, -1, PointModule::gridSlot(n, 0, SpecsModule::phaseCount(run.Specs))};
}

}  // namespace Simulation::Quendel
