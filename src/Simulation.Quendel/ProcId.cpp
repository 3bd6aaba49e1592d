#include "ProcId.h"

#include <stdexcept>

#include "ProcModule.h"

namespace Simulation::Quendel {

Ref<ProcId> ProcId::New(const Run* run) {
    auto pid = MakeRef<ProcId>(Token{}, ::Simulation::Quendel::ContId::New(run));
    if (run) run->AddTeardown(*pid);
    return pid;
}

Simulation<Ref<ProcId>> ProcId::Create() {
    return Simulation<Ref<ProcId>>([](const Run& r) { return New(&r); });
}

ProcId::~ProcId() {
    if (ContId->owner_ == this) ContId->owner_ = nullptr;
}

void ProcId::Prepare(const Point& p) {
    if (Started) throw std::runtime_error(ProcModule::StartedAlreadyMessage);
    Started = true;
    // The handler belongs at the end of the chain's subscriptions: the slot is that place unless
    // someone subscribed before the process started.
    if (!ContId->newest_) {
        ContId->owner_ = this;
        return;
    }
    ContId->SubscribeAt(p, [weak = WeakRef<ProcId>(*this)](const ContEvent& ev, const Point& q) {
        if (auto self = weak.Lock()) self->OnContEvent(ev, q);
    });
}

void ProcId::OnContEvent(ContEvent ev, const Point& q) {
    switch (ev) {
        case ContEvent::ContCancellationInitiating:
            if (ContId->CancellationActivated()) {
                ProcModule::InterruptAt(*this, q);
                ProcModule::ReactivateAt(*this, q);
            }
            break;
        case ContEvent::ContPreemptionBeginning:
            ProcModule::Detail::Preempt(*this, q);
            break;
        case ContEvent::ContPreemptionEnding:
            break;
    }
}

void ProcId::Teardown() noexcept {
    // Dropping the continuations may drop the last other reference to this object: the run's
    // teardown holds it meanwhile.
    ReactCont.reset();
    InterruptCont.reset();
}

}  // namespace Simulation::Quendel
