#pragma once
#include <span>
#include <vector>

#include "Tarnwell.Diagrams/cascade/CopyResult.h"
#include "Tarnwell.Diagrams/graphs/DanglingRelation.h"
#include "Tarnwell.Diagrams/graphs/GraphNodeCollection.h"

namespace Tarnwell::Diagrams::Graphs {

class Graph;

// The regular nodes of a graph: the only public way to add and remove them. A batch of nodes
// with its relations joins or leaves as one operation; relations inside the batch are wired
// while the nodes are outside the graph, crossing ones while they are inside, so that the graph
// hears of each crossing relation once.
class NodeCollection final : public GraphNodeCollection {
public:
    explicit NodeCollection(Graph& graph);

    // Not a prototype, and in this graph.
    bool Contains(const Node& node) const;

    // Nodes without relations, as one operation.
    void AddRange(const NodeRange& nodes);
    // Nodes with their relations, as one operation; every relation must touch a node of the
    // batch. Without relations it is AddRange.
    void AddGraph(const NodeRange& nodes, const std::vector<Relation>& relations);
    // The same when some relations lost a partner: the nodes join as prototypes, those that the
    // relation rules drop with the missing partner leave again, and the rest are normalized.
    void AddGraph(const NodeRange& nodes, const std::vector<Relation>& relations,
                  const std::vector<DanglingRelation>& exclusion);
    // Turns prototypes of this graph, with every prototype related to them, into regular nodes.
    void AddPrototypeRange(const NodeRange& prototypes);
    void Add(const NodePtr& node) { AddRange({node}); }
    // False, with nothing changed, for a node this collection does not hold.
    bool Remove(Node& node);
    // Deletes the contained ones among the nodes, with everything that depends on them.
    void RemoveRange(const NodeRange& nodes);
    // Removes exactly the nodes with their relations, as one operation.
    void RemoveGraph(const NodeRange& nodes);
    void Clear();
    // Selects every node that is not selected, in list order.
    void Select();
    // Copies of all nodes and of the relations among them, in no graph.
    CopyResult Copy();
};

}  // namespace Tarnwell::Diagrams::Graphs
