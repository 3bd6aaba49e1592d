/*
 * Checks how a Diagram follows the graph it is given: which nodes appear in its collections, which
 * events it raises in what order, and how point and rectangle queries choose nodes. A Recorder
 * subscribes to the diagram and keeps its events as strings, so that tests can compare whole
 * sequences, while GraphWithEverything fills nodes, prototypes and both selections before a graph
 * is attached. HitFixture also shows the node drawings on a panel, because descending point
 * queries ask the drawing first and turn to the bounds only as a fallback.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Tarnwell.Diagrams.Controls/Diagram.h"
#include "model/events/NotSupportedException.h"
#include "Tarnwell.Diagrams.Controls/support/TestNodes.h"

namespace Tarnwell::Diagrams::Controls {
namespace {

using namespace Testing;
using Geometric::SelectOrder;
using Graphs::Graph;
using Graphs::NodeRange;

std::string Ids(const std::vector<IDiagramNode*>& nodes) {
    std::string s;
    // The reference cast throws std::bad_cast for a diagram node that is not a graph node, so a
    // wrong element fails the test. Two nodes give "a,b", an empty list gives an empty string.
    for (IDiagramNode* n : nodes) s += (s.empty() ? "" : ",") + dynamic_cast<Graphs::Node&>(*n).Id();
    return s;
}

// Writes every event of a diagram into one trace, with the node ids of range events.
struct Recorder {
    // The handlers capture this, so the recorder must stay at its address while the diagram raises
    // events.
    explicit Recorder(Diagram& d) {
        auto plain = [this](const char* what) {
            return Events::Handler<Events::EventArgs>([this, what](Events::EventArgs&) { trace.push_back(what); });
        };
        auto range = [this](std::string what) {
            return DiagramNodeRangeEventHandler(
                [this, what](DiagramNodeRangeEventArgs& e) { trace.push_back(what + " " + Ids(e.Nodes())); });
        };
        d.GraphChanging() += plain("GraphChanging");
        d.GraphChanged() += plain("GraphChanged");
        d.NodeRangeAdded() += range("NodeRangeAdded");
        d.NodeRangeRemoved() += range("NodeRangeRemoved");
        d.PrototypeRangeAdded() += range("PrototypeRangeAdded");
        d.PrototypeRangeRemoved() += range("PrototypeRangeRemoved");
        d.SelectedNodeRangeAdded() += range("SelectedNodeRangeAdded");
        d.SelectedNodeRangeRemoved() += range("SelectedNodeRangeRemoved");
        d.SelectedPrototypeRangeAdded() += range("SelectedPrototypeRangeAdded");
        d.SelectedPrototypeRangeRemoved() += range("SelectedPrototypeRangeRemoved");
    }
    std::vector<std::string> trace;
};

struct GraphWithEverything {
    explicit GraphWithEverything(const std::string& p) : graph(std::make_shared<Graph>(p)) {
        a = MakeBox(p + "a", {0, 0, 10, 10});
        b = MakeBox(p + "b", {20, 0, 10, 10});
        proto = MakeBox(p + "p", {40, 0, 10, 10});
        // The plain node has no diagram role: it belongs to the graph, yet it must be absent from
        // the traces and counts expected below.
        graph->Nodes().AddRange({a, b, MakePlain(p + "plain")});
        graph->Prototypes().AddRange({proto});
        graph->SelectedNodes().Add(b);
        graph->SelectedPrototypes().Add(proto);
    }
    std::shared_ptr<Graph> graph;
    std::shared_ptr<BoxNode> a, b, proto;
};

TEST(DiagramTest, SwitchingGraphsRemovesTheOldRangesAndAddsTheNewOnesInOrder) {
    GraphWithEverything one("A"), two("B");
    Diagram d;
    d.SetGraph(one.graph);
    // Attached only after the first graph is set, so the trace starts empty and the repeated
    // SetGraph has to leave it so.
    Recorder r(d);
    d.SetGraph(one.graph);
    EXPECT_TRUE(r.trace.empty());
    d.SetGraph(two.graph);
    // All four removals come before the first addition, and the pair GraphChanging and
    // GraphChanged encloses them. "Aplain" and "Bplain" appear nowhere.
    EXPECT_EQ(r.trace, (std::vector<std::string>{
                           "GraphChanging", "NodeRangeRemoved Aa,Ab", "PrototypeRangeRemoved Ap",
                           "SelectedNodeRangeRemoved Ab", "SelectedPrototypeRangeRemoved Ap", "NodeRangeAdded Ba,Bb",
                           "PrototypeRangeAdded Bp", "SelectedNodeRangeAdded Bb", "SelectedPrototypeRangeAdded Bp",
                           "GraphChanged"}));
    EXPECT_EQ(one.a->drawing.Diagram(), nullptr);
    EXPECT_EQ(two.proto->drawing.Diagram(), &d);
    // Graph two holds three nodes, but the plain one does not count.
    EXPECT_EQ(d.Nodes().Count(), 2);
    EXPECT_EQ(d.SelectedPrototypes().Count(), 1);
    // The old graph is not followed any more.
    r.trace.clear();
    one.graph->Nodes().Add(MakeBox("Ac", {0, 0, 1, 1}));
    EXPECT_TRUE(r.trace.empty());
    d.SetGraph(nullptr);
    EXPECT_EQ(d.Nodes().Count(), 0);
    EXPECT_EQ(r.trace.front(), "GraphChanging");
    EXPECT_EQ(r.trace.back(), "GraphChanged");
}

TEST(DiagramTest, AComponentSeesItsDiagramFromDiagramChangedOn) {
    Diagram d;
    auto g = std::make_shared<Graph>("g");
    d.SetGraph(g);
    auto n = MakeBox("n", {0, 0, 10, 10});
    std::vector<std::string> seen;
    auto has = [&](const char* when) { seen.push_back(std::string(when) + (n->drawing.Diagram() ? "+" : "-")); };
    n->drawing.DiagramChanging() += DiagramNodeRangeEventHandler([&](DiagramNodeRangeEventArgs&) { has("changing"); });
    n->drawing.DiagramChanged() += DiagramNodeRangeEventHandler([&](DiagramNodeRangeEventArgs&) { has("changed"); });
    d.NodeRangeAdded() += DiagramNodeRangeEventHandler([&](DiagramNodeRangeEventArgs&) { has("added"); });
    d.NodeRangeRemoved() += DiagramNodeRangeEventHandler([&](DiagramNodeRangeEventArgs&) { has("removed"); });
    g->Nodes().Add(n);
    n->SetSelected(true);  // the component hears nothing of a selection
    g->Nodes().RemoveGraph({n});
    // On adding, the link to the diagram is set between NodeRangeAdded and DiagramChanged; on
    // removal it still stands in DiagramChanging and is gone by NodeRangeRemoved. Code in a range
    // handler can therefore not reach the diagram through the node.
    EXPECT_EQ(seen, (std::vector<std::string>{"changing-", "added-", "changed+", "changing+", "removed-", "changed-"}));
}

TEST(DiagramTest, NodesWithoutTheDiagramRoleRaiseNothing) {
    Diagram d;
    auto g = std::make_shared<Graph>("g");
    d.SetGraph(g);
    Recorder r(d);
    auto plain = MakePlain("x");
    g->Nodes().Add(plain);
    plain->SetSelected(true);
    EXPECT_TRUE(r.trace.empty());
    EXPECT_EQ(d.Nodes().Count(), 0);
}

TEST(DiagramTest, OnlyTheDiagramChangesItsCollectionsAndOnlyGraphsAreAccepted) {
    Diagram d;
    auto n = MakeBox("n", {0, 0, 1, 1});
    EXPECT_THROW(d.Nodes().Add(*n), NotSupportedException);
    EXPECT_THROW(d.Nodes().Remove(*n), NotSupportedException);
    EXPECT_THROW(d.Nodes().Clear(), NotSupportedException);
    auto g = std::make_shared<Graph>("g");
    d.SetGraphCSharp(g);
    try {
        d.SetGraphCSharp(n);
        // Reached only if the node was accepted, since FAIL records the failure and returns
        // without throwing.
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Expected the graph instance");
    }
    // The rejected call leaves the graph set before it in place.
    EXPECT_EQ(d.GraphCSharp(), g.get());
    d.SetGraphCSharp(nullptr);
    EXPECT_EQ(d.GraphCSharp(), nullptr);
}

// All three boxes cover the same square, so only their shape, z value and collection can tell them
// apart in a query.
struct HitFixture : ::testing::Test {
    HitFixture() {
        d.SetGraph(g);
        below = MakeBox("below", {0, 0, 100, 100}, 1);
        ring = MakeBox("ring", {0, 0, 100, 100}, 2, nullptr, Look::Ring);
        proto = MakeBox("proto", {0, 0, 100, 100}, 3);
        g->Nodes().AddRange({below, ring});
        g->Prototypes().Add(proto);
        // The order matters: the prototype's disposable ends up last, where a test takes it with
        // shown.back().
        for (auto& n : {below, ring, proto}) shown.push_back(n->drawing.Render().Show(panel.DiagramContent().BasicContent()));
        // With a transform that is not the identity, a query that mixed up panel and diagram
        // coordinates would miss. The tests ask in the nodes' own coordinates.
        panel.SetTransform({2, {-30, 10}});
    }
    std::shared_ptr<Graph> g = std::make_shared<Graph>("g");
    Diagram d;
    // Built from d, so d has to be declared before it.
    FakePanel panel{d};
    std::shared_ptr<BoxNode> below, ring, proto;
    std::vector<Rendering::Disposable> shown;
};

TEST_F(HitFixture, ThePickFollowsTheDrawnShapeAndFallsBackToTheBounds) {
    shown.back().Dispose();  // the prototype's drawing
    // On the ring's stroke, the ring; in its middle, the pick finds the filled box below it.
    EXPECT_EQ(Ids(d.Nodes().Intersect(SelectOrder::DescendingByZ, 1, 50)), "ring");
    EXPECT_EQ(Ids(d.Nodes().Intersect(SelectOrder::DescendingByZ, 50, 50)), "below");
    // Ascending queries never ask the drawing.
    EXPECT_EQ(Ids(d.Nodes().Intersect(SelectOrder::AscendingByZ, 50, 50)), "below,ring");
    // The rectangle runs from 90 to 140 and meets the boxes only in their corner from 90 to 100;
    // overlapping bounds are enough, with the lower z first.
    EXPECT_EQ(Ids(d.Nodes().Intersect(SelectOrder::AscendingByZ, Rect{90, 90, 50, 50})), "below,ring");
}

TEST_F(HitFixture, APickOfAnotherCollectionsNodeFallsBackToTheIndex) {
    // The prototype is drawn on top; queried on the nodes, the bounds decide, topmost first.
    EXPECT_EQ(Ids(d.Nodes().Intersect(SelectOrder::DescendingByZ, 50, 50)), "ring,below");
    // Here the drawing picked belongs to the queried collection, so it is the answer and no
    // fallback is needed.
    EXPECT_EQ(Ids(d.Prototypes().Intersect(SelectOrder::DescendingByZ, 50, 50)), "proto");
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Controls
