#pragma once
#include "equation-language/generators/contract/CompCode.h"

// The addition of an integer observation at a time to integer timing statistics, by the
// simulation library's timing-statistics module; the call returns the new statistics.
namespace Tarnwell::Lang::Computations::Generators::IntegerTimingStatsAddGenerator {

const Code::Expr* EvaluateIntegerTimingStats(CodeContext& context, const CompEvaluatorPtr& statistics,
                                             const CompEvaluatorPtr& value, const CompEvaluatorPtr& time);
const Code::Expr* EvaluateIntegerTimingStats(CodeContext& context, const Code::Expr* statistics,
                                             const Code::Expr* value, const Code::Expr* time);

}  // namespace Tarnwell::Lang::Computations::Generators::IntegerTimingStatsAddGenerator
