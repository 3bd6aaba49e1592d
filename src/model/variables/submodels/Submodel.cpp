/*
 * Builds a sub-model's partial view of the model: spaces, variables and arguments, each tied to a
 * principal in the whole system. ResultantDomain follows its name partition, where a change comes
 * as an announcing call and a completing call, and takes spaces and variables through allocation,
 * inclusion, exclusion and release. Partial objects report their activation to their principals.
 * Coherent ones also make computation units on demand and pass inclusion on to the principal's
 * unit as this domain's share. Domain spaces and variables remove themselves when nothing
 * references or allocates them.
 */
#include "model/variables/submodels/Submodel.h"

#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/graph/CompDomains.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "equation-language/computations/units/CompUnit.h"
#include "model/variables/collections/KeyedCollection.h"
#include "model/variables/collections/VariableInteg.h"
#include "model/variables/graph/Check.h"
#include "model/variables/graph/Construction.h"

namespace Tarnwell::Names::Variables {

namespace Comp = Lang::Computations;

// ---- arguments

PartialArgument::PartialArgument(Variable& variable, PrincipalArgument& principal, VariableDomain& domain)
    : ProjectedArgument(variable, principal.Projector()), principal_(&principal), domain_(&domain) {}

// Each of the four phases runs the base step first and then tells the principal. Adding and
// Removed also pass the domain, while Added and Removing pass only the argument. The principal is
// a plain pointer used up to the last phase, so it must outlive this activation. Variables and
// spaces below keep the same protocol.
void PartialArgument::OnActivating() {
    ProjectedArgument::OnActivating();
    principal_->OnPartialAdding(*domain_, *this);
}
void PartialArgument::OnActivated() {
    ProjectedArgument::OnActivated();
    principal_->OnPartialAdded(*this);
}
void PartialArgument::OnDeactivating() {
    ProjectedArgument::OnDeactivating();
    principal_->OnPartialRemoving(*this);
}
void PartialArgument::OnDeactivated() {
    ProjectedArgument::OnDeactivated();
    principal_->OnPartialRemoved(*domain_, *this);
}

// ---- variables

PartialVariable::PartialVariable(VariableSpace& space, INamed& item, PrincipalVariable& principal,
                                 VariableDomain& domain)
    : ProjectedVariable(&space, &item, principal.Projector()), principal_(&principal), domain_(&domain) {}

void PartialVariable::OnActivating() {
    ProjectedVariable::OnActivating();
    principal_->OnPartialAdding(*domain_, *this);
}
void PartialVariable::OnActivated() {
    ProjectedVariable::OnActivated();
    principal_->OnPartialAdded(*this);
}
void PartialVariable::OnDeactivating() {
    ProjectedVariable::OnDeactivating();
    principal_->OnPartialRemoving(*this);
}
void PartialVariable::OnDeactivated() {
    ProjectedVariable::OnDeactivated();
    principal_->OnPartialRemoved(*domain_, *this);
}

CoherentVariable::~CoherentVariable() {
    // Gone for good while its system stays (a system that goes first detaches the space before):
    // the copy's space and share go with the next collections instead of staying for the
    // system's life.
    if (space_ && unit_) space_->System()->Abandon(*space_, *unit_);
    // Has to follow Abandon, which needs the two pointers that this call clears.
    DetachUnits();
}

// The first call makes the computation space and its unit, and later calls return the same unit.
// Asking the holder for its CompSpace makes that on demand too, so one call can build the chain
// from the domain's root space down to the variable. A variable outside a coherent space fails the
// check.
Comp::CompUnit* CoherentVariable::CompUnit() {
    if (!unit_) {
        auto* holder = dynamic_cast<CoherentSpace*>(Space());
        Check(holder != nullptr);
        Comp::CompSpace& parent = holder->CompSpace();
        space_ = parent.System()->MakeSpace<CoherentVariableSpace>(parent, *this);
        if (ComputableSystem* s = ComputableSystemOf(System())) Hold(&s->Holders());
        unit_ = &space_->VariableUnit();
    }
    return unit_;
}

bool CoherentVariable::HasFunctionParameter() const { return PrincipalOf().HasFunctionParameter(); }

void CoherentVariable::OnActivating() {
    PartialVariable::OnActivating();
    // Without a unit there is nothing to link; one made before this activation is linked here.
    if (space_) space_->SetLinking(true);
}

void CoherentVariable::OnDeactivating() {
    PartialVariable::OnDeactivating();
    LeaveUnits(*this, space_, *this);
}

void CoherentVariable::OnNameChanged() {
    PartialVariable::OnNameChanged();
    // The computation space carries a calculated name, which would keep the old text if it were
    // not worked out again here.
    if (space_) space_->SetName(space_->CalculateName());
}

void CoherentVariable::DetachUnits() {
    if (space_) space_->Detach();
    // Walks a copy of the list, so a reader that takes itself off while forgetting the variable
    // cannot upset the loop.
    for (NameUnit* n : std::vector<NameUnit*>(Readers())) n->ForgetVariable();
    Readers().clear();
    // With both pointers cleared the next CompUnit call builds a new space and unit, and a second
    // DetachUnits finds nothing to do.
    space_ = nullptr;
    unit_ = nullptr;
}

// The principal variable must already have its argument, since the partial one is built on it; a
// missing argument or one of another type fails the check.
std::unique_ptr<VariableArgument> DomainVariable::CreateArgument() {
    auto* principal = dynamic_cast<PrincipalArgument*>(PrincipalOf().Argument());
    Check(principal != nullptr);
    return std::make_unique<DomainArgument>(*this, *principal, Domain());
}

void DomainVariable::OnReferencedChanged() {
    CoherentVariable::OnReferencedChanged();
    // A variable the partition has allocated stays even when its last reference goes. One that
    // exists only because something referred to it is removed at that point.
    if (!IsActive() || IsReferenced() || IsAllocated()) return;
    // Fetched before the removal, because RemoveVariable may destroy this variable; after that
    // call only locals are used.
    auto* space = dynamic_cast<DomainSpace*>(Space());
    ChangeScope scope(System());
    Space()->RemoveVariable(*this);
    if (space) space->RemoveIfUnused();
}

// ---- spaces

PartialSpace::PartialSpace(VariableDomain& domain, INameSpace& item, PrincipalSpace& principal)
    : ProjectedSpace(domain, item, principal.Projector()), principal_(&principal), domain_(&domain) {}

void PartialSpace::OnActivating() {
    ProjectedSpace::OnActivating();
    principal_->OnPartialAdding(*domain_, *this);
}
void PartialSpace::OnActivated() {
    ProjectedSpace::OnActivated();
    principal_->OnPartialAdded(*this);
}
void PartialSpace::OnDeactivating() {
    ProjectedSpace::OnDeactivating();
    principal_->OnPartialRemoving(*this);
}
void PartialSpace::OnDeactivated() {
    ProjectedSpace::OnDeactivated();
    principal_->OnPartialRemoved(*domain_, *this);
}

CoherentSpace::~CoherentSpace() {
    // As for a diagram's own space: the sub-model's copy goes with its last unit.
    CoherentDiagramSpace* space = space_;
    // This clears space_, which is why the pointer was copied above for Abandon.
    DetachUnits();
    if (space) space->System()->Abandon(*space);
}

CoherentDiagramSpace& CoherentSpace::CompSpace() {
    // Made on first use directly under the root space of the domain's computation domain, then
    // kept for later calls. The domain must be a computable one.
    if (!space_) {
        auto* domain = dynamic_cast<ComputableDomain*>(&Domain());
        Check(domain != nullptr);
        Comp::CompSpace& root = domain->CompDomain().RootSpace();
        space_ = root.System()->MakeSpace<CoherentDiagramSpace>(root, *this);
        if (ComputableSystem* s = ComputableSystemOf(&System())) Hold(&s->Holders());
    }
    return *space_;
}

// Moves this domain's share in the principal's unit on by one phase. It does nothing if the
// principal is missing or not computable, has no unit, or the domain has no computation domain
// yet.
void CoherentSpace::SetShare(Variable& v, Share share) {
    auto* principal = dynamic_cast<ComputableVariable*>(v.Principal());
    auto* domain = dynamic_cast<ComputableDomain*>(&Domain());
    if (!principal || !principal->CompUnit() || !domain || !domain->ContainsCompDomain()) return;
    auto partials = principal->CompUnit()->Partials();
    Comp::CompDomain& cd = domain->CompDomain();
    switch (share) {
        case Share::Activating: partials.PreActivate(cd); break;
        case Share::Activated: partials.Activate(cd); break;
        case Share::Deactivating: partials.PreDeactivate(cd); break;
        case Share::Deactivated: partials.Deactivate(cd); break;
    }
}

// Inclusion reaches the share in two steps: this announcement gives PreActivate and
// OnVariableIncluded gives Activate. Exclusion does the same with PreDeactivate and Deactivate.
// The base class goes first in each.
void CoherentSpace::OnVariableIncluding(Variable& v) {
    PartialSpace::OnVariableIncluding(v);
    SetShare(v, Share::Activating);
}
void CoherentSpace::OnVariableIncluded(Variable& v) {
    PartialSpace::OnVariableIncluded(v);
    SetShare(v, Share::Activated);
}
void CoherentSpace::OnVariableExcluding(Variable& v) {
    PartialSpace::OnVariableExcluding(v);
    SetShare(v, Share::Deactivating);
}
void CoherentSpace::OnVariableExcluded(Variable& v) {
    PartialSpace::OnVariableExcluded(v);
    SetShare(v, Share::Deactivated);
}
// The base class gets the range in one call, but shares are set one by one: three variables give
// three PreActivate calls.
void CoherentSpace::OnVariableRangeIncluding(VariableRange r) {
    PartialSpace::OnVariableRangeIncluding(r);
    for (Variable* v : r) SetShare(*v, Share::Activating);
}
void CoherentSpace::OnVariableRangeIncluded(VariableRange r) {
    PartialSpace::OnVariableRangeIncluded(r);
    for (Variable* v : r) SetShare(*v, Share::Activated);
}
void CoherentSpace::OnVariableRangeExcluding(VariableRange r) {
    PartialSpace::OnVariableRangeExcluding(r);
    for (Variable* v : r) SetShare(*v, Share::Deactivating);
}
void CoherentSpace::OnVariableRangeExcluded(VariableRange r) {
    PartialSpace::OnVariableRangeExcluded(r);
    for (Variable* v : r) SetShare(*v, Share::Deactivated);
}

void CoherentSpace::OnNameChanged() {
    PartialSpace::OnNameChanged();
    if (space_) space_->SetName(space_->CalculateName());
}

void CoherentSpace::OnDeactivated() {
    PartialSpace::OnDeactivated();
    // Only detached, with the pointer kept, so CompSpace returns the same space after a new
    // activation. DetachUnits also clears the pointer, which makes the next call build another.
    if (space_) space_->Detach();
}

void CoherentSpace::DetachUnits() {
    if (space_) space_->Detach();
    space_ = nullptr;
}

std::unique_ptr<Variable> DomainSpace::CreateVariable(INamed& item) {
    // The variable must already exist in the principal space under the same name, so the whole
    // system has to take a name in before the sub-model does.
    auto* principal = dynamic_cast<PrincipalVariable*>(PrincipalOf().Variables().Item(&item));
    Check(principal != nullptr);
    return std::make_unique<DomainVariable>(*this, item, *principal, Domain());
}

void DomainSpace::OnReferencedChanged() {
    CoherentSpace::OnReferencedChanged();
    RemoveIfUnused();
}

// The space goes only when it is active, unreferenced, unallocated and empty. If its one remaining
// variable loses its last reference, that variable removes itself, the count falls to 0 and its
// follow-up call here removes the space. Callers must not touch the space afterwards.
void DomainSpace::RemoveIfUnused() {
    if (!IsActive() || IsReferenced() || IsAllocated() || Variables().Count() != 0) return;
    ChangeScope scope(System());
    Graph().RemoveSpace(*this);
}

// ---- the domain

ResultantDomain::ResultantDomain(VariableSystem& system, INameDomain& item) : ComputableDomain(system, item) {}

// The handlers hold this domain's address, so they must leave the partition even if the domain was
// never deactivated.
ResultantDomain::~ResultantDomain() { Unfollow(); }

std::unique_ptr<VariableSpace> ResultantDomain::CreateSpace(INameSpace& item) {
    // A space can be made here only if the whole system already has one for the same name space;
    // otherwise the check fails.
    auto* principal = dynamic_cast<PrincipalSpace*>(System().Spaces().Item(&item));
    Check(principal != nullptr);
    return New<DomainSpace>(*this, item, *principal);
}

// Subscribes to three kinds of change, a single name, a name within a space and a range within a
// space, each in four phases. The handlers are named objects because the removal needs the same
// ones.
void ResultantDomain::Follow() {
    NamePartition& p = NameDomain().GetNamePartition();
    NameEventHandler including([this](NameEventArgs& e) { SubIncluding(*e.Item); });
    NameEventHandler included([this](NameEventArgs& e) { SubInclude(*e.Item); });
    NameEventHandler excluding([this](NameEventArgs& e) { SubExcluding(*e.Item); });
    NameEventHandler excluded([this](NameEventArgs& e) { SubExclude(*e.Item); });
    SubnameEventHandler subIncluding([this](SubnameEventArgs& e) { SubIncluding(*e.NameSpace, *e.Item); });
    SubnameEventHandler subIncluded([this](SubnameEventArgs& e) { SubInclude(*e.NameSpace, *e.Item); });
    SubnameEventHandler subExcluding([this](SubnameEventArgs& e) { SubExcluding(*e.NameSpace, *e.Item); });
    SubnameEventHandler subExcluded([this](SubnameEventArgs& e) { SubExclude(*e.NameSpace, *e.Item); });
    SubnameRangeEventHandler rangeIncluding(
        [this](SubnameRangeEventArgs& e) { SubIncludingRange(*e.NameSpace, e.Range); });
    SubnameRangeEventHandler rangeIncluded([this](SubnameRangeEventArgs& e) { SubIncludeRange(*e.NameSpace, e.Range); });
    SubnameRangeEventHandler rangeExcluding(
        [this](SubnameRangeEventArgs& e) { SubExcludingRange(*e.NameSpace, e.Range); });
    SubnameRangeEventHandler rangeExcluded([this](SubnameRangeEventArgs& e) { SubExcludeRange(*e.NameSpace, e.Range); });
    p.AddNameIncluding(including);
    p.AddNameIncluded(included);
    p.AddNameExcluding(excluding);
    p.AddNameExcluded(excluded);
    p.AddSubnameIncluding(subIncluding);
    p.AddSubnameIncluded(subIncluded);
    p.AddSubnameExcluding(subExcluding);
    p.AddSubnameExcluded(subExcluded);
    p.AddSubrangeIncluding(rangeIncluding);
    p.AddSubrangeIncluded(rangeIncluded);
    p.AddSubrangeExcluding(rangeExcluding);
    p.AddSubrangeExcluded(rangeExcluded);
    // Copies the handlers but refers to the partition, which must therefore stay alive until
    // Unfollow has run.
    unfollow_.push_back([=, &p] {
        p.RemoveNameIncluding(including);
        p.RemoveNameIncluded(included);
        p.RemoveNameExcluding(excluding);
        p.RemoveNameExcluded(excluded);
        p.RemoveSubnameIncluding(subIncluding);
        p.RemoveSubnameIncluded(subIncluded);
        p.RemoveSubnameExcluding(subExcluding);
        p.RemoveSubnameExcluded(subExcluded);
        p.RemoveSubrangeIncluding(rangeIncluding);
        p.RemoveSubrangeIncluded(rangeIncluded);
        p.RemoveSubrangeExcluding(rangeExcluding);
        p.RemoveSubrangeExcluded(rangeExcluded);
    });
}

void ResultantDomain::Unfollow() {
    // The list is emptied before the removals run, so a repeated call, such as the destructor's
    // after OnDeactivating, does nothing.
    for (auto& f : std::exchange(unfollow_, {})) f();
}

void ResultantDomain::OnActivating() {
    ComputableDomain::OnActivating();
    // Comes before the traces, so that shares set for names already present meet an active
    // computation domain.
    Comp::CompDomains::Activate(CompDomain());
    Follow();
    NamePartition& p = NameDomain().GetNamePartition();
    // Names that were in the partition before Follow raised no event for this domain. Two walks
    // take them in, the first announcing and the second completing, as for a live change.
    IncludingTracer including(*this);
    p.TraceIncluding(including);
    IncludeTracer include(*this);
    p.TraceIncluded(include);
}

void ResultantDomain::OnDeactivating() {
    if (ContainsCompDomain()) Comp::CompDomains::Deactivate(CompDomain());
    // Unsubscribed before the walks, so a partition event cannot take in or drop a name while the
    // contents are being excluded. The base step runs last, when they are out.
    Unfollow();
    NamePartition& p = NameDomain().GetNamePartition();
    ExcludingTracer excluding(*this);
    p.TraceIncluding(excluding);
    ExcludeTracer exclude(*this);
    p.TraceIncluded(exclude);
    ComputableDomain::OnDeactivating();
}

// Null when this domain has no copy of the space, which the callers below treat as nothing to do.
VariableSpace* ResultantDomain::CopyOf(INameSpace& space) const { return Spaces().Item(&space); }

// The announcing phase goes from the outside in, the domain's hook and then the space's, and the
// flag is set only after both. SpaceIncluded runs from the inside out.
void ResultantDomain::SpaceIncluding(VariableSpace& s) {
    OnSpaceIncluding(s);
    s.OnIncluding();
    s.SetIncluded(true);
}

void ResultantDomain::SpaceIncluded(VariableSpace& s) {
    s.OnIncluded();
    OnSpaceIncluded(s);
}

void ResultantDomain::SpaceExcluding(VariableSpace& s) {
    OnSpaceExcluding(s);
    s.OnExcluding();
}

void ResultantDomain::SpaceExcluded(VariableSpace& s) {
    s.SetIncluded(false);
    s.OnExcluded();
    OnSpaceExcluded(s);
    // Released after the hooks, because RemoveIfUnused leaves an allocated space alone. The space
    // may be gone after the next line.
    s.SetAllocated(false);
    if (auto* d = dynamic_cast<DomainSpace*>(&s)) d->RemoveIfUnused();
}

void ResultantDomain::SubIncluding(INamed& name) {
    auto* ns = dynamic_cast<INameSpace*>(&name);
    if (!ns) {
        // A name that is not a name space has no space of its own to copy, so it is handled as a
        // member of the name system itself.
        SubIncluding(System().NameSystem(), name);
        return;
    }
    ChangeScope scope(System());
    // Stays unset until the completing call, SubInclude, sets it again, so the system counts as
    // incomplete between the two events.
    System().UnsetComplete();
    SpaceIncluding(AllocateSpace(*ns));
}

void ResultantDomain::SubInclude(INamed& name) {
    auto* ns = dynamic_cast<INameSpace*>(&name);
    if (!ns) {
        SubInclude(System().NameSystem(), name);
        return;
    }
    ChangeScope scope(System());
    if (VariableSpace* s = CopyOf(*ns)) SpaceIncluded(*s);
    System().SetComplete();
}

void ResultantDomain::SubExcluding(INamed& name) {
    auto* ns = dynamic_cast<INameSpace*>(&name);
    if (!ns) {
        SubExcluding(System().NameSystem(), name);
        return;
    }
    ChangeScope scope(System());
    // Counts an exclusion as open until the matching SubExclude calls DecCounter.
    ++exclusions_;
    System().UnsetComplete();
    if (VariableSpace* s = CopyOf(*ns)) SpaceExcluding(*s);
}

void ResultantDomain::SubExclude(INamed& name) {
    auto* ns = dynamic_cast<INameSpace*>(&name);
    if (!ns) {
        SubExclude(System().NameSystem(), name);
        return;
    }
    ChangeScope scope(System());
    if (VariableSpace* s = CopyOf(*ns)) SpaceExcluded(*s);
    System().SetComplete();
    DecCounter();
}

void ResultantDomain::SubIncluding(INameSpace& parent, INamed& name) {
    ChangeScope scope(System());
    System().UnsetComplete();
    // Allocates the parent's copy as well if needed, while the completing and excluding calls only
    // look it up.
    VariableSpace& space = AllocateSpace(parent);
    // The item holds a space or a variable; if it holds neither, nothing is included.
    SpaceItem item = space.AllocateItem(name);
    if (auto* s = std::get_if<VariableSpace*>(&item)) {
        SpaceIncluding(**s);
    } else if (auto* v = std::get_if<Variable*>(&item)) {
        space.OnVariableIncluding(**v);
        (*v)->OnIncluding();
        (*v)->SetIncluded(true);
    }
}

void ResultantDomain::SubInclude(INameSpace& parent, INamed& name) {
    ChangeScope scope(System());
    if (VariableSpace* space = CopyOf(parent)) {
        SpaceItem item = space->GetItem(name);
        if (auto* s = std::get_if<VariableSpace*>(&item)) {
            SpaceIncluded(**s);
        } else if (auto* v = std::get_if<Variable*>(&item)) {
            (*v)->OnIncluded();
            space->OnVariableIncluded(**v);
        }
    }
    System().SetComplete();
}

void ResultantDomain::SubExcluding(INameSpace& parent, INamed& name) {
    ChangeScope scope(System());
    // The count and the completeness change before the early return below, because SubExclude
    // undoes both even when the parent has no copy.
    ++exclusions_;
    System().UnsetComplete();
    VariableSpace* space = CopyOf(parent);
    if (!space) return;
    SpaceItem item = space->GetItem(name);
    if (auto* s = std::get_if<VariableSpace*>(&item)) {
        SpaceExcluding(**s);
    } else if (auto* v = std::get_if<Variable*>(&item)) {
        space->OnVariableExcluding(**v);
        (*v)->OnExcluding();
    }
}

void ResultantDomain::SubExclude(INameSpace& parent, INamed& name) {
    {
        // The inner block ends the change scope before DecCounter, so a collection started there
        // runs after this scope has closed.
        ChangeScope scope(System());
        if (VariableSpace* space = CopyOf(parent)) {
            SpaceItem item = space->GetItem(name);
            if (auto* s = std::get_if<VariableSpace*>(&item)) {
                SpaceExcluded(**s);
            } else if (auto* v = std::get_if<Variable*>(&item)) {
                Variable* one = *v;
                one->SetIncluded(false);
                one->OnExcluded();
                space->OnVariableExcluded(*one);
                // Comes after the exclusion hooks, which still need the variable. The local
                // pointer serves as a range of one.
                space->DeallocateVariableRange({&one, 1});
                // Dropping the variable may have left the space empty, so it is tested now and not
                // used again.
                if (auto* d = dynamic_cast<DomainSpace*>(space)) d->RemoveIfUnused();
            }
        }
        System().SetComplete();
    }
    DecCounter();
}

void ResultantDomain::SubIncludingRange(INameSpace& parent, std::span<INamed* const> range) {
    ChangeScope scope(System());
    System().UnsetComplete();
    VariableSpace& space = AllocateSpace(parent);
    SpaceItems items = space.AllocateItemRange(range);
    // Child spaces are announced before the member variables. For two spaces and three variables
    // this gives two SpaceIncluding calls, one range call and three OnIncluding calls.
    for (VariableSpace* s : items.Spaces) SpaceIncluding(*s);
    if (items.Members.empty()) return;
    space.OnVariableRangeIncluding(items.Members);
    for (Variable* v : items.Members) v->OnIncluding();
    // A loop of its own, so that no member has been flagged here while the OnIncluding hooks of
    // the others still run.
    for (Variable* v : items.Members) v->SetIncluded(true);
}

void ResultantDomain::SubIncludeRange(INameSpace& parent, std::span<INamed* const> range) {
    ChangeScope scope(System());
    if (VariableSpace* space = CopyOf(parent)) {
        SpaceItems items = space->GetItemRange(range);
        if (!items.Members.empty()) {
            // The completing phase reverses the order: the members first, then the space's range
            // hook, then the child spaces.
            for (Variable* v : items.Members) v->OnIncluded();
            space->OnVariableRangeIncluded(items.Members);
        }
        for (VariableSpace* s : items.Spaces) SpaceIncluded(*s);
    }
    System().SetComplete();
}

void ResultantDomain::SubExcludingRange(INameSpace& parent, std::span<INamed* const> range) {
    ChangeScope scope(System());
    // A range counts as one open exclusion whatever its length, matched by the single DecCounter
    // in SubExcludeRange.
    ++exclusions_;
    System().UnsetComplete();
    VariableSpace* space = CopyOf(parent);
    if (!space) return;
    SpaceItems items = space->GetItemRange(range);
    if (!items.Members.empty()) {
        space->OnVariableRangeExcluding(items.Members);
        for (Variable* v : items.Members) v->OnExcluding();
    }
    for (VariableSpace* s : items.Spaces) SpaceExcluding(*s);
}

void ResultantDomain::SubExcludeRange(INameSpace& parent, std::span<INamed* const> range) {
    {
        ChangeScope scope(System());
        if (VariableSpace* space = CopyOf(parent)) {
            SpaceItems items = space->GetItemRange(range);
            if (!items.Members.empty()) {
                // The flags are cleared for the whole range before the first OnExcluded, so no
                // hook finds a neighbour still marked as included.
                for (Variable* v : items.Members) v->SetIncluded(false);
                for (Variable* v : items.Members) v->OnExcluded();
                space->OnVariableRangeExcluded(items.Members);
                space->DeallocateVariableRange(items.Members);
            }
            for (VariableSpace* s : items.Spaces) SpaceExcluded(*s);
            // Tested last, once the members are released and the child spaces handled, since it
            // may remove the parent's copy.
            if (auto* d = dynamic_cast<DomainSpace*>(space)) d->RemoveIfUnused();
        }
        System().SetComplete();
    }
    DecCounter();
}

// Collects only when the last open exclusion ends. With two open, the first call takes the count
// from 2 to 1 and returns, and the second reaches 0 and forces one collection for both. A call
// without an open exclusion fails the check before the count can go negative.
void ResultantDomain::DecCounter() {
    Check(exclusions_ > 0);
    if (--exclusions_ != 0) return;
    // Nothing is collected for a system that is not computable or a domain that has no computation
    // domain.
    if (ComputableSystem* s = ComputableSystemOf(&System()); s && ContainsCompDomain()) s->CompSystem().ForceGC();
}

}  // namespace Tarnwell::Names::Variables
