#pragma once

namespace Tarnwell::Diagrams::Graphs {

class Node;
class Relation;

// The two questions of a relation walk.
class ITracer {
public:
    virtual ~ITracer() = default;
    // Visit the node; false ends the walk there.
    virtual bool Trace(Node& node) = 0;
    // Follow this relation of the node to its other end.
    virtual bool Trace(Node& node, const Relation& relation) = 0;
};

}  // namespace Tarnwell::Diagrams::Graphs
