#pragma once
#include "equation-language/generators/code/CodeModel.h"

namespace Tarnwell::Lang::Computations {
class CompType;
}

namespace Tarnwell::Lang::Computations::Evaluators {

// The three scalar kinds of generated values, tested boolean first: every boolean type is also an
// integer and a scalar type.
enum class ScalarKind { Boolean, Integer, Double };

// The kind of a scalar type; InvalidOperationException for any other type.
ScalarKind ScalarKindOf(const CompType* type);

// value, of kind own, in kind asked: as it is, or through the platform's conversion.
const Code::Expr* ConvertScalar(Code::CodeArena& arena, const Code::Expr* value, ScalarKind own, ScalarKind asked);

}  // namespace Tarnwell::Lang::Computations::Evaluators
