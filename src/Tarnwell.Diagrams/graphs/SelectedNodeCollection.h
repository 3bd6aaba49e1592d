#pragma once
#include <span>

#include "Tarnwell.Diagrams/cascade/CopyResult.h"
#include "Tarnwell.Diagrams/graphs/NodeLists.h"

namespace Tarnwell::Diagrams::Graphs {

class Graph;

// The selected regular nodes. Selection changes are never logged.
class SelectedNodeCollection {
public:
    explicit SelectedNodeCollection(Graph& graph) : graph_(graph) {}
    SelectedNodeCollection(const SelectedNodeCollection&) = delete;
    SelectedNodeCollection& operator=(const SelectedNodeCollection&) = delete;

    bool Contains(const Node& node) const;
    std::size_t Count() const;
    void CopyTo(std::span<NodePtr> array, std::size_t index) const;
    NodeIterator begin() const;
    std::default_sentinel_t end() const { return {}; }
    bool IsReadOnly() const { return false; }

    // The nodes must be unselected regular nodes of the graph.
    void AddRange(const NodeRange& nodes);
    void RemoveSeq(const NodeRange& nodes);
    void Add(const NodePtr& node) { AddRange({node}); }
    bool Remove(Node& node);
    void Clear();
    // Deletes the selection with cascade.
    void Delete();
    CopyResult Copy();

private:
    Graph& graph_;
};

}  // namespace Tarnwell::Diagrams::Graphs
