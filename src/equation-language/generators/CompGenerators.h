#pragma once
#include <string>

#include "equation-language/generators/code/CodeModel.h"
#include "equation-language/generators/contract/CompCode.h"

namespace Tarnwell::Lang::Computations {

// Prints code nodes to C# text with the same writer that prints whole models; each call has a
// buffer of its own and keeps nothing.
namespace CompGenerators {

// The expression's text, without line end.
std::string GenerateByExpression(const Code::Expr& expression);
// The statement's text with the line end the writer puts after it.
std::string GenerateByStatement(const Code::Stmt& statement);
// A whole compilation unit.
std::string GenerateByUnit(const Code::CompilationUnit& unit);

}  // namespace CompGenerators

class CompDomain;

namespace CompGenerator {

// The whole generated source of domain: the model class, named by the model counter, inside the
// namespace of generated source. Errors of the generators and hooks pass through unchanged.
const Code::CompilationUnit* Generate(CodeContext& context, CompDomain& domain);

// The compilation unit of generated source: one namespace, no imports, holding the model class.
const Code::CompilationUnit* MakeUnit(Code::CodeArena& arena, const Code::TypeDecl* modelClass);

}  // namespace CompGenerator

}  // namespace Tarnwell::Lang::Computations
