#pragma once
#include <type_traits>
#include <variant>

#include "ModelMessages.h"
#include "TranslationCompModule.h"
#include "TranslationException.h"
#include "TranslationKinds.h"
#include "TranslationModule.h"

namespace Tarnwell::Lang::Translations::Detail {

// What the binary numeric operators share: both operands of a numeric kind, and the promotion.
inline void RequireNumericOperands(const Translation& x, const Translation& y) {
    if (!IsNumeric(x) || !IsNumeric(y)) throw TranslationException(Messages::NumericOperandsExpected);
}

inline bool IsDouble(const Translation& x) { return x.index() == DoubleCase; }

// The promotion of the binary operators: a double on either side makes both doubles; otherwise
// both are integers (a boolean counting 1 or 0). The left operand is converted first.
template <typename IntOp, typename DoubleOp>
Translation Promoted(const Translation& x, const Translation& y) {
    RequireNumericOperands(x, y);
    if (IsDouble(x) || IsDouble(y)) {
        auto a = TranslationModule::ToDouble(x);
        auto b = TranslationModule::ToDouble(y);
        return DoubleTranslation{TranslationCompModule::lift2(DoubleOp{}, a, b)};
    }
    auto a = TranslationModule::ToInt(x);
    auto b = TranslationModule::ToInt(y);
    return IntTranslation{TranslationCompModule::lift2(IntOp{}, a, b)};
}

// Marks the kind that a numeric conversion passes through unchanged.
struct Keep {};

template <typename F, typename S>
auto Convert(const TranslationComp<S>& x) {
    if constexpr (std::is_same_v<F, Keep>)
        return x;
    else
        return TranslationCompModule::map(F{}, x);
}

// A numeric kind read as T: each of the three numeric kinds kept or converted element by element
// with its function; every other kind refused with the message.
template <typename T, typename FromBoolean, typename FromInt, typename FromDouble>
TranslationComp<T> Numeric(const Translation& x, const char* message) {
    switch (x.index()) {
    case BooleanCase: return Convert<FromBoolean>(std::get<BooleanTranslation>(x).Value);
    case IntCase: return Convert<FromInt>(std::get<IntTranslation>(x).Value);
    case DoubleCase: return Convert<FromDouble>(std::get<DoubleTranslation>(x).Value);
    default: throw TranslationException(message);
    }
}

}  // namespace Tarnwell::Lang::Translations::Detail
