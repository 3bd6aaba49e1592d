/*
 * Carries a graph's nodes and prototypes through loading, adding, relating, selecting and
 * removing, with events before and after, and logs undoable changes to the register if there is
 * one. The range Trigger methods pass a range to a body shared by regular nodes and prototypes,
 * which takes the whole range through one stage before the next starts. OperationScope brackets a
 * change: Complete ends it, and leaving without Complete cancels it. openBatches_ pairs each
 * opened operation with a bounds batch. Loading depends on the active context, in which the graph
 * is registered by its id.
 */
#include "Tarnwell.Diagrams/graphs/Graph.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "Tarnwell.Diagrams/changes/GraphPropertyOperations.h"
#include "Tarnwell.Diagrams/changes/NodeRangeOperations.h"
#include "Tarnwell.Diagrams/changes/RelationOperations.h"
#include "Tarnwell.Diagrams/graphs/GraphScopes.h"
#include "Tarnwell.Diagrams/operations/OperationActionRegister.h"
#include "model/spatial/BoundsBatch.h"

namespace Tarnwell::Diagrams::Graphs {

// The range steps hand this text to the register as the operation's message. A value without a
// case gives an empty string.
std::string ToString(GraphMessage message) {
    switch (message) {
        case GraphMessage::NormalizingNodeRange: return "NormalizingNodeRange";
        case GraphMessage::AddingNodeRange: return "AddingNodeRange";
        case GraphMessage::AddingNodeGraph: return "AddingNodeGraph";
        case GraphMessage::RemovingNodeRange: return "RemovingNodeRange";
        case GraphMessage::RemovingNodeGraph: return "RemovingNodeGraph";
        case GraphMessage::RelatingNodeRange: return "RelatingNodeRange";
        case GraphMessage::UnrelatingNodeRange: return "UnrelatingNodeRange";
    }
    return "";
}

namespace {

[[noreturn]] void InvalidGraph() { throw std::runtime_error("Invalid graph"); }

// Not in any graph yet (addition, prototype flag).
void CheckDetached(std::span<const NodePtr> nodes) {
    for (const NodePtr& n : nodes)
        if (n->GetGraph()) InvalidGraph();
}

}  // namespace

Graph::Graph(std::string id) : id_(std::move(id)) {}

Graph::~Graph() {
    // An operation still open when the graph goes (a placing that waited for a dialog when the
    // project was replaced) must not leave every later diagram's bounds waiting for its end.
    while (openBatches_ > 0) CloseBatch();
    // Nodes that others still hold must not point at a graph that is gone.
    auto detach = [](Node& n) {
        // The fields are reset directly, with no Trigger calls, so no handler runs against a graph
        // that is being destroyed.
        n.graph_ = nullptr;
        n.attached_ = false;
        n.selected_ = false;
        n.activeContext_ = nullptr;
        n.parentElement_ = nullptr;
    };
    for (Node* n = nodeList_.Start(); n; n = n->NodeLink().succ) detach(*n);
    for (Node* n = prototypeList_.Start(); n; n = n->PrototypeLink().succ) detach(*n);
    // The walks above follow the lists' own links, so clearing waits until both are finished.
    selectedPrototypeList_.Clear();
    selectedNodeList_.Clear();
    prototypeList_.Clear();
    nodeList_.Clear();
}

template <class F>
void Graph::ForEachNodeThenPrototype(F f) {
    for (const NodePtr& n : nodeList_) f(*n);
    for (const NodePtr& n : prototypeList_) f(*n);
}

Names::INameCollection& Graph::Subnames() { throw std::runtime_error("The modeling diagram is expected"); }

// Without a register nothing is logged and brackets are empty.
// Shapes' bounds settle once, at the end of the outermost operation.
void Graph::BeginOperation(const std::string& message, bool append) {
    // Opened before the register is called. If the register throws, the batch is closed right
    // here, because openBatches_ has not counted it yet and no later CloseBatch would make up for
    // it.
    Diagrams::Geometric::BoundsBatch::Begin();
    try {
        if (register_) register_->BeginOperation(message, append);
    } catch (...) {
        Diagrams::Geometric::BoundsBatch::End();
        throw;
    }
    ++openBatches_;
}
void Graph::CloseBatch() noexcept {
    // BoundsBatch is called statically and is not tied to one graph. Without this test, an
    // EndOperation with no matching BeginOperation would end a batch that someone else opened.
    if (openBatches_ == 0) return;
    --openBatches_;
    Diagrams::Geometric::BoundsBatch::End();
}
void Graph::EndOperation(bool prepend) {
    // The destructor runs after the register has ended the operation, and also when the register
    // throws, so the batch is released either way and only once the register is done.
    // CancelOperation uses the same guard.
    struct Closing {
        Graph& graph;
        ~Closing() { graph.CloseBatch(); }
    } closing{*this};
    if (register_) register_->EndOperation(prepend);
}
void Graph::CancelOperation() {
    struct Closing {
        Graph& graph;
        ~Closing() { graph.CloseBatch(); }
    } closing{*this};
    if (register_) register_->CancelOperation();
}
bool Graph::IsLogging(Operations::OperationLevel level) const { return register_ && register_->IsLogging(level); }
// Without a register the graph counts as interactive, although IsLogging is false in the same
// state.
bool Graph::IsInteractive() const { return !register_ || register_->IsInteractive(); }
void Graph::SuspendLogging(Operations::OperationLevel level) {
    if (register_) register_->SuspendLogging(level);
}
void Graph::ResumeLogging(Operations::OperationLevel level) {
    if (register_) register_->ResumeLogging(level);
}
void Graph::Log(Operations::SourceOperationPtr operation) {
    if (register_) register_->Log(std::move(operation));
}
Actions::IActionLogger* Graph::RootLogger() {
    // Either the register or its action logger may be null, and both cases give null, so a caller
    // has to test the result.
    Actions::IActionLogger* log = register_ ? register_->ActionLogger() : nullptr;
    return log ? log->RootLogger() : nullptr;
}
bool Graph::IsRecording() const {
    Actions::IActionLogger* log = register_ ? register_->ActionLogger() : nullptr;
    return log && log->IsRecording();
}
void Graph::Log(Actions::ActionPtr action) {
    if (register_) register_->Log(std::move(action));
}

// Ranges are recorded only while the inner level is logging; LogRelation below can also record at
// the outer level.
void Graph::LogRange(NodeInnerRangeOp kind, NodeRangeEventArgs& args) {
    // An empty range changes nothing: there is nothing to undo.
    if (!register_ || args.Nodes.empty() || !IsLogging(Operations::OperationLevel::InnerLevel)) return;
    Log(std::make_shared<NodeInnerRangeOpSourceOperation>(kind, args.Nodes, *this));
}

void Graph::LogRelation(const Relation& relation, bool added, std::ptrdiff_t sourceIndex, std::ptrdiff_t targetIndex) {
    if (!register_ || relation.Source().IsPrototype() || relation.Target().IsPrototype()) return;
    const bool inner = IsLogging(Operations::OperationLevel::InnerLevel);
    // The outer level counts only when the inner one is off, so exactly one of the two flags is
    // true in the logged operation. Removal passes the relation's index at both ends, while
    // addition leaves the default indices.
    const bool outer = !inner && IsLogging(Operations::OperationLevel::OuterLevel);
    if (!inner && !outer) return;
    Log(std::make_shared<RelationOpSourceOperation>(relation, added ? RelationOp::AddRelation : RelationOp::RemoveRelation,
                                                    inner, outer, sourceIndex, targetIndex));
}

void Graph::SetName(const Names::Name& name) {
    if (name == name_) return;
    Names::NameProbeArgs args(this, name_, name);
    OnNameProbing(args);
    // A probing handler can refuse the name by clearing Accepted. Nothing has been announced as
    // changing, logged or stored by then, so returning needs no cleanup.
    if (!args.Accepted) return;
    OnNameChanging(args);
    Log(std::make_shared<GraphNameChangedSourceOperation>(*this, name_, name));
    name_ = name;
    OnNameChanged(args);
}

void Graph::SetDescription(const std::string& text) {
    if (text == description_) return;
    OnDescriptionChanging(EventArgs::Empty());
    Log(std::make_shared<GraphDescriptionChangedSourceOperation>(*this, description_, text));
    description_ = text;
    OnDescriptionChanged(EventArgs::Empty());
}

void Graph::SetPresentable(bool value) {
    if (value == presentable_) return;
    OnPresentableChanging(EventArgs::Empty());
    // Logged before the assignment, while the field still holds the old value. Turning false into
    // true logs (false, true); with the assignment first it would log (true, true) and undo would
    // have nothing to go back to. The name and description setters keep the same order.
    Log(std::make_shared<GraphPresentableChangedSourceOperation>(*this, presentable_, value));
    presentable_ = value;
    OnPresentableChanged(EventArgs::Empty());
}

void Graph::OnSolutionChanging(EventArgs& args) {
    ForEachNodeThenPrototype([&](Node& n) { n.TriggerSolutionChanging(args); });
}
void Graph::OnSolutionChanged(EventArgs& args) {
    ForEachNodeThenPrototype([&](Node& n) { n.TriggerSolutionChanged(args); });
}
void Graph::OnSolutionEnter(EventArgs& args) {
    ForEachNodeThenPrototype([&](Node& n) { n.TriggerSolutionEnter(args); });
}
void Graph::OnSolutionLeave(EventArgs& args) {
    ForEachNodeThenPrototype([&](Node& n) { n.TriggerSolutionLeave(args); });
}

void Graph::TriggerRelationAdded(RelationEventArgs& args) {
    // Logged before the handlers run, so whatever they change in response is recorded after the
    // relation itself.
    LogRelation(args.Relation, true);
    relationAdded_.Invoke(args);
    OnRelationAdded(args);
}

void Graph::TriggerRelationRemoved(RelationEventArgs& args) {
    LogRelation(args.Relation, false, args.SourceIndex, args.TargetIndex);
    relationRemoved_.Invoke(args);
    OnRelationRemoved(args);
}

void Graph::LoadRange(NodeRangeEventArgs& args, Kind kind) {
    // Nodes added while the graph has no context are not lost to loading: LoadAll passes the
    // complete lists through here once a context is set.
    if (!activeContext_) return;
    // The context and parent are set on the whole range before the first loaded event, so a
    // handler for one node can already rely on the others.
    for (const NodePtr& n : args.Nodes) n->activeContext_ = activeContext_;
    for (const NodePtr& n : args.Nodes) n->parentElement_ = this;
    if (args.Nodes.size() > 1) activeContext_->Reserve(args.Nodes.size());
    for (const NodePtr& n : args.Nodes) n->TriggerLoaded(args);
    if (kind == Kind::Regular) {
        LogRange(NodeInnerRangeOp::LoadRange, args);
        nodeRangeLoaded_.Invoke(args);
        OnNodeRangeLoaded(args);
    } else {
        prototypeRangeLoaded_.Invoke(args);
        OnPrototypeRangeLoaded(args);
    }
}

void Graph::UnloadRange(NodeRangeEventArgs& args, Kind kind) {
    if (!activeContext_) return;
    if (kind == Kind::Regular) LogRange(NodeInnerRangeOp::UnloadRange, args);
    (kind == Kind::Regular ? nodeRangeUnloaded_ : prototypeRangeUnloaded_).Invoke(args);
    // Runs while parentElement_ and activeContext_ are still set, so a node's unloaded handlers
    // can use both. They are cleared only after the last node has been told.
    for (const NodePtr& n : args.Nodes) n->TriggerUnloaded(args);
    for (const NodePtr& n : args.Nodes) n->parentElement_ = nullptr;
    for (const NodePtr& n : args.Nodes) n->activeContext_ = nullptr;
    if (kind == Kind::Regular) OnNodeRangeUnloaded(args);
    else OnPrototypeRangeUnloaded(args);
}

void Graph::AddRangeSteps(NodeRangeEventArgs& args, Kind kind) {
    const bool regular = kind == Kind::Regular;
    // Checked before the operation opens and before any node is touched, so a range holding a node
    // that already has a graph is refused as a whole.
    CheckDetached(args.Nodes);
    // For prototypes the scope gets a null graph and does nothing; the quasi operation brackets
    // them instead, and their changes are not logged as ranges.
    OperationScope operation(regular ? this : nullptr, Graphs::ToString(GraphMessage::AddingNodeRange));
    if (!regular) BeginQuasiOperation();
    // Read once, so the changing and changed events stay paired even if a handler alters solution_
    // in between.
    const bool withSolution = solution_ != nullptr;
    if (withSolution)
        for (const NodePtr& n : args.Nodes) n->TriggerSolutionChanging(args);
    for (const NodePtr& n : args.Nodes) n->TriggerGraphChanging(args);
    for (const NodePtr& n : args.Nodes) n->graph_ = this;
    // Follows the setting of graph_, so activation can reach the graph, and precedes the added
    // event, so its listeners find bounds already computed by GeometricComponent::Activate.
    for (const NodePtr& n : args.Nodes) n->Activate();
    for (const NodePtr& n : args.Nodes) n->TriggerAttachedChanging(args);
    for (const NodePtr& n : args.Nodes) n->attached_ = true;
    if (regular) OnNodeRangeAdding(args);
    else OnPrototypeRangeAdding(args);
    // A node can arrive with its selected flag set, for example when a removed node comes back. It
    // joins the selected list here without selected-changing events, because its flag does not
    // change.
    NodeRange selected;
    for (const NodePtr& n : args.Nodes) {
        if (regular) nodeList_.Add(n);
        else prototypeList_.Add(n);
        if (n->selected_) selected.push_back(n);
    }
    if (regular) LogRange(NodeInnerRangeOp::AddRange, args);
    (regular ? nodeRangeAdded_ : prototypeRangeAdded_).Invoke(args);
    if (!selected.empty()) {
        NodeRangeEventArgs selection(std::move(selected));
        for (const NodePtr& n : selection.Nodes) {
            if (regular) selectedNodeList_.Add(n);
            else selectedPrototypeList_.Add(n);
        }
        (regular ? selectedNodeRangeAdded_ : selectedPrototypeRangeAdded_).Invoke(selection);
    }
    for (const NodePtr& n : args.Nodes) n->TriggerAttachedChanged(args);
    for (const NodePtr& n : args.Nodes) n->TriggerGraphChanged(args);
    if (withSolution) {
        for (const NodePtr& n : args.Nodes) n->TriggerSolutionChanged(args);
        for (const NodePtr& n : args.Nodes) n->TriggerSolutionEnter(args);
    }
    if (regular) {
        // Ends the operation before the last hook, so what OnNodeRangeAdded does is not part of
        // it. An exception before this point leaves the scope incomplete, and its destructor
        // cancels the operation.
        operation.Complete();
        SetModified();
        OnNodeRangeAdded(args);
    } else {
        EndQuasiOperation();
        OnPrototypeRangeAdded(args);
    }
}

void Graph::RemoveRangeSteps(NodeRangeEventArgs& args, Kind kind) {
    const bool regular = kind == Kind::Regular;
    // The whole range is checked before anything changes, so one foreign node rejects the removal
    // with the others still in place.
    for (const NodePtr& n : args.Nodes)
        if (n->graph_ != this) InvalidGraph();
    OperationScope operation(regular ? this : nullptr, Graphs::ToString(GraphMessage::RemovingNodeRange));
    if (!regular) BeginQuasiOperation();
    const bool withSolution = solution_ != nullptr;
    if (withSolution) {
        for (const NodePtr& n : args.Nodes) n->TriggerSolutionLeave(args);
        for (const NodePtr& n : args.Nodes) n->TriggerSolutionChanging(args);
    }
    for (const NodePtr& n : args.Nodes) n->TriggerGraphChanging(args);
    // Cleared before Deactivate, so nodes are deactivated when they no longer report a graph, the
    // counterpart of activation after graph_ is set.
    for (const NodePtr& n : args.Nodes) n->graph_ = nullptr;
    for (const NodePtr& n : args.Nodes) n->Deactivate();
    for (const NodePtr& n : args.Nodes) n->TriggerAttachedChanging(args);
    for (const NodePtr& n : args.Nodes) n->attached_ = false;
    if (regular) OnNodeRangeRemoving(args);
    else OnPrototypeRangeRemoving(args);
    // Nodes leave the selected list but keep selected_ set. That flag is what lets AddRangeSteps
    // restore the selection if they are added again.
    NodeRange selected;
    for (const NodePtr& n : args.Nodes)
        if (n->selected_) selected.push_back(n);
    if (!selected.empty()) {
        NodeRangeEventArgs selection(std::move(selected));
        for (const NodePtr& n : selection.Nodes) {
            if (regular) selectedNodeList_.Remove(*n);
            else selectedPrototypeList_.Remove(*n);
        }
        (regular ? selectedNodeRangeRemoved_ : selectedPrototypeRangeRemoved_).Invoke(selection);
    }
    // The range in args still holds the nodes after the lists let them go, which the events below
    // depend on.
    for (const NodePtr& n : args.Nodes) {
        if (regular) nodeList_.Remove(*n);
        else prototypeList_.Remove(*n);
    }
    if (regular) LogRange(NodeInnerRangeOp::RemoveRange, args);
    (regular ? nodeRangeRemoved_ : prototypeRangeRemoved_).Invoke(args);
    for (const NodePtr& n : args.Nodes) n->TriggerAttachedChanged(args);
    for (const NodePtr& n : args.Nodes) n->TriggerGraphChanged(args);
    if (withSolution)
        for (const NodePtr& n : args.Nodes) n->TriggerSolutionChanged(args);
    if (regular) {
        operation.Complete();
        SetModified();
        OnNodeRangeRemoved(args);
    } else {
        EndQuasiOperation();
        OnPrototypeRangeRemoved(args);
    }
}

// Serves both directions: related picks the message, the flag value, the logged kind and the
// events. Only regular ranges are logged.
void Graph::RelateRangeSteps(NodeRangeEventArgs& args, Kind kind, bool related) {
    const bool regular = kind == Kind::Regular;
    OperationScope operation(regular ? this : nullptr,
                             Graphs::ToString(related ? GraphMessage::RelatingNodeRange : GraphMessage::UnrelatingNodeRange));
    if (!regular) BeginQuasiOperation();
    for (const NodePtr& n : args.Nodes) n->TriggerRelatedChanging(args);
    for (const NodePtr& n : args.Nodes) n->related_ = related;
    if (regular) {
        LogRange(related ? NodeInnerRangeOp::RelateRange : NodeInnerRangeOp::UnrelateRange, args);
        (related ? nodeRangeRelated_ : nodeRangeUnrelated_).Invoke(args);
    }
    else (related ? prototypeRangeRelated_ : prototypeRangeUnrelated_).Invoke(args);
    for (const NodePtr& n : args.Nodes) n->TriggerRelatedChanged(args);
    if (regular) {
        operation.Complete();
        if (related) OnNodeRangeRelated(args);
        else OnNodeRangeUnrelated(args);
    } else {
        EndQuasiOperation();
        if (related) OnPrototypeRangeRelated(args);
        else OnPrototypeRangeUnrelated(args);
    }
}

// Raising one event on each node of a large range waits on memory node by node: a node's event
// lists and their handlers lie apart from it and from each other. Before node k
// raises, the steps of that walk are asked for further ahead the earlier they come, each reading
// only what was asked for before, so that the waits of many nodes overlap.
void Graph::PrefetchEvent(std::span<const NodePtr> nodes, std::size_t k,
                          Events::Multicast<NodeRangeEventArgs> Node::NodeEvents::*event) {
    // Node 16, for example, is itself asked for at k = 0, its event block at k = 8, the two steps
    // of its handler list at k = 12 and k = 14, and it raises at k = 16. Nodes near the start of a
    // range get only the later requests.
    constexpr std::size_t Ahead = 16;
    const std::size_t n = nodes.size();
    if (k + Ahead < n) __builtin_prefetch(nodes[k + Ahead].get());
    if (k + Ahead / 2 < n)
        if (const Node* m = nodes[k + Ahead / 2].get(); m->events_) __builtin_prefetch(m->events_.get());
    for (int step = 0; step < 2; ++step) {
        const std::size_t at = k + (Ahead / 4 >> step);
        // Goes on rather than stops, because the second step looks less far ahead: three nodes
        // before the end, k + 4 is out of range while k + 2 is the last node.
        if (at >= n) continue;
        if (const Node* m = nodes[at].get(); m->events_) ((*m->events_).*event).Prefetch(step);
    }
}

void Graph::SelectRangeSteps(NodeRangeEventArgs& args, Kind kind, bool selected) {
    const bool regular = kind == Kind::Regular;
    for (const NodePtr& n : args.Nodes)
        if (n->graph_ != this) InvalidGraph();
    // Selection uses a quasi operation for regular nodes too and logs no range, so no undo entry
    // comes from here.
    BeginQuasiOperation();
    const std::span<const NodePtr> nodes = args.Nodes;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        PrefetchEvent(nodes, k, &Node::NodeEvents::selectedChanging);
        nodes[k]->TriggerSelectedChanging(args);
    }
    // All flags are switched between the two event passes: every changing handler runs before the
    // first flag moves, and every changed handler sees the whole range switched.
    for (const NodePtr& n : args.Nodes) n->selected_ = selected;
    for (const NodePtr& n : args.Nodes) {
        if (regular) {
            if (selected) selectedNodeList_.Add(n);
            else selectedNodeList_.Remove(*n);
        } else {
            if (selected) selectedPrototypeList_.Add(n);
            else selectedPrototypeList_.Remove(*n);
        }
    }
    if (regular) (selected ? selectedNodeRangeAdded_ : selectedNodeRangeRemoved_).Invoke(args);
    else (selected ? selectedPrototypeRangeAdded_ : selectedPrototypeRangeRemoved_).Invoke(args);
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        PrefetchEvent(nodes, k, &Node::NodeEvents::selectedChanged);
        nodes[k]->TriggerSelectedChanged(args);
    }
    EndQuasiOperation();
    if (regular) {
        if (selected) OnSelectedNodeRangeAdded(args);
        else OnSelectedNodeRangeRemoved(args);
    } else {
        if (selected) OnSelectedPrototypeRangeAdded(args);
        else OnSelectedPrototypeRangeRemoved(args);
    }
}

