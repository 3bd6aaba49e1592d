/*
 * Builds the generated calls that convert a value to another scalar kind and that read a transact
 * attribute. An attribute is first looked up as an untyped object, then wrapped in the conversion
 * for the kind the caller wants.
 */
#include "equation-language/generators/evaluators/ScalarConvert.h"

#include "equation-language/generators/TypeNames.h"

namespace Tarnwell::Lang::Computations::Evaluators {
namespace {

// The value node itself becomes the argument of the new call, so the caller should not place it
// elsewhere in the tree.
const Code::Expr* Convert(Code::CodeArena& arena, std::string_view method, const Code::Expr* value) {
    return arena.Invoke(arena.TypeReference(arena.Type(Generators::TypeNames::Convert)), method, {value});
}

}  // namespace

const Code::Expr* ScalarConvert::ToDouble(Code::CodeArena& arena, const Code::Expr* value) {
    return Convert(arena, "ToDouble", value);
}

const Code::Expr* ScalarConvert::ToInteger(Code::CodeArena& arena, const Code::Expr* value) {
    return Convert(arena, "ToInt32", value);
}

const Code::Expr* ScalarConvert::ToBoolean(Code::CodeArena& arena, const Code::Expr* value) {
    return Convert(arena, "ToBoolean", value);
}

// Yields MapModule's Find on the attribute name and the Value property of the argument "transact",
// key before map. The result is typed object, so the three readers below must convert it before it
// can serve as a scalar.
const Code::Expr* TransactAttributeGenerator::EvaluateReference(Code::CodeArena& arena, std::string_view name) {
    return arena.Invoke(arena.TypeReference(arena.Type(Generators::TypeNames::MapModule)), "Find<string, object>",
                        {arena.String(name), arena.Property(arena.Argument("transact"), "Value")});
}

const Code::Expr* TransactAttributeGenerator::EvaluateDouble(Code::CodeArena& arena, std::string_view name) {
    return ScalarConvert::ToDouble(arena, EvaluateReference(arena, name));
}

const Code::Expr* TransactAttributeGenerator::EvaluateInteger(Code::CodeArena& arena, std::string_view name) {
    return ScalarConvert::ToInteger(arena, EvaluateReference(arena, name));
}

const Code::Expr* TransactAttributeGenerator::EvaluateBoolean(Code::CodeArena& arena, std::string_view name) {
    return ScalarConvert::ToBoolean(arena, EvaluateReference(arena, name));
}

}  // namespace Tarnwell::Lang::Computations::Evaluators
