#include "CompSystem.h"

#include "CompBranch.h"
#include "CompDomain.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/units/UnitInternals.h"

namespace Tarnwell::Lang::Computations {

namespace {
constexpr const char* ForegroundMessage = "The modeling system is in a foreground computing state.";
constexpr const char* BackgroundMessage = "The modeling system is in a background computing state.";
constexpr std::size_t SlotChunk = 256;

SystemUnit& AsSystemUnit(CompUnit& u) {
    auto* s = dynamic_cast<SystemUnit*>(&u);
    if (!s) ThrowInvalidState();
    return *s;
}
}  // namespace

CompSystem::CompSystem() : units_(*this, 0), collectedUnits_(*this, 0), candidates_(*this, 1) {}

// Units go first: nothing of theirs refers back on destruction, and every slot lives in the chunks.
CompSystem::~CompSystem() {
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
    unitArena_.push_back(std::move(unit));
}

void CompSystem::OwnSpace(std::unique_ptr<CompSpace> space) {
    if (!space || space->System() != this) ThrowInvalidState();
    spaceArena_.push_back(std::move(space));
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
