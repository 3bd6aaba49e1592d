#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "Simulation.Quendel/Computation.h"
#include "Simulation.Quendel/Ref.h"
#include "Simulation.Quendel/SamplingStats.h"
#include "Simulation.Quendel/Signal.h"
#include "Simulation.Quendel/TimingStats.h"

namespace Simulation::Quendel::Blocks {

class TransactId;

namespace Detail {
// The counters and statistics of a block queue; changed only through QueueModule.
struct QueueState final : ::Simulation::Quendel::Detail::RefCounted {
    std::uint64_t UniqueId = 0;
    std::int32_t Content = 0;
    IntTimingStats ContentStats;
    std::int32_t EnqueueCount = 0;
    std::int32_t EnqueueZeroEntryCount = 0;
    DoubleSamplingStats WaitTime;
    DoubleSamplingStats NonZeroEntryWaitTime;
    std::shared_ptr<SignalSource<Unit>> EnqueuedSource;
    std::shared_ptr<SignalSource<Unit>> DequeuedSource;
};
}  // namespace Detail

// A statistics point of a block model: it counts the transacts that entered and departed, with
// their weights, and their waiting times; it holds and delays nothing. A handle: copies refer to
// the same queue, and two handles are equal when they refer to the same queue.
class Queue {
public:
    explicit Queue(Ref<Detail::QueueState> state) : state_(std::move(state)) {}

    std::uint64_t UniqueId() const { return state_->UniqueId; }
    std::int32_t Content() const { return state_->Content; }
    const IntTimingStats& ContentStats() const { return state_->ContentStats; }
    std::int32_t EnqueueCount() const { return state_->EnqueueCount; }
    std::int32_t EnqueueZeroEntryCount() const { return state_->EnqueueZeroEntryCount; }
    const DoubleSamplingStats& WaitTime() const { return state_->WaitTime; }
    const DoubleSamplingStats& NonZeroEntryWaitTime() const { return state_->NonZeroEntryWaitTime; }
    const std::shared_ptr<SignalSource<Unit>>& EnqueuedSource() const { return state_->EnqueuedSource; }
    const std::shared_ptr<SignalSource<Unit>>& DequeuedSource() const { return state_->DequeuedSource; }

    Detail::QueueState& State() const { return *state_; }

    friend bool operator==(const Queue& a, const Queue& b) { return a.state_ == b.state_; }

private:
    Ref<Detail::QueueState> state_;
};

// A transact's entry in a block queue.
struct QueueEntry {
    ::Simulation::Quendel::Blocks::Queue Queue;
    double EnqueueTime = 0.0;

    friend bool operator==(const QueueEntry&, const QueueEntry&) = default;
};

namespace QueueModule {

// A new queue at the current time.
const Eventive<::Simulation::Quendel::Blocks::Queue>& Create();
::Simulation::Quendel::Blocks::Queue CreateAt(const Point& p);

// The transact enters with a weight. A transact already in the queue is refused before anything
// changes.
Eventive<Unit> Enqueue(Ref<TransactId> tid, std::int32_t increment, ::Simulation::Quendel::Blocks::Queue queue);
void EnqueueAt(TransactId& tid, std::int32_t increment, const ::Simulation::Quendel::Blocks::Queue& queue, const Point& p);
// The transact departs with a weight; its waiting time is measured from its own entry.
Eventive<Unit> Dequeue(Ref<TransactId> tid, std::int32_t decrement, ::Simulation::Quendel::Blocks::Queue queue);
void DequeueAt(TransactId& tid, std::int32_t decrement, const ::Simulation::Quendel::Blocks::Queue& queue, const Point& p);

using QueueT = ::Simulation::Quendel::Blocks::Queue;

Eventive<bool> IsEmpty(QueueT queue);
Eventive<std::int32_t> Content(QueueT queue);
Eventive<IntTimingStats> ContentStats(QueueT queue);
Eventive<std::int32_t> EnqueueCount(QueueT queue);
Eventive<std::int32_t> ZeroEntryEnqueueCount(QueueT queue);
Eventive<DoubleSamplingStats> WaitTime(QueueT queue);
Eventive<DoubleSamplingStats> NonZeroEntryWaitTime(QueueT queue);
// The mean content over the mean wait: the arrival rate by Little's law; NaN before a departure.
Eventive<double> Rate(QueueT queue);
double RateOf(const QueueT& queue);

Signal<Unit> ContentChanged_(const QueueT& queue);
Signal<Unit> EnqueueCountChanged_(const QueueT& queue);
Signal<Unit> ZeroEntryEnqueueCountChanged_(const QueueT& queue);
Signal<Unit> WaitTimeChanged_(const QueueT& queue);
Signal<Unit> NonZeroEntryWaitTimeChanged_(const QueueT& queue);
Signal<Unit> RateChanged_(const QueueT& queue);
Signal<Unit> Changed_(const QueueT& queue);

}  // namespace QueueModule

}  // namespace Simulation::Quendel::Blocks

template <>
struct std::hash<::Simulation::Quendel::Blocks::Queue> {
    std::size_t operator()(const ::Simulation::Quendel::Blocks::Queue& q) const noexcept {
        return std::hash<std::uint64_t>{}(q.UniqueId());
    }
};
