#pragma once
#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Tarnwell.Diagrams/graphs/GraphMessage.h"
#include "Tarnwell.Diagrams/graphs/Node.h"
#include "Tarnwell.Diagrams/graphs/NodeCollection.h"
#include "Tarnwell.Diagrams/graphs/PrototypeCollection.h"
#include "Tarnwell.Diagrams/graphs/SelectedNodeCollection.h"
#include "Tarnwell.Diagrams/graphs/SelectedPrototypeCollection.h"
#include "Tarnwell.Diagrams/graphs/NodeLists.h"
#include "Tarnwell.Diagrams/operations/IOperationContext.h"
#include "Tarnwell.Diagrams/operations/ISourceOperationLogger.h"
#include "Tarnwell.Diagrams/operations/OperationLevel.h"
#include "model/actions/IActionLogger.h"
#include "model/names/INamed.h"
#include "model/names/NameChannels.h"

namespace Tarnwell::Diagrams::Operations {
class OperationActionRegister;
}  // namespace Tarnwell::Diagrams::Operations

namespace Tarnwell::Diagrams::Graphs {

enum class NodeInnerRangeOp;

// The document model of one diagram: its regular nodes, selected nodes, prototypes and selected
// prototypes on four intrusive lists, changed only in ranges through the four collections. Each
// range step runs over the whole range before the next begins. The graph is also the logging
// facade of everything in it; it logs nothing until it has a register, and then it logs every
// range step, relation and property change of its own before any subscriber of the event hears
// of it. Graphs are owned through std::shared_ptr; the graph keeps its nodes alive while they are
// on its lists.
class Graph : public std::enable_shared_from_this<Graph>,
              public virtual Names::INameSpace,
              public Operations::IOperationElement,
              public Operations::ISourceOperationLogger,
              public virtual Actions::IActionLogger {
public:
    explicit Graph(std::string id);
    ~Graph() override;
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    const std::string& Id() const override { return id_; }
    // A graph in a context is registered again under its new id.
    void SetId(std::string id);
    Operations::IOperationElement* ParentElement() const override { return nullptr; }
    std::shared_ptr<Operations::IOperationElement> SharedElement() override { return shared_from_this(); }
    // Scratch marks of callers, also the graph's name context.
    Names::NameContext& Tags() { return tags_; }

    NodeCollection& Nodes() { return nodes_; }
    SelectedNodeCollection& SelectedNodes() { return selectedNodes_; }
    PrototypeCollection& Prototypes() { return prototypes_; }
    SelectedPrototypeCollection& SelectedPrototypes() { return selectedPrototypes_; }
    const NodeList& InternalNodes() const { return nodeList_; }
    // Moves regular nodes of the graph to the given places of its list, the lowest place first,
    // raising no event: an undone removal puts its nodes back where they stood.
    void PlaceNodes(std::vector<std::pair<std::size_t, NodePtr>> places);
    const SelectedNodeList& InternalSelectedNodes() const { return selectedNodeList_; }
    const PrototypeList& InternalPrototypes() const { return prototypeList_; }
    const SelectedPrototypeList& InternalSelectedPrototypes() const { return selectedPrototypeList_; }

    // The operation context in which the graph and its nodes are registered while loaded. The
    // graph does not own it.
    Operations::IOperationContext* ActiveContext() const { return activeContext_; }
    Operations::IOperationContext* ActiveContextCSharp() const { return activeContext_; }
    void SetActiveContext(Operations::IOperationContext* context);
    // The register to which all logging goes; not owned. Null logs nothing.
    Operations::OperationActionRegister* OperationActionRegisterCSharp() const { return register_; }
    void SetOperationActionRegisterCSharp(Operations::OperationActionRegister* value) { register_ = value; }

    const std::string& Description() const { return description_; }
    void SetDescription(const std::string& text);
    bool IsPresentable() const { return presentable_; }
    void SetPresentable(bool value);

    // The model bundle and the project that hold the graph; not owned.
    Solutions::Solution* GetSolution() const { return solution_; }
    Solutions::Solution* SolutionCSharp() const { return solution_; }
    void SetSolutionCSharp(Solutions::Solution* solution) { solution_ = solution; }
    Names::INameSpace* ProjectCSharp() const { return project_; }
    void SetProjectCSharp(Names::INameSpace* project) { project_ = project; }
    const std::any& PresentationCSharp() const { return presentation_; }
    virtual bool IsModeling() const { return false; }

    // INamed: the tags are the context; the name space is the project that owns the graph's
    // solution (null without a solution).
    Names::NameContext& Context() override { return tags_; }
    const Names::Name& GetName() const override { return name_; }
    void SetName(const Names::Name& name) override;
    Names::INameSpace* NameSpace() const override { return solution_ ? project_ : nullptr; }
    void AddNameProbing(const Names::NameProbeHandler& h) override { nameProbing_ += h; }
    void RemoveNameProbing(const Names::NameProbeHandler& h) override { nameProbing_ -= h; }
    void AddNameChanging(const Names::NameChangeHandler& h) override { nameChanging_ += h; }
    void RemoveNameChanging(const Names::NameChangeHandler& h) override { nameChanging_ -= h; }
    void AddNameChanged(const Names::NameChangeHandler& h) override { nameChanged_ += h; }
    void RemoveNameChanged(const Names::NameChangeHandler& h) override { nameChanged_ -= h; }
    void AddNameSpaceChanged(const Names::EventHandler& h) override { nameSpaceChanged_ += h; }
    void RemoveNameSpaceChanged(const Names::EventHandler& h) override { nameSpaceChanged_ -= h; }
    const Events::Lifetime& Lifetime() const override { return lifetime_; }
    // Only a modeling diagram holds names: "The modeling diagram is expected" here.
    Names::INameCollection& Subnames() override;

    // Operation brackets; without a register they do nothing. Every BeginOperation is matched
    // by one EndOperation or CancelOperation; the outermost pair is one undoable action.
    void BeginOperation(const std::string& message) { BeginOperation(message, false); }
    virtual void BeginOperation(const std::string& message, bool append);
    void BeginOperation(GraphMessage message) { BeginOperation(Graphs::ToString(message), false); }
    void EndOperation() { EndOperation(false); }
    virtual void EndOperation(bool prepend);
    virtual void CancelOperation();
    void StartAction(const std::string& message) { BeginOperation(message, false); }
    void StartAction(const std::string& message, bool append) { BeginOperation(message, append); }
    void CompleteAction() { EndOperation(false); }
    void BreakAction() { CancelOperation(); }
    // Brackets of the prototype operations, which are never logged.
    virtual void BeginQuasiOperation() {}
    virtual void EndQuasiOperation() {}

    // Logging; without a register nothing logs and the graph is interactive.
    bool IsLogging(Operations::OperationLevel level) const override;
    bool IsInnerLogging() const { return IsLogging(Operations::OperationLevel::InnerLevel); }
    bool IsInteractive() const override;
    void SuspendLogging(Operations::OperationLevel level) override;
    void ResumeLogging(Operations::OperationLevel level) override;
    void Log(Operations::SourceOperationPtr operation) override;
    Actions::IActionLogger* RootLogger() override;
    bool IsLogging() const override { return IsInnerLogging(); }
    bool IsRecording() const override;
    void Log(Actions::ActionPtr action) override;
    void SuspendLogging() override { SuspendLogging(Operations::OperationLevel::InnerLevel); }
    void ResumeLogging() override { ResumeLogging(Operations::OperationLevel::InnerLevel); }

    // Driven by the project when the graph joins or leaves its graph list.
    void TriggerSolutionChanging(EventArgs& args) { OnSolutionChanging(args); }
    void TriggerSolutionChanged(EventArgs& args) { OnSolutionChanged(args); }
    void TriggerSolutionEnter(EventArgs& args) { OnSolutionEnter(args); }
    void TriggerSolutionLeave(EventArgs& args) { OnSolutionLeave(args); }
    void TriggerProjectChanging(EventArgs& args) { OnProjectChanging(args); }
    void TriggerProjectChanged(EventArgs& args) { OnProjectChanged(args); }

    // Called by the source node of a relation.
    void TriggerRelationAdded(RelationEventArgs& args);
    void TriggerRelationRemoved(RelationEventArgs& args);

    // The range triggers: called by the collections and by the undo of range operations only.
    void TriggerNodeRangeLoaded(NodeRangeEventArgs& args);
    void TriggerNodeRangeUnloaded(NodeRangeEventArgs& args);
    void TriggerNodeRangeAdded(NodeRangeEventArgs& args);
    void TriggerNodeRangeRemoved(NodeRangeEventArgs& args);
    void TriggerNodeRangeRelated(NodeRangeEventArgs& args);
    void TriggerNodeRangeUnrelated(NodeRangeEventArgs& args);
    void TriggerNodeRangePrototyped(NodeRangeEventArgs& args);
    void TriggerNodeRangeUnprototyped(NodeRangeEventArgs& args);
    void TriggerSelectedNodeRangeAdded(NodeRangeEventArgs& args);
    void TriggerSelectedNodeRangeRemoved(NodeRangeEventArgs& args);
    void TriggerPrototypeRangeLoaded(NodeRangeEventArgs& args);
    void TriggerPrototypeRangeUnloaded(NodeRangeEventArgs& args);
    void TriggerPrototypeRangeAdded(NodeRangeEventArgs& args);
    void TriggerPrototypeRangeRemoved(NodeRangeEventArgs& args);
    void TriggerPrototypeRangeRelated(NodeRangeEventArgs& args);
    void TriggerPrototypeRangeUnrelated(NodeRangeEventArgs& args);
    void TriggerSelectedPrototypeRangeAdded(NodeRangeEventArgs& args);
    void TriggerSelectedPrototypeRangeRemoved(NodeRangeEventArgs& args);

    Events::Multicast<RelationEventArgs>& RelationAdded() { return relationAdded_; }
    Events::Multicast<RelationEventArgs>& RelationRemoved() { return relationRemoved_; }
    Events::Multicast<NodeRangeEventArgs>& NodeRangeLoaded() { return nodeRangeLoaded_; }
    Events::Multicast<NodeRangeEventArgs>& NodeRangeUnloaded() { return nodeRangeUnloaded_; }
    Events::Multicast<NodeRangeEventArgs>& NodeRangeAdded() { return nodeRangeAdded_; }
    Events::Multicast<NodeRangeEventArgs>& NodeRangeRemoved() { return nodeRangeRemoved_; }
    Events::Multicast<NodeRangeEventArgs>& NodeRangeRelated() { return nodeRangeRelated_; }
    Events::Multicast<NodeRangeEventArgs>& NodeRangeUnrelated() { return nodeRangeUnrelated_; }
    Events::Multicast<NodeRangeEventArgs>& SelectedNodeRangeAdded() { return selectedNodeRangeAdded_; }
    Events::Multicast<NodeRangeEventArgs>& SelectedNodeRangeRemoved() { return selectedNodeRangeRemoved_; }
    Events::Multicast<NodeRangeEventArgs>& PrototypeRangeLoaded() { return prototypeRangeLoaded_; }
    Events::Multicast<NodeRangeEventArgs>& PrototypeRangeUnloaded() { return prototypeRangeUnloaded_; }
    Events::Multicast<NodeRangeEventArgs>& PrototypeRangeAdded() { return prototypeRangeAdded_; }
    Events::Multicast<NodeRangeEventArgs>& PrototypeRangeRemoved() { return prototypeRangeRemoved_; }
    Events::Multicast<NodeRangeEventArgs>& PrototypeRangeRelated() { return prototypeRangeRelated_; }
    Events::Multicast<NodeRangeEventArgs>& PrototypeRangeUnrelated() { return prototypeRangeUnrelated_; }
    Events::Multicast<NodeRangeEventArgs>& SelectedPrototypeRangeAdded() { return selectedPrototypeRangeAdded_; }
    Events::Multicast<NodeRangeEventArgs>& SelectedPrototypeRangeRemoved() {
        return selectedPrototypeRangeRemoved_;
    }
    Events::Multicast<EventArgs>& Loaded() { return loaded_; }
    Events::Multicast<EventArgs>& Unloaded() { return unloaded_; }
    Events::Multicast<EventArgs>& PresentableChanging() { return presentableChanging_; }
    Events::Multicast<EventArgs>& PresentableChanged() { return presentableChanged_; }

    virtual void Dispose() {}

protected:
    virtual void OnRelationAdded(RelationEventArgs&) {}
    virtual void OnRelationRemoved(RelationEventArgs&) {}
    virtual void OnNodeRangeLoaded(NodeRangeEventArgs&) {}
    virtual void OnNodeRangeUnloaded(NodeRangeEventArgs&) {}
    virtual void OnNodeRangeAdding(NodeRangeEventArgs&) {}
    virtual void OnNodeRangeAdded(NodeRangeEventArgs&) {}
    virtual void OnNodeRangeRemoving(NodeRangeEventArgs&) {}
    virtual void OnNodeRangeRemoved(NodeRangeEventArgs&) {}
    virtual void OnNodeRangeRelated(NodeRangeEventArgs&) {}
    virtual void OnNodeRangeUnrelated(NodeRangeEventArgs&) {}
    virtual void OnNodeRangePrototyped(NodeRangeEventArgs&) {}
    virtual void OnNodeRangeUnprototyped(NodeRangeEventArgs&) {}
    virtual void OnNodeRangeBound(NodeRangeEventArgs&) {}
    virtual void OnNodeRangeUnbound(NodeRangeEventArgs&) {}
    virtual void OnSelectedNodeRangeAdded(NodeRangeEventArgs&) {}
    virtual void OnSelectedNodeRangeRemoved(NodeRangeEventArgs&) {}
    virtual void OnPrototypeRangeLoaded(NodeRangeEventArgs&) {}
    virtual void OnPrototypeRangeUnloaded(NodeRangeEventArgs&) {}
    virtual void OnPrototypeRangeAdding(NodeRangeEventArgs&) {}
    virtual void OnPrototypeRangeAdded(NodeRangeEventArgs&) {}
    virtual void OnPrototypeRangeRemoving(NodeRangeEventArgs&) {}
    virtual void OnPrototypeRangeRemoved(NodeRangeEventArgs&) {}
    virtual void OnPrototypeRangeRelated(NodeRangeEventArgs&) {}
    virtual void OnPrototypeRangeUnrelated(NodeRangeEventArgs&) {}
    virtual void OnSelectedPrototypeRangeAdded(NodeRangeEventArgs&) {}
    virtual void OnSelectedPrototypeRangeRemoved(NodeRangeEventArgs&) {}
    // After every completed addition or removal of a regular node range.
    virtual void SetModified() {}
    // The base passes each call to every regular node, then to every prototype.
    virtual void OnSolutionChanging(EventArgs& args);
    virtual void OnSolutionChanged(EventArgs& args);
    virtual void OnSolutionEnter(EventArgs& args);
    virtual void OnSolutionLeave(EventArgs& args);
    virtual void OnProjectChanging(EventArgs&) {}
    virtual void OnProjectChanged(EventArgs&) {}
    virtual void OnDescriptionChanging(EventArgs&) {}
    virtual void OnDescriptionChanged(EventArgs&) {}
    virtual void OnPresentableChanging(EventArgs& args) { presentableChanging_.Invoke(args); }
    virtual void OnPresentableChanged(EventArgs& args) { presentableChanged_.Invoke(args); }
    virtual void OnNameProbing(Names::NameProbeArgs& args) { nameProbing_.Invoke(args); }
    virtual void OnNameChanging(Names::NameChangeArgs& args) { nameChanging_.Invoke(args); }
    virtual void OnNameChanged(Names::NameChangeArgs& args) { nameChanged_.Invoke(args); }

    // Read by the project when the graph joins its graph list.
    std::any presentation_;

private:
    friend class NodeCollection;
    friend class SelectedNodeCollection;
    friend class PrototypeCollection;
    friend class SelectedPrototypeCollection;
    friend class SelectionCollection;

    enum class Kind { Regular, Prototype };
    void LoadRange(NodeRangeEventArgs& args, Kind kind);
    void UnloadRange(NodeRangeEventArgs& args, Kind kind);
    void AddRangeSteps(NodeRangeEventArgs& args, Kind kind);
    void RemoveRangeSteps(NodeRangeEventArgs& args, Kind kind);
    void RelateRangeSteps(NodeRangeEventArgs& args, Kind kind, bool related);
    void SelectRangeSteps(NodeRangeEventArgs& args, Kind kind, bool selected);
    static void PrefetchEvent(std::span<const NodePtr> nodes, std::size_t k,
                              Events::Multicast<NodeRangeEventArgs> Node::NodeEvents::*event);
    void PrototypeRangeSteps(NodeRangeEventArgs& args, bool prototype);
    // The whole graph leaves its context (Unloaded, then the nodes) or enters it.
    void UnloadAll();
    void LoadAll();
    // The graph's own handlers of Loaded and Unloaded, run before any subscriber.
    void RegisterInContext();
    void UnregisterFromContext();
    template <class F>
    void ForEachNodeThenPrototype(F f);
    // The graph's own logging handlers of its range and relation events.
    void LogRange(NodeInnerRangeOp kind, NodeRangeEventArgs& args);
    void LogRelation(const Relation& relation, bool added, std::ptrdiff_t sourceIndex = -1,
                     std::ptrdiff_t targetIndex = -1);

    std::string id_;
    Names::NameContext tags_;
    NodeList nodeList_;
    SelectedNodeList selectedNodeList_;
    PrototypeList prototypeList_;
    SelectedPrototypeList selectedPrototypeList_;
    NodeCollection nodes_{*this};
    SelectedNodeCollection selectedNodes_{*this};
    PrototypeCollection prototypes_{*this};
    SelectedPrototypeCollection selectedPrototypes_{*this};
    Operations::IOperationContext* activeContext_ = nullptr;
    Operations::OperationActionRegister* register_ = nullptr;
    // Bounds batches this graph's open operations hold; closed by their ends or by the graph's end.
    std::int32_t openBatches_ = 0;
    void CloseBatch() noexcept;
    Names::Name name_;
    std::string description_;
    bool presentable_ = true;
    Solutions::Solution* solution_ = nullptr;
    Names::INameSpace* project_ = nullptr;

    Events::Multicast<RelationEventArgs> relationAdded_, relationRemoved_;
    Events::Multicast<NodeRangeEventArgs> nodeRangeLoaded_, nodeRangeUnloaded_, nodeRangeAdded_, nodeRangeRemoved_,
        nodeRangeRelated_, nodeRangeUnrelated_, selectedNodeRangeAdded_, selectedNodeRangeRemoved_,
        prototypeRangeLoaded_, prototypeRangeUnloaded_, prototypeRangeAdded_, prototypeRangeRemoved_,
        prototypeRangeRelated_, prototypeRangeUnrelated_, selectedPrototypeRangeAdded_,
        selectedPrototypeRangeRemoved_;
    Events::Multicast<EventArgs> loaded_, unloaded_, presentableChanging_, presentableChanged_;
    Events::Multicast<Names::NameProbeArgs> nameProbing_;
    Names::NameChangeChannel nameChanging_, nameChanged_;
    Events::Multicast<EventArgs> nameSpaceChanged_;
    Events::Lifetime lifetime_;
};

using GraphPtr = std::shared_ptr<Graph>;

}  // namespace Tarnwell::Diagrams::Graphs
