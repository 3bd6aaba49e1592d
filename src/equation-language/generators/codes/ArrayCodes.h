/*
 * Binds the range, array and vector classes to their code generation by specialising ExprCode and
 * TermCode, with the work itself inherited from the base classes. A specialisation has to be
 * visible before the first use that would instantiate the template for that class, so code that
 * dispatches on these classes needs this header first.
 */
#pragma once
#include "equation-language/generators/contract/ExprCode.h"
#include "equation-language/computations/exprs/arrays/RangeExpr.h"
#include "equation-language/computations/exprs/arrays/ArrayExpr.h"
#include "equation-language/computations/exprs/arrays/VectorExpr.h"
#include "equation-language/computations/terms/arrays/VectorTerm.h"
#include "equation-language/computations/terms/arrays/ArrayTerm.h"
#include "equation-language/computations/terms/arrays/SubscriptTerm.h"
#include "equation-language/computations/terms/arrays/InvokeTerm.h"
#include "equation-language/computations/terms/arrays/RangePropertyTerm.h"
#include "equation-language/computations/terms/arrays/RangeTerm.h"
#include "equation-language/generators/arrays/ArrayGenerators.h"
#include "equation-language/generators/arrays/ArrayTermCodes.h"

// Code generation of ranges, arrays and vectors.
namespace Tarnwell::Lang::Computations::Generators {

template <>
struct ExprCode<Exprs::RangeExpr> : RangeExprCode {};
// The array and its index pair an evaluator class with SilentHooks, while ranges and vectors take
// everything from a single base.
template <>
struct ExprCode<Exprs::ArrayExpr> : ArrayExprCode, SilentHooks {};
template <>
struct ExprCode<Exprs::ArrayIndexExpr> : ArrayIndexExprCode, SilentHooks {};
template <>
struct ExprCode<Exprs::VectorExpr> : VectorExprCode {};
template <>
struct TermCode<Terms::VectorProtoTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::VectorTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::ArrayTerm> : NotSupportedTermCode {};
// Subscripts and range properties are the two terms here with code of their own; the other five
// use NotSupportedTermCode.
template <>
struct TermCode<Terms::SubscriptTerm> : SubscriptTermCode {};
template <>
struct TermCode<Terms::InvokeTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::RangePropertyTerm> : RangePropertyTermCode {};
template <>
struct TermCode<Terms::RangeTerm> : NotSupportedTermCode {};

}  // namespace Tarnwell::Lang::Computations::Generators
