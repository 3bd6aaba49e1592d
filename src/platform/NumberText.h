#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Culture-invariant number text. Every number the system writes or reads goes through here:
// the process locale follows the user's and must never leak into files or messages.
namespace Tarnwell::NumberText {

// Shortest text that reads back as the same double: fixed notation while the decimal exponent of
// the first digit lies in [-4, max(14, digits - 1)], otherwise d.dddE+XX with at least two exponent
// digits. Negative zero keeps its sign.
std::string ToShortest(double x, std::string_view nan = "NaN", std::string_view posInf = "Infinity",
                       std::string_view negInf = "-Infinity", char decimalSeparator = '.');

// The symbols of a number format (decimal separator, NaN and infinities); the invariant one by default.
struct NumberFormat {
    char DecimalSeparator = '.';
    std::string NaNSymbol = "NaN";
    std::string PositiveInfinitySymbol = "Infinity";
    std::string NegativeInfinitySymbol = "-Infinity";

    static const NumberFormat& Invariant();
    // The shortest round-trip text of x in this format.
    std::string Shortest(double x) const {
        return ToShortest(x, NaNSymbol, PositiveInfinitySymbol, NegativeInfinitySymbol, DecimalSeparator);
    }
};

// The XML Schema double form: the shortest text with "INF", "-INF" and "NaN".
std::string ToXml(double x);

std::string ToString(std::int32_t x);
std::string ToString(std::int64_t x);

// Fixed point with the given number of decimals (rounded half away from zero on the exact binary value).
std::string ToFixed(double x, int decimals);

// Reads an invariant decimal double (optional sign, fraction and exponent), surrounding white space
// allowed. None on anything else.
std::optional<double> ParseDouble(std::string_view text);

// Reads an XML Schema double: as ParseDouble, plus "INF", "+INF", "-INF" and "NaN".
std::optional<double> ParseXmlDouble(std::string_view text);

// Reads a decimal 32-bit or 64-bit integer with an optional sign, surrounding white space allowed.
// None on bad text or overflow.
std::optional<std::int32_t> ParseInt32(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);

// The same readers for values that must be there: a text of the wrong form raises
// FormatException, an integer outside its range std::overflow_error.
std::int32_t ToInt32(std::string_view text);
std::int64_t ToInt64(std::string_view text);
double ToXmlDouble(std::string_view text);

// The XML Schema form of a single-precision value: its shortest text, "INF", "-INF", "NaN".
std::string ToXml(float x);

}  // namespace Tarnwell::NumberText
