#pragma once
#include "model/connecting/IConnecting.h"

namespace Tarnwell::Geometric::Connecting {

// A diagram element that takes part in connecting as a connector.
class IConnectingComponent {
public:
    virtual ~IConnectingComponent() = default;
    virtual IConnecting& Connecting() = 0;
};

}  // namespace Tarnwell::Geometric::Connecting
