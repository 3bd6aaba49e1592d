#pragma once
#include "model/utils/PointD.h"

namespace Tarnwell::Geometric::Connecting {

// The end of a connector as the connector sees it: the point the connector aims at. An end
// that is nothing more (the loose end of a connector being dragged) is a bare point.
class IConnectableEntry {
public:
    virtual ~IConnectableEntry() = default;
    virtual Utils::PointD Center() const = 0;
};

}  // namespace Tarnwell::Geometric::Connecting
