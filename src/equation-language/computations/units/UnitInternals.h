#pragma once
#include <utility>

#include "CompUnit.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "platform/InvalidOperationException.h"

// Helpers shared by the unit's operations; not part of the public surface.
namespace Tarnwell::Lang::Computations {

inline constexpr const char* InvalidStateMessage = "Operation is not valid due to the current state of the object.";

[[noreturn]] inline void ThrowInvalidState() { throw InvalidOperationException(InvalidStateMessage); }

// Opens a unit's sets for the life of the scope.
class UnlockScope {
public:
    explicit UnlockScope(CompUnit& u) : u_(&u) { u.Unlock(); }
    ~UnlockScope() { u_->Lock(); }
    UnlockScope(const UnlockScope&) = delete;
    UnlockScope& operator=(const UnlockScope&) = delete;

private:
    CompUnit* u_;
};

// The foreground computing state, entered through a unit's hook. Leave runs the full exit (which
// may run deferred operations and throw); any other exit only restores the system's counters.
class ForegroundScope {
public:
    explicit ForegroundScope(CompUnit& u) : u_(&u), system_(u.System()) { u.OnForegroundComputing(); }
    ~ForegroundScope() {
        if (u_) system_->AbandonForegroundComputing();
    }
    ForegroundScope(const ForegroundScope&) = delete;
    ForegroundScope& operator=(const ForegroundScope&) = delete;
    void Leave() { std::exchange(u_, nullptr)->OnForegroundComputed(); }

private:
    CompUnit* u_;
    CompSystem* system_;
};

class BackgroundScope {
public:
    explicit BackgroundScope(CompUnit& u) : u_(&u), system_(u.System()) { u.OnBackgroundComputing(); }
    ~BackgroundScope() {
        if (u_) system_->AbandonBackgroundComputing();
    }
    BackgroundScope(const BackgroundScope&) = delete;
    BackgroundScope& operator=(const BackgroundScope&) = delete;
    void Leave() { std::exchange(u_, nullptr)->OnBackgroundComputed(); }

private:
    CompUnit* u_;
    CompSystem* system_;
};

// A unit's operation bracket: deferred operations created inside run when the outermost closes.
class OperationScope {
public:
    explicit OperationScope(CompUnit& u) : u_(&u), system_(u.System()) { u.OnOperationStarted(); }
    ~OperationScope() {
        if (u_) system_->AbandonOperation();
    }
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;
    void Complete() { std::exchange(u_, nullptr)->OnOperationCompleted(); }

private:
    CompUnit* u_;
    CompSystem* system_;
};

// A depth-first walk from start through inputs, the parent and the children, without a stack:
// each entered unit keeps the link it was entered by in its return links. canEnter(y, viaInput)
// decides whether y is entered; onEnter(y) must mark y so that canEnter refuses it afterwards.
struct UnitWalk {
    template <typename CanEnter, typename OnEnter>
    static void Run(CompUnit& start, CanEnter&& canEnter, OnEnter&& onEnter) {
        enum State { Inputs, Parent, Children };
        start.demarkReturnSlot_ = nullptr;
        start.demarkReturnRelation_ = nullptr;
        CompUnit* x = &start;
        State state = Inputs;
        UnitSlot* slot = start.FirstInputSlot();
        UnitRelation* relation = nullptr;
        auto enter = [&](CompUnit& y, UnitSlot* viaSlot, UnitRelation* viaRelation) {
            y.demarkReturnSlot_ = viaSlot;
            y.demarkReturnRelation_ = viaRelation;
            onEnter(y);
            x = &y;
            state = Inputs;
            slot = y.FirstInputSlot();
        };
        for (;;) {
            switch (state) {
            case Inputs:
                if (slot == x->InputEnd()) {
                    state = Parent;
                } else {
                    UnitSlot* s = slot;
                    slot = s->NextIn;
                    if (canEnter(*s->Input, true)) enter(*s->Input, s, nullptr);
                }
                break;
            case Parent:
                state = Children;
                relation = x->FirstChildRelation();
                if (CompUnit* p = x->Parent(); p && canEnter(*p, false)) enter(*p, nullptr, &x->parentRelation_);
                break;
            case Children:
                if (relation != x->ChildEnd()) {
                    UnitRelation* r = relation;
                    relation = r->Next;
                    if (canEnter(*r->Child, false)) enter(*r->Child, nullptr, r);
                    break;
                }
                if (UnitSlot* s = x->demarkReturnSlot_) {
                    if (s->Input != x) ThrowInvalidState();
                    x = s->Owner;
                    state = Inputs;
                    slot = s->NextIn;
                } else if (UnitRelation* r = x->demarkReturnRelation_) {
                    if (r->Child == x) {
                        x = r->Parent;
                        relation = r->Next;
                    } else if (r->Parent == x) {
                        x = r->Child;
                        relation = x->FirstChildRelation();
                    } else {
                        ThrowInvalidState();
                    }
                } else {
                    return;
                }
                break;
            }
        }
    }
};

// Level-by-level resolution.
struct Resolution {
    static void DefineBranch(CompUnit& u);
    static void CloseBranch(CompUnit& u);
    static void EraseBranch(CompUnit& u);
    static void CalculateBranch(CompUnit& u);
    static void IsolateBranch(CompUnit& u);
    static void IncludeSlot(UnitSlot& s);
    static void VerifySlot(UnitSlot& s);
    // Each returns whether the walk goes on into the slot owner's dependants.
    static bool CollapseSlot(UnitSlot& s);
    static bool ExpandSlot(UnitSlot& s);
    static void ExpandBranch(CompUnit& u);
    static void CollapseBranch(CompUnit& u);
    static bool CycleBranch(CompUnit& u);
    static void SyncSignal(CompUnit& u);
    static bool CanTrace(const CompBranch& b, const CompUnit& u);
    static bool CanBranch(const CompBranch& b, const CompUnit& u);
    static bool Replaces(const CompUnit& u, const CompBranch& candidate, const CompBranch& nb);
    // Takes the unit out of resolution: untraces it or removes its own branch.
    static void LeaveState(CompUnit& u);
    static void DropLeadingSlot(CompUnit& u);
    static DomainBranch* NewBranch(CompUnit& u);
    static void RemoveOwnBranch(CompUnit& u);
    // Depth first over output slots from root; step(slot) tells whether to go on into the slot's
    // owner. The walk never enters root again.
    template <typename Step>
    static void WalkOutputs(CompUnit& root, Step&& step);
};

// Initial companions.
struct Initialization {
    static void CreateInitial(CompUnit& u);
    static void PreInitialize(CompUnit& u);
    static void Initialize(CompUnit& u);
    static void PostInitialize(CompUnit& u);
    static bool IsInitializable(const CompUnit& u);
    static bool IsPostInitializable(const CompUnit& u);
    // The unit a space holds under name: a hidden unit of a sub-space, else a visible one.
    static CompUnit& TakeUnit(CompSpace& space, const std::string& name);
    static void AddIndexUnits(CompUnit& u);
};

}  // namespace Tarnwell::Lang::Computations
