#include "equation-language/syntax/SyntacticTokenEnumeration.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include "model/names/FormatException.h"
#include "model/names/Unicode.h"
#include "platform/Excerpt.h"
#include "platform/NumberText.h"

namespace Tarnwell::Lang::Syntaxis {

using namespace Tokens;
namespace Unicode = Names::Unicode;

namespace {

constexpr char32_t Invalid = 0x110000;  // a byte that is not valid UTF-8

// Reads the code points of a text; an invalid byte reads as Invalid with size 1.
struct Reader {
    std::string_view s;

    Unicode::Decoded At(std::size_t i) const {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) return {b, 1};
        Unicode::Decoded d = Unicode::DecodeAt(s, i);
        if (d.cp == 0xFFFD && d.size == 1) d.cp = Invalid;
        return d;
    }
    // The byte at i, or 0 past the end.
    char ByteAt(std::size_t i) const { return i < s.size() ? s[i] : '\0'; }
};

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Character classes, with the ASCII range answered inline: the scanner asks for every character.
enum Class : unsigned char { Other = 0, Space = 1, Letter = 2, Digit = 4 };

constexpr std::array<unsigned char, 128> AsciiClasses = [] {
    std::array<unsigned char, 128> t{};
    for (int c = 0x09; c <= 0x0D; ++c) t[c] = Space;
    t[' '] = Space;
    for (int c = 'a'; c <= 'z'; ++c) t[c] = Letter;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = Letter;
    for (int c = '0'; c <= '9'; ++c) t[c] = Digit;
    return t;
}();

inline bool IsWhiteSpace(char32_t c) { return c < 0x80 ? AsciiClasses[c] == Space : Unicode::IsWhiteSpace(c); }
inline bool IsLetter(char32_t c) { return c < 0x80 ? AsciiClasses[c] == Letter : Unicode::IsLetter(c); }
inline bool IsDigit(char32_t c) { return c < 0x80 ? AsciiClasses[c] == Digit : Unicode::IsDigit(c); }
inline bool IsLetterOrDigit(char32_t c) {
    return c < 0x80 ? (AsciiClasses[c] & (Letter | Digit)) != 0 : Unicode::IsLetterOrDigit(c);
}

[[noreturn]] void ThrowFormat(const std::string& text) {
    throw Names::FormatException("The number " + Excerpt(text) + " is not in a correct format.");
}

SyntacticTokenPtr MakeNumber(std::string text, bool real) {
    if (real) {
        if (auto v = NumberText::ParseDouble(text)) return std::make_shared<SyntacticDouble>(std::move(text), *v);
        ThrowFormat(text);
    }
    for (char c : text)
        if (!IsAsciiDigit(c)) ThrowFormat(text);  // decimal digits of other scripts
    // Nothing but ASCII digits: a text that does not read is out of range.
    if (auto v = NumberText::ParseInt32(text)) return std::make_shared<SyntacticInteger>(std::move(text), *v);
    throw std::overflow_error("The integer " + Excerpt(text) + " is too large for a 32-bit integer.");
}

// The end of a white-space run that starts at p.
std::size_t ScanSpacer(const Reader& r, std::size_t p) {
    while (p < r.s.size()) {
        Unicode::Decoded d = r.At(p);
        if (d.cp == Invalid || !IsWhiteSpace(d.cp)) break;
        p += d.size;
    }
    return p;
}

// The end of a number whose first character ends at p; real tells whether it reads as a double.
std::size_t ScanNumber(const Reader& r, std::size_t p, bool& real) {
    bool exponent = false;
    while (p < r.s.size()) {
        char a = r.s[p];
        if (a == 'e' || a == 'E') {
            real = exponent = true;
        } else if (a == '.') {
            if (r.ByteAt(p + 1) == '.') break;  // a range operator follows
            real = true;
        } else if (a == '+' || a == '-') {
            if (!exponent) break;
        } else if (static_cast<unsigned char>(a) >= 0x80) {
            // Beyond the first 256 code points any decimal digit joins the number.
            Unicode::Decoded d = r.At(p);
            if (d.cp == Invalid || d.cp < 256 || !IsDigit(d.cp)) break;
            p += d.size;
            continue;
        } else if (!IsAsciiDigit(a)) {
            break;
        }
        ++p;
    }
    return p;
}

// The end of a word that starts at start and whose first character ends at p.
std::size_t ScanWord(const Reader& r, std::size_t start, std::size_t p, bool quoted) {
    const std::size_t n = r.s.size();
    while (p < n) {
        Unicode::Decoded d = r.At(p);
        if (d.cp == Invalid) break;
        if (quoted) {
            // Anything up to the closing quote; a backslash escapes the next character.
            p += d.size;
            if (d.cp == '"') {
                quoted = false;
            } else if (d.cp == '\\' && p < n) {
                Unicode::Decoded e = r.At(p);
                if (e.cp == Invalid) break;
                p += e.size;
            }
            continue;
        }
        if (d.cp == '.') {
            if (r.ByteAt(p + 1) == '.') break;  // the word ends before a range operator
        } else if (d.cp == '"') {
            quoted = true;
        } else if (d.cp == '!') {
            if (r.s.substr(start, p - start) != "do") break;
        } else if (d.cp != '_' && !IsLetterOrDigit(d.cp)) {
            break;
        }
        p += d.size;
    }
    return p;
}

// Whether a delimiter text so far joins the next character into a longer operator.
bool Joins(std::string_view buffer, char d) {
    if (buffer.size() == 1) {
        char b = buffer[0];
        switch (d) {
            case '&': return b == '&';
            case '*': return b == '*';
            case '|': return b == '|';
            case '.': return b == '.';
            case '+': return b == ':';
            case '-': return b == '<';
            case '=': return b == '=' || b == '!' || b == '<' || b == '>' || b == ':';
            case '>': return b == '=' || b == '-' || b == '>';
            default: return false;
        }
    }
    return (buffer == ":+" && d == ':') || (buffer == ">>" && d == '>');
}

// The end of a delimiter that starts at start and whose first character ends at p.
std::size_t ScanDelimiter(const Reader& r, std::size_t start, std::size_t p) {
    while (p < r.s.size() && Joins(r.s.substr(start, p - start), r.s[p])) ++p;
    return p;
}

}  // namespace

