/*
 * Defines UnitEntry so that each call fails with NotSupportedException, whatever map or unit it is
 * given.
 */
#include "Simulation.Quendel/Computation.h"
#include "equation-language/computations/CompTerm.h"
#include "model/events/NotSupportedException.h"

namespace Tarnwell::Lang::Computations {

CompTranslation UnitEntry(const CompTranslationMap&, const CompUnit&) {
    throw NotSupportedException("The translation map is not available yet.");
}

}  // namespace Tarnwell::Lang::Computations
