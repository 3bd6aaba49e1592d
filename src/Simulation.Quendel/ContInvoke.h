#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "ContId.h"
#include "ContParams.h"
#include "EventQueue.h"
#include "FrozenCont.h"
#include "Run.h"

// Resuming, cancelling, re-prioritising, parking and freezing continuations. Every place that
// suspends a process and later resumes it goes through these, so that cancellation and preemption
// reach it. Calls of continuations are tail calls: code that goes on after one wraps it in
// Trampoline::Drive.
namespace Simulation::Quendel::ContInvoke {

inline constexpr const char* HandlerLostMessage = "The handler was lost.";
inline constexpr const char* AlreadyPreemptedMessage = "The computation was already preempted.";

// Clears the chain's activated cancellation and calls the cancellation continuation.
template <typename T>
void cancelCont(const Point& p, const ContParams<T>& c) {
    c.Aux->Id->DeactivateCancellation();
    c.Aux->CCont(unit, p);
}

// Resumes with a, or with the cancellation continuation when the chain's cancellation is active.
template <typename T>
void resumeCont(const ContParams<T>& c, const T& a, const Point& p) {
    if (c.Aux->Id->CancellationActivated())
        cancelCont(p, c);
    else
        c.Cont(a, p);
}

template <typename T>
void resumeECont(const ContParams<T>& c, const std::exception_ptr& e, const Point& p) {
    if (c.Aux->Id->CancellationActivated())
        cancelCont(p, c);
    else
        c.Aux->ECont(e, p);
}

// A continuation that goes on under the given event priority: directly when called at that
// priority, otherwise through an event at the same time.
template <typename T>
ContParams<T> substituteContPriority(const ContParams<T>& c, std::int32_t priority) {
    ContFn<T> k1([c, priority](const T& a, const Point& q) {
        if (q.Priority == priority)
            c.Cont(a, q);
        else
            q.Run->EventQueue->Enqueue(q.Time, priority, [c, a](const Point& e) { resumeCont(c, a, e); });
    });
    ContFn<std::exception_ptr> k2([c, priority](const std::exception_ptr& x, const Point& q) {
        if (q.Priority == priority)
            c.Aux->ECont(x, q);
        else
            q.Run->EventQueue->Enqueue(q.Time, priority, [c, x](const Point& e) { resumeECont(c, x, e); });
    });
    ContFn<Unit> k3([c, priority](const Unit&, const Point& q) {
        if (q.Priority == priority)
            c.Aux->CCont(unit, q);
        else
            q.Run->EventQueue->Enqueue(q.Time, priority, [c](const Point& e) { c.Aux->CCont(unit, e); });
    });
    return ContParams<T>{std::move(k1),
                         std::make_shared<const ContParamsAux>(ContParamsAux{std::move(k2), std::move(k3), c.Aux->Id})};
}

template <typename T>
void reenterCont(const ContParams<T>& c, const T& a, const Point& p);

// Parks c until the next event of its chain: the end of the preemption re-enters it, the
// cancellation runs its cancellation continuation (both through an event), a new preemption fails.
template <typename T>
void sleepCont(const ContParams<T>& c, const T& a, const Point& p) {
    auto h = std::make_shared<std::optional<Disposable>>();
    Disposable d = c.Aux->Id->SubscribeAt(p, [h, c, a](const ContEvent& ev, const Point& q) {
        if (!*h) throw std::runtime_error(HandlerLostMessage);
        (*h)->Dispose();
        switch (ev) {
            case ContEvent::ContCancellationInitiating:
                q.Run->EventQueue->Enqueue(q.Time, q.Priority, [c](const Point& e) {
                    if (c.Aux->Id->CancellationActivated()) cancelCont(e, c);
                });
                break;
            case ContEvent::ContPreemptionBeginning:
                throw std::runtime_error(AlreadyPreemptedMessage);
            case ContEvent::ContPreemptionEnding:
                q.Run->EventQueue->Enqueue(q.Time, q.Priority, [c, a](const Point& e) { reenterCont(c, a, e); });
                break;
        }
    });
    *h = std::move(d);
}

// Resumes c with a in a later event at p's time and priority; while the chain is preempted it
// sleeps until the preemption ends.
template <typename T>
void reenterCont(const ContParams<T>& c, const T& a, const Point& p) {
    if (c.Aux->Id->IsPreemptionBegun()) {
        sleepCont(c, a, p);
        return;
    }
    p.Run->EventQueue->Enqueue(p.Time, p.Priority, [c, a](const Point& e) {
        if (c.Aux->Id->IsPreemptionBegun())
            sleepCont(c, a, e);
        else
            resumeCont(c, a, e);
    });
}

namespace Detail {
template <typename T>
struct FrozenState {
    std::optional<Disposable> h;       // the cancellation subscription
    std::optional<ContParams<T>> r;    // the continuation, until unfrozen or cancelled
};
}  // namespace Detail

// Keeps c while its process waits. The frozen continuation resumes under the priority of p; a
// cancellation of the chain meanwhile takes it and runs the cancellation continuation through an
// event. Unfrozen while the chain is preempted, it gives nothing and m runs once the preemption
// ends, typically to retry what the process waited for.
template <typename T>
FrozenCont<T> freezeContReentering(const ContParams<T>& c, const T& a, const Point& p, Eventive<Unit> m) {
    auto state = std::make_shared<Detail::FrozenState<T>>();
    state->r.emplace(substituteContPriority(c, p.Priority));
    Disposable d = c.Aux->Id->SubscribeCancellationAt(p, [state](const Point& q) {
        if (!state->h) throw std::runtime_error(HandlerLostMessage);
        state->h->Dispose();
        if (!state->r) return;
        ContParams<T> k = std::move(*state->r);
        state->r.reset();
        q.Run->EventQueue->Enqueue(q.Time, q.Priority, [k = std::move(k)](const Point& e) {
            if (k.Aux->Id->CancellationActivated()) cancelCont(e, k);
        });
    });
    state->h = std::move(d);
    return FrozenCont<T>(Eventive<std::optional<ContParams<T>>>(
        [state, a, m = std::move(m)](const Point& q) -> std::optional<ContParams<T>> {
            if (state->h) state->h->Dispose();
            if (!state->r) return std::nullopt;
            ContParams<T> k = std::move(*state->r);
            state->r.reset();
            if (k.Aux->Id->IsPreemptionBegun()) {
                ContParams<T> retry{ContFn<T>([m](const T&, const Point& e) { m.Invoke(e); }), k.Aux};
                sleepCont(retry, a, q);
                return std::nullopt;
            }
            return k;
        }));
}

// Invokes the frozen continuation's Comp at p.
template <typename T>
std::optional<ContParams<T>> unfreezeCont(const FrozenCont<T>& frozen, const Point& p) {
    return frozen.Comp.Invoke(p);
}

}  // namespace Simulation::Quendel::ContInvoke
