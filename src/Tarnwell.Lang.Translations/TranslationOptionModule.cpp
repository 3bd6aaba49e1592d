#include "TranslationOptionModule.h"

#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

#include "ModelMessages.h"
#include "Simulation.Quendel/SimulationModule.h"

namespace Tarnwell::Lang::Translations::TranslationOptionModule {

namespace {

namespace Q = ::Simulation::Quendel;
namespace M = TranslationModule;

TranslationOption Some(Translation x) { return SomeTranslation{std::move(x)}; }

// Rules 1 and 2: the operands tested in order, the first absent one ending it all; then the
// working function with the unwrapped translations, its result wrapped.
template <typename F, typename... Options>
TranslationOption Eager(F f, const Options&... xs) {
    if (!(IsSome(xs) && ...)) return TranslationOption::None();
    return Some(f(Get(xs)...));
}

// The default of the numeric lazy operands, made once.
const Translation& DoubleZero() {
    static const Translation zero = DoubleTranslation{ConstTranslation(TranslationItem(0.0))};
    return zero;
}

// Rule 4: a lazy operand mapped, not run; an absent option it yields stands for the default.
struct OrDoubleZero {
    Translation operator()(const TranslationOption& x) const {
        if (const auto* some = std::get_if<SomeTranslation>(&x)) return some->Value;
        return DoubleZero();
    }
};
M::LazyTranslation Lazy(LazyOption x) { return Q::SimulationModule::Map(OrDoubleZero{}, std::move(x)); }

// Rule 5: the simulation of an absent result, the same in every run.
const LazyOption& NoneInEveryRun() {
    static const LazyOption none = Q::SimulationBuilder::Return(TranslationOption::None());
    return none;
}

}  // namespace

bool IsSome(const TranslationOption& x) { return std::holds_alternative<SomeTranslation>(x); }

const Translation& Get(const TranslationOption& x) {
    if (const auto* some = std::get_if<SomeTranslation>(&x)) return some->Value;
    throw std::runtime_error(Messages::SomeTranslationExpected);
}

const Translation& ToIndex(const TranslationOption& x) {
    if (const auto* index = std::get_if<IndexTranslation>(&x)) return index->Value;
    throw std::runtime_error(Messages::IndexExpected);
}

TranslationOption FromIndex(const TranslationOption& x) {
    if (const auto* some = std::get_if<SomeTranslation>(&x)) return IndexTranslation{some->Value};
    return TranslationOption::None();
}

TranslationOption FromBoolean(bool x) { return Some(BooleanTranslation{ConstTranslation(TranslationItem(x))}); }
TranslationOption FromInt(std::int32_t x) { return Some(IntTranslation{ConstTranslation(TranslationItem(x))}); }
TranslationOption FromDouble(double x) { return Some(DoubleTranslation{ConstTranslation(TranslationItem(x))}); }
TranslationOption FromDoubleSamplingStats(const ::Simulation::Quendel::DoubleSamplingStats& x) {
    return Some(DoubleSamplingStatsTranslation{ConstTranslation(TranslationItem(x))});
}
TranslationOption FromIntTimingStats(const ::Simulation::Quendel::IntTimingStats& x) {
    return Some(IntTimingStatsTranslation{ConstTranslation(TranslationItem(x))});
}
TranslationOption FromRange(const TranslationOption& low, const TranslationOption& high) {
    return Eager(M::FromRange, low, high);
}
TranslationOption Table(const ::Simulation::Quendel::Table& table) {
    return Some(LookupTranslation{TableTranslation{TranslationItem(table)}});
}

TranslationOption Neg(const TranslationOption& x) { return Eager(M::Neg, x); }
TranslationOption Truncate(const TranslationOption& x) { return Eager(M::Truncate, x); }
TranslationOption Round(const TranslationOption& x) { return Eager(M::Round, x); }
TranslationOption Add(const TranslationOption& x, const TranslationOption& y) { return Eager(M::Add, x, y); }
TranslationOption Sub(const TranslationOption& x, const TranslationOption& y) { return Eager(M::Sub, x, y); }
TranslationOption Mult(const TranslationOption& x, const TranslationOption& y) { return Eager(M::Mult, x, y); }
TranslationOption Div(const TranslationOption& x, const TranslationOption& y) { return Eager(M::Div, x, y); }
TranslationOption Modulo(const TranslationOption& x, const TranslationOption& y) { return Eager(M::Modulo, x, y); }
TranslationOption Abs(const TranslationOption& x) { return Eager(M::Abs, x); }
TranslationOption Acos(const TranslationOption& x) { return Eager(M::Acos, x); }
TranslationOption Asin(const TranslationOption& x) { return Eager(M::Asin, x); }
TranslationOption Atan(const TranslationOption& x) { return Eager(M::Atan, x); }
TranslationOption Exp(const TranslationOption& x) { return Eager(M::Exp, x); }
TranslationOption Log(const TranslationOption& x) { return Eager(M::Log, x); }
TranslationOption Sqrt(const TranslationOption& x) { return Eager(M::Sqrt, x); }
TranslationOption Cos(const TranslationOption& x) { return Eager(M::Cos, x); }
TranslationOption Cosh(const TranslationOption& x) { return Eager(M::Cosh, x); }
TranslationOption Sin(const TranslationOption& x) { return Eager(M::Sin, x); }
TranslationOption Sinh(const TranslationOption& x) { return Eager(M::Sinh, x); }
TranslationOption Tan(const TranslationOption& x) { return Eager(M::Tan, x); }
TranslationOption Tanh(const TranslationOption& x) { return Eager(M::Tanh, x); }
TranslationOption Atan2(const TranslationOption& x, const TranslationOption& y) { return Eager(M::Atan2, x, y); }
TranslationOption Pow(const TranslationOption& x, const TranslationOption& y) { return Eager(M::Pow, x, y); }
TranslationOption IntTimingStatsAdd(const TranslationOption& stats, const TranslationOption& value) {
    return Eager(M::IntTimingStatsAdd, stats, value);
}

LazyOption IfThenElse(const TranslationOption& condition, LazyOption thenPart, LazyOption elsePart) {
    if (!IsSome(condition)) return NoneInEveryRun();
    return Q::SimulationModule::Map([](const Translation& t) { return Some(t); },
                                    M::IfThenElse(Get(condition), Lazy(std::move(thenPart)), Lazy(std::move(elsePart))));
}

TranslationOption Integ(LazyOption derivative, const TranslationOption& initial) {
    return Eager([&](const Translation& i) { return M::Integ(Lazy(std::move(derivative)), i); }, initial);
}

TranslationOption SmoothN(LazyOption input, LazyOption delayTime, std::int32_t order, const TranslationOption& initial) {
    return Eager(
        [&](const Translation& i) { return M::SmoothN(Lazy(std::move(input)), Lazy(std::move(delayTime)), order, i); },
        initial);
}

TranslationOption DelayN(LazyOption input, const TranslationOption& delayTime, std::int32_t order,
                         const TranslationOption& initial) {
    return Eager(
        [&](const Translation& t, const Translation& i) { return M::DelayN(Lazy(std::move(input)), t, order, i); },
        delayTime, initial);
}

TranslationOption StepwiseTable(const TranslationOption& table) { return Eager(M::StepwiseTable, table); }

TranslationOption Apply(const TranslationOption& table, std::span<const TranslationOption> arguments) {
    if (!IsSome(table)) return TranslationOption::None();
    for (const TranslationOption& argument : arguments)
        if (!IsSome(argument)) return TranslationOption::None();
    std::vector<Translation> unwrapped;
    unwrapped.reserve(arguments.size());
    for (const TranslationOption& argument : arguments) unwrapped.push_back(Get(argument));
    return Some(M::Apply(Get(table), unwrapped));
}

}  // namespace Tarnwell::Lang::Translations::TranslationOptionModule
