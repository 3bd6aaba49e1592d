#pragma once
#include "equation-language/generators/contract/ExprCode.h"
#include "equation-language/computations/exprs/streams/StreamExprs.h"
#include "equation-language/computations/terms/streams/StreamTerms.h"

// Code generation of arrival streams.
namespace Tarnwell::Lang::Computations::Generators {

template <>
struct ExprCode<Exprs::EmptyStreamExpr> : NotSupportedExprCode {};
template <>
struct ExprCode<Exprs::TakeStreamExpr> : NotSupportedExprCode {};
template <>
struct TermCode<Terms::EmptyStreamTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::TakeStreamTerm> : NotSupportedTermCode {};

}  // namespace Tarnwell::Lang::Computations::Generators
