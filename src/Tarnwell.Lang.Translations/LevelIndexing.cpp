// The indexing computations of every value element type above the constant level, compiled once
// here at the library's full optimisation: they run at every evaluation.
#include "TranslationCompModuleImpl.h"

namespace Tarnwell::Lang::Translations::TranslationValueModule {
TARNWELL_TRANSLATION_VALUE_TYPES(TARNWELL_LEVEL_NTHS)
}  // namespace Tarnwell::Lang::Translations::TranslationValueModule
