// The level operations of double sampling statistics values, compiled once here.
#include "Tarnwell.Lang.Translations/TranslationCompModuleImpl.h"

namespace Tarnwell::Lang::Translations::TranslationCompModule {
TARNWELL_TRANSLATION_COMP_INSTANTIATE(::Simulation::Quendel::DoubleSamplingStats)
}  // namespace Tarnwell::Lang::Translations::TranslationCompModule
