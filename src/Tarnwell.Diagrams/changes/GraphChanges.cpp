/*
 * Records changes of a graph so that they can be undone and redone. A source operation holds the
 * live graph, nodes or relation; its CreateUndoable takes a reference on each element involved and
 * returns an undoable operation that keeps only ids and plain values. Undo and redo look the
 * elements up again by id in the context and repeat the change or its reverse. The references keep
 * removed elements within reach, and Dispose gives them back, so each kind must release just what
 * its CreateUndoable took.
 */
#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "Tarnwell.Diagrams/changes/GraphPropertyOperations.h"
#include "Tarnwell.Diagrams/changes/NodeRangeOperations.h"
#include "Tarnwell.Diagrams/changes/RelationOperations.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/operations/OperationContext.h"
#include "platform/NumberText.h"

namespace Tarnwell::Diagrams::Graphs {

using Operations::IOperationContext;
using Operations::OperationElementDictionary;
using Operations::OperationLevel;
using Operations::OperationMode;
using Operations::UndoableOperationPtr;
namespace Module = Operations::OperationContextModule;

namespace {

// References taken one after the other for a new undoable operation; when one fails, those
// already taken are released again and the error goes on.
class ReferenceBatch {
public:
    explicit ReferenceBatch(IOperationContext& context) : context_(context) {}
    ~ReferenceBatch() {
        if (committed_) return;
        for (auto it = ids_.rbegin(); it != ids_.rend(); ++it) {
            // Swallowed, because this destructor may run while another exception is on its way,
            // and a second one leaving it would end the program.
            try {
                context_.RemoveReference(**it);
            } catch (...) {
            }
        }
    }
    ReferenceBatch(const ReferenceBatch&) = delete;
    ReferenceBatch& operator=(const ReferenceBatch&) = delete;

