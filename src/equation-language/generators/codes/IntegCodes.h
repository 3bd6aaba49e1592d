#pragma once
#include "equation-language/generators/contract/ExprCode.h"
#include "equation-language/computations/exprs/sd/IntegExpr.h"
#include "equation-language/computations/terms/sd/IntegTerm.h"

// Code generation of integrals.
namespace Tarnwell::Lang::Computations::Generators {

template <>
struct ExprCode<Exprs::IntegExpr> : NotSupportedExprCode {};
template <>
struct ExprCode<Exprs::AuxiliaryExpr<Exprs::IntegExpr, Exprs::SynchRole>> : NotSupportedExprCode {};
template <>
struct ExprCode<Exprs::AuxiliaryExpr<Exprs::IntegExpr, Exprs::EntityRole>> : NotSupportedExprCode {};
template <>
struct TermCode<Terms::IntegTerm> : NotSupportedTermCode {};

}  // namespace Tarnwell::Lang::Computations::Generators
