#pragma once
#include "model/connecting/IConnectableEntry.h"
#include "model/utils/RectangleD.h"

namespace Tarnwell::Geometric::Connecting {

// An end whose outline is the ellipse inscribed in Rectangle (a circle when it is square).
// Checked before the rectangle kind: a shape that is both is clipped at its ellipse.
class IConnectableCircle : public virtual IConnectableEntry {
public:
    virtual Utils::RectangleD Rectangle() const = 0;
};

}  // namespace Tarnwell::Geometric::Connecting
