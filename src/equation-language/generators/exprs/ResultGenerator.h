#pragma once
#include <string>
#include <string_view>

#include "equation-language/generators/contract/CompCode.h"

namespace Tarnwell::Lang::Computations {
class CompUnit;
class CompType;
}  // namespace Tarnwell::Lang::Computations

// The output of a model variable to the run's results: a result reference field created at the
// start of a run and written at the end of every step. A result unit's hooks
// (ExprCode<ResultExpr>) use it when the unit has a result space.
namespace Tarnwell::Lang::Computations::Generators::ResultGenerator {

// Scalars, queues, facilities, storages and the four statistics.
bool CanBeDefined(const CompType* type);
// Scalars and the four statistics.
bool CanBeIterated(const CompType* type);
std::string GetResultName(const CompUnit& unit);
const Code::Expr* GetResultField(Code::CodeArena& arena, const CompUnit& unit);
const Code::TypeRef* GetResultPrototype(Code::CodeArena& arena, const CompType* type);

void AddDeclaratorTo(CodeContext& ctx, MemberList& members, CompMethod method, const CompUnit& unit);
void AddInitiatorTo(CodeContext& ctx, StatementList& statements, CompMethod method, const CompUnit& unit,
                    const CompTerm& term, std::string_view resultName);
void AddIteratorTo(CodeContext& ctx, StatementList& statements, CompMethod method, int phase, const CompUnit& unit,
                   const CompTerm& term);
void AddValidatorTo(CodeContext& ctx, StatementList& statements, CompMethod method, const CompUnit& unit);

}  // namespace Tarnwell::Lang::Computations::Generators::ResultGenerator
