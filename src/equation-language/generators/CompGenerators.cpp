/*
 * Prints code nodes as C# text and wraps a generated model class in its compilation unit. For a
 * domain, Generate takes the class from ModelGenerator and MakeUnit puts it into the namespace,
 * with nodes made in the context's arena. The result is still a node tree; turning it into text is
 * a separate step through GenerateByUnit.
 */
#include "equation-language/generators/CompGenerators.h"

#include "equation-language/generators/ModelGenerator.h"
#include "equation-language/generators/TypeNames.h"
#include "equation-language/generators/code/CSharpWriter.h"

namespace Tarnwell::Lang::Computations {

std::string CompGenerators::GenerateByExpression(const Code::Expr& expression) {
    std::string out;
    out.reserve(1024);
    Code::CSharpWriter(out).Write(expression);
    return out;
}

std::string CompGenerators::GenerateByStatement(const Code::Stmt& statement) {
    std::string out;
    out.reserve(1024);
    Code::CSharpWriter(out).Write(statement);
    return out;
}

std::string CompGenerators::GenerateByUnit(const Code::CompilationUnit& unit) {
    std::string out;
    // Room for 65,536 characters against 1,024 for a fragment; this only saves reallocations and
    // sets no limit.
    out.reserve(1 << 16);
    Code::CSharpWriter(out).Write(unit);
    return out;
}

const Code::CompilationUnit* CompGenerator::MakeUnit(Code::CodeArena& arena, const Code::TypeDecl* modelClass) {
    const Code::Namespace* space =
        arena.MakeNamespace(Generators::TypeNames::GeneratedNamespace, arena.List<Code::TypeDecl>({modelClass}));
    return arena.Unit(arena.List<Code::Namespace>({space}));
}

const Code::CompilationUnit* CompGenerator::Generate(CodeContext& context, CompDomain& domain) {
    return MakeUnit(context.Arena(), Generators::ModelGenerator::Generate(context, domain));
}

}  // namespace Tarnwell::Lang::Computations