void Graph::PrototypeRangeSteps(NodeRangeEventArgs& args, bool prototype) {
    // The flag may change only while a node is in no graph, because a graph keeps prototypes and
    // regular nodes in separate lists.
    CheckDetached(args.Nodes);
    for (const NodePtr& n : args.Nodes) n->TriggerPrototypeChanging(args);
    for (const NodePtr& n : args.Nodes) n->prototype_ = prototype;
    for (const NodePtr& n : args.Nodes) n->TriggerPrototypeChanged(args);
    if (prototype) OnNodeRangePrototyped(args);
    else OnNodeRangeUnprototyped(args);
}

// Moves the given nodes to the given positions in the final order, and the rest keep their
// relative order. With A B C D and the places (0, D) and (2, A), the rest are B and C: D goes
// first, then B, then A at 2, then C, giving D B A C. Only the links change; no event is raised
// and nothing is logged.
void Graph::PlaceNodes(std::vector<std::pair<std::size_t, NodePtr>> places) {
    std::erase_if(places, [this](const auto& p) { return !p.second || !nodeList_.Contains(*p.second); });
    if (places.empty()) return;
    // Stable, so nodes given the same position end up next to each other in the order they were
    // passed.
    std::stable_sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::unordered_set<const Node*> placed;
    for (const auto& p : places) placed.insert(p.second.get());
    NodeRange order;
    order.reserve(nodeList_.Count());
    auto next = places.begin();
    for (const NodePtr& n : nodeList_.ToVector()) {
        if (placed.count(n.get())) continue;
        for (; next != places.end() && next->first <= order.size(); ++next) order.push_back(next->second);
        order.push_back(n);
    }
    // Positions past the end land here, so position 9 in a list of four simply means last.
    for (; next != places.end(); ++next) order.push_back(next->second);
    nodeList_.Relink(order);
}

