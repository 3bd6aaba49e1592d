#pragma once
#include <string>
#include <string_view>

#include "equation-language/generators/code/CodeModel.h"

// The recurring pieces of generated block-layer code: the transact, chain and resource types, the
// names in scope inside a block lambda, and the one form that most transact blocks share.
namespace Tarnwell::Lang::Computations::Generators::BlockCode {

// The text that opens the lambda of every block computation.
inline constexpr std::string_view LambdaPrefix = "(transact, time, point) => ";

// FSharpMap<string, object>: the attributes of a transact.
const Code::TypeRef* AttributeMapType(Code::CodeArena& arena);
// Transact<FSharpMap<string, object>>.
const Code::TypeRef* TransactType(Code::CodeArena& arena);
// Microsoft.FSharp.Core.Unit.
const Code::TypeRef* UnitType(Code::CodeArena& arena);
// Block<Transact, Transact>: a block that passes the transact on.
const Code::TypeRef* BlockType(Code::CodeArena& arena);
// Block<Transact, Unit>: a chain that ends the transact's process.
const Code::TypeRef* BlockChainType(Code::CodeArena& arena);
// Arrival<FSharpMap<string, object>>.
const Code::TypeRef* ArrivalType(Code::CodeArena& arena);

// The C# text of a type, as method names with generic lists spell it.
std::string TypeText(Code::CodeArena& arena, const Code::TypeRef* type);
// A type-reference expression of the library type with that full name.
const Code::Expr* Module(Code::CodeArena& arena, std::string_view fullName);

// The lambda argument "transact" and its "TransactId".
const Code::Expr* TransactArgument(Code::CodeArena& arena);
const Code::Expr* TransactId(Code::CodeArena& arena);
// The resource a reference cell holds: its "Value".
const Code::Expr* ResourceValue(Code::CodeArena& arena, const Code::Expr* cell);
// Proc<Unit>.From(step): a step that yields no value made into one of the workflow.
const Code::Expr* UnitStep(Code::CodeArena& arena, const Code::Expr* step);
// The lambda of a block whose process runs step and then passes the transact on, as a block of
// the library: BlockModule.ArrCDelegateTimePoint<T, T>((transact, time, point) => ...).
const Code::Expr* ProcessStep(Code::CodeArena& arena, const Code::Expr* step);

}  // namespace Tarnwell::Lang::Computations::Generators::BlockCode
