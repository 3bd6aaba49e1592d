#pragma once
#include <cstdint>
#include <span>

#include "equation-language/generators/contract/CompCode.h"

namespace Tarnwell::Lang::Computations {
class CompType;
}

// The n-ary minimum, maximum, mean, sum and product (ExprCode<NumericPolyExpr>): a field per
// unit, assigned from the fold of its arguments.
namespace Tarnwell::Lang::Computations::Generators::NumericPolyGenerator {

// One step of the aggregate op (0 min, 1 max, 2 mean, 3 sum, 4 prod) over the running value a and
// the next value b.
const Code::Expr* EvaluateNext(Code::CodeArena& arena, std::int32_t op, const Code::Expr* a, const Code::Expr* b);
// The start value of a loop over an array for op in the unit's type.
const Code::Expr* EvaluateInit(Code::CodeArena& arena, std::int32_t op, const CompType* type);
// The values folded from the left; for the mean the sum divided by the count as a double (a
// single value stays as it is).
const Code::Expr* EvaluateSeq(Code::CodeArena& arena, std::int32_t op, std::span<const Code::Expr* const> values);

}  // namespace Tarnwell::Lang::Computations::Generators::NumericPolyGenerator
