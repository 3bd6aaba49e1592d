/*
 * Supplies what the graph tests share: nodes with their factory, a graph and an operation context
 * that leave short text entries in a TraceLog owned by the test. They append to the same log, so
 * its order is the order of calls across them. A dot before a name marks an overridden method and
 * a colon an event, so "a.OnAttachedChanged" and "a:AttachedChanged" are two steps. The log is
 * held by raw pointer and must outlive whatever writes to it; a null pointer turns the writing
 * off.
 */
#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/graphs/Node.h"
#include "Tarnwell.Diagrams/graphs/NodeFactory.h"

// Nodes, a graph and an operation context that write what happens to them into one trace.
namespace Tarnwell::Diagrams::Testing {

using namespace Graphs;
using TraceLog = std::vector<std::string>;

// The message of the error that f raises, or "" when it raises none.
template <class F>
std::string ErrorOf(F f) {
    // Only errors derived from std::exception become text; others pass on to the caller. An error
    // with an empty message looks the same as no error.
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

inline std::string Ids(std::span<const NodePtr> nodes) {
    std::string s;
    // Two nodes give "[a,b]" and an empty range gives "[]".
    for (const NodePtr& n : nodes) s += (s.empty() ? "" : ",") + n->Id();
    return "[" + s + "]";
}

// One static descriptor, so that all relations made with it refer to the same object and the
// returned reference stays valid.
inline const RelationDescriptor& Composite() {
    static const RelationDescriptor d = RelationDescriptor::ManyToMany(RelationType::Composition, "Tests.Composite");
    return d;
}

// A node kind with one text of contents. Hooks and events go to the trace while one is set.
class TestNode : public Node {
public:
    explicit TestNode(std::string id);
    // Defined after TestFactory, which in turn needs the complete TestNode to create one.
    NodeFactory& Factory() const override;
    void UnsafeInitContents() override { Text = "initial"; }
    // The cast is unchecked, so source must be a TestNode. Only Text is copied; Sink and the event
    // handlers stay with their own node.
    void UnsafeCopyContents(const Node& source) override { Text = static_cast<const TestNode&>(source).Text; }
    bool EquivalentContents(const Node& other) const override {
        return Text == static_cast<const TestNode&>(other).Text;
    }
    void Activate() override { Put(".Activate"); }
    // Hooks and events go to the log from now on.
    void TraceInto(TraceLog* log);
    void Deactivate() override { Put(".Deactivate"); }

    std::string Text;
    // Not owned. It is read at each entry, so changing it redirects or silences the handlers that
    // are already attached.
    TraceLog* Sink = nullptr;

protected:
    // These overrides only write an entry: they ignore the args and do not call the base hook.
    void OnPrototypeChanging(NodeRangeEventArgs&) override { Put(".OnPrototypeChanging"); }
    void OnPrototypeChanged(NodeRangeEventArgs&) override { Put(".OnPrototypeChanged"); }
    void OnRelatedChanging(NodeRangeEventArgs&) override { Put(".OnRelatedChanging"); }
    void OnRelatedChanged(NodeRangeEventArgs&) override { Put(".OnRelatedChanged"); }
    void OnSelectedChanging(NodeRangeEventArgs&) override { Put(".OnSelectedChanging"); }
    void OnSelectedChanged(NodeRangeEventArgs&) override { Put(".OnSelectedChanged"); }
    void OnContouredChanging(EventArgs&) override { Put(".OnContouredChanging"); }
    void OnContouredChanged(EventArgs&) override { Put(".OnContouredChanged"); }
    void OnAttachedChanging(NodeRangeEventArgs&) override { Put(".OnAttachedChanging"); }
    void OnAttachedChanged(NodeRangeEventArgs&) override { Put(".OnAttachedChanged"); }
    void OnSolutionChanging(EventArgs&) override { Put(".OnSolutionChanging"); }
    void OnSolutionChanged(EventArgs&) override { Put(".OnSolutionChanged"); }
    void OnSolutionEnter(EventArgs&) override { Put(".OnSolutionEnter"); }
    void OnSolutionLeave(EventArgs&) override { Put(".OnSolutionLeave"); }

private:
    void Put(const std::string& what) {
        if (Sink) Sink->push_back(Id() + what);
    }
    // The handler captures this, so e must be an event of this very node. The name is copied,
    // because the argument is gone by the time the event is raised.
    void Listen(Events::Multicast<NodeRangeEventArgs>& e, const std::string& name) {
        e += Events::Handler<NodeRangeEventArgs>([this, name](NodeRangeEventArgs&) { Put(":" + name); });
    }
};

// The single instance serves both MakeNode and TestNode::Factory. It makes nothing but TestNode,
// which is what the unchecked casts in MakeNode and As rely on.
class TestFactory final : public NodeFactory {
public:
    static TestFactory& Instance() {
        static TestFactory f;
        return f;
    }
    const std::string& QualifiedName() const override {
        static const std::string name = "Tarnwell.Tests.TestNode";
        return name;
    }
    NodePtr UnsafeCreate(const std::string& id) override { return std::make_shared<TestNode>(id); }
};

inline TestNode::TestNode(std::string id) : Node(std::move(id)) {}

// A call with a log adds a new set of handlers, so a second one on the same node would write each
// event twice. Null adds none and only stops the writing. No listener is added for contour or
// solution changes, which therefore show up as hook entries alone.
inline void TestNode::TraceInto(TraceLog* log) {
    Sink = log;
    if (!log) return;
    Listen(Loaded(), "Loaded");
    Listen(Unloaded(), "Unloaded");
    Listen(GraphChanging(), "GraphChanging");
    Listen(GraphChanged(), "GraphChanged");
    Listen(RelatedChanging(), "RelatedChanging");
    Listen(RelatedChanged(), "RelatedChanged");
    Listen(SelectedChanging(), "SelectedChanging");
    Listen(SelectedChanged(), "SelectedChanged");
    Listen(PrototypeChanging(), "PrototypeChanging");
    Listen(PrototypeChanged(), "PrototypeChanged");
    Listen(AttachedChanging(), "AttachedChanging");
    Listen(AttachedChanged(), "AttachedChanged");
    Normalizing() += Events::Handler<EventArgs>([this](EventArgs&) { Put(":Normalizing"); });
    Normalized() += Events::Handler<EventArgs>([this](EventArgs&) { Put(":Normalized"); });
}

inline NodeFactory& TestNode::Factory() const { return TestFactory::Instance(); }

inline std::shared_ptr<TestNode> MakeNode(const std::string& id, TraceLog* log = nullptr) {
    auto n = std::static_pointer_cast<TestNode>(TestFactory::Instance().Create(id));
    // Tracing starts after the node is made, so its creation leaves no entries.
    n->TraceInto(log);
    return n;
}

inline std::shared_ptr<TestNode> As(const NodePtr& n) { return std::static_pointer_cast<TestNode>(n); }

// An operation context that records what is registered.
class FakeContext final : public Operations::IOperationContext {
public:
    explicit FakeContext(TraceLog* log = nullptr) : log_(log) {}
    const Operations::OperationElementDictionary& ActiveElements() const override { return active_; }
    const Operations::OperationElementDictionary& ReferencedElements() const override { return referenced_; }
    void AddActivity(const std::string& id, Operations::OperationElementPtr element) override {
        Put("ctx.AddActivity " + id);
        // The entry is written before the insert, so a refused duplicate still appears in the log.
        // The throw exposes code that registers an id twice without removing it in between.
        if (!active_.map.emplace(id, std::move(element)).second) throw std::invalid_argument("duplicate " + id);
    }
    void RemoveActivity(const std::string& id) override {
        Put("ctx.RemoveActivity " + id);
        active_.map.erase(id);
    }
    void AddReference(const std::string& id, Operations::OperationElementPtr element) override {
        Put("ctx.AddReference " + id);
        // A repeated id replaces the element, unlike in AddActivity, which throws.
        referenced_.map[id] = std::move(element);
    }
    void RemoveReference(const std::string& id) override {
        Put("ctx.RemoveReference " + id);
        referenced_.map.erase(id);
    }
    // Finds nothing, whatever AddReference has stored; HasStepsOf below likewise answers false for
    // any id.
    std::optional<Operations::OperationElementInfo> FindReference(const std::string&) const override {
        return std::nullopt;
    }
    bool HasStepsOf(const std::string&) const override { return false; }

private:
    void Put(const std::string& s) {
        if (log_) log_->push_back(s);
    }
    TraceLog* log_;
    Operations::OperationElementMap active_, referenced_;
};

// A graph that writes its hooks, events and brackets into the trace while one is set.
class TraceGraph : public Graph {
public:
    // The listeners are attached even without a log, unlike in TestNode, so a test can set Sink
    // later and have events recorded from then on.
    explicit TraceGraph(std::string id = "g", TraceLog* log = nullptr) : Graph(std::move(id)), Sink(log) {
        Listen(NodeRangeLoaded(), "NodeRangeLoaded");
        Listen(NodeRangeUnloaded(), "NodeRangeUnloaded");
        Listen(NodeRangeAdded(), "NodeRangeAdded");
        Listen(NodeRangeRemoved(), "NodeRangeRemoved");
        Listen(NodeRangeRelated(), "NodeRangeRelated");
        Listen(NodeRangeUnrelated(), "NodeRangeUnrelated");
        Listen(SelectedNodeRangeAdded(), "SelectedNodeRangeAdded");
        Listen(SelectedNodeRangeRemoved(), "SelectedNodeRangeRemoved");
        Listen(PrototypeRangeLoaded(), "PrototypeRangeLoaded");
        Listen(PrototypeRangeUnloaded(), "PrototypeRangeUnloaded");
        Listen(PrototypeRangeAdded(), "PrototypeRangeAdded");
        Listen(PrototypeRangeRemoved(), "PrototypeRangeRemoved");
        Listen(PrototypeRangeRelated(), "PrototypeRangeRelated");
        Listen(PrototypeRangeUnrelated(), "PrototypeRangeUnrelated");
        Listen(SelectedPrototypeRangeAdded(), "SelectedPrototypeRangeAdded");
        Listen(SelectedPrototypeRangeRemoved(), "SelectedPrototypeRangeRemoved");
        Loaded() += Events::Handler<EventArgs>([this](EventArgs&) { Put("G:Loaded"); });
        Unloaded() += Events::Handler<EventArgs>([this](EventArgs&) { Put("G:Unloaded"); });
        RelationAdded() += Events::Handler<RelationEventArgs>([this](RelationEventArgs& e) {
            Put("G:RelationAdded " + e.Relation.Source().Id() + ">" + e.Relation.Target().Id());
        });
        RelationRemoved() += Events::Handler<RelationEventArgs>([this](RelationEventArgs& e) {
            Put("G:RelationRemoved " + e.Relation.Source().Id() + ">" + e.Relation.Target().Id());
        });
    }

    using Graph::BeginOperation;
    using Graph::EndOperation;
    using Graph::ResumeLogging;
    using Graph::SuspendLogging;
    // The bracket overrides write an entry and do not call Graph. Nesting is therefore visible
    // only from the order of Begin and End in the log.
    void BeginOperation(const std::string& message, bool append) override {
        Put("Begin " + message + (append ? " (append)" : ""));
    }
    void EndOperation(bool prepend) override { Put(prepend ? "End (prepend)" : "End"); }
    void CancelOperation() override { Put("Cancel"); }
    void BeginQuasiOperation() override { Put("QuasiBegin"); }
    void EndQuasiOperation() override { Put("QuasiEnd"); }
    void SuspendLogging(Operations::OperationLevel level) override { Put("Suspend " + Operations::ToString(level)); }
    void ResumeLogging(Operations::OperationLevel level) override { Put("Resume " + Operations::ToString(level)); }

    TraceLog* Sink;

protected:
    // Each range hook writes its name and the ids of its range, such as
    // "G.OnNodeRangeLoaded[a,b]", and does not call the base hook.
    void OnNodeRangeLoaded(NodeRangeEventArgs& e) override { Hook("OnNodeRangeLoaded", e); }
    void OnNodeRangeUnloaded(NodeRangeEventArgs& e) override { Hook("OnNodeRangeUnloaded", e); }
    void OnNodeRangeAdding(NodeRangeEventArgs& e) override { Hook("OnNodeRangeAdding", e); }
    void OnNodeRangeAdded(NodeRangeEventArgs& e) override { Hook("OnNodeRangeAdded", e); }
    void OnNodeRangeRemoving(NodeRangeEventArgs& e) override { Hook("OnNodeRangeRemoving", e); }
    void OnNodeRangeRemoved(NodeRangeEventArgs& e) override { Hook("OnNodeRangeRemoved", e); }
    void OnNodeRangeRelated(NodeRangeEventArgs& e) override { Hook("OnNodeRangeRelated", e); }
    void OnNodeRangeUnrelated(NodeRangeEventArgs& e) override { Hook("OnNodeRangeUnrelated", e); }
    void OnNodeRangePrototyped(NodeRangeEventArgs& e) override { Hook("OnNodeRangePrototyped", e); }
    void OnNodeRangeUnprototyped(NodeRangeEventArgs& e) override { Hook("OnNodeRangeUnprototyped", e); }
    void OnSelectedNodeRangeAdded(NodeRangeEventArgs& e) override { Hook("OnSelectedNodeRangeAdded", e); }
    void OnSelectedNodeRangeRemoved(NodeRangeEventArgs& e) override { Hook("OnSelectedNodeRangeRemoved", e); }
    void OnPrototypeRangeLoaded(NodeRangeEventArgs& e) override { Hook("OnPrototypeRangeLoaded", e); }
    void OnPrototypeRangeUnloaded(NodeRangeEventArgs& e) override { Hook("OnPrototypeRangeUnloaded", e); }
    void OnPrototypeRangeAdding(NodeRangeEventArgs& e) override { Hook("OnPrototypeRangeAdding", e); }
    void OnPrototypeRangeAdded(NodeRangeEventArgs& e) override { Hook("OnPrototypeRangeAdded", e); }
    void OnPrototypeRangeRemoving(NodeRangeEventArgs& e) override { Hook("OnPrototypeRangeRemoving", e); }
    void OnPrototypeRangeRemoved(NodeRangeEventArgs& e) override { Hook("OnPrototypeRangeRemoved", e); }
    void OnPrototypeRangeRelated(NodeRangeEventArgs& e) override { Hook("OnPrototypeRangeRelated", e); }
    void OnPrototypeRangeUnrelated(NodeRangeEventArgs& e) override { Hook("OnPrototypeRangeUnrelated", e); }
    void OnSelectedPrototypeRangeAdded(NodeRangeEventArgs& e) override { Hook("OnSelectedPrototypeRangeAdded", e); }
    void OnSelectedPrototypeRangeRemoved(NodeRangeEventArgs& e) override {
        Hook("OnSelectedPrototypeRangeRemoved", e);
    }
    // Replaces the Graph method, so the log shows at which point of an operation the graph is
    // marked as modified, and nothing else happens.
    void SetModified() override { Put("G.SetModified"); }

private:
    void Put(const std::string& s) {
        if (Sink) Sink->push_back(s);
    }
    // Same form as the entries from Listen but with a dot after G, which keeps a hook apart from
    // the event of the same step.
    void Hook(const std::string& name, NodeRangeEventArgs& e) { Put("G." + name + Ids(e.Nodes)); }
    void Listen(Events::Multicast<NodeRangeEventArgs>& e, const std::string& name) {
        e += Events::Handler<NodeRangeEventArgs>([this, name](NodeRangeEventArgs& a) { Put("G:" + name + Ids(a.Nodes)); });
    }
};

// A stand-in for the model bundle: the graph only holds and passes on the pointer.
inline Solutions::Solution* FakeSolution() {
    // A static byte gives a non-null address that is the same at each call, so tests can compare
    // pointers. No Solution lives there, so the result must not be dereferenced.
    static char token;
    return reinterpret_cast<Solutions::Solution*>(&token);
}

}  // namespace Tarnwell::Diagrams::Testing
