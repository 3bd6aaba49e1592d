#pragma once
#include <memory>
#include <string>

#include "Tarnwell.Diagrams/graphs/NodeRangeEventArgs.h"
#include "Tarnwell.Diagrams/xml/XmlReaderModule.h"

namespace Tarnwell::Diagrams::Graphs {

// The factory of one node kind, known by the kind's qualified name: what diagram files store
// for a node. Factories live as long as the program; their nodes refer to them.
class NodeFactory {
public:
    virtual ~NodeFactory() = default;

    virtual const std::string& QualifiedName() const = 0;
    // A node of the kind with the id and no contents set up, in no graph.
    virtual NodePtr UnsafeCreate(const std::string& id) = 0;
    // A node with a fresh id and its initial contents.
    virtual NodePtr Create();
    // A node with exactly this id and its initial contents.
    virtual NodePtr Create(const std::string& id);
    // A node with a fresh id and the contents of a node of this kind; no relations, no graph.
    NodePtr Copy(const Node& source);
    // Readers of a node element of this kind: the node with the stored id, or, from an older
    // diagram, with a fresh id and the stored one as its legacy id; its contents read over its
    // initial ones. The node is in no graph.
    Xml::XmlReaderOf<NodePtr> Read();
    Xml::XmlReaderOf<NodePtr> ReadLegacy();
};

}  // namespace Tarnwell::Diagrams::Graphs
