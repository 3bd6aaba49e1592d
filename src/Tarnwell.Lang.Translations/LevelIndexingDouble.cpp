// The indexing computations of doubles above the constant level (see LevelIndexing.cpp).
#include "TranslationCompModuleImpl.h"

namespace Tarnwell::Lang::Translations::TranslationValueModule {
TARNWELL_LEVEL_NTHS(double)
}  // namespace Tarnwell::Lang::Translations::TranslationValueModule
