#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <type_traits>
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

// resumeCont of a continuation that the caller owns and drops. In line: it is the whole of what a
// due hold or a handed-over resource does. EndInLine as for ContFn::CallOnce.
// The caller's parameters never have their address handed out, so that the compiler sees their
// continuation gone by their end (a cancellation drops them here, first).
template <bool EndInLine = false, typename T>
[[gnu::always_inline]] inline void resumeOwnedCont(ContParams<T>&& c, const T& a, const Point& p) {
    if (c.Aux->Id->CancellationActivated()) {
        ContParams<T> cancelled = std::move(c);
        cancelCont(p, cancelled);
        return;
    }
    ContFn<T> k = std::move(c.Cont);
    std::move(k).template CallOnce<EndInLine>(a, p);
}

template <typename T>
void resumeECont(const ContParams<T>& c, const std::exception_ptr& e, const Point& p) {
    if (c.Aux->Id->CancellationActivated())
        cancelCont(p, c);
    else
        c.Aux->ECont(e, p);
}

namespace Detail {

// The continuations made by substituteContPriority: each refers to one block that holds the
// continuation they guard and the priority.
template <typename T>
class PrioritySubstitute final : public ::Simulation::Quendel::Detail::RefCounted {
    template <typename A>
    using Node = ::Simulation::Quendel::Detail::ContNode<A>;

public:
    PrioritySubstitute(ContParams<T>&& c, std::int32_t priority) noexcept : c_(std::move(c)), priority_(priority) {}

    static ContParams<T> Make(ContParams<T> c, std::int32_t priority) {
        Ref<ContId> id = c.Aux->Id;
        auto block = MakeRef<const PrioritySubstitute>(std::move(c), priority);
        ContFn<std::exception_ptr> k2(Ref<const Node<std::exception_ptr>>(MakeRef<const ErrorNode>(block)));
        ContFn<Unit> k3(Ref<const Node<Unit>>(MakeRef<const CancelNode>(block)));
        ContFn<T> k1(Ref<const Node<T>>(MakeRef<const ValueNode>(std::move(block))));
        return ContParams<T>{std::move(k1), MakeAux(std::move(k2), std::move(k3), std::move(id))};
    }

private:
    using BlockRef = Ref<const PrioritySubstitute>;

    // Goes on directly when called under the priority, otherwise through an event at the same time.
    class ValueNode final : public Node<T> {
    public:
        explicit ValueNode(BlockRef s) noexcept : s_(std::move(s)) {}
        void Call(Ref<const Node<T>>&, const T& a, const Point& q) const override {
            const ContParams<T>& c = s_->c_;
            if (q.Priority == s_->priority_)
                c.Cont(a, q);
            else
                q.Run->EventQueue->Enqueue(q.Time, s_->priority_, [c, a](const Point& e) { resumeCont(c, a, e); });
        }

    private:
        BlockRef s_;
    };

    class ErrorNode final : public Node<std::exception_ptr> {
    public:
        explicit ErrorNode(BlockRef s) noexcept : s_(std::move(s)) {}
        void Call(Ref<const Node<std::exception_ptr>>&, const std::exception_ptr& x, const Point& q) const override {
            const ContParams<T>& c = s_->c_;
            if (q.Priority == s_->priority_)
                c.Aux->ECont(x, q);
            else
                q.Run->EventQueue->Enqueue(q.Time, s_->priority_, [c, x](const Point& e) { resumeECont(c, x, e); });
        }

    private:
        BlockRef s_;
    };

    class CancelNode final : public Node<Unit> {
    public:
        explicit CancelNode(BlockRef s) noexcept : s_(std::move(s)) {}
        void Call(Ref<const Node<Unit>>&, const Unit&, const Point& q) const override {
            const ContParams<T>& c = s_->c_;
            if (q.Priority == s_->priority_)
                c.Aux->CCont(unit, q);
            else
                q.Run->EventQueue->Enqueue(q.Time, s_->priority_, [c](const Point& e) { c.Aux->CCont(unit, e); });
        }

    private:
        BlockRef s_;
    };

    ContParams<T> c_;
    std::int32_t priority_;
};

}  // namespace Detail

