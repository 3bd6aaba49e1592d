#pragma once
#include <span>

#include "Tarnwell.Diagrams/graphs/NodeLists.h"

namespace Tarnwell::Diagrams::Graphs {

class Graph;

// What the four collections of a graph share: reading the intrusive list they stand over.
class GraphNodeCollection {
public:
    GraphNodeCollection(const GraphNodeCollection&) = delete;
    GraphNodeCollection& operator=(const GraphNodeCollection&) = delete;

    std::size_t Count() const { return list_.Count(); }
    void CopyTo(std::span<NodePtr> array, std::size_t index) const { list_.CopyTo(array, index); }
    NodeIterator begin() const { return list_.begin(); }
    std::default_sentinel_t end() const { return {}; }
    bool IsReadOnly() const { return false; }

protected:
    GraphNodeCollection(Graph& graph, const Collections::IntrusiveCollection<Node>& list)
        : graph_(graph), list_(list) {}
    ~GraphNodeCollection() = default;
    // The members now, for operations that change the list.
    NodeRange Snapshot() const { return list_.ToVector(); }

    Graph& graph_;

private:
    const Collections::IntrusiveCollection<Node>& list_;
};

// The selected regular nodes or the selected prototypes. Selection changes are never logged.
class SelectionCollection : public GraphNodeCollection {
public:
    // A node of this graph's kind of membership whose selected flag is set.
    bool Contains(const Node& node) const;
    // The nodes must be unselected members of the graph: callers check the selected flag first.
    void AddRange(const NodeRange& nodes);
    void RemoveSeq(const NodeRange& nodes);
    void Add(const NodePtr& node) { AddRange({node}); }
    bool Remove(Node& node);
    void Clear();

protected:
    using Trigger = void (Graph::*)(NodeRangeEventArgs&);
    SelectionCollection(Graph& graph, const Collections::IntrusiveCollection<Node>& list, bool prototypes,
                        Trigger added, Trigger removed)
        : GraphNodeCollection(graph, list), prototypes_(prototypes), added_(added), removed_(removed) {}
    ~SelectionCollection() = default;

private:
    bool prototypes_;
    Trigger added_;
    Trigger removed_;
};

}  // namespace Tarnwell::Diagrams::Graphs
