#pragma once
#include "FormulaCodes.h"
#include "equation-language/computations/exprs/ConstantExpr.h"
#include "equation-language/computations/exprs/DiscreteExpr.h"
#include "equation-language/computations/exprs/InitExpr.h"
#include "equation-language/computations/exprs/InstanceExpr.h"
#include "equation-language/computations/terms/base/ReferenceTerm.h"

// Code generation of the generic unit expressions and of references to units.
namespace Tarnwell::Lang::Computations::Generators {

// A formula whose value never changes: a plain formula that is never iterated.
template <>
struct ExprCode<Exprs::ConstantExpr> : ExprCode<Exprs::TermExpr> {
    static void AddIteratorTo(CodeContext&, const CompExpr&, StatementList&, CompMethod, std::int32_t) {}
};

// A formula updated once per step, in the step's last phase; its range bounds are always read
// from their generated fields.
template <>
struct ExprCode<Exprs::DiscreteExpr> : ExprCode<Exprs::TermExpr> {
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::DiscreteExpr& expr);
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::DiscreteExpr& expr,
                                         IndexArguments arguments);
    static void AddIteratorTo(CodeContext& context, const Exprs::DiscreteExpr& expr, StatementList& statements,
                              CompMethod method, std::int32_t phase) {
        if (phase == 0) ExprCode<Exprs::TermExpr>::AddIteratorTo(context, expr, statements, method, phase);
    }
};

// An instance of or a reference to another unit: that unit's evaluators; nothing of its own.
struct TargetExprCode : SilentHooks {
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::TargetExpr& expr);
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::TargetExpr& expr,
                                         IndexArguments arguments);
};
template <>
struct ExprCode<Exprs::InstanceExpr> : TargetExprCode {};
template <>
struct ExprCode<Exprs::ReferenceExpr> : TargetExprCode {};

// A term that should have been expanded into hidden units before generation.
template <>
struct ExprCode<Exprs::InitExpr> : NotSupportedExprCode {};

template <>
struct TermCode<Terms::ReferenceTerm> {
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Terms::ReferenceTerm& term);
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Terms::ReferenceTerm& term,
                                         IndexArguments arguments);
};

// The resolved expression that a unit's value comes from: the unit's own, or, along a chain of
// instances and references, the first that is neither. InvalidOperationException for a unit
// without one, or a chain longer than any system holds.
const CompExpr& ValueSource(const CompUnit& unit);

}  // namespace Tarnwell::Lang::Computations::Generators
