#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/events/Event.h"
#include "model/geometry/IBounded.h"
#include "model/geometry/IMovable.h"
#include "model/geometry/MovingBulk.h"
#include "model/spatial/BoundsBatch.h"
#include "model/spatial/GeometricElement.h"
#include "model/spatial/WrappingGeometricCollection.h"
#include "platform/Containers.h"
#include "platform/Prefetch.h"
#include "platform/ProbedSlots.h"

namespace Tarnwell::Diagrams::Geometric {

// Wraps a collection (which must outlive it) and keeps the union of its elements' bounds
// incrementally. Only terminal elements, those touching the edge of the bounds, can shrink
// them, so only their moves and removals recompute; while a drag commits (movers between
// Update and Commit) or a batch is open (BoundsBatch) those recomputations wait for the last
// Commit and the batch's end and run once.
template <class E>
class BoundedGeometricCollection final : public WrappingGeometricCollection<E>, public IBounded, private IDeferredBounds {
public:
    explicit BoundedGeometricCollection(IGeometricCollection<E>& inner) : WrappingGeometricCollection<E>(inner) {
        auto elements = inner.Elements().ToVector();
        AttachRange(elements);
    }
    ~BoundedGeometricCollection() { BoundsBatch::Withdraw(*this); }

    // IBounded: (0, 0, 0, 0) while no element with a non-empty size was seen.
    Rect Bounds() const override { return bounds_; }
    void AddBoundsChanged(const EventHandler& h) override { boundsChanged_ += h; }
    void RemoveBoundsChanged(const EventHandler& h) override { boundsChanged_ -= h; }
    const Events::Lifetime& Lifetime() const override { return lifetime_; }
    bool IsDefined() const { return defined_; }


private:
    using WrappingGeometricCollection<E>::inner_;

    // What the collection holds of a member, at the member's slot: its subscriptions, and
    // whether its mover entered Update and has not reached Commit yet.
    struct Attachment {
        Events::Subscription Bounds;
        Events::Subscription Phase;
        bool Updating = false;
    };
    // A member's slot by its identity, in probed slots: a whole diagram attaches without an
    // allocation per member.
    struct Place {
        const void* Id = nullptr;
        std::size_t Slot = 0;
        bool Taken() const { return Id != nullptr; }
        std::size_t Hash() const { return AddressHash(Id); }
    };
    struct SameId {
        const void* id;
        bool operator()(const Place& p) const { return p.Id == id; }
    };
    const Place* PlaceOf(const void* id) const {
        const Place* place = places_.Find(AddressHash(id), SameId{id});
        return place && place->Taken() ? place : nullptr;
    }
    // An element and its bounds as its last change reported them, or a free slot. A
    // recomputation after a mass move walks these in a row instead of tens of thousands of
    // attachments and elements all over the heap.
    struct Kept {
        const void* Id = nullptr;
        Rect Last;
    };

    static bool IsEmpty(const Rect& r) { return r.Width == 0 && r.Height == 0; }
    bool IsTerminal(const Rect& r) const {
        return !IsEmpty(r) && (r.X <= bounds_.X || r.Y <= bounds_.Y || r.X + r.Width >= bounds_.X + bounds_.Width ||
                               r.Y + r.Height >= bounds_.Y + bounds_.Height);
    }
    void Grow(const Rect& b) {
        if (defined_) {
            bounds_ = bounds_.Union(b);
        } else {
            bounds_ = b;
            defined_ = true;
        }
    }
    void Raise() {
        Events::EventArgs e;
        boundsChanged_.Invoke(e);
    }

    // Bounds and boundary from scratch, then the event. Both walk the bounds kept for the
    // members in place, not through the collection, whose spatial order may still wait to be
    // settled: a copy of them would be as large as the table and read once.
    void Recompute() {
        bounds_ = Rect();
        defined_ = false;
        for (const Kept& k : slots_)
            if (k.Id != nullptr && !IsEmpty(k.Last)) Grow(k.Last);
        RebuildBoundary();
        Raise();
    }
    void RebuildBoundary() {
        boundary_.clear();
        for (const Kept& k : slots_)
            if (k.Id != nullptr && IsTerminal(k.Last)) boundary_.insert(k.Id);
    }

