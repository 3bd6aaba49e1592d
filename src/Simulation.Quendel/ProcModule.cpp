/*
 * Suspends and wakes processes by parking their continuations in the process identity. A hold or a
 * passivation stores the continuation there with the event priority. Whatever wakes the process
 * moves the continuation out and empties the slot before resuming it, so an empty slot means
 * nothing waits and a wake-up does nothing. A hold's timed event stays queued after an early end,
 * and a version number tells it that it is stale. The wrappers returning Eventive keep a reference
 * to the identity and defer to the `...At` functions. Started processes run inside
 * Trampoline::Drive until they first suspend.
 */
#include "ProcModule.h"

#include <cmath>
#include <exception>

#include "platform/Checked.h"

namespace Simulation::Quendel::ProcModule {

using ContInvoke::resumeCont;
using Tarnwell::Checked::WrapAdd;

void HoldAt(double dt, ProcId& pid, const ContParams<Unit>& c, const Point& p) { HoldWith(dt, pid, c, p); }

void HoldAt(double dt, ProcId& pid, ContParams<Unit>&& c, const Point& p) { HoldWith(dt, pid, std::move(c), p); }

Proc<Unit> Hold(double dt) {
    return Proc<Unit>([dt](ProcId& pid, const ContParams<Unit>& c, const Point& p) { HoldAt(dt, pid, c, p); });
}

void InterruptAt(ProcId& pid, const Point& p) {
    if (!pid.InterruptCont) return;
    ContParams<Unit> c = std::move(*pid.InterruptCont);
    pid.InterruptCont.reset();
    pid.Interrupted = true;
    // The hold's own event is still queued and compares versions when due. A hold begun at 10 for
    // 5 with version 3, interrupted at 12, leaves version 4, so the event at 15 returns even if a
    // new hold has filled the slot by then.
    pid.InterruptVersion = WrapAdd(pid.InterruptVersion, 1);
    p.Run->EventQueue->Enqueue(p.Time, pid.InterruptPriority,
                               [c = std::move(c)](const Point& e) { resumeCont(c, unit, e); });
}

Eventive<Unit> Interrupt(Ref<ProcId> pid) {
    return Eventive<Unit>([pid = std::move(pid)](const Point& p) {
        InterruptAt(*pid, p);
        return Unit{};
    });
}

Eventive<std::optional<double>> InterruptionTime(Ref<ProcId> pid) {
    return Eventive<std::optional<double>>([pid = std::move(pid)](const Point&) -> std::optional<double> {
        // InterruptTime keeps its old value after a hold ends, so the continuation is what tells
        // whether the process is holding.
        if (pid->InterruptCont) return pid->InterruptTime;
        return std::nullopt;
    });
}

void PassivateAt(ProcId& pid, const ContParams<Unit>& c, const Point& p) {
    // There is one slot for a passive continuation; throwing before the store keeps the first one
    // intact.
    if (pid.ReactCont) throw std::runtime_error(PassiveTwiceMessage);
    pid.ReactCont = c;
    pid.ReactPriority = p.Priority;
}

const Proc<Unit>& Passivate() {
    // One step serves all processes, since PassivateAt keeps its state in the identity it is
    // given.
    static const Proc<Unit>& passivate = ::Simulation::Quendel::Detail::Lasting([] { return Proc<Unit>(PassivateAt); });
    return passivate;
}

Proc<Unit> PassivateBefore(Eventive<Unit> m) {
    return Proc<Unit>([m = std::move(m)](ProcId& pid, const ContParams<Unit>& c, const Point& p) {
        PassivateAt(pid, c, p);
        // Must follow the passivation: if m reactivates this process, ReactivateAt has to find the
        // stored continuation, or the wake-up would be lost.
        m.Invoke(p);
    });
}

namespace {
// Takes the continuation of a passive process and resumes it through an event under its
// passivation priority.
void ScheduleReactivation(ProcId& pid, ContParams<Unit> c, const Point& p) {
    p.Run->EventQueue->Enqueue(p.Time, pid.ReactPriority, [c = std::move(c)](const Point& e) { resumeCont(c, unit, e); });
}
}  // namespace

void ReactivateAt(ProcId& pid, const Point& p) {
    if (!pid.ReactCont) return;
    ContParams<Unit> c = std::move(*pid.ReactCont);
    pid.ReactCont.reset();
    ScheduleReactivation(pid, std::move(c), p);
}

Eventive<Unit> Reactivate(Ref<ProcId> pid) {
    return Eventive<Unit>([pid = std::move(pid)](const Point& p) {
        ReactivateAt(*pid, p);
        return Unit{};
    });
}

void ReactivateImmediatelyAt(ProcId& pid, const Point& p) {
    if (!pid.ReactCont) return;
    ContParams<Unit> c = std::move(*pid.ReactCont);
    // Emptied before resuming, because the process may passivate again while it runs below and
    // PassivateAt throws on a full slot.
    pid.ReactCont.reset();
    if (pid.ReactPriority != p.Priority) {
        ScheduleReactivation(pid, std::move(c), p);
        return;
    }
    // The caller goes on after the reactivated process has run as far as it goes.
    Trampoline::Drive([&] { resumeCont(c, unit, p); });
}

Eventive<Unit> ReactivateImmediately(Ref<ProcId> pid) {
    return Eventive<Unit>([pid = std::move(pid)](const Point& p) {
        ReactivateImmediatelyAt(*pid, p);
        return Unit{};
    });
}

void WithPriorityAt(std::int32_t priority, const ContParams<Unit>& c, const Point& p) {
    // The current event already has the wanted priority, so the process goes on without passing
    // through the queue.
    if (priority == p.Priority) {
        resumeCont(c, unit, p);
        return;
    }
    p.Run->EventQueue->Enqueue(p.Time, priority, [c](const Point& e) { resumeCont(c, unit, e); });
}

Proc<Unit> WithPriority(std::int32_t priority) {
    return Proc<Unit>(
        [priority](ProcId&, const ContParams<Unit>& c, const Point& p) { WithPriorityAt(priority, c, p); });
}

const Proc<Ref<ProcId>>& Id() {
    static const Proc<Ref<ProcId>>& id = ::Simulation::Quendel::Detail::Lasting([] {
        return Proc<Ref<ProcId>>([](ProcId& pid, const ContParams<Ref<ProcId>>& c, const Point& p) {
            c.Cont(Ref<ProcId>(&pid), p);
        });
    });
    return id;
}

ContParams<Unit> TopLevelCont(Ref<ContId> id) {
    const ContFn<Unit>& nothing = Detail::TopLevelNothing();
    // The same empty function serves success and cancellation; only an error gets a different
    // continuation.
    return ContParams<Unit>{nothing, MakeAux(Detail::TopLevelRaise(), nothing, std::move(id))};
}

namespace {
void RunPreparedAt(ProcId& pid, const Proc<Unit>& proc, const ContParams<Unit>& top, const Point& p) {
    pid.Prepare(p);
    Trampoline::Drive([&] { proc.Invoke(pid, top, p); });
}
}  // namespace

void RunUsingIdAt(ProcId& pid, const Proc<Unit>& proc, const Point& p) {
    RunPreparedAt(pid, proc, TopLevelCont(pid.ContId), p);
}

Eventive<Unit> RunUsingId(Ref<ProcId> pid, Proc<Unit> proc) {
    return Eventive<Unit>([pid = std::move(pid), proc = std::move(proc)](const Point& p) {
        RunUsingIdAt(*pid, proc, p);
        return Unit{};
    });
}

void RunAt(const Proc<Unit>& proc, const Point& p) {
    // The parameters go before the identity: a process that ended at once then leaves its block
    // ready for the next one.
    Ref<ProcId> pid;
    ContParams<Unit> top;
    pid = ProcId::NewTopLevel(p.Run, top);
    RunPreparedAt(*pid, proc, top, p);
}

Eventive<Unit> Run(Proc<Unit> proc) {
    return Eventive<Unit>([proc = std::move(proc)](const Point& p) {
        RunAt(proc, p);
        return Unit{};
    });
}

namespace Detail {

const ContFn<Unit>& TopLevelNothing() {
    static const ContFn<Unit>& nothing =
        ::Simulation::Quendel::Detail::Lasting([] { return ContFn<Unit>([](const Unit&, const Point&) {}); });
    return nothing;
}

const ContFn<std::exception_ptr>& TopLevelRaise() {
    static const ContFn<std::exception_ptr>& raise = ::Simulation::Quendel::Detail::Lasting([] {
        return ContFn<std::exception_ptr>([](const std::exception_ptr& e, const Point&) { std::rethrow_exception(e); });
    });
    return raise;
}

// Handles a hold first, then a passive wait; a process with neither is left unchanged.
void Preempt(ProcId& pid, const Point& q) {
    if (pid.InterruptCont) {
        ContParams<Unit> c = std::move(*pid.InterruptCont);
        pid.InterruptCont.reset();
        std::int32_t priority = pid.InterruptPriority;
        pid.Interrupted = true;
        pid.InterruptVersion = WrapAdd(pid.InterruptVersion, 1);
        // A hold due at 20 and preempted at 14 keeps 6; if the process resumes at 30, it holds
        // until 36.
        double rest = pid.InterruptTime - q.Time;
        // Once the preemption is over: back to the hold's priority, then the rest of the hold.
        Ref<ProcId> self(&pid);
        // Copied before c moves into the lambda below, as the re-entry needs it too.
        auto aux = c.Aux;
        ContFn<Unit> resume([self, priority, rest, c = std::move(c)](const Unit&, const Point& q2) {
            ContFn<Unit> hold([self, rest, c](const Unit&, const Point& q3) {
                HoldAt(rest, *self, ContParams<Unit>{ContFn<Unit>([c](const Unit&, const Point& q4) { resumeCont(c, unit, q4); }), c.Aux},
                       q3);
            });
            // The priority is restored before holding because HoldAt records the current event's
            // priority for the end of the hold. HoldAt also clears the Interrupted flag set above.
            WithPriorityAt(priority, ContParams<Unit>{std::move(hold), c.Aux}, q2);
        });
        ContInvoke::reenterCont(ContParams<Unit>{std::move(resume), std::move(aux)}, unit, q);
        return;
    }
    if (pid.ReactCont) {
        ContParams<Unit> c = std::move(*pid.ReactCont);
        auto aux = c.Aux;
        // The process stays passive with its priority unchanged; only what runs on reactivation is
        // wrapped.
        pid.ReactCont = ContParams<Unit>{
            ContFn<Unit>([c = std::move(c)](const Unit& a, const Point& q2) { ContInvoke::reenterCont(c, a, q2); }),
            std::move(aux)};
    }
}

}  // namespace Detail

}  // namespace Simulation::Quendel::ProcModule

namespace Simulation::Quendel::Detail {

namespace {
thread_local std::exception_ptr nextError;
}  // namespace

// Call it inside a catch handler, since elsewhere current_exception gives null. FailNext must
// follow on the same thread, as the slot is thread-local and holds one error.
void KeepNextError() noexcept { nextError = std::current_exception(); }

void FailNext(const Ref<const ContParamsAux>& aux, const Point& p) {
    // Taken out first: the exception continuation may fail a step of its own.
    std::exception_ptr error = std::move(nextError);
    nextError = nullptr;
    aux->ECont(error, p);
}

}  // namespace Simulation::Quendel::Detail
