#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Computation.h"
#include "Disposable.h"
#include "Signal.h"

namespace Simulation::Quendel {

class ProcId;

// What a continuation chain announces through its identity.
enum class ContEvent : std::int32_t {
    ContCancellationInitiating = 0,
    ContPreemptionBeginning = 1,
    ContPreemptionEnding = 2,
};

std::string ToText(ContEvent ev);

// The identity of a continuation chain: its cancellation and preemption state, announced as a
// signal. One per process identity, shared by every continuation of that process.
//
// Most chains are never cancelled or preempted and nobody listens to them, so the signal source
// is made on the first subscription. The handler of the process that owns the identity sits in a
// slot of its own, called after the subscribed handlers as the oldest subscription is; the owner
// clears the slot when it dies, so the identity never holds its process.
class ContId final : public std::enable_shared_from_this<ContId> {
    struct Token {
        explicit Token() = default;
    };

public:
    ContId(Token, const Run* run) : run_(run) {}
    ContId(const ContId&) = delete;
    ContId& operator=(const ContId&) = delete;

    // A new identity; its signal source, once made, belongs to the run.
    static std::shared_ptr<ContId> New(const Run* run);
    // Each invocation makes a new identity.
    static Simulation<std::shared_ptr<ContId>> Create();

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
    Eventive<Disposable> Bind(std::vector<std::shared_ptr<ContId>> others);
    Disposable BindAt(const Point& p, const std::vector<std::shared_ptr<ContId>>& others);

private:
    friend class ProcId;

    void Trigger(ContEvent ev, const Point& p);
    const std::shared_ptr<SignalSource<ContEvent>>& Source();

    const Run* run_;
    std::shared_ptr<SignalSource<ContEvent>> source_;
    ProcId* owner_ = nullptr;  // the process whose handler is in the slot; cleared by the process
    std::int32_t preemptionCount_ = 0;
    bool initiated_ = false;
    bool activated_ = false;
};

}  // namespace Simulation::Quendel
