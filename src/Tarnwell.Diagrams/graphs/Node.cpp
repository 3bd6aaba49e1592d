/*
 * Ties a node to the graph that holds it and to its partners in relations. Attachment, selection
 * and prototype state are not written by their setters here: these check the request and hand it
 * to a collection of the graph. Logging and operation calls go on to the node's logging graph,
 * looked up anew on each call, with a neutral answer when there is none. A relation is reported to
 * the graph from its source side alone, and both ends must agree on the graph. The relation walk
 * keeps its marks in the nodes themselves, so it has to clear them however it ends.
 */
#include "Tarnwell.Diagrams/graphs/Node.h"

#include <stdexcept>
#include <vector>

#include "Tarnwell.Diagrams/graphs/Graph.h"

namespace Tarnwell::Diagrams::Graphs {

Node::Node(std::string id) : relations_(*this), id_(std::move(id)) {}

// A node without a dictionary reads as one shared empty dictionary, so asking for tags allocates
// nothing on the node.
const Geometric::TagDictionary& Node::Tags() const {
    static const Geometric::TagDictionary none;
    return tags_ ? *tags_ : none;
}

Node::~Node() {
    // No relation may outlive one of its ends: drop ours from the partners' lists.
    for (const Relation& r : relations_) {
        Node& other = &r.Source() == this ? r.Target() : r.Source();
        // A relation of the node to itself is left alone, since forgetting it would change the
        // list this loop is walking.
        if (&other != this) other.relations_.Forget(r);
    }
}

void Node::WriteContents(::Tarnwell::Xml::XmlWriter&) {}

bool Node::ReadInnerContents(Xml::PullReader&) { return false; }

// The reader holds a bare pointer to the node, so the node must outlive it. False from
// ReadInnerContents becomes Skip, which the base always gives.
Xml::XmlReaderOf<Xml::Nothing> Node::InnerContentsReader() {
    return [this](Xml::PullReader& reader) {
        return ReadInnerContents(reader) ? Xml::XmlResult<Xml::Nothing>::NewSuccessWithEffect({})
                                         : Xml::XmlResult<Xml::Nothing>::Skip();
    };
}

// Built when it runs, from readers that hold only the node: a read of many nodes allocates no reader
// tree per node.
Xml::XmlReaderOf<Xml::Nothing> Node::ReadContents() {
    return [this](Xml::PullReader& reader) {
        Xml::XmlReaderOf<Xml::Nothing> child = InnerContentsReader();
        ::Tarnwell::Xml::VisitChildren(reader, [&child](Xml::PullReader& r) { child(r); });
        // Succeeds whatever the children gave: the result of each child reader is dropped, so an
        // element nobody recognises does not fail the node.
        return Xml::XmlResult<Xml::Nothing>::NewSuccessWithEffect({});
    };
}

Solutions::Solution* Node::GetSolution() const { return graph_ && !prototype_ ? graph_->GetSolution() : nullptr; }

// Can only detach; attaching goes through the graph's collections. False on a node that is not
// attached does nothing.
void Node::SetAttached(bool value) {
    if (value == attached_) return;
    if (value) throw std::runtime_error("The node must be attached to the graph");
    if (!graph_) return;
    // Holds the node through the removal, as the graph's list may have the last other reference to
    // it.
    NodePtr self = shared_from_this();
    if (prototype_) graph_->Prototypes().Remove(*self);
    else graph_->Nodes().Remove(*self);
}

void Node::SetSelected(bool value) {
    if (!graph_) throw std::runtime_error("The graph is not set");
    // Leaving here on an equal value also keeps the rule of AddRange that its nodes are not yet
    // selected. The graph is checked earlier, so even an unchanged value raises outside a graph.
    if (value == selected_) return;
    NodeRange self{shared_from_this()};
    if (prototype_) {
        if (value) graph_->SelectedPrototypes().AddRange(self);
        else graph_->SelectedPrototypes().RemoveSeq(self);
    } else {
        if (value) graph_->SelectedNodes().AddRange(self);
        else graph_->SelectedNodes().RemoveSeq(self);
    }
}

// Works one way only: a prototype becomes a regular node when the graph's node collection takes it
// in. A regular node asked to become a prototype raises.
void Node::SetPrototype(bool value) {
    if (!graph_) throw std::runtime_error("The graph is not set");
    if (value == prototype_) return;
    if (value) throw std::runtime_error("Cannot become prototype");
    graph_->Nodes().AddPrototypeRange({shared_from_this()});
}

void Node::SetContoured(bool value) {
    if (value == contoured_) return;
    // Runs while the old value still stands; if it raises, the flag stays unchanged.
    OnContouredChanging(EventArgs::Empty());
    contoured_ = value;
    OnContouredChanged(EventArgs::Empty());
}

void Node::AddTarget(const RelationDescriptor& descriptor, Node& target) {
    Relation::Add(Relation(descriptor, *this, target));
}

bool Node::RemoveTarget(const RelationDescriptor& descriptor, Node& target) {
    return Relation::Remove(Relation(descriptor, *this, target));
}

bool Node::IsLogging(Operations::OperationLevel level) const {
    Graph* g = LoggingGraph();
    return g && g->IsLogging(level);
}
// Without a logging graph the node counts as interactive, while the logging and recording queries
// answer false.
bool Node::IsInteractive() const {
    Graph* g = LoggingGraph();
    return !g || g->IsInteractive();
}
void Node::SuspendLogging(Operations::OperationLevel level) {
    if (Graph* g = LoggingGraph()) g->SuspendLogging(level);
}
void Node::ResumeLogging(Operations::OperationLevel level) {
    if (Graph* g = LoggingGraph()) g->ResumeLogging(level);
}
void Node::Log(Operations::SourceOperationPtr operation) {
    if (Graph* g = LoggingGraph()) g->Log(std::move(operation));
}
Actions::IActionLogger* Node::RootLogger() {
    Graph* g = LoggingGraph();
    return g ? g->RootLogger() : nullptr;
}
bool Node::IsLogging() const {
    Graph* g = LoggingGraph();
    return g && g->IsInnerLogging();
}
bool Node::IsRecording() const {
    Graph* g = LoggingGraph();
    return g && g->IsRecording();
}
void Node::Log(Actions::ActionPtr action) {
    if (Graph* g = LoggingGraph()) g->Log(std::move(action));
}
void Node::SuspendLogging() {
    if (Graph* g = LoggingGraph()) g->SuspendLogging();
}
void Node::ResumeLogging() {
    if (Graph* g = LoggingGraph()) g->ResumeLogging();
}
// The graph is not remembered between calls, so the node must keep the same logging graph until
// the matching end or cancel. OperationScope holds on to the graph instead.
void Node::BeginOperation(const std::string& message, bool append) {
    if (Graph* g = LoggingGraph()) g->BeginOperation(message, append);
}
void Node::EndOperation() {
    if (Graph* g = LoggingGraph()) g->EndOperation();
}
void Node::CancelOperation() {
    if (Graph* g = LoggingGraph()) g->CancelOperation();
}

void Node::TriggerLoaded(NodeRangeEventArgs& args) {
    if (!activeContext_) throw std::runtime_error("Unset context");
    NodePtr self = shared_from_this();
    // Registration comes before the event, so subscribers of loaded run with the node already in
    // the context.
    activeContext_->Register(id_, std::move(self));
    Raise(events_, &NodeEvents::loaded, args);
}

void Node::TriggerUnloaded(NodeRangeEventArgs& args) {
    if (!activeContext_) throw std::runtime_error("Unset context");
    // Looks the node up by its current id, which must still be the one it was registered under.
    // Subscribers hear of the unloading only after both entries are gone.
    activeContext_->RemoveActivity(id_);
    activeContext_->RemoveReference(id_);
    Raise(events_, &NodeEvents::unloaded, args);
}

// The changing triggers call subscribers first and the node's own handler last; the changed
// triggers turn this round. The node's own handlers thus sit closest to the change, and
// subscribers to a changed event find the node's own reaction done.
void Node::TriggerRelatedChanging(NodeRangeEventArgs& args) {
    Raise(events_, &NodeEvents::relatedChanging, args);
    OnRelatedChanging(args);
}
void Node::TriggerSelectedChanging(NodeRangeEventArgs& args) {
    Raise(events_, &NodeEvents::selectedChanging, args);
    OnSelectedChanging(args);
}
void Node::TriggerPrototypeChanging(NodeRangeEventArgs& args) {
    Raise(events_, &NodeEvents::prototypeChanging, args);
    OnPrototypeChanging(args);
}
void Node::TriggerAttachedChanging(NodeRangeEventArgs& args) {
    Raise(events_, &NodeEvents::attachedChanging, args);
    OnAttachedChanging(args);
}
void Node::TriggerRelatedChanged(NodeRangeEventArgs& args) {
    OnRelatedChanged(args);
    Raise(events_, &NodeEvents::relatedChanged, args);
}
void Node::TriggerSelectedChanged(NodeRangeEventArgs& args) {
    OnSelectedChanged(args);
    Raise(events_, &NodeEvents::selectedChanged, args);
}
void Node::TriggerPrototypeChanged(NodeRangeEventArgs& args) {
    OnPrototypeChanged(args);
    Raise(events_, &NodeEvents::prototypeChanged, args);
}
void Node::TriggerAttachedChanged(NodeRangeEventArgs& args) {
    OnAttachedChanged(args);
    Raise(events_, &NodeEvents::attachedChanged, args);
}

namespace {

// The graph that a relation is reported to: none when neither end is in a graph; "Graph
// mismatch" when only one is, or the two are in different graphs.
Graph* CommonGraph(const Relation& r) {
    Graph* s = r.Source().GetGraph();
    Graph* t = r.Target().GetGraph();
    if (!s && !t) return nullptr;
    // One comparison covers both bad cases: with a single end in a graph the other pointer is
    // null, so the two differ as well.
    if (s != t) throw std::runtime_error("Graph mismatch");
    return s;
}

}  // namespace

void Node::HandleRelationAdded(RelationEventArgs& args, bool sourceSide) {
    // Both ends may handle the same relation, but only the source side tells the graph, so it
    // hears of it once. A mismatch raises before the node's own handler runs.
    if (sourceSide)
        if (Graph* g = CommonGraph(args.Relation)) g->TriggerRelationAdded(args);
    OnRelationAdded(args);
}

void Node::HandleRelationRemoved(RelationEventArgs& args, bool sourceSide) {
    if (sourceSide)
        if (Graph* g = CommonGraph(args.Relation)) g->TriggerRelationRemoved(args);
    OnRelationRemoved(args);
}

// Called for the exception alone; the graph found is not needed.
void Node::CheckRelationEnds(const Relation& relation) { CommonGraph(relation); }

void Node::Trace(const NodeRange& nodes, ITracer& tracer) {
    // Depth first in the order of the recursive walk: a node's relations in list order, for
    // each the source's whole walk, then the target's. Every node marked is remembered, so the
    // marks go also when the tracer raises.
    struct Frame {
        Node* node;
        std::size_t next;
        Node* pendingTarget;
    };
    // Bare pointers, written through when the marks are cleared, so a tracer must not destroy a
    // node already visited.
    std::vector<Node*> marked;
    std::vector<Frame> stack;
    auto visit = [&](Node& n) {
        if (n.traced_) return;
        // Marked before the tracer is asked, so cycles end and a refused node is not asked again.
        // Marks last across all start nodes; a walk begun inside the tracer would skip the nodes
        // marked here.
        n.traced_ = true;
        marked.push_back(&n);
        if (tracer.Trace(n)) stack.push_back({&n, 0, nullptr});
    };
    auto unmark = [&] {
        for (Node* n : marked) n->traced_ = false;
    };
    try {
        for (const NodePtr& start : nodes) {
            visit(*start);
            while (!stack.empty()) {
                Frame& f = stack.back();
                if (f.pendingTarget) {
                    Node* t = f.pendingTarget;
                    // Cleared before the visit, which may push a frame and leave f dangling; a
                    // target left in place would be taken up again without end.
                    f.pendingTarget = nullptr;
                    visit(*t);
                    continue;
                }
                Node* self = f.node;
                if (f.next >= self->relations_.Count()) {
                    stack.pop_back();
                    continue;
                }
                // A copy, with the index already moved on, so each continue below goes to the next
                // relation and r does not depend on the list while the tracer runs.
                const Relation r = self->relations_[f.next++];
                // A relation between a prototype and a regular node is never followed, and the
                // tracer is not asked about it.
                if (r.Source().prototype_ != r.Target().prototype_) continue;
                if (!tracer.Trace(*self, r)) continue;
                // The frame is still on top: nothing was pushed since it was read.
                stack.back().pendingTarget = &r.Target() != self ? &r.Target() : nullptr;
                // From A, a relation C to A visits C at once and leaves no target pending; a
                // relation A to B visits nothing here and takes B on the next turn of the loop.
                if (&r.Source() != self) visit(r.Source());
            }
        }
    } catch (...) {
        unmark();
        throw;
    }
    unmark();
}

}  // namespace Tarnwell::Diagrams::Graphs
