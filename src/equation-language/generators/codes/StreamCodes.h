/*
 * Declares the evaluators of empty, taken and random arrival streams. Each stream expression
 * supplies only its value, with and without index arguments, and leaves the statement hooks to the
 * silent base. The stream terms are refused, so a stream reaches generation as an expression.
 */
#pragma once
#include "equation-language/generators/contract/ExprCode.h"
#include "equation-language/computations/exprs/random/RandomExprs.h"
#include "equation-language/computations/exprs/streams/StreamExprs.h"
#include "equation-language/computations/terms/streams/StreamTerms.h"

// Code generation of arrival streams.
namespace Tarnwell::Lang::Computations::Generators {

// Streams are expressions only, built again wherever they are used: no field, no statement.
template <>
struct ExprCode<Exprs::EmptyStreamExpr> : SilentHooks {
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::EmptyStreamExpr& expr);
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::EmptyStreamExpr& expr,
                                         IndexArguments arguments);
};
// Having no field, a taken stream cannot be read back later; each use asks for its evaluator
// again.
template <>
struct ExprCode<Exprs::TakeStreamExpr> : SilentHooks {
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::TakeStreamExpr& expr);
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::TakeStreamExpr& expr,
                                         IndexArguments arguments);
};
// The random streams: the arrival stream form of each distribution.
template <typename D>
struct ExprCode<Exprs::RandomExprT<D, RandomForm::Stream>> : SilentHooks {
    // Chosen by the form alone: a distribution D in Plain, Param or Block form goes to
    // RandomCodes.h, and the same D in Stream form comes here.
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::RandomExprT<D, RandomForm::Stream>& expr);
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::RandomExprT<D, RandomForm::Stream>& expr,
                                         IndexArguments arguments);
};
template <>
struct TermCode<Terms::EmptyStreamTerm> : NotSupportedTermCode {};
template <>
struct TermCode<Terms::TakeStreamTerm> : NotSupportedTermCode {};

}  // namespace Tarnwell::Lang::Computations::Generators
