#pragma once
// The model time is ExprCode<TimeExpr>'s (TimeRunGenerators.cpp): a double field set to the
// start time, then to the time of every pass.
#include "equation-language/generators/contract/CompCode.h"

namespace Tarnwell::Lang::Computations::Generators {

// The number of runs and the index of the current run, read from the run.
namespace RunCountGenerator {
const Code::Expr* EvaluateInteger(Code::CodeArena& arena);
CompEvaluatorPtr GetEvaluator(CodeContext& ctx);
}  // namespace RunCountGenerator
namespace RunIndexGenerator {
const Code::Expr* EvaluateInteger(Code::CodeArena& arena);
CompEvaluatorPtr GetEvaluator(CodeContext& ctx);
}  // namespace RunIndexGenerator

}  // namespace Tarnwell::Lang::Computations::Generators
