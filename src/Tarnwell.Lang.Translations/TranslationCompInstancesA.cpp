/*
 * Expands an instantiation macro over one list of translation value types.
 */
#include "TranslationCompModuleImpl.h"

namespace Tarnwell::Lang::Translations::TranslationCompModule {
TARNWELL_TRANSLATION_VALUE_TYPES_A(TARNWELL_TRANSLATION_COMP_INSTANTIATE)
}  // namespace Tarnwell::Lang::Translations::TranslationCompModule
