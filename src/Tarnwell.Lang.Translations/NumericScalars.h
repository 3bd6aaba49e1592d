#pragma once
#include <cmath>
#include <cstdint>

#include "platform/Checked.h"

// The scalar conversions between the numeric kinds and the scalar arithmetic of the built-ins.
// Function objects rather than functions, so that the computations built over them inline them.
namespace Tarnwell::Lang::Translations::Detail {

// Nearest integral value, a tie going to the even neighbour, whatever the floating-point
// environment's rounding mode.
inline double RoundHalfEven(double x) {
    double r = std::round(x);  // ties away from zero
    if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
    return r;
}

// The integral part toward zero.
inline double IntegralPart(double x) {
    double integral = 0.0;
    std::modf(x, &integral);
    return integral;
}

struct IntToBool {
    bool operator()(std::int32_t x) const { return x != 0; }
};
struct DoubleToBool {
    bool operator()(double x) const { return x != 0.0; }  // NaN is not 0: true
};
struct BoolToInt {
    std::int32_t operator()(bool x) const { return x ? 1 : 0; }
};
struct BoolToDouble {
    double operator()(bool x) const { return x ? 1.0 : 0.0; }
};
struct IntToDouble {
    double operator()(std::int32_t x) const { return static_cast<double>(x); }
};
// The implicit conversion: rounded, ties to even; NaN and values outside the range raise an
// overflow error. Rounding first makes -2147483648.5 the lowest value accepted.
struct DoubleToInt {
    std::int32_t operator()(double x) const { return Checked::ToInt32OrThrow(RoundHalfEven(x)); }
};
// The explicit cast: truncated; NaN and values outside the range give -2147483648.
struct CastDoubleToInt {
    std::int32_t operator()(double x) const { return Checked::TruncateToInt32(x); }
};

// 32-bit integers wrap; doubles follow IEEE 754.
struct IntNeg {
    std::int32_t operator()(std::int32_t x) const { return Checked::WrapNeg(x); }
};
struct BoolNeg {
    std::int32_t operator()(bool x) const { return x ? -1 : 0; }
};
struct DoubleNeg {
    double operator()(double x) const { return -x; }
};
struct IntAdd {
    std::int32_t operator()(std::int32_t x, std::int32_t y) const { return Checked::WrapAdd(x, y); }
};
struct IntSub {
    std::int32_t operator()(std::int32_t x, std::int32_t y) const { return Checked::WrapSub(x, y); }
};
struct IntMult {
    std::int32_t operator()(std::int32_t x, std::int32_t y) const { return Checked::WrapMul(x, y); }
};
// The remainder of the division truncated toward zero, the sign of x. A zero divisor raises an
// error instead of trapping; -2147483648 % -1 is 0.
struct IntModulo {
    std::int32_t operator()(std::int32_t x, std::int32_t y) const { return Checked::CheckedRem(x, y); }
};
struct DoubleAdd {
    double operator()(double x, double y) const { return x + y; }
};
struct DoubleSub {
    double operator()(double x, double y) const { return x - y; }
};
struct DoubleMult {
    double operator()(double x, double y) const { return x * y; }
};
struct DoubleDiv {
    double operator()(double x, double y) const { return x / y; }
};
struct DoubleModulo {
    double operator()(double x, double y) const { return std::fmod(x, y); }
};

}  // namespace Tarnwell::Lang::Translations::Detail
