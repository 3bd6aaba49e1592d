/*
 * Ties the variables, spaces and domains of the whole model to the computation graph that their
 * system owns. A diagram space is made under the graph's root on first request, a variable nests
 * its own space in that at its first activation, and a domain adds its computation domain in its
 * constructor. They keep plain pointers into the graph and register with the system's holders, so
 * that they can be detached before the system goes. Activating and deactivating a variable moves
 * its unit's counter and its links, while the unit itself is kept for the next activation.
 */
#include "model/variables/whole/Computable.h"

#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "equation-language/computations/graph/CompSystems.h"
#include "equation-language/computations/units/CompUnit.h"
#include "model/variables/graph/Check.h"
#include "platform/PerClass.h"

namespace Tarnwell::Names::Variables {

namespace Comp = Lang::Computations;

// Null when system is null or of another kind; callers either check for that or skip the step.
ComputableSystem* ComputableSystemOf(VariableSystem* system) { return dynamic_cast<ComputableSystem*>(system); }

// ---- variables

ComputableVariable::ComputableVariable(VariableSpace& space, INamed& item) : PrincipalVariable(space, item) {}

ComputableVariable::~ComputableVariable() {
    // Gone for good while its system stays (a system that goes first detaches the space before):
    // the variable's space and unit go with the next collections instead of staying for the
    // system's life.
    if (space_ && unit_) space_->System()->Abandon(*space_, *unit_);
    DetachUnits();
}

bool ComputableVariable::HasFunctionParameter() const { return unit_ && unit_->Parameter().has_value(); }

// The space and unit outlive a deactivation, so a later activation skips the making and only turns
// linking on and raises the counter.
void ComputableVariable::OnActivating() {
    PrincipalVariable::OnActivating();
    if (!unit_) {
        auto* holder = PerClass::CrossCast<ComputableSpace>(Space());
        Check(holder != nullptr);
        Comp::CompSpace& parent = holder->CompSpace();
        space_ = parent.System()->MakeSpace<ComputableVariableSpace>(parent, *this);
        if (ComputableSystem* s = ComputableSystemOf(System())) Hold(&s->Holders());
        unit_ = &space_->VariableUnit();
    }
    // Needed on every activation after the first, because LeaveUnits switched linking off when the
    // variable last left.
    space_->SetLinking(true);
    // The flag pairs one raise with one lowering: a second activation in a row leaves the counter
    // one up, not two, and the next deactivation brings it back.
    if (!counted_) {
        unit_->SetCounter(unit_->Counter() + 1);
        counted_ = true;
    }
}

void ComputableVariable::OnActivated() {
    PrincipalVariable::OnActivated();
    // Name units that found this variable's item before the variable existed take it now.
    if (ComputableSystem* s = ComputableSystemOf(System()))
        for (ComputableDiagramSpace::Unit* u : s->Waiters().Take(Named())) u->ApplyTarget(Named());
}

// Linking goes off first, so that undoing the old links cannot record new ones. TakeLinks hands
// the links over by value, so the loop does not walk the space's own map.
void LeaveUnits(DependentVariable& variable, VariableUnitSpace* space, IUnitVariable& holder) {
    if (space) {
        space->SetLinking(false);
        for (auto& [output, link] : space->TakeLinks())
            if (link.Recorded) {
                // The indices are those stored with the link. A link with a target is undone as an
                // input reference, one without as a phantom reference.
                if (link.Target) variable.RemoveInputRef(link.InputIndex, link.OutputIndex, *link.Target);
                else variable.RemovePhantomRef(link.InputIndex, link.OutputIndex, link.Phantom);
            }
    }
    // A copy, so that a reader leaving the holder's list during the loop does not upset the
    // iteration.
    std::vector<NameUnit*> readers = holder.Readers();
    for (NameUnit* n : readers)
        if (auto* u = dynamic_cast<ComputableDiagramSpace::Unit*>(n)) u->LoseVariable();
        else n->SetVariable(nullptr);
}

// The links and readers are undone before the counter drops, while it still keeps the unit from
// being collected.
void ComputableVariable::OnDeactivating() {
    PrincipalVariable::OnDeactivating();
    LeaveUnits(*this, space_, *this);
    if (unit_ && counted_) {
        counted_ = false;
        unit_->SetCounter(unit_->Counter() - 1);
    }
}

void ComputableVariable::OnNameChanged() {
    PrincipalVariable::OnNameChanged();
    if (space_) space_->SetName(space_->CalculateName());
}

// Can run twice, once through the system's holders and again from the destructor: the second run
// finds null pointers and no readers. After the first, the destructor also skips Abandon, as it
// tests these pointers.
void ComputableVariable::DetachUnits() {
    if (space_) space_->Detach();
    for (NameUnit* n : std::vector<NameUnit*>(Readers())) n->ForgetVariable();
    Readers().clear();
    space_ = nullptr;
    unit_ = nullptr;
}

// ---- spaces

ComputableSpace::ComputableSpace(VariableGraph& graph, INameSpace& item) : PrincipalSpace(graph, item) {}

ComputableSpace::~ComputableSpace() {
    // Gone for good while its system stays (a system that goes first detaches the space before):
    // the diagram space goes with its last unit instead of staying for the system's life.
    ComputableDiagramSpace* space = space_;
    // Clears space_, which is why the destructor takes its own copy of the pointer for Abandon.
    DetachUnits();
    if (space) space->System()->Abandon(*space);
}

ComputableDiagramSpace& ComputableSpace::CompSpace() {
    if (!space_) {
        ComputableSystem* system = ComputableSystemOf(&System());
        Check(system != nullptr);
        Comp::CompSpace& root = system->CompSystem().RootDomain().RootSpace();
        // The space shares the system's waiters, the same list from which a variable takes its
        // waiting units in OnActivated.
        space_ = system->CompSystem().MakeSpace<ComputableDiagramSpace>(root, *this, Named(), system->Waiters());
        Hold(&system->Holders());
    }
    return *space_;
}

void ComputableSpace::OnNameChanged() {
    PrincipalSpace::OnNameChanged();
    if (space_) space_->SetName(space_->CalculateName());
}

// The pointer stays set, so CompSpace returns the same diagram space if the model uses this space
// again.
void ComputableSpace::OnDeactivated() {
    PrincipalSpace::OnDeactivated();
    if (space_) space_->Release();
}

void ComputableSpace::ReleaseUnits() {
    if (space_) space_->ReleaseUnits();
}

void ComputableSpace::DetachUnits() {
    if (space_) space_->Detach();
    space_ = nullptr;
}

// ---- domains

// The computation domain of a sub-model: it answers its variable domain under its tag.
class ComputableDomain::SubDomain final : public Comp::CompDomain {
public:
    SubDomain(Comp::CompSystem& system, VariableDomain& owner) : CompDomain(system, &system.RootDomain()), owner_(&owner) {}
    Comp::CompTagPtr GetTag(const void* key) const override {
        // The key is compared by address. Once Detach has cleared the owner, this tag falls
        // through to the base class like any other key.
        if (key == &VariableDomainTag::VariableDomain && owner_) return std::make_shared<const VariableDomainValue>(owner_);
        return CompDomain::GetTag(key);
    }
    void Detach() { owner_ = nullptr; }

private:
    VariableDomain* owner_;
};

// The computation system takes ownership of the new domain; only a plain pointer to it is kept
// here, valid until DetachUnits.
ComputableDomain::ComputableDomain(VariableSystem& system, INameDomain& item) : PrincipalDomain(system, item) {
    ComputableSystem* s = ComputableSystemOf(&system);
    Check(s != nullptr);
    Comp::CompSystem& cs = s->CompSystem();
    domain_ = static_cast<SubDomain*>(cs.AddDomain(std::make_unique<SubDomain>(cs, *this)));
    resolved_ = domain_->Subscribe(Comp::CompModelEvent::GraphResolvedChanged,
                                   [this](Comp::CompModelEventArgs&) { OnResolvedChanged(); });
    Hold(&s->Holders());
}

ComputableDomain::~ComputableDomain() { DetachUnits(); }

void ComputableDomain::DetachUnits() {
    // The handler captures this, so the subscription ends before anything else is taken apart.
    resolved_.Reset();
    if (domain_) domain_->Detach();
    domain_ = nullptr;
}

Comp::CompDomain& ComputableDomain::CompDomain() const {
    Check(domain_ != nullptr);
    return *domain_;
}

// A detached domain counts as resolved, as there is nothing left to wait for.
bool ComputableDomain::IsResolved() const { return !domain_ || domain_->IsResolved(); }

// ---- the system

ComputableSystem::ComputableSystem(INameSystem& item)
    : PrincipalSystem(item), system_(Comp::CompSystem::Make()) {
    // Subscribed before Initialize, so that a change raised while it runs is passed on too.
    resolved_ = system_->Subscribe(Comp::CompModelEvent::GraphResolvedChanged,
                                   [this](Comp::CompModelEventArgs&) { OnResolvedChanged(); });
    Comp::CompSystems::Initialize(*system_);
}

// The holders are detached while the computation system still exists. That system is shared and
// may live on, so a suspension still in force is given up here.
ComputableSystem::~ComputableSystem() {
    resolved_.Reset();
    holders_.DetachAll();
    if (gcSuspended_) system_->AbandonGCSuspension();
}

bool ComputableSystem::IsResolved() const { return system_->IsResolved(); }

// The flag keeps suspends and resumes in pairs: two calls while the model is incomplete suspend
// once, and the first call after completion resumes once. Collection is switched before the base
// class handles the change.
void ComputableSystem::OnCompleteChanged() {
    if (!IsComplete() && !gcSuspended_) {
        system_->SuspendGC();
        gcSuspended_ = true;
    } else if (IsComplete() && gcSuspended_) {
        gcSuspended_ = false;
        system_->ResumeGC();
    }
    PrincipalSystem::OnCompleteChanged();
}

}  // namespace Tarnwell::Names::Variables
