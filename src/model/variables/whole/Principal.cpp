/*
 * Gives the whole-model arguments, variables and spaces their fixed state: each is marked as
 * included when constructed, and the handlers for including or excluding it throw. What does
 * change is passed to the element's part_, namely its completeness and the coming and going of its
 * copies in sub-models. The system has only the refusing handlers here, for single spaces and for
 * ranges.
 */
#include "model/variables/whole/Principal.h"

#include "platform/InvalidOperationException.h"

namespace Tarnwell::Names::Variables {

namespace {
// Never returns, so a handler that calls it has no effect on its element and ignores its
// arguments.
[[noreturn]] void Refuse() { throw InvalidOperationException("The whole model always includes every name."); }
}  // namespace

// Inclusion is set once, directly, because the handlers for that change throw in this class.
PrincipalArgument::PrincipalArgument(Variable& variable) : ProjectedArgument(variable, nullptr), part_(*this) {
    SetIncluded(true);
}
// The base class goes first; IsComplete is read after it, so part_ takes the state that holds once
// the base has finished.
void PrincipalArgument::OnCompleteChanged() {
    ProjectedArgument::OnCompleteChanged();
    IsComplete() ? part_.SetComplete() : part_.UnsetComplete();
}
// The steps before and after a change are both refused, so a caller that skips the first still
// fails at the second.
void PrincipalArgument::OnIncluding() { Refuse(); }
void PrincipalArgument::OnIncluded() { Refuse(); }
void PrincipalArgument::OnExcluding() { Refuse(); }
void PrincipalArgument::OnExcluded() { Refuse(); }
// The adding and removed steps carry the domain as well as the copy; the added and removing steps
// pass the copy alone.
void PrincipalArgument::OnPartialAdding(VariableDomain& domain, VariableArgument& copy) { part_.CallAdding(domain, copy); }
void PrincipalArgument::OnPartialAdded(VariableArgument& copy) { part_.OnAdded(copy); }
void PrincipalArgument::OnPartialRemoving(VariableArgument& copy) { part_.OnRemoving(copy); }
void PrincipalArgument::OnPartialRemoved(VariableDomain& domain, VariableArgument& copy) {
    part_.CallRemoved(domain, copy);
}

PrincipalVariable::PrincipalVariable(VariableSpace& space, INamed& item)
    : ProjectedVariable(&space, &item, nullptr), part_(*this) {
    SetIncluded(true);
}
// Both directions are passed on, so a variable that becomes incomplete again also unsets its
// part_.
void PrincipalVariable::OnCompleteChanged() {
    ProjectedVariable::OnCompleteChanged();
    IsComplete() ? part_.SetComplete() : part_.UnsetComplete();
}
void PrincipalVariable::OnIncluding() { Refuse(); }
void PrincipalVariable::OnIncluded() { Refuse(); }
void PrincipalVariable::OnExcluding() { Refuse(); }
void PrincipalVariable::OnExcluded() { Refuse(); }
void PrincipalVariable::OnPartialAdding(VariableDomain& domain, Variable& copy) { part_.CallAdding(domain, copy); }
void PrincipalVariable::OnPartialAdded(Variable& copy) { part_.OnAdded(copy); }
void PrincipalVariable::OnPartialRemoving(Variable& copy) { part_.OnRemoving(copy); }
void PrincipalVariable::OnPartialRemoved(VariableDomain& domain, Variable& copy) { part_.CallRemoved(domain, copy); }

// Like the argument and the variable, a space passes null as the last argument of its projected
// base.
PrincipalSpace::PrincipalSpace(VariableGraph& graph, INameSpace& item)
    : ProjectedSpace(graph, item, nullptr), part_(*this) {
    SetIncluded(true);
}
void PrincipalSpace::OnCompleteChanged() {
    ProjectedSpace::OnCompleteChanged();
    IsComplete() ? part_.SetComplete() : part_.UnsetComplete();
}
void PrincipalSpace::OnIncluding() { Refuse(); }
void PrincipalSpace::OnIncluded() { Refuse(); }
void PrincipalSpace::OnExcluding() { Refuse(); }
void PrincipalSpace::OnExcluded() { Refuse(); }
// A space refuses for its variables as well as for itself. The range forms throw without looking
// at the range, so even an empty one is refused.
void PrincipalSpace::OnVariableIncluding(Variable&) { Refuse(); }
void PrincipalSpace::OnVariableIncluded(Variable&) { Refuse(); }
void PrincipalSpace::OnVariableExcluding(Variable&) { Refuse(); }
void PrincipalSpace::OnVariableExcluded(Variable&) { Refuse(); }
void PrincipalSpace::OnVariableRangeIncluding(VariableRange) { Refuse(); }
void PrincipalSpace::OnVariableRangeIncluded(VariableRange) { Refuse(); }
void PrincipalSpace::OnVariableRangeExcluding(VariableRange) { Refuse(); }
void PrincipalSpace::OnVariableRangeExcluded(VariableRange) { Refuse(); }
// Copies of the space in sub-models may come and go although the space itself may not, so these
// four forward instead of throwing.
void PrincipalSpace::OnPartialAdding(VariableDomain& domain, VariableSpace& copy) { part_.CallAdding(domain, copy); }
void PrincipalSpace::OnPartialAdded(VariableSpace& copy) { part_.OnAdded(copy); }
void PrincipalSpace::OnPartialRemoving(VariableSpace& copy) { part_.OnRemoving(copy); }
void PrincipalSpace::OnPartialRemoved(VariableDomain& domain, VariableSpace& copy) { part_.CallRemoved(domain, copy); }

// The same rule one level up: no space can be included in or excluded from the whole model, singly
// or as a range.
void PrincipalSystem::OnSpaceIncluding(VariableSpace&) { Refuse(); }
void PrincipalSystem::OnSpaceIncluded(VariableSpace&) { Refuse(); }
void PrincipalSystem::OnSpaceExcluding(VariableSpace&) { Refuse(); }
void PrincipalSystem::OnSpaceExcluded(VariableSpace&) { Refuse(); }
void PrincipalSystem::OnSpaceRangeIncluding(VariableSpaceRange) { Refuse(); }
void PrincipalSystem::OnSpaceRangeIncluded(VariableSpaceRange) { Refuse(); }
void PrincipalSystem::OnSpaceRangeExcluding(VariableSpaceRange) { Refuse(); }
void PrincipalSystem::OnSpaceRangeExcluded(VariableSpaceRange) { Refuse(); }

}  // namespace Tarnwell::Names::Variables
