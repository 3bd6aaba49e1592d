#pragma once
#include <span>
#include <vector>

#include "Tarnwell.Diagrams/graphs/GraphNodeCollection.h"

namespace Tarnwell::Diagrams::Graphs {

class Graph;

// The prototypes: nodes under construction, which live in the graph but are not part of the
// diagram. Nothing about them is logged.
class PrototypeCollection final : public GraphNodeCollection {
public:
    explicit PrototypeCollection(Graph& graph);

    bool Contains(const Node& node) const;

    void Add(const NodePtr& node) { AddRange({node}); }
    void AddRange(const NodeRange& prototypes);
    void AddGraph(const NodeRange& prototypes, const std::vector<Relation>& relations);
    bool Remove(Node& node);
    void RemoveRange(const NodeRange& prototypes);
    void RemoveGraph(const NodeRange& prototypes);
    void Clear();
};

}  // namespace Tarnwell::Diagrams::Graphs
