/*
 * Checks the equation text shown for stocks, flows and rates. StockText ties a diagram to a text
 * control through an adapter server, so a change made to the diagram can be read back as lines of
 * the control. The tests change stock types, flow direction and outflow speciality and compare the
 * lines, their order and their indents. The last test calls the exporter directly, without a
 * control.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "StockFlowTesting.h"
#include "diagram-nodes/model/stocks/StockFlowText.h"
#include "diagram-nodes/text/ModelNavigator.h"
#include "model/names/AdapterServer.h"

namespace Tarnwell::Testing {
namespace {

namespace M = UI::Models;

struct StockText {
    StockDiagram d;
    std::unique_ptr<Names::AdapterServer> server;
    // Declared last, so it is destroyed first, while the server and the diagram still exist.
    M::ModelControlBase control;

    StockText() {
        server = std::make_unique<Names::AdapterServer>(static_cast<Names::INameSpace*>(d.g.get()));
        server->Activate();
        control.Navigator().SetAdapterServer(server.get());
    }
    // The navigator holds a raw pointer to the server, so it is cleared before the members are
    // destroyed.
    ~StockText() { control.Navigator().SetAdapterServer(nullptr); }

    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& l : control.Lines()) out.push_back(l.Node->Text());
        return out;
    }
    // Gives the first line whose text matches exactly, or null. The node belongs to the control.
    const M::TextModelNode* Line(const std::string& text) const {
        for (const auto& l : control.Lines())
            if (l.Node->Text() == text) return l.Node;
        return nullptr;
    }
    bool Has(const std::string& text) const { return Line(text) != nullptr; }
};

TEST(StockModelTextTest, AReservoirReadsAsTheIntegralOfItsFlows) {
    StockText t;
    auto r = t.d.Stock("R", "100");
    // With no flows the integrand is 0 and the initial value is the second argument.
    EXPECT_TRUE(t.Has("R = integ (0, 100);")) << ::testing::PrintToString(t.Texts());
    t.d.Flow(nullptr, r.get(), "A", "1");
    t.d.Flow(nullptr, r.get(), "B", "1");
    auto c = t.d.Flow(r.get(), nullptr, "C", "1");
    // Inflows are added and outflows subtracted, each named by its rate.
    EXPECT_TRUE(t.Has("R = integ (A + B - C, 100);")) << ::testing::PrintToString(t.Texts());

    auto s = t.d.Stock("S", "100", 400, 300);
    t.d.Flow(s.get(), nullptr, "D", "1");
    // With outflows alone the sum starts with the minus sign, and no 0 stands before it.
    EXPECT_TRUE(t.Has("S = integ (- D, 100);")) << ::testing::PrintToString(t.Texts());
}

TEST(StockModelTextTest, AQueueShowsASectionWithItsFlowLinesBeforeInit) {
    StockText t;
    auto r = t.d.Stock("R", "100");
    r->SetStockType(2);
    auto texts = t.Texts();
    auto head = std::find(texts.begin(), texts.end(), "queue R {");
    // Must stop the test on failure, since the next line reads past head.
    ASSERT_NE(head, texts.end()) << ::testing::PrintToString(texts);
    EXPECT_EQ(*(head + 1), "init = 100;");
    // The first outflow of a queue is an outflow, then a leakage flow.
    t.d.Flow(r.get(), nullptr, "E", "1");
    auto f = t.d.Flow(r.get(), nullptr, "F", "1");
    EXPECT_EQ(f->OutflowSpeciality(), 3);
    // Texts returns a fresh copy, so both the list and the iterator into it are taken again after
    // the flows are added.
    texts = t.Texts();
    head = std::find(texts.begin(), texts.end(), "queue R {");
    ASSERT_NE(head, texts.end());
    EXPECT_EQ(*(head + 1), "outflow of E;");
    EXPECT_EQ(*(head + 2), "leakflow of F;");
    EXPECT_EQ(*(head + 3), "init = 100;");
    // A speciality of none is marked as a problem.
    f->SetOutflowSpeciality(0);
    const M::TextModelNode* unknown = t.Line("unknownflow of F;");
    ASSERT_NE(unknown, nullptr) << ::testing::PrintToString(t.Texts());
    EXPECT_TRUE(unknown->IsUnderscored());
    const M::TextModelNode* init = t.Line("init = 100;");
    const M::TextModelNode* header = t.Line("queue R {");
    // Only the difference is compared: a line inside the section is indented 48 more than its
    // header.
    EXPECT_EQ(init->Indent() - header->Indent(), 48);
}

TEST(RateModelTextTest, ARateIsClippedOnAOneWayFlowAndShowsItsOutflowBlock) {
    StockText t;
    auto f = t.d.Flow(nullptr, nullptr, "r", "a");
    t.d.Aux("a", "1");
    f->SetFlowBidirectional(false);
    EXPECT_TRUE(t.Has("r = max (0, a);")) << ::testing::PrintToString(t.Texts());
    f->SetFlowBidirectional(true);
    EXPECT_TRUE(t.Has("r = a;")) << ::testing::PrintToString(t.Texts());

    auto s = t.d.Stock("S", "10", 300, 300);
    // From a stock of type 1 the rate's equation is shown as the transit time inside an outflow
    // block, not as an equation of q.
    s->SetStockType(1);
    auto g = t.d.Flow(s.get(), nullptr, "q", "a");
    g->SetFlowBidirectional(false);
    auto texts = t.Texts();
    auto head = std::find(texts.begin(), texts.end(), "outflow q >= 0 from S {");
    ASSERT_NE(head, texts.end()) << ::testing::PrintToString(texts);
    EXPECT_EQ(*(head + 1), "transit_time = a;");
    EXPECT_EQ(*(head + 2), "}");
    EXPECT_EQ(t.Line("transit_time = a;")->Indent() - t.Line("outflow q >= 0 from S {")->Indent(), 48);
}

TEST(StockModelExporterTest, FlowTextsGoByKindAndSpeciality) {
    StockDiagram d;
    auto s = d.Stock("S", "5");
    // A stock without inflows gives no text at all, which differs from an empty string.
    EXPECT_EQ(Diagrams::SFM::Variables::StockModelExporter::ExportInflow(*s), std::nullopt);
    d.Flow(nullptr, s.get(), "A", "1");
    d.Flow(nullptr, s.get(), "B", "1");
    EXPECT_EQ(Diagrams::SFM::Variables::StockModelExporter::ExportInflow(*s), std::optional<std::string>("inflow of A, B;"));
    d.Flow(s.get(), nullptr, "C", "1");
    // The result is indexed by kind of outflow. One plain outflow fills entry 0 and leaves entry 2
    // without a value.
    const auto out = Diagrams::SFM::Variables::StockModelExporter::ExportOutflow(*s);
    EXPECT_EQ(out[0], std::optional<std::string>("outflow of C;"));
    EXPECT_EQ(out[2], std::nullopt);
}

}  // namespace
}  // namespace Tarnwell::Testing
