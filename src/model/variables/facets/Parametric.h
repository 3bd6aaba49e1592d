#pragma once
#include "model/variables/graph/Variable.h"
#include "model/variables/graph/VariableArgument.h"
#include "model/variables/graph/VariableDomain.h"
#include "model/variables/graph/VariableSpace.h"
#include "model/variables/graph/VariableSystem.h"

// The first facet: the link between an argument and its variable's unit parameter, which the
// computation units add. The facet chain of every kind starts here.
namespace Tarnwell::Names::Variables {

class ParametricArgument : public VariableArgument {
public:
    using VariableArgument::VariableArgument;
};

class ParametricVariable : public Variable {
public:
    using Variable::Variable;
};

class ParametricSpace : public VariableSpace {
public:
    using VariableSpace::VariableSpace;
};

class ParametricDomain : public VariableDomain {
public:
    using VariableDomain::VariableDomain;
};

class ParametricSystem : public VariableSystem {
public:
    using VariableSystem::VariableSystem;
};

}  // namespace Tarnwell::Names::Variables
