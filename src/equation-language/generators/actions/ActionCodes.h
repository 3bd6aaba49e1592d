#pragma once
#include <cstdint>

#include "equation-language/computations/exprs/DoActionExpr.h"
#include "equation-language/computations/exprs/blocks/BlockExprs.h"
#include "equation-language/generators/contract/CompCode.h"

// "do! " adds an action to the run once, in Initialize, and marks it done with null in "var"+N;
// a transact barrier is transparent to the generator.
namespace Tarnwell::Lang::Computations::Generators {

struct DoActionExprCode {
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::DoActionExpr& expr);
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::DoActionExpr& expr,
                                         IndexArguments arguments);
    static const Code::Expr* GetReference(CodeContext& context, const Exprs::DoActionExpr& expr);
    static const Code::Expr* GetReference(CodeContext& context, IndexArguments arguments,
                                          const Exprs::DoActionExpr& expr);
    // The action, for a unit of the do-action type; InvalidOperationException for any other.
    static const Code::Expr* EvaluateReference(const Exprs::DoActionExpr& expr, const CompEvaluator& evaluator);
    static void AddDeclaratorTo(CodeContext& context, const Exprs::DoActionExpr& expr, MemberList& members,
                                CompMethod method);
    static void AddInitiatorTo(CodeContext& context, const Exprs::DoActionExpr& expr, StatementList& statements,
                               CompMethod method);
    static void AddIteratorTo(CodeContext&, const Exprs::DoActionExpr&, StatementList&, CompMethod, std::int32_t) {}
    static void AddCorrectorTo(CodeContext&, const Exprs::DoActionExpr&, StatementList&, CompMethod) {}
    static void AddValidatorTo(CodeContext& context, const Exprs::DoActionExpr& expr, StatementList& statements,
                               CompMethod method);
};

struct TransactBarrierExprCode {
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::TransactBarrierExpr& expr);
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Exprs::TransactBarrierExpr& expr,
                                         IndexArguments arguments);
};

}  // namespace Tarnwell::Lang::Computations::Generators