void Graph::TriggerNodeRangeLoaded(NodeRangeEventArgs& args) { LoadRange(args, Kind::Regular); }
void Graph::TriggerNodeRangeUnloaded(NodeRangeEventArgs& args) { UnloadRange(args, Kind::Regular); }
void Graph::TriggerNodeRangeAdded(NodeRangeEventArgs& args) { AddRangeSteps(args, Kind::Regular); }
void Graph::TriggerNodeRangeRemoved(NodeRangeEventArgs& args) { RemoveRangeSteps(args, Kind::Regular); }
void Graph::TriggerNodeRangeRelated(NodeRangeEventArgs& args) { RelateRangeSteps(args, Kind::Regular, true); }
void Graph::TriggerNodeRangeUnrelated(NodeRangeEventArgs& args) { RelateRangeSteps(args, Kind::Regular, false); }
void Graph::TriggerNodeRangePrototyped(NodeRangeEventArgs& args) { PrototypeRangeSteps(args, true); }
void Graph::TriggerNodeRangeUnprototyped(NodeRangeEventArgs& args) { PrototypeRangeSteps(args, false); }
void Graph::TriggerSelectedNodeRangeAdded(NodeRangeEventArgs& args) { SelectRangeSteps(args, Kind::Regular, true); }
void Graph::TriggerSelectedNodeRangeRemoved(NodeRangeEventArgs& args) {
    SelectRangeSteps(args, Kind::Regular, false);
}
void Graph::TriggerPrototypeRangeLoaded(NodeRangeEventArgs& args) { LoadRange(args, Kind::Prototype); }
void Graph::TriggerPrototypeRangeUnloaded(NodeRangeEventArgs& args) { UnloadRange(args, Kind::Prototype); }
void Graph::TriggerPrototypeRangeAdded(NodeRangeEventArgs& args) { AddRangeSteps(args, Kind::Prototype); }
void Graph::TriggerPrototypeRangeRemoved(NodeRangeEventArgs& args) { RemoveRangeSteps(args, Kind::Prototype); }
void Graph::TriggerPrototypeRangeRelated(NodeRangeEventArgs& args) { RelateRangeSteps(args, Kind::Prototype, true); }
void Graph::TriggerPrototypeRangeUnrelated(NodeRangeEventArgs& args) {
    RelateRangeSteps(args, Kind::Prototype, false);
}
void Graph::TriggerSelectedPrototypeRangeAdded(NodeRangeEventArgs& args) {
    SelectRangeSteps(args, Kind::Prototype, true);
}
void Graph::TriggerSelectedPrototypeRangeRemoved(NodeRangeEventArgs& args) {
    SelectRangeSteps(args, Kind::Prototype, false);
}

