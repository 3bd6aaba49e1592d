/*
 * Builds the code trees for the field, type, creation call and start statements of one simulation
 * resource. The kind selects the library type and module, and the unit's number ties the field to
 * the local that fills it. InnerInitiator joins the parts: it makes an empty cell, publishes it
 * through the field or element, then registers an action whose lambda stores the created resource.
 * Every node comes from the arena passed in, and the statements are appended to the caller's list
 * in the order the generated code needs.
 */
#include "equation-language/generators/resources/ResourceCreationCode.h"

#include "equation-language/computations/Invariant.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/CompGenerators.h"
#include "equation-language/generators/TypeNames.h"
#include "equation-language/generators/blocks/BlockCode.h"

namespace Tarnwell::Lang::Computations::Generators {

namespace Code = Computations::Code;

// Unit number 7 gives "entity7". The declaration and all references take the name from here, so
// they stay in step.
std::string ResourceCreationCode::GetResultName(const CompUnit& unit) {
    return "entity" + std::to_string(unit.Number());
}

const Code::Expr* ResourceCreationCode::GetResultField(Code::CodeArena& arena, const CompUnit& unit) {
    return arena.Field(arena.This(), GetResultName(unit));
}

const Code::TypeRef* ResourceCreationCode::ResourceType(Code::CodeArena& arena, Kind kind) {
    switch (kind) {
    case Kind::Queue: return arena.Type(TypeNames::Queue);
    // The facility type is generic in the attribute map; its type argument has to match the one
    // written into Create below.
    case Kind::Facility: return arena.Type(TypeNames::Facility, {BlockCode::AttributeMapType(arena)});
    case Kind::Storage: return arena.Type(TypeNames::Storage);
    case Kind::MatchChain: break;
    }
    return arena.Type(TypeNames::MatchChain);
}

const Code::TypeRef* ResourceCreationCode::CellType(Code::CodeArena& arena, Kind kind) {
    return arena.Type(TypeNames::FSharpRef, {ResourceType(arena, kind)});
}

const Code::Expr* ResourceCreationCode::Creation(Code::CodeArena& arena, Kind kind, const Code::Expr* capacity) {
    const Code::Expr* create = nullptr;
    switch (kind) {
    case Kind::Queue: create = arena.Invoke(BlockCode::Module(arena, TypeNames::QueueModule), "Create", {}); break;
    case Kind::Facility:
        // The call has no arguments from which a type could be inferred, so the attribute map type
        // is spelled out in the method name.
        create = arena.Invoke(BlockCode::Module(arena, TypeNames::FacilityModule),
                              "Create<" + BlockCode::TypeText(arena, BlockCode::AttributeMapType(arena)) + ">", {});
        break;
    case Kind::Storage:
        Invariant(capacity != nullptr, "a storage is created with its capacity");
        create = arena.Invoke(BlockCode::Module(arena, TypeNames::StorageModule), "Create", {capacity});
        break;
    case Kind::MatchChain:
        // The one kind made without RunInStartTime.
        return arena.Invoke(BlockCode::Module(arena, TypeNames::MatchChainModule), "Create", {});
    }
    // Queue, facility and storage creations arrive here and are wrapped to run at the start time.
    return arena.Invoke(BlockCode::Module(arena, TypeNames::EventiveModule), "RunInStartTime", {create});
}

void ResourceCreationCode::InnerInitiator(Code::CodeArena& arena, std::vector<const Code::Stmt*>& statements,
                                          const CompUnit& unit, Kind kind, const Code::Expr* element,
                                          const Code::Expr* capacity) {
    const std::string local = "entityRef" + std::to_string(unit.Number());
    const Code::TypeRef* cell = CellType(arena, kind);
    // The cell starts with null and gets its resource only when the action added last has run. The
    // local must be declared first, because both later statements use it.
    statements.push_back(arena.Declare(cell, local, arena.New(cell, {arena.Null()})));
    statements.push_back(arena.Assign(element, arena.Variable(local)));
    const std::string store =
        CompGenerators::GenerateByStatement(*arena.Assign(arena.Property(arena.Variable(local), "Value"),
                                                          arena.Argument("entity")));
    const std::string done = CompGenerators::GenerateByStatement(*arena.Return(arena.Null()));
    // For unit 7 the lambda body is entityRef7.Value = entity followed by return null. It writes
    // through the local and not through element, so it needs no loop index when the action runs.
    const Code::Expr* lambda = arena.Snippet("entity => {\n" + store + done + " }");
    const std::string method = "MapDelegate<" + BlockCode::TypeText(arena, ResourceType(arena, kind)) + ", " +
                               BlockCode::TypeText(arena, BlockCode::UnitType(arena)) + ">";
    const Code::Expr* action = arena.Invoke(BlockCode::Module(arena, TypeNames::SimulationModule), method,
                                            {lambda, Creation(arena, kind, capacity)});
    statements.push_back(arena.Eval(arena.Invoke(arena.Argument("run"), "AddAction", {action})));
}

}  // namespace Tarnwell::Lang::Computations::Generators
