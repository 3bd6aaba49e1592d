/*
 * Declares how the parts of an integral are turned into code. The integral itself defines its full
 * set of evaluators and hooks, while the synchronising part replaces only those for start, update
 * and correction and inherits the rest. The entity part and the term add nothing to the bases they
 * inherit.
 */
#pragma once
#include "equation-language/computations/exprs/sd/IntegExpr.h"
#include "equation-language/computations/terms/sd/IntegTerm.h"
#include "equation-language/generators/codes/FormulaCodes.h"
#include "equation-language/generators/contract/ExprCode.h"

// Code generation of integrals.
namespace Tarnwell::Lang::Computations::Generators {

// The integral's value unit: its fields, start values and updates; it is never corrected.
template <>
struct ExprCode<Exprs::IntegExpr> {
    // Reads the value unit as a whole, even if it is arrayed.
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::IntegExpr& expr);
    // The argument list needs to last only for the call, as the evaluator keeps a copy. On a unit
    // without an index the arguments have no effect.
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::IntegExpr& expr, IndexArguments arguments);
    static void AddDeclaratorTo(CodeContext& context, const Exprs::IntegExpr& expr, MemberList& members,
                                CompMethod method);
    // Throws InvalidOperationException if the integral has no initial unit or that unit has no
    // resolved expression, so initial values must be resolved before this is called.
    static void AddInitiatorTo(CodeContext& context, const Exprs::IntegExpr& expr, StatementList& statements,
                               CompMethod method);
    // May be called for any phase; the number reaches the generator unchanged.
    static void AddIteratorTo(CodeContext& context, const Exprs::IntegExpr& expr, StatementList& statements,
                              CompMethod method, std::int32_t phase);
    static void AddCorrectorTo(CodeContext& context, const Exprs::IntegExpr& expr, StatementList& statements,
                               CompMethod method);
    static void AddValidatorTo(CodeContext& context, const Exprs::IntegExpr& expr, StatementList& statements,
                               CompMethod method);
};

// The synchronising part samples the derivative; it has no value and no fields of its own.
template <>
struct ExprCode<Exprs::IntegExpr::Synch> : NotSupportedEvaluators, SilentHooks {
    // This and the hooks below hide any of the same name in the bases. They are static, so the
    // choice is made by the type named at the call and not at run time.
    static void AddInitiatorTo(CodeContext& context, const Exprs::IntegExpr::Synch& expr, StatementList& statements,
                               CompMethod method);
    static void AddIteratorTo(CodeContext& context, const Exprs::IntegExpr::Synch& expr, StatementList& statements,
                              CompMethod method, std::int32_t phase);
    static void AddCorrectorTo(CodeContext& context, const Exprs::IntegExpr::Synch& expr, StatementList& statements,
                               CompMethod method);
};

// Evaluators and hooks both come from the bases, so this part yields no value.
template <>
struct ExprCode<Exprs::IntegExpr::Entity> : NotSupportedEvaluators, SilentHooks {};

template <>
struct TermCode<Terms::IntegTerm> : RefusedTermCode {};

}  // namespace Tarnwell::Lang::Computations::Generators
