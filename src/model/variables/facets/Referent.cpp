/*
 * Adjusts a container's reference count as its members come, go or change state: variables for a
 * space, spaces for a domain or the system. A member is counted by the state it has at the moment
 * it is added or removed, and one that flips while it belongs to the container moves the count by
 * one. The count is stepped before the base hook runs, so the base finds it already updated.
 */
#include "model/variables/facets/Referent.h"

namespace Tarnwell::Names::Variables {

namespace {
// Members that are not referenced are passed over, and an empty range changes nothing. Adding
// three members of which two are referenced calls IncReference twice.
template <class Owner, class Member>
void CountReferences(Owner& owner, std::span<Member* const> members, bool add) {
    for (Member* m : members)
        if (m->IsReferenced()) add ? owner.IncReference() : owner.DecReference();
}
}  // namespace

void ReferentSpace::OnVariableAdded(Variable& v) {
    // The one-element array lets a single member take the range path; a span parameter cannot be
    // deduced from an array, so the template arguments are spelled out.
    Variable* one[] = {&v};
    CountReferences<VariableSpace, Variable>(*this, one, true);
    DependentSpace::OnVariableAdded(v);
}

void ReferentSpace::OnVariableRemoved(Variable& v) {
    Variable* one[] = {&v};
    CountReferences<VariableSpace, Variable>(*this, one, false);
    DependentSpace::OnVariableRemoved(v);
}

void ReferentSpace::OnVariableRangeAdded(VariableRange r) {
    CountReferences(*this, r, true);
    DependentSpace::OnVariableRangeAdded(r);
}

void ReferentSpace::OnVariableRangeRemoved(VariableRange r) {
    CountReferences(*this, r, false);
    DependentSpace::OnVariableRangeRemoved(r);
}

void ReferentSpace::OnVariableReferencedChanged(Variable& v) {
    // Relies on the variable having stored its new state before this call: true now means it has
    // just become referenced.
    v.IsReferenced() ? IncReference() : DecReference();
    DependentSpace::OnVariableReferencedChanged(v);
}

template <class Base>
void ReferentGraph<Base>::OnSpaceAdded(VariableSpace& s) {
    VariableSpace* one[] = {&s};
    CountReferences<VariableGraph, VariableSpace>(*this, one, true);
    Base::OnSpaceAdded(s);
}

template <class Base>
void ReferentGraph<Base>::OnSpaceRemoved(VariableSpace& s) {
    VariableSpace* one[] = {&s};
    CountReferences<VariableGraph, VariableSpace>(*this, one, false);
    Base::OnSpaceRemoved(s);
}

template <class Base>
void ReferentGraph<Base>::OnSpaceRangeAdded(VariableSpaceRange r) {
    CountReferences<VariableGraph, VariableSpace>(*this, r, true);
    Base::OnSpaceRangeAdded(r);
}

template <class Base>
void ReferentGraph<Base>::OnSpaceRangeRemoved(VariableSpaceRange r) {
    CountReferences<VariableGraph, VariableSpace>(*this, r, false);
    Base::OnSpaceRangeRemoved(r);
}

template <class Base>
void ReferentGraph<Base>::OnSpaceReferencedChanged(VariableSpace& s) {
    s.IsReferenced() ? this->IncReference() : this->DecReference();
    Base::OnSpaceReferencedChanged(s);
}

// The member bodies are visible only in this source, so each Base in use needs its own
// instantiation here.
template class ReferentGraph<DependentDomain>;
template class ReferentGraph<DependentSystem>;

}  // namespace Tarnwell::Names::Variables
