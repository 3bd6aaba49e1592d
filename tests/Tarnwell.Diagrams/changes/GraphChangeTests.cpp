/*
 * Checks that changes to a graph are recorded as undoable steps, and that undo, redo, cancel, a
 * failing hook and the end of the graph leave graph, log, context and bounds batch in agreement. A
 * typical test builds a small graph attached to a log chain, edits it, and compares text taken
 * from the graph or the log before and after. Several tests suspend logging around a removal, so
 * that the log still names nodes the graph no longer has, and then replay the log. The last tests
 * look at nested operations: brackets must close, and the shared bounds batch must not outlive the
 * graph that opened it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Tarnwell.Diagrams/changes/RelationOperations.h"
#include "Tarnwell.Diagrams/operations/OperationAction.h"
#include "Tarnwell.Diagrams/operations/LoggingSupport.h"
#include "model/spatial/BoundsBatch.h"

namespace Tarnwell::Diagrams::Testing {
namespace {

using Operations::OperationLevel;
using Operations::OperationMode;

// A function-local static keeps the returned reference valid for the whole run, so relations can
// refer to this one descriptor.
const RelationDescriptor& Assoc() {
    static const RelationDescriptor d = RelationDescriptor::ManyToMany(RelationType::Association, "Tests.Assoc");
    return d;
}

// Flattens the log to text in order, so a test can compare the opening and closing entries along
// with the operations between them.
std::vector<std::string> Entries(const Actions::ActionLogger& log) {
    std::vector<std::string> out;
    for (int i = 0; i < log.Count(); ++i) out.push_back(log.At(i)->ToString());
    return out;
}

// A diagram a > b (composition), with an empty log.
struct Diagram {
    // Declared before g because g is initialised from it. Members are destroyed in reverse order,
    // so this pointer to the graph also goes before the chain.
    LogChain chain;
    std::shared_ptr<LoggingGraph> g = chain.Graph();
    std::shared_ptr<XmlNode> a = MakeXml("a"), b = MakeXml("b");
    Diagram() {
        g->Nodes().AddGraph({a, b}, {Relation(Link(), *a, *b)});
        // Drops the step that added a and b. Without this, Steps() would count the setup as well,
        // and undoing past the edit would take the starting nodes away.
        chain.log.Clear();
    }
};

TEST(GraphChangeTest, EveryChangeIsOneUndoStep) {
    struct Case {
        const char* name;
        std::function<void(Diagram&)> edit;
    };
    const std::vector<Case> cases = {
        {"add a node", [](Diagram& d) { d.g->Nodes().Add(MakeXml("c")); }},
        {"add nodes with inner and crossing relations",
         [](Diagram& d) {
             auto c = MakeXml("c"), e = MakeXml("e");
             // One relation lies between the two new nodes, the other runs from a, already in the
             // graph, to c. Both must come and go with the nodes in a single step.
             d.g->Nodes().AddGraph({c, e}, {Relation(Link(), *c, *e), Relation(Assoc(), *d.a, *c)});
         }},
        {"relate two nodes", [](Diagram& d) { d.a->AddTarget(Assoc(), *d.b); }},
        {"relate a node to itself", [](Diagram& d) { d.a->AddTarget(Assoc(), *d.a); }},
        {"unrelate, the orphan going with it", [](Diagram& d) { d.a->RemoveTarget(Link(), *d.b); }},
        {"delete with cascade", [](Diagram& d) { d.g->Nodes().Remove(*d.a); }},
        {"clear", [](Diagram& d) { d.g->Nodes().Clear(); }},
        {"normalize a prototype",
         [](Diagram& d) {
             auto p = MakeXml("p");
             // One step is expected for this case, so adding the prototype must not count as a
             // step beside the change of its prototype flag.
             d.g->Prototypes().Add(p);
             p->SetPrototype(false);
         }},
        {"rename", [](Diagram& d) { d.g->SetName(Names::Name::FromText("Stocks")); }},
        {"describe", [](Diagram& d) { d.g->SetDescription("the stocks"); }},
        {"hide", [](Diagram& d) { d.g->SetPresentable(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh diagram for each case: the step count and the starting state must not depend on
        // the cases before it.
        Diagram d;
        const std::string before = State(*d.g);
        c.edit(d);
        const std::string after = State(*d.g);
        // Guards the comparisons below: an edit that did nothing would pass them without testing
        // undo at all.
        EXPECT_NE(before, after);
        EXPECT_EQ(d.chain.Steps(), 1);
        d.chain.log.Undo();
        EXPECT_EQ(State(*d.g), before);
        d.chain.log.Redo();
        EXPECT_EQ(State(*d.g), after);
        // The second undo shows that the redo left a step that can be taken back again, not just
        // the right state.
        d.chain.log.Undo();
        EXPECT_EQ(State(*d.g), before);
    }
}

TEST(GraphChangeTest, ANodeGraphWeighsTwentyPerNodeAndOnePerRelation) {
    LogChain chain;
    auto g = chain.Graph();
    auto a = MakeXml("a"), b = MakeXml("b"), c = MakeXml("c");
    g->Nodes().AddGraph({a, b, c}, {Relation(Link(), *a, *b), Relation(Link(), *b, *c)});
    std::vector<std::string> expected = {"AddingNodeGraph",
                                         "OperationAction { NodeOuterGraphOp AddGraph (3 nodes, 2 relations) }"};
    // Three nodes at 20 and two relations at 1 weigh 62. The operation's own entry counts for one
    // of these, so 61 empty entries follow it.
    expected.insert(expected.end(), 61, "Empty Post-Action");
    expected.push_back("OperationAction { RelationOp AddRelation a > b }");
    expected.push_back("OperationAction { RelationOp AddRelation b > c }");
    expected.push_back("Closing");
    EXPECT_EQ(Entries(chain.log), expected);
    // Entry 0 is the opening name, so the operation is at 1. The cast to a reference throws if
    // another kind of action stands there.
    auto& op = dynamic_cast<Operations::OperationAction&>(*chain.log.At(1)).Operation();
    EXPECT_EQ(op.Weight(), 62);
    chain.log.Undo();
    EXPECT_FALSE(chain.log.CanUndo());
    EXPECT_EQ(g->Nodes().Count(), 0u);
}

TEST(GraphChangeTest, CancelRollsBackAtOnce) {
    Diagram d;
    const std::string before = State(*d.g);
    d.g->BeginOperation("Editing");
    d.g->SetName(Names::Name::FromText("Stocks"));
    d.g->Nodes().Add(MakeXml("c"));
    d.g->Nodes().Remove(*d.a);
    d.g->CancelOperation();
    EXPECT_EQ(State(*d.g), before);
    // Nothing stays in the log, so the three cancelled edits cannot be undone a second time.
    EXPECT_EQ(d.chain.log.Count(), 0);
    EXPECT_EQ(d.chain.reg.Begins(), 0);
}

TEST(GraphChangeTest, RemovedNodesStayReferencedUntilTheirOperationsGo) {
    Diagram d;
    std::weak_ptr<Node> gone = d.b;
    d.g->Nodes().RemoveGraph({d.b});
    // Gives up the test's own pointer. From here the weak pointer tells whether something else,
    // here the logged removal, still holds the node.
    d.b.reset();
    const auto& ctx = d.chain.ctx;
    EXPECT_EQ(ctx.ActiveElements().count("b"), 0u);
    EXPECT_EQ(ctx.ReferencedElements().count("b"), 1u);
    EXPECT_FALSE(gone.expired());
    // A model reset: the log first, then the context.
    d.chain.log.Clear();
    EXPECT_EQ(ctx.ReferencedElements().count("b"), 0u);
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(ctx.FindReference("g")->Counter, 2);  // its own registration and a's entry
    d.chain.ctx.Clear();
    EXPECT_TRUE(ctx.ReferencedElements().empty());
}

TEST(GraphChangeTest, ARelationWhoseSourceIsGoneDropsTheReAddedNode) {
    Diagram d;
    d.g->Nodes().RemoveGraph({d.b});
    // The source goes without a record: nothing can bring it back.
    d.chain.log.SuspendLogging();
    d.g->Nodes().RemoveGraph({d.a});
    d.chain.log.ResumeLogging();
    // The recorded removal brings back b with its relation a > b, but a is gone for good. The node
    // must not stay behind, neither in the graph nor among the prototypes.
    d.chain.log.Undo();
    EXPECT_EQ(d.g->Nodes().Count(), 0u);
    EXPECT_EQ(d.g->Prototypes().Count(), 0u);
    EXPECT_EQ(d.b->GetGraph(), nullptr);
    EXPECT_FALSE(d.b->IsPrototype());
}

TEST(GraphChangeTest, UndoingAnAdditionRemovesOnlyNodesStillThere) {
    LogChain chain;
    auto g = chain.Graph();
    auto a = MakeXml("a"), b = MakeXml("b");
    g->Nodes().AddRange({a, b});
    // Removes b unrecorded, so the logged addition still names both nodes while the graph holds
    // just a. The undo has to pass over b, and the redo adds both again from the record.
    chain.log.SuspendLogging();
    g->Nodes().Remove(*b);
    chain.log.ResumeLogging();
    chain.log.Undo();
    EXPECT_EQ(g->Nodes().Count(), 0u);
    chain.log.Redo();
    EXPECT_EQ(State(*g), "||shown|a b |");
}

TEST(GraphChangeTest, RelationStepsRunAtTheirOwnLevel) {
    Diagram d;
    const Relation r(Assoc(), *d.a, *d.b);
    auto make = [&](bool inner, bool outer) {
        return RelationOpSourceOperation(r, RelationOp::AddRelation, inner, outer).CreateUndoable(d.chain.ctx);
    };
    struct Case {
        bool inner, outer;
        OperationLevel level;
        std::string error;
    };
    // The level must match both flags: the inner level wants inner set and outer clear, the outer
    // level the reverse. The message names the flag that does not fit, inner first: the first two
    // cases have both flags wrong and report the inner one.
    const Case cases[] = {
        {false, true, OperationLevel::InnerLevel, "Illegal inner level"},
        {true, false, OperationLevel::OuterLevel, "Illegal inner level"},
        {true, true, OperationLevel::InnerLevel, "Illegal outer level"},
        {false, true, OperationLevel::OuterLevel, ""},
    };
    for (const Case& c : cases) {
        auto op = make(c.inner, c.outer);
        EXPECT_EQ(ErrorOf([&] { op->Redo(c.level, OperationMode::ForegroundMode); }), c.error);
        // These operations are created directly and never enter the log, so the test disposes of
        // them itself.
        op->Dispose();
    }
    // Three of the four runs were refused, so the relation comes from the last case alone.
    EXPECT_TRUE(d.a->Relations().Contains(r));
    // An end that is not active: skipped at the outer level, an error at the inner level.
    auto outer = make(false, true);
    // Both operations are made while a is still active and run after it has left, so the end has
    // to be looked up at the time of the undo.
    auto inner = make(true, false);
    d.chain.log.SuspendLogging();
    d.g->Nodes().RemoveGraph({d.a});
    d.chain.log.ResumeLogging();
    EXPECT_EQ(ErrorOf([&] { outer->Undo(OperationLevel::OuterLevel, OperationMode::ForegroundMode); }), "");
    EXPECT_EQ(ErrorOf([&] { inner->Undo(OperationLevel::InnerLevel, OperationMode::ForegroundMode); }),
              "There is no active element a");
    outer->Dispose();
    inner->Dispose();
}

TEST(GraphChangeTest, InnerRangeStepsReplayThroughTheTriggers) {
    Diagram d;
    NodeRangeEventArgs args(NodeRange{d.a, d.b});
    // Raises the trigger directly, with no call on the node collection. It still has to log a
    // complete bracket and clear the related state, which undo and redo then switch for both
    // nodes.
    d.g->TriggerNodeRangeUnrelated(args);
    EXPECT_EQ(Entries(d.chain.log),
              (std::vector<std::string>{"UnrelatingNodeRange", "OperationAction { NodeInnerRangeOp UnrelateRange (2 nodes) }",
                                        "Closing"}));
    EXPECT_FALSE(d.a->IsRelated());
    d.chain.log.Undo();
    EXPECT_TRUE(d.a->IsRelated() && d.b->IsRelated());
    d.chain.log.Redo();
    EXPECT_FALSE(d.a->IsRelated() || d.b->IsRelated());
}

// A graph whose hook fails once, in the middle of a batch.
class FailingGraph final : public Graph {
public:
    using Graph::Graph;
    bool armed = false;

protected:
    void OnNodeRangeAdding(NodeRangeEventArgs&) override {
        if (!armed) return;
        // Disarmed before the throw, so the same AddGraph call can succeed at the end of the test.
        armed = false;
        throw std::runtime_error("hook failed");
    }
};

TEST(GraphChangeTest, AFailureInsideABatchLeavesNoBracketOpenAndNoLevelSuspended) {
    LogChain chain;
    auto g = std::make_shared<FailingGraph>("g");
    // The chain's own Graph() hands out a LoggingGraph, so this type is attached to the context
    // and the register by hand.
    g->SetActiveContext(&chain.ctx);
    g->SetOperationActionRegisterCSharp(&chain.reg);
    auto a = MakeXml("a"), b = MakeXml("b");
    g->armed = true;
    EXPECT_EQ(ErrorOf([&] { g->Nodes().AddGraph({a, b}, {Relation(Link(), *a, *b)}); }), "hook failed");
    EXPECT_EQ(chain.reg.Begins(), 0);
    EXPECT_EQ(chain.logger.Suspended(), 0);
    EXPECT_EQ(chain.log.Depth(), 0);
    EXPECT_EQ(chain.log.Count(), 0);
    // The batch was rolled back: its nodes are out of the graph and may be added again.
    EXPECT_EQ(g->Nodes().Count(), 0u);
    EXPECT_EQ(a->GetGraph(), nullptr);
    EXPECT_EQ(chain.ctx.ActiveElements().count("a"), 0u);
    // The next edit is one step of its own.
    g->SetName(Names::Name::FromText("After"));
    EXPECT_EQ(chain.Steps(), 1);
    chain.log.Undo();
    EXPECT_EQ(g->GetName().Text(), "");
    g->Nodes().AddGraph({a, b}, {Relation(Link(), *a, *b)});
    EXPECT_EQ(chain.Steps(), 1);
    EXPECT_EQ(State(*g), "||shown|a b |a>b:Tests.Link ");
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Testing

namespace Tarnwell::Diagrams::Testing {
namespace {

// A graph that goes while one of its operations waits (a placing under an open dialog when the
// project is replaced) leaves no bounds batch open behind it for the graphs that follow.
TEST(GraphChangeTest, AGraphThatGoesInsideItsOperationsLeavesNoBoundsBatchOpen) {
    // The batch state is asked for without naming a graph, so one left open earlier would make the
    // checks below meaningless.
    ASSERT_FALSE(Geometric::BoundsBatch::IsOpen());
    std::weak_ptr<Graph> gone;
    {
        LogChain chain;
        auto g = std::make_shared<FailingGraph>("g");
        g->SetActiveContext(&chain.ctx);
        g->SetOperationActionRegisterCSharp(&chain.reg);
        g->BeginOperation("outer");
        g->BeginOperation("inner");
        EXPECT_TRUE(Geometric::BoundsBatch::IsOpen());
        // Ends the inner operation. The outer one is still open, so the batch has to stay open
        // too.
        g->EndOperation();
        EXPECT_TRUE(Geometric::BoundsBatch::IsOpen());
        // An end with no operation of this graph open takes nothing from another graph's batch.
        auto other = std::make_shared<FailingGraph>("other");
        other->EndOperation();
        other->CancelOperation();
        EXPECT_TRUE(Geometric::BoundsBatch::IsOpen());
        gone = g;
    }
    // If something still held the graph, its destructor would not have run and the next check
    // would prove nothing.
    ASSERT_TRUE(gone.expired());
    EXPECT_FALSE(Geometric::BoundsBatch::IsOpen());
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Testing
