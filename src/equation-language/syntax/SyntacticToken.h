#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "equation-language/syntax/SyntacticTokenCode.h"

// The tokens of an equation text. A word token has identity: the variable layer keeps the token
// list of an equation and rewrites word tokens in place, so tokens are held by shared_ptr. Spacers
// and delimiters never change; the scanner shares one object for a single space and for each
// delimiter of the table instead of allocating each.
namespace Tarnwell::Lang::Syntaxis::Tokens {

class SyntacticToken {
public:
    virtual ~SyntacticToken() = default;
    SyntacticToken(const SyntacticToken&) = delete;
    SyntacticToken& operator=(const SyntacticToken&) = delete;

    // A diagnostic text form; the real text is Text().
    virtual std::string ToString() const = 0;
    // The token's exact text.
    virtual const std::string& Text() const = 0;
    virtual SyntacticTokenCode Code() const = 0;

protected:
    SyntacticToken() = default;
};

using SyntacticTokenPtr = std::shared_ptr<SyntacticToken>;

// Holds the text and the code; every concrete token derives from it.
class SyntacticBase : public SyntacticToken {
public:
    const std::string& Text() const override { return text_; }
    SyntacticTokenCode Code() const override { return code_; }

protected:
    SyntacticBase(std::string text, SyntacticTokenCode code) : text_(std::move(text)), code_(code) {}
    // A derived word token may replace its text (a rename inside an equation).
    void SetText(std::string text) { text_ = std::move(text); }

private:
    std::string text_;
    SyntacticTokenCode code_;
};

// A maximal run of white space.
class SyntacticSpacer final : public SyntacticBase {
public:
    explicit SyntacticSpacer(std::string text) : SyntacticBase(std::move(text), SyntacticTokenCode::Spacer) {}
    std::string ToString() const override;

    // A spacer of the text; the shared one for a single space.
    static SyntacticTokenPtr Create(std::string_view text);
};

class SyntacticInteger : public SyntacticBase {
public:
    SyntacticInteger(std::string text, std::int32_t value)
        : SyntacticBase(std::move(text), SyntacticTokenCode::Integer), Value(value) {}
    std::string ToString() const override;

    const std::int32_t Value;
};

class SyntacticDouble : public SyntacticBase {
public:
    SyntacticDouble(std::string text, double value)
        : SyntacticBase(std::move(text), SyntacticTokenCode::Double), Value(value) {}
    std::string ToString() const override;

    const double Value;
};

// A word: a name, a keyword or a quoted name.
class SyntacticWord : public SyntacticBase {
public:
    explicit SyntacticWord(std::string text) : SyntacticWord(GetCode(text), std::move(text)) {}
    std::string ToString() const override;

    // The keyword code of a text, or Word. Exact and case-sensitive; allocates nothing.
    static SyntacticTokenCode GetCode(std::string_view text);

private:
    SyntacticWord(SyntacticTokenCode code, std::string&& text) : SyntacticBase(std::move(text), code) {}
};

// An operator or punctuation token.
class SyntacticDelimiter final : public SyntacticBase {
public:
    explicit SyntacticDelimiter(std::string text) : SyntacticDelimiter(GetCode(text), std::move(text)) {}
    std::string ToString() const override;

    // The code of a delimiter text, or None when the text is not in the table.
    static SyntacticTokenCode GetCode(std::string_view text);
    // A delimiter of the text; the shared one for a text of the table.
    static SyntacticTokenPtr Create(std::string_view text);

private:
    SyntacticDelimiter(SyntacticTokenCode code, std::string&& text) : SyntacticBase(std::move(text), code) {}
};

}  // namespace Tarnwell::Lang::Syntaxis::Tokens
