// The indexing computations above the constant level, compiled here at the library's full
// optimisation: they run at every evaluation. Doubles, the values of most indexed models, have a
// unit of their own (LevelIndexingDouble.cpp), where the evaluation of the indices is inlined.
#include "TranslationCompModuleImpl.h"

namespace Tarnwell::Lang::Translations::TranslationValueModule {
TARNWELL_LEVEL_NTHS(::Simulation::Quendel::Unit)
TARNWELL_LEVEL_NTHS(bool)
TARNWELL_LEVEL_NTHS(std::string)
TARNWELL_LEVEL_NTHS(std::int32_t)
TARNWELL_LEVEL_NTHS(::Simulation::Quendel::IntSamplingStats)
TARNWELL_LEVEL_NTHS(::Simulation::Quendel::DoubleSamplingStats)
TARNWELL_LEVEL_NTHS(::Simulation::Quendel::IntTimingStats)
TARNWELL_LEVEL_NTHS(::Simulation::Quendel::DoubleTimingStats)
}  // namespace Tarnwell::Lang::Translations::TranslationValueModule
