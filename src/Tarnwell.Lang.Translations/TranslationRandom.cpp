// The random members of the translation: eight distributions in four forms, all made from the one
// table of RandomTable.h and the engine's operations named after each distribution.
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "OptionRules.h"
#include "RandomTable.h"
#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/Generator.h"
#include "Simulation.Quendel/ParameterModule.h"
#include "Simulation.Quendel/StreamExtraModule.h"
#include "TransactLevel.h"
#include "TranslationCompModule.h"
#include "TranslationModule.h"
#include "TranslationOptionModule.h"

namespace Tarnwell::Lang::Translations::TranslationModule {

namespace {

namespace Q = ::Simulation::Quendel;

// An argument read as the kind its distribution takes.
template <typename A>
TranslationComp<A> Convert(const Translation& x) {
    if constexpr (std::is_same_v<A, double>)
        return ToDouble(x);
    else
        return ToInt(x);
}

// The three steps that prepare an argument for a form of level L: the kind, the level, the item.
// The level test comes before the array test.
template <CompCase L, typename A>
LevelElement<L, A> Prepare(const Translation& x) {
    return TranslationValueModule::toItem(TranslationCompModule::toLevelValue<L>(Convert<A>(x)));
}

// The way back from a drawn number to a translation: the result type R alone decides between the
// double and the integer kind.
template <typename R>
Translation Numeric(TranslationComp<R> x) {
    if constexpr (std::is_same_v<R, double>)
        return DoubleTranslation{std::move(x)};
    else
        return IntTranslation{std::move(x)};
}

// A per-transact argument as the draw block takes it: lower levels are evaluated where the
// transact is, without a process step of their own; integers travel exactly as doubles.
template <typename A>
TransactLevel::DrawArgument ToDrawArgument(const Translation& x) {
    TranslationComp<A> c = Convert<A>(x);
    // Arrays are refused before any draw argument is built.
    if (c.Rank() != 0) throw TranslationException(Messages::ScalarItemExpected);
    if constexpr (std::is_same_v<A, double>)
        return TranslationValueModule::toItem(TransactLevel::Arguments(c));
    else
        return TranslationValueModule::toItem(
            TransactLevel::Arguments(TranslationCompModule::map([](A a) { return static_cast<double>(a); }, c)));
}

// One distribution: the generator's operation that draws a number, with the argument kinds and
// the result kind it takes, and the engine's memoised value and stream of the same distribution.
template <auto Next, auto MemoRandom, auto RandomMap>
struct Distribution;

// Matching the type of Next deduces everything else: an operation taking two doubles and returning
// double gives R as double and A as double, double. The argument kinds are thus written once, in
// the generator's signature, and the four forms follow it.
template <typename R, typename... A, R (Q::Generator::*Next)(A...), auto MemoRandom, auto RandomMap>
struct Distribution<Next, MemoRandom, RandomMap> {
    // A distribution with more arguments than a draw block accepts stops the build here instead of
    // failing when a transact draws.
    static_assert(sizeof...(A) <= TransactLevel::MaxDrawArguments);

    template <typename... X>
    static Translation Plain(const X&... xs) {
        // A and X are expanded together, so the number of operands must equal the number of
        // generator arguments. Braces evaluate left to right, so the first unsuitable operand is
        // the one reported.
        std::tuple<Dynamics<A>...> arguments{Prepare<CompCase::DynamicsTranslation, A>(xs)...};
        return Numeric<R>(DynamicsTranslation(TranslationItem(std::apply(MemoRandom, std::move(arguments)))));
    }

    template <typename... X>
    static Translation Param(const X&... xs) {
        std::tuple<Parameter<A>...> arguments{Prepare<CompCase::ParameterTranslation, A>(xs)...};
        // The closure owns its arguments because it runs long after this call has returned.
        // Nothing is drawn while the translation is built.
        Parameter<R> draw([arguments = std::move(arguments)](const Q::Run& run) {
            // Braced lists evaluate in order: the arguments are read first to last.
            std::tuple<A...> values = std::apply([&](const auto&... p) { return std::tuple<A...>{p.Invoke(run)...}; }, arguments);
            // All arguments have been read by now, so if one of them draws from the same
            // generator, its number is taken before this one.
            return std::apply([&](A... a) { return ((*run.Generator).*Next)(a...); }, values);
        });
        // Without Memo, each read of the parameter within a run would invoke the closure again,
        // advancing the generator and giving a different number.
        return Numeric<R>(ParameterTranslation(TranslationItem(Q::ParameterModule::Memo(std::move(draw)))));
    }

    template <typename... X>
    static Translation BlockExpression(const X&... xs) {
        // The operands may have different kinds, but each becomes the same DrawArgument type, so
        // one vector can hold them in the generator's argument order.
        std::vector<TransactLevel::DrawArgument> arguments{ToDrawArgument<A>(xs)...};
        // DrawFrom is a static function and carries no state: the arguments travel beside it and
        // reach it as an array of doubles.
        return Numeric<R>(TransactTranslation(TranslationItem(TransactLevel::Draw<R>(&DrawFrom, std::move(arguments)))));
    }

