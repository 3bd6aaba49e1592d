#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "equation-language/syntax/SyntacticTerm.h"
#include "equation-language/syntax/SyntacticTokenEnumeration.h"

namespace Tarnwell::Lang::Syntaxis {

// Parses the tokens of one equation into a located syntax tree: recursive descent, one function
// per precedence level, one token of push-back. Holds no state; failures are SyntacticException.
class SyntacticParser {
public:
    // The deepest syntax tree, and the deepest nesting of constructs, that an equation may have:
    // far above real equations and far below what the editing thread's stack takes, so that every
    // later walk over a parsed tree may recurse. A deeper text gets "The expression is nested too
    // deeply" at the token where the limit is passed.
    static constexpr std::int32_t MaxDepth = 1000;

    // The term of the equation, or null when the tokens hold nothing but spacers. A token left
    // over after the expression is an invalid token.
    static SyntacticTermPtr ParseExpression(std::shared_ptr<const std::string> text,
                                            std::span<const Tokens::SyntacticTokenPtr> tokens);
    static SyntacticTermPtr ParseExpression(const std::string& text, std::span<const Tokens::SyntacticTokenPtr> tokens);
    // Scans while parsing; a malformed number becomes a located syntax error.
    static SyntacticTermPtr ParseExpression(const SyntacticTokenEnumeration& tokens);
};

}  // namespace Tarnwell::Lang::Syntaxis
