#pragma once
#include "model/connecting/IConnectable.h"

namespace Tarnwell::Geometric::Connecting {

// A diagram element that connectors can attach to.
class IConnectableComponent {
public:
    virtual ~IConnectableComponent() = default;
    virtual IConnectable& Connectable() = 0;
};

}  // namespace Tarnwell::Geometric::Connecting
