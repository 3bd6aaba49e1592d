/*
 * Lets a diagram node serve as the end of a connector. The node answers the connect and disconnect
 * calls and holds the one flag they change. Its geometric component presents the node as
 * connectable, and its diagram component passes the flag on to the diagram control. Derived kinds
 * supply the outline and, as the Create functions are still abstract here, make the components
 * themselves.
 */
#pragma once
#include "diagram-nodes/nodes/BasicNode.h"
#include "model/connecting/IConnectable.h"
#include "model/connecting/IConnectableComponent.h"

namespace Tarnwell::Diagrams::Nodes {

namespace Connecting = ::Tarnwell::Geometric::Connecting;

// A node that connectors may end on. IsConnected is true while a connector being drawn has the
// node as its candidate end.
class ConnectableNode : public BasicNode, public Connecting::IConnectable {
public:
    using BasicNode::BasicNode;

    bool IsConnected() const { return connected_; }
    Events::Multicast<Events::EventArgs>& Connected() { return connectedEvent_; }
    Events::Multicast<Events::EventArgs>& Disconnected() { return disconnectedEvent_; }

    // The connector passed in is not kept, so the node cannot tell later which one made the offer.
    bool Connect(Connecting::IConnecting& connecting) override;
    void Disconnect(Connecting::IConnecting& connecting) override;
    // The outline that connectors are clipped at.
    const Connecting::IConnectableEntry& Entry() const override = 0;

    class SubGeometricComponent : public BasicNode::SubGeometricComponent, public Connecting::IConnectableComponent {
    public:
        explicit SubGeometricComponent(ConnectableNode& node) : BasicNode::SubGeometricComponent(node) {}
        // Returns the node itself, so the result lives no longer than the node.
        Connecting::IConnectable& Connectable() override { return ConnectableOwner(); }

    private:
        ConnectableNode& ConnectableOwner() const { return static_cast<ConnectableNode&>(Node()); }
    };

    class SubDiagramComponent : public BasicNode::SubDiagramComponent {
    public:
        explicit SubDiagramComponent(ConnectableNode& node) : BasicNode::SubDiagramComponent(node) {}
        bool IsConnected() const override { return ConnectableOwner().IsConnected(); }

    private:
        ConnectableNode& ConnectableOwner() const { return static_cast<ConnectableNode&>(Node()); }
    };

protected:
    // This call is what reaches the listeners of Connected; an override that leaves out the base
    // silences them.
    virtual void OnConnected(Events::EventArgs& args) { connectedEvent_.Invoke(args); }
    virtual void OnDisconnected(Events::EventArgs& args) { disconnectedEvent_.Invoke(args); }

private:
    bool connected_ = false;
    Events::Multicast<Events::EventArgs> connectedEvent_, disconnectedEvent_;
};

}  // namespace Tarnwell::Diagrams::Nodes
