// The mathematical functions of the translation over doubles, and the timing statistics' add.
#include <cmath>
#include <cstdint>
#include <utility>

#include "ModelMessages.h"
#include "NumericOperands.h"
#include "Simulation.Quendel/DynamicsModule.h"
#include "TranslationCompModule.h"
#include "TranslationException.h"
#include "TranslationKinds.h"
#include "TranslationModule.h"

namespace Tarnwell::Lang::Translations::TranslationModule {

namespace {
namespace Q = ::Simulation::Quendel;
}  // namespace

Translation MapDouble(DoubleFunction f, const Translation& x) {
    if (!Detail::IsNumeric(x)) throw TranslationException(Messages::NumericOperandExpected);
    return DoubleTranslation{TranslationCompModule::map(f, ToDouble(x))};
}

// The operand check covers both operands before the first conversion, and the conversions then run
// in a fixed order, x before y.
Translation Lift2Double(DoubleFunction2 f, const Translation& x, const Translation& y) {
    Detail::RequireNumericOperands(x, y);
    auto a = ToDouble(x);
    auto b = ToDouble(y);
    return DoubleTranslation{TranslationCompModule::lift2(f, a, b)};
}

// The lambda picks the double overload of std::fabs, whose bare name is overloaded and can't be
// deduced. A boolean or integer operand gives a double as well: -3 becomes 3.0.
Translation Abs(const Translation& x) {
    return MapDouble([](double v) { return std::fabs(v); }, x);
}
// No range is tested: outside -1 to 1 std::acos gives NaN, and so does std::asin, rather than a
// translation error.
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
// Zero gives minus infinity and a negative number NaN, both passed on as ordinary values.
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
// The ordinate comes first, as in std::atan2: y = 1 with x = 0 gives about 1.5708, while swapping
// them gives 0.
Translation Atan2(const Translation& y, const Translation& x) {
    return Lift2Double([](double a, double b) { return std::atan2(a, b); }, y, x);
}
Translation Pow(const Translation& x, const Translation& y) {
    return Lift2Double([](double a, double b) { return std::pow(a, b); }, x, y);
}

// Checks both kinds now, raises both operands to the dynamics level, and defers the addition
// itself to each evaluation.
Translation IntTimingStatsAdd(const Translation& stats, const Translation& value) {
    using Stats = Q::IntTimingStats;
    auto s = ToIntTimingStats(stats);
    auto v = ToInt(value);
    auto sd = TranslationCompModule::toDynamics(s);
    auto vd = TranslationCompModule::toDynamics(v);
    auto added = TranslationValueModule::lift2(
        [](const Dynamics<Stats>& a, const Dynamics<std::int32_t>& b) {
            // The closure keeps its own copies of both dynamics, since a and b are references that
            // last only for this call.
            return Dynamics<Stats>([a, b](const Q::Point& p) {
                // Time, statistics and observation are all read at the same point, in this order,
                // so an error in the statistics comes before the observation is evaluated. The sum
                // is returned as a new value for that point.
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
