#pragma once
#include "equation-language/generators/contract/CompCode.h"

namespace Tarnwell::Lang::Computations {
class CompType;
}
namespace Tarnwell::Lang::Computations::Exprs {
class TermExpr;
}

// A plain formula unit in a process class (the hooks and evaluator are ExprCode<TermExpr>'s):
// its field, its type and its sources of values.
namespace Tarnwell::Lang::Computations::Generators::TermExprGenerator {

// The term's evaluator, and the evaluator of the unit's start value (its initial companion's
// when it has one of its own, else the term's), with the index arguments an evaluator holds
// (none when empty).
CompEvaluatorPtr GetInnerEvaluator(CodeContext& ctx, const Exprs::TermExpr& expr, IndexArguments held);
CompEvaluatorPtr GetInitialEvaluator(CodeContext& ctx, const Exprs::TermExpr& expr, IndexArguments held);
// The unit's field, or its element at the index arguments.
const Code::Expr* GetReference(CodeContext& ctx, const Exprs::TermExpr& expr);
const Code::Expr* GetReference(CodeContext& ctx, const Exprs::TermExpr& expr, IndexArguments index);
const Code::TypeRef* GetTypeReference(CodeContext& ctx, const Exprs::TermExpr& expr);
bool IsCaching(const Exprs::TermExpr& expr);
// A value of type t from its evaluator: a scalar in its own kind (boolean, integer, else double),
// any other kind through that kind's evaluator interface.
const Code::Expr* EvaluateReference(const CompEvaluatorPtr& evaluator, const CompType* t);

}  // namespace Tarnwell::Lang::Computations::Generators::TermExprGenerator
