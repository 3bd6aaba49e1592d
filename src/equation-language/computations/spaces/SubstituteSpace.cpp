/*
 * Gives hidden units that take on the tag their inputs share and pass on changes to those inputs'
 * tags. The hidden map finds or makes a unit by name, and its GetTag compares the tags of the
 * inputs that FilterInput lets through. Outside initial mode the unit watches its own inputs as
 * they come and go; in initial mode it follows the link events of its initial unit instead.
 */
#include "SubstituteSpace.h"

#include "platform/NumberText.h"

namespace Tarnwell::Lang::Computations::Spaces {

SubstituteSpace::SubstituteSpace(CompSpace& parent, CompSpace& owner, std::string name, bool initial)
    : CompSubSpace(parent, owner), name_(std::move(name)), initial_(initial) {}

namespace {
// A unit and its initial unit have the same base, so FilterInput rejects either as an input of the
// other. An initial unit with no initial owner is its own base.
const CompUnit& BaseOf(const CompUnit& u) {
    return u.IsInitialUnit() && u.InitialOwner() ? *u.InitialOwner() : u;
}
}  // namespace

bool SubstituteSpace::FilterInput(const CompUnit& input, const CompUnit& unit) const {
    return &BaseOf(input) != &BaseOf(unit);
}

std::string SubstituteSpace::EncodeName(const CompUnit& unit) {
    // Unit number 12, for example, is held under "(substitute-12)".
    return "(substitute-" + NumberText::ToString(unit.Number()) + ")";
}

CompUnit* SubstituteSpace::HiddenUnitMap::Resolve(const std::string& name) {
    if (CompUnit* u = space_->hiddenTable_.Find(name)) return u;
    HiddenUnit* u = space_->System()->MakeUnit<HiddenUnit>(*space_, name);
    u->Create();
    return u;
}

CompUnit* SubstituteSpace::HiddenUnitMap::Allocate(const std::string& name) {
    if (space_->hiddenTable_.Contains(name)) throw InvalidOperationException("Unit " + name + " cannot be allocated twice!");
    HiddenUnit* u = space_->System()->MakeUnit<HiddenUnit>(*space_, name);
    u->Create();
    return u;
}

// The handlers capture this, so they are bound to the unit's address and must not be called once
// it is gone.
SubstituteSpace::HiddenUnit::HiddenUnit(SubstituteSpace& space, std::string name)
    : TableUnit(space, space.HiddenTable(), std::move(name)),
      home_(&space),
      relay_([this](CompUnitTagArgs& a) { OnTagChanged(a.Tag); }),
      linkAdded_([this](CompUnitPairArgs& a) { a.Unit.AddTagChanged(relay_); }),
      linkRemoved_([this](CompUnitPairArgs& a) { a.Unit.RemoveTagChanged(relay_); }) {}

void SubstituteSpace::HiddenUnit::OnCreated() {
    TableUnit::OnCreated();
    if (!home_->IsInitial()) return;
    CompUnit* initial = Initial();
    CompUnitChannel::Add(initial->Channel(), CompUnitEvent::LinkAdded, linkAdded_);
    CompUnitChannel::Add(initial->Channel(), CompUnitEvent::LinkRemoved, linkRemoved_);
}

void SubstituteSpace::HiddenUnit::OnInputAdded(CompUnit& input) {
    if (!home_->IsInitial()) input.AddTagChanged(relay_);
    TableUnit::OnInputAdded(input);
}

void SubstituteSpace::HiddenUnit::OnInputRemoved(CompUnit& input) {
    if (!home_->IsInitial()) input.RemoveTagChanged(relay_);
    TableUnit::OnInputRemoved(input);
}

CompTagPtr SubstituteSpace::HiddenUnit::GetTag(const void* key) const {
    // In initial mode the inputs read are those of the initial unit; while that field is null, the
    // unit's own are used.
    const CompUnit* q = home_->IsInitial() && InitialField() ? InitialField() : this;
    CompTagPtr kept;
    for (const UnitSlot* s = q->FirstInputSlot(); s != q->InputEnd(); s = s->NextIn) {
        const CompUnit& input = *s->Input;
        if (!home_->FilterInput(input, *q)) continue;
        CompTagPtr tag = input.GetTag(key);
        // An untagged input neither adds a tag nor blocks one: tags A, none, A give A, while A,
        // none, B give null.
        if (!tag) continue;
        if (!kept) kept = std::move(tag);
        else if (!tag->Equals(*kept)) return nullptr;
    }
    return kept;
}

}  // namespace Tarnwell::Lang::Computations::Spaces