// A continuation that goes on under the given event priority: directly when called at that
// priority, otherwise through an event at the same time.
template <typename T>
ContParams<T> substituteContPriority(const ContParams<T>& c, std::int32_t priority) {
    return Detail::PrioritySubstitute<T>::Make(c, priority);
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

// The retry of a frozen continuation whose unfreezer makes the retry itself.
struct NoRetry {};

// A process unfrozen while its chain is preempted: it sleeps until the preemption ends and then
// runs m(c, e), handed the continuation it goes on with; the substitute only answers the chain's
// events while the process sleeps.
template <typename T, typename Retry>
void sleepWithRetry(UnfrozenCont<T>&& k, const T& a, const Point& q, Retry m) {
    ContParams<T> c = std::move(k.Cont);
    ContParams<T> s = PrioritySubstitute<T>::Make(c, k.Priority);
    ContParams<T> retry{ContFn<T>([m = std::move(m), c = std::move(c)](const T&, const Point& e) { m(c, e); }), s.Aux};
    sleepCont(retry, a, q);
}

// A frozen continuation: the subscription that hears the chain's cancellation and the computation
// that unfreezes, in one object. The continuation under the frozen priority is made when it is
// taken, by unfreezing or by the cancellation, whichever comes first.
//
// Without a retry of its own, a spent state (its continuation taken, out of the list, unwatched)
// is kept made for the next wait on this thread instead of being destroyed: waiting is frequent.
template <typename T, typename Retry>
class FrozenState final : public ::Simulation::Quendel::Detail::FrozenNode<T> {
    static constexpr bool Reused = ::Simulation::Quendel::Detail::NodePool::Enabled &&
                                   std::is_same_v<Retry, NoRetry> && std::is_copy_assignable_v<T>;

public:
    FrozenState(ContParams<T>&& c, const T& a, std::int32_t priority, Retry m)
        : c_(std::move(c)), a_(a), m_(std::move(m)), priority_(priority) {}

    // A new state, or a kept one made new: counted once.
    static Ref<::Simulation::Quendel::Detail::FrozenNode<T>> Make(ContParams<T>&& c, const T& a, std::int32_t priority,
                                                                 Retry m) {
        namespace Pool = ::Simulation::Quendel::Detail::NodePool;
        if constexpr (Reused) {
            if (auto* s = static_cast<FrozenState*>(kept_.head); s && Pool::InRun()) [[likely]] {
                kept_.head = s->nextKept_;
                --kept_.count;
                s->c_.emplace(std::move(c));
                s->a_ = a;
                s->priority_ = priority;
                s->AddLocalRef();
                return Ref<::Simulation::Quendel::Detail::FrozenNode<T>>::Adopt(s);
            }
        }
        // Made in place: the destroying delete cannot give back memory of a failed construction.
        void* memory = Pool::Allocate(sizeof(FrozenState));
        FrozenState* s;
        try {
            s = ::new (memory) FrozenState(std::move(c), a, priority, std::move(m));
        } catch (...) {
            Pool::Free(memory, sizeof(FrozenState));
            throw;
        }
        return Ref<::Simulation::Quendel::Detail::FrozenNode<T>>(s);
    }

    static void operator delete(FrozenState* s, std::destroying_delete_t) noexcept {
        namespace Pool = ::Simulation::Quendel::Detail::NodePool;
        if constexpr (Reused) {
            if (!s->c_ && !s->Linked() && !s->Watched() && s->IsLocal() && Pool::Lists.runs > 0 &&
                kept_.count < Pool::Keep) [[likely]] {
                if (!kept_.registered) [[unlikely]]
                    Pool::RegisterKept(kept_);
                s->nextKept_ = static_cast<FrozenState*>(kept_.head);
                kept_.head = s;
                ++kept_.count;
                return;
            }
        }
        Discard(s);
    }
    [[gnu::noinline]] static void Discard(FrozenState* s) noexcept {
        s->~FrozenState();
        ::Simulation::Quendel::Detail::NodePool::Free(s, sizeof(FrozenState));
    }

    // The cancellation takes the continuation and runs its cancellation continuation through an event.
    void Hear(ContEvent ev, const Point& q) override {
        if (ev != ContEvent::ContCancellationInitiating) return;
        this->Unlink();
        if (!c_) return;
        ContParams<T> k = Take();
        q.Run->EventQueue->Enqueue(q.Time, q.Priority, [k = std::move(k)](const Point& e) {
            if (k.Aux->Id->CancellationActivated()) cancelCont(e, k);
        });
    }

    // Unfreezing: the continuation, once; while the chain is preempted it sleeps and retries.
    std::optional<ContParams<T>> Unfreeze(const Point& q) override {
        std::optional<UnfrozenCont<T>> k = UnfreezeUnder(q);
        if (!k) return std::nullopt;
        return PrioritySubstitute<T>::Make(std::move(k->Cont), k->Priority);
    }

    // The same, leaving the continuation as it was frozen, with its priority beside it.
    std::optional<UnfrozenCont<T>> UnfreezeUnder(const Point& q) override {
        std::optional<UnfrozenCont<T>> k = TakeUnder(q);
        if (!k || !k->Cont.Aux->Id->IsPreemptionBegun()) return k;
        if constexpr (std::is_same_v<Retry, NoRetry>)
            // Nothing to retry: the process goes on once the preemption ends.
            sleepCont(PrioritySubstitute<T>::Make(std::move(k->Cont), k->Priority), a_, q);
        else
            sleepWithRetry(std::move(*k), a_, q, m_);
        return std::nullopt;
    }

    std::optional<UnfrozenCont<T>> TakeUnder(const Point&) override {
        // Leaving the list may let go of the last reference but the caller's.
        this->Unlink();
        if (!c_) return std::nullopt;
        UnfrozenCont<T> k{std::move(*c_), priority_};
        c_.reset();
        return k;
    }

    // Taken, the state holds no continuation: its end frees nothing that could recurse, so it is
    // deleted at once, without the queue of deep destructions.
    std::optional<UnfrozenCont<T>> TakeUnderReleasing(const Point& p) override {
        std::optional<UnfrozenCont<T>> k = FrozenState::TakeUnder(p);
        if (this->DropRef()) delete this;
        return k;
    }

private:
    // The continuation goes with the substitute: a cancelled frozen continuation keeps nothing of it.
    ContParams<T> Take() {
        ContParams<T> k = PrioritySubstitute<T>::Make(std::move(*c_), priority_);
        c_.reset();
        return k;
    }

    // Kept states hold nothing: their memory goes without their destructor.
    static void DropKept(::Simulation::Quendel::Detail::NodePool::KeptList& list) noexcept {
        while (auto* s = static_cast<FrozenState*>(list.head)) {
            list.head = s->nextKept_;
            ::Simulation::Quendel::Detail::NodePool::Free(s, sizeof(FrozenState));
        }
        list.count = 0;
    }
    static inline thread_local constinit ::Simulation::Quendel::Detail::NodePool::KeptList kept_{
        nullptr, 0, false, &DropKept, nullptr};

    std::optional<ContParams<T>> c_;  // until taken
    T a_;
    [[no_unique_address]] const Retry m_;
    std::int32_t priority_;
    FrozenState* nextKept_ = nullptr;  // while kept
};

// freezeContReentering with the continuation moved in and a retry m(c, e) that is handed it back.
template <typename T, typename Retry>
FrozenCont<T> freezeWith(ContParams<T>&& c, const T& a, const Point& p, Retry m) {
    using State = FrozenState<T, Retry>;
    // The frozen state keeps the chain's parameters, so the identity outlives the move.
    ::Simulation::Quendel::ContId& id = *c.Aux->Id;
    Ref<::Simulation::Quendel::Detail::FrozenNode<T>> state = State::Make(std::move(c), a, p.Priority, std::move(m));
    id.Attach(state);
    return FrozenCont<T>(std::move(state));
}

// freezeWith for an unfreezer that makes the retry itself, with unfreezeContUnderOrRetry: nothing
// of the retry is kept while the process waits.
template <typename T>
FrozenCont<T> freezeUnder(ContParams<T>&& c, const T& a, const Point& p) {
    return freezeWith(std::move(c), a, p, NoRetry{});
}

}  // namespace Detail

