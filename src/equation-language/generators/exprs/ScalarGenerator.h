#pragma once
#include <span>
#include <string>

#include "equation-language/generators/contract/CompCode.h"

namespace Tarnwell::Lang::Computations {
class CompUnit;
class CompType;
}  // namespace Tarnwell::Lang::Computations

namespace Tarnwell::Lang::Computations::Generators {

// The type a unit's signal last settled, or null.
const CompType* UnitType(const CompUnit& unit);
// Whether the unit's space has an index: its values are arrays over the index's dimensions.
bool IsArrayed(const CompUnit& unit);

// The field of a unit that stores one scalar value (per element), and reads of it in each kind.
namespace ScalarGenerator {
std::string GetName(const CompUnit& unit);
const Code::Expr* GetField(Code::CodeArena& arena, const CompUnit& unit);
// bool, int or double after the unit's type (boolean, then integer, then scalar); any other type
// is an invalid operation.
const Code::TypeRef* GetPrototype(Code::CodeArena& arena, const CompUnit& unit);
// The kind's prototype of a scalar type.
const Code::TypeRef* GetPrototype(Code::CodeArena& arena, const CompType* type);
// The field reference; the unit must not be arrayed.
const Code::Expr* EvaluateReference(Code::CodeArena& arena, const CompUnit& unit);
// The element at the index arguments; the unit must be arrayed.
const Code::Expr* EvaluateReference(Code::CodeArena& arena, std::span<const Code::Expr* const> index,
                                    const CompUnit& unit);
// The reference read in the asked kind: as it is in the unit's own kind, else converted.
const Code::Expr* EvaluateDouble(Code::CodeArena& arena, const CompUnit& unit);
const Code::Expr* EvaluateInteger(Code::CodeArena& arena, const CompUnit& unit);
const Code::Expr* EvaluateBoolean(Code::CodeArena& arena, const CompUnit& unit);
const Code::Expr* EvaluateDouble(Code::CodeArena& arena, std::span<const Code::Expr* const> index,
                                 const CompUnit& unit);
const Code::Expr* EvaluateInteger(Code::CodeArena& arena, std::span<const Code::Expr* const> index,
                                  const CompUnit& unit);
const Code::Expr* EvaluateBoolean(Code::CodeArena& arena, std::span<const Code::Expr* const> index,
                                  const CompUnit& unit);
// The evaluator's value in the kind of type (boolean, integer, else double).
const Code::Expr* EvaluateScalar(const CompEvaluatorPtr& evaluator, const CompType* type);
}  // namespace ScalarGenerator

}  // namespace Tarnwell::Lang::Computations::Generators
