/*
 * Moves batches of nodes into and out of a graph, as regular nodes, prototypes or selected
 * members, by wiring their relations and raising the graph's range triggers in a fixed order.
 * Relations are split into internal ones, with both ends in the batch, and crossing ones; internal
 * ones are wired and unwired while the batch is outside the graph, crossing ones while it is
 * inside. AddRange, AddGraph and RemoveGraph of regular nodes run in an operation scope and log
 * one outer operation, which the prototype and selection counterparts do not do here. Removal with
 * dependents is handed to DeletingManager and copying to CopyingManager.
 */
#include <algorithm>
#include <stdexcept>

#include "Tarnwell.Diagrams/cascade/CopyingManager.h"
#include "Tarnwell.Diagrams/cascade/DeletingManager.h"
#include "Tarnwell.Diagrams/changes/NodeRangeOperations.h"
#include "Tarnwell.Diagrams/changes/RelationOperations.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/graphs/GraphScopes.h"
#include "platform/InvalidOperationException.h"
#include "platform/ProbedSlots.h"

namespace Tarnwell::Diagrams::Graphs {

using Operations::OperationLevel;

namespace {

// Raised when a batch contradicts itself: relations without nodes, a relation with no end in the
// batch, or an internal relation whose end still logs.
[[noreturn]] void InvalidOperation() {
    throw InvalidOperationException("Operation is not valid due to the current state of the object.");
}

// The nodes of one batch for the duration of a call, so that membership in the batch is a
// look-up, never a search: their addresses in one probed array, built with one allocation
// however large the batch.
class BatchMarker {
public:
    explicit BatchMarker(const NodeRange& nodes) {
        marked_.Reserve(nodes.size());
        for (const NodePtr& n : nodes) marked_.Insert(n.get());
    }
    // Indicator hands out a function that points at this very marker, so the marker stays where it
    // was built.
    BatchMarker(const BatchMarker&) = delete;
    BatchMarker& operator=(const BatchMarker&) = delete;

