#pragma once
#include "model/variables/facets/Referent.h"

// The generation facet: a space and its graph count the variables they hold; a range moves
// the count by its size, and a container with none is degenerated.
namespace Tarnwell::Names::Variables {

class GeneratedArgument : public ReferentArgument {
public:
    using ReferentArgument::ReferentArgument;
};

class GeneratedVariable : public ReferentVariable {
public:
    using ReferentVariable::ReferentVariable;
};

// The counting shared by spaces and graphs, which hear the same variable hooks.
template <class Base>
class GeneratedContainer : public Base {
public:
    using Base::Base;
    void OnVariableAdded(Variable& v) override;
    void OnVariableRemoved(Variable& v) override;
    void OnVariableRangeAdded(VariableRange r) override;
    void OnVariableRangeRemoved(VariableRange r) override;
};
extern template class GeneratedContainer<ReferentSpace>;
extern template class GeneratedContainer<ReferentDomain>;
extern template class GeneratedContainer<ReferentSystem>;

class GeneratedSpace : public GeneratedContainer<ReferentSpace> {
public:
    using GeneratedContainer::GeneratedContainer;
};

class GeneratedDomain : public GeneratedContainer<ReferentDomain> {
public:
    using GeneratedContainer::GeneratedContainer;
};

class GeneratedSystem : public GeneratedContainer<ReferentSystem> {
public:
    using GeneratedContainer::GeneratedContainer;
};

}  // namespace Tarnwell::Names::Variables
