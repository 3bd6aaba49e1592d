/*
 * Generates the call that adds a timed integer observation to a timing statistics value. The first
 * overload draws the three code expressions from evaluators, and the second builds the call from
 * them.
 */
#include "equation-language/generators/exprs/IntegerTimingStatsAddGenerator.h"

#include "equation-language/generators/TypeNames.h"

namespace Tarnwell::Lang::Computations::Generators {

const Code::Expr* IntegerTimingStatsAddGenerator::EvaluateIntegerTimingStats(CodeContext& context,
                                                                             const CompEvaluatorPtr& statistics,
                                                                             const CompEvaluatorPtr& value,
                                                                             const CompEvaluatorPtr& time) {
    using namespace Evaluators;
    // A null evaluator, or one of another kind, throws InvalidCastException before the call is
    // built. The value is asked for as an integer to match Add<int>, and the time as a double.
    const Code::Expr* s = EvaluatorAs<IntegerTimingStatsEvaluator>(statistics).EvaluateIntegerTimingStats();
    const Code::Expr* v = EvaluatorAs<ScalarEvaluator>(value).EvaluateInteger();
    const Code::Expr* t = EvaluatorAs<ScalarEvaluator>(time).EvaluateDouble();
    // Raw node pointers do not convert implicitly to evaluator pointers, so this picks the
    // overload below and does not recurse.
    return EvaluateIntegerTimingStats(context, s, v, t);
}

const Code::Expr* IntegerTimingStatsAddGenerator::EvaluateIntegerTimingStats(CodeContext& context,
                                                                             const Code::Expr* statistics,
                                                                             const Code::Expr* value,
                                                                             const Code::Expr* time) {
    Code::CodeArena& a = context.Arena();
    // The generated call takes its arguments in the reverse of this method's order: time, value,
    // statistics.
    return a.Invoke(a.TypeReference(a.Type(TypeNames::TimingStatsModule)), "Add<int>", {time, value, statistics});
}

}  // namespace Tarnwell::Lang::Computations::Generators