// Keeps c while its process waits. The frozen continuation resumes under the priority of p; a
// cancellation of the chain meanwhile takes it and runs the cancellation continuation through an
// event. Unfrozen while the chain is preempted, it gives nothing and m runs once the preemption
// ends, typically to retry what the process waited for.
template <typename T>
FrozenCont<T> freezeContReentering(const ContParams<T>& c, const T& a, const Point& p, Eventive<Unit> m) {
    return Detail::freezeWith(ContParams<T>(c), a, p, [m = std::move(m)](const ContParams<T>&, const Point& e) { m(e); });
}

// Unfreezes the frozen continuation at p.
template <typename T>
std::optional<ContParams<T>> unfreezeCont(const FrozenCont<T>& frozen, const Point& p) {
    return frozen.Unfreeze(p);
}

// Unfreezes it without a priority substitute: resumeContUnder and reenterContUnder then behave as
// resumeCont and reenterCont of the substitute.
template <typename T>
std::optional<UnfrozenCont<T>> unfreezeContUnder(const FrozenCont<T>& frozen, const Point& p) {
    return frozen.UnfreezeUnder(p);
}

namespace Detail {
// While the chain of an unfrozen k is preempted, its process sleeps and then runs makeRetry()(c, e),
// and k is given up.
template <typename T, typename MakeRetry>
void retryIfPreempted(std::optional<UnfrozenCont<T>>& k, const T& a, const Point& p, MakeRetry& makeRetry) {
    if (k && k->Cont.Aux->Id->IsPreemptionBegun()) {
        sleepWithRetry(std::move(*k), a, p, makeRetry());
        k.reset();
    }
}
}  // namespace Detail

