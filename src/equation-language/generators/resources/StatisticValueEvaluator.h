#pragma once
#include <functional>

#include "equation-language/generators/contract/CompCode.h"
#include "equation-language/generators/resources/ResourceStatisticCode.h"

namespace Tarnwell::Lang::Computations::Generators {

// The evaluator of a value of the given kind whose code native builds anew on every request: a
// statistics value answers its one operation, a scalar every scalar kind, converted from its own.
CompEvaluatorPtr MakeStatisticValueEvaluator(CodeContext& context, ResourceStatisticCode::Value kind,
                                             std::function<const Code::Expr*()> native);

// The reference cell of the resource that the evaluator stands for; with build clear only checks
// that the evaluator offers the resource's interface, and returns null.
const Code::Expr* ResourceReference(ResourceKind kind, const CompEvaluator& resource, bool build = true);

}  // namespace Tarnwell::Lang::Computations::Generators
