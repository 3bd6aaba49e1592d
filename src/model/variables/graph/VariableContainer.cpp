/*
 * Implements the counting and event routing that spaces and graphs share. Counted changes open a
 * change scope on the system, move a count through StepCount, and call a hook only when the count
 * reaches or leaves zero. Member hooks carry a change in a variable or argument to this
 * container's collection and to the parent, so one call on a space also reaches its graph. They
 * use the collections without a test, so SetCollections has to run before the first of them.
 */
#include "model/variables/graph/VariableContainer.h"

#include "model/variables/collections/KeyedCollection.h"
#include "model/variables/collections/VariableInteg.h"
#include "model/variables/graph/Check.h"
#include "model/variables/graph/Variable.h"
#include "model/variables/graph/VariableSystem.h"

namespace Tarnwell::Names::Variables {

namespace {
template <class Int>
bool Step(Int& count, Int step) {
    const Int before = count;
    // A step down may not exceed the count: from 2, a step of -2 passes and gives 0, while -3
    // fails the check.
    Check(step >= 0 || before >= -step);
    count = before + step;
    // True when exactly one of the two values is zero: 0 to 3 and 1 to 0 count as a change, 2 to 1
    // and a step of 0 don't.
    return (before == 0) != (count == 0);
}
}  // namespace

bool StepCount(std::int64_t& count, std::int64_t step) { return Step(count, step); }
bool StepCount(std::int32_t& count, std::int32_t step) { return Step(count, step); }

// The collections stay null here, so IsConstructed is false until SetCollections. References and
// generations start at zero, so a new container is unreferenced and degenerated.
VariableContainer::VariableContainer(VariableSystem* system, VariableContainer* parent, std::int32_t incomplete)
    : system_(system), parent_(parent), incomplete_(incomplete) {}

// Defined here because the header only forward-declares the collection types, and the unique_ptr
// members need complete types to delete them.
VariableContainer::~VariableContainer() = default;

void VariableContainer::SetCollections(std::unique_ptr<VariableInteg> variables,
                                       std::unique_ptr<VariableArgumentInteg> arguments) {
    // Accepts one call only, with both collections present.
    Check(!IsConstructed() && variables && arguments);
    variables_ = std::move(variables);
    arguments_ = std::move(arguments);
}

void VariableContainer::IncReference() {
    // The scope lives until the method returns, so both the count step and the hook run inside it.
    ChangeScope scope(system_);
    // Only the first reference, and in DecReference the last release, reaches the hook; those in
    // between just move the count.
    if (StepCount(references_, 1)) OnReferencedChanged();
}
void VariableContainer::DecReference() {
    ChangeScope scope(system_);
    if (StepCount(references_, -1)) OnReferencedChanged();
}
void VariableContainer::UnsetComplete() {
    ChangeScope scope(system_);
    if (StepCount(incomplete_, 1)) OnCompleteChanged();
}
void VariableContainer::SetComplete() {
    ChangeScope scope(system_);
    // Each call takes back one UnsetComplete or one unit of the initial count. With an initial
    // count of 1, a single call makes the container complete.
    if (StepCount(incomplete_, -1)) OnCompleteChanged();
}
void VariableContainer::IncGeneration(std::int64_t count) {
    ChangeScope scope(system_);
    // A count of zero or less is ignored, so a negative one can't act as a decrease. From 0, a
    // count of 3 calls the hook once, not three times.
    if (count > 0 && StepCount(generation_, count)) OnDegeneratedChanged();
}
void VariableContainer::DecGeneration(std::int64_t count) {
    ChangeScope scope(system_);
    // From 3, taking 2 leaves 1 silently, and taking 1 more reaches 0 and calls the hook. Taking
    // more than is left fails the check in Step.
    if (count > 0 && StepCount(generation_, -count)) OnDegeneratedChanged();
}

void VariableContainer::OnActivating() { Raise(ElementEvent::Activating); }
void VariableContainer::OnDeactivating() { Raise(ElementEvent::Deactivating); }
void VariableContainer::OnActivated() { Raise(ElementEvent::Activated); }
void VariableContainer::OnDeactivated() { Raise(ElementEvent::Deactivated); }
void VariableContainer::OnResolvedChanged() { Raise(ElementEvent::ResolvedChanged); }
void VariableContainer::OnDefinedChanged() { Raise(ElementEvent::DefinedChanged); }
void VariableContainer::OnReferencedChanged() { Raise(ElementEvent::ReferencedChanged); }
void VariableContainer::OnCompleteChanged() { Raise(ElementEvent::CompleteChanged); }
void VariableContainer::OnDegeneratedChanged() { Raise(ElementEvent::DegeneratedChanged); }

// With a space under a graph, the graph's collection reports the change before the space's does.
// The hook neither tests registration nor opens a change scope, so both are up to the caller.
void VariableContainer::OnVariableResolvedChanged(Variable& v) {
    // The parent's hook is virtual, so an override in the parent's class runs here too.
    Up([&](VariableContainer& p) { p.OnVariableResolvedChanged(v); });
    variables_->Raise(MemberEvent::ResolvedChanged, v);
}
void VariableContainer::OnVariableDefinedChanged(Variable& v) {
    Up([&](VariableContainer& p) { p.OnVariableDefinedChanged(v); });
    variables_->Raise(MemberEvent::DefinedChanged, v);
}
void VariableContainer::OnVariableConnectedChanged(Variable& v) {
    Up([&](VariableContainer& p) { p.OnVariableConnectedChanged(v); });
    variables_->Raise(MemberEvent::ConnectedChanged, v);
}
void VariableContainer::OnVariableReferencedChanged(Variable& v) {
    Up([&](VariableContainer& p) { p.OnVariableReferencedChanged(v); });
    variables_->Raise(MemberEvent::ReferencedChanged, v);
}
void VariableContainer::OnVariableCompleteChanged(Variable& v) {
    Up([&](VariableContainer& p) { p.OnVariableCompleteChanged(v); });
    variables_->Raise(MemberEvent::CompleteChanged, v);
}
void VariableContainer::OnVariableRenamed(Variable& v) {
    Up([&](VariableContainer& p) { p.OnVariableRenamed(v); });
    variables_->Raise(MemberEvent::Renamed, v);
}
void VariableContainer::OnVariableArgumentChanged(Variable& v) {
    Up([&](VariableContainer& p) { p.OnVariableArgumentChanged(v); });
    variables_->Raise(MemberEvent::ArgumentChanged, v);
}
void VariableContainer::OnVariableAdding(Variable& v) {
    // Adding goes through CallVariableAdding and Removed through CallVariableRemoved, not through
    // a plain Raise. For a space the order is space, graph on Adding and graph, space on Added, so
    // the space's steps enclose the graph's.
    variables_->CallVariableAdding(v);
    Up([&](VariableContainer& p) { p.OnVariableAdding(v); });
}
void VariableContainer::OnVariableAdded(Variable& v) {
    Up([&](VariableContainer& p) { p.OnVariableAdded(v); });
    variables_->Raise(MemberEvent::Added, v);
}
void VariableContainer::OnVariableRemoving(Variable& v) {
    variables_->Raise(MemberEvent::Removing, v);
    Up([&](VariableContainer& p) { p.OnVariableRemoving(v); });
}
void VariableContainer::OnVariableRemoved(Variable& v) {
    Up([&](VariableContainer& p) { p.OnVariableRemoved(v); });
    variables_->CallVariableRemoved(v);
}
// The span is copied but still views the caller's array, so that array has to stay unchanged until
// both levels have returned.
void VariableContainer::OnVariableRangeAdding(VariableRange r) {
    variables_->CallVariableRangeAdding(r);
    Up([&](VariableContainer& p) { p.OnVariableRangeAdding(r); });
}
// The range travels as one call; this hook doesn't call OnVariableAdded for its members.
void VariableContainer::OnVariableRangeAdded(VariableRange r) {
    Up([&](VariableContainer& p) { p.OnVariableRangeAdded(r); });
    variables_->Raise(MemberRangeEvent::RangeAdded, r);
}
void VariableContainer::OnVariableRangeRemoving(VariableRange r) {
    variables_->Raise(MemberRangeEvent::RangeRemoving, r);
    Up([&](VariableContainer& p) { p.OnVariableRangeRemoving(r); });
}
void VariableContainer::OnVariableRangeRemoved(VariableRange r) {
    Up([&](VariableContainer& p) { p.OnVariableRangeRemoved(r); });
    variables_->CallVariableRangeRemoved(r);
}
// Inclusion uses a plain Raise at both ends, unlike adding and removing.
void VariableContainer::OnVariableIncluding(Variable& v) {
    variables_->Raise(MemberEvent::Including, v);
    Up([&](VariableContainer& p) { p.OnVariableIncluding(v); });
}
void VariableContainer::OnVariableIncluded(Variable& v) {
    Up([&](VariableContainer& p) { p.OnVariableIncluded(v); });
    variables_->Raise(MemberEvent::Included, v);
}
void VariableContainer::OnVariableExcluding(Variable& v) {
    variables_->Raise(MemberEvent::Excluding, v);
    Up([&](VariableContainer& p) { p.OnVariableExcluding(v); });
}
void VariableContainer::OnVariableExcluded(Variable& v) {
    Up([&](VariableContainer& p) { p.OnVariableExcluded(v); });
    variables_->Raise(MemberEvent::Excluded, v);
}
void VariableContainer::OnVariableRangeIncluding(VariableRange r) {
    variables_->Raise(MemberRangeEvent::RangeIncluding, r);
    Up([&](VariableContainer& p) { p.OnVariableRangeIncluding(r); });
}
void VariableContainer::OnVariableRangeIncluded(VariableRange r) {
    Up([&](VariableContainer& p) { p.OnVariableRangeIncluded(r); });
    variables_->Raise(MemberRangeEvent::RangeIncluded, r);
}
void VariableContainer::OnVariableRangeExcluding(VariableRange r) {
    variables_->Raise(MemberRangeEvent::RangeExcluding, r);
    Up([&](VariableContainer& p) { p.OnVariableRangeExcluding(r); });
}
void VariableContainer::OnVariableRangeExcluded(VariableRange r) {
    Up([&](VariableContainer& p) { p.OnVariableRangeExcluded(r); });
    variables_->Raise(MemberRangeEvent::RangeExcluded, r);
}
// Argument hooks follow the same routing through the arguments collection, but have no range
// forms.
void VariableContainer::OnArgumentCompleteChanged(VariableArgument& a) {
    Up([&](VariableContainer& p) { p.OnArgumentCompleteChanged(a); });
    arguments_->Raise(MemberEvent::CompleteChanged, a);
}
void VariableContainer::OnArgumentRenamed(VariableArgument& a) {
    Up([&](VariableContainer& p) { p.OnArgumentRenamed(a); });
    arguments_->Raise(MemberEvent::Renamed, a);
}
void VariableContainer::OnArgumentAdding(VariableArgument& a) {
    arguments_->CallAdding(a);
    Up([&](VariableContainer& p) { p.OnArgumentAdding(a); });
}
void VariableContainer::OnArgumentAdded(VariableArgument& a) {
    Up([&](VariableContainer& p) { p.OnArgumentAdded(a); });
    arguments_->Raise(MemberEvent::Added, a);
}
void VariableContainer::OnArgumentRemoving(VariableArgument& a) {
    arguments_->Raise(MemberEvent::Removing, a);
    Up([&](VariableContainer& p) { p.OnArgumentRemoving(a); });
}
void VariableContainer::OnArgumentRemoved(VariableArgument& a) {
    Up([&](VariableContainer& p) { p.OnArgumentRemoved(a); });
    // Comes last, so the parent has finished with the argument before this collection handles its
    // removal.
    arguments_->CallRemoved(a);
}
void VariableContainer::OnArgumentIncluding(VariableArgument& a) {
    arguments_->Raise(MemberEvent::Including, a);
    Up([&](VariableContainer& p) { p.OnArgumentIncluding(a); });
}
void VariableContainer::OnArgumentIncluded(VariableArgument& a) {
    Up([&](VariableContainer& p) { p.OnArgumentIncluded(a); });
    arguments_->Raise(MemberEvent::Included, a);
}
void VariableContainer::OnArgumentExcluding(VariableArgument& a) {
    arguments_->Raise(MemberEvent::Excluding, a);
    Up([&](VariableContainer& p) { p.OnArgumentExcluding(a); });
}
void VariableContainer::OnArgumentExcluded(VariableArgument& a) {
    Up([&](VariableContainer& p) { p.OnArgumentExcluded(a); });
    arguments_->Raise(MemberEvent::Excluded, a);
}

}  // namespace Tarnwell::Names::Variables
