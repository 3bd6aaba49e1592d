#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>

#include "equation-language/syntax/SyntacticLocation.h"
#include "equation-language/syntax/SyntacticTokenEnumeration.h"

namespace Tarnwell::Lang::Syntaxis {

// The parser's cursor over a token sequence: skips spacers, allows one token of push-back and
// keeps the location of the current token. Reading straight from a scanner, it turns scanner
// errors into located syntax errors.
class SyntacticTokenizer {
public:
    // Reads the tokens as the enumerator scans them.
    SyntacticTokenizer(std::shared_ptr<const std::string> text, SyntacticTokenEnumerator source);
    // Reads a token list already scanned; the list must outlive the tokenizer.
    SyntacticTokenizer(std::shared_ptr<const std::string> text, std::span<const Tokens::SyntacticTokenPtr> source);

    // Advances to the next token that is not a spacer; false at the end.
    bool MoveNext();
    // The current token (never a spacer); null when there is none.
    const Tokens::SyntacticTokenPtr& Current() const { return current_ ? *current_ : NoToken; }
    // The code of the current token, None when there is none.
    SyntacticTokenCode CurrentCode() const { return currentCode_; }
    // Makes the next MoveNext read the current token again.
    void PushBack();
    // MoveNext, or raise "Incomplete expression" at the end of the tokens.
    void AssertNext();
    // The location of the current token, or just after the last one at the end.
    SyntacticLocation Location() const { return {text_, offset_, line_, column_, index_}; }

    // The numbers of a location without the text, cheap to keep while parsing.
    struct Position {
        std::int32_t Offset, Line, Column, TokenIndex;
    };
    Position CurrentPosition() const { return {offset_, line_, column_, index_}; }
    SyntacticLocation LocationAt(Position p) const { return {text_, p.Offset, p.Line, p.Column, p.TokenIndex}; }

private:
    struct ListSource {
        std::span<const Tokens::SyntacticTokenPtr> tokens;
        std::size_t next = 0;
    };

    // The next token of the source, spacers included, held by the source; null at the end.
    const Tokens::SyntacticTokenPtr* Take();
    void Advance(const Tokens::SyntacticToken* token, SyntacticTokenCode code);

    static inline const Tokens::SyntacticTokenPtr NoToken;

    std::variant<SyntacticTokenEnumerator, ListSource> source_;
    std::shared_ptr<const std::string> text_;
    const Tokens::SyntacticTokenPtr* current_ = nullptr;  // held by the source
    SyntacticTokenCode currentCode_ = SyntacticTokenCode::None;
    std::int32_t index_ = -1;
    std::int32_t offset_ = 0;
    std::int32_t line_ = 1;
    std::int32_t column_ = 1;
    // Of the token last taken: its length and how it moves the line and the column.
    std::int32_t length_ = 0;
    std::int32_t lineAdvance_ = 0;
    std::int32_t columnAfter_ = 0;  // the column after a spacer that breaks the line
    bool pushedBack_ = false;
    bool exhausted_ = false;
};

}  // namespace Tarnwell::Lang::Syntaxis