    bool Marked(const Node& n) const { return marked_.Contains(&n); }
    // The function refers to this marker and must not be called after the marker is gone; the
    // callers keep the marker in a local until the delete call returns.
    NodeIndicator Indicator() const {
        return [this](Node& n) { return Marked(n); };
    }

private:
    AddressSet marked_;
};

// Every relation of the nodes whose source is the node itself or a node outside the batch,
// each once (a relation of a node to itself sits twice in its list).
std::vector<Relation> CollectRelations(const NodeRange& nodes, const std::function<bool(const Node&)>& inBatch) {
    std::vector<Relation> out;
    for (const NodePtr& n : nodes) {
        const std::size_t start = out.size();
        for (const Relation& r : n->Relations()) {
            // With A and B in the batch, A->B sits in both lists: it is taken from A's and skipped
            // in B's, because its source is another batch node. X->A with X outside is taken from
            // A's list, the only batch list that has it.
            if (&r.Source() != n.get() && inBatch(r.Source())) continue;
            // The second copy of a self relation can only follow the first within the same node's
            // run, so the search begins at start and not at the front of the whole result.
            if (&r.Source() == &r.Target() &&
                std::find(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), r) != out.end())
                continue;
            out.push_back(r);
        }
    }
    return out;
}

// Whether each relation is inside the batch (else it crosses it); every relation must touch a
// node of the batch.
std::vector<char> Classify(const BatchMarker& mark, const std::vector<Relation>& relations) {
    // The result runs parallel to relations. For a batch of A and B, A->B gives 1 and A->X gives
    // 0, while X->Y raises the error.
    std::vector<char> internal;
    internal.reserve(relations.size());
    for (const Relation& r : relations) {
        const bool s = mark.Marked(r.Source()), t = mark.Marked(r.Target());
        if (!s && !t) InvalidOperation();
        internal.push_back(s && t);
    }
    return internal;
}

// The two lists grow together: internal[i] speaks of relations[i].
struct BatchRelations {
    std::vector<Relation> relations;
    std::vector<char> internal;
};

// CollectRelations over a marked batch, telling the relations inside it from the crossing ones.
BatchRelations CollectBatchRelations(const NodeRange& nodes, const BatchMarker& mark) {
    BatchRelations out;
    for (const NodePtr& n : nodes) {
        const std::size_t start = out.relations.size();
        for (const Relation& r : n->Relations()) {
            const bool fromHere = &r.Source() == n.get();
            const Node& other = fromHere ? r.Target() : r.Source();
            // One look-up of the other end decides both whether to keep the relation and whether
            // it is internal; this node is known to be in the batch. A->B is kept from A's list
            // with internal 1, and dropped from B's list because A is marked; X->A is kept with
            // internal 0.
            const bool otherMarked = &other == n.get() || mark.Marked(other);
            if (!fromHere && otherMarked) continue;
            if (&r.Source() == &r.Target() &&
                std::find(out.relations.begin() + static_cast<std::ptrdiff_t>(start), out.relations.end(), r) !=
                    out.relations.end())
                continue;
            out.relations.push_back(r);
            out.internal.push_back(otherMarked);
        }
    }
    return out;
}

// The batch as one outer operation, while the graph logs at the outer level.
void LogGraph(Graph& graph, NodeOuterGraphOp kind, const NodeRange& nodes, const std::vector<Relation>& relations) {
    if (graph.IsLogging(OperationLevel::OuterLevel))
        graph.Log(std::make_shared<NodeOuterGraphOpSourceOperation>(kind, nodes, relations, graph));
}

// A relation inside a batch, which the graph does not hear of, logged explicitly.
void LogInternalRelation(Graph& graph, const Relation& r, RelationOp kind) {
    // A node logs only as a regular node of a graph, so this check holds the callers to their
    // order: before the batch is added, or after it is removed. An end that still logged could
    // report the same relation a second time.
    if (r.Source().IsLogging(OperationLevel::OuterLevel) || r.Target().IsLogging(OperationLevel::OuterLevel))
        InvalidOperation();
    if (graph.IsLogging(OperationLevel::OuterLevel))
        graph.Log(std::make_shared<RelationOpSourceOperation>(r, kind, false, true));
}

NodeRange Keep(const NodeRange& nodes, const std::function<bool(const Node&)>& contains) {
    NodeRange kept;
    kept.reserve(nodes.size());
    for (const NodePtr& n : nodes)
        if (contains(*n)) kept.push_back(n);
    return kept;
}

}  // namespace

// NodeCollection

NodeCollection::NodeCollection(Graph& graph) : GraphNodeCollection(graph, graph.nodeList_) {}

bool NodeCollection::Contains(const Node& node) const { return !node.IsPrototype() && node.GetGraph() == &graph_; }

void NodeCollection::AddRange(const NodeRange& nodes) {
    // An empty range opens no scope and logs nothing, so no empty operation arises.
    if (nodes.empty()) return;
    OperationScope operation(graph_, GraphMessage::AddingNodeRange);
    LogGraph(graph_, NodeOuterGraphOp::AddGraph, nodes, {});
    {
        // The batch has just been logged as a whole, so the inner level is suspended while the
        // triggers handle its nodes.
        SuspensionScope inner(graph_, OperationLevel::InnerLevel);
        NodeRangeEventArgs args(nodes);
        graph_.TriggerNodeRangeLoaded(args);
        graph_.TriggerNodeRangeAdded(args);
    }
    operation.Complete();
}