    void AttachHandlers(const E& e) {
        const void* id = IdentityOf(e);
        Place& place = places_.ForInsert(AddressHash(id), SameId{id});
        if (place.Taken()) return;
        std::size_t slot = slots_.size();
        if (!freeSlots_.empty()) {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            slots_.emplace_back();
            attached_.emplace_back();
        }
        place = {id, slot};
        places_.Filled();
        slots_[slot] = {id, BoundedOf(e).Bounds()};
        Attachment& attachment = attached_[slot];
        // The slot stays the element's until it leaves, and the subscription goes with it.
        attachment.Bounds = Events::Subscribe<Events::EventArgs, IBounded>(
            BoundedOf(e), &IBounded::AddBoundsChanged, &IBounded::RemoveBoundsChanged,
            [this, e, slot](Events::EventArgs&) {
                const Rect b = BoundedOf(e).Bounds();
                slots_[slot].Last = b;
                OnItemBoundsChanged(e, b);
            });
        if (IMovable* movable = As<IMovable>(e)) {
            if (IMovingTarget* mover = movable->ExistingMover()) {
                attachment.Phase = WatchPhases(id, *mover);
            } else {
                // A member never dragged has no mover to watch yet: one handler, shared by all
                // of them, waits for it to be made.
                movable->AddMoverMade(moverMade_);
                attachment.Phase = Events::Subscription(BoundedOf(e).Lifetime().Watch(),
                                                        [movable, h = moverMade_] { movable->RemoveMoverMade(h); });
            }
        }
    }
    Events::Subscription WatchPhases(const void* id, IMovingTarget& mover) {
        IMovingTarget* m = &mover;
        return Events::Subscribe<Events::EventArgs, IMovingTarget>(
            mover, &IMovingTarget::AddPhaseChanged, &IMovingTarget::RemovePhaseChanged,
            [this, id, m](Events::EventArgs&) { OnMoverPhaseChanged(id, *m); });
    }
    // A member's mover made by its first drag: its phases are watched from then on, in place of
    // the wait. A member is known by its address as IGeometric (IdentityOf).
    void OnMoverMade(MoverMadeEventArgs& made) {
        const void* id = dynamic_cast<const IGeometric*>(&made.Element);
        const Place* place = PlaceOf(id);
        if (place == nullptr) return;
        attached_[place->Slot].Phase = WatchPhases(id, made.Mover);
    }
    // Drops the handlers; a mover still counted as updating stops counting.
    void DetachHandlers(const E& e) {
        const Place* place = PlaceOf(IdentityOf(e));
        if (place == nullptr) return;
        const std::size_t slot = place->Slot;
        Attachment& attachment = attached_[slot];
        const bool updating = attachment.Updating;
        slots_[slot] = {};
        freeSlots_.push_back(slot);
        places_.Erase(*place);
        attachment.Phase.Reset();
        attachment.Bounds.Reset();
        attachment.Updating = false;
        if (updating) --updating_;
        // The last member gone: a collection emptied after a large diagram keeps none of its room.
        if (places_.Count() == 0) {
            std::vector<Kept>().swap(slots_);
            std::vector<Attachment>().swap(attached_);
            std::vector<std::size_t>().swap(freeSlots_);
        }
    }
    // After detaching: a deferred recomputation whose last drag left with a member runs now,
    // unless a batch is open.
    bool RunDeferredIfIdle() {
        if (updating_ > 0 || !deferred_) return false;
        if (BoundsBatch::IsOpen()) {
            BoundsBatch::Enlist(*this);
            return false;
        }
        deferred_ = false;
        Recompute();
        return true;
    }
    // Recomputes now, or after the drag or the batch.
    void RecomputeOrDefer() {
        if (updating_ > 0 || BoundsBatch::IsOpen()) {
            deferred_ = true;
            if (BoundsBatch::IsOpen()) BoundsBatch::Enlist(*this);
            return;
        }
        Recompute();
    }
    void FlushBounds() override {
        if (!deferred_ || updating_ > 0) return;
        deferred_ = false;
        Recompute();
    }

