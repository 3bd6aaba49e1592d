/*
 * Moves a container's generation count with each variable added or removed, ahead of the base
 * hook, so that the base behaviour runs with the new count.
 */
#include "model/variables/facets/Generated.h"

namespace Tarnwell::Names::Variables {

template <class Base>
void GeneratedContainer<Base>::OnVariableAdded(Variable& v) {
    this->IncGeneration();
    Base::OnVariableAdded(v);
}

template <class Base>
void GeneratedContainer<Base>::OnVariableRemoved(Variable& v) {
    this->DecGeneration();
    Base::OnVariableRemoved(v);
}

template <class Base>
void GeneratedContainer<Base>::OnVariableRangeAdded(VariableRange r) {
    // Moves the count once by the whole size, not once per variable: a range of 5 is one step of
    // 5.
    this->IncGeneration(static_cast<std::int64_t>(r.size()));
    Base::OnVariableRangeAdded(r);
}

template <class Base>
void GeneratedContainer<Base>::OnVariableRangeRemoved(VariableRange r) {
    this->DecGeneration(static_cast<std::int64_t>(r.size()));
    Base::OnVariableRangeRemoved(r);
}

template class GeneratedContainer<ReferentSpace>;
template class GeneratedContainer<ReferentDomain>;
template class GeneratedContainer<ReferentSystem>;

}  // namespace Tarnwell::Names::Variables
