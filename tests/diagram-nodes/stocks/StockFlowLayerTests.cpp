/*
 * Tests the data layers behind stocks and flows on their own, without a graph: what they write and
 * read as XML, how they log changes, and which events they raise. A layer writes only what differs
 * from its defaults, so a new one gives an empty node. Logging is tested by tying a layer to an
 * action log, where undo and redo go back through the layer's setters and so raise events again.
 * The flow layer stores values by source and target, and its adapter presents them as inflow and
 * outflow, which trade places when the flow is inverted.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "diagram-nodes/model/stocks/FlowLayer.h"
#include "diagram-nodes/model/stocks/StockLayer.h"
#include "model/actions/Action.h"
#include "model/actions/ActionLogger.h"
#include "platform/InvalidOperationException.h"
#include "diagram-nodes/support/NodeKinds.h"

namespace Tarnwell::Testing {
namespace {

namespace L = Diagrams::SFM::Layers;
using L::FlowAdapterMember;
using L::FlowLayer;
using L::FlowLayerMember;
using L::StockLayer;

// The file tests define the same helper in the same namespace, so the two files cannot share a
// bundle.
std::string Flat(std::string text) {
    std::erase_if(text, [](char c) { return c == '\n' || c == '\t'; });
    return text;
}

// Binds a layer's logging straight to an action log.
struct BoundLog {
    // The handler writes into this log by way of this object, so the object must not be copied or
    // moved while it is bound.
    Actions::ActionLogger log;
    Actions::ActionEventHandler handler{[this](Actions::ActionEventArgs& a) { log.Log(a.Action); }};
    explicit BoundLog(Layers::ILayer& layer) : layer_(layer) { layer.Log().AddActionHappened(handler); }
    ~BoundLog() {
        // The handler is removed first, so that nothing can reach the log once it is being
        // cleared. The layer is held by reference and must outlive this object, so declare the
        // layer before it.
        layer_.Log().RemoveActionHappened(handler);
        log.Clear();
    }
    Layers::ILayer& layer_;
};

// Runs f and gives back the error text, or "(no error)" if it returns normally. One comparison can
// thus check both that it threw and what it said.
std::string Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(StockLayerTest, OnlyANonReservoirWritesItsType) {
    auto layer = Layers::Layer::Make<StockLayer>();
    EXPECT_EQ(Flat(Write(*layer)), "<node />");
    layer->SetStockType(2);
    EXPECT_EQ(Flat(Write(*layer)), "<node><stock><type>Queue</type></stock></node>");
    auto back = Layers::Layer::Make<StockLayer>();
    EXPECT_EQ(Read(*back, Write(*layer)), 1);
    EXPECT_EQ(back->GetStockType(), 2);
    // The first type counts; an empty element is read as nothing.
    EXPECT_EQ(Read(*back, "<node><stock><type>Oven</type><type>Queue</type></stock></node>"), 1);
    EXPECT_EQ(back->GetStockType(), 3);
    EXPECT_EQ(Read(*back, "<node><stock/></node>"), 1);
    EXPECT_EQ(back->GetStockType(), 3);
}

TEST(StockLayerTest, TypeTextsAreExact) {
    EXPECT_EQ(L::StockTypeConverter::ToString(1), "Conveyer");
    EXPECT_EQ(L::StockTypeConverter::FromString("Oven"), 3);
    auto layer = Layers::Layer::Make<StockLayer>();
    // Reading accepts only the exact spelling "Conveyer", so the more usual "conveyor" is an
    // error, as is "queue" in small letters.
    EXPECT_EQ(Message([&] { Read(*layer, "<node><stock><type>conveyor</type></stock></node>"); }),
              "Invalid stock type: conveyor");
    EXPECT_THROW(L::StockTypeConverter::ToString(4), InvalidOperationException);
    EXPECT_THROW(L::StockTypeConverter::FromString("queue"), InvalidOperationException);
}

TEST(StockLayerTest, AChangeIsOneNamedStepThatUndoesThroughTheSetter) {
    auto layer = Layers::Layer::Make<StockLayer>();
    BoundLog bound(*layer);
    std::vector<int> seen;
    auto sub = Layers::Listen<L::StockLayerEventArgs>(layer->StockLayerChanged(), layer->Lifetime(),
                                                      [&](auto& a) { seen.push_back(a.Layer.GetStockType()); });
    layer->SetStockType(2);
    layer->SetStockType(2);  // equal: nothing
    ASSERT_TRUE(bound.log.CanUndo());
    // One change takes three log entries, the first of which opens the step and carries its
    // description. The second, equal call added none.
    ASSERT_EQ(bound.log.Count(), 3);
    auto* open = dynamic_cast<Actions::OpenAction*>(bound.log.At(0).get());
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Description(), "Changing the stock type");
    EXPECT_FALSE(open->IsAppend());
    bound.log.Undo();
    EXPECT_EQ(layer->GetStockType(), 0);
    EXPECT_FALSE(bound.log.CanUndo());
    bound.log.Redo();
    EXPECT_EQ(layer->GetStockType(), 2);
    // The listener saw 2 from the setter, 0 from the undo and 2 from the redo. The repeated call
    // with 2 is missing, because an equal value raises no event.
    EXPECT_EQ(seen, (std::vector<int>{2, 0, 2}));
    EXPECT_EQ(Message([&] {
                  // The cast makes a member number that the layer does not have, to reach the
                  // error for an unknown member.
                  static_cast<L::StockLayerLogging&>(layer->Log()).LogChanging(static_cast<L::StockLayerMember>(1));
              }),
              "Invalid stock layer member: 1");
}

TEST(FlowLayerTest, ANewFlowWritesNothingAndAOneWayFlowOneChild) {
    auto layer = Layers::Layer::Make<FlowLayer>();
    // Two-way is the default and is not written. Only the value false appears in the file.
    EXPECT_TRUE(layer->IsBidirectional());
    EXPECT_EQ(Flat(Write(*layer)), "<node />");
    layer->SetBidirectional(false);
    EXPECT_EQ(Flat(Write(*layer)), "<node><flow><bidirectional>false</bidirectional></flow></node>");
}

TEST(FlowLayerTest, EveryValueRoundTripsInTheListedOrderWithNegativePrioritiesInvariant) {
    auto layer = Layers::Layer::Make<FlowLayer>();
    // Every value set here differs from its default, so that each one has to be written.
    layer->SetBidirectional(false);
    layer->SetInverted(true);
    layer->SetSourcePrioritized(true);
    layer->SetSourcePriority(-12);
    layer->SetTargetPrioritized(true);
    layer->SetTargetPriority(7);
    layer->SetSourceSpecialized(true);
    layer->SetSourceSpeciality(3);
    layer->SetTargetSpecialized(true);
    layer->SetTargetSpeciality(2);
    const std::string text = Flat(Write(*layer));
    EXPECT_EQ(text,
              "<node><flow><bidirectional>false</bidirectional><inverted>true</inverted>"
              "<source-prioritized>true</source-prioritized><source-priority>-12</source-priority>"
              "<target-prioritized>true</target-prioritized><target-priority>7</target-priority>"
              "<source-specialized>true</source-specialized><source-speciality>LeakageFlow</source-speciality>"
              "<target-specialized>true</target-specialized><target-speciality>Overflow</target-speciality>"
              "</flow></node>");
    auto back = Layers::Layer::Make<FlowLayer>();
    ASSERT_EQ(Read(*back, text), 1);
    // Comparing the whole text again checks all ten values at once, and reading the flattened form
    // shows that line breaks are not needed.
    EXPECT_EQ(Flat(Write(*back)), text);
    EXPECT_EQ(back->SourcePriority(), -12);
}

TEST(FlowLayerTest, ReadingTakesTheFirstOfARepeatedChildAndRejectsBadTexts) {
    auto layer = Layers::Layer::Make<FlowLayer>();
    // The first priority, 3, wins over the later 9, the unknown element between them is passed
    // over, and "1" is read as true.
    ASSERT_EQ(Read(*layer, "<node><flow><target-priority>3</target-priority><x/>"
                           "<target-priority>9</target-priority><inverted>1</inverted></flow></node>"),
              1);
    EXPECT_EQ(layer->TargetPriority(), 3);
    EXPECT_TRUE(layer->IsInverted());
    const struct {
        const char* xml;
        const char* message;
    } cases[] = {
        {"<node><flow><source-speciality>outflow</source-speciality></flow></node>", "Invalid flow speciality: outflow"},
        {"<node><flow><target-speciality/></flow></node>", "Invalid flow speciality: "},
    };
    // Unlike an empty stock element, an empty speciality is an error, and its message ends right
    // after the colon.
    for (const auto& c : cases) EXPECT_EQ(Message([&] { Read(*layer, c.xml); }), c.message) << c.xml;
    // A priority that is not a number must fail, but the wording of that error is left open.
    EXPECT_NE(Message([&] { Read(*layer, "<node><flow><source-priority>x</source-priority></flow></node>"); }),
              "(no error)");
    EXPECT_THROW(L::FlowSpecialityConverter::ToString(4), InvalidOperationException);
}

TEST(FlowLayerTest, InvertingAnnouncesTheSwappedPairsAroundTheChange) {
    auto layer = Layers::Layer::Make<FlowLayer>();
    // Before the inversion the source end is the outflow, so the adapter shows this 1 as the
    // outflow speciality.
    layer->SetSourceSpeciality(1);
    auto& adapter = layer->Adapter();
    EXPECT_EQ(adapter.OutflowSpeciality(), 1);
    std::vector<std::string> seen;
    auto a = Layers::Listen<L::FlowAdapterEventArgs>(adapter.FlowAdapterChanging(), layer->Lifetime(), [&](auto& e) {
        seen.push_back("-" + std::to_string(static_cast<int>(e.Member)));
    });
    auto b = Layers::Listen<L::FlowAdapterEventArgs>(adapter.FlowAdapterChanged(), layer->Lifetime(), [&](auto& e) {
        seen.push_back("+" + std::to_string(static_cast<int>(e.Member)));
    });
    layer->SetInverted(true);
    // Minus marks an announcement before the change and plus one after it. The members close in
    // the reverse order of opening, so a listener always gets both halves of a pair, nested around
    // the swap.
    EXPECT_EQ(seen, (std::vector<std::string>{"-3", "-7", "+7", "+3"}));
    // No stored value has moved: source is still 1 and target 0. Only the reading has turned
    // round, so 1 now counts as the inflow's.
    EXPECT_EQ(adapter.OutflowSpeciality(), 0);
    EXPECT_EQ(adapter.InflowSpeciality(), 1);
    // Under inversion the source end is the inflow.
    seen.clear();
    layer->SetSourcePriority(5);
    EXPECT_EQ(seen, (std::vector<std::string>{"-1", "+1"}));
    // Writing goes through the same swap, so the outflow's value lands on the target end.
    adapter.SetOutflowSpeciality(2);
    EXPECT_EQ(layer->TargetSpeciality(), 2);
    // A change of the two-way flag is not the adapter's.
    seen.clear();
    layer->SetBidirectional(false);
    EXPECT_TRUE(seen.empty());
}

TEST(FlowLayerTest, ChangesUndoThroughTheSetterAndMergeWithinAStep) {
    auto layer = Layers::Layer::Make<FlowLayer>();
    BoundLog bound(*layer);
    int events = 0;
    auto sub = Layers::Listen<L::FlowLayerEventArgs>(layer->FlowLayerChanged(), layer->Lifetime(),
                                                     [&](auto&) { ++events; });
    layer->SetSourcePriority(4);
    bound.log.Undo();
    EXPECT_EQ(layer->SourcePriority(), 0);
    bound.log.Redo();
    EXPECT_EQ(layer->SourcePriority(), 4);
    // One event each for the set, the undo and the redo.
    EXPECT_EQ(events, 3);
    // A change made outside a step is a single entry with nothing around it.
    EXPECT_EQ(bound.log.Count(), 1);
    // Two changes inside one group undo to the first old value.
    bound.log.Log(std::make_shared<Actions::OpenAction>("step"));
    layer->SetTargetPriority(1);
    layer->SetTargetPriority(2);
    bound.log.Log(std::make_shared<Actions::CloseAction>());
    // The target went 0, 1, 2 inside the step, and one undo takes it straight to 0. The source
    // priority was set before the step and stays 4.
    bound.log.Undo();
    EXPECT_EQ(layer->TargetPriority(), 0);
    EXPECT_EQ(layer->SourcePriority(), 4);
}

TEST(FlowLayerTest, ThePipeHasBlueOutlines) {
    auto layer = Layers::Layer::Make<L::FlowPolygonalLayer>();
    EXPECT_EQ(*layer->GetExteriorColor(), Diagrams::Primitives::ColorModule::Blue);
    EXPECT_EQ(layer->GetInteriorWeight(), 3);
    auto shape = Layers::Layer::Make<L::StockShapeLayer>();
    EXPECT_TRUE(shape->IsBordered());
    EXPECT_EQ(shape->GetBorderWeight(), 2);
}

}  // namespace
}  // namespace Tarnwell::Testing
