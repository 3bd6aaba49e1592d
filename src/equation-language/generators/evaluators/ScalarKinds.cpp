/*
 * Classifies a type as one of three scalar kinds and converts a value expression between kinds,
 * adding a call only where the kinds differ.
 */
#include "equation-language/generators/evaluators/ScalarKinds.h"

#include "equation-language/computations/types/CompType.h"
#include "equation-language/generators/evaluators/ScalarConvert.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations::Evaluators {

ScalarKind ScalarKindOf(const CompType* type) {
    // The narrowest test comes first: a boolean type would also pass the two tests below and be
    // taken for an integer.
    if (CompType::IsBoolean(type)) return ScalarKind::Boolean;
    if (CompType::IsInteger(type)) return ScalarKind::Integer;
    if (CompType::IsScalar(type)) return ScalarKind::Double;
    throw InvalidOperationException("A scalar value was asked of a type that is not a scalar");
}

const Code::Expr* ConvertScalar(Code::CodeArena& arena, const Code::Expr* value, ScalarKind own, ScalarKind asked) {
    if (own == asked) return value;
    switch (asked) {
    case ScalarKind::Double: return ScalarConvert::ToDouble(arena, value);
    case ScalarKind::Integer: return ScalarConvert::ToInteger(arena, value);
    case ScalarKind::Boolean: break;
    }
    return ScalarConvert::ToBoolean(arena, value);
}

}  // namespace Tarnwell::Lang::Computations::Evaluators
