#pragma once
#include "CompSpace.h"

namespace Tarnwell::Lang::Computations {

// A space of hidden units: units found by name only in this space's hidden-unit map, while its
// visible names resolve in its owner.
class CompSubSpace : public CompSpace {
public:
    virtual CompUnitMap& HiddenUnits() = 0;

protected:
    using CompSpace::CompSpace;
};

}  // namespace Tarnwell::Lang::Computations
