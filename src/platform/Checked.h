#pragma once
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

// Integer conversions and 32-bit arithmetic with defined results: no undefined behaviour on
// NaN, out-of-range doubles, overflow or division by zero.
namespace Tarnwell::Checked {

inline constexpr double Int32MinAsDouble = -2147483648.0;
inline constexpr double Int32LimitAsDouble = 2147483648.0;  // first double above the int32 range

inline bool FitsInt32(double x) { return x >= Int32MinAsDouble && x < Int32LimitAsDouble; }

// Truncation toward zero; NaN and values outside the int32 range give -2147483648, as the
// hardware conversion does.
inline std::int32_t TruncateToInt32(double x) {
    double t = std::trunc(x);
    return FitsInt32(t) ? static_cast<std::int32_t>(t) : INT32_MIN;
}

// Truncation toward zero to 64 bits; NaN and values outside the int64 range give INT64_MIN.
inline std::int64_t TruncateToInt64(double x) {
    double t = std::trunc(x);
    return t >= -9223372036854775808.0 && t < 9223372036854775808.0 ? static_cast<std::int64_t>(t) : INT64_MIN;
}

// floor(x) as int32 with the same out-of-range rule as TruncateToInt32.
inline std::int32_t FloorToInt32(double x) { return TruncateToInt32(std::floor(x)); }

// Truncation toward zero; NaN and out-of-range values raise an overflow error.
inline std::int32_t ToInt32OrThrow(double x) {
    double t = std::trunc(x);
    if (!FitsInt32(t)) throw std::overflow_error("Arithmetic operation resulted in an overflow.");
    return static_cast<std::int32_t>(t);
}

// A double narrowed to single precision with IEEE rounding: magnitudes beyond the float range
// round to the largest float or to infinity instead of being undefined.
inline float NarrowToFloat(double x) {
    constexpr double maxFloat = 3.4028234663852886e38;    // FLT_MAX
    constexpr double infinityFrom = 3.4028235677973366e38;  // FLT_MAX + half its last unit: ties go to infinity
    if (std::abs(x) > maxFloat) {
        float big = std::abs(x) >= infinityFrom ? HUGE_VALF : static_cast<float>(maxFloat);
        return x < 0 ? -big : big;
    }
    return static_cast<float>(x);
}

// Wrapping 32-bit arithmetic, computed in uint32_t.
inline std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline std::int32_t WrapMul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
inline std::int32_t WrapNeg(std::int32_t a) { return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a)); }

// Division and remainder: zero divisors raise an error; INT32_MIN / -1 wraps, INT32_MIN % -1 is 0.
inline std::int32_t CheckedDiv(std::int32_t a, std::int32_t b) {
    if (b == 0) throw std::domain_error("Attempted to divide by zero.");
    if (b == -1) return WrapNeg(a);
    return a / b;
}
inline std::int32_t CheckedRem(std::int32_t a, std::int32_t b) {
    if (b == 0) throw std::domain_error("Attempted to divide by zero.");
    if (b == -1) return 0;
    return a % b;
}

// An index into a container of the given size, or std::out_of_range.
inline std::size_t Index(std::int64_t i, std::size_t size) {
    if (i < 0 || static_cast<std::uint64_t>(i) >= size) throw std::out_of_range("Index was outside the bounds of the array.");
    return static_cast<std::size_t>(i);
}

}  // namespace Tarnwell::Checked
