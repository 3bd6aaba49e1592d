#pragma once
#include <span>
#include <vector>

#include "Tarnwell.Diagrams/graphs/NodeLists.h"

namespace Tarnwell::Diagrams::Graphs {

class Graph;

// The prototypes: nodes under construction, which live in the graph but are not part of the
// diagram. Nothing about them is logged.
class PrototypeCollection {
public:
    explicit PrototypeCollection(Graph& graph) : graph_(graph) {}
    PrototypeCollection(const PrototypeCollection&) = delete;
    PrototypeCollection& operator=(const PrototypeCollection&) = delete;

    bool Contains(const Node& node) const;
    std::size_t Count() const;
    void CopyTo(std::span<NodePtr> array, std::size_t index) const;
    NodeIterator begin() const;
    std::default_sentinel_t end() const { return {}; }
    bool IsReadOnly() const { return false; }

    void Add(const NodePtr& node) { AddRange({node}); }
    void AddRange(const NodeRange& prototypes);
    void AddGraph(const NodeRange& prototypes, const std::vector<Relation>& relations);
    bool Remove(Node& node);
    void RemoveRange(const NodeRange& prototypes);
    void RemoveGraph(const NodeRange& prototypes);
    void Clear();

private:
    Graph& graph_;
};

}  // namespace Tarnwell::Diagrams::Graphs
