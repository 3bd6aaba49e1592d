#pragma once
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Queue.h"
#include "Simulation.Quendel/FrozenCont.h"
#include "Simulation.Quendel/ProcId.h"

namespace Simulation::Quendel::Blocks {

struct AssemblySet;

// The order of transacts: by unique id, ascending. Two transacts are the same transact exactly
// when their orders are equal.
struct TransactOrd {
    std::uint64_t UniqueId = 0;

    friend bool operator==(const TransactOrd&, const TransactOrd&) = default;
    friend auto operator<=>(const TransactOrd&, const TransactOrd&) = default;
};

class TransactId;

namespace Detail {
// The frozen continuation of a transact's preempted carrier. Made only then, and registered with
// the run, which drops it and the transact's carrier when the run ends.
class TransactHold final : public LocalTeardown {
public:
    explicit TransactHold(TransactId& owner) noexcept : owner_(&owner) {}
    std::optional<FrozenCont<Unit>> Cont;
    void Teardown() noexcept override;

private:
    // The transact holds this part, so it lives while this part is in the run's list.
    TransactId* owner_;
};

// A transact's entry in a block queue as its identity keeps it: the queue by its id. Being in a
// queue holds no reference to it: whoever enqueues or dequeues holds the queue itself.
struct KeptQueueEntry {
    std::uint64_t QueueId = 0;
    double EnqueueTime = 0.0;
};

// The parts of a transact's identity that most transacts never make, made together on first
// demand: one pointer to test when the identity ends.
struct TransactRare {
    std::vector<KeptQueueEntry> MoreEntries;  // the queue entries after the first
    std::shared_ptr<::Simulation::Quendel::Blocks::AssemblySet> AssemblySet;
    Ref<TransactHold> Hold;
};
}  // namespace Detail

// The block queues a transact is in, keyed by queue id, at most one entry per queue. Most
// transacts are in one queue at a time: the first entry needs no allocation of its own, and the
// others are kept with the identity's rare parts, only when a transact is in several queues at once.
class QueueEntryMap {
public:
    using Entry = Detail::KeptQueueEntry;

    const Entry* TryFind(std::uint64_t queueId) const {
        if (first_ && first_->QueueId == queueId) return &*first_;
        if (rare_)
            for (const Entry& e : rare_->MoreEntries)
                if (e.QueueId == queueId) return &e;
        return nullptr;
    }
    // Adds an entry for a queue that has none.
    void Add(std::uint64_t queueId, double enqueueTime) {
        if (!first_) {
            first_.emplace(Entry{queueId, enqueueTime});
            return;
        }
        Rare().MoreEntries.push_back(Entry{queueId, enqueueTime});
    }
    // Removes the entry of the queue, if any, and gives its enqueue time.
    std::optional<double> Remove(std::uint64_t queueId) {
        const Entry* entry = TryFind(queueId);
        if (!entry) return std::nullopt;
        double time = entry->EnqueueTime;
        Erase(entry);
        return time;
    }
    // Removes the entry that TryFind gave: the last of the others takes the first one's place.
    void Erase(const Entry* entry) {
        if (first_ && entry == &*first_) {
            if (!rare_ || rare_->MoreEntries.empty()) {
                first_.reset();
            } else {
                *first_ = rare_->MoreEntries.back();
                rare_->MoreEntries.pop_back();
            }
            return;
        }
        auto& more = rare_->MoreEntries;
        more.erase(more.begin() + (entry - more.data()));
    }
    std::size_t Count() const { return (first_ ? 1 : 0) + (rare_ ? rare_->MoreEntries.size() : 0); }

private:
    friend class TransactId;
    Detail::TransactRare& Rare() {
        if (!rare_) rare_ = std::make_unique<Detail::TransactRare>();
        return *rare_;
    }

    std::optional<Entry> first_;
    // Also the identity's other rare parts, which it reaches through this map.
    std::unique_ptr<Detail::TransactRare> rare_;
};

// The identity and state of one transact, compared by identity and always held by a counted
// reference.
// It holds the process that carries it; a carrying process refers back to the transact only
// through its continuations while it is suspended, and those are cleared when it resumes or when
// the run ends. A transact that keeps the frozen continuation of a preempted carrier keeps it in
// a part of its own that the run drops when it ends; most transacts never make that part.
class TransactId final : public ::Simulation::Quendel::Detail::RefCounted {
public:
    TransactId(std::uint64_t uniqueId, std::optional<double> arrivalDelay, double arrivalTime, std::int32_t priority)
        : UniqueId(uniqueId), ArrivalDelay(arrivalDelay), ArrivalTime(arrivalTime), Priority(priority) {}

    const std::uint64_t UniqueId;
    const std::optional<double> ArrivalDelay;
    const double ArrivalTime;
    std::int32_t Priority;
    std::int32_t PreemptionCount = 0;
    // The process that currently carries the transact.
    Ref<::Simulation::Quendel::ProcId> ProcId;
    // The block queues the transact is in.
    QueueEntryMap QueueEntries;

    // The frozen continuation of a carrier that took the transact while it was preempted: kept
    // until the preemption ends or the run does.
    void KeepProcCont(FrozenCont<Unit> cont, const Run& run);
    // Takes the frozen continuation out, if there is one.
    std::optional<FrozenCont<Unit>> TakeProcCont();
    void DropProcCont() noexcept {
        if (QueueEntries.rare_ && QueueEntries.rare_->Hold) QueueEntries.rare_->Hold->Cont.reset();
    }

    // The transact's assembly set: made on first demand, shared by the transact and all its
    // copies; null until then.
    const std::shared_ptr<::Simulation::Quendel::Blocks::AssemblySet>& AssemblySet() const noexcept {
        static const std::shared_ptr<::Simulation::Quendel::Blocks::AssemblySet> none;
        return QueueEntries.rare_ ? QueueEntries.rare_->AssemblySet : none;
    }
    void SetAssemblySet(std::shared_ptr<::Simulation::Quendel::Blocks::AssemblySet> set) {
        QueueEntries.Rare().AssemblySet = std::move(set);
    }

private:
    Ref<Detail::TransactHold>& Hold() { return QueueEntries.Rare().Hold; }
};

}  // namespace Simulation::Quendel::Blocks

template <>
struct std::hash<::Simulation::Quendel::Blocks::TransactOrd> {
    std::size_t operator()(const ::Simulation::Quendel::Blocks::TransactOrd& o) const noexcept {
        return std::hash<std::uint64_t>{}(o.UniqueId);
    }
};
