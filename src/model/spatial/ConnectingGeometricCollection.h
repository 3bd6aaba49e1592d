#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>

#include "model/connecting/IConnectable.h"
#include "model/connecting/IConnectableComponent.h"
#include "model/connecting/IConnecting.h"
#include "model/connecting/IConnectingComponent.h"
#include "model/events/Event.h"
#include "model/geometry/IMovable.h"
#include "model/spatial/GeometricElement.h"
#include "model/spatial/WrappingGeometricCollection.h"
#include "platform/Prefetch.h"

namespace Tarnwell::Diagrams::Geometric {

// Wraps a collection (which must outlive it) and brokers connections: when a connector held
// here asks, it offers the connectable elements under the connector's end, top-most first,
// and keeps the one pair that both sides accepted until it is verified away, closed or
// replaced. The pair refers to its two sides without owning them and forgets a side that is
// destroyed.
template <class E>
class ConnectingGeometricCollection final : public WrappingGeometricCollection<E> {
public:
    using IConnecting = Tarnwell::Geometric::Connecting::IConnecting;
    using IConnectable = Tarnwell::Geometric::Connecting::IConnectable;
    using IConnectingComponent = Tarnwell::Geometric::Connecting::IConnectingComponent;
    using IConnectableComponent = Tarnwell::Geometric::Connecting::IConnectableComponent;

    explicit ConnectingGeometricCollection(IGeometricCollection<E>& inner) : WrappingGeometricCollection<E>(inner) {
        for (const E& e : inner.Elements().ToVector()) Attach(e);
    }

    // The pending pair, if any.
    IConnecting* PendingConnecting() const { return pending_ ? pending_->Connecting : nullptr; }
    std::optional<E> PendingConnectable() const {
        return pending_ ? std::optional<E>(pending_->Connectable) : std::nullopt;
    }

private:
    using WrappingGeometricCollection<E>::inner_;

    struct Pending {
        IConnecting* Connecting;
        std::weak_ptr<const char> ConnectingAlive;
        E Connectable;
        std::weak_ptr<const char> ConnectableAlive;
    };

    void Attach(const E& e) override {
        auto* component = As<IConnectingComponent>(e);
        if (component == nullptr) return;
        auto [it, fresh] = attachments_.try_emplace(IdentityOf(e));
        if (!fresh) return;
        IConnecting* c = &component->Connecting();
        auto on = [c](auto add, auto remove, auto fn) {
            return Events::Subscribe<Events::EventArgs, IConnecting>(*c, add, remove,
                                                                     [fn, c](Events::EventArgs&) { fn(*c); });
        };
        it->second[0] = on(&IConnecting::AddConnectionRequested, &IConnecting::RemoveConnectionRequested,
                           [this](IConnecting& s) { OnConnectionRequested(s); });
        it->second[1] = on(&IConnecting::AddConnectionVerified, &IConnecting::RemoveConnectionVerified,
                           [this](IConnecting& s) { OnConnectionVerified(s); });
        it->second[2] = on(&IConnecting::AddConnectionClosed, &IConnecting::RemoveConnectionClosed,
                           [this](IConnecting&) { Disconnect(); });
    }
    void AttachRange(std::span<const E> es) override {
        WalkAhead<8>(es.size(), 64, [&](std::size_t i) { return &GeometricOf(es[i]); },
                     [&](std::size_t i) { Attach(es[i]); });
    }
    // The pending pair stays as it is.
    void Detach(const E& e) override {
        auto it = attachments_.find(IdentityOf(e));
        if (it == attachments_.end()) return;
        auto subscriptions = std::move(it->second);
        attachments_.erase(it);
        for (auto& s : subscriptions) s.Reset();
    }
    void DetachRange(std::span<const E> es, bool) override {
        for (const E& e : es) Detach(e);
    }

    void OnConnectionRequested(IConnecting& c) {
        Disconnect();
        Rect r = Rect::FromRectangle(c.Connector());
        for (const E& e : inner_->Intersect(SelectOrder::DescendingByZ, r)) {
            auto* component = As<IConnectableComponent>(e);
            if (component == nullptr) continue;
            IConnectable& k = component->Connectable();
            // A shape that is being dragged itself is no candidate.
            // One never dragged has no mover, and asking for it would make one.
            if (auto* movable = dynamic_cast<IMovable*>(&k))
                if (const IMovingTarget* mover = movable->ExistingMover(); mover && mover->Phase() != MovingPhase::Zero)
                    continue;
            if (c.Connect(k)) {
                if (k.Connect(c)) {
                    pending_ = Pending{&c, c.Lifetime().Watch(), e, GeometricOf(e).Lifetime().Watch()};
                    return;
                }
                // The connector took the shape but the shape refused: undo the half.
                c.Disconnect(k);
            }
        }
    }

    void OnConnectionVerified(IConnecting& c) {
        if (!pending_) return;
        if (!pending_->ConnectableAlive.expired() &&
            GeometricOf(pending_->Connectable).Intersects(Rect::FromRectangle(c.Connector())))
            return;
        Disconnect();
    }

    // Drops the pending pair, telling the connectable side first, then the connecting side.
    void Disconnect() {
        if (!pending_) return;
        Pending p = std::move(*pending_);
        pending_.reset();
        if (p.ConnectingAlive.expired() || p.ConnectableAlive.expired()) return;
        IConnectable& k = As<IConnectableComponent>(p.Connectable)->Connectable();
        k.Disconnect(*p.Connecting);
        p.Connecting->Disconnect(k);
    }

    std::optional<Pending> pending_;
    std::unordered_map<const void*, std::array<Events::Subscription, 3>> attachments_;
};

}  // namespace Tarnwell::Diagrams::Geometric
