#pragma once
#include "model/connecting/IConnectableEntry.h"

namespace Tarnwell::Geometric::Connecting {

class IConnecting;

// A shape that a connector's end can attach to.
class IConnectable {
public:
    virtual ~IConnectable() = default;
    virtual bool Connect(IConnecting& connecting) = 0;
    virtual void Disconnect(IConnecting& connecting) = 0;
    // The outline a connector aims at.
    virtual const IConnectableEntry& Entry() const = 0;
};

}  // namespace Tarnwell::Geometric::Connecting
