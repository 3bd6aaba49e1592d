/*
 * Turns numbers into text and back with to_chars and from_chars, which ignore the process locale.
 * The shortest forms take scientific digits from to_chars, and Layout then picks fixed or exponent
 * notation. Reading a double trims the text, tries an exact short path for plain decimals and
 * leaves the rest to from_chars. The Parse functions answer bad text with an empty optional; the
 * throwing readers are built on them.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "platform/FormatException.h"

namespace Tarnwell::NumberText {
namespace {

// The white space of XML, whatever the locale: a form feed stays in the text and makes the reading
// fail.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

namespace {

// Lays out shortest round-trip digits, given in the scientific form of to_chars ([-]d[.ddd]e[+-]xx):
// fixed notation while the decimal exponent lies in [-4, max(fixedDigits, digits - 1)].
std::string Layout(std::string_view sci, int fixedDigits, char decimalSeparator) {
    // Relies on finite to_chars output: neither an empty text nor a missing e is checked for.
    bool negative = sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    auto ePos = sci.find('e');
    std::string_view mantissa = sci.substr(0, ePos);
    int exponent = 0;
    // from_chars refuses a leading plus, so the one in e+05 is stepped over; a minus is left for
    // it to read.
    std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    int n = static_cast<int>(digits.size());

    std::string out;
    if (negative) out += '-';
    // Fixed notation may run past fixedDigits only while real digits fill the places. With
    // fixedDigits 14, 1e15 has one digit and becomes 1E+15, while a 17-digit integer with exponent
    // 16 is still written out.
    int upper = n - 1 > fixedDigits ? n - 1 : fixedDigits;
    if (exponent >= -4 && exponent <= upper) {
        if (exponent < 0) {
            out += '0';
            out += decimalSeparator;
            // 1.2e-04 gets three zeros after the separator, then its digits: 0.00012.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else if (exponent + 1 >= n) {
            // A whole number: 1.5e+03 has the digits 15 and gets two zeros, 1500.
            out += digits;
            out.append(static_cast<std::size_t>(exponent + 1 - n), '0');
        } else {
            // The separator falls inside the digits: 1.2345e+02 puts three of them before it,
            // 123.45.
            out.append(digits, 0, static_cast<std::size_t>(exponent + 1));
            out += decimalSeparator;
            out.append(digits, static_cast<std::size_t>(exponent + 1));
        }
    } else {
        out += digits[0];
        if (n > 1) {
            out += decimalSeparator;
            out.append(digits, 1);
        }
        out += 'E';
        out += exponent < 0 ? '-' : '+';
        int e = exponent < 0 ? -exponent : exponent;
        // Pads the exponent to two digits, so 1.5e-07 ends in E-07; three-digit exponents stay as
        // they are.
        if (e < 10) out += '0';
        out += std::to_string(e);
    }
    return out;
}

// A short quotation of outside text for a message.
std::string Quote(std::string_view text) {
    constexpr std::size_t limit = 64;
    if (text.size() <= limit) return std::string(text);
    // The cut moves back over UTF-8 continuation bytes, so that no character is split.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "...";
}

}  // namespace

std::string ToShortest(double x, std::string_view nan, std::string_view posInf, std::string_view negInf,
                       char decimalSeparator) {
    if (std::isnan(x)) return std::string(nan);
    if (std::isinf(x)) return std::string(x > 0 ? posInf : negInf);
    if (x == 0) return std::signbit(x) ? "-0" : "0";
    // The longest shortest form, sign, 17 digits, point and e-308, takes 24 characters, so
    // to_chars cannot run out of room.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    return Layout(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), 14, decimalSeparator);
}

// Works on the float itself: 0.1f gives 0.1, where widening it to double first would give
// 0.10000000149011612.
std::string ToXml(float x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
    if (x == 0) return std::signbit(x) ? "-0" : "0";
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    return Layout(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)), 6, '.');
}

// Built on the first call and shared by later ones; callers get a reference, not a copy.
const NumberFormat& NumberFormat::Invariant() {
    static const NumberFormat invariant{};
    return invariant;
}

std::string ToXml(double x) { return ToShortest(x, "NaN", "INF", "-INF"); }

std::string ToString(std::int32_t x) {
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, res.ptr);
}

std::string ToString(std::int64_t x) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, res.ptr);
}

std::string ToFixed(double x, int decimals) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
    // The largest doubles have 309 digits before the point, which with sign and point leaves room
    // for 89 decimals. When the text does not fit, the shortest form is returned instead, without
    // the asked number of decimals.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
    if (res.ec != std::errc()) return ToShortest(x);
    return std::string(buf, res.ptr);
}

namespace {

// A short decimal ([-]digits[.digits], at most 15 digits) read without from_chars: its digits
// make an integer below 2^53 and its point a power of ten up to 10^15, both exact doubles, so
// their one correctly rounded quotient is the correctly rounded value, as from_chars gives it.
// Files hold such numbers by the thousand. False for any other text, left to from_chars.
bool ReadShortDecimal(std::string_view text, double& value) {
    static constexpr double Tens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) i = 1;
    std::uint64_t digits = 0;
    int count = 0, before = 0, after = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            // Leading zeros count as well, so some small values with few significant digits take
            // the slower path.
            if (++count > 15) return false;
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            ++(point ? after : before);
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // Forms such as .5 and 5. are not refused for good, only passed on to from_chars.
    if (before == 0 || (point && after == 0)) return false;
    // For -12.50 the digits are 1250 with two after the point: 1250 / 100 is 12.5, negated below.
    // Negating the double, not the integer, keeps the sign of -0.
    const double v = static_cast<double>(digits) / Tens[after];
    value = negative ? -v : v;
    return true;
}

// ParseDouble of a text already trimmed: the XML reading trims once for its own spellings.
std::optional<double> ParseTrimmedDouble(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // from_chars takes no plus sign, so one is removed here; a minus after it would otherwise let
    // +-5 through.
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-') return std::nullopt;
    }
    if (double v; ReadShortDecimal(text, v)) return v;
    // from_chars accepts "inf" and "nan" spellings; a decimal number must start with a digit,
    // a point or a minus sign.
    for (char c : text)
        if (!(c >= '0' && c <= '9') && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E') return std::nullopt;
    double value = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The whole text must be used up: 1.5e stops before the e and is refused. An out-of-range
    // number still moves ptr past its text, so it gets beyond this check.
    if (res.ptr != text.data() + text.size()) return std::nullopt;
    if (res.ec == std::errc::result_out_of_range) {
        // Overflow reads as infinity and underflow as zero, as other readers of decimal text do.
        bool neg = text.front() == '-';
        auto ePos = text.find_first_of("eE");
        bool tiny = ePos != std::string_view::npos && ePos + 1 < text.size() && text[ePos + 1] == '-';
        if (tiny) return neg ? -0.0 : 0.0;
        return neg ? -HUGE_VAL : HUGE_VAL;
    }
    if (res.ec != std::errc()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> ParseDouble(std::string_view text) { return ParseTrimmedDouble(Trim(text)); }

// The names must match in case and spelling. They are the ones ToXml writes; the Infinity that
// ToShortest writes by default is not read back.
std::optional<double> ParseXmlDouble(std::string_view text) {
    auto t = Trim(text);
    if (t == "INF" || t == "+INF") return HUGE_VAL;
    if (t == "-INF") return -HUGE_VAL;
    if (t == "NaN") return std::nan("");
    return ParseTrimmedDouble(t);
}

template <typename I>
static std::optional<I> ParseInteger(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    I value = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both checks are needed: a value too large sets ec, while 12a reads as 12 without an error
    // and only ptr shows the rest.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) { return ParseInteger<std::int32_t>(text); }
std::optional<std::int64_t> ParseInt64(std::string_view text) { return ParseInteger<std::int64_t>(text); }

// ParseInteger does not tell why it failed, so the text is looked at again. As an Int32,
// 3000000000 is all digits and raises the overflow, while 12a, a lone sign or an empty text is a
// format error.
template <typename I>
static I ToInteger(std::string_view text, const char* overflow) {
    if (auto value = ParseInteger<I>(text)) return *value;
    // Well-formed digits that did not fit are an overflow; anything else a format error.
    std::string_view t = Trim(text);
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
    bool digits = !t.empty();
    for (char c : t) digits = digits && c >= '0' && c <= '9';
    if (digits) throw std::overflow_error(overflow);
    throw FormatException("Input string was not in a correct format.");
}

std::int32_t ToInt32(std::string_view text) {
    return ToInteger<std::int32_t>(text, "Value was either too large or too small for an Int32.");
}

std::int64_t ToInt64(std::string_view text) {
    return ToInteger<std::int64_t>(text, "Value was either too large or too small for an Int64.");
}

// Unlike the integer readers, this raises no overflow: 1e400 comes back as infinity.
double ToXmlDouble(std::string_view text) {
    if (auto value = ParseXmlDouble(text)) return *value;
    throw FormatException("The string '" + Quote(text) + "' is not a valid Double value.");
}

}  // namespace Tarnwell::NumberText
