/*
 * Keeps the incompleteness count of a variable's argument and turns its state hooks into events. A
 * count change that flips completeness runs OnCompleteChanged, which raises the argument's own
 * event and then tells the owning variable. The other hooks only raise their event; the active,
 * registered and included flags change through their setters alone.
 */
#include "model/variables/graph/VariableArgument.h"

#include "model/variables/graph/VariableContainer.h"
#include "model/variables/graph/Variable.h"
#include "model/variables/graph/VariableSystem.h"

namespace Tarnwell::Names::Variables {

VariableArgument::VariableArgument(Variable& variable) : variable_(&variable) {}

VariableArgument::~VariableArgument() = default;

VariableSystem* VariableArgument::System() const { return variable_->System(); }

void VariableArgument::UnsetComplete() {
    ChangeScope scope(System());
    // The count starts at 1, so a new argument is incomplete. Going from 1 to 2 is silent; from 0
    // to 1 calls the hook.
    if (StepCount(incomplete_, 1)) OnCompleteChanged();
}
void VariableArgument::SetComplete() {
    ChangeScope scope(System());
    if (StepCount(incomplete_, -1)) OnCompleteChanged();
}

void VariableArgument::OnActivating() { Raise(ElementEvent::Activating); }
void VariableArgument::OnDeactivating() { Raise(ElementEvent::Deactivating); }
void VariableArgument::OnIncluding() { Raise(ElementEvent::Including); }
void VariableArgument::OnExcluding() { Raise(ElementEvent::Excluding); }
void VariableArgument::OnActivated() { Raise(ElementEvent::Activated); }
void VariableArgument::OnDeactivated() { Raise(ElementEvent::Deactivated); }
void VariableArgument::OnIncluded() { Raise(ElementEvent::Included); }
void VariableArgument::OnExcluded() { Raise(ElementEvent::Excluded); }
void VariableArgument::OnNameChanged() { Raise(ElementEvent::NameChanged); }

void VariableArgument::OnCompleteChanged() {
    Raise(ElementEvent::CompleteChanged);
    // An unregistered argument tells only its own subscribers.
    if (registered_) variable_->OnArgumentCompleteChanged(*this);
}

}  // namespace Tarnwell::Names::Variables
