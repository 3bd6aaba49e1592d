/*
 * Carries definedness up from a variable to its space and on to the domain or system. Each
 * container keeps a DefinedCount, feeds it from the add, remove and change hooks of its children,
 * and raises its own OnDefinedChanged when the two counts become equal or stop being equal. The
 * count moves before the base hook runs, so the base behaviour already meets the new state.
 */
#include "model/variables/facets/Defined.h"

namespace Tarnwell::Names::Variables {

void DefinedVariable::SetDefined(bool value) {
    // Changed() moves a container's count by one on each call, so setting the same value again
    // must not reach the containers.
    if (defined_ == value) return;
    ChangeScope scope(System());
    defined_ = value;
    OnDefinedChanged();
}

void DefinedSpace::OnVariableAdded(Variable& v) {
    if (count_.Added(v.IsDefined())) OnDefinedChanged();
    ResolventSpace::OnVariableAdded(v);
}

void DefinedSpace::OnVariableRemoved(Variable& v) {
    if (count_.Removed(v.IsDefined())) OnDefinedChanged();
    ResolventSpace::OnVariableRemoved(v);
}

void DefinedSpace::OnVariableRangeAdded(VariableRange r) {
    // At most one step of a range flips the state: the first undefined variable breaks the
    // equality and no addition restores it. From 2 of 2 defined, adding an undefined and a defined
    // variable gives 2 of 3, then 3 of 4.
    for (Variable* v : r)
        if (count_.Added(v->IsDefined())) OnDefinedChanged();
    ResolventSpace::OnVariableRangeAdded(r);
}

void DefinedSpace::OnVariableRangeRemoved(VariableRange r) {
    for (Variable* v : r)
        if (count_.Removed(v->IsDefined())) OnDefinedChanged();
    ResolventSpace::OnVariableRangeRemoved(r);
}

void DefinedSpace::OnVariableDefinedChanged(Variable& v) {
    if (count_.Changed(v.IsDefined())) OnDefinedChanged();
    ResolventSpace::OnVariableDefinedChanged(v);
}

template <class Base>
void DefinedGraph<Base>::OnSpaceAdded(VariableSpace& s) {
    if (count_.Added(s.IsDefined())) this->OnDefinedChanged();
    Base::OnSpaceAdded(s);
}

template <class Base>
void DefinedGraph<Base>::OnSpaceRemoved(VariableSpace& s) {
    if (count_.Removed(s.IsDefined())) this->OnDefinedChanged();
    Base::OnSpaceRemoved(s);
}

template <class Base>
void DefinedGraph<Base>::OnSpaceRangeAdded(VariableSpaceRange r) {
    for (VariableSpace* s : r)
        if (count_.Added(s->IsDefined())) this->OnDefinedChanged();
    Base::OnSpaceRangeAdded(r);
}

template <class Base>
void DefinedGraph<Base>::OnSpaceRangeRemoved(VariableSpaceRange r) {
    for (VariableSpace* s : r)
        if (count_.Removed(s->IsDefined())) this->OnDefinedChanged();
    Base::OnSpaceRangeRemoved(r);
}

template <class Base>
void DefinedGraph<Base>::OnSpaceDefinedChanged(VariableSpace& s) {
    if (count_.Changed(s.IsDefined())) this->OnDefinedChanged();
    Base::OnSpaceDefinedChanged(s);
}

template class DefinedGraph<ResolventDomain>;
template class DefinedGraph<ResolventSystem>;

}  // namespace Tarnwell::Names::Variables
