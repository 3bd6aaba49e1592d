#pragma once
#include "equation-language/generators/contract/ExprCode.h"
#include "equation-language/computations/exprs/sd/DelayNExpr.h"
#include "equation-language/computations/exprs/sd/SmoothNExpr.h"
#include "equation-language/computations/exprs/sd/TransformExpr.h"
#include "equation-language/computations/terms/sd/FlowTerm.h"
#include "equation-language/computations/terms/sd/TransformTerm.h"
#include "equation-language/computations/terms/sd/DelayNTerm.h"
#include "equation-language/computations/terms/sd/SmoothNTerm.h"
#include "equation-language/computations/terms/sd/NpvTerm.h"

// Code generation of delays, smoothings, transforms and conveyor flows.
namespace Tarnwell::Lang::Computations::Generators {

template <>
struct ExprCode<Exprs::DelayNExpr> : NotSupportedExprCode {};
template <>
struct ExprCode<Exprs::SmoothNExpr> : NotSupportedExprCode {};
template <>
struct ExprCode<Exprs::AuxiliaryExpr<Exprs::DelayNExpr, Exprs::SynchRole>> : NotSupportedExprCode {};
template <>
struct ExprCode<Exprs::AuxiliaryExpr<Exprs::DelayNExpr, Exprs::EntityRole>> : NotSupportedExprCode {};
template <>
struct ExprCode<Exprs::AuxiliaryExpr<Exprs::SmoothNExpr, Exprs::SynchRole>> : NotSupportedExprCode {};
template <>
struct ExprCode<Exprs::AuxiliaryExpr<Exprs::SmoothNExpr, Exprs::EntityRole>> : NotSupportedExprCode {};
template <>
struct ExprCode<Exprs::TransformExpr> : NotSupportedExprCode {};
template <>
struct TermCode<Terms::TransformTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::DelayNTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::SmoothNTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::NpvTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::NpveTerm> : NotSupportedTermCode {};
template <typename Kind>
struct TermCode<Terms::FlowTerm<Kind>> : NotSupportedTermCode {};

}  // namespace Tarnwell::Lang::Computations::Generators
