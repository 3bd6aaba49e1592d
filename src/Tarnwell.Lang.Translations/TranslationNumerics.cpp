// The conversions between the translated kinds: a kind read as another, the numeric kinds
// converted element by element (to an integer in TranslationIntegers.cpp).
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

#include "ModelMessages.h"
#include "NumericOperands.h"
#include "NumericScalars.h"
#include "TranslationCompModule.h"
#include "TranslationException.h"
#include "TranslationKinds.h"
#include "TranslationModule.h"

namespace Tarnwell::Lang::Translations::TranslationModule {

namespace {

// The payload of case C, or the translation error with the message.
template <typename C>
const auto& Expect(const Translation& x, const char* message) {
    // The alternative is matched exactly, with no conversion. Its Value member is returned if it
    // has one, else the whole alternative, by reference into x; the callers copy it by returning
    // by value, so nothing dangles once x is gone.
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

// The three functors stand for the boolean, integer and double cases in that order, with Keep in
// the place of the kind that is wanted. Swapping two of them would pair a converter with the wrong
// element type.
TranslationComp<bool> ToBoolean(const Translation& x) {
    return Detail::Numeric<bool, Detail::Keep, Detail::IntToBool, Detail::DoubleToBool>(x, Messages::BooleanExpected);
}

TranslationComp<std::string> ToString(const Translation& x) {
    return Expect<StringTranslation>(x, Messages::StringExpected);
}

TranslationComp<double> ToDouble(const Translation& x) {
    return Detail::Numeric<double, Detail::BoolToDouble, Detail::IntToDouble, Detail::Keep>(x, Messages::DoubleExpected);
}

// The payload must be sampling statistics of integers: timing statistics are refused, though with
// the same message as in ToIntTimingStats, and integer statistics are not widened to double.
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
// From here on a reader either hands back the same kind or throws; none of them builds a lookup,
// range or block out of another kind.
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

Translation FromRange(const Translation& low, const Translation& high) {
    // Three requirements in turn: readable as an integer, constant, and a single item. The number
    // is needed now, because the range is built from plain integers and not from a computation.
    auto constant = [](const Translation& x) {
        return TranslationValueModule::toItem(TranslationCompModule::toConst(ToInt(x)));
    };
    // The low bound is resolved fully before the high one is looked at, so its error wins. With
    // the bounds 1 and 3.5 the range is built from 1 and 4, as ToInt rounds a tie to the even
    // integer.
    std::int32_t l = constant(low);
    std::int32_t h = constant(high);
    return EnumTranslation{RangeTranslation{TranslationItem(IndexRange{l, h})}};
}

}  // namespace Tarnwell::Lang::Translations::TranslationModule
