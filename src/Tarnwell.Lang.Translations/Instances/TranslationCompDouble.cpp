// The level operations of double values, compiled once here.
#include "Tarnwell.Lang.Translations/TranslationCompModuleImpl.h"

namespace Tarnwell::Lang::Translations::TranslationCompModule {
TARNWELL_TRANSLATION_COMP_INSTANTIATE(double)
}  // namespace Tarnwell::Lang::Translations::TranslationCompModule