void NodeCollection::AddGraph(const NodeRange& nodes, const std::vector<Relation>& relations) {
    if (relations.empty()) return AddRange(nodes);
    // This and Classify come before the operation scope, so a malformed batch is refused before
    // anything is logged or any node has joined.
    if (nodes.empty()) InvalidOperation();
    BatchMarker mark(nodes);
    const std::vector<char> internal = Classify(mark, relations);
    OperationScope operation(graph_, GraphMessage::AddingNodeGraph);
    LogGraph(graph_, NodeOuterGraphOp::AddGraph, nodes, relations);
    {
        SuspensionScope inner(graph_, OperationLevel::InnerLevel);
        NodeRangeEventArgs args(nodes);
        graph_.TriggerNodeRangeLoaded(args);
        // Unrelated is raised before the first relation is touched and Related after the last one,
        // so the pair brackets all the wiring. RemoveGraph keeps the same bracket.
        graph_.TriggerNodeRangeUnrelated(args);
        // Relations inside the batch are wired while the nodes are outside the graph.
        for (std::size_t i = 0; i < relations.size(); ++i) {
            if (!internal[i]) continue;
            const Relation& r = relations[i];
            LogInternalRelation(graph_, r, RelationOp::AddRelation);
            r.Source().Relations().Add(r);
        }
        // This step divides the two loops: a relation's ends must both be in no graph or in the
        // same one, so crossing relations can be wired only once the batch has joined.
        graph_.TriggerNodeRangeAdded(args);
        // Crossing relations reach the graph through its relation events.
        for (std::size_t i = 0; i < relations.size(); ++i)
            if (!internal[i]) relations[i].Source().Relations().Add(relations[i]);
        graph_.TriggerNodeRangeRelated(args);
    }
    operation.Complete();
}

void NodeCollection::AddGraph(const NodeRange& nodes, const std::vector<Relation>& relations,
                              const std::vector<DanglingRelation>& exclusion) {
    if (exclusion.empty()) return AddGraph(nodes, relations);
    OperationScope operation(graph_, GraphMessage::AddingNodeGraph);
    graph_.Prototypes().AddGraph(nodes, relations);
    for (const DanglingRelation& d : exclusion) {
        // A dangling relation has exactly one end.
        if ((d.Source != nullptr) == (d.Target != nullptr)) throw std::runtime_error("Invalid relation.");
        // When the rule says the present end falls with its missing partner, that end is removed
        // together with what depends on it. A node named by two dangling relations may already be
        // gone by the second; Remove then returns false and changes nothing.
        if (DeletingTracer::Delete(d.Descriptor, d.Source.get(), d.Target.get()))
            graph_.Prototypes().Remove(d.Source ? *d.Source : *d.Target);
    }
    // Nodes dropped in the loop have no graph any more, and AddPrototypeRange would raise an error
    // for them. If none are left, the calls below it end at their empty checks.
    graph_.Nodes().AddPrototypeRange(Keep(nodes, [](const Node& n) { return n.GetGraph() != nullptr; }));
    operation.Complete();
}

namespace {

// Visits every node the walk reaches and follows every relation.
class NormalizingTracer final : public ITracer {
public:
    bool Trace(Node& node) override {
        // The list owns the nodes, which keeps them alive between leaving the prototypes and
        // joining the regular nodes.
        traced.push_back(node.shared_from_this());
        node.TriggerNormalizing(EventArgs::Empty());
        return true;
    }
    bool Trace(Node&, const Relation&) override { return true; }
    NodeRange traced;
};

}  // namespace

void NodeCollection::AddPrototypeRange(const NodeRange& prototypes) {
    // The whole range is checked before the scope opens, so one wrong node stops the call with
    // nothing changed.
    for (const NodePtr& p : prototypes)
        if (!graph_.Prototypes().Contains(*p)) throw std::runtime_error("Prototype required");
    OperationScope operation(graph_, GraphMessage::NormalizingNodeRange);
    NormalizingTracer tracer;
    // If P is given and has a relation to the prototype Q, both are traced and normalized
    // together. A regular node N related to P is not reached, as the walk never crosses over; that
    // relation later joins as a crossing one.
    Node::Trace(prototypes, tracer);
    const NodeRange& traced = tracer.traced;
    // Collected while the nodes are still prototypes and still wired, since AddGraph wires the
    // relations anew from this list. The prototype flag can serve as the batch test because the
    // walk has reached every prototype related to the batch.
    std::vector<Relation> relations = CollectRelations(traced, [](const Node& n) { return n.IsPrototype(); });
    for (const NodePtr& n : traced) n->TriggerNormalized(EventArgs::Empty());
    graph_.Prototypes().RemoveRange(traced);
    graph_.Nodes().AddGraph(traced, relations);
    operation.Complete();
}

bool NodeCollection::Remove(Node& node) {
    if (!Contains(node)) return false;
    RemoveRange({node.shared_from_this()});
    return true;
}

