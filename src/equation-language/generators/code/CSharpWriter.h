#pragma once
#include <string>
#include <string_view>

#include "equation-language/generators/code/CodeModel.h"

namespace Tarnwell::Lang::Computations::Code {

// Prints code nodes as C# text into one caller-owned buffer: UTF-8, "\n" line ends, one tab per
// level, no trailing blanks, every binary operation parenthesised. Names are checked as they are
// printed: a keyword gets "@", anything that is not an identifier raises ArgumentException. Text
// of the model's user reaches the output only through escaped string literals and comments.
class CSharpWriter {
public:
    explicit CSharpWriter(std::string& out, int indent = 0) : out_(out), indent_(indent) {}

    void Write(const CompilationUnit& unit);
    void Write(const Namespace& space);
    void Write(const TypeDecl& type);
    void Write(const Member& member);
    // A statement at the current level, with its line end.
    void Write(const Stmt& statement);
    // An expression, without line end.
    void Write(const Expr& expression);
    void Write(const TypeRef& type);

    static bool IsKeyword(std::string_view word);
    static bool IsIdentifier(std::string_view word);

private:
    void Indent();
    void Line(std::string_view text);
    void Identifier(std::string_view name);
    void DottedName(std::string_view name);
    void MethodName(std::string_view name);
    void StringLiteral(std::string_view text);
    void Comment(std::string_view text);
    void Arguments(std::span<const Expr* const> arguments);
    void InlineStatement(const Stmt& statement);
    void Block(const Stmts& statements);
    void Members(std::span<const Member* const> members);
    void Parameters(std::span<const Parameter> parameters);
    void Access(Code::Access access);
    void Expression(const Expr* expression);
    void Type(const TypeRef* type);

    std::string& out_;
    int indent_;
};

}  // namespace Tarnwell::Lang::Computations::Code
