#pragma once
#include "equation-language/computations/terms/arrays/RangePropertyTerm.h"
#include "equation-language/computations/terms/arrays/SubscriptTerm.h"
#include "equation-language/generators/contract/CompCode.h"

// The terms that read arrays and ranges: an element at subscripts, and the length, low and high
// of an array's dimensions or of a range.
namespace Tarnwell::Lang::Computations::Generators {

// No evaluator of its own: the array's element evaluator at the subscripts' integer values.
struct SubscriptTermCode {
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Terms::SubscriptTerm& term);
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Terms::SubscriptTerm& term,
                                         IndexArguments arguments);
};

// An integer: for an array from its index, for a range from the range's bounds.
struct RangePropertyTermCode {
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Terms::RangePropertyTerm& term);
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const Terms::RangePropertyTerm& term,
                                         IndexArguments arguments);
};

}  // namespace Tarnwell::Lang::Computations::Generators