    template <typename... X>
    static Translation Stream(const X&... xs) {
        // The arguments are plain numbers fixed while the translation is built, so an operand has
        // to be available at the constant level. The result is a stream, so Numeric is not used
        // here.
        std::tuple<A...> arguments{Prepare<CompCase::ConstTranslation, A>(xs)...};
        return StreamTranslation{StreamDictionaryTranslation{TranslationItem(std::apply(RandomMap, arguments))}};
    }

private:
    // Turns the array of doubles back into typed arguments. For an integer and a double, the
    // values 3.0 and 0.5 become a call with 3 and 0.5. The array must hold at least one value per
    // generator argument, in the same order as BlockExpression filled its vector.
    static R DrawFrom(Q::Generator& g, const double* values) {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return (g.*Next)(static_cast<A>(values[I])...);
        }(std::index_sequence_for<A...>{});
    }
};

// Pastes Draw into three engine names, so a distribution needs its Next, MemoRandom and
// Random...Map operations spelled alike. It expands to a type, which lets the members below append
// the form they want.
#define TARNWELL_RANDOM_DISTRIBUTION(Draw)                                                            \
    Distribution<&Q::Generator::Next##Draw, &Q::DynamicsModule::MemoRandom##Draw,                     \
                 &Q::StreamExtraModule::Random##Draw##Map>

}  // namespace

// One table row defines four functions: Base itself and Base with the suffixes Param,
// BlockExpression and Stream. Base names the functions while Draw selects the engine operations,
// so the two may differ. N and Names have to agree with the generator's argument count, or the
// tuples inside Distribution do not compile.
#define TARNWELL_RANDOM_DEFINE_MEMBERS(Base, Draw, N, Names)                                                  \
    Translation Base(TARNWELL_RANDOM_PARAMETERS(N, const Translation&, Names)) {                              \
        return TARNWELL_RANDOM_DISTRIBUTION(Draw)::Plain(TARNWELL_RANDOM_NAMES Names);                        \
    }                                                                                                          \
    Translation Base##Param(TARNWELL_RANDOM_PARAMETERS(N, const Translation&, Names)) {                       \
        return TARNWELL_RANDOM_DISTRIBUTION(Draw)::Param(TARNWELL_RANDOM_NAMES Names);                        \
    }                                                                                                          \
    Translation Base##BlockExpression(TARNWELL_RANDOM_PARAMETERS(N, const Translation&, Names)) {             \
        return TARNWELL_RANDOM_DISTRIBUTION(Draw)::BlockExpression(TARNWELL_RANDOM_NAMES Names);              \
    }                                                                                                          \
    Translation Base##Stream(TARNWELL_RANDOM_PARAMETERS(N, const Translation&, Names)) {                      \
        return TARNWELL_RANDOM_DISTRIBUTION(Draw)::Stream(TARNWELL_RANDOM_NAMES Names);                       \
    }
// Expands the macro over the whole table, so a new row brings all four forms at once.
TARNWELL_RANDOM_DISTRIBUTIONS(TARNWELL_RANDOM_DEFINE_MEMBERS)
#undef TARNWELL_RANDOM_DEFINE_MEMBERS

}  // namespace Tarnwell::Lang::Translations::TranslationModule

namespace Tarnwell::Lang::Translations::TranslationOptionModule {

// The same four names over options, each handing the plain function of that name to Eager. The
// plain function is passed by name alone, so it must stay a single overload. Every operand is
// eager, so one absent argument makes the result absent and no distribution is built.
#define TARNWELL_RANDOM_DEFINE_OPTION_MEMBERS(Base, Draw, N, Names)                                          \
    TranslationOption Base(TARNWELL_RANDOM_PARAMETERS(N, const TranslationOption&, Names)) {                 \
        return Detail::OptionRules::Eager(TranslationModule::Base, TARNWELL_RANDOM_NAMES Names);             \
    }                                                                                                         \
    TranslationOption Base##Param(TARNWELL_RANDOM_PARAMETERS(N, const TranslationOption&, Names)) {          \
        return Detail::OptionRules::Eager(TranslationModule::Base##Param, TARNWELL_RANDOM_NAMES Names);      \
    }                                                                                                         \
    TranslationOption Base##BlockExpression(TARNWELL_RANDOM_PARAMETERS(N, const TranslationOption&, Names)) {\
        return Detail::OptionRules::Eager(TranslationModule::Base##BlockExpression, TARNWELL_RANDOM_NAMES Names); \
    }                                                                                                         \
    TranslationOption Base##Stream(TARNWELL_RANDOM_PARAMETERS(N, const TranslationOption&, Names)) {         \
        return Detail::OptionRules::Eager(TranslationModule::Base##Stream, TARNWELL_RANDOM_NAMES Names);     \
    }
// Uses the same table as the plain members, which keeps the two sets in step: a row added there
// gets its option forms here.
TARNWELL_RANDOM_DISTRIBUTIONS(TARNWELL_RANDOM_DEFINE_OPTION_MEMBERS)
#undef TARNWELL_RANDOM_DEFINE_OPTION_MEMBERS

}  // namespace Tarnwell::Lang::Translations::TranslationOptionModule
