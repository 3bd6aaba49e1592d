/*
 * Exercises graphs and nodes through small scenarios: logging, renaming, presentation, solution
 * lookup, state setters, membership checks and lifetime. Every test builds its own objects, so the
 * tests do not depend on one another. Nodes come from MakeNode, which lets them write hooks and
 * events into a TraceLog when it is given one; that log is cleared after the setup, so that only
 * the steps under test are compared. Refusals are compared by message through ErrorOf.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Tarnwell.Diagrams/graphs/GraphTestSupport.h"
#include "model/names/Name.h"

namespace Tarnwell::Diagrams::Testing {
namespace {

using Operations::OperationLevel;

TEST(GraphNodeTest, WithoutRegisterNothingLogs) {
    auto g = std::make_shared<TraceGraph>();
    auto detached = MakeNode("d");
    auto regular = MakeNode("r");
    auto prototype = MakeNode("p");
    g->Nodes().Add(regular);
    g->Prototypes().Add(prototype);
    EXPECT_TRUE(g->IsInteractive());
    EXPECT_FALSE(g->IsLogging(OperationLevel::InnerLevel));
    EXPECT_FALSE(g->IsLogging(OperationLevel::OuterLevel));
    EXPECT_FALSE(g->IsRecording());
    EXPECT_EQ(g->RootLogger(), nullptr);
    for (const auto& n : {detached, regular, prototype}) {
        SCOPED_TRACE(n->Id());
        EXPECT_TRUE(n->IsInteractive());
        EXPECT_FALSE(n->IsLogging(OperationLevel::InnerLevel));
        EXPECT_FALSE(n->IsLogging(OperationLevel::OuterLevel));
        EXPECT_FALSE(n->IsLogging());
        EXPECT_FALSE(n->IsRecording());
        EXPECT_EQ(n->RootLogger(), nullptr);
    }
    // A node forwards its brackets only as a regular node of a graph.
    TraceLog log;
    // The sink is set only now, so adding the nodes above left no entries. Three nodes make the
    // same four calls, but only the regular one reaches the graph: StartAction gives "Begin Edit",
    // CompleteAction "End" and BreakAction "Cancel". Log with an empty pointer adds nothing.
    g->Sink = &log;
    for (const auto& n : {detached, regular, prototype}) {
        n->StartAction("Edit");
        n->CompleteAction();
        n->BreakAction();
        n->Log(Actions::ActionPtr());
    }
    EXPECT_EQ(log, (TraceLog{"Begin Edit", "End", "Cancel"}));
}

TEST(GraphNodeTest, RenameProbesAndSkipsEqualNames) {
    struct Case {
        std::string name;
        std::string newName;
        bool reject;
        TraceLog expected;
    };
    // The graph starts as Model, so the first case sets the name it already has and not even the
    // probe runs.
    const std::vector<Case> cases = {
        {"equal", "Model", false, {}},
        {"rejected", "Other", true, {"probing Model>Other"}},
        {"accepted", "Other", false, {"probing Model>Other", "changing Model>Other", "changed Model>Other"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = std::make_shared<Graph>("g");
        g->SetName(Names::Name::FromText("Model"));
        TraceLog log;
        auto text = [](Names::NameChangeArgs& e) { return e.OldName.Text() + ">" + e.NewName.Text(); };
        g->AddNameProbing(Names::NameProbeHandler([&](Names::NameProbeArgs& e) {
            log.push_back("probing " + text(e));
            // A handler vetoes through the args: after Accepted = false neither changing nor
            // changed follows, and the name stays Model.
            if (c.reject) e.Accepted = false;
        }));
        g->AddNameChanging(Names::NameChangeHandler([&](Names::NameChangeArgs& e) { log.push_back("changing " + text(e)); }));
        g->AddNameChanged(Names::NameChangeHandler([&](Names::NameChangeArgs& e) { log.push_back("changed " + text(e)); }));
        g->SetName(Names::Name::FromText(c.newName));
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(g->GetName().Text(), c.reject ? "Model" : c.newName);
    }
}

TEST(GraphNodeTest, DescriptionAndPresentableChangeOnlyWhenDifferent) {
    auto g = std::make_shared<Graph>("g");
    // Changing adds 1 and changed adds 10, so 11 means that each ran once; two changing calls
    // without a changed one would give 2.
    int presentable = 0;
    g->PresentableChanging() += Events::Handler<EventArgs>([&](EventArgs&) { presentable += 1; });
    g->PresentableChanged() += Events::Handler<EventArgs>([&](EventArgs&) { presentable += 10; });
    g->SetPresentable(true);
    g->SetDescription("");
    EXPECT_EQ(presentable, 0);
    g->SetPresentable(false);
    g->SetDescription("text");
    EXPECT_EQ(presentable, 11);
    EXPECT_FALSE(g->IsPresentable());
    EXPECT_EQ(g->Description(), "text");
    EXPECT_EQ(ErrorOf([&] { g->Subnames(); }), "The modeling diagram is expected");
}

TEST(GraphNodeTest, NameSpaceAndSolutionFollowTheSolution) {
    auto g = std::make_shared<Graph>("g");
    auto regular = MakeNode("r");
    auto prototype = MakeNode("p");
    g->Nodes().Add(regular);
    g->Prototypes().Add(prototype);
    Graph project("project");
    g->SetProjectCSharp(&project);
    // The project alone is not enough: NameSpace stays null until a solution is set as well.
    EXPECT_EQ(g->NameSpace(), nullptr);
    EXPECT_EQ(regular->GetSolution(), nullptr);
    g->SetSolutionCSharp(FakeSolution());
    EXPECT_EQ(g->NameSpace(), &project);
    EXPECT_EQ(regular->SolutionCSharp(), FakeSolution());
    // A prototype does not see the solution of its graph and answers like a node without a graph.
    EXPECT_EQ(prototype->GetSolution(), nullptr);
    EXPECT_EQ(MakeNode("d")->GetSolution(), nullptr);
}

TEST(GraphNodeTest, SolutionTriggersReachNodesThenPrototypes) {
    TraceLog log;
    auto g = std::make_shared<Graph>("g");
    // The prototype goes in first, so the expected order cannot come from the order of adding.
    g->Prototypes().Add(MakeNode("p", &log));
    g->Nodes().Add(MakeNode("r", &log));
    log.clear();
    g->TriggerSolutionChanging(EventArgs::Empty());
    g->TriggerSolutionEnter(EventArgs::Empty());
    g->TriggerSolutionLeave(EventArgs::Empty());
    g->TriggerSolutionChanged(EventArgs::Empty());
    EXPECT_EQ(log, (TraceLog{"r.OnSolutionChanging", "p.OnSolutionChanging", "r.OnSolutionEnter", "p.OnSolutionEnter",
                             "r.OnSolutionLeave", "p.OnSolutionLeave", "r.OnSolutionChanged", "p.OnSolutionChanged"}));
}

TEST(GraphNodeTest, StateSettersToTheCurrentValueDoNothing) {
    TraceLog log;
    auto g = std::make_shared<TraceGraph>("g", &log);
    auto n = MakeNode("n", &log);
    g->Nodes().Add(n);
    log.clear();
    n->SetSelected(false);
    n->SetPrototype(false);
    n->SetAttached(true);
    n->SetContoured(false);
    EXPECT_TRUE(log.empty());

    // Contour needs no graph: a detached node can switch it, and its two hooks are the only
    // entries.
    auto d = MakeNode("d", &log);
    d->SetContoured(false);
    d->SetAttached(false);
    EXPECT_TRUE(log.empty());
    d->SetContoured(true);
    EXPECT_EQ(log, (TraceLog{"d.OnContouredChanging", "d.OnContouredChanged"}));
    EXPECT_TRUE(d->IsContoured());
}

TEST(GraphNodeTest, StateSettersRefuseWhatTheStateDoesNotAllow) {
    auto g = std::make_shared<Graph>("g");
    auto regular = MakeNode("r");
    g->Nodes().Add(regular);
    auto detached = MakeNode("d");
    // A detached node refuses SetSelected and SetPrototype even for false, the value it already
    // has, since both need a graph. A node in a graph accepts the same false silently, as the test
    // above shows.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { detached->SetSelected(false); }, "The graph is not set"},
        {[&] { detached->SetSelected(true); }, "The graph is not set"},
        {[&] { detached->SetPrototype(false); }, "The graph is not set"},
        {[&] { detached->SetAttached(true); }, "The node must be attached to the graph"},
        {[&] { regular->SetPrototype(true); }, "Cannot become prototype"},
    };
    for (const auto& [act, message] : cases) {
        EXPECT_EQ(ErrorOf(act), message);
    }
    EXPECT_FALSE(detached->IsAttached());
    EXPECT_FALSE(regular->IsPrototype());
    EXPECT_TRUE(g->Nodes().Contains(*regular));
}

TEST(GraphNodeTest, StateSettersGoThroughTheCollections) {
    auto g = std::make_shared<Graph>("g");
    auto n = MakeNode("n");
    auto p = MakeNode("p");
    g->Nodes().Add(n);
    g->Prototypes().Add(p);

    // The same setter fills the selection that fits the node's role: SelectedNodes for n,
    // SelectedPrototypes for p.
    n->SetSelected(true);
    p->SetSelected(true);
    EXPECT_TRUE(g->SelectedNodes().Contains(*n));
    EXPECT_TRUE(g->SelectedPrototypes().Contains(*p));
    EXPECT_FALSE(g->SelectedNodes().Contains(*p));

    // Clearing the flag moves p from the prototypes to the regular nodes of the same graph.
    p->SetPrototype(false);
    EXPECT_FALSE(p->IsPrototype());
    EXPECT_TRUE(g->Nodes().Contains(*p));
    EXPECT_EQ(g->Prototypes().Count(), 0u);

    n->SetAttached(false);
    EXPECT_FALSE(n->IsAttached());
    EXPECT_EQ(n->GetGraph(), nullptr);
    EXPECT_EQ(g->Nodes().Count(), 1u);
}

TEST(GraphNodeTest, RangeTriggersCheckMembershipFirst) {
    auto g = std::make_shared<Graph>("g");
    auto other = std::make_shared<Graph>("o");
    auto inG = MakeNode("in");
    auto inOther = MakeNode("other");
    g->Nodes().Add(inG);
    other->Nodes().Add(inOther);
    // In the first case the fresh node x stands before the refused one. The count of 1 below shows
    // that the whole range is checked before anything is added; a check per node during the adding
    // would leave 2.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"adding a node of a graph", [&] { g->Nodes().AddRange({MakeNode("x"), inOther}); }},
        {"prototyping a node of a graph", [&] { g->Prototypes().AddRange({inOther}); }},
        {"removing a node of another graph", [&] { g->Nodes().RemoveGraph({inOther}); }},
        {"selecting a node of another graph", [&] { g->SelectedNodes().AddRange({inOther}); }},
    };
    for (const auto& [name, act] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ErrorOf(act), "Invalid graph");
        EXPECT_EQ(g->Nodes().Count(), 1u);
        EXPECT_EQ(inOther->GetGraph(), other.get());
        EXPECT_FALSE(inOther->IsSelected());
    }
}

TEST(GraphNodeTest, LoadingWithoutContextIsAnError) {
    auto n = MakeNode("n");
    NodeRangeEventArgs args({n});
    // The node's own triggers throw without a context, while the range triggers of a graph do
    // nothing then.
    EXPECT_EQ(ErrorOf([&] { n->TriggerLoaded(args); }), "Unset context");
    EXPECT_EQ(ErrorOf([&] { n->TriggerUnloaded(args); }), "Unset context");
}

TEST(GraphNodeTest, NodesOutliveTheirGraphDetached) {
    auto n = MakeNode("n");
    auto p = MakeNode("p");
    std::weak_ptr<Graph> gone;
    {
        auto g = std::make_shared<Graph>("g");
        // Watches the graph without owning it, so the check below proves that neither n nor p
        // keeps it alive.
        gone = g;
        g->Nodes().Add(n);
        g->Prototypes().Add(p);
        n->SetSelected(true);
    }
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(n->GetGraph(), nullptr);
    EXPECT_FALSE(n->IsAttached());
    // The end of the graph also clears the selection, unlike RemoveGraph, after which a node keeps
    // its selected flag.
    EXPECT_FALSE(n->IsSelected());
    EXPECT_EQ(p->GetGraph(), nullptr);
}

TEST(GraphNodeTest, TheGraphKeepsItsNodesAlive) {
    auto g = std::make_shared<Graph>("g");
    std::weak_ptr<Node> weak;
    {
        auto n = MakeNode("n");
        weak = n;
        g->Nodes().Add(n);
    }
    ASSERT_FALSE(weak.expired());
    // The owner returned by lock() lives to the end of the statement, so the node exists
    // throughout Remove and dies right after, once the graph has let go.
    g->Nodes().Remove(*weak.lock());
    EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Testing
