#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "equation-language/computations/CompTerm.h"
#include "equation-language/syntax/SyntacticTerms.h"

namespace Tarnwell::Lang::Syntaxis {

// Turns the syntax tree of one equation into one computation term, bottom-up in a single pass.
// It binds no model names itself: every name that is not reserved goes through CompileVariable,
// which the variable layer overrides. It checks only what the syntax shows (which reserved names
// may stand alone or be called, argument counts, literal numbers); types come later, from the
// terms. Holds no state between calls. The first error is a located CompilationException and
// nothing is built partly. The parser bounds the tree's height, so the walk may recurse: a deep
// tree goes on compiling on a large stack of its own.
class SyntacticCompiler {
public:
    using CompTermPtr = Computations::CompTermPtr;
    using CompTermList = std::vector<CompTermPtr>;

    virtual ~SyntacticCompiler() = default;

    CompTermPtr CompileExpr(const SyntacticTermPtr& term) const;

    // A name that is not reserved: by default a variable term of the name's text.
    virtual CompTermPtr CompileVariable(const Terms::SyntacticName& name) const;

    // The argument helpers; each error is at the term named, its message followed by that term's
    // text.
    CompTermPtr CompileArg(const SyntacticTermPtr& arguments) const;
    CompTermList CompileArgs(const SyntacticTermPtr& arguments) const;
    static const SyntacticTermList& ExpectVector(const SyntacticTermPtr& term);
    static const SyntacticTermList& ExpectVector(const SyntacticTermPtr& term, std::size_t n);
    static std::int32_t ExpectInteger(const SyntacticTermPtr& term);
    static std::int32_t ExpectPositiveInteger(const SyntacticTermPtr& term);
    static double ExpectDouble(const SyntacticTermPtr& term);
    CompTermPtr CompileLambda(const CompTermPtr& function, const SyntacticTermPtr& arguments) const;

private:
    CompTermPtr CompileTerm(const SyntacticTermPtr& term) const;
    CompTermPtr CompileName(const Terms::SyntacticName& name) const;
    CompTermPtr CompileCall(const Terms::SyntacticFunctor& call) const;
    CompTermPtr CompileBuiltIn(const Terms::SyntacticName& name, const SyntacticTermPtr& args) const;
    CompTermList CompileAll(const SyntacticTermList& items) const;
};

}  // namespace Tarnwell::Lang::Syntaxis
