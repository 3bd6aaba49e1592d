#pragma once
#include <string_view>

#include "equation-language/generators/code/CodeModel.h"

namespace Tarnwell::Lang::Computations::Evaluators {

// Conversions between the scalar kinds in generated code: always a call of the platform's
// conversion functions, never a cast. The given expression becomes the argument as it is.
namespace ScalarConvert {
const Code::Expr* ToDouble(Code::CodeArena& arena, const Code::Expr* value);
const Code::Expr* ToInteger(Code::CodeArena& arena, const Code::Expr* value);
const Code::Expr* ToBoolean(Code::CodeArena& arena, const Code::Expr* value);
}  // namespace ScalarConvert

// Reading a named attribute of the current transact ("transact") in a block computation.
namespace TransactAttributeGenerator {
const Code::Expr* EvaluateReference(Code::CodeArena& arena, std::string_view name);
const Code::Expr* EvaluateDouble(Code::CodeArena& arena, std::string_view name);
const Code::Expr* EvaluateInteger(Code::CodeArena& arena, std::string_view name);
const Code::Expr* EvaluateBoolean(Code::CodeArena& arena, std::string_view name);
}  // namespace TransactAttributeGenerator

}  // namespace Tarnwell::Lang::Computations::Evaluators
