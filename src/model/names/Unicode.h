#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Character classes and culture order on UTF-8 text. Bytes that do not form a valid UTF-8
// sequence decode as one U+FFFD each, so hostile text never reads past its end.
namespace Tarnwell::Names::Unicode {

struct Decoded {
    char32_t cp;
    std::size_t size;  // bytes taken, at least 1
};

// The code point that starts at byte i (i < text.size()).
Decoded DecodeAt(std::string_view text, std::size_t i);

// The start of the code point that ends just before byte i (0 < i <= text.size()).
std::size_t PreviousStart(std::string_view text, std::size_t i);

bool IsLetter(char32_t c);      // Lu, Ll, Lt, Lm, Lo
bool IsDigit(char32_t c);       // Nd, any script
bool IsWhiteSpace(char32_t c);  // the Unicode White_Space set
inline bool IsLetterOrDigit(char32_t c) { return IsLetter(c) || IsDigit(c); }

// Order of the user's culture (case-sensitive), with an ordinal tie-break so that only equal
// texts compare 0. Result -1, 0 or 1.
int CultureCompare(std::string_view a, std::string_view b);

struct CultureLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CultureCompare(a, b) < 0; }
};

// Number of code points before byte offset i.
std::size_t CodePointIndex(std::string_view text, std::size_t i);

}  // namespace Tarnwell::Names::Unicode
