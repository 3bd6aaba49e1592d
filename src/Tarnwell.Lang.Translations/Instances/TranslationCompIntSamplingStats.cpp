// The level operations of integer sampling statistics values, compiled once here.
#include "Tarnwell.Lang.Translations/TranslationCompModuleImpl.h"

namespace Tarnwell::Lang::Translations::TranslationCompModule {
TARNWELL_TRANSLATION_COMP_INSTANTIATE(::Simulation::Quendel::IntSamplingStats)
}  // namespace Tarnwell::Lang::Translations::TranslationCompModule
