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

// The block queues a transact is in, keyed by queue id, at most one entry per queue. Most
// transacts are in one queue at a time: the first entry needs no allocation of its own.
class QueueEntryMap {
public:
    const QueueEntry* TryFind(std::uint64_t queueId) const {
        if (first_ && first_->Queue.UniqueId() == queueId) return &*first_;
        for (const QueueEntry& e : more_)
            if (e.Queue.UniqueId() == queueId) return &e;
        return nullptr;
    }
    // Adds an entry for a queue that has none.
    void Add(QueueEntry entry) {
        if (!first_)
            first_.emplace(std::move(entry));
        else
            more_.push_back(std::move(entry));
    }
    // Removes and gives the entry of the queue, if any.
    std::optional<QueueEntry> Remove(std::uint64_t queueId) {
        std::optional<QueueEntry> out;
        if (first_ && first_->Queue.UniqueId() == queueId) {
            out = std::move(first_);
            first_.reset();
            if (!more_.empty()) {
                first_.emplace(std::move(more_.back()));
                more_.pop_back();
            }
            return out;
        }
        for (auto it = more_.begin(); it != more_.end(); ++it)
            if (it->Queue.UniqueId() == queueId) {
                out.emplace(std::move(*it));
                more_.erase(it);
                break;
            }
        return out;
    }
    // Removes the entry that TryFind gave, as Remove would.
    void Erase(const QueueEntry* entry) {
        if (first_ && entry == &*first_) {
            if (more_.empty()) {
                first_.reset();
            } else {
                *first_ = std::move(more_.back());
                more_.pop_back();
            }
            return;
        }
        more_.erase(more_.begin() + (entry - more_.data()));
    }
    std::size_t Count() const { return (first_ ? 1 : 0) + more_.size(); }

private:
    std::optional<QueueEntry> first_;
    std::vector<QueueEntry> more_;
};

// The identity and state of one transact, compared by identity and always held by a counted
// reference.
// It holds the process that carries it; a carrying process refers back to the transact only
// through its continuations while it is suspended, and those are cleared when it resumes or when
// the run ends. A transact that keeps the frozen continuation of a preempted carrier registers with
// the run, which drops it when the run ends.
class TransactId final : public LocalTeardown {
public:
    TransactId(std::uint64_t uniqueId, std::optional<double> arrivalDelay, double arrivalTime, std::int32_t priority)
        : UniqueId(uniqueId), ArrivalDelay(arrivalDelay), ArrivalTime(arrivalTime), Priority(priority) {}

    const std::uint64_t UniqueId;
    const std::optional<double> ArrivalDelay;
    const double ArrivalTime;
    std::int32_t Priority;
    // Made on first demand; shared by the transact and all its copies.
    std::shared_ptr<::Simulation::Quendel::Blocks::AssemblySet> AssemblySet;
    std::int32_t PreemptionCount = 0;
    // The process that currently carries the transact.
    Ref<::Simulation::Quendel::ProcId> ProcId;
    // The frozen continuation of a carrier that took the transact while it was preempted.
    std::optional<FrozenCont<Unit>> ProcCont;
    // The block queues the transact is in.
    QueueEntryMap QueueEntries;

    void Teardown() noexcept override;

};

// Registers the transact with the run's teardown, once.
void KeepUntilRunEnds(TransactId& tid, const Run& run);

}  // namespace Simulation::Quendel::Blocks

template <>
struct std::hash<::Simulation::Quendel::Blocks::TransactOrd> {
    std::size_t operator()(const ::Simulation::Quendel::Blocks::TransactOrd& o) const noexcept {
        return std::hash<std::uint64_t>{}(o.UniqueId);
    }
};
