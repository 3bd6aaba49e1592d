#pragma once
#include "equation-language/generators/contract/CompCode.h"

namespace Tarnwell::Lang::Computations::Terms {
class BooleanTerm;
class IntegerTerm;
class DoubleTerm;
class NumericDiTerm;
class NumericMonoTerm;
class LogicalMonoTerm;
class LogicalDiTerm;
class RelationTerm;
class InlineConditionTerm;
class LambdaTerm;
class TableFuncTerm;
}  // namespace Tarnwell::Lang::Computations::Terms

// The evaluators of the literal, operator, condition and function terms. Each holds its term and
// the index arguments it was made with (none when empty); literals ignore index arguments.
namespace Tarnwell::Lang::Computations::Generators::TermEvaluators {

CompEvaluatorPtr Make(CodeContext& context, const Terms::BooleanTerm& term);
CompEvaluatorPtr Make(CodeContext& context, const Terms::IntegerTerm& term);
CompEvaluatorPtr Make(CodeContext& context, const Terms::DoubleTerm& term);
CompEvaluatorPtr Make(CodeContext& context, const Terms::NumericDiTerm& term, IndexArguments arguments);
CompEvaluatorPtr Make(CodeContext& context, const Terms::NumericMonoTerm& term, IndexArguments arguments);
CompEvaluatorPtr Make(CodeContext& context, const Terms::LogicalMonoTerm& term, IndexArguments arguments);
CompEvaluatorPtr Make(CodeContext& context, const Terms::LogicalDiTerm& term, IndexArguments arguments);
CompEvaluatorPtr Make(CodeContext& context, const Terms::RelationTerm& term, IndexArguments arguments);
CompEvaluatorPtr Make(CodeContext& context, const Terms::InlineConditionTerm& term, IndexArguments arguments);
CompEvaluatorPtr Make(CodeContext& context, const Terms::LambdaTerm& term, IndexArguments arguments);
CompEvaluatorPtr Make(CodeContext& context, const Terms::TableFuncTerm& term, IndexArguments arguments);

// The evaluator of the value of a unit a term reads, at the index arguments (none when empty).
CompEvaluatorPtr OfUnit(CodeContext& context, const CompUnit& unit, IndexArguments arguments);
// The refusal of a term that never stands in a resolved system: an invalid operation.
[[noreturn]] void Refuse();

// The evaluator of a term or unit expression with the index arguments an evaluator holds: the
// form without arguments when it holds none.
CompEvaluatorPtr EvaluatorOf(CodeContext& context, const CompTerm& term, IndexArguments held);
CompEvaluatorPtr EvaluatorOf(CodeContext& context, const CompExpr& expr, IndexArguments held);

}  // namespace Tarnwell::Lang::Computations::Generators::TermEvaluators
