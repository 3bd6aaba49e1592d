/*
 * Sets the default that lets an initial unit translate its own expression.
 */
#include "CompExpr.h"

namespace Tarnwell::Lang::Computations {

bool CompExpr::HasInitialReTranslation(const CompTranslationMap&) const { return true; }

}  // namespace Tarnwell::Lang::Computations
