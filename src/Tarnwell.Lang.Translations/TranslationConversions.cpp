/*
 * Reads a translation as the kind that a built-in asks for, and builds index ranges and double
 * operations on those readings. The numeric kinds are told apart by case index: the wanted kind is
 * returned as it stands and the other two are mapped element by element. The remaining kinds go
 * through Expect, which accepts one alternative only. A wrong kind throws at once, with a message
 * chosen by the reader that was called, so callers that want another message must test the kind
 * first.
 */
#include <utility>
#include <variant>

#include "ModelMessages.h"
#include "NumericScalars.h"
#include "TranslationCompModule.h"
#include "TranslationException.h"
#include "TranslationKinds.h"
#include "TranslationModule.h"

namespace Tarnwell::Lang::Translations::TranslationModule {

namespace {

using TranslationCompModule::map;

// The payload of case C, or the translation error with the message.
template <typename C>
const auto& Expect(const Translation& x, const char* message) {
    // On a mismatch get_if gives null and control falls through to the throw. The requires test
    // returns the Value member where the alternative has one, and otherwise the alternative
    // itself. The result refers into x, so it must be copied before x goes away; the readers below
    // do so by returning by value.
    if (const C* c = std::get_if<C>(&x)) {
        if constexpr (requires { c->Value; })
            return c->Value;
        else
            return *c;
    }
    throw TranslationException(message);
}

}  // namespace

TranslationComp<Unit> ToUnit(const Translation& x) { return Expect<UnitTranslation>(x, Messages::UnitExpected); }

// A string or any other kind outside the three numeric ones ends in the default branch; it is not
// parsed.
TranslationComp<bool> ToBoolean(const Translation& x) {
    switch (x.index()) {
    case Detail::BooleanCase: return std::get<BooleanTranslation>(x).Value;
    case Detail::IntCase: return map(Detail::IntToBool{}, std::get<IntTranslation>(x).Value);
    case Detail::DoubleCase: return map(Detail::DoubleToBool{}, std::get<DoubleTranslation>(x).Value);
    default: throw TranslationException(Messages::BooleanExpected);
    }
}

TranslationComp<std::string> ToString(const Translation& x) {
    return Expect<StringTranslation>(x, Messages::StringExpected);
}

TranslationComp<std::int32_t> ToInt(const Translation& x) {
    switch (x.index()) {
    case Detail::IntCase: return std::get<IntTranslation>(x).Value;
    case Detail::BooleanCase: return map(Detail::BoolToInt{}, std::get<BooleanTranslation>(x).Value);
    case Detail::DoubleCase: return map(Detail::DoubleToInt{}, std::get<DoubleTranslation>(x).Value);
    default: throw TranslationException(Messages::IntExpected);
    }
}

// The common entry of the double built-ins: level and shape stay as they are, and only the element
// type changes.
TranslationComp<double> ToDouble(const Translation& x) {
    switch (x.index()) {
    case Detail::DoubleCase: return std::get<DoubleTranslation>(x).Value;
    case Detail::IntCase: return map(Detail::IntToDouble{}, std::get<IntTranslation>(x).Value);
    case Detail::BooleanCase: return map(Detail::BoolToDouble{}, std::get<BooleanTranslation>(x).Value);
    default: throw TranslationException(Messages::DoubleExpected);
    }
}

// Sampling and timing statistics of integers share one message, so the text of the error does not
// tell which of the two was wanted. The double statistics share theirs likewise.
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

// Only the double branch and the message differ from ToInt: 2.7 gives 2 here and 3 there, and NaN
// gives -2147483648 where ToInt raises an overflow error.
TranslationComp<std::int32_t> CastToInt(const Translation& x) {
    switch (x.index()) {
    case Detail::IntCase: return std::get<IntTranslation>(x).Value;
    case Detail::BooleanCase: return map(Detail::BoolToInt{}, std::get<BooleanTranslation>(x).Value);
    case Detail::DoubleCase: return map(Detail::CastDoubleToInt{}, std::get<DoubleTranslation>(x).Value);
    default: throw TranslationException(Messages::CastOperandExpected);
    }
}

Translation FromRange(const Translation& low, const Translation& high) {
    // The bound is read as an integer, then required to be constant, then to be a single item. A
    // double bound is therefore rounded first: 2.5 becomes 2.
    auto constant = [](const Translation& x) {
        return TranslationValueModule::toItem(TranslationCompModule::toConst(ToInt(x)));
    };
    // Separate statements fix the order, so when both bounds are wrong the error is that of the
    // low one. The two are not compared with each other here.
    std::int32_t l = constant(low);
    std::int32_t h = constant(high);
    return EnumTranslation{RangeTranslation{TranslationItem(IndexRange{l, h})}};
}

Translation MapDouble(DoubleFunction f, const Translation& x) {
    if (!Detail::IsNumeric(x)) throw TranslationException(Messages::NumericOperandExpected);
    return DoubleTranslation{map(f, ToDouble(x))};
}

// Both kinds are tested before either operand is converted, so a wrong y is reported ahead of a
// conversion error in x.
Translation Lift2Double(DoubleFunction2 f, const Translation& x, const Translation& y) {
    if (!Detail::IsNumeric(x) || !Detail::IsNumeric(y)) throw TranslationException(Messages::NumericOperandsExpected);
    // Named locals make x convert before y; as arguments of one call their order would be
    // unspecified in C++.
    auto a = ToDouble(x);
    auto b = ToDouble(y);
    return DoubleTranslation{TranslationCompModule::lift2(f, a, b)};
}

}  // namespace Tarnwell::Lang::Translations::TranslationModule