SyntacticTokenEnumerator::SyntacticTokenEnumerator(std::shared_ptr<const std::string> text, bool skipComments)
    : text_(std::move(text)), skipComments_(skipComments) {}

bool SyntacticTokenEnumerator::MoveNext() {
    const Reader r{*text_};
    const std::size_t n = r.s.size();
    std::size_t p = pos_;

    if (skipComments_) {
        // A comment runs to the line break, which stays in the text.
        while (r.ByteAt(p) == '/' && r.ByteAt(p + 1) == '/') {
            p += 2;
            while (p < n && r.s[p] != '\r' && r.s[p] != '\n') ++p;
        }
    }
    if (p >= n) {
        pos_ = p;
        current_.reset();
        return false;
    }

    const std::size_t start = p;
    const Unicode::Decoded first = r.At(p);
    const char32_t c = first.cp;
    p += first.size;

    enum class Kind { Spacer, Number, Word, Delimiter } kind;
    bool real = false;
    if (c == Invalid) {
        kind = Kind::Delimiter;  // the byte alone, so that nothing is lost
    } else if (IsWhiteSpace(c)) {
        kind = Kind::Spacer;
        p = ScanSpacer(r, p);
    } else if (c == '.' && r.ByteAt(p) == '.') {
        kind = Kind::Delimiter;
        p = ScanDelimiter(r, start, p);
    } else if (c == '.' || IsDigit(c)) {
        kind = Kind::Number;
        real = c == '.';
        p = ScanNumber(r, p, real);
    } else if (c == '"' || c == '_' || IsLetter(c)) {
        kind = Kind::Word;
        p = ScanWord(r, start, p, c == '"');
    } else {
        kind = Kind::Delimiter;
        if (c < 0x80) p = ScanDelimiter(r, start, p);
    }

    // Past the token before building it: a malformed number is not scanned again.
    pos_ = p;
    std::string_view text = r.s.substr(start, p - start);
    switch (kind) {
        case Kind::Spacer: current_ = SyntacticSpacer::Create(text); break;
        case Kind::Number: current_ = MakeNumber(std::string(text), real); break;
        case Kind::Word: current_ = std::make_shared<SyntacticWord>(std::string(text)); break;
        case Kind::Delimiter: current_ = SyntacticDelimiter::Create(text); break;
    }
    return true;
}

std::vector<SyntacticTokenPtr> SyntacticTokenEnumeration::ToList() const {
    std::vector<SyntacticTokenPtr> tokens;
    tokens.reserve(text_->size() / 2 + 2);  // about one token in two characters: one allocation mostly
    SyntacticTokenEnumerator e = GetEnumerator();
    while (e.MoveNext()) tokens.push_back(std::move(e.current_));
    return tokens;
}

namespace SyntacticTokenConvert {

std::string ToString(std::span<const SyntacticTokenPtr> tokens) {
    std::size_t size = 0;
    for (const auto& t : tokens) size += t->Text().size();
    std::string text;
    text.reserve(size);
    for (const auto& t : tokens) text += t->Text();
    return text;
}

}  // namespace SyntacticTokenConvert

}  // namespace Tarnwell::Lang::Syntaxis
