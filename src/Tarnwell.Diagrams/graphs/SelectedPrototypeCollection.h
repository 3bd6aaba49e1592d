#pragma once
#include <span>

#include "Tarnwell.Diagrams/graphs/NodeLists.h"

namespace Tarnwell::Diagrams::Graphs {

class Graph;

// The selected prototypes.
class SelectedPrototypeCollection {
public:
    explicit SelectedPrototypeCollection(Graph& graph) : graph_(graph) {}
    SelectedPrototypeCollection(const SelectedPrototypeCollection&) = delete;
    SelectedPrototypeCollection& operator=(const SelectedPrototypeCollection&) = delete;

    bool Contains(const Node& node) const;
    std::size_t Count() const;
    void CopyTo(std::span<NodePtr> array, std::size_t index) const;
    NodeIterator begin() const;
    std::default_sentinel_t end() const { return {}; }
    bool IsReadOnly() const { return false; }

    void AddRange(const NodeRange& nodes);
    void RemoveSeq(const NodeRange& nodes);
    void Add(const NodePtr& node) { AddRange({node}); }
    bool Remove(Node& node);
    void Clear();

private:
    Graph& graph_;
};

}  // namespace Tarnwell::Diagrams::Graphs