void NodeCollection::RemoveRange(const NodeRange& nodes) {
    NodeRange kept = Keep(nodes, [this](const Node& n) { return Contains(n); });
    if (kept.empty()) return;
    // The marker is built from the filtered nodes, so the indicator answers for exactly the nodes
    // handed to the delete call.
    BatchMarker mark(kept);
    DeletingManager::Delete(graph_, kept, mark.Indicator(), false);
}

// Unlike RemoveRange, this neither filters the nodes by Contains nor extends the batch to
// dependents.
void NodeCollection::RemoveGraph(const NodeRange& nodes) {
    if (nodes.empty()) return;
    BatchMarker mark(nodes);
    // The relations are copied out first because the loops below change the very lists they come
    // from.
    const BatchRelations batch = CollectBatchRelations(nodes, mark);
    const std::vector<Relation>& relations = batch.relations;
    OperationScope operation(graph_, GraphMessage::RemovingNodeGraph);
    LogGraph(graph_, NodeOuterGraphOp::RemoveGraph, nodes, relations);
    {
        SuspensionScope inner(graph_, OperationLevel::InnerLevel);
        NodeRangeEventArgs args(nodes);
        graph_.TriggerNodeRangeUnrelated(args);
        // Crossing relations go while the nodes are in the graph, which hears of them.
        for (std::size_t i = 0; i < relations.size(); ++i)
            if (!batch.internal[i]) relations[i].Source().Relations().Remove(relations[i]);
        // From here on the nodes no longer log, which LogInternalRelation requires for the
        // internal relations removed next.
        graph_.TriggerNodeRangeRemoved(args);
        for (std::size_t i = 0; i < relations.size(); ++i) {
            if (!batch.internal[i]) continue;
            const Relation& r = relations[i];
            LogInternalRelation(graph_, r, RelationOp::RemoveRelation);
            r.Source().Relations().Remove(r);
        }
        graph_.TriggerNodeRangeRelated(args);
        graph_.TriggerNodeRangeUnloaded(args);
    }
    operation.Complete();
}

void NodeCollection::Clear() { RemoveGraph(Snapshot()); }

// The unselected nodes are gathered first and selected as one range, so the selection trigger runs
// once. When everything is already selected the range is empty and AddRange returns without
// raising it.
void NodeCollection::Select() {
    const NodeList& list = graph_.InternalNodes();
    std::vector<Node*> members = list.Members();
    NodeRange unselected;
    unselected.reserve(members.size());
    for (Node* n : members)
        if (!n->IsSelected()) unselected.push_back(list.Reference(*n));
    graph_.SelectedNodes().AddRange(unselected);
}

CopyResult NodeCollection::Copy() {
    return CopyingManager::Copy(Snapshot(), [](Node&) { return true; });
}

// SelectionCollection

bool SelectionCollection::Contains(const Node& node) const {
    // One class serves both selections: prototypes_ tells which kind this one holds, so a selected
    // prototype is not found in the selected regular nodes.
    return node.IsPrototype() == prototypes_ && node.IsSelected() && node.GetGraph() == &graph_;
}

// The range goes to the trigger unfiltered, including nodes that are already selected; Select
// leaves those out beforehand.
void SelectionCollection::AddRange(const NodeRange& nodes) {
    if (nodes.empty()) return;
    NodeRangeEventArgs args(nodes);
    (graph_.*added_)(args);
}

void SelectionCollection::RemoveSeq(const NodeRange& nodes) {
    if (nodes.empty()) return;
    NodeRangeEventArgs args(nodes);
    (graph_.*removed_)(args);
}

bool SelectionCollection::Remove(Node& node) {
    if (!Contains(node)) return false;
    RemoveSeq({node.shared_from_this()});
    return true;
}

void SelectionCollection::Clear() { RemoveSeq(Snapshot()); }

SelectedNodeCollection::SelectedNodeCollection(Graph& graph)
    : SelectionCollection(graph, graph.selectedNodeList_, false, &Graph::TriggerSelectedNodeRangeAdded,
                          &Graph::TriggerSelectedNodeRangeRemoved) {}

// Deletes through the regular nodes, so dependents outside the selection go too. The snapshot
// keeps the range steady while nodes leave the selection.
void SelectedNodeCollection::Delete() { graph_.Nodes().RemoveRange(Snapshot()); }

