// The sum and the difference of numeric kinds, promoted to double or integer.
#include "NumericOperands.h"
#include "NumericScalars.h"
#include "TranslationModule.h"

namespace Tarnwell::Lang::Translations::TranslationModule {

Translation Add(const Translation& x, const Translation& y) {
    return Detail::Promoted<Detail::IntAdd, Detail::DoubleAdd>(x, y);
}
Translation Sub(const Translation& x, const Translation& y) {
    return Detail::Promoted<Detail::IntSub, Detail::DoubleSub>(x, y);
}

}  // namespace Tarnwell::Lang::Translations::TranslationModule
