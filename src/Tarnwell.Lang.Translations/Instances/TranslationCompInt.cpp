// The level operations of integer values, compiled once here.
#include "Tarnwell.Lang.Translations/TranslationCompModuleImpl.h"

namespace Tarnwell::Lang::Translations::TranslationCompModule {
TARNWELL_TRANSLATION_COMP_INSTANTIATE(std::int32_t)
}  // namespace Tarnwell::Lang::Translations::TranslationCompModule
