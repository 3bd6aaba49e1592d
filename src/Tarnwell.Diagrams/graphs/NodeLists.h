/*
 * Binds four intrusive lists to four separate sets of link fields in a node, so one node can sit
 * in several lists at once. Each access struct is a compile-time policy that tells IntrusiveList
 * which links to follow, in a mutable and a const form.
 */
#pragma once
#include "Tarnwell.Diagrams/collections/IntrusiveCollection.h"
#include "Tarnwell.Diagrams/graphs/Node.h"

namespace Tarnwell::Diagrams::Graphs {

// The four membership lists of a graph, each over its own link fields of the node.
struct NodeListAccess {
    static NodeLinks& Links(Node& n) { return n.NodeLink(); }
    static const NodeLinks& Links(const Node& n) { return n.NodeLink(); }
};
struct SelectedNodeListAccess {
    static NodeLinks& Links(Node& n) { return n.SelectedNodeLink(); }
    static const NodeLinks& Links(const Node& n) { return n.SelectedNodeLink(); }
};
struct PrototypeListAccess {
    static NodeLinks& Links(Node& n) { return n.PrototypeLink(); }
    static const NodeLinks& Links(const Node& n) { return n.PrototypeLink(); }
};
// Each list needs an access type of its own: two lists sharing one would overwrite each other's
// links in a node that is in both.
struct SelectedPrototypeListAccess {
    static NodeLinks& Links(Node& n) { return n.SelectedPrototypeLink(); }
    static const NodeLinks& Links(const Node& n) { return n.SelectedPrototypeLink(); }
};

using NodeList = Collections::IntrusiveList<Node, NodeListAccess>;
using SelectedNodeList = Collections::IntrusiveList<Node, SelectedNodeListAccess>;
using PrototypeList = Collections::IntrusiveList<Node, PrototypeListAccess>;
using SelectedPrototypeList = Collections::IntrusiveList<Node, SelectedPrototypeListAccess>;
using NodeIterator = Collections::IntrusiveCollection<Node>::Iterator;

}  // namespace Tarnwell::Diagrams::Graphs
