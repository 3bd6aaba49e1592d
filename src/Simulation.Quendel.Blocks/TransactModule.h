#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "AssemblySet.h"
#include "Queue.h"
#include "Simulation.Quendel/Arrival.h"
#include "Simulation.Quendel/Proc.h"
#include "Transact.h"

// Creating and copying transacts, binding them to processes, preempting them, handing them over to
// other processes and keeping their queue entries; assembling and gathering families of copies.
// Every failure is an invalid-operation error raised from the current event before anything
// changes. The `...At` forms act at once, for code already running inside the run's queue.
namespace Simulation::Quendel::Blocks::TransactModule {

inline constexpr const char* AcquiredMessage = "The transact is acquired by another process";
inline constexpr const char* NegativePreemptionMessage = "The transact preemption count cannot be negative";
inline constexpr const char* NoProcessMessage = "The transact must be associated with some process";
inline constexpr const char* DuplicateEntryMessage = "There is already another queue entry for the specified queue.";
inline constexpr const char* NoEntryMessage = "There is no queue entry for the specified queue.";
inline constexpr const char* CountNotPositiveMessage = "The number of transacts must be positive";
inline constexpr const char* NoAssemblingMessage = "There is no transact waiting for the assembly to complete.";

using TransactIdPtr = Ref<TransactId>;
using AssemblySetPtr = std::shared_ptr<::Simulation::Quendel::Blocks::AssemblySet>;
using ProcIdPtr = Ref<::Simulation::Quendel::ProcId>;

// A new identity with a new unique id.
inline TransactIdPtr NewId(std::optional<double> arrivalDelay, double arrivalTime, std::int32_t priority) {
    return MakeRef<TransactId>(static_cast<std::uint64_t>(UniqueIdGenerator::Next()), arrivalDelay, arrivalTime, priority);
}

// A new transact for the arrival; each invocation makes a new one.
template <typename T>
Transact<T> New(const Arrival<T>& arrival, std::int32_t priority) {
    return Transact<T>{NewId(arrival.Delay, arrival.Time, priority), arrival.Value};
}
template <typename T>
::Simulation::Quendel::Simulation<Transact<T>> Create(Arrival<T> arrival, std::int32_t priority) {
    return ::Simulation::Quendel::Simulation<Transact<T>>(
        [arrival = std::move(arrival), priority](const ::Simulation::Quendel::Run&) { return New(arrival, priority); });
}

// A copy of the identity: a new unique id, the same arrival, priority and assembly set (made now
// when the original has none).
TransactIdPtr SplitId(TransactId& tid, const ::Simulation::Quendel::Run& run);
template <typename T>
Transact<T> SplitAt(const Transact<T>& t, const ::Simulation::Quendel::Run& run) {
    return Transact<T>{SplitId(*t.TransactId, run), t.Value};
}
template <typename T>
::Simulation::Quendel::Simulation<Transact<T>> Split(Transact<T> t) {
    return ::Simulation::Quendel::Simulation<Transact<T>>(
        [t = std::move(t)](const ::Simulation::Quendel::Run& r) { return SplitAt(t, r); });
}

// The transact's assembly set, made on first demand.
Eventive<AssemblySetPtr> AssemblySet(TransactIdPtr tid);
const AssemblySetPtr& AssemblySetAt(TransactId& tid, const Point& p);

// Binds the transact to the current process, which goes on under the transact's priority; a
// preempted transact makes the process wait until its preemption ends.
Proc<Unit> Take(TransactIdPtr tid);
void TakeAt(const TransactIdPtr& tid, ::Simulation::Quendel::ProcId& pid, const ContParams<Unit>& c, const Point& p);

Eventive<Unit> BeginPreemption(TransactIdPtr tid);
void BeginPreemptionAt(TransactId& tid, const Point& p);
Eventive<Unit> EndPreemption(TransactIdPtr tid);
void EndPreemptionAt(TransactId& tid, const Point& p);

// The carrying process, or an error.
Eventive<ProcIdPtr> RequireProcId(TransactIdPtr tid);
const ProcIdPtr& RequireProcIdAt(const TransactId& tid);

// Cancels the carrier and moves the transact into a new process that takes it and runs proc.
Eventive<Unit> Transfer(TransactIdPtr tid, Proc<Unit> proc);
void TransferAt(const TransactIdPtr& tid, const Proc<Unit>& proc, const Point& p);

Eventive<Unit> RegisterQueueEntry(TransactIdPtr tid, QueueEntry entry);
void RegisterQueueEntryAt(TransactId& tid, QueueEntry entry);
Eventive<QueueEntry> UnregisterQueueEntry(TransactIdPtr tid, ::Simulation::Quendel::Blocks::Queue queue);
QueueEntry UnregisterQueueEntryAt(TransactId& tid, const ::Simulation::Quendel::Blocks::Queue& queue);

Eventive<std::int32_t> Priority(TransactIdPtr tid);
// Changes the transact's priority and goes on under it.
Proc<Unit> WithPriority(TransactIdPtr tid, std::int32_t priority);

inline TransactOrd Ord(const TransactId& tid) { return TransactOrd{tid.UniqueId}; }

// The first member of the family to arrive waits until count members have arrived; the others
// are cancelled, and the first goes on.
Proc<Unit> Assemble(TransactIdPtr tid, std::int32_t count);
// Members wait until count have arrived; then all go on, in service order.
Proc<Unit> Gather(TransactIdPtr tid, std::int32_t count);

}  // namespace Simulation::Quendel::Blocks::TransactModule
