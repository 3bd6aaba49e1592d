/*
 * Names, types and reads the field in which a unit keeps its scalar value. KindOf reduces a type
 * to one of three kinds, from which GetPrototype picks the field's type. The Evaluate functions
 * for double, integer and boolean build a reference to the field or an element and let Read
 * convert it if the asked kind differs. EvaluateScalar works from the other side and asks a given
 * evaluator for its value in the kind of a type.
 */
#include "equation-language/generators/exprs/ScalarGenerator.h"

#include <stdexcept>

#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/types/CompType.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/GenerationChecks.h"
#include "equation-language/generators/TypeNames.h"
#include "equation-language/generators/evaluators/ScalarConvert.h"
#include "equation-language/generators/indices/IndexCode.h"
#include "equation-language/generators/terms/TermEvaluators.h"

namespace Tarnwell::Lang::Computations::Generators {

namespace {

// The kinds a field can be stored in. Another kind would need a branch in each switch of this
// file.
enum class ScalarKind { Boolean, Integer, Double };

// IsScalar is asked last, so it decides only for types that are neither boolean nor integer; asked
// first, it could turn those into double.
ScalarKind KindOf(const CompType* type) {
    if (CompType::IsBoolean(type)) return ScalarKind::Boolean;
    if (CompType::IsInteger(type)) return ScalarKind::Integer;
    if (CompType::IsScalar(type)) return ScalarKind::Double;
    ThrowInvalidOperation();
}

const Code::Expr* Read(Code::CodeArena& arena, const Code::Expr* reference, ScalarKind own, ScalarKind asked) {
    if (own == asked) return reference;
    switch (asked) {
    case ScalarKind::Double: return Evaluators::ScalarConvert::ToDouble(arena, reference);
    case ScalarKind::Integer: return Evaluators::ScalarConvert::ToInteger(arena, reference);
    case ScalarKind::Boolean: return Evaluators::ScalarConvert::ToBoolean(arena, reference);
    }
    // Each kind returns above, so only a value outside the enumeration gets here.
    ThrowInvalidOperation();
}

}  // namespace

// The pointer is borrowed from the signal's smart pointer and should not be kept beyond a change
// of the signal's type.
const CompType* UnitType(const CompUnit& unit) { return unit.SyncedSignal().Type.get(); }

bool IsArrayed(const CompUnit& unit) { return unit.Space()->Index() != nullptr; }

// Declarations and reads of the field meet only through this name, so both have to take it from
// here.
std::string ScalarGenerator::GetName(const CompUnit& unit) { return UnitName("var", unit); }

const Code::Expr* ScalarGenerator::GetField(Code::CodeArena& arena, const CompUnit& unit) {
    return arena.Field(arena.This(), GetName(unit));
}

const Code::TypeRef* ScalarGenerator::GetPrototype(Code::CodeArena& arena, const CompType* type) {
    switch (KindOf(type)) {
    case ScalarKind::Boolean: return arena.Type(TypeNames::Boolean);
    case ScalarKind::Integer: return arena.Type(TypeNames::Int32);
    case ScalarKind::Double: return arena.Type(TypeNames::Double);
    }
    ThrowInvalidOperation();
}

// For an arrayed unit this is the type of one element; whoever declares the field wraps it in the
// array type.
const Code::TypeRef* ScalarGenerator::GetPrototype(Code::CodeArena& arena, const CompUnit& unit) {
    return GetPrototype(arena, UnitType(unit));
}

const Code::Expr* ScalarGenerator::EvaluateReference(Code::CodeArena& arena, const CompUnit& unit) {
    // Without this check an arrayed unit would give the whole array where a single value is
    // expected.
    CheckConsistency(!IsArrayed(unit), "a scalar reference to an arrayed unit");
    return GetField(arena, unit);
}

const Code::Expr* ScalarGenerator::EvaluateReference(Code::CodeArena& arena, std::span<const Code::Expr* const> index,
                                                     const CompUnit& unit) {
    // The check precedes the dereference of the space's index, which is null for a unit that is
    // not arrayed.
    CheckConsistency(IsArrayed(unit), "an element reference to a unit that is not arrayed");
    return Indices::IndexCode(arena, *unit.Space()->Index()).ApplyIndex(index, GetField(arena, unit));
}

// The reads without an index go through the plain reference and so share its demand that the unit
// is not arrayed.
const Code::Expr* ScalarGenerator::EvaluateDouble(Code::CodeArena& arena, const CompUnit& unit) {
    return Read(arena, EvaluateReference(arena, unit), KindOf(UnitType(unit)), ScalarKind::Double);
}
const Code::Expr* ScalarGenerator::EvaluateInteger(Code::CodeArena& arena, const CompUnit& unit) {
    return Read(arena, EvaluateReference(arena, unit), KindOf(UnitType(unit)), ScalarKind::Integer);
}
const Code::Expr* ScalarGenerator::EvaluateBoolean(Code::CodeArena& arena, const CompUnit& unit) {
    return Read(arena, EvaluateReference(arena, unit), KindOf(UnitType(unit)), ScalarKind::Boolean);
}
// The index is applied before the conversion, so what gets converted is one element and not the
// array.
const Code::Expr* ScalarGenerator::EvaluateDouble(Code::CodeArena& arena, std::span<const Code::Expr* const> index,
                                                  const CompUnit& unit) {
    return Read(arena, EvaluateReference(arena, index, unit), KindOf(UnitType(unit)), ScalarKind::Double);
}
const Code::Expr* ScalarGenerator::EvaluateInteger(Code::CodeArena& arena, std::span<const Code::Expr* const> index,
                                                   const CompUnit& unit) {
    return Read(arena, EvaluateReference(arena, index, unit), KindOf(UnitType(unit)), ScalarKind::Integer);
}
const Code::Expr* ScalarGenerator::EvaluateBoolean(Code::CodeArena& arena, std::span<const Code::Expr* const> index,
                                                   const CompUnit& unit) {
    return Read(arena, EvaluateReference(arena, index, unit), KindOf(UnitType(unit)), ScalarKind::Boolean);
}

// The type is the one wanted by the receiver, not the evaluator's own: an integer type asks for
// EvaluateInteger whatever the evaluator reads from. The evaluator must be a scalar one.
const Code::Expr* ScalarGenerator::EvaluateScalar(const CompEvaluatorPtr& evaluator, const CompType* type) {
    const auto& s = Evaluators::EvaluatorAs<Evaluators::ScalarEvaluator>(evaluator);
    switch (KindOf(type)) {
    case ScalarKind::Boolean: return s.EvaluateBoolean();
    case ScalarKind::Integer: return s.EvaluateInteger();
    case ScalarKind::Double: return s.EvaluateDouble();
    }
    ThrowInvalidOperation();
}

}  // namespace Tarnwell::Lang::Computations::Generators
