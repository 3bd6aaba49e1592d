// The product and the remainder of numeric kinds, promoted to double or integer, and the division
// of doubles.
#include "ModelMessages.h"
#include "NumericOperands.h"
#include "NumericScalars.h"
#include "TranslationModule.h"

namespace Tarnwell::Lang::Translations::TranslationModule {

Translation Mult(const Translation& x, const Translation& y) {
    return Detail::Promoted<Detail::IntMult, Detail::DoubleMult>(x, y);
}
Translation Modulo(const Translation& x, const Translation& y) {
    return Detail::Promoted<Detail::IntModulo, Detail::DoubleModulo>(x, y);
}


Translation Div(const Translation& x, const Translation& y) {
    Detail::RequireNumericOperands(x, y);
    auto a = ToDouble(x);
    auto b = ToDouble(y);
    return DoubleTranslation{TranslationCompModule::lift2(Detail::DoubleDiv{}, a, b)};
}

}  // namespace Tarnwell::Lang::Translations::TranslationModule
