#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "IQueueStorage.h"
#include "ResourceCounters.h"
#include "Simulation.Quendel/FrozenCont.h"
#include "Simulation.Quendel/Proc.h"
#include "Transact.h"

namespace Simulation::Quendel::Blocks {

// A transact waiting to enter: since when, how many units it asks for, its frozen process and its
// identity (the entry is asked again with it when the process was preempted meanwhile).
struct StorageDelayedItem {
    double Time = 0.0;
    std::int32_t Decrement = 0;
    FrozenCont<Unit> Cont;
    Ref<::Simulation::Quendel::Blocks::TransactId> Transact;
};

namespace Detail {
// The state of a storage; changed only through StorageModule.
struct StorageState final : ::Simulation::Quendel::Detail::RefCounted {
    std::int32_t Capacity = 0;
    TimedCount Content;  // free units
    Count UseCount;
    Count UsedContent;
    TimedCount ContentUtilisation;
    TimedCount QueueCount;
    RecordedTimes WaitTime;
    std::shared_ptr<IQueueStorage<StorageDelayedItem>> DelayChain;
};
}  // namespace Detail

// A resource of limited capacity shared by many transacts at once. A handle: copies refer to the
// same storage, and two handles are equal when they refer to the same storage.
class Storage {
public:
    explicit Storage(Ref<Detail::StorageState> state) : state_(std::move(state)) {}

    std::int32_t Capacity() const { return state_->Capacity; }
    // Free units.
    std::int32_t Content() const { return state_->Content.Value; }
    const IntTimingStats& ContentStats() const { return state_->Content.Stats; }
    // Entries so far.
    std::int32_t UseCount() const { return state_->UseCount.Value; }
    // Units taken by all entries so far.
    std::int32_t UsedContent() const { return state_->UsedContent.Value; }
    // Units in use now.
    std::int32_t ContentUtilisation() const { return state_->ContentUtilisation.Value; }
    const IntTimingStats& ContentUtilisationStats() const { return state_->ContentUtilisation.Stats; }
    std::int32_t QueueCount() const { return state_->QueueCount.Value; }
    const IntTimingStats& QueueCountStats() const { return state_->QueueCount.Stats; }
    double TotalWaitTime() const { return state_->WaitTime.Total; }
    const DoubleSamplingStats& WaitTime() const { return state_->WaitTime.Samples; }

    Detail::StorageState& State() const { return *state_; }

    friend bool operator==(const Storage& a, const Storage& b) { return a.state_ == b.state_; }
    friend struct std::hash<Storage>;

private:
    Ref<Detail::StorageState> state_;
};

namespace StorageModule {

inline constexpr const char* CapacityMessage = "The storage content cannot exceed the limited capacit";

using StorageT = ::Simulation::Quendel::Blocks::Storage;

// A new storage with the given capacity at the current time; any capacity is accepted.
Eventive<StorageT> Create(std::int32_t capacity);
StorageT CreateAt(std::int32_t capacity, const Point& p);

// Goes on once the units are taken; a transact arriving while others wait joins the line.
void EnterAt(TransactId& x, std::int32_t decrement, const StorageT& storage, ProcId& pid, const ContParams<Unit>& c,
             const Point& p);
template <typename T>
Proc<Unit> Enter(Transact<T> x, std::int32_t decrement, StorageT storage) {
    return Proc<Unit>([tid = std::move(x.TransactId), decrement, storage = std::move(storage)](
                          ProcId& pid, const ContParams<Unit>& c, const Point& p) { EnterAt(*tid, decrement, storage, pid, c, p); });
}

// Gives units back; an admission attempt follows in a later event at the same time.
Eventive<Unit> Leave(std::int32_t increment, StorageT storage);
void LeaveAt(std::int32_t increment, const StorageT& storage, const Point& p);

Eventive<Unit> TryEnter(StorageT storage);
void TryEnterAt(const StorageT& storage, const Point& p);
// Admits the first waiting transact in service order whose request fits the free units.
Eventive<Unit> LetEnter(StorageT storage);
void LetEnterAt(const StorageT& storage, const Point& p);

inline std::int32_t Capacity(const StorageT& storage) { return storage.Capacity(); }
Eventive<std::int32_t> Content(StorageT storage);
Eventive<std::int32_t> UseCount(StorageT storage);
Eventive<std::int32_t> UsedContent(StorageT storage);
Eventive<std::int32_t> ContentUtilisation(StorageT storage);
Eventive<std::int32_t> QueueCount(StorageT storage);
Eventive<IntTimingStats> ContentStats(StorageT storage);
Eventive<IntTimingStats> ContentUtilisationStats(StorageT storage);
Eventive<IntTimingStats> QueueCountStats(StorageT storage);
Eventive<double> TotalWaitTime(StorageT storage);
Eventive<DoubleSamplingStats> WaitTime(StorageT storage);
// The time integral of the units in use up to now per unit ever taken.
Eventive<double> AverageHoldingTime(StorageT storage);
double AverageHoldingTimeAt(const StorageT& storage, const Point& p);

Signal<Unit> ContentChanged_(const StorageT& storage);
Signal<Unit> UseCountChanged_(const StorageT& storage);
Signal<Unit> UsedContentChanged_(const StorageT& storage);
Signal<Unit> ContentUtilisationChanged_(const StorageT& storage);
Signal<Unit> QueueCountChanged_(const StorageT& storage);
Signal<Unit> WaitTimeChanged_(const StorageT& storage);
Signal<Unit> Changed_(const StorageT& storage);

}  // namespace StorageModule

}  // namespace Simulation::Quendel::Blocks

template <>
struct std::hash<::Simulation::Quendel::Blocks::Storage> {
    std::size_t operator()(const ::Simulation::Quendel::Blocks::Storage& s) const noexcept {
        return std::hash<const void*>{}(s.state_.get());
    }
};
