/*
 * Builds the comparison and logical operators over translations, then their forms over options. A
 * comparison chooses one common kind, converts both operands to it and lifts a single element
 * function over the pair. And and Or convert the left operand at once and pass it, with the right
 * operand still unrun, to a lift that combines them. The option forms add only the handling of
 * absent operands around the plain operators.
 */
#include "TranslationOperators.h"

#include <cstdint>
#include <string>
#include <utility>

#include "OptionRules.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "TranslationCompModule.h"
#include "TranslationKinds.h"
#include "TranslationModule.h"

namespace Tarnwell::Lang::Translations::TranslationOperators {

namespace {

namespace Q = ::Simulation::Quendel;
namespace M = TranslationModule;

struct Negate {
    bool operator()(bool x) const { return !x; }
};

enum class Comparison : std::uint8_t { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };

// One element function per operand type, the operator chosen when it is built: the comparisons of
// one type share their computations. The built-in operators follow IEEE 754 for doubles.
template <typename T>
struct Compare {
    Comparison op;
    bool operator()(const T& a, const T& b) const {
        // Equality stands in a switch of its own because it has to compile for strings as well as
        // numbers. For 2 and 3 with Less, this switch falls through its default and the second one
        // returns true.
        switch (op) {
        case Comparison::Equal: return a == b;
        case Comparison::NotEqual: return a != b;
        default: break;
        }
        // The orderings are compiled only for arithmetic types, so the string instance has no
        // ordering code and reaches the final return.
        if constexpr (std::is_arithmetic_v<T>) {
            switch (op) {
            case Comparison::Less: return a < b;
            case Comparison::Greater: return a > b;
            case Comparison::LessOrEqual: return a <= b;
            case Comparison::GreaterOrEqual: return a >= b;
            default: break;
            }
        }
        return false;  // strings are never ordered: the conversion refuses them first
    }
};

template <typename T>
Translation Compared(Comparison op, const TranslationComp<T>& a, const TranslationComp<T>& b) {
    return BooleanTranslation{TranslationCompModule::lift2(Compare<T>{op}, a, b)};
}

// The kind is the position of the alternative held, so the Case constants must follow the order of
// alternatives in Translation.
bool IsKind(const Translation& x, std::size_t kind) { return x.index() == kind; }

// The operands converted to their common kind, the left one first; then compared.
Translation Comparing(Comparison op, const Translation& x, const Translation& y) {
    const bool equality = op == Comparison::Equal || op == Comparison::NotEqual;
    if (equality && (IsKind(x, Detail::StringCase) || IsKind(y, Detail::StringCase))) {
        // Separate statements fix the order. As arguments of one call the two conversions could
        // run in either order, and when both operands are bad the error raised could come from the
        // right one.
        auto a = M::ToString(x);
        auto b = M::ToString(y);
        return Compared(op, a, b);
    }
    // An integer 3 against a double 3.5 is compared as 3.0 and 3.5, so Less gives true.
    if (IsKind(x, Detail::DoubleCase) || IsKind(y, Detail::DoubleCase)) {
        auto a = M::ToDouble(x);
        auto b = M::ToDouble(y);
        return Compared(op, a, b);
    }
    // Every remaining pair of kinds is read through ToInt, two booleans included.
    auto a = M::ToInt(x);
    auto b = M::ToInt(y);
    return Compared(op, a, b);
}

using BoolComp = TranslationComp<bool>;

// Runs inside the mapped simulation, so a right operand that cannot be read as booleans fails
// during a run, not while the operator is built.
struct ToBooleanComp {
    BoolComp operator()(const Translation& t) const { return M::ToBoolean(t); }
};
struct ToBooleanTranslation {
    Translation operator()(const BoolComp& c) const { return BooleanTranslation{c}; }
};

template <typename Lift>
SimulationOf<Translation> Logical(Lift lift, const Translation& x, LazyTranslation y) {
    // Converted immediately, unlike the right operand: a left operand that is refused raises its
    // error before any simulation exists.
    BoolComp left = M::ToBoolean(x);
    SimulationOf<BoolComp> right = Q::SimulationModule::Map(ToBooleanComp{}, std::move(y));
    return Q::SimulationModule::Map(ToBooleanTranslation{}, lift(left, std::move(right)));
}

}  // namespace

Translation Not(const Translation& x) { return BooleanTranslation{TranslationCompModule::map(Negate{}, M::ToBoolean(x))}; }

SimulationOf<Translation> And(const Translation& x, LazyTranslation y) {
    return Logical(TranslationCompModule::liftAnd, x, std::move(y));
}
SimulationOf<Translation> Or(const Translation& x, LazyTranslation y) {
    return Logical(TranslationCompModule::liftOr, x, std::move(y));
}

Translation Equal(const Translation& x, const Translation& y) { return Comparing(Comparison::Equal, x, y); }
Translation NotEqual(const Translation& x, const Translation& y) { return Comparing(Comparison::NotEqual, x, y); }
Translation Less(const Translation& x, const Translation& y) { return Comparing(Comparison::Less, x, y); }
Translation Greater(const Translation& x, const Translation& y) { return Comparing(Comparison::Greater, x, y); }
Translation LessOrEqual(const Translation& x, const Translation& y) { return Comparing(Comparison::LessOrEqual, x, y); }
Translation GreaterOrEqual(const Translation& x, const Translation& y) {
    return Comparing(Comparison::GreaterOrEqual, x, y);
}

}  // namespace Tarnwell::Lang::Translations::TranslationOperators

namespace Tarnwell::Lang::Translations::TranslationOptionOperators {

namespace {

namespace Rules = Detail::OptionRules;
namespace Ops = TranslationOperators;

template <typename Op>
LazyOption Logical(Op op, const TranslationOption& x, LazyOption y) {
    // An IndexTranslation on the left counts as absent too, since only SomeTranslation passes the
    // test.
    if (!Rules::IsSome(x)) return Rules::NoneInEveryRun();
    // With a true left operand and an absent right one, And yields false and Or yields true. The
    // result is present in both cases.
    return Rules::SomeInEveryRun(op(Rules::Get(x), Rules::Lazy(std::move(y), Rules::BooleanFalse())));
}

}  // namespace

TranslationOption Not(const TranslationOption& x) { return Rules::Eager(Ops::Not, x); }
LazyOption And(const TranslationOption& x, LazyOption y) { return Logical(Ops::And, x, std::move(y)); }
LazyOption Or(const TranslationOption& x, LazyOption y) { return Logical(Ops::Or, x, std::move(y)); }
TranslationOption Equal(const TranslationOption& x, const TranslationOption& y) { return Rules::Eager(Ops::Equal, x, y); }
TranslationOption NotEqual(const TranslationOption& x, const TranslationOption& y) {
    return Rules::Eager(Ops::NotEqual, x, y);
}
TranslationOption Less(const TranslationOption& x, const TranslationOption& y) { return Rules::Eager(Ops::Less, x, y); }
TranslationOption Greater(const TranslationOption& x, const TranslationOption& y) {
    return Rules::Eager(Ops::Greater, x, y);
}
TranslationOption LessOrEqual(const TranslationOption& x, const TranslationOption& y) {
    return Rules::Eager(Ops::LessOrEqual, x, y);
}
TranslationOption GreaterOrEqual(const TranslationOption& x, const TranslationOption& y) {
    return Rules::Eager(Ops::GreaterOrEqual, x, y);
}

}  // namespace Tarnwell::Lang::Translations::TranslationOptionOperators
