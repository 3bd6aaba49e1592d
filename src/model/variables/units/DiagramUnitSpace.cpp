/*
 * Makes the units that stand for names in a variable space and keeps their readers' references in
 * step with the variables behind them. In the whole model's space a unit registers under its path
 * when created and follows it through a name reference: a target whose variable has a unit
 * supplies the expression, while a target without one puts the unit on a waiting list. Reading a
 * unit stores a link, recorded on the reading variable as a reference or a phantom name; changing
 * the unit's variable undoes those records before the swap and redoes them after. A sub-model's
 * space registers nothing and derives variables from the principal's.
 */
#include "model/variables/units/DiagramUnitSpace.h"

#include <algorithm>
#include <cassert>

#include "equation-language/computations/exprs/InstanceExpr.h"
#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "model/variables/collections/CopyTable.h"
#include "model/variables/collections/VariableInteg.h"
#include "model/variables/facets/Defined.h"
#include "model/variables/graph/VariableDomain.h"
#include "model/variables/units/UnitVariable.h"
#include "model/variables/units/VariableUnitSpace.h"
#include "platform/InvalidOperationException.h"
#include "platform/PerClass.h"

namespace Tarnwell::Names::Variables {

using Lang::Computations::CompDomain;
using Lang::Computations::CompExprPtr;
using Lang::Computations::CompSpace;
using Lang::Computations::CompTagPtr;
using Lang::Computations::CompUnit;
using Lang::Computations::CompUnitEnumerator;
using Lang::Computations::CompUnitEnumeratorPtr;
using Lang::Computations::UnitSlot;

namespace {

// Walks a copied list, so units registered or removed later do not disturb the walk.
class ListEnumerator final : public CompUnitEnumerator {
public:
    explicit ListEnumerator(std::vector<CompUnit*> units) : units_(std::move(units)) {}
    // The position is one-based, with 0 meaning before the first unit. With two units the calls
    // give true, true, false as next_ goes 1, 2, 3, and Current is null at 0 and 3.
    bool MoveNext() override { return ++next_ <= units_.size(); }
    CompUnit* Current() const override { return next_ == 0 || next_ > units_.size() ? nullptr : units_[next_ - 1]; }

private:
    std::vector<CompUnit*> units_;
    std::size_t next_ = 0;
};

// Used where a unit has to result, so a name that yields no path throws here; Item and Contains
// treat the same name as not found.
NamePathPtr PathOf(const std::string& name) {
    NamePathPtr path = NamePath::FromString(name);
    if (!path) throw InvalidOperationException("The name of a unit cannot be empty.");
    return path;
}

// The computation domain carries its variable domain as a tag. Null comes back when the tag is
// absent or holds another kind of value.
VariableDomain* VariableDomainOf(const CompDomain& domain) {
    CompTagPtr tag = domain.GetTag(&VariableDomainTag::VariableDomain);
    auto* value = dynamic_cast<const VariableDomainValue*>(tag.get());
    return value ? value->Value() : nullptr;
}

// Records on output's variable the reference that output makes through input on the variable
// of name unit n (or on its name while there is none). Periods without a reference cell
// (singular timing) record nothing.
void Record(NameLink& link, NameUnit& n, CompUnit& input, CompUnit& output, DependentVariable& reader) {
    // Clearing the link first means that the early returns below leave it unrecorded, and a later
    // Unrecord then does nothing.
    link.Recorded = false;
    link.Target = nullptr;
    link.Phantom = nullptr;
    const int in = input.Space()->Timing();
    const int out = output.Space()->Timing();
    if (in > 2 || out > 2) return;
    // The cell indices are kept in the link so that removal addresses the same cell even if the
    // units' timing reads differently by then.
    link.InputIndex = DependentVariable::GetInputPeriodIndex(static_cast<VariablePeriod>(in));
    link.OutputIndex = DependentVariable::GetOutputPeriodIndex(static_cast<VariablePeriod>(out));
    // A known variable is recorded whether or not the reader is active; a phantom name is recorded
    // for an active reader only.
    if (DependentVariable* target = n.GetVariable()) {
        reader.AddInputRef(link.InputIndex, link.OutputIndex, *target);
        link.Target = target;
    } else if (reader.IsActive()) {
        link.Phantom = n.ParameterName();
        reader.AddPhantomRef(link.InputIndex, link.OutputIndex, link.Phantom);
    } else {
        return;
    }
    link.Recorded = true;
}

// Works from what the link stored, not from the unit's present name or variable, so it undoes
// exactly what Record did. The flag is cleared first, which makes a second call harmless.
void Unrecord(NameLink& link, DependentVariable& reader) {
    if (!link.Recorded) return;
    link.Recorded = false;
    if (link.Target) reader.RemoveInputRef(link.InputIndex, link.OutputIndex, *link.Target);
    else reader.RemovePhantomRef(link.InputIndex, link.OutputIndex, link.Phantom);
}

}  // namespace

// ---- the diagram space

DiagramUnitSpace::DiagramUnitSpace(CompSpace& parent, ResolventSpace& outer) : CompSpace(parent), outer_(&outer) {
    name_ = CalculateName();
}

DiagramUnitSpace::~DiagramUnitSpace() = default;

// Once the outer space is detached this gives just ".(section)". The constructor stores the
// result, so a rename of the outer space shows here only after SetName.
std::string DiagramUnitSpace::CalculateName() const {
    return (outer_ ? NamePath::ToString(outer_->Name()) : std::string()) + ".(section)";
}

// The changing notice goes out while the old name is still in place. An equal name raises no
// notices.
void DiagramUnitSpace::SetName(const std::string& name) {
    if (name == name_) return;
    CallNameChanging();
    name_ = name;
    CallNameChanged();
}

// From here on Counted reports nothing, though the counts themselves go on, and the cached name
// stays as it was.
void DiagramUnitSpace::Detach() { outer_ = nullptr; }

// The caller has already updated the count when this runs; the outer space is told only if the
// counter reported a change.
void DiagramUnitSpace::Counted(bool moved) {
    if (moved && outer_) outer_->SetResolved(counts_.IsResolved());
}

void DiagramUnitSpace::OnUnitCreated(CompUnit& u) {
    CompSpace::OnUnitCreated(u);
    Counted(counts_.Created());
}
void DiagramUnitSpace::OnUnitRemoved(CompUnit& u) {
    CompSpace::OnUnitRemoved(u);
    Counted(counts_.Removed());
}
// Tracing and branching both count as resolving a unit, and untracing and unbranching both take
// that back, so the pairs must stay balanced.
void DiagramUnitSpace::OnUnitTraced(CompUnit& u) {
    CompSpace::OnUnitTraced(u);
    Counted(counts_.Resolves());
}
void DiagramUnitSpace::OnUnitBranched(CompUnit& u) {
    CompSpace::OnUnitBranched(u);
    Counted(counts_.Resolves());
}
void DiagramUnitSpace::OnUnitUntraced(CompUnit& u) {
    CompSpace::OnUnitUntraced(u);
    Counted(counts_.Unresolves());
}
void DiagramUnitSpace::OnUnitUnbranched(CompUnit& u) {
    CompSpace::OnUnitUnbranched(u);
    Counted(counts_.Unresolves());
}

// An initial unit stands for its owner, so reading a name's initial value counts as reading the
// name. Name units of other diagram spaces give null.
NameUnit* DiagramUnitSpace::NameOf(CompUnit& input) const {
    CompUnit* x = &input;
    if (input.IsInitialUnit() && input.InitialOwner()) x = input.InitialOwner();
    auto* n = PerClass::CrossCast<NameUnit>(x);
    return n && &n->DiagramSpace() == this ? n : nullptr;
}

void DiagramUnitSpace::OnUnitLinkAdded(CompUnit& input, CompUnit& u) {
    CompSpace::OnUnitLinkAdded(input, u);
    NameUnit* n = NameOf(input);
    if (!n) return;
    VariableUnitSpace* vs = VariableUnitSpace::Of(u);
    // The reader must belong to a variable that is collecting links. An input already linked to
    // this unit is skipped, or its reference would be recorded twice and removed once.
    if (!vs || !vs->Outer() || !vs->IsLinking() || vs->FindLink(u, input)) return;
    NameLink link;
    link.Input = &input;
    Record(link, *n, input, u, *vs->Outer());
    // The link is stored even when Record recorded nothing, so that Relink can find it and record
    // it once the name gains a variable.
    vs->AddLink(u, link);
}

void DiagramUnitSpace::OnUnitLinkRemoved(CompUnit& input, CompUnit& u) {
    CompSpace::OnUnitLinkRemoved(input, u);
    VariableUnitSpace* vs = VariableUnitSpace::Of(u);
    NameLink link;
    // Taking the link out needs no look at the input, so it works whatever the input has become.
    // If the reader's variable is already gone, the link is dropped without touching any
    // reference.
    if (!vs || !vs->TakeLink(u, input, link)) return;
    if (vs->Outer()) Unrecord(link, *vs->Outer());
}

// ---- name units

// A name unit that nothing reads any more is removed and, once nothing can reach it, freed: a
// long session of edits that each read a new name keeps no unit per edit.
NameUnit::NameUnit(DiagramUnitSpace& space, NamePathPtr path)
    : CompSpace::Unit(space), parameterName_(std::move(path)), text_(NamePath::ToString(parameterName_)),
      space_(&space) {
    FreeWhenRemoved();
}

// Answers the three name tags from the current fields, wrapped in a new value object per call;
// other keys go to the base unit.
CompTagPtr NameUnit::GetTag(const void* key) const {
    if (key == VariableTag::ParameterName->Key()) return std::make_shared<const ParameterNameValue>(parameterName_);
    if (key == VariableTag::ParameterTarget->Key())
        return std::make_shared<const ParameterTargetValue>(parameterTarget_);
    if (key == VariableTag::ParameterState->Key())
        return std::make_shared<const ParameterStateValue>(parameterState_);
    return CompSpace::Unit::GetTag(key);
}

// The order matters: OnVariableChanging must still see the old variable to undo its links and
// reference count, and OnVariableChanged must see the new one. Between the two, the unit moves
// from the old variable's readers to the new one's.
void NameUnit::SetVariable(DependentVariable* variable) {
    if (variable == variable_) return;
    OnVariableChanging();
    if (auto* old = PerClass::CrossCast<IUnitVariable>(variable_)) old->RemoveReader(this);
    variable_ = variable;
    if (auto* now = PerClass::CrossCast<IUnitVariable>(variable_)) now->AddReader(this);
    OnVariableChanged();
}

// The first half of SetVariable. Without OnVariableChanged the readers' links stay unrecorded
// instead of turning into phantom names.
void NameUnit::DropVariable() {
    if (!variable_) return;
    OnVariableChanging();
    if (auto* old = PerClass::CrossCast<IUnitVariable>(variable_)) old->RemoveReader(this);
    variable_ = nullptr;
}

// Leaves links and the reference count alone; it is called after NameUnit::OnRemoved, which has
// already given the reference back.
void NameUnit::ForgetVariable() {
    if (!variable_) return;
    if (auto* old = dynamic_cast<IUnitVariable*>(variable_)) old->RemoveReader(this);
    variable_ = nullptr;
}

// Paths are compared by value, so an equal path held in another object changes nothing. The path
// and its text are replaced together between the notices, and an override can still read the old
// path in the changing notice.
void NameUnit::SetParameterName(NamePathPtr path) {
    if (NamePath::Equals(path, parameterName_)) return;
    OnNameChanging();
    OnParameterNameChanging();
    parameterName_ = std::move(path);
    text_ = NamePath::ToString(parameterName_);
    OnParameterNameChanged();
    OnNameChanged();
}

// Changes the tag only. Keeping the target in agreement with the variable is up to the callers,
// ApplyTarget and LoseVariable.
void NameUnit::SetParameterTarget(INamed* target) {
    if (target == parameterTarget_) return;
    OnParameterTargetChanging();
    parameterTarget_ = target;
    OnParameterTargetChanged();
}

// The state decides whether a lookup that skips renaming units passes over this one.
void NameUnit::SetParameterState(ParameterState state) {
    if (state == parameterState_) return;
    OnParameterStateChanging();
    parameterState_ = state;
    OnParameterStateChanged();
}

// In each of these pairs the changing notice fires while GetTag still answers with the old value,
// and the changed notice once it answers with the new one.
void NameUnit::OnParameterNameChanging() { OnTagChanging(VariableTag::ParameterName); }
void NameUnit::OnParameterNameChanged() { OnTagChanged(VariableTag::ParameterName); }
void NameUnit::OnParameterTargetChanging() { OnTagChanging(VariableTag::ParameterTarget); }
void NameUnit::OnParameterTargetChanged() { OnTagChanged(VariableTag::ParameterTarget); }
void NameUnit::OnParameterStateChanging() { OnTagChanging(VariableTag::ParameterState); }
void NameUnit::OnParameterStateChanged() { OnTagChanged(VariableTag::ParameterState); }

// Visits the units that read this one and undoes their stored links, or with redo records them
// again against the present variable or name. Readers without a stored link are passed over.
void NameUnit::Relink(bool redo) {
    auto walk = [&](CompUnit& input) {
        for (UnitSlot* s = input.FirstOutputSlot(); s != input.OutputEnd(); s = s->NextOut) {
            CompUnit& output = *s->Owner;
            VariableUnitSpace* vs = VariableUnitSpace::Of(output);
            if (!vs || !vs->Outer()) continue;
            NameLink* link = vs->FindLink(output, input);
            if (!link) continue;
            if (redo) Record(*link, *this, input, output, *vs->Outer());
            else Unrecord(*link, *vs->Outer());
        }
    };
    walk(*this);
    // Readers of the initial value hang on a separate unit, so its outputs are walked too; the
    // comparison keeps this unit from being walked twice.
    CompUnit* initial = InitialField();
    if (initial && initial != this) walk(*initial);
}

// Only a created unit holds a reference on its variable. One set before creation is counted by
// OnCreated instead.
void NameUnit::OnVariableChanging() {
    Relink(false);
    if (IsCreated() && variable_) variable_->DecReference();
}

void NameUnit::OnVariableChanged() {
    Relink(true);
    if (IsCreated() && variable_) variable_->IncReference();
}

void NameUnit::OnCreated() {
    CompSpace::Unit::OnCreated();
    if (variable_) variable_->IncReference();
    // While the unit exists it also holds a reference on the outer space, which OnRemoved gives
    // back if the space is still attached.
    if (ResolventSpace* s = space_->Outer()) s->IncReference();
}

void NameUnit::OnRemoved() {
    CompSpace::Unit::OnRemoved();
    if (variable_) variable_->DecReference();
    if (ResolventSpace* s = space_->Outer()) s->DecReference();
}

// ---- the whole model's diagram space

// The name reference of a unit: renames of the name, its target, and the rename state.
class ComputableDiagramSpace::Unit::UnitReference final : public NameReference {
public:
    UnitReference(Unit& unit, INameSpace* context) : NameReference(context), unit_(&unit) {}
    // True from OnCreated until Quiesce. While it is false, changes in the name system do not
    // reach the unit.
    bool active = false;
    // Inside one of this reference's own notifications, where its path cannot be set.
    int busy = 0;

protected:
    // A rename arrives here and moves the unit to its new path in the dictionary.
    void OnPathChanged(EventArgs& e) override {
        NameReference::OnPathChanged(e);
        if (!active) return;
        Busy scope(*this);
        unit_->SetParameterName(Path());
    }
    void OnTargetChanged(EventArgs& e) override {
        NameReference::OnTargetChanged(e);
        if (!active) return;
        Busy scope(*this);
        unit_->ApplyTarget(Target());
    }
    // While its name is being renamed the unit is marked, so that Resolve does not hand it out for
    // the old path.
    void SimulateReactivation() override {
        if (active) unit_->SetParameterState(ParameterState::Renaming);
    }
    void SimulateInactivation() override {
        if (active) unit_->SetParameterState(ParameterState::Normal);
    }

private:
    // A count, not a flag, because notifications can nest: a target change inside a path change
    // makes it 2, and on leaving the inner one it is still 1. The destructor writes to the
    // reference, which must therefore outlive its own notifications.
    struct Busy {
        explicit Busy(UnitReference& r) : r_(&r) { ++r_->busy; }
        ~Busy() { --r_->busy; }
        UnitReference* r_;
    };
    Unit* unit_;
};

ComputableDiagramSpace::ComputableDiagramSpace(CompSpace& parent, ResolventSpace& outer, INameSpace& context,
                                               NameUnitWaiters& waiters)
    : DiagramUnitSpace(parent, outer), context_(&context), waiters_(&waiters) {}

ComputableDiagramSpace::~ComputableDiagramSpace() = default;

// The new unit is not in the dictionary yet; its OnCreated puts it there.
ComputableDiagramSpace::Unit& ComputableDiagramSpace::CreateSubUnit(NamePathPtr path) {
    return *System()->MakeUnit<Unit>(*this, std::move(path));
}

// Several units may share a path, for instance a renaming one and its replacement, but the same
// unit may not be added twice. The counter counts units, not paths: two under one path and one
// under another make 3.
void ComputableDiagramSpace::AddUnit(const NamePathPtr& path, Unit& unit) {
    auto& list = dictionary_[path];
    if (std::find(list.begin(), list.end(), &unit) != list.end())
        throw std::invalid_argument("An item with the same key has already been added.");
    list.push_back(&unit);
    ++registered_;
}

// An unknown path or unit is ignored and leaves the counter alone. Empty lists are erased, so
// every path in the dictionary has a unit.
void ComputableDiagramSpace::RemoveUnit(const NamePathPtr& path, Unit& unit) {
    auto it = dictionary_.find(path);
    if (it == dictionary_.end()) return;
    auto& list = it->second;
    auto at = std::find(list.begin(), list.end(), &unit);
    if (at == list.end()) return;
    list.erase(at);
    --registered_;
    if (list.empty()) dictionary_.erase(it);
}

// The earliest registered match wins. For a list of a renaming unit followed by a normal one, the
// result is the first without skipRenaming and the second with it.
ComputableDiagramSpace::Unit* ComputableDiagramSpace::Find(const NamePath& path, bool skipRenaming) const {
    auto it = dictionary_.find(path);
    if (it == dictionary_.end()) return nullptr;
    for (Unit* u : it->second)
        if (!skipRenaming || u->GetParameterState() == ParameterState::Normal) return u;
    return nullptr;
}

// Returns a copy because callers quiesce the units while looping, and that erases them from the
// dictionary.
std::vector<ComputableDiagramSpace::Unit*> ComputableDiagramSpace::RegisteredUnits() const {
    std::vector<Unit*> all;
    all.reserve(static_cast<std::size_t>(registered_));
    for (auto& [path, list] : dictionary_) all.insert(all.end(), list.begin(), list.end());
    return all;
}

void ComputableDiagramSpace::ReleaseUnits() {
    // The readers of these units are the variables of the space that leaves: a name that goes
    // missing is not worth recording on them any more.
    for (Unit* u : RegisteredUnits()) {
        // Quiescing comes first: once the reference is inactive, no target change can give the
        // unit a variable again after it is dropped.
        u->Quiesce();
        u->DropVariable();
    }
}

void ComputableDiagramSpace::Release() {
    ReleaseUnits();
    Detach();
}

// Units leave the name system and the waiting list before the outer space is let go. Unlike
// Release, this leaves them their variables.
void ComputableDiagramSpace::Detach() {
    for (Unit* u : RegisteredUnits()) u->Quiesce();
    DiagramUnitSpace::Detach();
}

Lang::Computations::CompUnitMap* ComputableDiagramSpace::UnitMap::Parent() const {
    return space_->Parent() ? &space_->Parent()->Units() : nullptr;
}

// A path registered both here and in the parent counts twice: 3 units here and 5 above give 8.
std::int32_t ComputableDiagramSpace::UnitMap::Count() const {
    return space_->registered_ + (Parent() ? Parent()->Count() : 0);
}

CompUnit* ComputableDiagramSpace::UnitMap::Item(const std::string& name) const {
    NamePathPtr path = NamePath::FromString(name);
    return path ? Item(*path) : nullptr;
}

// This space's units hide the parent's under the same path, and a renaming unit is found as well.
CompUnit* ComputableDiagramSpace::UnitMap::Item(const NamePath& path) const {
    if (Unit* u = space_->Find(path, false)) return u;
    return Parent() ? Parent()->Item(path) : nullptr;
}

bool ComputableDiagramSpace::UnitMap::Contains(const std::string& name) const {
    NamePathPtr path = NamePath::FromString(name);
    if (path && space_->Find(*path, false)) return true;
    return Parent() && Parent()->Contains(name);
}

CompUnit* ComputableDiagramSpace::UnitMap::Resolve(const std::string& name) { return Resolve(*PathOf(name)); }

// Looks for a unit here that is not renaming, then in the parent, and creates one only if both
// fail. A path whose only unit is being renamed thus gets a second unit.
CompUnit* ComputableDiagramSpace::UnitMap::Resolve(const NamePath& path) {
    if (Unit* u = space_->Find(path, true)) return u;
    if (Parent())
        if (CompUnit* u = Parent()->Item(path)) return u;
    // The path is copied because the unit keeps it, while the argument is only borrowed for the
    // call.
    Unit& u = space_->CreateSubUnit(std::make_shared<const NamePath>(path.Names()));
    u.Create();
    return &u;
}

// Checks this space alone, renaming units included. A name taken only in the parent can still be
// allocated and then hides the parent's unit.
CompUnit* ComputableDiagramSpace::UnitMap::Allocate(const std::string& name) {
    NamePathPtr path = PathOf(name);
    if (space_->Find(*path, false))
        throw InvalidOperationException("Unit " + path->ToString() + " is already allocated");
    Unit& u = space_->CreateSubUnit(path);
    u.Create();
    return &u;
}

CompUnitEnumeratorPtr ComputableDiagramSpace::UnitMap::GetSubEnumerator() const {
    std::vector<Unit*> units = space_->RegisteredUnits();
    return std::make_shared<ListEnumerator>(std::vector<CompUnit*>(units.begin(), units.end()));
}

CompUnitEnumeratorPtr ComputableDiagramSpace::UnitMap::GetEnumerator() const {
    return std::make_shared<CompSpace::UnitEnumerator>(*space_);
}

ComputableDiagramSpace::Unit::Unit(ComputableDiagramSpace& space, NamePathPtr path)
    : NameUnit(space, std::move(path)), owner_(&space),
      reference_(std::make_unique<UnitReference>(*this, space.NameContext())) {}

ComputableDiagramSpace::Unit::~Unit() = default;

const NameReference& ComputableDiagramSpace::Unit::Reference() const { return *reference_; }

// Gives null when there is no resolvent yet or when it cannot be expressed as a term.
CompExprPtr ComputableDiagramSpace::Unit::GetPartialExpr(bool) const {
    const CompExprPtr& r = Resolvent();
    if (!r) return nullptr;
    auto term = r->ToTerm();
    if (!term) return nullptr;
    return Lang::Computations::Exprs::TermExpr::Make(nullptr, std::move(term));
}

// Goes from the computation domain to its variable domain, then to the outer space's copy there,
// and resolves the same name in that copy's units. It throws if the domain has no variable domain
// or this space is detached or has no copies.
CompUnit* ComputableDiagramSpace::Unit::GetPartial(CompDomain& domain) {
    VariableDomain* vdomain = VariableDomainOf(domain);
    ResolventSpace* outer = owner_->Outer();
    if (!vdomain || !outer || !outer->Partial())
        throw InvalidOperationException("The unit has no copy in that domain.");
    auto* copy = dynamic_cast<IUnitSpace*>(&outer->Partial()->Resolve(*vdomain));
    if (!copy) throw InvalidOperationException("The unit has no copy in that domain.");
    return copy->GetCompSpace().Units().Resolve(Name());
}

void ComputableDiagramSpace::Unit::OnCreated() {
    NameUnit::OnCreated();
    owner_->AddUnit(ParameterName(), *this);
    registered_ = true;
    // Has to be set before the path: SetPath may find the target at once, and ApplyTarget ignores
    // an inactive reference.
    reference_->active = true;
    reference_->SetPath(ParameterName());
}

void ComputableDiagramSpace::Unit::OnRemoved() {
    NameUnit::OnRemoved();
    ForgetVariable();
    Quiesce();
}

// May run more than once, as from ReleaseUnits, then Detach, then removal: the waiting item,
// registration and reference each have their own mark that is cleared the first time.
void ComputableDiagramSpace::Unit::Quiesce() {
    Unwait();
    if (registered_) {
        owner_->RemoveUnit(ParameterName(), *this);
        registered_ = false;
    }
    if (!reference_->active) return;
    // Cleared before the path is, so that the resulting path and target changes are not passed on
    // to the unit.
    reference_->active = false;
    // Inside the reference's own notification its path cannot change; it stops following.
    if (reference_->busy) reference_->Inactivate();
    else reference_->SetPath(nullptr);
}

void ComputableDiagramSpace::Unit::OnParameterNameChanging() {
    NameUnit::OnParameterNameChanging();
    // The dictionary is keyed by path, so the unit must leave while it still has the old one. The
    // registered flag stays set, which tells OnParameterNameChanged to add it again.
    if (registered_) owner_->RemoveUnit(ParameterName(), *this);
}

void ComputableDiagramSpace::Unit::OnParameterNameChanged() {
    if (registered_) owner_->AddUnit(ParameterName(), *this);
    NameUnit::OnParameterNameChanged();
    // A renamed name normally stands for a variable; a diagram's name has none, and its rename
    // must not fail inside the name system's notifications.
    assert(GetVariable() != nullptr || !ParameterTarget());
}

// A unit waits for one item at a time. Repeating the current item does nothing, so a unit taken
// off the list must pass through Unwait before it can wait for that item again.
void ComputableDiagramSpace::Unit::Wait(INamed* target) {
    if (waitingFor_ == target) return;
    Unwait();
    owner_->Waiters().Add(target, *this);
    waitingFor_ = target;
}

void ComputableDiagramSpace::Unit::Unwait() {
    if (!waitingFor_) return;
    owner_->Waiters().Remove(waitingFor_, *this);
    waitingFor_ = nullptr;
}

// Sets variable, expression and target together, either all for the found variable or all to null.
// A missing variable turns the readers' recorded references into phantom names through
// SetVariable.
void ComputableDiagramSpace::Unit::ApplyTarget(INamed* target) {
    if (!IsCreated() || !reference_->active) return;
    Unwait();
    ResolventSpace* outer = owner_->Outer();
    if (target && outer) {
        Variable* v = outer->Graph().Variables().Item(target);
        auto* dv = PerClass::CrossCast<DependentVariable>(v);
        auto* uv = PerClass::CrossCast<IUnitVariable>(v);
        // Asks whether the unit exists before fetching it, since GetCompUnit may make one on
        // request.
        if (dv && uv && uv->ContainsCompUnit()) {
            SetVariable(dv);
            // SetVariable runs notifications and reference counting, so whether the unit is still
            // created is checked again.
            if (IsCreated()) SetRawExpr(Lang::Computations::Exprs::InstanceExpr::Make(*uv->GetCompUnit()));
            SetParameterTarget(target);
            return;
        }
        // An item without a variable (a diagram, or an item whose variable is still to come)
        // reads as a missing name until its variable appears.
        Wait(target);
    }
    SetVariable(nullptr);
    SetParameterTarget(nullptr);
    if (IsCreated()) SetRawExpr(nullptr);
}

void ComputableDiagramSpace::Unit::LoseVariable() {
    // Read before the variable is cleared, and the reference is checked again afterwards, because
    // the clearing may have quiesced the unit. If the name still has a target, the unit waits for
    // a variable to appear there.
    INamed* target = reference_->active ? reference_->Target() : nullptr;
    SetVariable(nullptr);
    SetParameterTarget(nullptr);
    if (IsCreated()) SetRawExpr(nullptr);
    if (target && reference_->active) Wait(target);
}

void NameUnitWaiters::Remove(INamed* item, ComputableDiagramSpace::Unit& unit) {
    auto it = waiting_.find(item);
    if (it == waiting_.end()) return;
    auto& list = it->second;
    auto at = std::find(list.begin(), list.end(), &unit);
    if (at != list.end()) list.erase(at);
    if (list.empty()) waiting_.erase(it);
}

// The list is moved out and its entry erased first, so taken units can wait for the same item
// again while the caller works through them. They still remember the item; their next Unwait finds
// no entry and just forgets it.
std::vector<ComputableDiagramSpace::Unit*> NameUnitWaiters::Take(INamed* item) {
    auto it = waiting_.find(item);
    if (it == waiting_.end()) return {};
    std::vector<ComputableDiagramSpace::Unit*> units = std::move(it->second);
    waiting_.erase(it);
    return units;
}

// ---- a sub-model's diagram space

CoherentDiagramSpace::CoherentDiagramSpace(CompSpace& parent, ResolventSpace& outer) : DiagramUnitSpace(parent, outer) {}

// A sub-model's space has no registry of its own, so counts and lookups by name are answered by
// the parent.
std::int32_t CoherentDiagramSpace::UnitMap::Count() const {
    return space_->Parent() ? space_->Parent()->Units().Count() : 0;
}
CompUnit* CoherentDiagramSpace::UnitMap::Item(const std::string& name) const {
    return space_->Parent() ? space_->Parent()->Units().Item(name) : nullptr;
}
bool CoherentDiagramSpace::UnitMap::Contains(const std::string& name) const {
    return space_->Parent() && space_->Parent()->Units().Contains(name);
}
CompUnit* CoherentDiagramSpace::UnitMap::Resolve(const std::string& name) { return Resolve(*PathOf(name)); }
// Makes a new unit on each call, without looking for an earlier one: resolving a name twice gives
// two units.
CompUnit* CoherentDiagramSpace::UnitMap::Resolve(const NamePath& path) {
    auto* u = space_->System()->MakeUnit<Unit>(*space_, std::make_shared<const NamePath>(path.Names()));
    u->Create();
    return u;
}
// With nothing registered there is no taken name to report, so this never fails as the whole
// model's Allocate does.
CompUnit* CoherentDiagramSpace::UnitMap::Allocate(const std::string& name) { return Resolve(name); }
CompUnitEnumeratorPtr CoherentDiagramSpace::UnitMap::GetSubEnumerator() const {
    return Lang::Computations::EmptyUnitEnumerator::Instance();
}
CompUnitEnumeratorPtr CoherentDiagramSpace::UnitMap::GetEnumerator() const {
    return std::make_shared<CompSpace::UnitEnumerator>(*space_);
}

// A copy has no name reference; its variable follows its expression. The principal unit's variable
// is looked up among its copies for this unit's domain, and if any step is missing the variable is
// cleared.
void CoherentDiagramSpace::Unit::OnExprChanged() {
    NameUnit::OnExprChanged();
    auto* principal = dynamic_cast<NameUnit*>(Principal());
    DependentVariable* copy = nullptr;
    VariableDomain* vdomain = Domain() ? VariableDomainOf(*Domain()) : nullptr;
    if (principal && principal->GetVariable() && vdomain)
        if (VariablePart* part = principal->GetVariable()->Partial())
            copy = dynamic_cast<DependentVariable*>(part->Item(vdomain));
    SetVariable(copy);
}

}  // namespace Tarnwell::Names::Variables
