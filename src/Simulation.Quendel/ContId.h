#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Computation.h"
#include "Disposable.h"
#include "Ref.h"
#include "Signal.h"

namespace Simulation::Quendel {

class ProcId;
class ContId;

// What a continuation chain announces through its identity.
enum class ContEvent : std::int32_t {
    ContCancellationInitiating = 0,
    ContPreemptionBeginning = 1,
    ContPreemptionEnding = 2,
};

std::string ToText(ContEvent ev);

namespace Detail {

// A subscriber in the list of a continuation identity. The list is intrusive: subscribing and
// leaving allocate nothing and leaving is O(1), which matters for the frozen continuations of
// waiting processes, each of which listens for the cancellation of its chain. While linked, the
// subscription is kept alive by the list; leaving lets go of it.
class ContSubscription : public WeakRefCounted {
public:
    ContSubscription() = default;
    ContSubscription(const ContSubscription&) = delete;
    ContSubscription& operator=(const ContSubscription&) = delete;

    // Hears an event of the identity, inside the triggering event.
    virtual void Hear(ContEvent ev, const Point& p) = 0;

    // Leaves the list, if still in it. The subscription may be destroyed by the call, unless the
    // caller holds it.
    void Unlink() noexcept;
    bool Linked() const noexcept { return static_cast<bool>(keep_); }

private:
    friend class ::Simulation::Quendel::ContId;
    ::Simulation::Quendel::ContId* id_ = nullptr;
    ContSubscription* newer_ = nullptr;
    ContSubscription* older_ = nullptr;
    Ref<ContSubscription> keep_;  // the list's hold, while linked
};

}  // namespace Detail

// The identity of a continuation chain: its cancellation and preemption state, announced as a
// signal. One per process identity, shared by every continuation of that process.
//
// Subscribers sit in an intrusive list, most recent first; an identity with subscribers registers
// with the run's teardown, which drops them. The handler of the process that owns the identity
// sits in a slot of its own, called after the subscribed handlers as the oldest subscription is;
// the owner clears the slot when it dies, so the identity never holds its process.
class ContId : public LocalTeardown {
    struct Token {
        explicit Token() = default;
    };

protected:
    // For an identity that shares its process's pooled block.
    explicit ContId(const Run* run) noexcept : run_(run) {}

public:
    ContId(Token, const Run* run) : run_(run) {}
    ~ContId() override;

    // A new identity; its signal source, once made, belongs to the run.
    static Ref<ContId> New(const Run* run);
    // Each invocation makes a new identity.
    static Simulation<Ref<ContId>> Create();

    ::Simulation::Quendel::Signal<ContEvent> Signal();
    Disposable SubscribeAt(const Point& p, SignalHandler<ContEvent> handler);

    // Sets the initiated and activated flags and announces the cancellation, once.
    Eventive<Unit> InitiateCancellation();
    void InitiateCancellationAt(const Point& p);
    Eventive<bool> CancellationInitiated();
    bool IsCancellationInitiated() const noexcept { return initiated_; }
    ::Simulation::Quendel::Signal<Unit> CancellationInitiating();
    // Subscribes a handler that hears the cancellation only.
    Disposable SubscribeCancellationAt(const Point& p, std::function<void(const Point&)> handler);
    bool CancellationActivated() const noexcept { return activated_; }
    void DeactivateCancellation() noexcept { activated_ = false; }

    // Preemption nests: only the first begin and the last end are announced. Both do nothing once
    // cancellation has been initiated.
    Eventive<Unit> BeginPreemption();
    void BeginPreemptionAt(const Point& p);
    Eventive<Unit> EndPreemption();
    void EndPreemptionAt(const Point& p);
    Eventive<bool> PreemptionBegun();
    bool IsPreemptionBegun() const noexcept { return preemptionCount_ > 0; }

    // Links the cancellation of this chain with each of others, both ways; disposing the result
    // undoes the links. A link does not keep the other identity alive: a chain nobody holds has
    // nothing left to cancel.
    Eventive<Disposable> Bind(std::vector<Ref<ContId>> others);
    Disposable BindAt(const Point& p, const std::vector<Ref<ContId>>& others);

    // Subscribes s as the most recent subscriber, without a disposable: s leaves by Unlink. In
    // line: every wait for a resource attaches its frozen continuation.
    void Attach(Ref<Detail::ContSubscription> s) {
        // The subscribers may hold this identity through their continuations: the run drops them
        // when it ends.
        if (run_ && !withProcess_) RegisterTeardown();
        Detail::ContSubscription* raw = s.get();
        raw->id_ = this;
        raw->older_ = newest_;
        if (newest_) newest_->newer_ = raw;
        newest_ = raw;
        raw->keep_ = std::move(s);
    }

    // Drops every subscriber; the run calls it when it ends.
    void Teardown() noexcept override;

private:
    friend class ProcId;

    // Nothing subscribed, registered with the run or watching: ending it would change nothing.
    bool Bare() const noexcept { return !newest_ && !IsLinked() && !Watched(); }
    friend class Detail::ContSubscription;

    void Trigger(ContEvent ev, const Point& p);
    [[gnu::noinline]] void RegisterTeardown() noexcept;
    Disposable Subscribe(Ref<Detail::ContSubscription> s);

    const Run* run_;
    Detail::ContSubscription* newest_ = nullptr;
    union {
        ProcId* owner_ = nullptr;  // the process whose handler is in the slot; cleared by the process
        void* nextKept_;           // while its shared block waits for the next process (Renew ends it)
    };
    std::int32_t preemptionCount_ = 0;
    bool initiated_ = false;
    bool activated_ = false;

protected:
    // An identity that ended bare with its process in a shared block, made new for the next one.
    void Renew(const Run* run) noexcept {
        run_ = run;
        owner_ = nullptr;
        preemptionCount_ = 0;
        initiated_ = false;
        activated_ = false;
        withProcess_ = run != nullptr;
    }
    const Run* RunOf() const noexcept { return run_; }
    void* NextKept() const noexcept { return nextKept_; }
    void SetNextKept(void* next) noexcept { nextKept_ = next; }

    // Set while the process of a shared block is alive and registered with the run: its teardown
    // drops these subscribers too, so subscribing registers nothing more.
    bool withProcess_ = false;
};

namespace Detail {

inline void ContSubscription::Unlink() noexcept {
    if (!keep_) return;
    ContId* id = id_;
    if (newer_)
        newer_->older_ = older_;
    else
        id->newest_ = older_;
    if (older_) older_->newer_ = newer_;
    newer_ = older_ = nullptr;
    id_ = nullptr;
    // Letting go may destroy this subscription: nothing below touches it.
    Ref<ContSubscription> keep = std::move(keep_);
}

}  // namespace Detail

}  // namespace Simulation::Quendel
