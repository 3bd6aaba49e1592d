#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "ContId.h"
#include "ContParams.h"
#include "Run.h"

namespace Simulation::Quendel {

// The identity of a running process: how it is suspended, so that others can resume, interrupt,
// preempt or cancel it. Equality is identity; it is always held by a shared pointer.
//
// A transact moves in one process of its own: the process keeps its one live continuation here
// while it holds or is passive, or in the wait of a resource (a facility's chain) while it waits
// there; in a flat block chain that continuation is the transact's frame, which resumes the chain
// at its next step.
//
// A suspended process is kept alive by the continuation stored in ReactCont or InterruptCont,
// which refers back to it; resuming clears the field. Its continuation identity only points back
// through a slot that this object clears when it dies. A process still suspended when the run
// ends has its fields cleared by the run's teardown.
class ProcId : public LocalTeardown {
    struct Token {
        explicit Token() = default;
    };

protected:
    // For an identity that shares its pooled block with its continuation identity.
    explicit ProcId(Ref<::Simulation::Quendel::ContId> id) noexcept : ContId(std::move(id)) {}
    // True when only this identity holds its continuation identity and that one is bare.
    bool HoldsBareContId() const noexcept { return ContId->UseCount() == 1 && ContId->Bare(); }

public:
    ProcId(Token, Ref<::Simulation::Quendel::ContId> id) : ContId(std::move(id)) {}
    ~ProcId() override;

    // A new identity with a new continuation identity, registered with the run for teardown.
    static Ref<ProcId> New(const Run* run);
    // As New, and sets top to the top-level continuation of the new identity's chain.
    static Ref<ProcId> NewTopLevel(const Run* run, ContParams<Unit>& top) {
        return Ref<ProcId>::Adopt(NewTopLevelCounted(run, top));
    }
    // Each invocation makes a new identity.
    static Simulation<Ref<ProcId>> Create();

    bool Started = false;
    bool Interrupted = false;
    std::int32_t ReactPriority = 0;
    std::optional<ContParams<Unit>> ReactCont;      // set while passive
    std::optional<ContParams<Unit>> InterruptCont;  // set while holding
    double InterruptTime = 0.0;
    std::int32_t InterruptVersion = 0;
    std::int32_t InterruptPriority = 0;
    const Ref<::Simulation::Quendel::ContId> ContId;

    // Drops a reference held by the run's own code (a hold's event). The last one ends an identity
    // that holds nothing at once, without the queue of deep destructions.
    static void ReleaseHeld(ProcId* pid) noexcept {
        if (pid->DropRef()) End(pid);
    }

    // Marks the identity started and attaches the process's handler of its chain's events.
    void Prepare(const Point& p) {
        // The handler belongs at the end of the chain's subscriptions: the slot is that place
        // unless someone subscribed before the process started.
        if (!Started && !ContId->newest_) {
            Started = true;
            ContId->owner_ = this;
            return;
        }
        PrepareSubscribed(p);
    }
    // Prepare for an identity that New or NewTopLevel gave just now: it is not started and nothing
    // can have subscribed to its chain yet, so the handler goes straight into the slot.
    void PrepareNew() noexcept {
        Started = true;
        ContId->owner_ = this;
    }

    void Teardown() noexcept override;

private:
    friend class ::Simulation::Quendel::ContId;
    // NewTopLevel with the reference already counted: its usual path then calls nothing.
    static ProcId* NewTopLevelCounted(const Run* run, ContParams<Unit>& top);
    [[gnu::noinline]] static void End(ProcId* pid) noexcept;
    void PrepareSubscribed(const Point& p);
    void OnContEvent(ContEvent ev, const Point& q);
};

}  // namespace Simulation::Quendel
