#pragma once
#include <memory>
#include <string>

#include "Tarnwell.Diagrams/graphs/NodeRangeEventArgs.h"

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
};

}  // namespace Tarnwell::Diagrams::Graphs
