// A numeric kind read as a boolean.
#include "ModelMessages.h"
#include "NumericOperands.h"
#include "NumericScalars.h"
#include "TranslationModule.h"

namespace Tarnwell::Lang::Translations::TranslationModule {

TranslationComp<bool> ToBoolean(const Translation& x) {
    return Detail::Numeric<bool, Detail::Keep, Detail::IntToBool, Detail::DoubleToBool>(x, Messages::BooleanExpected);
}

}  // namespace Tarnwell::Lang::Translations::TranslationModule
