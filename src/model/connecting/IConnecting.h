#pragma once
#include "model/events/Event.h"
#include "model/utils/RectangleD.h"

namespace Tarnwell::Geometric::Connecting {

class IConnectable;

// A connector whose free end is being dragged: it asks the diagram, through its events, which
// element lies under the end, and accepts or refuses each candidate.
class IConnecting {
public:
    virtual ~IConnecting() = default;
    virtual void AddConnectionRequested(const Events::Handler<Events::EventArgs>& h) = 0;
    virtual void RemoveConnectionRequested(const Events::Handler<Events::EventArgs>& h) = 0;
    virtual void AddConnectionVerified(const Events::Handler<Events::EventArgs>& h) = 0;
    virtual void RemoveConnectionVerified(const Events::Handler<Events::EventArgs>& h) = 0;
    virtual void AddConnectionClosed(const Events::Handler<Events::EventArgs>& h) = 0;
    virtual void RemoveConnectionClosed(const Events::Handler<Events::EventArgs>& h) = 0;
    // The area of the connector's moving end.
    virtual Utils::RectangleD Connector() const = 0;
    virtual bool Connect(IConnectable& connectable) = 0;
    virtual void Disconnect(IConnectable& connectable) = 0;
    virtual const Events::Lifetime& Lifetime() const = 0;
};

}  // namespace Tarnwell::Geometric::Connecting
