#pragma once
#include "model/variables/facets/Dependent.h"

// The reference facet: a container counts one reference for each referenced member, so a
// space is referenced while any of its variables is, and a graph while any of its spaces is.
namespace Tarnwell::Names::Variables {

class ReferentArgument : public DependentArgument {
public:
    using DependentArgument::DependentArgument;
};

class ReferentVariable : public DependentVariable {
public:
    using DependentVariable::DependentVariable;
};

class ReferentSpace : public DependentSpace {
public:
    using DependentSpace::DependentSpace;
    void OnVariableAdded(Variable& v) override;
    void OnVariableRemoved(Variable& v) override;
    void OnVariableRangeAdded(VariableRange r) override;
    void OnVariableRangeRemoved(VariableRange r) override;
    void OnVariableReferencedChanged(Variable& v) override;
};

// The same for the spaces of a domain or of the system.
template <class Base>
class ReferentGraph : public Base {
public:
    using Base::Base;
    void OnSpaceAdded(VariableSpace& s) override;
    void OnSpaceRemoved(VariableSpace& s) override;
    void OnSpaceRangeAdded(VariableSpaceRange r) override;
    void OnSpaceRangeRemoved(VariableSpaceRange r) override;
    void OnSpaceReferencedChanged(VariableSpace& s) override;
};
extern template class ReferentGraph<DependentDomain>;
extern template class ReferentGraph<DependentSystem>;

class ReferentDomain : public ReferentGraph<DependentDomain> {
public:
    using ReferentGraph::ReferentGraph;
};

class ReferentSystem : public ReferentGraph<DependentSystem> {
public:
    using ReferentGraph::ReferentGraph;
};

}  // namespace Tarnwell::Names::Variables
