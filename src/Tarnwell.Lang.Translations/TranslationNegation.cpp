// The negation of the numeric kinds (the other operators have units of their own).
#include <cstdint>
#include <utility>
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
using TranslationCompModule::map;
}  // namespace

// A boolean is negated into an integer, since -1 has no boolean form: true gives -1 and false 0.
// Integers wrap, so -2147483648 stays itself. The level and shape of x are kept, and a kind that
// is not numeric throws at once.
Translation Neg(const Translation& x) {
    switch (x.index()) {
    case Detail::BooleanCase: return IntTranslation{map(Detail::BoolNeg{}, std::get<BooleanTranslation>(x).Value)};
    case Detail::IntCase: return IntTranslation{map(Detail::IntNeg{}, std::get<IntTranslation>(x).Value)};
    case Detail::DoubleCase: return DoubleTranslation{map(Detail::DoubleNeg{}, std::get<DoubleTranslation>(x).Value)};
    default: throw TranslationException(Messages::NumericOperandExpected);
    }
}

}  // namespace Tarnwell::Lang::Translations::TranslationModule
