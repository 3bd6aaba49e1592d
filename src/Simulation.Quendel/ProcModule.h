#pragma once
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ContInvoke.h"
#include "Proc.h"
#include "ProcBuilder.h"
#include "ProcId.h"

// The primitive steps of discrete processes and the operations on process identities. The
// primitive steps (Hold, Passivate, PassivateBefore, WithPriority) make no cancellation check when
// entered; their failures are raised from the step itself. The `...At` forms act at once at a
// point, for code that already runs inside the run's queue.
namespace Simulation::Quendel::ProcModule {

inline constexpr const char* HoldNegativeMessage = "Cannot hold the process as the time period is negative.";
inline constexpr const char* HoldNaNMessage = "Cannot hold the process as the time period is not a number.";
inline constexpr const char* PassiveTwiceMessage = "Cannot passive the process twice.";
inline constexpr const char* StartedAlreadyMessage =
    "Another process with the specified identifier has been started already.";
inline constexpr const char* MustBeCancelledMessage = "The process must be cancelled already.";
inline constexpr const char* NeverMessage = "It should never happen.";

// Suspends the process for dt; it goes on from the queue at the end time with its priority, even
// when dt is 0.
Proc<Unit> Hold(double dt);
void HoldAt(double dt, ProcId& pid, const ContParams<Unit>& c, const Point& p);
void HoldAt(double dt, ProcId& pid, ContParams<Unit>&& c, const Point& p);

namespace Detail {
// A hold's reference to its process: the process often ends with the hold's event, and its end
// then needs no guard.
class HeldProcId {
public:
    explicit HeldProcId(ProcId& pid) noexcept : pid_(&pid) { pid.AddRef(); }
    HeldProcId(HeldProcId&& other) noexcept : pid_(std::exchange(other.pid_, nullptr)) {}
    HeldProcId(const HeldProcId&) = delete;
    HeldProcId& operator=(const HeldProcId&) = delete;
    HeldProcId& operator=(HeldProcId&&) = delete;
    ~HeldProcId() {
        if (pid_) ProcId::ReleaseHeld(pid_);
    }
    ProcId* operator->() const noexcept { return pid_; }

private:
    ProcId* pid_;
};
}  // namespace Detail

// HoldAt in line, for a caller that holds on every pass (a random arrival stream).
template <typename C>
inline void HoldWith(double dt, ProcId& pid, C&& c, const Point& p) {
    // A NaN end time would sit in the queue for ever and stop the run's clock.
    if (!(dt >= 0)) [[unlikely]]
        throw std::runtime_error(std::isnan(dt) ? HoldNaNMessage : HoldNegativeMessage);
    double t = p.Time + dt;
    pid.InterruptCont = std::forward<C>(c);
    pid.Interrupted = false;
    pid.InterruptTime = t;
    pid.InterruptPriority = p.Priority;
    std::int32_t version = pid.InterruptVersion;
    // Whatever ends the hold early (an interruption, a preemption) takes the continuation and
    // changes the version, so the event finds its continuation in the identity when it is due.
    p.Run->EventQueue->Enqueue(t, p.Priority, [pid = Detail::HeldProcId(pid), version](const Point& e) {
        if (pid->InterruptVersion != version || !pid->InterruptCont) return;
        ContParams<Unit> cont = std::move(*pid->InterruptCont);
        pid->InterruptCont.reset();
        // A transact's frame usually ends with the event of its last hold.
        ContInvoke::resumeOwnedCont<true>(std::move(cont), unit, e);
    });
}

// Ends pid's hold at the current time; it goes on under the priority its hold began with.
Eventive<Unit> Interrupt(Ref<ProcId> pid);
void InterruptAt(ProcId& pid, const Point& p);
// The end time of pid's hold while it holds.
Eventive<std::optional<double>> InterruptionTime(Ref<ProcId> pid);

// Suspends the process until it is reactivated.
const Proc<Unit>& Passivate();
void PassivateAt(ProcId& pid, const ContParams<Unit>& c, const Point& p);
// Passivates, then runs m with the process already passive.
Proc<Unit> PassivateBefore(Eventive<Unit> m);

// Resumes a passive pid through an event at the current time with its passivation priority.
Eventive<Unit> Reactivate(Ref<ProcId> pid);
void ReactivateAt(ProcId& pid, const Point& p);
// As Reactivate, but within the current event when the priorities are equal.
Eventive<Unit> ReactivateImmediately(Ref<ProcId> pid);
void ReactivateImmediatelyAt(ProcId& pid, const Point& p);

// Goes on at the current time under the given event priority.
Proc<Unit> WithPriority(std::int32_t priority);
void WithPriorityAt(std::int32_t priority, const ContParams<Unit>& c, const Point& p);

// The current process's identity.
const Proc<Ref<ProcId>>& Id();

// The continuation of a process started on its own: success and cancellation end it silently, an
// exception is raised again from the event in which it arrives.
ContParams<Unit> TopLevelCont(Ref<ContId> id);

// Starts proc as process pid, within the current event as far as it goes without suspending.
Eventive<Unit> RunUsingId(Ref<ProcId> pid, Proc<Unit> proc);
void RunUsingIdAt(ProcId& pid, const Proc<Unit>& proc, const Point& p);
// Starts proc under a new identity.
Eventive<Unit> Run(Proc<Unit> proc);
void RunAt(const Proc<Unit>& proc, const Point& p);

namespace Detail {
// What a process does when its chain's preemption begins: a hold is suspended with its remaining
// time, a passive process's reactivation is made to wait for the end of the preemption.
void Preempt(ProcId& pid, const Point& q);
// The continuations of a process started on its own: one that does nothing, one that raises.
const ContFn<Unit>& TopLevelNothing();
const ContFn<std::exception_ptr>& TopLevelRaise();
}  // namespace Detail

// Runs proc as process pid and gives its result. The chains of the two processes are linked, so
// that cancelling either cancels the other, until proc ends.
template <typename T>
Proc<T> UsingId(Ref<ProcId> pid, Proc<T> proc) {
    return Proc<T>([pid = std::move(pid), proc = std::move(proc)](ProcId&, const ContParams<T>& c, const Point& p) {
        pid->Prepare(p);
        if (::Simulation::Quendel::Detail::CancelIfActivated(c, p)) return;
        struct Link {
            Disposable binding;
            ContParams<T> outer;
            Ref<ProcId> pid;  // keeps the inner process while its continuation waits
        };
        auto link = std::make_shared<const Link>(Link{c.Aux->Id->BindAt(p, {pid->ContId}), c, pid});
        ContFn<T> k1([link](const T& a, const Point& q) {
            link->binding.Dispose();
            ContInvoke::resumeCont(link->outer, a, q);
        });
        ContFn<std::exception_ptr> k2([link](const std::exception_ptr& e, const Point& q) {
            link->binding.Dispose();
            ContInvoke::resumeECont(link->outer, e, q);
        });
        ContFn<Unit> k3([link](const Unit&, const Point& q) {
            link->binding.Dispose();
            ContInvoke::cancelCont(q, link->outer);
        });
        proc.Invoke(*pid, ContParams<T>{std::move(k1), MakeAux(std::move(k2), std::move(k3), pid->ContId)}, p);
    });
}

// Cancels the current process: its cancellation continuation runs at once, in the same event.
template <typename T>
Proc<T> Cancel() {
    return Proc<T>([](ProcId& pid, const ContParams<T>& c, const Point& p) {
        if (::Simulation::Quendel::Detail::CancelIfActivated(c, p)) return;
        std::exception_ptr error;
        try {
            pid.ContId->InitiateCancellationAt(p);
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            c.Aux->ECont(error, p);
            return;
        }
        if (::Simulation::Quendel::Detail::CancelIfActivated(c, p)) return;
        c.Aux->ECont(std::make_exception_ptr(std::runtime_error(MustBeCancelledMessage)), p);
    });
}

// A step that never goes on: it passivates under a fresh identity that nobody knows, so only the
// cancellation of the chain, which reaches the hidden process through the link, ends it.
template <typename T>
Proc<T> Never() {
    return Proc<T>([](ProcId& pid, const ContParams<T>& c, const Point& p) {
        if (::Simulation::Quendel::Detail::CancelIfActivated(c, p)) return;
        auto hidden = ProcId::New(p.Run);
        ContFn<Unit> after([c](const Unit&, const Point& q) {
            c.Aux->ECont(std::make_exception_ptr(std::runtime_error(NeverMessage)), q);
        });
        UsingId(std::move(hidden), Passivate()).Invoke(pid, ContParams<Unit>{std::move(after), c.Aux}, p);
    });
}

// Abandons the current continuation and runs proc under the same identity, as a process of its own.
template <typename T>
Proc<T> Transfer(Proc<Unit> proc) {
    return Proc<T>([proc = std::move(proc)](ProcId& pid, const ContParams<T>& c, const Point& p) {
        if (::Simulation::Quendel::Detail::CancelIfActivated(c, p)) return;
        proc.Invoke(pid, TopLevelCont(pid.ContId), p);
    });
}

// Runs the steps one after another and gives their results in order.
template <typename T>
Proc<std::vector<T>> OfArray(std::vector<Proc<T>> procs) {
    return Proc<std::vector<T>>(
        [procs = std::move(procs)](ProcId& pid, const ContParams<std::vector<T>>& c, const Point& p) {
            auto results = std::make_shared<std::vector<T>>();
            results->reserve(procs.size());
            Proc<Unit> loop = ProcBuilder::For(procs, [results](const Proc<T>& m) {
                return ProcBuilder::Bind(m, [results](const T& x) {
                    results->push_back(x);
                    return ProcBuilder::Zero();
                });
            });
            ProcBuilder::Bind(std::move(loop), [results](const Unit&) { return ProcBuilder::Return(*results); })
                .Invoke(pid, c, p);
        });
}

}  // namespace Simulation::Quendel::ProcModule