    void Add(const std::string& id, Operations::OperationElementPtr element) {
        context_.AddReference(id, std::move(element));
        // Noted only after AddReference has returned, so a reference that failed is not released.
        // The address is stored and not a copy, so the id string must outlive the batch.
        ids_.push_back(&id);
    }
    // From here on the undoable operation owns the references and releases them in its Dispose.
    void Commit() { committed_ = true; }

private:
    IOperationContext& context_;
    std::vector<const std::string*> ids_;
    bool committed_ = false;
};

// Releases the references of a disposed operation: its graph first, then its nodes.
void Release(IOperationContext& context, const std::string* graphId, const std::vector<std::string>& ids) {
    if (graphId) context.RemoveReference(*graphId);
    for (const std::string& id : ids) context.RemoveReference(id);
}

Graph& FindGraph(const OperationElementDictionary& dictionary, const std::string& id) {
    auto* graph = dynamic_cast<Graph*>(Module::Find(dictionary, id).get());
    // A null result and an element that is not a graph end in the same error, since the cast gives
    // null for both.
    if (!graph) throw std::runtime_error("Invalid element id.");
    return *graph;
}

NodePtr FindNode(const OperationElementDictionary& dictionary, const std::string& id) {
    auto node = std::dynamic_pointer_cast<Node>(Module::Find(dictionary, id));
    if (!node) throw std::runtime_error("Invalid element id.");
    return node;
}

// Keeps the order of the nodes, on which the recorded positions rely: entry i of both lists means
// the same node.
std::vector<std::string> IdsOf(const NodeRange& nodes) {
    std::vector<std::string> ids;
    ids.reserve(nodes.size());
    for (const NodePtr& n : nodes) ids.push_back(n->Id());
    return ids;
}

std::string Count(std::size_t n, const char* what) {
    return NumberText::ToString(static_cast<std::int64_t>(n)) + " " + what;
}

}  // namespace

std::string ToString(NodeInnerRangeOp op) {
    switch (op) {
        case NodeInnerRangeOp::LoadRange: return "LoadRange";
        case NodeInnerRangeOp::UnloadRange: return "UnloadRange";
        case NodeInnerRangeOp::AddRange: return "AddRange";
        case NodeInnerRangeOp::RemoveRange: return "RemoveRange";
        case NodeInnerRangeOp::RelateRange: return "RelateRange";
        case NodeInnerRangeOp::UnrelateRange: return "UnrelateRange";
    }
    return "";
}

std::string ToString(NodeOuterGraphOp op) { return op == NodeOuterGraphOp::AddGraph ? "AddGraph" : "RemoveGraph"; }

std::string ToString(RelationOp op) { return op == RelationOp::AddRelation ? "AddRelation" : "RemoveRelation"; }

// Inner range steps

UndoableOperationPtr NodeInnerRangeOpSourceOperation::CreateUndoable(IOperationContext& context) {
    ReferenceBatch batch(context);
    batch.Add(graph_.Id(), graph_.SharedElement());
    for (const NodePtr& n : nodes_) batch.Add(n->Id(), n);
    // Built while the batch is still uncommitted, so that a failure here releases every reference
    // taken above.
    auto op = std::make_unique<NodeInnerRangeOpUndoableOperation>(kind_, IdsOf(nodes_), graph_.Id(), context);
    batch.Commit();
    return op;
}

std::string NodeInnerRangeOpSourceOperation::ToString() const {
    return "NodeInnerRangeOp " + Graphs::ToString(kind_) + " (" + Count(nodes_.size(), "nodes") + ")";
}

void NodeInnerRangeOpUndoableOperation::Undo(OperationLevel, OperationMode) { Replay(false); }
void NodeInnerRangeOpUndoableOperation::Redo(OperationLevel, OperationMode) { Replay(true); }

void NodeInnerRangeOpUndoableOperation::Replay(bool redo) {
    Graph& graph = FindGraph(context_.ActiveElements(), graphId_);
    // A node that is not loaded is found only among the referenced elements.
    const bool loading = (kind_ == NodeInnerRangeOp::LoadRange) == redo &&
                         (kind_ == NodeInnerRangeOp::LoadRange || kind_ == NodeInnerRangeOp::UnloadRange);
    // Redoing LoadRange and undoing UnloadRange both load, so they search the referenced elements.
    // Undoing AddRange also passes the first comparison, but the second condition rules it out,
    // and its nodes are sought among the active elements.
    const OperationElementDictionary& from = loading ? context_.ReferencedElements() : context_.ActiveElements();
    NodeRange nodes;
    nodes.reserve(nodeIds_.size());
    for (const std::string& id : nodeIds_) nodes.push_back(FindNode(from, id));
    NodeRangeEventArgs args(std::move(nodes));
    // Each kind's trigger and the one that undoes it, in the order of the kinds.
    using Trigger = void (Graph::*)(NodeRangeEventArgs&);
    // The row is the numeric value of the kind, so a new or moved kind needs the same change here.
    // Column 0 is for redo and column 1 for undo: undoing RemoveRange raises NodeRangeAdded.
    static constexpr Trigger triggers[][2] = {
        {&Graph::TriggerNodeRangeLoaded, &Graph::TriggerNodeRangeUnloaded},
        {&Graph::TriggerNodeRangeUnloaded, &Graph::TriggerNodeRangeLoaded},
        {&Graph::TriggerNodeRangeAdded, &Graph::TriggerNodeRangeRemoved},
        {&Graph::TriggerNodeRangeRemoved, &Graph::TriggerNodeRangeAdded},
        {&Graph::TriggerNodeRangeRelated, &Graph::TriggerNodeRangeUnrelated},
        {&Graph::TriggerNodeRangeUnrelated, &Graph::TriggerNodeRangeRelated},
    };
    (graph.*triggers[static_cast<int>(kind_)][redo ? 0 : 1])(args);
}

std::string NodeInnerRangeOpUndoableOperation::ToString() const {
    return "NodeInnerRangeOp " + Graphs::ToString(kind_) + " (" + Count(nodeIds_.size(), "nodes") + ")";
}

void NodeInnerRangeOpUndoableOperation::Dispose(bool disposing) {
    // Gives back the references taken in CreateUndoable: one for the graph and one for each node
    // id.
    if (disposing) Release(context_, &graphId_, nodeIds_);
    UndoableOperation::Dispose(disposing);
}

// Outer node graphs

NodeOuterGraphOpSourceOperation::NodeOuterGraphOpSourceOperation(NodeOuterGraphOp kind, const NodeRange& nodes,
                                                                 const std::vector<Relation>& relations, Graph& graph)
    : kind_(kind), nodes_(nodes), relations_(relations), graph_(graph) {
    // Only a removal needs places to return to. They are read here from the live lists, so the
    // operation must be constructed before the nodes and relations are taken out.
    if (kind_ != NodeOuterGraphOp::RemoveGraph) return;
    std::unordered_map<const Node*, std::size_t> batch;
    for (std::size_t i = 0; i < nodes_.size(); ++i) batch.emplace(nodes_[i].get(), i);
    positions_.assign(nodes_.size(), NodeOuterGraphOpUndoableOperation::NoPosition);
    std::size_t index = 0, found = 0;
    // One pass over the linked list serves the whole batch and stops once all its nodes are found.
    // In a graph A, B, C, D with the batch D, B, the positions become 3, 1: they follow the batch
    // order, not the graph order. A node that is not in the list keeps NoPosition.
    for (const Node* n = graph_.InternalNodes().Start(); n && found < nodes_.size(); n = n->NodeLink().succ, ++index)
        if (auto it = batch.find(n); it != batch.end()) {
            positions_[it->second] = index;
            ++found;
        }
    relationPositions_.reserve(relations_.size());
    targetPositions_.reserve(relations_.size());
    auto position = [](std::ptrdiff_t i) {
        return i < 0 ? NodeOuterGraphOpUndoableOperation::NoPosition : static_cast<std::size_t>(i);
    };
    for (const Relation& r : relations_) {
        relationPositions_.push_back(position(r.Source().Relations().PositionOf(r)));
        // A relation of a node to itself has two entries in one list; the flag asks for the
        // second, which stands for the target side.
        targetPositions_.push_back(position(r.Target().Relations().PositionOf(r, &r.Source() == &r.Target())));
    }
}

UndoableOperationPtr NodeOuterGraphOpSourceOperation::CreateUndoable(IOperationContext& context) {
    ReferenceBatch batch(context);
    batch.Add(graph_.Id(), graph_.SharedElement());
    for (const NodePtr& n : nodes_) batch.Add(n->Id(), n);
    std::vector<RelationRecord> relations;
    relations.reserve(relations_.size());
    // Ids instead of node references, so that a replay can connect whichever nodes are found under
    // these ids at that time.
    for (const Relation& r : relations_) relations.push_back({r.Source().Id(), r.Target().Id(), r.Descriptor()});
    auto op = std::make_unique<NodeOuterGraphOpUndoableOperation>(kind_, IdsOf(nodes_), std::move(relations),
                                                                  graph_.Id(), context);
    // For AddGraph these lists are empty, which is why the replay checks their sizes before
    // reading an entry.
    op->SetPositions(positions_);
    op->SetRelationPositions(relationPositions_, targetPositions_);
    batch.Commit();
    return op;
}

std::string NodeOuterGraphOpSourceOperation::ToString() const {
    return "NodeOuterGraphOp " + Graphs::ToString(kind_) + " (" + Count(nodes_.size(), "nodes") + ", " +
           Count(relations_.size(), "relations") + ")";
}

NodeOuterGraphOpUndoableOperation::NodeOuterGraphOpUndoableOperation(NodeOuterGraphOp kind,
                                                                     std::vector<std::string> nodeIds,
                                                                     std::vector<RelationRecord> relations,
                                                                     std::string graphId, IOperationContext& context)
    : kind_(kind),
      nodeIds_(std::move(nodeIds)),
      relations_(std::move(relations)),
      graphId_(std::move(graphId)),
      context_(context) {
    // Checked: a batch too large for the count saturates instead of wrapping.
    const std::int64_t w = 20 * static_cast<std::int64_t>(nodeIds_.size()) + static_cast<std::int64_t>(relations_.size());
    // A node counts as much as 20 relations: 3 nodes and 4 relations weigh 64.
    weight_ = w > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(w);
}

void NodeOuterGraphOpUndoableOperation::Undo(OperationLevel, OperationMode) {
    if (kind_ == NodeOuterGraphOp::AddGraph) RemoveAgain();
    else AddAgain();
}

void NodeOuterGraphOpUndoableOperation::Redo(OperationLevel, OperationMode) {
    if (kind_ == NodeOuterGraphOp::AddGraph) AddAgain();
    else RemoveAgain();
}

void NodeOuterGraphOpUndoableOperation::AddAgain() {
    const OperationElementDictionary& active = context_.ActiveElements();
    // When the graph itself is not active there is nothing to add to; leaving here avoids the
    // error that the lookup would raise.
    if (active.count(graphId_) == 0) return;
    Graph& graph = FindGraph(active, graphId_);
    NodeRange nodes;
    std::unordered_map<std::string, NodePtr> table;
    std::vector<std::pair<std::size_t, NodePtr>> places;
    for (std::size_t i = 0; i < nodeIds_.size(); ++i) {
        const std::string& id = nodeIds_[i];
        // A node that is active already is not added twice, but it can still serve as the other
        // end of a relation below.
        if (active.count(id) != 0) continue;
        NodePtr n = FindNode(context_.ReferencedElements(), id);
        // Uses i and not the size of nodes, because skipped nodes would shift the two against each
        // other.
        if (i < positions_.size() && positions_[i] != NoPosition) places.emplace_back(positions_[i], n);
        nodes.push_back(n);
        table.emplace(id, std::move(n));
    }
    auto inTable = [&](const std::string& id) { return table.count(id) != 0; };
    auto known = [&](const std::string& id) { return inTable(id) || active.count(id) != 0; };
    auto nodeOf = [&](const std::string& id) -> NodePtr {
        auto it = table.find(id);
        return it != table.end() ? it->second : FindNode(active, id);
    };
    std::vector<Relation> relations;
    // Where each rebuilt relation stood, in its source's list (false) and its target's (true).
    struct RelationPlace {
        std::size_t place;
        Relation relation;
        bool onTarget;
    };
    std::vector<RelationPlace> relationPlaces;
    std::vector<DanglingRelation> dangling, danglingTargets;
    for (std::size_t k = 0; k < relations_.size(); ++k) {
        const RelationRecord& r = relations_[k];
        const bool s = inTable(r.SourceId), t = inTable(r.TargetId);
        // Neither end is coming back in this step, so the relation is not this replay's to
        // restore.
        if (!s && !t) continue;
        // Both ends are at hand, each either returning now or active already, so the relation can
        // be rebuilt in full. Otherwise just one end is returning and the other is nowhere active;
        // the relation is then passed on as dangling, with null for the missing end.
        if (known(r.SourceId) && known(r.TargetId)) {
            relations.emplace_back(r.Descriptor, *nodeOf(r.SourceId), *nodeOf(r.TargetId));
            if (k < relationPositions_.size() && relationPositions_[k] != NoPosition)
                relationPlaces.push_back({relationPositions_[k], relations.back(), false});
            if (k < targetPositions_.size() && targetPositions_[k] != NoPosition)
                relationPlaces.push_back({targetPositions_[k], relations.back(), true});
        }
        else if (s)
            dangling.push_back({r.Descriptor, table.at(r.SourceId), nullptr});
        else
            danglingTargets.push_back({r.Descriptor, nullptr, table.at(r.TargetId)});
    }
    // Dangling relations with a present source come before those with a present target, each group
    // in recorded order.
    dangling.insert(dangling.end(), danglingTargets.begin(), danglingTargets.end());
    // Adding comes before any placing, because the steps below move entries that must already be
    // in their lists.
    graph.Nodes().AddGraph(nodes, relations, dangling);
    if (!places.empty()) graph.PlaceNodes(std::move(places));
    // The lowest place first, so that each lands where it stood; of a relation of a node to
    // itself, the first entry goes to the source's place and the second to the target's.
    std::stable_sort(relationPlaces.begin(), relationPlaces.end(),
                     [](const RelationPlace& a, const RelationPlace& b) { return a.place < b.place; });
    // Say a list was a, b, c, d and reads a, d, b, c after the adding. Placing b at 1 gives a, b,
    // d, c, and then c at 2 gives a, b, c, d. Placing c first would end in a, b, d, c.
    for (const RelationPlace& p : relationPlaces) {
        RelationCollection& list = (p.onTarget ? p.relation.Target() : p.relation.Source()).Relations();
        // AddGraph may leave a relation out of the list, so only one that is present is moved. The
        // last argument picks the second entry of a relation of a node to itself.
        if (list.Contains(p.relation))
            list.Place(p.relation, p.place, p.onTarget && &p.relation.Source() == &p.relation.Target());
    }
}

void NodeOuterGraphOpUndoableOperation::RemoveAgain() {
    const OperationElementDictionary& active = context_.ActiveElements();
    if (active.count(graphId_) == 0) return;
    Graph& graph = FindGraph(active, graphId_);
    NodeRange nodes;
    // Ids that are no longer active are passed over, so the replay removes what is left of the
    // batch.
    for (const std::string& id : nodeIds_)
        if (active.count(id) != 0) nodes.push_back(FindNode(active, id));
    graph.Nodes().RemoveRange(nodes);
}

std::string NodeOuterGraphOpUndoableOperation::ToString() const {
    return "NodeOuterGraphOp " + Graphs::ToString(kind_) + " (" + Count(nodeIds_.size(), "nodes") + ", " +
           Count(relations_.size(), "relations") + ")";
}

void NodeOuterGraphOpUndoableOperation::Dispose(bool disposing) {
    if (disposing) Release(context_, &graphId_, nodeIds_);
    UndoableOperation::Dispose(disposing);
}

// Relations

UndoableOperationPtr RelationOpSourceOperation::CreateUndoable(IOperationContext& context) {
    ReferenceBatch batch(context);
    Node& s = relation_.Source();
    Node& t = relation_.Target();
    batch.Add(s.Id(), s.SharedElement());
    // For a relation of a node to itself this takes a second reference on the same id; Dispose
    // releases the id twice to match.
    batch.Add(t.Id(), t.SharedElement());
    auto op = std::make_unique<RelationOpUndoableOperation>(s.Id(), t.Id(), kind_, relation_.Descriptor(), inner_,
                                                            outer_, context);
    op->SetIndices(sourceIndex_, targetIndex_);
    batch.Commit();
    return op;
}

std::string RelationOpSourceOperation::ToString() const {
    return "RelationOp " + Graphs::ToString(kind_) + " " + relation_.Source().Id() + " > " + relation_.Target().Id();
}

void RelationOpUndoableOperation::Undo(OperationLevel level, OperationMode) {
    // Undoing a removal adds the relation, and undoing an addition removes it; Redo is the mirror
    // image.
    Replay(level, kind_ == RelationOp::RemoveRelation);
}

void RelationOpUndoableOperation::Redo(OperationLevel level, OperationMode) {
    Replay(level, kind_ == RelationOp::AddRelation);
}

void RelationOpUndoableOperation::Replay(OperationLevel level, bool add) {
    // The flags must agree with the level in both directions: an inner operation replays only at
    // the inner level, and one with neither flag only at a level that is neither inner nor outer.
    if (inner_ != (level == OperationLevel::InnerLevel)) throw std::runtime_error("Illegal inner level");
    if (outer_ != (level == OperationLevel::OuterLevel)) throw std::runtime_error("Illegal outer level");
    // Both ends are checked before either is looked up or changed, so a replay that does not apply
    // leaves the source and the target untouched.
    if (!Module::checkActivity(level, sourceId_, context_)) return;
    if (!Module::checkActivity(level, targetId_, context_)) return;
    NodePtr source = FindNode(context_.ActiveElements(), sourceId_);
    NodePtr target = FindNode(context_.ActiveElements(), targetId_);
    const Relation relation(descriptor_, *source, *target);
    if (!add) {
        source->Relations().Remove(relation);
        return;
    }
    source->Relations().Add(relation);
    // Only an undone removal has an old place to return to; a redone addition stays where Add puts
    // it.
    if (kind_ != RelationOp::RemoveRelation) return;
    // Both lists: a node's list holds the relations it is the target of among its own, and a
    // later removal's recorded place counts them.
    const bool self = source == target;
    // A negative index means that no place was recorded, and the relation stays where it is in
    // that list.
    if (sourceIndex_ >= 0) source->Relations().Place(relation, static_cast<std::size_t>(sourceIndex_));
    if (targetIndex_ >= 0) target->Relations().Place(relation, static_cast<std::size_t>(targetIndex_), self);
}

std::string RelationOpUndoableOperation::ToString() const {
    return "RelationOp " + Graphs::ToString(kind_) + " " + sourceId_ + " > " + targetId_;
}

void RelationOpUndoableOperation::Dispose(bool disposing) {
    // No graph id is passed, because CreateUndoable took references on the two nodes only.
    if (disposing) Release(context_, nullptr, {sourceId_, targetId_});
    UndoableOperation::Dispose(disposing);
}

// Graph properties

namespace {

std::string Text(const Names::Name& n) { return "\"" + n.Text() + "\""; }
std::string Text(const std::string& s) { return "\"" + s + "\""; }
std::string Text(bool b) { return b ? "true" : "false"; }

// Declared without a body, so a property type that has no specialization below fails to link. The
// value type alone selects the name, the text form and the setter, which allows one graph property
// for each type.
template <class T>
const char* PropertyName();
template <>
const char* PropertyName<Names::Name>() {
    return "GraphNameChanged";
}
template <>
const char* PropertyName<std::string>() {
    return "GraphDescriptionChanged";
}
template <>
const char* PropertyName<bool>() {
    return "GraphPresentableChanged";
}

void Set(Graph& g, const Names::Name& v) { g.SetName(v); }
void Set(Graph& g, const std::string& v) { g.SetDescription(v); }
void Set(Graph& g, bool v) { g.SetPresentable(v); }

}  // namespace

template <class T>
UndoableOperationPtr GraphPropertyChangedSourceOperation<T>::CreateUndoable(IOperationContext& context) {
    context.AddReference(graph_.Id(), graph_.SharedElement());
    return std::make_unique<GraphPropertyChangedUndoableOperation<T>>(old_, new_, graph_.Id(), context);
}

template <class T>
std::string GraphPropertyChangedSourceOperation<T>::ToString() const {
    return std::string(PropertyName<T>()) + " " + Text(old_) + " > " + Text(new_);
}

template <class T>
void GraphPropertyChangedUndoableOperation<T>::Assign(const T& value) {
    // The graph is looked up by id on each call, since the operation holds no pointer to it.
    Set(FindGraph(context_.ActiveElements(), graphId_), value);
}

template <class T>
std::string GraphPropertyChangedUndoableOperation<T>::ToString() const {
    // A change of the flag reads GraphPresentableChanged false > true, while names and
    // descriptions appear in quotes.
    return std::string(PropertyName<T>()) + " " + Text(old_) + " > " + Text(new_);
}

template <class T>
void GraphPropertyChangedUndoableOperation<T>::Dispose(bool disposing) {
    // Matches the single reference that CreateUndoable took on the graph.
    if (disposing) context_.RemoveReference(graphId_);
    Operations::UndoableOperation::Dispose(disposing);
}

// The template bodies are in this source, so other units can link only to the types instantiated
// here. A further type needs a line for both templates, besides its own Text, PropertyName and
// Set.
template class GraphPropertyChangedSourceOperation<Names::Name>;
template class GraphPropertyChangedSourceOperation<std::string>;
template class GraphPropertyChangedSourceOperation<bool>;
template class GraphPropertyChangedUndoableOperation<Names::Name>;
template class GraphPropertyChangedUndoableOperation<std::string>;
template class GraphPropertyChangedUndoableOperation<bool>;

}  // namespace Tarnwell::Diagrams::Graphs
