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
    return "ContEvent";
}

namespace {
// The published signal of an identity: subscribing makes the identity's source when it has none.
class IdSignal final : public Detail::ISignal<ContEvent> {
public:
    explicit IdSignal(std::weak_ptr<ContId> id) : id_(std::move(id)) {}
    Disposable SubscribeAt(const Point& p, SignalHandler<ContEvent> handler) const override {
        auto id = id_.lock();
        if (!id) return Disposable::Empty();
        return id->SubscribeAt(p, std::move(handler));
    }

private:
    std::weak_ptr<ContId> id_;
};
}  // namespace

std::shared_ptr<ContId> ContId::New(const Run* run) { return std::make_shared<ContId>(Token{}, run); }

Simulation<std::shared_ptr<ContId>> ContId::Create() {
    return Simulation<std::shared_ptr<ContId>>([](const Run& r) { return New(&r); });
}

const std::shared_ptr<SignalSource<ContEvent>>& ContId::Source() {
    if (!source_) source_ = SignalSource<ContEvent>::New(run_);
    return source_;
}

Signal<ContEvent> ContId::Signal() {
    return ::Simulation::Quendel::Signal<ContEvent>(std::make_shared<const IdSignal>(weak_from_this()));
}

Disposable ContId::SubscribeAt(const Point& p, SignalHandler<ContEvent> handler) {
    return Source()->Publish().SubscribeAt(p, std::move(handler));
}

Disposable ContId::SubscribeCancellationAt(const Point& p, std::function<void(const Point&)> handler) {
    return SubscribeAt(p, [handler = std::move(handler)](const ContEvent& ev, const Point& q) {
        if (ev == ContEvent::ContCancellationInitiating) handler(q);
    });
}

Signal<Unit> ContId::CancellationInitiating() {
    return SignalModule::Filter_([](const ContEvent& ev) { return ev == ContEvent::ContCancellationInitiating; },
                                 Signal());
}

void ContId::Trigger(ContEvent ev, const Point& p) {
    auto self = shared_from_this();
    ProcId* owner = owner_;
    if (source_) {
        auto source = source_;
        source->TriggerAt(ev, p);
    }
    // A process that died or attached during the trigger is not called for this event.
    if (owner && owner_ == owner) {
        if (auto keep = owner->weak_from_this().lock()) Trampoline::Drive([&] { keep->OnContEvent(ev, p); });
    }
}

void ContId::InitiateCancellationAt(const Point& p) {
    if (initiated_) return;
    initiated_ = true;
    activated_ = true;
    Trigger(ContEvent::ContCancellationInitiating, p);
}

Eventive<Unit> ContId::InitiateCancellation() {
    return Eventive<Unit>([self = shared_from_this()](const Point& p) {
        self->InitiateCancellationAt(p);
        return Unit{};
    });
}

Eventive<bool> ContId::CancellationInitiated() {
    return Eventive<bool>([self = shared_from_this()](const Point&) { return self->initiated_; });
}

void ContId::BeginPreemptionAt(const Point& p) {
    if (initiated_) return;
    std::int32_t before = preemptionCount_;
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
    return Eventive<Unit>([self = shared_from_this()](const Point& p) {
        self->BeginPreemptionAt(p);
        return Unit{};
    });
}

Eventive<Unit> ContId::EndPreemption() {
    return Eventive<Unit>([self = shared_from_this()](const Point& p) {
        self->EndPreemptionAt(p);
        return Unit{};
    });
}

Eventive<bool> ContId::PreemptionBegun() {
    return Eventive<bool>([self = shared_from_this()](const Point&) { return self->preemptionCount_ > 0; });
}

Disposable ContId::BindAt(const Point& p, const std::vector<std::shared_ptr<ContId>>& others) {
    std::vector<Disposable> links;
    links.reserve(others.size() * 2);
    for (const auto& y : others)
        links.push_back(SubscribeCancellationAt(p, [weak = std::weak_ptr<ContId>(y)](const Point& q) {
            if (auto other = weak.lock()) other->InitiateCancellationAt(q);
        }));
    for (const auto& y : others)
        links.push_back(y->SubscribeCancellationAt(p, [weak = weak_from_this()](const Point& q) {
            if (auto self = weak.lock()) self->InitiateCancellationAt(q);
        }));
    return Disposable([links = std::move(links)] {
        for (const auto& d : links) d.Dispose();
    });
}

Eventive<Disposable> ContId::Bind(std::vector<std::shared_ptr<ContId>> others) {
    return Eventive<Disposable>(
        [self = shared_from_this(), others = std::move(others)](const Point& p) { return self->BindAt(p, others); });
}

}  // namespace Simulation::Quendel
