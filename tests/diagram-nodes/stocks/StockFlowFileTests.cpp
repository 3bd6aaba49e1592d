/*
 * Checks the two texts made from a stock-and-flow graph: the full graph text, which must be
 * readable again without loss, and the model section, which describes the equations. The round
 * trip writes one diagram, reads it into a second, and writes that again. The model section is
 * only written, and is searched for whole elements with their line breaks and tabs removed.
 */
#include <gtest/gtest.h>

#include "StockFlowTesting.h"
#include "Tarnwell.Diagrams/serialization/GraphWriter.h"
#include "platform/XmlWriter.h"

namespace Tarnwell::Testing {
namespace {

// Removes line breaks and tabs but keeps spaces, because spaces separate a tag from its
// attributes.
std::string Flat(std::string text) {
    std::erase_if(text, [](char c) { return c == '\n' || c == '\t'; });
    return text;
}

std::string ModelSection(Diagrams::Graphs::Graph& g) {
    ::Tarnwell::Xml::XmlWriter writer;
    Diagrams::Graphs::GraphWriter::WriteModel(writer, g);
    return Flat(writer.ToString());
}

// Collects the nodes of one type in graph order. The shared pointers keep them alive for the
// caller.
template <class T>
std::vector<std::shared_ptr<T>> All(Diagrams::Graphs::Graph& g) {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& n : g.InternalNodes().ToVector())
        if (auto t = std::dynamic_pointer_cast<T>(n)) out.push_back(t);
    return out;
}

TEST(StockFlowFileTest, StocksFlowsAndRatesRoundTripWithTheirRelations) {
    StockDiagram d;
    auto s = d.Stock("S", "100", 300, 100);
    auto f = d.Flow(nullptr, s.get(), "A", "2");
    auto g = d.Flow(s.get(), nullptr, "B", "1");
    g->SetFlowBidirectional(false);
    s->SetStockType(2);
    g->GetFlowLayer().SetTargetPriority(-3);  // written with invariant digits
    const std::string text = WriteGraphText(*d.g);
    // Each relation that joins a rate, a name, a cloud or a stock must be in the file, or the
    // nodes could not be joined again on reading.
    for (const char* relation : {"Tarnwell.SFM.RateWithFlow", "Tarnwell.SFM.FlowFromBoundary", "Tarnwell.SFM.FlowToLevel",
                                 "Tarnwell.SFM.FlowFromLevel", "Tarnwell.SFM.FlowToBoundary", "Tarnwell.SFM.LevelWithName",
                                 "Tarnwell.SFM.RateWithName", "<type>Queue</type>", "<target-priority>-3</target-priority>",
                                 "<init-text>100</init-text>"})
        EXPECT_NE(text.find(relation), std::string::npos) << relation;

    StockDiagram e("Other");
    ReadGraphText(*e.g, text);
    auto stocks = All<SfmN::StockNodeEntity>(*e.g);
    auto flows = All<SfmN::FlowNodeEntity>(*e.g);
    ASSERT_EQ(stocks.size(), 1u);
    ASSERT_EQ(flows.size(), 2u);
    EXPECT_EQ(stocks[0]->StockType(), 2);
    // One flow ran in and one ran out, so each list holding one item shows that both ends were
    // joined again on the right side.
    EXPECT_EQ(stocks[0]->FlowParameters().Item(1).Count(), 1);
    EXPECT_EQ(stocks[0]->FlowParameters().Item(2).Count(), 1);
    // The order of the flows after reading is not assumed. The test counts those with priority -3
    // and expects exactly one of the two.
    int negative = 0;
    for (const auto& flow : flows) {
        ASSERT_NE(flow->GetRateNode(), nullptr);
        negative += flow->GetFlowLayer().TargetPriority() == -3 ? 1 : 0;
    }
    EXPECT_EQ(negative, 1);
    // Writing the copy must give the same text to the letter, which also covers values not
    // compared above.
    EXPECT_EQ(WriteGraphText(*e.g), text);
}

TEST(StockFlowFileTest, TheModelSectionNamesStocksRatesAndSpecialities) {
    StockDiagram d;
    auto s = d.Stock("S", "100", 300, 100);
    d.Flow(nullptr, s.get(), "A", "2");
    d.Flow(nullptr, s.get(), "B", "1");
    auto section = ModelSection(*d.g);
    EXPECT_NE(section.find("<reservoir text-id=\"S\"><init-value>100</init-value><inflows><inflow>A</inflow>"
                           "<inflow>B</inflow></inflows></reservoir>"),
              std::string::npos)
        << section;
    // The direction was left alone, and a new flow runs both ways, so it is written as biflow.
    EXPECT_NE(section.find("<rate text-id=\"A\"><direction>biflow</direction><value>2</value></rate>"), std::string::npos)
        << section;

    auto c = d.Stock("C", "5", 300, 400);
    // The type comes first, so that the outflows added next are specialized: R as the outflow and
    // L as the leakage.
    c->SetStockType(1);
    auto out = d.Flow(c.get(), nullptr, "R", "4");
    out->SetFlowBidirectional(false);
    d.Flow(c.get(), nullptr, "L", "1");
    section = ModelSection(*d.g);
    // R's equation 4 is written as the transit time, since that is what the first outflow of a
    // conveyer means by it.
    EXPECT_NE(section.find("<outflow text-id=\"R\"><direction>uniflow</direction><stock>C</stock>"
                           "<transit-time><value>4</value></transit-time></outflow>"),
              std::string::npos)
        << section;
    // The model section spells the type "conveyor", while the stock's own layer writes "Conveyer".
    // The two texts must not be mixed up.
    EXPECT_NE(section.find("<conveyor text-id=\"C\"><init-value>5</init-value><outflows><outflow>R</outflow>"
                           "<leakflow>L</leakflow></outflows></conveyor>"),
              std::string::npos)
        << section;
}

}  // namespace
}  // namespace Tarnwell::Testing
