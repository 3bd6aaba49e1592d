#pragma once
#include "model/connecting/IConnectableEntry.h"
#include "model/utils/RectangleD.h"

namespace Tarnwell::Geometric::Connecting {

// An end whose outline is a rectangle; connectors are clipped where they cross it. Center must
// be the centre of Rectangle. The base is virtual so that one shape may be a rectangle end and
// a circle end at once with a single Center.
class IConnectableRectangle : public virtual IConnectableEntry {
public:
    virtual Utils::RectangleD Rectangle() const = 0;
};

}  // namespace Tarnwell::Geometric::Connecting
