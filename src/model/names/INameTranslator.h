#pragma once
#include "model/names/INamed.h"
#include "model/names/NamePartition.h"

namespace Tarnwell::Lang::Computations {
class CompSystem;
class CompDomain;
class CompUnit;
}  // namespace Tarnwell::Lang::Computations

namespace Tarnwell::Names {

// Reaches the computation graph of a project from its names: the result side finds the domain
// of a simulated sub-model through it, charts the unit of a charted item.
class INameTranslator {
public:
    virtual ~INameTranslator() = default;
    // The name system whose items are translated.
    virtual INameSystem& Target() const = 0;
    virtual Lang::Computations::CompSystem& CompSystem() const = 0;
    // The computation domain of a sub-model; null when it has none.
    virtual Lang::Computations::CompDomain* ToCompDomain(INameDomain& domain) const = 0;
    // The unit of the item's variable in the whole model; null when the item has no variable.
    virtual Lang::Computations::CompUnit* ToCompUnit(INamed& item) const = 0;
    // The same in a sub-model (the whole model for null); null when either is missing.
    virtual Lang::Computations::CompUnit* ToCompUnit(INamed& item, INameDomain* domain) const = 0;
};

}  // namespace Tarnwell::Names
