#pragma once
#include <memory>
#include <span>
#include <vector>

#include "model/events/Event.h"

namespace Tarnwell::Diagrams::Graphs {

class Node;
using NodePtr = std::shared_ptr<Node>;
using NodeRange = std::vector<NodePtr>;

// The nodes of one range that a graph is processing: the arguments of every range event of a
// graph and of the nodes' state events. Over a range that the caller holds for the whole call,
// or holding its own nodes; either way the nodes live while the handlers run.
class NodeRangeEventArgs : public Events::EventArgs {
    NodeRange owned_;

public:
    explicit NodeRangeEventArgs(std::span<const NodePtr> nodes) : Nodes(nodes) {}
    explicit NodeRangeEventArgs(NodeRange&& nodes) : owned_(std::move(nodes)), Nodes(owned_) {}
    NodeRangeEventArgs(const NodeRangeEventArgs&) = delete;
    NodeRangeEventArgs& operator=(const NodeRangeEventArgs&) = delete;

    const std::span<const NodePtr> Nodes;
};
using NodeRangeEventHandler = Events::Handler<NodeRangeEventArgs>;

}  // namespace Tarnwell::Diagrams::Graphs
