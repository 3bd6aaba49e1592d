// The level operations of string values, compiled once here.
#include "Tarnwell.Lang.Translations/TranslationCompModuleImpl.h"

namespace Tarnwell::Lang::Translations::TranslationCompModule {
TARNWELL_TRANSLATION_COMP_INSTANTIATE(std::string)
}  // namespace Tarnwell::Lang::Translations::TranslationCompModule
