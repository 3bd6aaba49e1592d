#pragma once
#include <string>

#include "../terms/TermTesting.h"
#include "equation-language/compiler/SyntacticCompiler.h"
#include "equation-language/syntax/SyntacticParser.h"

namespace Tarnwell::Lang::Computations::Testing {

// The term of an equation text.
inline CompTermPtr Compile(const std::string& text) {
    using namespace Tarnwell::Lang::Syntaxis;
    return SyntacticCompiler().CompileExpr(SyntacticParser::ParseExpression(SyntacticTokenEnumeration(text)));
}

// A system whose units are set from equation texts.
struct TextSystem : TermSystem {
    CompUnit& Let(const std::string& name, const std::string& text) {
        CompUnit& u = Unit(name);
        Set(u, Compile(text));
        return u;
    }
};

// The hidden unit that a unit set to one expanded term reads last.
inline CompUnit& Hidden(CompUnit& u) {
    CompUnit* last = nullptr;
    for (CompUnit* x : u.Inputs()) last = x;
    return *last;
}

}  // namespace Tarnwell::Lang::Computations::Testing
