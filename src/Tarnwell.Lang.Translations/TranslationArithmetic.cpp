/*
 * Implements the arithmetic, the elementary functions and the timing statistics update of the
 * modelling language on translated values. The binary operators check that both operands are
 * numeric, choose integer or double as the common kind, convert both sides to it and lift an
 * element function over the two, leaving the joining of computation levels to lift2. Division and
 * the elementary functions work on doubles, and Truncate and Round come back to integers.
 * IntTimingStatsAdd stands apart: it raises both operands to the dynamics level, because the
 * addition needs the time at each point of the run.
 */
#include <cmath>
#include <utility>
#include <variant>

#include "ModelMessages.h"
#include "NumericScalars.h"
#include "Simulation.Quendel/DynamicsModule.h"
#include "TranslationCompModule.h"
#include "TranslationException.h"
#include "TranslationKinds.h"
#include "TranslationModule.h"

namespace Tarnwell::Lang::Translations::TranslationModule {

namespace {

namespace Q = ::Simulation::Quendel;
using TranslationCompModule::lift2;
using TranslationCompModule::map;

// Runs ahead of the conversions, so a wrong operand on either side is reported with the message
// about two operands.
void RequireNumericOperands(const Translation& x, const Translation& y) {
    if (!Detail::IsNumeric(x) || !Detail::IsNumeric(y)) throw TranslationException(Messages::NumericOperandsExpected);
}

bool IsDouble(const Translation& x) { return x.index() == Detail::DoubleCase; }

// The promotion of the binary operators: a double on either side makes both doubles; otherwise
// both are integers (a boolean counting 1 or 0). The left operand is converted first.
template <typename IntOp, typename DoubleOp>
Translation Promoted(const Translation& x, const Translation& y) {
    RequireNumericOperands(x, y);
    // An integer 2 and a double 0.5 take this branch and are combined as 2.0 and 0.5; a boolean
    // and an integer fall through to the integer branch below.
    if (IsDouble(x) || IsDouble(y)) {
        // The conversions are separate statements because C++ leaves the evaluation order of
        // arguments within one call unspecified.
        auto a = ToDouble(x);
        auto b = ToDouble(y);
        return DoubleTranslation{lift2(DoubleOp{}, a, b)};
    }
    auto a = ToInt(x);
    auto b = ToInt(y);
    return IntTranslation{lift2(IntOp{}, a, b)};
}

// A double step followed by the cast to an integer, in one element function.
template <double (*Step)(double)>
struct CastAfter {
    // The step works on the double before the cast, so the cast receives its result and not the
    // raw operand.
    std::int32_t operator()(double x) const { return Detail::CastDoubleToInt{}(Step(x)); }
};

// Step is a template argument, so each rounding rule gets its own stateless function object. The
// operand is widened to double first, which lets booleans and integers take the same path as
// doubles.
template <double (*Step)(double)>
Translation ToIntegral(const Translation& x) {
    if (!Detail::IsNumeric(x)) throw TranslationException(Messages::NumericOperandExpected);
    return IntTranslation{map(CastAfter<Step>{}, ToDouble(x))};
}

}  // namespace

Translation Neg(const Translation& x) {
    switch (x.index()) {
    // Negating a boolean gives an integer translation, in line with booleans counting as integers
    // in the binary operators.
    case Detail::BooleanCase: return IntTranslation{map(Detail::BoolNeg{}, std::get<BooleanTranslation>(x).Value)};
    case Detail::IntCase: return IntTranslation{map(Detail::IntNeg{}, std::get<IntTranslation>(x).Value)};
    case Detail::DoubleCase: return DoubleTranslation{map(Detail::DoubleNeg{}, std::get<DoubleTranslation>(x).Value)};
    default: throw TranslationException(Messages::NumericOperandExpected);
    }
}

Translation Add(const Translation& x, const Translation& y) {
    return Promoted<Detail::IntAdd, Detail::DoubleAdd>(x, y);
}
Translation Sub(const Translation& x, const Translation& y) {
    return Promoted<Detail::IntSub, Detail::DoubleSub>(x, y);
}
Translation Mult(const Translation& x, const Translation& y) {
    return Promoted<Detail::IntMult, Detail::DoubleMult>(x, y);
}
Translation Modulo(const Translation& x, const Translation& y) {
    return Promoted<Detail::IntModulo, Detail::DoubleModulo>(x, y);
}

Translation Div(const Translation& x, const Translation& y) {
    RequireNumericOperands(x, y);
    auto a = ToDouble(x);
    auto b = ToDouble(y);
    return DoubleTranslation{lift2(Detail::DoubleDiv{}, a, b)};
}

Translation Truncate(const Translation& x) { return ToIntegral<Detail::IntegralPart>(x); }
Translation Round(const Translation& x) { return ToIntegral<Detail::RoundHalfEven>(x); }

Translation Abs(const Translation& x) {
    return MapDouble([](double v) { return std::fabs(v); }, x);
}
// An argument outside -1 to 1 gives NaN and not an exception; the same holds for Asin.
Translation Acos(const Translation& x) {
    return MapDouble([](double v) { return std::acos(v); }, x);
}
Translation Asin(const Translation& x) {
    return MapDouble([](double v) { return std::asin(v); }, x);
}
Translation Atan(const Translation& x) {
    return MapDouble([](double v) { return std::atan(v); }, x);
}
Translation Exp(const Translation& x) {
    return MapDouble([](double v) { return std::exp(v); }, x);
}
// Zero gives negative infinity and a negative argument gives NaN, so neither stops the run here.
Translation Log(const Translation& x) {
    return MapDouble([](double v) { return std::log(v); }, x);
}
Translation Sqrt(const Translation& x) {
    return MapDouble([](double v) { return std::sqrt(v); }, x);
}
Translation Cos(const Translation& x) {
    return MapDouble([](double v) { return std::cos(v); }, x);
}
Translation Cosh(const Translation& x) {
    return MapDouble([](double v) { return std::cosh(v); }, x);
}
Translation Sin(const Translation& x) {
    return MapDouble([](double v) { return std::sin(v); }, x);
}
Translation Sinh(const Translation& x) {
    return MapDouble([](double v) { return std::sinh(v); }, x);
}
Translation Tan(const Translation& x) {
    return MapDouble([](double v) { return std::tan(v); }, x);
}
Translation Tanh(const Translation& x) {
    return MapDouble([](double v) { return std::tanh(v); }, x);
}
// The ordinate comes first, as in std::atan2: y = 1 and x = 0 give half of pi, while the swapped
// order gives 0.
Translation Atan2(const Translation& y, const Translation& x) {
    return Lift2Double([](double a, double b) { return std::atan2(a, b); }, y, x);
}
Translation Pow(const Translation& x, const Translation& y) {
    return Lift2Double([](double a, double b) { return std::pow(a, b); }, x, y);
}

// The result is at the dynamics level even when both operands are constants. An operand at the
// transact level is refused by toDynamics with a TranslationException.
Translation IntTimingStatsAdd(const Translation& stats, const Translation& value) {
    using Stats = Q::IntTimingStats;
    auto s = ToIntTimingStats(stats);
    auto v = ToInt(value);
    auto sd = TranslationCompModule::toDynamics(s);
    auto vd = TranslationCompModule::toDynamics(v);
    auto added = TranslationValueModule::lift2(
        [](const Dynamics<Stats>& a, const Dynamics<std::int32_t>& b) {
            // The inner function captures a and b by value, since it is invoked later, when the
            // references passed to the outer one may be gone.
            return Dynamics<Stats>([a, b](const Q::Point& p) {
                // Time, statistics and observation are all read at the same point p, so the
                // observation is recorded with the time at which it holds.
                double t = Q::DynamicsModule::Time().Invoke(p);
                Stats current = a.Invoke(p);
                std::int32_t observation = b.Invoke(p);
                return current.Add(t, observation);
            });
        },
        sd, vd);
    return IntTimingStatsTranslation{DynamicsTranslation(std::move(added))};
}

}  // namespace Tarnwell::Lang::Translations::TranslationModule
