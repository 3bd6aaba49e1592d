/*
 * Ties transacts to the processes that carry them, freezes and resumes those processes around
 * preemptions, and lets copies wait for each other through a shared assembly set. A process takes
 * a transact in TakeAt, which records it in ProcId; preemption, transfer, assembling and gathering
 * reach the carrier through that link. The preemption count belongs to the transact, so
 * preemptions begun while nobody carries it are replayed on the process that takes it later. The
 * Eventive and Proc forms capture their arguments and act when they are invoked.
 */
#include "TransactModule.h"

#include <deque>

#include "Simulation.Quendel/ContInvoke.h"
#include "Simulation.Quendel/ProcBuilder.h"
#include "Simulation.Quendel/ProcModule.h"
#include "TransactQueueStrategyModule.h"
#include "platform/Checked.h"
#include "platform/InvalidOperationException.h"

namespace Simulation::Quendel::Blocks {

void Detail::TransactHold::Teardown() noexcept {
    // The frozen continuation may refer back to the transact: it is held meanwhile.
    Ref<TransactId> keep(owner_);
    // Clearing this may drop the last outside reference to the transact, which owns this part; the
    // next line then relies on keep.
    Cont.reset();
    keep->ProcId.reset();
}

// The hold is made at the first preempted take and reused afterwards; a continuation still in it
// is replaced.
void TransactId::KeepProcCont(FrozenCont<Unit> cont, const Run& run) {
    Ref<Detail::TransactHold>& hold = Hold();
    if (!hold) hold = MakeRef<Detail::TransactHold>(*this);
    hold->Cont.emplace(std::move(cont));
    run.AddTeardown(*hold);
}

std::optional<FrozenCont<Unit>> TransactId::TakeProcCont() {
    std::optional<FrozenCont<Unit>> out;
    // Reads the rare parts directly, as Hold() would allocate them just to find nothing.
    Detail::TransactRare* rare = QueueEntries.rare_.get();
    if (rare && rare->Hold && rare->Hold->Cont) {
        out = std::move(rare->Hold->Cont);
        // Moving from an optional leaves it engaged: without the reset a second call would give
        // out a moved-from continuation.
        rare->Hold->Cont.reset();
    }
    return out;
}

namespace AssemblySetOperations {

std::shared_ptr<AssemblySet> New(const Run& run) {
    auto s = std::make_shared<AssemblySet>();
    s->UniqueId = static_cast<std::uint64_t>(UniqueIdGenerator::Next());
    s->GatheringTransacts = TransactQueueStrategyModule::FCFS().NewStorage<Ref<ProcId>>(&run);
    return s;
}

// A recipe shared by all callers and never destroyed; each run of it makes a fresh set.
const Simulation<std::shared_ptr<AssemblySet>>& Create() {
    static const Simulation<std::shared_ptr<AssemblySet>>& create =
        *new Simulation<std::shared_ptr<AssemblySet>>([](const Run& r) { return New(r); });
    return create;
}

}  // namespace AssemblySetOperations

namespace TransactModule {

using ContInvoke::resumeCont;
using Tarnwell::InvalidOperationException;
using Tarnwell::Checked::WrapAdd;

namespace {
// The reference is to the slot inside the transact, so it is good only while the transact lives.
const AssemblySetPtr& SetOf(TransactId& tid, const Run& run) {
    if (!tid.AssemblySet()) tid.SetAssemblySet(AssemblySetOperations::New(run));
    return tid.AssemblySet();
}
}  // namespace

// The set is settled on the original first, so that both share it. The copy starts with no
// carrier, no queue entries and a preemption count of 0, even when the original is preempted.
TransactIdPtr SplitId(TransactId& tid, const Run& run) {
    const AssemblySetPtr& set = SetOf(tid, run);
    auto copy = NewId(tid.ArrivalDelay, tid.ArrivalTime, tid.Priority);
    copy->SetAssemblySet(set);
    return copy;
}

const AssemblySetPtr& AssemblySetAt(TransactId& tid, const Point& p) { return SetOf(tid, *p.Run); }

Eventive<AssemblySetPtr> AssemblySet(TransactIdPtr tid) {
    return Eventive<AssemblySetPtr>([tid = std::move(tid)](const Point& p) { return AssemblySetAt(*tid, p); });
}

namespace {

void RetakeAt(const TransactIdPtr& tid, ProcId& pid, const ContParams<Unit>& c, const Point& p);

// Goes on in the process that has just taken the transact: at once, or under the transact's
// priority through an event; a preempted transact freezes the process until its preemption ends.
void GoOnTaken(const TransactIdPtr& tid, ProcId& pid, const ContParams<Unit>& c, const Point& p) {
    std::int32_t n = tid->PreemptionCount;
    if (n == 0) {
        if (tid->Priority == p.Priority)
            resumeCont(c, unit, p);
        else
            resumeCont(ContInvoke::substituteContPriority(c, tid->Priority), unit, p);
        return;
    }
    ContParams<Unit> c2 = ContInvoke::substituteContPriority(c, tid->Priority);
    // Holds counted references to the transact and the process, since it may run long after this
    // call has returned.
    Eventive<Unit> retry([tid, pid = Ref<ProcId>(&pid), c2](const Point& q) {
        RetakeAt(tid, *pid, c2, q);
        return Unit{};
    });
    tid->KeepProcCont(ContInvoke::freezeContReentering(c2, unit, p, std::move(retry)), *p.Run);
    auto contId = pid.ContId;
    // Brings the process level with the transact: a count of 2 begins two preemptions here, which
    // two later calls of EndPreemptionAt each undo once.
    for (std::int32_t i = 0; i < n; ++i) contId->BeginPreemptionAt(p);
}

// Takes the transact again after a preemption that outlasted the first unfreezing. The process
// still carries the transact then: it is not another process acquiring it.
void RetakeAt(const TransactIdPtr& tid, ProcId& pid, const ContParams<Unit>& c, const Point& p) {
    // If the transact was moved meanwhile, TakeAt decides: it binds a free transact and refuses
    // one with another carrier. For the same carrier TakeAt would throw, so it is bypassed.
    if (tid->ProcId.get() != &pid) {
        TakeAt(tid, pid, c, p);
        return;
    }
    GoOnTaken(tid, pid, c, p);
}

}  // namespace

// Refuses a transact with any carrier, even this same process. The carrier is recorded before
// going on, because the continuation may run at once and ask for it.
void TakeAt(const TransactIdPtr& tid, ProcId& pid, const ContParams<Unit>& c, const Point& p) {
    if (tid->ProcId) throw InvalidOperationException(AcquiredMessage);
    tid->ProcId = Ref<ProcId>(&pid);
    GoOnTaken(tid, pid, c, p);
}

Proc<Unit> Take(TransactIdPtr tid) {
    return Proc<Unit>([tid = std::move(tid)](ProcId& pid, const ContParams<Unit>& c, const Point& p) { TakeAt(tid, pid, c, p); });
}

// The count grows even without a carrier; GoOnTaken makes up for it when a process takes the
// transact.
void BeginPreemptionAt(TransactId& tid, const Point& p) {
    tid.PreemptionCount = WrapAdd(tid.PreemptionCount, 1);
    if (auto pid = tid.ProcId) pid->ContId->BeginPreemptionAt(p);
}

Eventive<Unit> BeginPreemption(TransactIdPtr tid) {
    return Eventive<Unit>([tid = std::move(tid)](const Point& p) {
        BeginPreemptionAt(*tid, p);
        return Unit{};
    });
}

void EndPreemptionAt(TransactId& tid, const Point& p) {
    if (tid.PreemptionCount <= 0) throw InvalidOperationException(NegativePreemptionMessage);
    tid.PreemptionCount -= 1;
    auto pid = tid.ProcId;
    if (!pid) return;
    pid->ContId->EndPreemptionAt(p);
    // Empty when the carrier took the transact while it was not preempted. Otherwise it is taken
    // out at the first end, even if the count only fell from 2 to 1; a retry that finds the count
    // above 0 freezes the process again.
    std::optional<FrozenCont<Unit>> f = tid.TakeProcCont();
    if (!f) return;
    std::optional<ContParams<Unit>> k = ContInvoke::unfreezeCont(*f, p);
    if (!k) return;
    // The carrier resumes in an event of its own at the current time, not inside the call that
    // ends the preemption.
    p.Run->EventQueue->Enqueue(p.Time, p.Priority, [k = std::move(*k)](const Point& e) { resumeCont(k, unit, e); });
}

Eventive<Unit> EndPreemption(TransactIdPtr tid) {
    return Eventive<Unit>([tid = std::move(tid)](const Point& p) {
        EndPreemptionAt(*tid, p);
        return Unit{};
    });
}

// Gives a reference to the transact's own field, which a transfer resets: copy it to keep the
// process.
const ProcIdPtr& RequireProcIdAt(const TransactId& tid) {
    if (!tid.ProcId) throw InvalidOperationException(NoProcessMessage);
    return tid.ProcId;
}

Eventive<ProcIdPtr> RequireProcId(TransactIdPtr tid) {
    return Eventive<ProcIdPtr>([tid = std::move(tid)](const Point&) { return RequireProcIdAt(*tid); });
}

void TransferAt(const TransactIdPtr& tid, const Proc<Unit>& proc, const Point& p) {
    if (auto old = tid->ProcId) old->ContId->InitiateCancellationAt(p);
    // Must be cleared before the new process starts, or its Take would throw.
    tid->ProcId.reset();
    // Belongs to the old carrier: left here, the next EndPreemptionAt would try to resume that
    // process. The preemption count stays, so the new process waits in its Take if the transact is
    // still preempted.
    tid->DropProcCont();
    ProcModule::RunAt(ProcBuilder::Combine(Take(tid), ProcModule::Transfer<Unit>(proc)), p);
}

Eventive<Unit> Transfer(TransactIdPtr tid, Proc<Unit> proc) {
    return Eventive<Unit>([tid = std::move(tid), proc = std::move(proc)](const Point& p) {
        TransferAt(tid, proc, p);
        return Unit{};
    });
}

void RegisterQueueEntryAt(TransactId& tid, QueueEntry entry) {
    const std::uint64_t id = entry.Queue.UniqueId();
    if (tid.QueueEntries.TryFind(id)) throw InvalidOperationException(DuplicateEntryMessage);
    tid.QueueEntries.Add(id, entry.EnqueueTime);
}

Eventive<Unit> RegisterQueueEntry(TransactIdPtr tid, QueueEntry entry) {
    return Eventive<Unit>([tid = std::move(tid), entry = std::move(entry)](const Point&) {
        RegisterQueueEntryAt(*tid, entry);
        return Unit{};
    });
}

// The transact keeps just the queue's id and the enqueue time, so the entry is rebuilt around the
// queue given by the caller.
QueueEntry UnregisterQueueEntryAt(TransactId& tid, const ::Simulation::Quendel::Blocks::Queue& queue) {
    std::optional<double> time = tid.QueueEntries.Remove(queue.UniqueId());
    if (!time) throw InvalidOperationException(NoEntryMessage);
    return QueueEntry{queue, *time};
}

Eventive<QueueEntry> UnregisterQueueEntry(TransactIdPtr tid, ::Simulation::Quendel::Blocks::Queue queue) {
    return Eventive<QueueEntry>(
        [tid = std::move(tid), queue = std::move(queue)](const Point&) { return UnregisterQueueEntryAt(*tid, queue); });
}

Eventive<std::int32_t> Priority(TransactIdPtr tid) {
    return Eventive<std::int32_t>([tid = std::move(tid)](const Point&) { return tid->Priority; });
}

Proc<Unit> WithPriority(TransactIdPtr tid, std::int32_t priority) {
    return Proc<Unit>([tid = std::move(tid), priority](ProcId&, const ContParams<Unit>& c, const Point& p) {
        // Comes before the assignment, so a process cancelled here leaves the transact's priority
        // as it was.
        if (::Simulation::Quendel::Detail::CancelIfActivated(c, p)) return;
        tid->Priority = priority;
        ProcModule::WithPriorityAt(priority, c, p);
    });
}

namespace {

const Proc<Unit>& CancelStep() {
    static const Proc<Unit>& cancel = ::Simulation::Quendel::Detail::Lasting([] { return ProcModule::Cancel<Unit>(); });
    return cancel;
}

// Resumes the first process at once and the others one after another, each in its own later
// event at the same time.
void ReleaseGathered(std::shared_ptr<std::deque<ProcIdPtr>> members, const Point& p) {
    if (members->empty()) return;
    // Moved out before the pop, so that this call holds the process while it is reactivated. With
    // A, B and C, A resumes in this call, B in a new event, and C in the event that B's enqueues.
    ProcIdPtr first = std::move(members->front());
    members->pop_front();
    ProcModule::ReactivateImmediatelyAt(*first, p);
    if (members->empty()) return;
    p.Run->EventQueue->Enqueue(p.Time, p.Priority,
                               [members = std::move(members)](const Point& e) { ReleaseGathered(members, e); });
}

// The first member to arrive starts an assembly or gathering of count members: a count below 1
// is refused, and with a count of 1 the member goes on at once (gives true).
bool StartsAlone(std::int32_t count, const ContParams<Unit>& c, const Point& p) {
    if (count < 1) throw InvalidOperationException(CountNotPositiveMessage);
    if (count != 1) return false;
    c.Cont(unit, p);
    return true;
}

}  // namespace

Proc<Unit> Assemble(TransactIdPtr tid, std::int32_t count) {
    return Proc<Unit>([tid = std::move(tid), count](ProcId& pid, const ContParams<Unit>& c, const Point& p) {
        if (::Simulation::Quendel::Detail::CancelIfActivated(c, p)) return;
        const AssemblySetPtr& s = AssemblySetAt(*tid, p);
        // Counts the members still to come, 0 meaning no assembly is open. With a count of 3 the
        // first member sets it to 2, the second lowers it to 1, and the third finds 1 and
        // completes. The count given by later members is ignored.
        std::int32_t a = s->AssemblingCounter;
        if (a == 0) {
            if (StartsAlone(count, c, p)) return;
            // Fetched before passivating, so a transact without a carrier fails while the process
            // is still active.
            ProcIdPtr q = RequireProcIdAt(*tid);
            ProcModule::PassivateAt(pid, c, p);
            s->AssemblingTransact = std::move(q);
            s->AssemblingCounter = count - 1;
            return;
        }
        if (a == 1) {
            if (!s->AssemblingTransact) throw InvalidOperationException(NoAssemblingMessage);
            // The set is emptied before the first member is woken, since that process may run at
            // once and open another assembly in it.
            ProcIdPtr q0 = std::move(s->AssemblingTransact);
            s->AssemblingTransact.reset();
            s->AssemblingCounter = 0;
            ProcModule::ReactivateImmediatelyAt(*q0, p);
            CancelStep().Invoke(pid, c, p);
            return;
        }
        s->AssemblingCounter = a - 1;
        CancelStep().Invoke(pid, c, p);
    });
}

Proc<Unit> Gather(TransactIdPtr tid, std::int32_t count) {
    return Proc<Unit>([tid = std::move(tid), count](ProcId& pid, const ContParams<Unit>& c, const Point& p) {
        if (::Simulation::Quendel::Detail::CancelIfActivated(c, p)) return;
        AssemblySetPtr s = AssemblySetAt(*tid, p);
        std::int32_t a = s->GatheringCounter;
        if (a == 0 && StartsAlone(count, c, p)) return;
        // Also needed from the last member, which is queued like the others so that its priority
        // counts in the release order.
        ProcIdPtr q = RequireProcIdAt(*tid);
        ProcModule::PassivateAt(pid, c, p);
        s->GatheringTransacts->EnqueueAt(p, static_cast<double>(tid->Priority), std::move(q));
        // With a count of 3 this gives 2, 1 and then 0, which triggers the release.
        std::int32_t left = a == 0 ? count - 1 : a - 1;
        s->GatheringCounter = left;
        if (left != 0) return;
        // The last member is passive too; the release resumes every member, in service order.
        auto members = std::make_shared<std::deque<ProcIdPtr>>();
        while (!s->GatheringTransacts->IsEmptyAt(p)) members->push_back(s->GatheringTransacts->DequeueAt(p));
        // By now the queue is empty and the counter 0, so a member resumed here can open a new
        // gathering without mixing the two. Members arriving with priorities 1, 5 and 5 go on in
        // the order second, third, first.
        ReleaseGathered(std::move(members), p);
    });
}

}  // namespace TransactModule
}  // namespace Simulation::Quendel::Blocks
