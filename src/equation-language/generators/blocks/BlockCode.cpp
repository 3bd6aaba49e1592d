/*
 * Builds the type references and expressions from which generated block code is put together, all
 * through the arena the caller passes in. The types are layered: the attribute map goes into the
 * transact type, and that into both block types, so a change to the map reaches them all. The
 * process form also passes through text, since its lambda is rendered to a string and wrapped as a
 * snippet.
 */
#include "equation-language/generators/blocks/BlockCode.h"

#include "equation-language/generators/CompGenerators.h"
#include "equation-language/generators/TypeNames.h"

namespace Tarnwell::Lang::Computations::Generators {

const Code::TypeRef* BlockCode::AttributeMapType(Code::CodeArena& arena) {
    return arena.Type(TypeNames::FSharpMap, {arena.Type(TypeNames::String), arena.Type(TypeNames::Object)});
}

const Code::TypeRef* BlockCode::TransactType(Code::CodeArena& arena) {
    return arena.Type(TypeNames::Transact, {AttributeMapType(arena)});
}

const Code::TypeRef* BlockCode::UnitType(Code::CodeArena& arena) { return arena.Type(TypeNames::FSharpUnit); }

const Code::TypeRef* BlockCode::BlockType(Code::CodeArena& arena) {
    return arena.Type(TypeNames::Block, {TransactType(arena), TransactType(arena)});
}

const Code::TypeRef* BlockCode::BlockChainType(Code::CodeArena& arena) {
    return arena.Type(TypeNames::Block, {TransactType(arena), UnitType(arena)});
}

const Code::TypeRef* BlockCode::ArrivalType(Code::CodeArena& arena) {
    return arena.Type(TypeNames::Arrival, {AttributeMapType(arena)});
}

// The generator renders expressions, so the type is first wrapped in a type reference.
std::string BlockCode::TypeText(Code::CodeArena& arena, const Code::TypeRef* type) {
    return CompGenerators::GenerateByExpression(*arena.TypeReference(type));
}

const Code::Expr* BlockCode::Module(Code::CodeArena& arena, std::string_view fullName) {
    return arena.TypeReference(arena.Type(fullName));
}

// The name has to match the first parameter in LambdaPrefix, and the expression has meaning only
// inside such a lambda.
const Code::Expr* BlockCode::TransactArgument(Code::CodeArena& arena) { return arena.Argument("transact"); }

const Code::Expr* BlockCode::TransactId(Code::CodeArena& arena) {
    return arena.Property(TransactArgument(arena), "TransactId");
}

const Code::Expr* BlockCode::ResourceValue(Code::CodeArena& arena, const Code::Expr* cell) {
    return arena.Property(cell, "Value");
}

const Code::Expr* BlockCode::UnitStep(Code::CodeArena& arena, const Code::Expr* step) {
    return arena.Invoke(arena.TypeReference(arena.Type(TypeNames::Proc, {UnitType(arena)})), "From", {step});
}

const Code::Expr* BlockCode::ProcessStep(Code::CodeArena& arena, const Code::Expr* step) {
    const Code::Expr* workflow = arena.Field(Module(arena, TypeNames::ProcWorkflow), "proc");
    const Code::Expr* next = arena.Invoke(workflow, "Return", {TransactArgument(arena)});
    // The step comes first and the return second, so the body reads proc.Combine(step,
    // proc.Return(transact)) and hands on the transact it was given.
    const Code::Expr* body = arena.Invoke(workflow, "Combine", {step, next});
    // The generic list is part of the method name, which is a plain string, so the type is needed
    // as text. It appears twice because the transact enters and leaves with the same type.
    const std::string t = TypeText(arena, TransactType(arena));
    // The body becomes text here, and the prefix brings the name transact used in it into scope.
    const std::string lambda = std::string(LambdaPrefix) + CompGenerators::GenerateByExpression(*body);
    return arena.Invoke(Module(arena, TypeNames::BlockModule), "ArrCDelegateTimePoint<" + t + ", " + t + ">",
                        {arena.Snippet(lambda)});
}

}  // namespace Tarnwell::Lang::Computations::Generators
