#pragma once
#include <string>
#include <utility>
#include <vector>

#include "model/events/Event.h"

namespace Tarnwell::Diagrams::Graphs {
class Node;
}

namespace Tarnwell::Diagrams::Controls {

class IDiagramNode;

// The diagram nodes of one range, in the graph's order. The graph keeps them alive while the
// handlers run.
class DiagramNodeRangeEventArgs : public Events::EventArgs {
public:
    explicit DiagramNodeRangeEventArgs(std::vector<IDiagramNode*> nodes) : nodes_(std::move(nodes)) {}
    const std::vector<IDiagramNode*>& Nodes() const { return nodes_; }

private:
    std::vector<IDiagramNode*> nodes_;
};
using DiagramNodeRangeEventHandler = Events::Handler<DiagramNodeRangeEventArgs>;

// The node of a click or double click.
class DiagramNodeEventArgs : public Events::EventArgs {
public:
    explicit DiagramNodeEventArgs(IDiagramNode& node) : node_(node) {}
    IDiagramNode& Node() const { return node_; }

private:
    IDiagramNode& node_;
};
using DiagramNodeEventHandler = Events::Handler<DiagramNodeEventArgs>;

// The node under the pointer changed: the one before and the one now (either may be none).
class HoverChangedEventArgs : public Events::EventArgs {
public:
    HoverChangedEventArgs(IDiagramNode* oldNode, IDiagramNode* newNode) : old_(oldNode), new_(newNode) {}
    IDiagramNode* OldNode() const { return old_; }
    IDiagramNode* NewNode() const { return new_; }

private:
    IDiagramNode* old_;
    IDiagramNode* new_;
};

// A text typed into a node's in-place box that the node's label did not take (a name that is
// refused), with the node.
class DiagramTextRefusedEventArgs : public Events::EventArgs {
public:
    DiagramTextRefusedEventArgs(Graphs::Node& node, std::string text) : node_(node), text_(std::move(text)) {}
    Graphs::Node& Node() const { return node_; }
    const std::string& Text() const { return text_; }

private:
    Graphs::Node& node_;
    std::string text_;
};

}  // namespace Tarnwell::Diagrams::Controls