// unfreezeContUnder of a continuation frozen by freezeUnder: while the chain is preempted, the
// process sleeps and then runs makeRetry()(c, e), the retry made only then.
template <typename T, typename MakeRetry>
std::optional<UnfrozenCont<T>> unfreezeContUnderOrRetry(const FrozenCont<T>& frozen, const T& a, const Point& p,
                                                        MakeRetry makeRetry) {
    // One named result, returned on every path, so that it is built in the caller's place.
    std::optional<UnfrozenCont<T>> k = frozen.TakeUnder(p);
    Detail::retryIfPreempted(k, a, p, makeRetry);
    return k;
}

// The same for a frozen continuation that the caller drops: it goes with the unfreezing.
template <typename T, typename MakeRetry>
std::optional<UnfrozenCont<T>> unfreezeContUnderOrRetry(FrozenCont<T>&& frozen, const T& a, const Point& p,
                                                        MakeRetry makeRetry) {
    std::optional<UnfrozenCont<T>> k = std::move(frozen).TakeUnderOnce(p);
    Detail::retryIfPreempted(k, a, p, makeRetry);
    return k;
}

// resumeCont of the continuation under its priority: at that priority it goes on at once,
// otherwise through an event at the same time; so does its cancellation continuation.
template <typename T>
void resumeContUnder(const UnfrozenCont<T>& k, const T& a, const Point& p) {
    const ContParams<T>& c = k.Cont;
    if (c.Aux->Id->CancellationActivated()) {
        c.Aux->Id->DeactivateCancellation();
        if (p.Priority == k.Priority)
            c.Aux->CCont(unit, p);
        else
            p.Run->EventQueue->Enqueue(p.Time, k.Priority, [c](const Point& e) { c.Aux->CCont(unit, e); });
        return;
    }
    if (p.Priority == k.Priority)
        c.Cont(a, p);
    else
        p.Run->EventQueue->Enqueue(p.Time, k.Priority, [c, a](const Point& e) { resumeCont(c, a, e); });
}

// The same for a continuation that the caller owns and drops.
template <typename T>
void resumeContUnder(UnfrozenCont<T>&& k, const T& a, const Point& p) {
    if (p.Priority == k.Priority && !k.Cont.Aux->Id->CancellationActivated()) {
        std::move(k.Cont.Cont).CallOnce(a, p);
        return;
    }
    resumeContUnder(static_cast<const UnfrozenCont<T>&>(k), a, p);
}

// reenterCont of the continuation under its priority. The substitute is made only when the chain
// has to sleep through a preemption, since it is then kept.
template <typename T>
void reenterContUnder(UnfrozenCont<T>&& k, const T& a, const Point& p) {
    if (k.Cont.Aux->Id->IsPreemptionBegun()) {
        sleepCont(Detail::PrioritySubstitute<T>::Make(std::move(k.Cont), k.Priority), a, p);
        return;
    }
    p.Run->EventQueue->Enqueue(p.Time, p.Priority, [k = std::move(k), a](const Point& e) mutable {
        if (k.Cont.Aux->Id->IsPreemptionBegun())
            sleepCont(Detail::PrioritySubstitute<T>::Make(std::move(k.Cont), k.Priority), a, e);
        else
            resumeContUnder(std::move(k), a, e);
    });
}

}  // namespace Simulation::Quendel::ContInvoke
