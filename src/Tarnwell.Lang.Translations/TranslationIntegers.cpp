// The conversions to an integer: a numeric kind read as an integer, the cast, and truncation and
// rounding of a double. Together, so that the element walks from double to integer are compiled once.
#include <cstdint>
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

// A double step followed by the cast to an integer, in one element function.
template <double (*Step)(double)>
struct CastAfter {
    std::int32_t operator()(double x) const { return Detail::CastDoubleToInt{}(Step(x)); }
};

template <double (*Step)(double)>
Translation ToIntegral(const Translation& x) {
    if (!Detail::IsNumeric(x)) throw TranslationException(Messages::NumericOperandExpected);
    return IntTranslation{TranslationCompModule::map(CastAfter<Step>{}, ToDouble(x))};
}

}  // namespace

TranslationComp<std::int32_t> ToInt(const Translation& x) {
    return Detail::Numeric<std::int32_t, Detail::BoolToInt, Detail::Keep, Detail::DoubleToInt>(x, Messages::IntExpected);
}

TranslationComp<std::int32_t> CastToInt(const Translation& x) {
    return Detail::Numeric<std::int32_t, Detail::BoolToInt, Detail::Keep, Detail::CastDoubleToInt>(x, Messages::CastOperandExpected);
}

Translation Truncate(const Translation& x) { return ToIntegral<Detail::IntegralPart>(x); }
Translation Round(const Translation& x) { return ToIntegral<Detail::RoundHalfEven>(x); }

}  // namespace Tarnwell::Lang::Translations::TranslationModule
