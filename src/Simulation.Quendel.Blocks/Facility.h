#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "PriorityQueueStorage.h"
#include "ResourceCounters.h"
#include "Simulation.Quendel/AttributeMap.h"
#include "Simulation.Quendel/FrozenCont.h"
#include "Simulation.Quendel/Proc.h"
#include "Transact.h"

namespace Simulation::Quendel::Blocks {

// Given a displaced transact and the time left of its hold, the step it is sent to.
template <typename T>
using FacilityPreemptTransfer = std::function<Proc<Unit>(const Transact<T>&, const std::optional<double>&)>;

// How a preemption treats the owner: with PriorityMode only a strictly higher priority displaces
// it; with RemoveMode the displaced owner is sent to Transfer for good instead of waiting to return.
template <typename T>
struct FacilityPreemptMode {
    bool PriorityMode = false;
    std::optional<FacilityPreemptTransfer<T>> Transfer;
    bool RemoveMode = false;

    static FacilityPreemptMode Default() { return FacilityPreemptMode(); }
};

// The current owner: since when it owns the facility (or since it came back) and the holding time
// it accumulated before it was displaced.
template <typename T>
struct FacilityOwnerItem {
    ::Simulation::Quendel::Blocks::Transact<T> Transact;
    double Time = 0.0;
    bool Preempting = false;
    bool Interrupting = false;
    double AccHoldingTime = 0.0;
};

// A transact waiting to seize (or a preemptor of too low a priority, or a pending preemptor) and its
// frozen process.
template <typename T>
struct FacilityDelayedItem {
    ::Simulation::Quendel::Blocks::Transact<T> Transact;
    double Time = 0.0;
    bool Preempting = false;
    bool Interrupting = false;
    FrozenCont<Unit> Cont;
};

// A preemptor waiting for an interrupting owner to leave: the same record as a delayed item.
template <typename T>
using FacilityPendingItem = FacilityDelayedItem<T>;

// A displaced owner waiting to resume, with what it had held so far.
template <typename T>
struct FacilityInterruptedItem {
    ::Simulation::Quendel::Blocks::Transact<T> Transact;
    double Time = 0.0;
    bool Preempting = false;
    bool Interrupting = false;
    std::optional<double> RemainingTime;
    std::optional<FacilityPreemptTransfer<T>> Transfer;
    double AccHoldingTime = 0.0;
};

namespace Detail {
// The state of a facility; changed only through FacilityModule.
template <typename T>
struct FacilityState final : ::Simulation::Quendel::Detail::RefCounted {
    TimedCount Count;  // free capacity, from 1
    Detail::Count CaptureCount;
    TimedCount UtilisationCount;
    TimedCount QueueCount;
    RecordedTimes WaitTime;
    RecordedTimes HoldingTime;
    std::optional<FacilityOwnerItem<T>> Owner;
    // A signal of the counts or times that change with the owner (all but QueueCount) was handed
    // out; FacilityModule hands them out and sets this, so that while it is false they change in one
    // pass without asking each source for subscribers.
    bool OwnerSignalsPublished = false;
    // The chains by their own type, so that their calls are direct.
    std::shared_ptr<PriorityQueueStorage<FacilityDelayedItem<T>>> DelayChain;       // first come, first served
    std::shared_ptr<PriorityQueueStorage<FacilityInterruptedItem<T>>> InterruptChain;  // last come, first served
    std::shared_ptr<PriorityQueueStorage<FacilityPendingItem<T>>> PendingChain;     // first come, first served
};
}  // namespace Detail

// A resource that one transact owns at a time. A handle: copies refer to the same facility, and
// two handles are equal when they refer to the same facility.
template <typename T>
class Facility {
public:
    explicit Facility(Ref<Detail::FacilityState<T>> state) : state_(std::move(state)) {}

    // Free capacity: 1 while free, 0 while owned.
    std::int32_t Count() const { return state_->Count.Value; }
    const IntTimingStats& CountStats() const { return state_->Count.Stats; }
    std::int32_t CaptureCount() const { return state_->CaptureCount.Value; }
    std::int32_t UtilisationCount() const { return state_->UtilisationCount.Value; }
    const IntTimingStats& UtilisationCountStats() const { return state_->UtilisationCount.Stats; }
    // Transacts in the delay, interrupt and pending chains.
    std::int32_t QueueCount() const { return state_->QueueCount.Value; }
    const IntTimingStats& QueueCountStats() const { return state_->QueueCount.Stats; }
    double TotalWaitTime() const { return state_->WaitTime.Total; }
    const DoubleSamplingStats& WaitTime() const { return state_->WaitTime.Samples; }
    double TotalHoldingTime() const { return state_->HoldingTime.Total; }
    const DoubleSamplingStats& HoldingTime() const { return state_->HoldingTime.Samples; }
    const std::optional<FacilityOwnerItem<T>>& Owner() const { return state_->Owner; }
    bool IsInterrupted() const { return state_->Owner && state_->Owner->Preempting; }

    Detail::FacilityState<T>& State() const { return *state_; }

    friend bool operator==(const Facility& a, const Facility& b) { return a.state_ == b.state_; }

private:
    Ref<Detail::FacilityState<T>> state_;
};

}  // namespace Simulation::Quendel::Blocks
