/*
 * Parses display names into a text, an identifier-like code and an optional trailing number, and
 * orders and hashes them. FromText splits off the number and encodes what stands before it;
 * FromSample joins the base of an existing name with another number. The parts live in a constant
 * shared block, and -1 stands for no number. Comparison and hash use the base code and number, not
 * the text.
 */
#include "model/names/Name.h"

#include <functional>

#include "model/names/Unicode.h"
#include "platform/NumberText.h"

namespace Tarnwell::Names {

namespace {

// White space that the integer reader takes after the digits.
bool IsIntegerSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Steps back by whole code points, so a multi-byte space is removed entirely or not at all.
std::string_view TrimEndWhiteSpace(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t start = Unicode::PreviousStart(text, end);
        if (!Unicode::IsWhiteSpace(Unicode::DecodeAt(text, start).cp)) break;
        end = start;
    }
    return text.substr(0, end);
}

}  // namespace

// Shares the block of Empty(), so default names allocate nothing further.
Name::Name() : data_(Empty().data_) {}

const Name& Name::Empty() {
    // Built from a block and not by the default constructor, which itself calls Empty().
    static const Name empty(std::make_shared<const Data>(Data{"", "", "", "", -1}));
    return empty;
}

// Skips white space at the end, then walks back over digits. "Item 12 " gives 5, the index of the
// 1; with no digits, as in "Item", the result is the text's size.
std::size_t Name::IndexOfNumber(std::string_view text) {
    std::size_t i = text.size();
    while (i > 0) {
        std::size_t start = Unicode::PreviousStart(text, i);
        if (!Unicode::IsWhiteSpace(Unicode::DecodeAt(text, start).cp)) break;
        i = start;
    }
    std::size_t digitsEnd = i;
    while (i > 0) {
        std::size_t start = Unicode::PreviousStart(text, i);
        if (!Unicode::IsDigit(Unicode::DecodeAt(text, start).cp)) break;
        i = start;
    }
    return i < digitsEnd ? i : text.size();
}

// Keeps letters, digits and underscores, turns a run of white space into at most one underscore
// and each other character into one. "a b" and "a - b" both give "a_b", and "a--b" gives "a__b".
std::string Name::EncodeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool separatorPending = false;
    bool underscoreWritten = false;
    for (std::size_t i = 0; i < text.size();) {
        Unicode::Decoded d = Unicode::DecodeAt(text, i);
        if (d.cp == '_') {
            out += '_';
            separatorPending = false;
            underscoreWritten = true;
        } else if (Unicode::IsLetterOrDigit(d.cp)) {
            // White space at the start is dropped, and none is written where an underscore already
            // stands.
            if (separatorPending && !out.empty() && !underscoreWritten) out += '_';
            out.append(text.substr(i, d.size));
            separatorPending = false;
            underscoreWritten = false;
        } else if (Unicode::IsWhiteSpace(d.cp)) {
            separatorPending = true;
        } else {
            out += '_';
            separatorPending = true;
            underscoreWritten = true;
        }
        i += d.size;
    }
    // A trailing space does count, so the base "Item " becomes "Item_".
    if (separatorPending && !underscoreWritten) out += '_';
    return out;
}

// "Item 12" gets the base text "Item ", base code "Item_", code "Item_12" and number 12.
Name Name::FromText(std::string_view text) {
    std::size_t i = IndexOfNumber(text);
    if (i < text.size()) {
        // The integer reader takes ASCII digits and ASCII white space only; anything else
        // (other scripts' digits, a no-break space) leaves the name without a number.
        std::string_view rest = text.substr(i);
        std::size_t end = rest.size();
        while (end > 0 && IsIntegerSpace(rest[end - 1])) --end;
        std::string_view digits = rest.substr(0, end);
        bool ascii = !digits.empty();
        // One digit of another script spoils the whole run; the number is not cut down to its
        // ASCII part.
        for (char c : digits) ascii = ascii && c >= '0' && c <= '9';
        if (ascii) {
            // Digits that cannot be read as a 64-bit value fall through and stay part of an
            // unnumbered name.
            if (auto value = NumberText::ParseInt64(digits)) {
                std::string baseText(text.substr(0, i));
                std::string baseCode = EncodeText(baseText);
                std::string code = baseCode + NumberText::ToString(*value);
                return Name(std::make_shared<const Data>(
                    Data{std::string(text), std::move(code), std::move(baseText), std::move(baseCode), *value}));
            }
        }
    }
    std::string_view t = TrimEndWhiteSpace(text);
    std::string code = EncodeText(t);
    // The base gets a separator for a number to come: "Item" has the base "Item ", so FromSample
    // with 3 makes "Item 3", with the same parts as parsing that text.
    std::string baseCode = code + "_";
    std::string baseText = std::string(t) + " ";
    return Name(std::make_shared<const Data>(
        Data{std::string(text), std::move(code), std::move(baseText), std::move(baseCode), -1}));
}

Name Name::FromSample(const Name& sample, std::int64_t number) {
    std::string n = NumberText::ToString(number);
    return Name(std::make_shared<const Data>(
        Data{sample.BaseText() + n, sample.BaseCode() + n, sample.BaseText(), sample.BaseCode(), number}));
}

int Name::Compare(const Name& a, const Name& b) {
    // Names sharing a block have the same base code, so the costlier comparison is skipped.
    if (a.data_ != b.data_) {
        if (int c = Unicode::CultureCompare(a.BaseCode(), b.BaseCode())) return c;
    }
    if (a.Number() == b.Number()) return 0;
    // Numbers compare by value, so "Item 2" precedes "Item 10", and "Item" with its -1 precedes
    // both.
    return a.Number() < b.Number() ? -1 : 1;
}

int Name::Compare(const Name* a, const Name* b) {
    // Null sorts before every name, and two nulls are equal.
    if (!a) return b ? -1 : 0;
    if (!b) return 1;
    return Compare(*a, *b);
}

std::size_t Name::Hash() const {
    auto n = static_cast<std::uint64_t>(Number());
    // Folds the number's upper half into the lower: 12 gives 12, and -1 gives 0, so "Item" and
    // "Item 0" hash alike though they compare as different.
    auto folded = static_cast<std::uint32_t>(n) ^ static_cast<std::uint32_t>(n >> 32);
    return std::hash<std::string>{}(BaseCode()) ^ folded;
}

}  // namespace Tarnwell::Names
