/*
 * Keeps the cancellation and preemption state of a continuation chain and delivers its changes to
 * subscribers. Subscribe links a wrapped handler into the identity's list and returns a disposable
 * that unlinks it. InitiateCancellationAt, BeginPreemptionAt and EndPreemptionAt update the state
 * first and then call Trigger, which runs through a snapshot of the list and afterwards calls the
 * owning process. The eventive forms hold a reference to the identity and defer to the same state
 * when they run.
 */
#include "ContId.h"

#include "ProcId.h"
#include "platform/Checked.h"

namespace Simulation::Quendel {

using Tarnwell::Checked::WrapAdd;

std::string ToText(ContEvent ev) {
    switch (ev) {
        case ContEvent::ContCancellationInitiating:
            return "ContCancellationInitiating";
        case ContEvent::ContPreemptionBeginning:
            return "ContPreemptionBeginning";
        case ContEvent::ContPreemptionEnding:
            return "ContPreemptionEnding";
    }
    // Reached for a value outside the enumerators, such as 7 cast to ContEvent.
    return "ContEvent";
}

namespace {
// The published signal of an identity: it subscribes to the identity while the identity lives.
class IdSignal final : public Detail::ISignal<ContEvent> {
public:
    explicit IdSignal(WeakRef<ContId> id) : id_(std::move(id)) {}
    Disposable SubscribeAt(const Point& p, SignalHandler<ContEvent> handler) const override {
        auto id = id_.Lock();
        // With the identity gone no event can come, so the subscriber gets an empty disposable and
        // no error.
        if (!id) return Disposable::Empty();
        return id->SubscribeAt(p, std::move(handler));
    }

private:
    WeakRef<ContId> id_;
};
}  // namespace

namespace {

// A handler of every event.
class HandlerSubscription final : public Detail::ContSubscription {
public:
    explicit HandlerSubscription(SignalHandler<ContEvent> handler) : handler_(std::move(handler)) {}
    void Hear(ContEvent ev, const Point& p) override { handler_(ev, p); }

private:
    SignalHandler<ContEvent> handler_;
};

// A handler of the cancellation only.
class CancellationSubscription final : public Detail::ContSubscription {
public:
    explicit CancellationSubscription(std::function<void(const Point&)> handler) : handler_(std::move(handler)) {}
    void Hear(ContEvent ev, const Point& p) override {
        if (ev == ContEvent::ContCancellationInitiating) handler_(p);
    }

private:
    std::function<void(const Point&)> handler_;
};

}  // namespace

Ref<ContId> ContId::New(const Run* run) { return MakeRef<ContId>(Token{}, run); }

Simulation<Ref<ContId>> ContId::Create() {
    return Simulation<Ref<ContId>>([](const Run& r) { return New(&r); });
}

ContId::~ContId() { Teardown(); }

// A linked subscription holds itself through keep_, so it would outlive the identity with a
// dangling id_ if it were not unlinked here. Unlink moves newest_ on to the next older one, which
// ends the loop.
void ContId::Teardown() noexcept {
    while (newest_) newest_->Unlink();
}

void ContId::RegisterTeardown() noexcept { run_->AddTeardown(*this); }

Disposable ContId::Subscribe(Ref<Detail::ContSubscription> s) {
    // Taken before s is moved away. Being weak, the disposable does not prolong the subscription,
    // and disposing again, or after a teardown, finds it dead or already unlinked and does
    // nothing.
    WeakRef<Detail::ContSubscription> weak(s);
    Attach(std::move(s));
    return Disposable([weak = std::move(weak)] {
        if (auto subscription = weak.Lock()) subscription->Unlink();
    });
}

Signal<ContEvent> ContId::Signal() {
    return ::Simulation::Quendel::Signal<ContEvent>(std::make_shared<const IdSignal>(WeakRef<ContId>(*this)));
}

Disposable ContId::SubscribeAt(const Point&, SignalHandler<ContEvent> handler) {
    return Subscribe(MakeRef<HandlerSubscription>(std::move(handler)));
}

Disposable ContId::SubscribeCancellationAt(const Point&, std::function<void(const Point&)> handler) {
    return Subscribe(MakeRef<CancellationSubscription>(std::move(handler)));
}

Signal<Unit> ContId::CancellationInitiating() {
    return SignalModule::Filter_([](const ContEvent& ev) { return ev == ContEvent::ContCancellationInitiating; },
                                 Signal());
}

void ContId::Trigger(ContEvent ev, const Point& p) {
    // A handler may drop the last outside reference to this identity, and owner_ is still read
    // after the handlers.
    Ref<ContId> self(this);
    ProcId* owner = owner_;
    if (newest_) {
        // The subscribers of the moment, most recent first: whatever they subscribe or dispose
        // changes nothing for this trigger. An exception leaves at once.
        // Most lists are short and need no allocation for that.
        constexpr std::size_t Inline = 4;
        Ref<Detail::ContSubscription> first[Inline];
        std::vector<Ref<Detail::ContSubscription>> more;
        std::size_t count = 0;
        for (Detail::ContSubscription* s = newest_; s; s = s->older_, ++count) {
            // With six subscribers the first four go into first and the other two into more, so
            // index 5 is read back as more[1]. The copied references keep a subscription alive
            // even if an earlier handler unlinks it.
            if (count < Inline)
                first[count] = s->keep_;
            else
                more.push_back(s->keep_);
        }
        for (std::size_t i = 0; i < count; ++i) {
            Detail::ContSubscription& s = i < Inline ? *first[i] : *more[i - Inline];
            Trampoline::Drive([&] { s.Hear(ev, p); });
        }
    }
    // A process that died or attached during the trigger is not called for this event.
    if (owner && owner_ == owner) {
        // The slot is a plain pointer that counts nothing, so a process whose count has already
        // fallen to zero must not be referenced anew.
        if (owner->UseCount() > 0) {
            Ref<ProcId> keep(owner);
            Trampoline::Drive([&] { keep->OnContEvent(ev, p); });
        }
    }
}

void ContId::InitiateCancellationAt(const Point& p) {
    if (initiated_) return;
    // Set before the trigger: two bound identities cancel each other, and the call that comes back
    // must stop at the check above.
    initiated_ = true;
    activated_ = true;
    Trigger(ContEvent::ContCancellationInitiating, p);
}

Eventive<Unit> ContId::InitiateCancellation() {
    return Eventive<Unit>([self = Ref<ContId>(this)](const Point& p) {
        self->InitiateCancellationAt(p);
        return Unit{};
    });
}

Eventive<bool> ContId::CancellationInitiated() {
    return Eventive<bool>([self = Ref<ContId>(this)](const Point&) { return self->initiated_; });
}

void ContId::BeginPreemptionAt(const Point& p) {
    if (initiated_) return;
    std::int32_t before = preemptionCount_;
    // The count changes before the announcement, so handlers already see the new state. Two nested
    // begins and ends go 0, 1, 2, 1, 0, and just the steps 0 to 1 and 1 to 0 trigger.
    preemptionCount_ = WrapAdd(before, 1);
    if (before == 0) Trigger(ContEvent::ContPreemptionBeginning, p);
}

void ContId::EndPreemptionAt(const Point& p) {
    if (initiated_) return;
    std::int32_t before = preemptionCount_;
    preemptionCount_ = WrapAdd(before, -1);
    if (before == 1) Trigger(ContEvent::ContPreemptionEnding, p);
}

Eventive<Unit> ContId::BeginPreemption() {
    return Eventive<Unit>([self = Ref<ContId>(this)](const Point& p) {
        self->BeginPreemptionAt(p);
        return Unit{};
    });
}

Eventive<Unit> ContId::EndPreemption() {
    return Eventive<Unit>([self = Ref<ContId>(this)](const Point& p) {
        self->EndPreemptionAt(p);
        return Unit{};
    });
}

Eventive<bool> ContId::PreemptionBegun() {
    return Eventive<bool>([self = Ref<ContId>(this)](const Point&) { return self->preemptionCount_ > 0; });
}

Disposable ContId::BindAt(const Point& p, const std::vector<Ref<ContId>>& others) {
    std::vector<Disposable> links;
    // Two links for each other identity, one each way: three others give six.
    links.reserve(others.size() * 2);
    for (const auto& y : others)
        links.push_back(SubscribeCancellationAt(p, [weak = WeakRef<ContId>(y)](const Point& q) {
            if (auto other = weak.Lock()) other->InitiateCancellationAt(q);
        }));
    for (const auto& y : others)
        links.push_back(y->SubscribeCancellationAt(p, [weak = WeakRef<ContId>(*this)](const Point& q) {
            if (auto self = weak.Lock()) self->InitiateCancellationAt(q);
        }));
    return Disposable([links = std::move(links)] {
        for (const auto& d : links) d.Dispose();
    });
}

Eventive<Disposable> ContId::Bind(std::vector<Ref<ContId>> others) {
    // The eventive keeps the others alive until it is dropped, while the links it makes hold them
    // weakly. Each run adds a fresh set of links with its own disposable.
    return Eventive<Disposable>(
        [self = Ref<ContId>(this), others = std::move(others)](const Point& p) { return self->BindAt(p, others); });
}

}  // namespace Simulation::Quendel
