// The level operations of boolean values, compiled once here.
#include "Tarnwell.Lang.Translations/TranslationCompModuleImpl.h"

namespace Tarnwell::Lang::Translations::TranslationCompModule {
TARNWELL_TRANSLATION_COMP_INSTANTIATE(bool)
}  // namespace Tarnwell::Lang::Translations::TranslationCompModule
