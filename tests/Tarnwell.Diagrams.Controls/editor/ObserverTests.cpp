/*
 * Checks the streams that watch a diagram's nodes and selection while its graph is replaced. A
 * stream calls a mapping function with the current collections and passes the result on to the
 * observer. On a change of graph it has to let go of the old collections and take up the new ones,
 * with an empty fake graph in place of none. The tests record mapping calls and emitted values
 * apart, since the two differ when the graph changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tarnwell.Diagrams.Controls/editor/DiagramObserver.h"
#include "Tarnwell.Diagrams.Controls/support/TestNodes.h"

namespace Tarnwell::Diagrams::Controls {
namespace {

using namespace Testing;

TEST(Observer, WithoutAGraphEveryCallGetsAFreshEmptyFakeGraph) {
    auto a = DiagramObserver::mapGraph(nullptr), b = DiagramObserver::mapGraph(nullptr);
    EXPECT_EQ(a->Id(), "fake");
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Nodes().Count(), 0u);
    auto g = std::make_shared<Graphs::Graph>("g");
    EXPECT_EQ(DiagramObserver::mapGraph(g), g);
}

TEST(Observer, TheSelectionStreamFollowsTheDiagramFromGraphToGraph) {
    Diagram d;
    auto g1 = std::make_shared<Graphs::Graph>("g1"), g2 = std::make_shared<Graphs::Graph>("g2");
    auto a = MakeBox("a", {}), b = MakeBox("b", {}), c = MakeBox("c", {});
    g1->Nodes().AddRange({a, b});
    g2->Nodes().Add(c);
    std::vector<std::string> calls;
    std::vector<int> values;
    IObserver<int> o;
    o.OnNext = [&](const int& v) { values.push_back(v); };
    // The first call builds the stream from the mapping function and the diagram; calling the
    // result with the observer subscribes it.
    Events::Subscription s = DiagramObserver::observeSelectedNodes(
        [&](Graphs::SelectedNodeCollection& selected) {
            calls.push_back(std::to_string(selected.Count()));
            return static_cast<int>(selected.Count());
        },
        d)(o);
    EXPECT_TRUE(calls.empty()) << "nothing at subscription";
    d.SetGraph(g1);
    EXPECT_EQ(calls, (std::vector<std::string>{"0"}));
    EXPECT_TRUE(values.empty()) << "a graph change calls f but emits nothing";
    g1->SelectedNodes().AddRange({a, b});
    EXPECT_EQ(values, (std::vector<int>{2})) << "one range, one value";
    d.SetGraph(g2);
    // If g1 were still heard, this would add a 0 to the values. The 1 expected below comes from
    // selecting c in g2.
    g1->SelectedNodes().Clear();
    c->SetSelected(true);
    EXPECT_EQ(values, (std::vector<int>{2, 1})) << "the old graph is no longer heard";
    calls.clear();
    d.SetGraph(nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"0"})) << "the fake graph's empty selection";
    s.Reset();
    d.SetGraph(g1);
    // Still the one call made for the null graph: after the reset a new graph no longer reaches
    // the mapping function.
    EXPECT_EQ(calls.size(), 1u);
}

TEST(Observer, TheNodeStreamHearsNodeAndSelectionRanges) {
    Diagram d;
    auto g = std::make_shared<Graphs::Graph>("g");
    std::vector<std::string> values;
    IObserver<std::string> o;
    o.OnNext = [&](const std::string& v) { values.push_back(v); };
    Events::Subscription s = DiagramObserver::observeAllNodes(
        [](Graphs::NodeCollection& nodes, Graphs::SelectedNodeCollection& selected) {
            return std::to_string(nodes.Count()) + "/" + std::to_string(selected.Count());
        },
        d)(o);
    d.SetGraph(g);
    auto a = MakeBox("a", {}), b = MakeBox("b", {});
    g->Nodes().AddRange({a, b});
    // Selecting both nodes is one range and gives 2/2 in one step. Removing a then gives two
    // values, 2/1 when it leaves the selection and 1/1 when it leaves the nodes.
    g->Nodes().Select();
    g->Nodes().Remove(*a);
    EXPECT_EQ(values, (std::vector<std::string>{"2/0", "2/2", "2/1", "1/1"}))
        << "a removed selected node leaves the selection first";
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Controls
