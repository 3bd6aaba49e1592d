#include "CompSystem.h"

#include <algorithm>
#include <cassert>

#include "CompBranch.h"
#include "CompDomain.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/units/UnitInternals.h"
#include "platform/Prefetch.h"

namespace Tarnwell::Lang::Computations {

namespace {
constexpr const char* ForegroundMessage = "The modeling system is in a foreground computing state.";
constexpr const char* BackgroundMessage = "The modeling system is in a background computing state.";
constexpr std::size_t SlotChunk = 256;

// SystemUnit is the one class derived from CompUnit, so every unit is one: a plain cast serves
// (a checked cross cast per removed link cost more than the rest of the removal).
SystemUnit& AsSystemUnit(CompUnit& u) {
    assert(dynamic_cast<SystemUnit*>(&u) != nullptr);
    return static_cast<SystemUnit&>(u);
}
}  // namespace

CompSystem::CompSystem() : units_(*this, 0), collectedUnits_(*this, 0), candidates_(*this, 1) {}

// Units go first: nothing of theirs refers back on destruction, and every slot lives in the chunks.
CompSystem::~CompSystem() {
    tombstones_.clear();
    unitArena_.clear();
    branchArena_.clear();
    spaceArena_.clear();
    domainArena_.clear();
}

void CompSystem::Start() { rootDomain_ = AddDomain(CreateDomain()); }

std::unique_ptr<CompDomain> CompSystem::CreateDomain() { return std::make_unique<CompDomain>(*this, nullptr); }

CompDomain* CompSystem::AddDomain(std::unique_ptr<CompDomain> domain) {
    if (!domain || &domain->System() != this) ThrowInvalidState();
    CompDomain* raw = domain.get();
    domainArena_.push_back(std::move(domain));
    std::unique_ptr<CompSpace> root = raw->CreateSpace();
    raw->rootSpace_ = root.get();
    OwnSpace(std::move(root));
    return raw;
}

void CompSystem::OwnUnit(std::unique_ptr<CompUnit> unit) {
    if (!unit || unit->System() != this) ThrowInvalidState();
    unit->arenaIndex_ = static_cast<std::uint32_t>(unitArena_.size());
    CompSpace* home = unit->Space();
    unitArena_.push_back(std::move(unit));
    ++home->holders_;
}

void CompSystem::OwnSpace(std::unique_ptr<CompSpace> space) {
    if (!space || space->System() != this) ThrowInvalidState();
    space->arenaIndex_ = spaceArena_.size();
    CompSpace* s = space.get();
    spaceArena_.push_back(std::move(space));
    if (s->parent_) ++s->parent_->holders_;
    if (s->owner_ && s->owner_ != s) ++s->owner_->holders_;
}

// ---- freeing removed units

std::uint64_t CompSystem::PinSnapshot() {
    std::lock_guard lock(pinLock_);
    const std::uint64_t pin = epoch_;
    ++pins_[pin];
    ++epoch_;
    return pin;
}

void CompSystem::UnpinSnapshot(std::uint64_t pin) const {
    std::lock_guard lock(pinLock_);
    auto it = pins_.find(pin);
    if (it != pins_.end() && --it->second == 0) pins_.erase(it);
}

void CompSystem::Retire(CompUnit& u, CompSpace* home) {
    if (!home || !(home->reclaimable_ || u.freeWhenRemoved_)) return;
    std::uint64_t epoch;
    {
        std::lock_guard lock(pinLock_);
        epoch = epoch_;
    }
    tombstones_.push_back({nullptr, home, epoch, collections_});
    u.retired_ = true;
    const std::size_t i = u.arenaIndex_;
    tombstones_.back().Unit = std::move(unitArena_[i]);
    if (i + 1 != unitArena_.size()) {
        unitArena_[i] = std::move(unitArena_.back());
        unitArena_[i]->arenaIndex_ = static_cast<std::uint32_t>(i);
    }
    unitArena_.pop_back();
}

namespace {

// Whether every unit that u's own fields point at goes with it: its parent, children and
// initial companion or owner. A tombstone left behind must not point into freed memory.
bool LinksGoWith(const CompUnit& u, bool (*goes)(const CompUnit&)) {
    if (const CompUnit* p = u.Parent(); p && !goes(*p)) return false;
    for (const UnitRelation* r = u.FirstChildRelation(); r != u.ChildEnd(); r = r->Next)
        if (!goes(*r->Child)) return false;
    if (const CompUnit* i = u.InitialField(); i && i != &u && !goes(*i)) return false;
    if (const CompUnit* o = u.InitialOwner(); o && o != &u && !goes(*o)) return false;
    return true;
}

}  // namespace

template <typename F>
void CompSystem::ForEachTombstone(F&& f) {
    if (tombstones_.empty()) return;
    // What reclaiming reads of a unit: its links, its counts and its marks, from initial_ to
    // reclaim_.
    const CompUnit& any = *tombstones_.front().Unit;
    const auto* from = reinterpret_cast<const char*>(&any.initial_);
    const std::size_t bytes = static_cast<std::size_t>(reinterpret_cast<const char*>(&any.reclaim_) - from) + 1;
    WalkAhead<8>(
        tombstones_.size(), bytes, [&](std::size_t i) { return &tombstones_[i].Unit->initial_; },
        [&](std::size_t i) { f(tombstones_[i]); });
}

// Takes the mark reclaim_ from every tombstone linked to an unmarked unit, until nothing changes.
void CompSystem::SettleTombstoneMarks() {
    auto marked = [](const CompUnit& x) { return x.reclaim_; };
    for (bool changed = true; changed;) {
        changed = false;
        ForEachTombstone([&](Tombstone& t) {
            if (t.Unit->reclaim_ && !LinksGoWith(*t.Unit, marked)) {
                t.Unit->reclaim_ = false;
                changed = true;
            }
        });
    }
}

void CompSystem::ReclaimTombstones() {
    if (tombstones_.empty() || gcSuspension_ != 0 || deferralDepth_ != 0) return;
    // Room first: nothing below may fail half way. The arena grows geometrically: an exact size
    // here would copy every unit on each call that returns one.
    if (const std::size_t need = unitArena_.size() + tombstones_.size(); need > unitArena_.capacity())
        unitArena_.reserve(std::max(need, 2 * unitArena_.capacity()));
    std::vector<Tombstone> freed;
    freed.reserve(tombstones_.size());

    // Both markings settle only where some marks were given and some refused: every unit a
    // tombstone links to is a tombstone here (the first marking asks it of each, the second sees
    // only what the first kept, all linked among themselves), so with every tombstone marked no
    // mark can go.

    // A tombstone tied to a unit that is never freed (one of the model's own, or a principal of
    // partial copies), or held from outside the graph, is never freed either: it goes back to the
    // arena for good.
    std::size_t marked = 0;
    ForEachTombstone([&](Tombstone& t) {
        CompUnit& u = *t.Unit;
        u.reclaim_ = u.partialCount_ == 0 && u.principalPart_.Principal == nullptr && u.holds_ == 0 &&
                     LinksGoWith(u, [](const CompUnit& x) { return x.retired_; });
        marked += u.reclaim_;
    });
    if (marked != 0 && marked != tombstones_.size()) SettleTombstoneMarks();

    // Of the rest, those no pinned snapshot and no frame of the last collection can reach go;
    // their marks are made as the rest moves up.
    std::uint64_t oldestPin = UINT64_MAX;
    {
        std::lock_guard lock(pinLock_);
        if (!pins_.empty()) oldestPin = pins_.begin()->first;
    }
    std::size_t kept = 0;
    marked = 0;
    ForEachTombstone([&](Tombstone& t) {
        if (t.Unit->reclaim_) {
            t.Unit->reclaim_ = t.Epoch <= oldestPin && t.Collection < collections_;
            marked += t.Unit->reclaim_;
            tombstones_[kept++] = std::move(t);
            return;
        }
        t.Unit->retired_ = false;
        t.Unit->arenaIndex_ = static_cast<std::uint32_t>(unitArena_.size());
        unitArena_.push_back(std::move(t.Unit));
    });
    tombstones_.resize(kept);
    if (marked == 0) return;
    if (marked != kept) SettleTombstoneMarks();
    kept = 0;
    ForEachTombstone([&](Tombstone& t) {
        if (t.Unit->reclaim_)
            freed.push_back(std::move(t));
        else
            tombstones_[kept++] = std::move(t);
    });
    tombstones_.resize(kept);
    std::vector<CompSpace*> emptied;
    for (Tombstone& t : freed) {
        t.Unit.reset();
        ReleaseSpace(t.Home, emptied);
    }
    FreeEmptied(emptied);
}

void CompSystem::FreeEmptied(std::vector<CompSpace*>& emptied) {
    // Spaces left without units or sub-spaces go, and may leave their parents empty in turn.
    while (!emptied.empty()) {
        CompSpace* s = emptied.back();
        emptied.pop_back();
        CompSpace* parent = s->parent_;
        CompSpace* owner = s->owner_ != s ? s->owner_ : nullptr;
        FreeSpace(*s);
        ReleaseSpace(parent, emptied);
        ReleaseSpace(owner, emptied);
    }
}

void CompSystem::Abandon(CompSpace& space, CompUnit& unit) {
    space.MarkReclaimable();
    if (unit.retired_) return;
    // Removed by a collection: it stayed in the arena, under no system any more.
    if (unit.utilized_ && !unit.created_ && unit.system_ == nullptr)
        Retire(unit, &space);
    else
        unit.FreeWhenRemoved();
}

void CompSystem::Abandon(CompSpace& space) {
    space.MarkReclaimable();
    if (space.holders_ != 0) return;
    std::vector<CompSpace*> emptied{&space};
    FreeEmptied(emptied);
}

void CompSystem::ReclaimAll() {
    if (gcSuspension_ != 0 || deferralDepth_ != 0) return;
    if (candidates_.Count() != 0 || collectedUnits_.Count() != 0) Collect();
    // What the last collection removed counts as removed before this one, which has nothing
    // left to walk.
    ++collections_;
    ReclaimTombstones();
}

void CompSystem::ReleaseSpace(CompSpace* space, std::vector<CompSpace*>& emptied) {
    if (!space) return;
    if (--space->holders_ == 0 && space->reclaimable_) emptied.push_back(space);
}

void CompSystem::FreeSpace(CompSpace& space) {
    const std::size_t i = space.arenaIndex_;
    std::unique_ptr<CompSpace> gone = std::move(spaceArena_[i]);
    if (i + 1 != spaceArena_.size()) {
        spaceArena_[i] = std::move(spaceArena_.back());
        spaceArena_[i]->arenaIndex_ = i;
    }
    spaceArena_.pop_back();
}

DomainBranch* CompSystem::MakeBranch(CompUnit& root) {
    branchArena_.push_back(std::make_unique<DomainBranch>(root));
    return branchArena_.back().get();
}

UnitSlot* CompSystem::AllocateSlot() {
    if (!freeSlots_) {
        slotChunks_.push_back(std::make_unique<UnitSlot[]>(SlotChunk));
        UnitSlot* chunk = slotChunks_.back().get();
        for (std::size_t k = 0; k < SlotChunk; ++k) {
            chunk[k].NextIn = freeSlots_;
            freeSlots_ = &chunk[k];
        }
    }
    UnitSlot* s = freeSlots_;
    freeSlots_ = s->NextIn;
    *s = UnitSlot{};
    return s;
}

void CompSystem::FreeSlot(UnitSlot* slot) {
    *slot = UnitSlot{};
    slot->NextIn = freeSlots_;
    freeSlots_ = slot;
}

// ---- collection

void CompSystem::SuspendGC() {
    if (gcSuspension_++ != 0) return;
    try {
        OnGCSuspended();
    } catch (...) {
        --gcSuspension_;
        throw;
    }
}

void CompSystem::ResumeGC() {
    if (gcSuspension_ <= 0) ThrowInvalidState();
    if (--gcSuspension_ != 0) return;
    OnGCResumed();
    ForceGC();
}

void CompSystem::CallUnitCounterChanged(CompUnit& u) {
    OnUnitCounterChanged(u);
    if (u.Counter() == 0) candidates_.Add(AsSystemUnit(u));
}

void CompSystem::CallUnitLinkRemoved(CompUnit& input, CompUnit& u) {
    OnUnitLinkRemoved(input, u);
    if (input.Counter() == 0) candidates_.Add(AsSystemUnit(input));
}

void CompSystem::CallUnitChildRemoved(CompUnit& u, CompUnit& child) {
    OnUnitChildRemoved(u, child);
    if (u.Counter() == 0) candidates_.Add(AsSystemUnit(u));
    if (child.Counter() == 0) candidates_.Add(AsSystemUnit(child));
}

// ---- computing states and deferred operations

void CompSystem::SetForegroundComputing() {
    if (foregroundDepth_ != 0) throw InvalidOperationException(ForegroundMessage);
    ++deferralDepth_;
    foregroundDepth_ = 1;
    try {
        OnForegroundComputing();
    } catch (...) {
        foregroundDepth_ = 0;
        --deferralDepth_;
        throw;
    }
}

void CompSystem::SetForegroundComputed() {
    if (foregroundDepth_ != 1) throw InvalidOperationException(ForegroundMessage);
    foregroundDepth_ = 0;
    try {
        OnForegroundComputed();
    } catch (...) {
        --deferralDepth_;
        throw;
    }
    ResumeOperation();
}

void CompSystem::SetBackgroundComputing() {
    if (backgroundDepth_ != 0) throw InvalidOperationException(BackgroundMessage);
    ++deferralDepth_;
    backgroundDepth_ = 1;
    try {
        OnBackgroundComputing();
    } catch (...) {
        backgroundDepth_ = 0;
        --deferralDepth_;
        throw;
    }
}

void CompSystem::SetBackgroundComputed() {
    if (backgroundDepth_ != 1) throw InvalidOperationException(BackgroundMessage);
    backgroundDepth_ = 0;
    try {
        OnBackgroundComputed();
    } catch (...) {
        --deferralDepth_;
        throw;
    }
    ResumeOperation();
}

void CompSystem::AbandonForegroundComputing() {
    foregroundDepth_ = 0;
    --deferralDepth_;
}

void CompSystem::AbandonBackgroundComputing() {
    backgroundDepth_ = 0;
    --deferralDepth_;
}

void CompSystem::CreateOperation(const CompOperationPtr& op) {
    if (deferralDepth_ > 0) {
        operations_.Push(op);
        return;
    }
    op->Operate();
    OnOperationPerformed(op);
}

void CompSystem::ResumeOperation() {
    if (deferralDepth_ <= 0) ThrowInvalidState();
    // The depth goes down on every path; what a failing operation leaves queued runs at the next
    // outermost close.
    struct Lower {
        std::int32_t& depth;
        ~Lower() { --depth; }
    } lower{deferralDepth_};
    if (deferralDepth_ != 1) return;
    while (!operations_.Empty()) {
        CompOperationPtr op = operations_.Pop();
        op->Operate();
        OnOperationPerformed(op);
    }
}

// ---- hooks

void CompSystem::OnGCStarted() { Raise(CompModelEvent::GCStarted); }
void CompSystem::OnGCCompleted() { Raise(CompModelEvent::GCCompleted); }
void CompSystem::OnGCSuspended() { Raise(CompModelEvent::GCSuspended); }
void CompSystem::OnGCResumed() { Raise(CompModelEvent::GCResumed); }
void CompSystem::OnOperationPerformed(const CompOperationPtr& op) {
    CompModelEventArgs a{*this, CompModelEvent::OperationPerformed};
    a.Operation = op.get();
    a.System = this;
    Raise(a);
}
void CompSystem::OnForegroundComputing() { Raise(CompModelEvent::ForegroundComputing); }
void CompSystem::OnForegroundComputed() { Raise(CompModelEvent::ForegroundComputed); }
void CompSystem::OnBackgroundComputing() { Raise(CompModelEvent::BackgroundComputing); }
void CompSystem::OnBackgroundComputed() { Raise(CompModelEvent::BackgroundComputed); }

void CompSystem::OnUnitOperationStarted(CompUnit& u) {
    ++deferralDepth_;
    try {
        CompGraph::OnUnitOperationStarted(u);
    } catch (...) {
        --deferralDepth_;
        throw;
    }
}

void CompSystem::OnUnitOperationCreated(CompUnit& u, const CompOperationPtr& op) {
    CompGraph::OnUnitOperationCreated(u, op);
    CreateOperation(op);
}

void CompSystem::OnUnitOperationCompleted(CompUnit& u) {
    try {
        CompGraph::OnUnitOperationCompleted(u);
    } catch (...) {
        --deferralDepth_;
        throw;
    }
    ResumeOperation();
}

void CompSystem::OnSpaceOperationStarted(CompSpace& s) {
    ++deferralDepth_;
    try {
        CompGraph::OnSpaceOperationStarted(s);
    } catch (...) {
        --deferralDepth_;
        throw;
    }
}

void CompSystem::OnSpaceOperationCreated(CompSpace& s, const CompOperationPtr& op) {
    CompGraph::OnSpaceOperationCreated(s, op);
    CreateOperation(op);
}

void CompSystem::OnSpaceOperationCompleted(CompSpace& s) {
    try {
        CompGraph::OnSpaceOperationCompleted(s);
    } catch (...) {
        --deferralDepth_;
        throw;
    }
    ResumeOperation();
}

}  // namespace Tarnwell::Lang::Computations
