/*
 * Checks that a stock's type, a flow's direction and an outflow's speciality can be changed
 * through the interfaces an editor sees, and that listeners hear of it and undo restores the old
 * value. A node is reached as its variable model, and a rate leads on to the flow that owns it.
 * The log is cleared just before the change under test, so that a single Undo covers that change
 * alone.
 */
#include <gtest/gtest.h>

#include "StockFlowTesting.h"
#include "model/variables/models/DiscriminantModels.h"

namespace Tarnwell::Testing {
namespace {

namespace Eqs = ::Tarnwell::Names::Variables;
using VariableModel = Names::Variables::VariableModel;

// The editor's panel sees a node only as its variable model and casts across to the seam.
template <class Seam>
Seam* SeamOf(Diagrams::Graphs::Node& node) {
    // Both casts are checked at run time. A node that is no variable model gives null in the
    // first, and the second passes null on, so callers have one result to test.
    return dynamic_cast<Seam*>(dynamic_cast<VariableModel*>(&node));
}

// Counts notifications. The handler holds the address of this object, so the counter must stay
// where it is and be unhooked before it goes away.
struct Counter {
    int count = 0;
    Events::Handler<Events::EventArgs> handler{[this](Events::EventArgs&) { ++count; }};
};

TEST(DiscriminantTest, TheStockTypeGoesThroughTheSeamAsOneLoggedStep) {
    StockDiagram d;
    auto s = d.Stock("S", "1");
    auto f = d.Flow(s.get(), nullptr, "F", "1");
    auto* seam = SeamOf<Eqs::IStockDiscriminant>(*s);
    ASSERT_NE(seam, nullptr);
    Counter changed;
    seam->StockTypeChanged() += changed.handler;
    d.project.Log().Clear();
    seam->SetStockType(2);
    EXPECT_EQ(s->StockType(), 2);
    EXPECT_EQ(seam->StockType(), 2);
    EXPECT_TRUE(f->IsOutflowSpecialized());
    EXPECT_GE(changed.count, 1);
    d.project.Log().Undo();
    EXPECT_EQ(seam->StockType(), 0);
    EXPECT_FALSE(f->IsOutflowSpecialized());
    // Nothing is left to undo, so the new type and the specialized outflow were logged as one
    // step.
    EXPECT_FALSE(d.project.Log().CanUndo());
    seam->StockTypeChanged() -= changed.handler;
}

TEST(DiscriminantTest, TheRateLeadsToItsFlowWhoseDirectionIsLogged) {
    StockDiagram d;
    auto f = d.Flow(nullptr, nullptr, "r", "2");
    auto* rate = f->GetRateNode();
    ASSERT_NE(rate, nullptr);
    auto* seam = SeamOf<Eqs::IRateDiscriminant>(*rate);
    ASSERT_NE(seam, nullptr);
    Eqs::IFlowDiscriminant* flow = seam->FlowModel();
    ASSERT_EQ(flow, static_cast<Eqs::IFlowDiscriminant*>(f.get()));
    EXPECT_TRUE(flow->IsFlowBidirectional());
    EXPECT_FALSE(flow->IsOutflowSpecialized());
    Counter changed;
    flow->FlowBidirectionalChanged() += changed.handler;
    d.project.Log().Clear();
    flow->SetFlowBidirectional(false);
    EXPECT_FALSE(f->IsFlowBidirectional());
    EXPECT_EQ(changed.count, 1);
    // The equation is just 2. A one-way flow wraps it in a maximum with zero, hence max (0, 2).
    EXPECT_EQ(StockDiagram::Compiled(*rate), "result(max (0, 2))");
    d.project.Log().Undo();
    EXPECT_TRUE(flow->IsFlowBidirectional());
    EXPECT_FALSE(d.project.Log().CanUndo());
    flow->FlowBidirectionalChanged() -= changed.handler;
    // A flow that is no node's variable model is not a rate.
    EXPECT_EQ(SeamOf<Eqs::IRateDiscriminant>(*f), nullptr);
}

TEST(DiscriminantTest, TheOutflowSpecialityOfAConveyersOutflowIsLogged) {
    StockDiagram d;
    auto s = d.Stock("S", "100");
    // The type is set before the flow is attached, so the flow joins a conveyer and gets
    // speciality 1 on arrival.
    s->SetStockType(1);
    auto f = d.Flow(s.get(), nullptr, "r", "5");
    Eqs::IFlowDiscriminant* flow = SeamOf<Eqs::IRateDiscriminant>(*f->GetRateNode())->FlowModel();
    ASSERT_TRUE(flow->IsOutflowSpecialized());
    EXPECT_EQ(flow->OutflowSpeciality(), 1);
    Counter changed;
    flow->OutflowSpecialityChanged() += changed.handler;
    d.project.Log().Clear();
    flow->SetOutflowSpeciality(2);
    EXPECT_EQ(f->OutflowSpeciality(), 2);
    // The alias follows the speciality: 1 reads the rate's equation as transit_time, 2 as
    // capacity.
    EXPECT_EQ(f->GetRateNode()->GetExpressionAlias(), std::optional<std::string>("capacity"));
    EXPECT_GE(changed.count, 1);
    d.project.Log().Undo();
    EXPECT_EQ(flow->OutflowSpeciality(), 1);
    EXPECT_EQ(f->GetRateNode()->GetExpressionAlias(), std::optional<std::string>("transit_time"));
    flow->OutflowSpecialityChanged() -= changed.handler;
}

}  // namespace
}  // namespace Tarnwell::Testing
