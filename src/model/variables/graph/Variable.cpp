/*
 * Implements a variable's counted states, the life of its argument and the forwarding of its
 * changes. A change is raised first to the variable's own subscribers and then passed to its
 * space. The argument follows its variable: it is made on activation, dropped on deactivation, and
 * takes over the variable's name and inclusion.
 */
#include "model/variables/graph/Variable.h"

#include "model/variables/graph/Check.h"
#include "model/variables/graph/OwnedSet.h"
#include "model/variables/graph/VariableContainer.h"
#include "model/variables/graph/VariableSpace.h"
#include "model/variables/graph/VariableSystem.h"

namespace Tarnwell::Names::Variables {

Variable::Variable(VariableSpace* space, INamed* item) : space_(space), item_(item) {}

Variable::~Variable() = default;

// Null for a variable without a space, so callers must allow for that, as SetArgument does before
// it retires an argument.
VariableSystem* Variable::System() const { return space_ ? &space_->System() : nullptr; }

void Variable::IncReference() {
    ChangeScope scope(System());
    // The hook runs only when StepCount returns true, not on every step.
    if (StepCount(references_, 1)) OnReferencedChanged();
}
void Variable::DecReference() {
    ChangeScope scope(System());
    if (StepCount(references_, -1)) OnReferencedChanged();
}
// The count is of what keeps the variable incomplete, so this raises it and SetComplete lowers it;
// two calls here take two SetComplete calls to undo.
void Variable::UnsetComplete() {
    ChangeScope scope(System());
    if (StepCount(incomplete_, 1)) OnCompleteChanged();
}
void Variable::SetComplete() {
    ChangeScope scope(System());
    if (StepCount(incomplete_, -1)) OnCompleteChanged();
}

// Replaces the argument, taking the old one out completely before the new one goes in. Null just
// removes the present one, and null on a variable without an argument does nothing. A replacement
// ends in a single OnArgumentChanged.
void Variable::SetArgument(std::unique_ptr<VariableArgument> argument) {
    if (!argument && !argument_) return;
    ChangeScope scope(System());
    if (argument_) {
        VariableArgument* old = argument_.get();
        // The old argument is still held by argument_ during these hooks, so they can reach it
        // through the variable.
        DeactivateMembers<VariableArgument>({&old, 1}, [&] { OnArgumentRemoving(*old); },
                                            [&] { OnArgumentRemoved(*old); });
        // Mirrors the SetComplete below, so that attaching and detaching an argument that is its
        // own principal balance out.
        if (old->Principal() == old) old->UnsetComplete();
        // argument_ is emptied before ownership passes to the system. Without a system the old
        // argument is destroyed at the end of this block.
        std::unique_ptr<VariableArgument> gone = std::move(argument_);
        if (VariableSystem* system = System()) system->Retire(std::move(gone));
    }
    if (argument) {
        // Name and inclusion are set before activation, so the adding and activating hooks already
        // see the variable's values.
        argument->SetName(Name());
        argument->SetIncluded(IsIncluded());
        argument_ = std::move(argument);
        VariableArgument* added = argument_.get();
        ActivateMembers<VariableArgument>({&added, 1}, [&] { OnArgumentAdding(*added); },
                                          [&] { OnArgumentAdded(*added); });
        if (added->Principal() == added) added->SetComplete();
    }
    OnArgumentChanged();
}

// Builds a fresh argument even if one exists, or removes it when there is no function parameter.
void Variable::SetArgument() { SetArgument(HasFunctionParameter() ? CreateArgument() : nullptr); }

void Variable::OnActivating() { Raise(ElementEvent::Activating); }
void Variable::OnDeactivating() { Raise(ElementEvent::Deactivating); }
void Variable::OnIncluding() { Raise(ElementEvent::Including); }
void Variable::OnExcluding() { Raise(ElementEvent::Excluding); }

void Variable::OnActivated() {
    Raise(ElementEvent::Activated);
    // Tested after the event, so an argument already present, even one set by an Activated
    // handler, is kept.
    if (!argument_) SetArgument();
}

void Variable::OnDeactivated() {
    Raise(ElementEvent::Deactivated);
    SetArgument(nullptr);
}

void Variable::OnIncluded() {
    Raise(ElementEvent::Included);
    // The flag flips between the two hooks: OnIncluding still sees the argument excluded,
    // OnIncluded sees it included. An argument set later gets the flag in SetArgument instead.
    if (VariableArgument* a = argument_.get()) {
        OnArgumentIncluding(*a);
        a->OnIncluding();
        a->SetIncluded(true);
        a->OnIncluded();
        OnArgumentIncluded(*a);
    }
}

void Variable::OnExcluded() {
    Raise(ElementEvent::Excluded);
    if (VariableArgument* a = argument_.get()) {
        OnArgumentExcluding(*a);
        a->OnExcluding();
        a->SetIncluded(false);
        a->OnExcluded();
        OnArgumentExcluded(*a);
    }
}

void Variable::OnResolvedChanged() {
    Raise(ElementEvent::ResolvedChanged);
    // Subscribers always hear of the change, the space only while the variable is registered.
    // registered_ must imply a space, as the pointer is not tested. The four hooks that follow
    // keep the same rule.
    if (registered_) space_->OnVariableResolvedChanged(*this);
}

void Variable::OnDefinedChanged() {
    Raise(ElementEvent::DefinedChanged);
    if (registered_) space_->OnVariableDefinedChanged(*this);
}

void Variable::OnConnectedChanged() {
    Raise(ElementEvent::ConnectedChanged);
    if (registered_) space_->OnVariableConnectedChanged(*this);
}

void Variable::OnReferencedChanged() {
    Raise(ElementEvent::ReferencedChanged);
    if (registered_) space_->OnVariableReferencedChanged(*this);
}

void Variable::OnCompleteChanged() {
    Raise(ElementEvent::CompleteChanged);
    if (registered_) space_->OnVariableCompleteChanged(*this);
}

void Variable::OnNameChanged() {
    Raise(ElementEvent::NameChanged);
    if (VariableArgument* a = argument_.get()) {
        // Name() must already give the new path, as it does when SignedVariable::SetName calls
        // this. The argument takes it before its own event is raised.
        a->SetName(Name());
        a->OnNameChanged();
        OnArgumentRenamed(*a);
    }
}

void Variable::OnPeriodResolvedChanged(int index) { RaisePeriod(ElementEvent::PeriodResolvedChanged, index); }
void Variable::OnPeriodDefinedChanged(int index) { RaisePeriod(ElementEvent::PeriodDefinedChanged, index); }

void Variable::OnArgumentChanged() {
    Raise(ElementEvent::ArgumentChanged);
    // Tests space_ and not registered_, so argument changes reach the space even while the
    // variable is unregistered. The argument hooks below do the same.
    if (space_) space_->OnVariableArgumentChanged(*this);
}

void Variable::OnArgumentCompleteChanged(VariableArgument& a) {
    if (space_) space_->OnArgumentCompleteChanged(a);
}
void Variable::OnArgumentRenamed(VariableArgument& a) {
    if (space_) space_->OnArgumentRenamed(a);
}
void Variable::OnArgumentAdding(VariableArgument& a) {
    if (space_) space_->OnArgumentAdding(a);
}
void Variable::OnArgumentAdded(VariableArgument& a) {
    if (space_) space_->OnArgumentAdded(a);
}
void Variable::OnArgumentRemoving(VariableArgument& a) {
    if (space_) space_->OnArgumentRemoving(a);
}
void Variable::OnArgumentRemoved(VariableArgument& a) {
    if (space_) space_->OnArgumentRemoved(a);
}
void Variable::OnArgumentIncluding(VariableArgument& a) {
    if (space_) space_->OnArgumentIncluding(a);
}
void Variable::OnArgumentIncluded(VariableArgument& a) {
    if (space_) space_->OnArgumentIncluded(a);
}
void Variable::OnArgumentExcluding(VariableArgument& a) {
    if (space_) space_->OnArgumentExcluding(a);
}
void Variable::OnArgumentExcluded(VariableArgument& a) {
    if (space_) space_->OnArgumentExcluded(a);
}

}  // namespace Tarnwell::Names::Variables
