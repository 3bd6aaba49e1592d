#pragma once
#include "model/geometry/IMovingTarget.h"

namespace Tarnwell::Diagrams::Geometric {

// An element that can be dragged: the drag reaches it through its target.
class IMovable {
public:
    virtual ~IMovable() = default;
    virtual IMovingTarget& Mover() = 0;
};

}  // namespace Tarnwell::Diagrams::Geometric