    void Attach(const E& e) override {
        AttachHandlers(e);
        if (deferred_) return;
        Rect b = BoundedOf(e).Bounds();
        if (IsEmpty(b)) return;
        if (defined_ && !IsTerminal(b)) return;
        boundary_.insert(IdentityOf(e));
        Grow(b);
        Raise();
    }
    void AttachRange(std::span<const E> es) override {
        bool rebuild = false, changed = false;
        // A whole diagram arrives as one range: its table grows once, not step by step.
        places_.Reserve(places_.Count() + es.size());
        if (const std::size_t want = slots_.size() + es.size(); want > slots_.capacity()) {
            slots_.reserve(std::max(want, slots_.capacity() * 2));
            attached_.reserve(slots_.capacity());
        }
        WalkAhead<8>(es.size(), 3 * 64, [&](std::size_t i) { return &BoundedOf(es[i]); }, [&](std::size_t i) {
            const E& e = es[i];
            AttachHandlers(e);
            if (deferred_) return;
            Rect b = BoundedOf(e).Bounds();
            if (IsEmpty(b)) return;
            if (defined_) {
                if (!IsTerminal(b)) return;
                bounds_ = bounds_.Union(b);
                rebuild = true;
            } else {
                Grow(b);
                boundary_.insert(IdentityOf(e));
            }
            changed = true;
        });
        if (rebuild) RebuildBoundary();
        if (changed) Raise();
    }
    void Detach(const E& e) override {
        DetachHandlers(e);
        if (RunDeferredIfIdle() || deferred_) return;
        if (boundary_.contains(IdentityOf(e))) RecomputeOrDefer();
    }
    void DetachRange(std::span<const E> es, bool indexable) override {
        // The members lie all over the heap: a few ahead, their places, then their attachments
        // and their own memory (by address alone: a member may be gone) are on their way into
        // the cache while one leaves.
        constexpr std::size_t Ahead = 4;
        for (std::size_t i = 0; i < es.size(); ++i) {
            if (i + 2 * Ahead < es.size()) places_.Prefetch(AddressHash(IdentityOf(es[i + 2 * Ahead])));
            if (i + Ahead < es.size()) {
                if (const Place* place = PlaceOf(IdentityOf(es[i + Ahead])))
                    PrefetchLines(&attached_[place->Slot], sizeof(Attachment));
                PrefetchLines(&BoundedOf(es[i + Ahead]), 2 * 64);
            }
            DetachHandlers(es[i]);
        }
        if (RunDeferredIfIdle() || deferred_) return;
        if (indexable && es.size() * 4 >= static_cast<std::size_t>(inner_->Count())) {
            RecomputeOrDefer();
            return;
        }
        for (const E& e : es) {
            if (boundary_.contains(IdentityOf(e))) {
                RecomputeOrDefer();
                return;
            }
        }
    }

    void OnItemBoundsChanged(const E& e, const Rect b) {
        if (deferred_) return;
        if (boundary_.contains(IdentityOf(e))) {
            RecomputeOrDefer();
            return;
        }
        if (!IsTerminal(b)) return;
        boundary_.insert(IdentityOf(e));
        Grow(b);
        Raise();
    }
    void OnMoverPhaseChanged(const void* id, IMovingTarget& mover) {
        // Only two of a drag's phases count; the mover raising it is at hand, its attachment
        // is one lookup away for each of tens of thousands of moved nodes.
        MovingPhase phase = mover.Phase();
        if (phase != MovingPhase::Update && phase != MovingPhase::Commit) return;
        // No member counted as updating: a Commit has nothing to take back.
        if (phase == MovingPhase::Commit && updating_ == 0) return;
        // The batch defers the recomputation until the bulk has committed every mover it updated.
        if (phase == MovingPhase::Update && MovingBulk::IsOpen() && BoundsBatch::IsOpen()) return;
        const Place* place = PlaceOf(id);
        if (place == nullptr) return;
        Attachment& attachment = attached_[place->Slot];
        if (phase == MovingPhase::Update && !attachment.Updating) {
            attachment.Updating = true;
            ++updating_;
        } else if (phase == MovingPhase::Commit && attachment.Updating) {
            attachment.Updating = false;
            --updating_;
            RunDeferredIfIdle();
        }
    }

    Rect bounds_;
    bool defined_ = false;
    std::unordered_set<const void*> boundary_;
    std::int32_t updating_ = 0;
    bool deferred_ = false;
    Events::Multicast<Events::EventArgs> boundsChanged_;
    Events::Lifetime lifetime_;
    const MoverMadeHandler moverMade_{[this](MoverMadeEventArgs& made) { OnMoverMade(made); }};
    ProbedSlots<Place> places_;
    std::vector<Kept> slots_;
    // At the same places as slots_.
    std::vector<Attachment> attached_;
    std::vector<std::size_t> freeSlots_;
};

}  // namespace Tarnwell::Diagrams::Geometric