void Graph::RegisterInContext() {
    if (!activeContext_) throw std::runtime_error("Unset context");
    auto self = shared_from_this();
    activeContext_->Register(id_, self);
}

// Removal goes by id, so this has to run while id_ is still the one the graph was registered
// under.
void Graph::UnregisterFromContext() {
    if (!activeContext_) throw std::runtime_error("Unset context");
    activeContext_->RemoveActivity(id_);
    activeContext_->RemoveReference(id_);
}

void Graph::UnloadAll() {
    // The context may hold the last reference to the graph.
    auto self = shared_from_this();
    // LoadAll registers and raises its event after the nodes are loaded; here the graph leaves the
    // context and raises its event first, so unloaded_ handlers still find the nodes loaded.
    UnregisterFromContext();
    unloaded_.Invoke(EventArgs::Empty());
    NodeRangeEventArgs nodes(nodeList_.ToVector());
    TriggerNodeRangeUnloaded(nodes);
    NodeRangeEventArgs prototypes(prototypeList_.ToVector());
    TriggerPrototypeRangeUnloaded(prototypes);
}

void Graph::LoadAll() {
    NodeRangeEventArgs nodes(nodeList_.ToVector());
    TriggerNodeRangeLoaded(nodes);
    NodeRangeEventArgs prototypes(prototypeList_.ToVector());
    TriggerPrototypeRangeLoaded(prototypes);
    RegisterInContext();
    loaded_.Invoke(EventArgs::Empty());
}

