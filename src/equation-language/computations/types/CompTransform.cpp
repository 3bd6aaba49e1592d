/*
 * Gives the default flow transform: no term, whatever the type, dimension or argument.
 */
#include "CompTransform.h"

namespace Tarnwell::Lang::Computations::Transforms {

std::shared_ptr<const CompTerm> CompTransform::Transform(const CompTypePtr&, const CompDimensionPtr&, CompUnit*) const {
    return nullptr;
}

}  // namespace Tarnwell::Lang::Computations::Transforms
