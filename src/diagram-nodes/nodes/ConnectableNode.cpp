/*
 * Records a connector's offer or its withdrawal before raising the matching event, so handlers
 * read the new state; each offer is accepted.
 */
#include "diagram-nodes/nodes/ConnectableNode.h"

namespace Tarnwell::Diagrams::Nodes {

bool ConnectableNode::Connect(Connecting::IConnecting&) {
    connected_ = true;
    Events::EventArgs args;
    OnConnected(args);
    return true;
}

void ConnectableNode::Disconnect(Connecting::IConnecting&) {
    connected_ = false;
    Events::EventArgs args;
    OnDisconnected(args);
}

}  // namespace Tarnwell::Diagrams::Nodes