CopyResult SelectedNodeCollection::Copy() {
    // The selected flag itself acts as the membership test, so no marker is built.
    return CopyingManager::Copy(Snapshot(), [](Node& n) { return n.IsSelected(); });
}

SelectedPrototypeCollection::SelectedPrototypeCollection(Graph& graph)
    : SelectionCollection(graph, graph.selectedPrototypeList_, true, &Graph::TriggerSelectedPrototypeRangeAdded,
                          &Graph::TriggerSelectedPrototypeRangeRemoved) {}

// PrototypeCollection

PrototypeCollection::PrototypeCollection(Graph& graph) : GraphNodeCollection(graph, graph.prototypeList_) {}

bool PrototypeCollection::Contains(const Node& node) const {
    return node.IsPrototype() && node.GetGraph() == &graph_;
}

void PrototypeCollection::AddRange(const NodeRange& prototypes) {
    if (prototypes.empty()) return;
    NodeRangeEventArgs args(prototypes);
    // Becoming a prototype comes before loading and joining, as a prototype does not log to the
    // graph; RemoveGraph undoes this step last for the same reason.
    graph_.TriggerNodeRangePrototyped(args);
    graph_.TriggerPrototypeRangeLoaded(args);
    graph_.TriggerPrototypeRangeAdded(args);
}

void PrototypeCollection::AddGraph(const NodeRange& prototypes, const std::vector<Relation>& relations) {
    if (relations.empty()) return AddRange(prototypes);
    if (prototypes.empty()) InvalidOperation();
    BatchMarker mark(prototypes);
    const std::vector<char> internal = Classify(mark, relations);
    NodeRangeEventArgs args(prototypes);
    graph_.TriggerNodeRangePrototyped(args);
    graph_.TriggerPrototypeRangeLoaded(args);
    graph_.TriggerPrototypeRangeUnrelated(args);
    for (std::size_t i = 0; i < relations.size(); ++i)
        if (internal[i]) relations[i].Source().Relations().Add(relations[i]);
    graph_.TriggerPrototypeRangeAdded(args);
    for (std::size_t i = 0; i < relations.size(); ++i)
        if (!internal[i]) relations[i].Source().Relations().Add(relations[i]);
    graph_.TriggerPrototypeRangeRelated(args);
}

bool PrototypeCollection::Remove(Node& node) {
    if (!Contains(node)) return false;
    RemoveRange({node.shared_from_this()});
    return true;
}

void PrototypeCollection::RemoveRange(const NodeRange& prototypes) {
    NodeRange kept = Keep(prototypes, [this](const Node& n) { return Contains(n); });
    if (kept.empty()) return;
    BatchMarker mark(kept);
    // The same call as for regular nodes, with the last argument true for prototypes.
    DeletingManager::Delete(graph_, kept, mark.Indicator(), true);
}

void PrototypeCollection::RemoveGraph(const NodeRange& prototypes) {
    if (prototypes.empty()) return;
    BatchMarker mark(prototypes);
    const BatchRelations batch = CollectBatchRelations(prototypes, mark);
    const std::vector<Relation>& relations = batch.relations;
    NodeRangeEventArgs args(prototypes);
    graph_.TriggerPrototypeRangeUnrelated(args);
    for (std::size_t i = 0; i < relations.size(); ++i)
        if (!batch.internal[i]) relations[i].Source().Relations().Remove(relations[i]);
    // Mirrors AddGraph: crossing relations are already gone, and internal ones are unwired only
    // after the batch has left.
    graph_.TriggerPrototypeRangeRemoved(args);
    for (std::size_t i = 0; i < relations.size(); ++i)
        if (batch.internal[i]) relations[i].Source().Relations().Remove(relations[i]);
    graph_.TriggerPrototypeRangeRelated(args);
    graph_.TriggerPrototypeRangeUnloaded(args);
    graph_.TriggerNodeRangeUnprototyped(args);
}

void PrototypeCollection::Clear() { RemoveGraph(Snapshot()); }

}  // namespace Tarnwell::Diagrams::Graphs
