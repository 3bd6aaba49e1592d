// The numeric working functions of the translation: the conversions between kinds and the arithmetic
// and mathematical functions. One translation unit, so that the element-wise walks they share
// are compiled once.
#include <cmath>
#include <type_traits>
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

// The payload of case C, or the translation error with the message.
template <typename C>
const auto& Expect(const Translation& x, const char* message) {
    if (const C* c = std::get_if<C>(&x)) {
        if constexpr (requires { c->Value; })
            return c->Value;
        else
            return *c;
    }
    throw TranslationException(message);
}

void RequireNumericOperands(const Translation& x, const Translation& y) {
    if (!Detail::IsNumeric(x) || !Detail::IsNumeric(y)) throw TranslationException(Messages::NumericOperandsExpected);
}

// Marks the kind that a numeric conversion passes through unchanged.
struct Keep {};

template <typename F, typename S>
auto Convert(const TranslationComp<S>& x) {
    if constexpr (std::is_same_v<F, Keep>)
        return x;
    else
        return map(F{}, x);
}

// A numeric kind read as T: each of the three numeric kinds kept or converted element by element
// with its function; every other kind refused with the message.
template <typename T, typename FromBoolean, typename FromInt, typename FromDouble>
TranslationComp<T> Numeric(const Translation& x, const char* message) {
    switch (x.index()) {
    case Detail::BooleanCase: return Convert<FromBoolean>(std::get<BooleanTranslation>(x).Value);
    case Detail::IntCase: return Convert<FromInt>(std::get<IntTranslation>(x).Value);
    case Detail::DoubleCase: return Convert<FromDouble>(std::get<DoubleTranslation>(x).Value);
    default: throw TranslationException(message);
    }
}

}  // namespace

TranslationComp<Unit> ToUnit(const Translation& x) { return Expect<UnitTranslation>(x, Messages::UnitExpected); }

TranslationComp<bool> ToBoolean(const Translation& x) {
    return Numeric<bool, Keep, Detail::IntToBool, Detail::DoubleToBool>(x, Messages::BooleanExpected);
}

TranslationComp<std::string> ToString(const Translation& x) {
    return Expect<StringTranslation>(x, Messages::StringExpected);
}

TranslationComp<std::int32_t> ToInt(const Translation& x) {
    return Numeric<std::int32_t, Detail::BoolToInt, Keep, Detail::DoubleToInt>(x, Messages::IntExpected);
}

TranslationComp<double> ToDouble(const Translation& x) {
    return Numeric<double, Detail::BoolToDouble, Detail::IntToDouble, Keep>(x, Messages::DoubleExpected);
}

TranslationComp<::Simulation::Quendel::IntSamplingStats> ToIntSamplingStats(const Translation& x) {
    return Expect<IntSamplingStatsTranslation>(x, Messages::IntStatsExpected);
}
TranslationComp<::Simulation::Quendel::DoubleSamplingStats> ToDoubleSamplingStats(const Translation& x) {
    return Expect<DoubleSamplingStatsTranslation>(x, Messages::DoubleStatsExpected);
}
TranslationComp<::Simulation::Quendel::IntTimingStats> ToIntTimingStats(const Translation& x) {
    return Expect<IntTimingStatsTranslation>(x, Messages::IntStatsExpected);
}
TranslationComp<::Simulation::Quendel::DoubleTimingStats> ToDoubleTimingStats(const Translation& x) {
    return Expect<DoubleTimingStatsTranslation>(x, Messages::DoubleStatsExpected);
}
LookupTranslation ToLookup(const Translation& x) { return Expect<LookupTranslation>(x, Messages::LookupExpected); }
EnumTranslation ToEnum(const Translation& x) { return Expect<EnumTranslation>(x, Messages::RangeExpected); }
BlockTranslation ToBlock(const Translation& x) { return Expect<BlockTranslation>(x, Messages::BlockExpected); }
BlockChainTranslation ToBlockChain(const Translation& x) {
    return Expect<BlockChainTranslation>(x, Messages::BlockChainExpected);
}
GeneratorBlockTranslation ToGeneratorBlock(const Translation& x) {
    return Expect<GeneratorBlockTranslation>(x, Messages::GeneratorBlockExpected);
}
StreamTranslation ToStream(const Translation& x) { return Expect<StreamTranslation>(x, Messages::StreamExpected); }
SignalTranslation ToSignal(const Translation& x) { return Expect<SignalTranslation>(x, Messages::SignalExpected); }
ActionTranslation ToAction(const Translation& x) { return Expect<ActionTranslation>(x, Messages::ActionExpected); }
EntityTranslation ToEntity(const Translation& x) { return Expect<EntityTranslation>(x, Messages::EntityExpected); }

TranslationComp<std::int32_t> CastToInt(const Translation& x) {
    return Numeric<std::int32_t, Detail::BoolToInt, Keep, Detail::CastDoubleToInt>(x, Messages::CastOperandExpected);
}

Translation FromRange(const Translation& low, const Translation& high) {
    auto constant = [](const Translation& x) {
        return TranslationValueModule::toItem(TranslationCompModule::toConst(ToInt(x)));
    };
    std::int32_t l = constant(low);
    std::int32_t h = constant(high);
    return EnumTranslation{RangeTranslation{TranslationItem(IndexRange{l, h})}};
}

Translation MapDouble(DoubleFunction f, const Translation& x) {
    if (!Detail::IsNumeric(x)) throw TranslationException(Messages::NumericOperandExpected);
    return DoubleTranslation{map(f, ToDouble(x))};
}

Translation Lift2Double(DoubleFunction2 f, const Translation& x, const Translation& y) {
    RequireNumericOperands(x, y);
    auto a = ToDouble(x);
    auto b = ToDouble(y);
    return DoubleTranslation{TranslationCompModule::lift2(f, a, b)};
}

// Arithmetic and mathematical functions.

namespace {

bool IsDouble(const Translation& x) { return x.index() == Detail::DoubleCase; }

// The promotion of the binary operators: a double on either side makes both doubles; otherwise
// both are integers (a boolean counting 1 or 0). The left operand is converted first.
template <typename IntOp, typename DoubleOp>
Translation Promoted(const Translation& x, const Translation& y) {
    RequireNumericOperands(x, y);
    if (IsDouble(x) || IsDouble(y)) {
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
    std::int32_t operator()(double x) const { return Detail::CastDoubleToInt{}(Step(x)); }
};

template <double (*Step)(double)>
Translation ToIntegral(const Translation& x) {
    if (!Detail::IsNumeric(x)) throw TranslationException(Messages::NumericOperandExpected);
    return IntTranslation{map(CastAfter<Step>{}, ToDouble(x))};
}

}  // namespace

Translation Neg(const Translation& x) {
    switch (x.index()) {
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
Translation Atan2(const Translation& y, const Translation& x) {
    return Lift2Double([](double a, double b) { return std::atan2(a, b); }, y, x);
}
Translation Pow(const Translation& x, const Translation& y) {
    return Lift2Double([](double a, double b) { return std::pow(a, b); }, x, y);
}

Translation IntTimingStatsAdd(const Translation& stats, const Translation& value) {
    using Stats = Q::IntTimingStats;
    auto s = ToIntTimingStats(stats);
    auto v = ToInt(value);
    auto sd = TranslationCompModule::toDynamics(s);
    auto vd = TranslationCompModule::toDynamics(v);
    auto added = TranslationValueModule::lift2(
        [](const Dynamics<Stats>& a, const Dynamics<std::int32_t>& b) {
            return Dynamics<Stats>([a, b](const Q::Point& p) {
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
