// The level operations of unit values, compiled once here.
#include "Tarnwell.Lang.Translations/TranslationCompModuleImpl.h"

namespace Tarnwell::Lang::Translations::TranslationCompModule {
TARNWELL_TRANSLATION_COMP_INSTANTIATE(::Simulation::Quendel::Unit)
}  // namespace Tarnwell::Lang::Translations::TranslationCompModule
