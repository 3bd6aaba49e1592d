/*
 * Carries options through the translation functions: operands are unwrapped, the TranslationModule
 * function is called and its result is wrapped again. Eager operands are settled while the
 * translation is built, whereas lazy ones are only mapped, so their absence shows up as a default
 * value during a run. The second half defines the rules behind this, which the operators and
 * random members also use. Its defaults are process-wide constants, because lazy simulations refer
 * to them by address long after the building call has returned.
 */
#include "TranslationOptionModule.h"

#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

#include "Discrete/BlockChainTranslationModule.h"
#include "ModelMessages.h"
#include "OptionRules.h"
#include "Simulation.Quendel/SimulationModule.h"

namespace Tarnwell::Lang::Translations::TranslationOptionModule {

namespace {

namespace Q = ::Simulation::Quendel;
namespace M = TranslationModule;
using Detail::OptionRules::Eager;
using Detail::OptionRules::NoneInEveryRun;
using Detail::OptionRules::Some;

// The numeric form of the rule: the operand stays unrun, and a run in which it turns out absent
// sees 0.0.
M::LazyTranslation Lazy(LazyOption x) { return Detail::OptionRules::Lazy(std::move(x), Detail::OptionRules::DoubleZero()); }

}  // namespace

// An index is not a value, so an IndexTranslation passed as an eager operand is treated as absent
// without any error.
bool IsSome(const TranslationOption& x) { return std::holds_alternative<SomeTranslation>(x); }

// The reference points into x and is valid only as long as x is. Callers that want absence to stay
// silent test IsSome first, because this throws.
const Translation& Get(const TranslationOption& x) {
    if (const auto* some = std::get_if<SomeTranslation>(&x)) return some->Value;
    throw std::runtime_error(Messages::SomeTranslationExpected);
}

const Translation& ToIndex(const TranslationOption& x) {
    if (const auto* index = std::get_if<IndexTranslation>(&x)) return index->Value;
    throw std::runtime_error(Messages::IndexExpected);
}

// Applying this twice loses the value: the first call turns a SomeTranslation into an index, and
// the second finds no SomeTranslation and returns None.
TranslationOption FromIndex(const TranslationOption& x) {
    if (const auto* some = std::get_if<SomeTranslation>(&x)) return IndexTranslation{some->Value};
    return TranslationOption::None();
}

// Literals enter at the constant level: FromInt(5) is an IntTranslation over a ConstTranslation
// whose item holds 5.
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
    // Only the condition is tested here. When it is absent, both parts are dropped without being
    // run.
    if (!IsSome(condition)) return NoneInEveryRun();
    // The result is present even if both parts are absent: a run that takes an absent part yields
    // 0.0, not NoneTranslation.
    return Detail::OptionRules::SomeInEveryRun(
        M::IfThenElse(Get(condition), Lazy(std::move(thenPart)), Lazy(std::move(elsePart))));
}

TranslationOption Integ(LazyOption derivative, const TranslationOption& initial) {
    // The lambda captures by reference and moves the derivative out, so Eager has to call it at
    // most once and before this function returns. Storing it for later would leave a dangling
    // reference.
    return Eager([&](const Translation& i) { return M::Integ(Lazy(std::move(derivative)), i); }, initial);
}

TranslationOption SmoothN(LazyOption input, LazyOption delayTime, std::int32_t order, const TranslationOption& initial) {
    return Eager(
        [&](const Translation& i) { return M::SmoothN(Lazy(std::move(input)), Lazy(std::move(delayTime)), order, i); },
        initial);
}

// The delay time is eager here, unlike in SmoothN, so an absent one makes the whole result absent
// instead of counting as 0.0.
TranslationOption DelayN(LazyOption input, const TranslationOption& delayTime, std::int32_t order,
                         const TranslationOption& initial) {
    return Eager(
        [&](const Translation& t, const Translation& i) { return M::DelayN(Lazy(std::move(input)), t, order, i); },
        delayTime, initial);
}

TranslationOption StepwiseTable(const TranslationOption& table) { return Eager(M::StepwiseTable, table); }

TranslationOption Apply(const TranslationOption& table, std::span<const TranslationOption> arguments) {
    if (!IsSome(table)) return TranslationOption::None();
    auto unwrapped = Detail::OptionRules::EagerAll(arguments);
    // This tests the optional, not the vector: an empty argument list gives an engaged optional
    // with no elements, and the table is still applied to zero arguments.
    if (!unwrapped) return TranslationOption::None();
    return Some(M::Apply(Get(table), *unwrapped));
}

}  // namespace Tarnwell::Lang::Translations::TranslationOptionModule

namespace Tarnwell::Lang::Translations::Detail::OptionRules {

namespace {

// Rule 4: an absent option stands for the fallback.
struct OrDefault {
    // Not owned. The translation pointed to must outlive every simulation that holds this object.
    const Translation* fallback;
    Translation operator()(const TranslationOption& x) const {
        // An IndexTranslation takes the fallback as well, which matches what IsSome says about it.
        if (const auto* some = std::get_if<SomeTranslation>(&x)) return some->Value;
        return *fallback;
    }
};

}  // namespace

bool IsSome(const TranslationOption& x) { return TranslationOptionModule::IsSome(x); }
const Translation& Get(const TranslationOption& x) { return TranslationOptionModule::Get(x); }

// The first pass checks everything before the second copies anything, so for present, absent,
// present it stops at the second element without copying a translation.
std::optional<std::vector<Translation>> EagerAll(std::span<const TranslationOption> xs) {
    for (const TranslationOption& x : xs)
        if (!IsSome(x)) return std::nullopt;
    std::vector<Translation> unwrapped;
    unwrapped.reserve(xs.size());
    for (const TranslationOption& x : xs) unwrapped.push_back(Get(x));
    return unwrapped;
}

// Only the address of the fallback is kept. Passing a temporary would compile, but the simulation
// would later read a destroyed object, so pass one of the constants below or something that lives
// as long.
SimulationOf<Translation> Lazy(SimulationOf<TranslationOption> x, const Translation& fallback) {
    return ::Simulation::Quendel::SimulationModule::Map(OrDefault{&fallback}, std::move(x));
}

// A function-local static is built on the first call, safely across threads, and keeps its address
// until the process ends, which Lazy depends on. It also avoids relying on the initialisation
// order of globals in other translation units.
const Translation& DoubleZero() {
    static const Translation zero = DoubleTranslation{ConstTranslation(TranslationItem(0.0))};
    return zero;
}

// The fallback for the right operand of And and Or, whose results are boolean; DoubleZero would be
// of the wrong kind.
const Translation& BooleanFalse() {
    static const Translation no = BooleanTranslation{ConstTranslation(TranslationItem(false))};
    return no;
}

const Translation& TerminatingChain() {
    static const Translation chain =
        BlockChainTranslation{BlockChainDictionaryTranslation{TranslationItem(BlockChainTranslationModule::terminate())}};
    return chain;
}

// Built once and shared. Functions that return a LazyOption by value hand out a copy of it.
const SimulationOf<TranslationOption>& NoneInEveryRun() {
    static const SimulationOf<TranslationOption> none =
        ::Simulation::Quendel::SimulationBuilder::Return(TranslationOption::None());
    return none;
}

// The wrapping happens within each run, so the simulation returned here yields a SomeTranslation
// whenever x yields a translation.
SimulationOf<TranslationOption> SomeInEveryRun(SimulationOf<Translation> x) {
    return ::Simulation::Quendel::SimulationModule::Map([](const Translation& t) { return Some(t); }, std::move(x));
}

}  // namespace Tarnwell::Lang::Translations::Detail::OptionRules
