#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Tarnwell.Diagrams/collections/IntrusiveCollection.h"
#include "Tarnwell.Diagrams/graphs/ITracer.h"
#include "Tarnwell.Diagrams/graphs/NodeRangeEventArgs.h"
#include "Tarnwell.Diagrams/operations/IOperationContext.h"
#include "Tarnwell.Diagrams/operations/ISourceOperationLogger.h"
#include "Tarnwell.Diagrams/relations/RelationCollection.h"
#include "Tarnwell.Diagrams/xml/XmlReaderModule.h"
#include "model/actions/IActionLogger.h"
#include "model/events/Event.h"
#include "model/geometry/IGeometric.h"
#include "platform/XmlWriter.h"

namespace Tarnwell::Solutions {
// The per-model bundle of the project; a graph and its nodes only hold it and pass it on.
class Solution;
}  // namespace Tarnwell::Solutions

namespace Tarnwell::Diagrams::Graphs {

class Graph;
class NodeFactory;
using NodeLinks = Collections::IntrusiveLinks<Node>;
using Events::EventArgs;

// The base of every diagram element. A node never puts itself into a graph: it asks the graph's
// collections, and the graph calls back its triggers in a fixed order. Nodes are owned through
// std::shared_ptr (made by their factories); the graph, the relation ends and the intrusive links
// refer to other objects without owning them.
class Node : public std::enable_shared_from_this<Node>,
             public Operations::IOperationElement,
             public Operations::ISourceOperationLogger,
             public Actions::IActionLogger {
public:
    explicit Node(std::string id);
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // The kind of the node.
    virtual NodeFactory& Factory() const = 0;
    // The child elements of the node's element.
    virtual void WriteContents(::Tarnwell::Xml::XmlWriter& writer);
    // Offered one child element of the node's element; true when it consumed it.
    virtual bool ReadInnerContents(Xml::PullReader& reader);
    // The reader of one child element: success when ReadInnerContents took it, else a skip.
    virtual Xml::XmlReaderOf<Xml::Nothing> InnerContentsReader();
    virtual void UnsafeInitContents() {}
    // Copies the contents of a node of the same kind.
    virtual void UnsafeCopyContents(const Node& source) { (void)source; }
    virtual bool EquivalentContents(const Node& other) const {
        (void)other;
        return true;
    }
    // Called when the node joins and leaves a graph.
    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual bool IsSelfActing() const { return false; }
    // Whether every coordinate and size the node holds, and what they add up to, is a finite
    // number: a file may give anything.
    virtual bool HasFiniteGeometry() const { return true; }
    // Whether the node lies near enough to the origin, and is small enough, for the diagram panel
    // to show it and scroll to it at every zoom.
    virtual bool HasReachableGeometry() const { return true; }
    // Whether a relation from this node to target, as a file gives it, is one the node can hold.
    virtual bool AcceptsRelation(const RelationDescriptor& descriptor, Node& target) const {
        (void)descriptor;
        (void)target;
        return true;
    }

    const std::string& Id() const override { return id_; }
    Geometric::TagDictionary& Tags() {
        if (!tags_) tags_ = std::make_unique<Geometric::TagDictionary>();
        return *tags_;
    }
    const Geometric::TagDictionary& Tags() const;
    RelationCollection& Relations() { return relations_; }
    const RelationCollection& Relations() const { return relations_; }
    Graph* GetGraph() const { return graph_; }
    Graph* GraphCSharp() const { return graph_; }
    Operations::IOperationContext* ActiveContext() const { return activeContext_; }
    Operations::IOperationElement* ParentElement() const override { return parentElement_; }
    std::shared_ptr<Operations::IOperationElement> SharedElement() override { return shared_from_this(); }
    // The id an older file gave the node, or null.
    const std::string* LegacyId() const { return legacyId_.get(); }
    void SetLegacyId(std::string id) { legacyId_ = std::make_unique<const std::string>(std::move(id)); }
    // The graph's solution; null outside a graph and for a prototype.
    Solutions::Solution* GetSolution() const;
    Solutions::Solution* SolutionCSharp() const { return GetSolution(); }
    // The reader of the node's whole contents: InnerContentsReader over every child element.
    Xml::XmlReaderOf<Xml::Nothing> ReadContents();

    bool IsRelated() const { return related_; }
    bool IsTraced() const { return traced_; }
    bool IsAttached() const { return attached_; }
    // False takes the node out of its graph; true is an error.
    void SetAttached(bool value);
    bool IsSelected() const { return selected_; }
    void SetSelected(bool value);
    bool IsPrototype() const { return prototype_; }
    // A prototype becomes a regular node by normalization; never the other way.
    void SetPrototype(bool value);
    bool IsContoured() const { return contoured_; }
    void SetContoured(bool value);

    // Build the relation (descriptor, this node, target) and add or remove it.
    void AddTarget(const RelationDescriptor& descriptor, Node& target);
    bool RemoveTarget(const RelationDescriptor& descriptor, Node& target);

    // Logging goes to the graph only while the node is a regular node of a graph.
    bool IsLogging(Operations::OperationLevel level) const override;
    bool IsInteractive() const override;
    void SuspendLogging(Operations::OperationLevel level) override;
    void ResumeLogging(Operations::OperationLevel level) override;
    void Log(Operations::SourceOperationPtr operation) override;
    Actions::IActionLogger* RootLogger() override;
    bool IsLogging() const override;
    bool IsRecording() const override;
    void Log(Actions::ActionPtr action) override;
    void SuspendLogging() override;
    void ResumeLogging() override;
    // Asks for what finding the node's logging graph reads, which may lie past the node's first line.
    void PrefetchLogging() const noexcept {
        __builtin_prefetch(&prototype_);
        __builtin_prefetch(&graph_);
    }
    void BeginOperation(const std::string& message) { BeginOperation(message, false); }
    void BeginOperation(const std::string& message, bool append);
    void EndOperation();
    void CancelOperation();
    void StartAction(const std::string& message) { BeginOperation(message, false); }
    void StartAction(const std::string& message, bool append) { BeginOperation(message, append); }
    void CompleteAction() { EndOperation(); }
    void BreakAction() { CancelOperation(); }

    // The events are made on first use: most nodes have no subscriber but their own kind.
    Events::Multicast<NodeRangeEventArgs>& Loaded() { return Ev().loaded; }
    Events::Multicast<NodeRangeEventArgs>& Unloaded() { return Ev().unloaded; }
    Events::Multicast<NodeRangeEventArgs>& GraphChanging() { return Ev().graphChanging; }
    Events::Multicast<NodeRangeEventArgs>& GraphChanged() { return Ev().graphChanged; }
    Events::Multicast<NodeRangeEventArgs>& RelatedChanging() { return Ev().relatedChanging; }
    Events::Multicast<NodeRangeEventArgs>& RelatedChanged() { return Ev().relatedChanged; }
    Events::Multicast<NodeRangeEventArgs>& SelectedChanging() { return Ev().selectedChanging; }
    Events::Multicast<NodeRangeEventArgs>& SelectedChanged() { return Ev().selectedChanged; }
    Events::Multicast<NodeRangeEventArgs>& PrototypeChanging() { return Ev().prototypeChanging; }
    Events::Multicast<NodeRangeEventArgs>& PrototypeChanged() { return Ev().prototypeChanged; }
    Events::Multicast<NodeRangeEventArgs>& AttachedChanging() { return Ev().attachedChanging; }
    Events::Multicast<NodeRangeEventArgs>& AttachedChanged() { return Ev().attachedChanged; }
    Events::Multicast<EventArgs>& Normalizing() { return Ev().normalizing; }
    Events::Multicast<EventArgs>& Normalized() { return Ev().normalized; }

    // Called by the graph and its collections only.
    void TriggerLoaded(NodeRangeEventArgs& args);
    void TriggerUnloaded(NodeRangeEventArgs& args);
    void TriggerGraphChanging(NodeRangeEventArgs& args) {
        if (events_) events_->graphChanging.Invoke(args);
    }
    void TriggerGraphChanged(NodeRangeEventArgs& args) {
        if (events_) events_->graphChanged.Invoke(args);
    }
    void TriggerRelatedChanging(NodeRangeEventArgs& args);
    void TriggerSelectedChanging(NodeRangeEventArgs& args);
    void TriggerPrototypeChanging(NodeRangeEventArgs& args);
    void TriggerAttachedChanging(NodeRangeEventArgs& args);
    void TriggerRelatedChanged(NodeRangeEventArgs& args);
    void TriggerSelectedChanged(NodeRangeEventArgs& args);
    void TriggerPrototypeChanged(NodeRangeEventArgs& args);
    void TriggerAttachedChanged(NodeRangeEventArgs& args);
    void TriggerNormalizing(EventArgs& args) { OnNormalizing(args); }
    void TriggerNormalized(EventArgs& args) { OnNormalized(args); }
    void TriggerSolutionChanging(EventArgs& args) { OnSolutionChanging(args); }
    void TriggerSolutionChanged(EventArgs& args) { OnSolutionChanged(args); }
    void TriggerSolutionEnter(EventArgs& args) { OnSolutionEnter(args); }
    void TriggerSolutionLeave(EventArgs& args) { OnSolutionLeave(args); }

    // The links of the graph's four intrusive lists.
    NodeLinks& NodeLink() { return nodeLinks_; }
    const NodeLinks& NodeLink() const { return nodeLinks_; }
    NodeLinks& SelectedNodeLink() { return selectedNodeLinks_; }
    const NodeLinks& SelectedNodeLink() const { return selectedNodeLinks_; }
    NodeLinks& PrototypeLink() { return prototypeLinks_; }
    const NodeLinks& PrototypeLink() const { return prototypeLinks_; }
    NodeLinks& SelectedPrototypeLink() { return selectedPrototypeLinks_; }
    const NodeLinks& SelectedPrototypeLink() const { return selectedPrototypeLinks_; }

    // The relation walk: visits the nodes depth first from each given node, asking the tracer
    // at every node and relation. It never crosses between prototypes and regular nodes, keeps
    // its own stack, and leaves no node marked traced, also when the tracer raises an error.
    static void Trace(const NodeRange& nodes, ITracer& tracer);

protected:
    virtual void OnPrototypeChanging(NodeRangeEventArgs&) {}
    virtual void OnPrototypeChanged(NodeRangeEventArgs&) {}
    virtual void OnRelatedChanging(NodeRangeEventArgs&) {}
    virtual void OnRelatedChanged(NodeRangeEventArgs&) {}
    virtual void OnSelectedChanging(NodeRangeEventArgs&) {}
    virtual void OnSelectedChanged(NodeRangeEventArgs&) {}
    virtual void OnContouredChanging(EventArgs&) {}
    virtual void OnContouredChanged(EventArgs&) {}
    virtual void OnNormalizing(EventArgs& args) {
        if (events_) events_->normalizing.Invoke(args);
    }
    virtual void OnNormalized(EventArgs& args) {
        if (events_) events_->normalized.Invoke(args);
    }
    virtual void OnAttachedChanging(NodeRangeEventArgs&) {}
    virtual void OnAttachedChanged(NodeRangeEventArgs&) {}
    virtual void OnRelationAdded(RelationEventArgs&) {}
    virtual void OnRelationRemoved(RelationEventArgs&) {}
    virtual void OnSolutionChanging(EventArgs&) {}
    virtual void OnSolutionChanged(EventArgs&) {}
    virtual void OnSolutionEnter(EventArgs&) {}
    virtual void OnSolutionLeave(EventArgs&) {}

private:
    friend class Graph;
    friend class RelationCollection;

    // The node's own handlers of its collection's relation events, run before any subscriber.
    // A relation is reported to the graph once, from the raise on its source's list.
    void HandleRelationAdded(RelationEventArgs& args, bool sourceSide);
    void HandleRelationRemoved(RelationEventArgs& args, bool sourceSide);
    Graph* LoggingGraph() const { return prototype_ ? nullptr : graph_; }
    // "Graph mismatch" unless both ends are in no graph or in the same one.
    static void CheckRelationEnds(const Relation& relation);

    struct NodeEvents {
        Events::Multicast<NodeRangeEventArgs> loaded, unloaded, graphChanging, graphChanged, relatedChanging,
            relatedChanged, selectedChanging, selectedChanged, prototypeChanging, prototypeChanged, attachedChanging,
            attachedChanged;
        Events::Multicast<EventArgs> normalizing, normalized;
    };
    NodeEvents& Ev() {
        if (!events_) events_ = std::make_unique<NodeEvents>();
        return *events_;
    }
    static void Raise(const std::unique_ptr<NodeEvents>& events,
                      Events::Multicast<NodeRangeEventArgs> NodeEvents::*event, NodeRangeEventArgs& args) {
        if (events) ((*events).*event).Invoke(args);
    }

    // What every range step reads comes first.
    bool attached_ = false;
    bool selected_ = false;
    bool prototype_ = false;
    bool related_ = true;
    bool traced_ = false;
    bool contoured_ = false;
    Graph* graph_ = nullptr;
    std::unique_ptr<NodeEvents> events_;
    RelationCollection relations_;
    NodeLinks nodeLinks_;
    NodeLinks selectedNodeLinks_;
    NodeLinks prototypeLinks_;
    NodeLinks selectedPrototypeLinks_;
    // Made when first asked for: an index tags only the members it cannot keep a place in.
    std::unique_ptr<Geometric::TagDictionary> tags_;
    std::string id_;
    Operations::IOperationContext* activeContext_ = nullptr;
    Operations::IOperationElement* parentElement_ = nullptr;
    // Only nodes of older files have one.
    std::unique_ptr<const std::string> legacyId_;
};

}  // namespace Tarnwell::Diagrams::Graphs
