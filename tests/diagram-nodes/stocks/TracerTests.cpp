/*
 * Checks what happens to flows when the stocks at their ends are deleted or left out of a copy. In
 * both cases a cloud takes the place of the missing stock, at the same centre. The tests select
 * nodes, delete or copy the selection, and then look at the flow's ends or count the nodes by
 * type.
 */
#include <gtest/gtest.h>

#include "StockFlowTesting.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"

namespace Tarnwell::Testing {
namespace {

// The predicate gets a raw pointer that is valid for the call; the range keeps ownership.
int Count(const Diagrams::Graphs::NodeRange& nodes, auto is) {
    int n = 0;
    for (const auto& node : nodes) n += is(node.get()) ? 1 : 0;
    return n;
}
bool IsCloud(Diagrams::Graphs::Node* n) { return dynamic_cast<SfmN::BoundaryNode*>(n) != nullptr; }
bool IsFlow(Diagrams::Graphs::Node* n) { return dynamic_cast<SfmN::FlowNode*>(n) != nullptr; }
bool IsRate(Diagrams::Graphs::Node* n) { return dynamic_cast<SfmN::RateNode*>(n) != nullptr; }

TEST(LevelDeletingTest, ADeletedStockLeavesItsFlowsOnOneCloudWhereItStood) {
    StockDiagram d;
    auto s = d.Stock("S", "1", 300, 100);
    auto in = d.Flow(nullptr, s.get(), "A", "1");
    auto out = d.Flow(s.get(), nullptr, "B", "1");
    // Taken before the deletion, to compare with the cloud that replaces the stock.
    const auto centre = s->GetCenter();
    // Starts from an empty selection, so that just the stock is deleted and its flows remain.
    d.g->SelectedNodes().Clear();
    s->SetSelected(true);
    d.g->SelectedNodes().Delete();
    EXPECT_FALSE(s->IsAttached());
    auto* cloud = dynamic_cast<SfmN::BoundaryNode*>(in->TargetNode());
    ASSERT_NE(cloud, nullptr);
    // The inflow and the outflow share a single cloud instead of getting one each.
    EXPECT_EQ(out->SourceNode(), cloud);
    EXPECT_EQ(cloud->GetCenter(), centre);
    EXPECT_TRUE(cloud->IsAttached());
    // One undo brings the stock and its flows back.
    d.project.Log().Undo();
    EXPECT_EQ(in->TargetNode(), s.get());
    EXPECT_EQ(out->SourceNode(), s.get());
}

TEST(LevelDeletingTest, NoCloudWhenTheFlowsGoTooAndEachOfTwoStocksGetsItsOwn) {
    StockDiagram d;
    auto s = d.Stock("S", "1", 100, 100);
    auto f = d.Flow(nullptr, s.get(), "A", "1");
    d.g->SelectedNodes().Clear();
    s->SetSelected(true);
    f->SetSelected(true);
    // The flow's free source already has a cloud. Deleting the flow removes it, and no new one may
    // appear for the stock, hence one fewer afterwards.
    const auto clouds = Count(d.g->InternalNodes().ToVector(), IsCloud);
    d.g->SelectedNodes().Delete();
    EXPECT_EQ(Count(d.g->InternalNodes().ToVector(), IsCloud), clouds - 1);  // the flow's own cloud went with it

    // Two stocks joined by a flow: the flow ends on two clouds, one where each stock stood.
    auto a = d.Stock("P", "1", 100, 300);
    auto b = d.Stock("Q", "1", 400, 300);
    auto g = d.Flow(a.get(), b.get(), "G", "1");
    d.g->SelectedNodes().Clear();
    a->SetSelected(true);
    b->SetSelected(true);
    d.g->SelectedNodes().Delete();
    auto* from = dynamic_cast<SfmN::BoundaryNode*>(g->SourceNode());
    auto* to = dynamic_cast<SfmN::BoundaryNode*>(g->TargetNode());
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    EXPECT_NE(from, to);
    // The stocks are still held by the test's pointers, so their centres can be read after
    // deletion.
    EXPECT_EQ(from->GetCenter(), a->GetCenter());
    EXPECT_EQ(to->GetCenter(), b->GetCenter());
}

TEST(FlowCopyingTest, AFlowCopiedAloneGetsCloudsWhereItsStocksAre) {
    StockDiagram d;
    auto a = d.Stock("P", "1", 100, 100);
    auto b = d.Stock("Q", "1", 400, 100);
    auto f = d.Flow(a.get(), b.get(), "F", "1");
    d.g->SelectedNodes().Clear();
    f->SetSelected(true);
    Diagrams::Graphs::CopyResult copy = d.g->SelectedNodes().Copy();
    // Selecting the flow alone brings its rate along, and a cloud for each of the two unselected
    // stocks.
    EXPECT_EQ(Count(copy.Copies, IsFlow), 1);
    EXPECT_EQ(Count(copy.Copies, IsRate), 1);
    EXPECT_EQ(Count(copy.Copies, IsCloud), 2);
    auto buffer = std::make_shared<Diagrams::Graphs::Graph>("buffer");
    // The copies are put into a graph together with their relations before the flow's ends are
    // read.
    buffer->Nodes().AddGraph(copy.Copies, copy.Relations);
    for (const auto& n : copy.Copies)
        if (auto* flow = dynamic_cast<SfmN::FlowNode*>(n.get())) {
            ASSERT_TRUE(IsCloud(flow->SourceNode()));
            ASSERT_TRUE(IsCloud(flow->TargetNode()));
            EXPECT_EQ(dynamic_cast<SfmN::BoundaryNode*>(flow->SourceNode())->GetCenter(), a->GetCenter());
        }

    // With its source stock the copy keeps the stock and gets one cloud.
    a->SetSelected(true);
    // P and the flow are now selected but Q is not, so the target end alone needs a cloud.
    Diagrams::Graphs::CopyResult more = d.g->SelectedNodes().Copy();
    EXPECT_EQ(Count(more.Copies, IsCloud), 1);
}

}  // namespace
}  // namespace Tarnwell::Testing
