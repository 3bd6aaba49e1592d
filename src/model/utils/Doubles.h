#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

// Minimum, maximum and hashing of doubles as the geometry needs them everywhere.
namespace Tarnwell::Utils::Doubles {

// NaN when either operand is NaN; of two zeros the minimum is -0.
inline double Min(double a, double b) {
    if (std::isnan(a)) return a;
    if (std::isnan(b)) return b;
    if (a == b) return std::signbit(a) ? a : b;
    return a < b ? a : b;
}

// NaN when either operand is NaN; of two zeros the maximum is +0.
inline double Max(double a, double b) {
    if (std::isnan(a)) return a;
    if (std::isnan(b)) return b;
    if (a == b) return std::signbit(a) ? b : a;
    return a > b ? a : b;
}

// Equality in which two NaNs are equal (and 0 equals -0, as usual).
inline bool StrictEquals(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The exclusive or of the low and high halves of the bit pattern, every zero hashed as 0 and
// every NaN as positive infinity, so that values equal under StrictEquals hash alike.
inline std::int32_t Hash(double x) {
    if (x == 0) x = 0.0;
    else if (std::isnan(x)) x = std::numeric_limits<double>::infinity();
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32));
}

// A total order for sorting: NaN below every number and equal to NaN.
inline int Compare(double a, double b) {
    if (a < b) return -1;
    if (a > b) return 1;
    if (a == b) return 0;
    bool an = std::isnan(a), bn = std::isnan(b);
    return an == bn ? 0 : (an ? -1 : 1);
}

// Lexicographic Compare over pairs of fields: Compare(a1, b1, a2, b2, ...).
template <class... Rest>
int CompareFields(double a, double b, Rest... rest) {
    int c = Compare(a, b);
    if constexpr (sizeof...(rest) == 0) return c;
    else return c != 0 ? c : CompareFields(rest...);
}

// A hash of several fields, consistent with StrictEquals on each.
template <class... Ds>
std::size_t HashFields(Ds... fields) {
    std::size_t seed = 0;
    for (double x : {static_cast<double>(fields)...}) {
        std::size_t h = static_cast<std::uint32_t>(Hash(x));
        seed ^= h + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
    }
    return seed;
}

}  // namespace Tarnwell::Utils::Doubles
