#pragma once
#include <memory>
#include <vector>

#include "model/events/Event.h"

namespace Tarnwell::Diagrams::Graphs {

class Node;
using NodePtr = std::shared_ptr<Node>;
using NodeRange = std::vector<NodePtr>;

// The nodes of one range that a graph is processing: the arguments of every range event of a
// graph and of the nodes' state events. It holds the nodes while the handlers run.
struct NodeRangeEventArgs : Events::EventArgs {
    explicit NodeRangeEventArgs(NodeRange nodes) : Nodes(std::move(nodes)) {}
    NodeRange Nodes;
};
using NodeRangeEventHandler = Events::Handler<NodeRangeEventArgs>;

}  // namespace Tarnwell::Diagrams::Graphs
