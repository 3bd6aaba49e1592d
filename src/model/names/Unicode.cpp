/*
 * Classifies and orders UTF-8 text one code point at a time, with ICU supplying the tables and the
 * collation. Forward and backward steps both rest on DecodeAt, so they agree on where a malformed
 * sequence splits. The character tests answer ASCII by range checks and ask ICU only from 0x80 up.
 * Comparison tries the culture's collator first and falls back to byte order when it is
 * unavailable, fails or finds a tie.
 */
#include "model/names/Unicode.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>

#include <memory>

namespace Tarnwell::Names::Unicode {

Decoded DecodeAt(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) return {b0, 1};
    std::size_t need;
    char32_t cp;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) need = 1, cp = b0 & 0x1F, min = 0x80;
    else if ((b0 & 0xF0) == 0xE0) need = 2, cp = b0 & 0x0F, min = 0x800;
    else if ((b0 & 0xF8) == 0xF0) need = 3, cp = b0 & 0x07, min = 0x10000;
    else return {0xFFFD, 1};
    // i + need is the index of the last byte required, so equality with the size already means a
    // truncated sequence.
    if (i + need >= s.size()) return {0xFFFD, 1};
    for (std::size_t k = 1; k <= need; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return {0xFFFD, 1};
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 yields 0, below 0x80, so C0 decodes alone as
    // U+FFFD.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0xFFFD, 1};
    return {cp, need + 1};
}

std::size_t PreviousStart(std::string_view s, std::size_t i) {
    // Step back over at most three continuation bytes and check that the sequence found
    // really ends at i; otherwise the last byte stands alone.
    std::size_t j = i - 1;
    std::size_t limit = i >= 4 ? i - 4 : 0;
    while (j > limit && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) --j;
    // For 'a' followed by a stray 0x80 and i = 2, j reaches 0 but the decoded size is 1, not 2, so
    // the result is 1.
    if (DecodeAt(s, j).size == i - j) return j;
    return i - 1;
}

bool IsLetter(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    switch (u_charType(static_cast<UChar32>(c))) {
        case U_UPPERCASE_LETTER:
        case U_LOWERCASE_LETTER:
        case U_TITLECASE_LETTER:
        case U_MODIFIER_LETTER:
        case U_OTHER_LETTER:
            return true;
        default:
            return false;
    }
}

bool IsDigit(char32_t c) {
    if (c < 0x80) return c >= '0' && c <= '9';
    return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}

bool IsWhiteSpace(char32_t c) {
    if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

namespace {

// One collator for the process, made on first use from the default locale. Comparing is a
// const operation and safe from several threads.
const icu::Collator* CultureCollator() {
    static const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale::getDefault(), status));
        // A failed creation leaves null for the life of the process; it is not retried.
        if (U_FAILURE(status)) c.reset();
        return c;
    }();
    return collator.get();
}

// Bytes compare as unsigned, which for valid UTF-8 is also code point order.
int Ordinal(std::string_view a, std::string_view b) {
    int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

}  // namespace

int CultureCompare(std::string_view a, std::string_view b) {
    if (a == b) return 0;
    if (const icu::Collator* c = CultureCollator()) {
        UErrorCode status = U_ZERO_ERROR;
        UCollationResult r = c->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                            icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        if (U_SUCCESS(status) && r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
    }
    return Ordinal(a, b);
}

std::size_t CodePointIndex(std::string_view text, std::size_t i) {
    std::size_t n = 0;
    // An offset inside a sequence counts that code point too: i = 1 in a two-byte character gives
    // 1.
    for (std::size_t k = 0; k < i && k < text.size(); k += DecodeAt(text, k).size) ++n;
    return n;
}

}  // namespace Tarnwell::Names::Unicode
