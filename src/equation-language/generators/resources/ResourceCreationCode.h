#pragma once
#include <string>
#include <vector>

#include "equation-language/generators/code/CodeModel.h"

namespace Tarnwell::Lang::Computations {
class CompUnit;
}

// What the four resource creations share: a field "entity"+N that holds a reference cell of the
// resource (an array of cells for an arrayed unit), and per cell the statements that make the
// cell and add to the run the action that creates the resource into it.
namespace Tarnwell::Lang::Computations::Generators::ResourceCreationCode {

enum class Kind { Queue, Facility, Storage, MatchChain };

// "entity" followed by the unit's creation number.
std::string GetResultName(const CompUnit& unit);
// this.entityN.
const Code::Expr* GetResultField(Code::CodeArena& arena, const CompUnit& unit);
// The resource type and the type of the cell that holds it.
const Code::TypeRef* ResourceType(Code::CodeArena& arena, Kind kind);
const Code::TypeRef* CellType(Code::CodeArena& arena, Kind kind);
// The expression that creates the resource, at the start time for all but the match chain;
// capacity is the storage's capacity as an integer (null for the other kinds).
const Code::Expr* Creation(Code::CodeArena& arena, Kind kind, const Code::Expr* capacity);
// The three statements of one cell: the local "entityRef"+N holding a new empty cell, its
// assignment to element (the field or its current element), and the run's creation action
// that stores the new resource into the cell.
void InnerInitiator(Code::CodeArena& arena, std::vector<const Code::Stmt*>& statements, const CompUnit& unit,
                    Kind kind, const Code::Expr* element, const Code::Expr* capacity);

}  // namespace Tarnwell::Lang::Computations::Generators::ResourceCreationCode
