#pragma once
#include "model/connecting/IConnectableRectangle.h"

namespace Tarnwell::Geometric::Connecting {

// A cross-shaped end. Segments and arcs clip it as a rectangle; a polyline attaches to the
// middle of the side of Rectangle that faces the other end.
class IConnectableCross : public virtual IConnectableRectangle {};

}  // namespace Tarnwell::Geometric::Connecting