void Graph::SetActiveContext(Operations::IOperationContext* context) {
    if (context == activeContext_) return;
    // UnloadAll's own hold ends when it returns, yet the members are used after that, so the graph
    // is kept alive for the whole switch.
    auto self = shared_from_this();
    if (activeContext_) UnloadAll();
    activeContext_ = context;
    if (activeContext_) LoadAll();
}

void Graph::SetId(std::string id) {
    if (id == id_) return;
    // Taken only when a context is set, since without one nothing is unloaded and shared_from_this
    // would throw for a graph that no shared pointer owns.
    std::shared_ptr<Graph> self = activeContext_ ? shared_from_this() : nullptr;
    // Going from id "a" to "b", the graph unloads as "a" and loads again as "b"; with the
    // assignment first, the entry for "a" would stay in the context.
    if (activeContext_) UnloadAll();
    id_ = std::move(id);
    if (activeContext_) LoadAll();
}

}  // namespace Tarnwell::Diagrams::Graphs

namespace Tarnwell::Diagrams::Graphs {

// Scope guards

OperationScope::OperationScope(Graph* graph, const std::string& message, bool append) : graph_(graph) {
    if (graph_) graph_->BeginOperation(message, append);
}

OperationScope::OperationScope(Graph& graph, GraphMessage message) : OperationScope(&graph, ToString(message)) {}

// A prototype, or a node in no graph, gives a null graph and so a scope that does nothing.
OperationScope::OperationScope(Node& node, const std::string& message, bool append)
    : OperationScope(node.IsPrototype() ? nullptr : node.GetGraph(), message, append) {}

OperationScope::~OperationScope() {
    if (!graph_) return;
    // Unwinding: the original error goes on; a failing rollback must not replace it.
    try {
        graph_->CancelOperation();
    } catch (...) {
    }
}

void OperationScope::Complete(bool prepend) {
    Graph* graph = graph_;
    // Cleared before the operation ends, so if EndOperation throws, the destructor does not cancel
    // the same operation as well.
    graph_ = nullptr;
    if (graph) graph->EndOperation(prepend);
}

// The level is kept so that the destructor resumes exactly the one suspended here, also when an
// exception leaves the scope. The graph is held by reference and has to outlive it.
SuspensionScope::SuspensionScope(Graph& graph, Operations::OperationLevel level) : graph_(graph), level_(level) {
    graph_.SuspendLogging(level_);
}

SuspensionScope::~SuspensionScope() { graph_.ResumeLogging(level_); }

NodeLoggingScope::NodeLoggingScope(Node& node) : node_(node) { node_.SuspendLogging(); }

NodeLoggingScope::~NodeLoggingScope() { node_.ResumeLogging(); }

}  // namespace Tarnwell::Diagrams::Graphs
