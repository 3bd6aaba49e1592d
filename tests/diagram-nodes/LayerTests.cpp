/*
 * Checks the layers that hold a node's content: how builders create them, how they are read and
 * copied, how their changes are announced and logged, and who keeps them alive. A setter raises a
 * changing and a changed event, and once the node has been in a graph its changes also become
 * records there, grouped by the graph's open operation. Undo goes through the same setters.
 * Records hold the layers themselves, so a layer may outlive its node, which has to take its
 * handlers back when it goes.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/LabelKinds.h"
#include "support/NodeKinds.h"

namespace Tarnwell::Testing {
namespace {

using Layers::LabelLayer;
using Layers::ShapeLayer;
using Layers::ShapeLayerMember;

TEST(LayeredNodeTest, HasOneLayerPerBuilderInBuilderOrder) {
    auto node = BagKind("Tests.Bag.SLI", {&ShapeBuilder(), &LabelBuilder(), &ImageBuilder()}).Make();
    ASSERT_EQ(node->Layers().size(), 3u);
    EXPECT_NE(node->LayerAt<ShapeLayer>(0), nullptr);
    EXPECT_NE(node->LayerAt<LabelLayer>(1), nullptr);
    EXPECT_NE(node->LayerAt<Layers::ImageLayer>(2), nullptr);
    // A layer of another type at that index gives null, and so does an index past the end, so
    // LayerAt can be asked without a check beforehand.
    EXPECT_EQ(node->LayerAt<ShapeLayer>(1), nullptr);
    EXPECT_EQ(node->LayerAt<ShapeLayer>(7), nullptr);
    // Every node of the kind has layers of its own.
    auto other = BagKind("Tests.Bag.SLI", {}).Make("m");
    // The second call passes no builders, yet its node has layers: the name alone finds the kind
    // made by the first call.
    EXPECT_NE(other->Layers()[0], node->Layers()[0]);
}

TEST(LayeredNodeTest, AKindWithoutBuildersHasNoLayers) {
    auto node = BagKind("Tests.Bag.None", {}).Make();
    EXPECT_TRUE(node->Layers().empty());
    LogChain chain;
    auto g = chain.Graph();
    g->Nodes().Add(node);
    // Without layers the node is written as an empty element, which the test then replaces with
    // one that holds a border.
    const std::string text = WriteGraph(*g);
    const std::string element = "<node guid=\"n\" name=\"Tests.Bag.None\" />";
    ASSERT_NE(text.find(element), std::string::npos) << text;
    // A layer element in the file goes to the node, which skips it.
    std::string withShape = text;
    withShape.replace(withShape.find(element), element.size(),
                      "<node guid=\"n\" name=\"Tests.Bag.None\"><border><weight>3</weight></border></node>");
    LogChain other;
    auto copy = other.Graph("h");
    // The reader has to get past the element that no layer takes; otherwise it would fail or lose
    // its place in the file.
    ReadGraph(*copy, withShape);
    EXPECT_EQ(copy->InternalNodes().ToVector().size(), 1u);
}

TEST(LayeredNodeTest, OnlyTheFirstLayerInBuilderOrderTakesASharedElementName) {
    auto& kind = BagKind("Tests.Bag.SS", {&ShapeBuilder(), &ShapeBuilder()});
    auto node = kind.Make();
    ::Tarnwell::Xml::XmlReader reader("<border><weight>3</weight></border>");
    // ReadInnerContents expects the reader to stand on the element to be read, which this step
    // sees to.
    reader.MoveToContent();
    EXPECT_TRUE(node->ReadInnerContents(reader));
    // Both layers answer to "border", but the first one consumes the element, so the second keeps
    // its default weight of 1.
    EXPECT_EQ(node->LayerAt<ShapeLayer>(0)->GetBorderWeight(), 3);
    EXPECT_EQ(node->LayerAt<ShapeLayer>(1)->GetBorderWeight(), 1);
    // Copies pair the layers by position.
    auto copy = std::static_pointer_cast<BagNode>(kind.Copy(*node));
    EXPECT_EQ(copy->LayerAt<ShapeLayer>(0)->GetBorderWeight(), 3);
    EXPECT_EQ(copy->LayerAt<ShapeLayer>(1)->GetBorderWeight(), 1);
}

// Counts the layer's changing and changed events.
struct ShapeEvents {
    // Both events raise the same counter, so one effective assignment counts as 2. The handlers
    // capture this, so the object must stay where it was built for as long as it listens.
    explicit ShapeEvents(ShapeLayer& layer) {
        changing = Layers::Listen<Layers::ShapeLayerEventArgs>(layer.ShapeLayerChanging(), layer.Lifetime(),
                                                               [this](auto&) { ++changes; });
        changed = Layers::Listen<Layers::ShapeLayerEventArgs>(layer.ShapeLayerChanged(), layer.Lifetime(),
                                                              [this](auto&) { ++changes; });
    }
    int changes = 0;
    // Held as members, so that the subscriptions last as long as the counter they write to.
    Events::Subscription changing, changed;
};

TEST(LayeredNodeTest, RecordsOnlyOnceAttachedAndIntoTheGraphsOperation) {
    LogChain chain;
    auto g = chain.Graph();
    auto node = BagKind("Tests.Bag.S", {&ShapeBuilder()}).Make();
    auto& shape = *node->LayerAt<ShapeLayer>(0);
    ShapeEvents events(shape);

    shape.SetBorderWeight(2);  // never attached: events, no logging at all
    EXPECT_EQ(events.changes, 2);
    // No logging object has been created, so a node that was never in a graph doesn't pay for one.
    EXPECT_EQ(shape.Logging(), nullptr);
    EXPECT_FALSE(node->IsSubscribed());

    g->Nodes().Add(node);
    // Drops the record of the adding, so that the counts below start from nothing.
    chain.log.Clear();
    EXPECT_TRUE(node->IsSubscribed());
    g->BeginOperation("Styling");
    shape.SetBorderWeight(5);
    shape.SetFilled(true);
    g->EndOperation();
    // The operation adds a record at each end, which makes 4 together with the two changes.
    EXPECT_EQ(chain.Records(), (std::vector<std::string>{"Styling", "BorderWeightChanging", "FilledChanging", "Closing"}));

    // Undo assigns through the setters: the events fire, nothing new is recorded.
    events.changes = 0;
    // One step takes back the whole group. Two setters with two events each give the 4 counted
    // below, and the log still holds its 4 records, now waiting for the redo.
    chain.log.Undo();
    EXPECT_EQ(shape.GetBorderWeight(), 2);
    EXPECT_FALSE(shape.IsFilled());
    EXPECT_EQ(events.changes, 4);
    EXPECT_EQ(chain.log.Count(), 4);
    chain.log.Redo();
    EXPECT_EQ(shape.GetBorderWeight(), 5);

    // Setting the current value does nothing.
    events.changes = 0;
    shape.SetBorderWeight(5);
    // Assigning the present value returns before any event, which also keeps empty records out of
    // the log.
    shape.SetBorderColor(shape.GetBorderColor());
    EXPECT_EQ(events.changes, 0);
    EXPECT_EQ(chain.log.Count(), 4);

    // Removed again: the handler stays and Node::Log ignores what comes.
    g->Nodes().Remove(*node);
    chain.log.Clear();
    // Being subscribed therefore doesn't mean that changes are recorded; that depends on the node
    // being in a graph.
    EXPECT_TRUE(node->IsSubscribed());
    shape.SetBorderWeight(9);
    EXPECT_EQ(chain.log.Count(), 0);
}

TEST(LayeredNodeTest, TheLabelTextMergesEveryChangeOtherMembersOnlyTheirOwnHalves) {
    LogChain chain;
    auto g = chain.Graph();
    auto node = BagKind("Tests.Bag.SL", {&ShapeBuilder(), &LabelBuilder()}).Make();
    g->Nodes().Add(node);
    chain.log.Clear();
    auto& label = *node->LayerAt<LabelLayer>(1);
    auto& shape = *node->LayerAt<ShapeLayer>(0);
    g->BeginOperation("Typing");
    // Four texts give a single TextChanging record, because each later one is merged into it. The
    // two border weights stay two records, as a shape member joins only the two halves of the same
    // change.
    for (const char* text : {"S", "St", "Sto", "Stock"}) label.SetText(text);
    shape.SetBorderWeight(2);
    shape.SetBorderWeight(3);
    g->EndOperation();
    EXPECT_EQ(chain.Records(), (std::vector<std::string>{"Typing", "TextChanging", "BorderWeightChanging",
                                                         "BorderWeightChanging", "Closing"}));
    chain.log.Undo();
    // The merged record keeps the text from before the first change, so one undo goes past "Sto",
    // "St" and "S" straight to the default.
    EXPECT_EQ(label.GetText(), "Label");
    EXPECT_EQ(shape.GetBorderWeight(), 1);
    chain.log.Redo();
    EXPECT_EQ(label.GetText(), "Stock");
    EXPECT_EQ(shape.GetBorderWeight(), 3);

    // Typing back to the first text leaves an empty record, which the log drops.
    g->BeginOperation("Retyping");
    label.SetText("Stoc");
    label.SetText("Stock");
    g->EndOperation();
    // Still the five records of the first operation: the merged text change would lead from
    // "Stock" to "Stock", and the group around it goes too.
    EXPECT_EQ(chain.log.Count(), 5);
}

TEST(LayeredNodeTest, ARefusedTextChangesNothing) {
    LogChain chain;
    auto g = chain.Graph();
    auto node = BagKind("Tests.Bag.L", {&LabelBuilder()}).Make();
    g->Nodes().Add(node);
    chain.log.Clear();
    auto& label = *node->LayerAt<LabelLayer>(0);
    int changes = 0;
    // The probe runs before any other event, so a refusal leaves nothing to take back: no event,
    // no record, the old text.
    auto probe = Layers::Listen<Layers::TextProbeArgs>(label.TextProbing(), label.Lifetime(), [](auto& e) {
        e.Accepted = e.NewText != "clash";
    });
    auto count = Layers::Listen<Layers::LabelLayerEventArgs>(label.LabelLayerChanged(), label.Lifetime(),
                                                             [&](auto&) { ++changes; });
    auto countText = Layers::Listen<Layers::TextChangeArgs>(label.TextChanging(), label.Lifetime(),
                                                            [&](auto&) { ++changes; });
    label.SetText("clash");
    EXPECT_EQ(label.GetText(), "Label");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(chain.log.Count(), 0);
    label.SetText("fine");
    // One from LabelLayerChanged and one from TextChanging, the two events counted here.
    EXPECT_EQ(changes, 2);
}

TEST(LayeredNodeTest, AnImageChangeIsOneNamedGroup) {
    LogChain chain;
    auto g = chain.Graph();
    auto node = BagKind("Tests.Bag.I", {&ImageBuilder()}).Make();
    g->Nodes().Add(node);
    chain.log.Clear();
    auto& image = *node->LayerAt<Layers::ImageLayer>(0);
    image.SetImage(Layers::Own(Layers::Image{{1, 2, 3}}));
    // The setter opens and closes a group of its own, so even a single image change makes three
    // records but one undo step.
    EXPECT_EQ(chain.Records(), (std::vector<std::string>{"Changing the image", "ImageChanging", "Closing"}));
    image.SetImageScale({1.5, -0.2});
    // Each coordinate is held within 0 and 1: 1.5 becomes 1 and -0.2 becomes 0.
    EXPECT_EQ(image.GetImageScale(), (Layers::Point{1, 0}));
    EXPECT_EQ(chain.Records().back(), "ImageScaleChanging");
    // The first undo takes back the scale, the second the whole image group. With no image left,
    // the layer counts as predefined again.
    chain.log.Undo();
    chain.log.Undo();
    EXPECT_EQ(image.GetImage(), nullptr);
    EXPECT_TRUE(image.IsPredefined());
}

TEST(LayeredNodeTest, AMemberOutsideTheEnumerationIsAnArgumentError) {
    // Made directly, without a node, so whatever is logged goes to the handler below and nowhere
    // else.
    auto s = Layers::Layer::Make<ShapeLayer>();
    auto l = Layers::Layer::Make<LabelLayer>();
    auto i = Layers::Layer::Make<Layers::ImageLayer>();
    int logged = 0;
    const Actions::ActionEventHandler handler([&](Actions::ActionEventArgs&) { ++logged; });
    // The handler is bound before the bad members are tried. Otherwise the zero checked afterwards
    // might just mean that nobody was listening.
    for (Layers::ILayer* layer : {static_cast<Layers::ILayer*>(s.get()), static_cast<Layers::ILayer*>(l.get()),
                                  static_cast<Layers::ILayer*>(i.get())})
        layer->Log().AddActionHappened(handler);
    struct Case {
        std::function<void()> log;
        const char* message;
    };
    // One case per layer type, covering both halves of a change and values on both sides of the
    // range. The member must be checked before anything is announced, so the counter stays at 0.
    const Case cases[] = {
        {[&] { static_cast<Layers::ShapeLayerLogging&>(s->Log()).LogChanging(static_cast<ShapeLayerMember>(8)); },
         "Invalid shape layer member: 8"},
        {[&] { static_cast<Layers::LabelLayerLogging&>(l->Log()).LogChange(static_cast<Layers::LabelLayerMember>(-1)); },
         "Invalid label layer member: -1"},
        {[&] { static_cast<Layers::ImageLayerLogging&>(i->Log()).LogChanging(static_cast<Layers::ImageLayerMember>(5)); },
         "Invalid image layer member: 5"},
    };
    for (const Case& c : cases) {
        try {
            c.log();
            ADD_FAILURE() << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(logged, 0);
    // Within the enumeration, a bound logging announces.
    s->SetBordered(true);
    // One valid change is announced twice, before and after the assignment.
    EXPECT_EQ(logged, 2);
}

TEST(LayeredNodeTest, RecordsKeepTheirLayersAliveAndNeverCallBackIntoADestroyedNode) {
    LogChain chain;
    auto g = chain.Graph();
    // Weak, so that the test itself doesn't keep the layer alive.
    std::weak_ptr<Layers::ILayer> layer;
    {
        auto node = BagKind("Tests.Bag.S", {&ShapeBuilder()}).Make("gone");
        g->Nodes().Add(node);
        // From here on the log holds two records, the weight change and the removal, and these are
        // undone in reverse order below.
        chain.log.Clear();
        layer = node->Layers()[0];
        node->LayerAt<ShapeLayer>(0)->SetBorderWeight(4);
        g->Nodes().Remove(*node);
    }
    ASSERT_FALSE(layer.expired());
    // Undoing the removal and the change works on the layer the record holds.
    chain.log.Undo();
    chain.log.Undo();
    // The weight is back at its default of 1. The shared pointer from lock() lives until the end
    // of this expression, so the reference is valid for the call.
    EXPECT_EQ(static_cast<ShapeLayer&>(*layer.lock()).GetBorderWeight(), 1);
}

// A node listens to its own layers while it lives and takes every handler back as it goes, so a
// layer that outlives it (held by an undo record) changes without calling into it.
TEST(LayeredNodeTest, ANodeGoneLeavesNoHandlerOnTheLayersItHeld) {
    // Shared pointers that keep the layers after both nodes are gone. The order of filling fixes
    // the indexes used below: 0 and 1 are the named node's shape and label, 2 and 3 the picture
    // node's shape and image.
    std::vector<Layers::LayerPtr> kept;
    {
        auto named = NameKind().Make("named");
        auto picture = PictureKind().Make("picture");
        for (const auto& l : named->Layers()) kept.push_back(l);
        for (const auto& l : picture->Layers()) kept.push_back(l);
        auto& label = static_cast<LabelLayer&>(*kept[1]);
        // These counts show that the nodes do listen while they live; without them the empty lists
        // after the block would prove nothing.
        EXPECT_EQ(static_cast<ShapeLayer&>(*kept[0]).ShapeLayerChanged().Count(), 1u);
        EXPECT_EQ(label.LabelLayerChanging().Count() + label.LabelLayerChanged().Count(), 2u);
        EXPECT_EQ(label.TextProbing().Count() + label.TextChanging().Count() + label.TextChanged().Count(), 3u);
        EXPECT_EQ(static_cast<Layers::ImageLayer&>(*kept[3]).ImageLayerChanged().Count(), 1u);
    }
    auto& label = static_cast<LabelLayer&>(*kept[1]);
    for (std::size_t i : {std::size_t{0}, std::size_t{2}})
        EXPECT_TRUE(static_cast<ShapeLayer&>(*kept[i]).ShapeLayerChanged().IsEmpty()) << i;
    EXPECT_TRUE(label.LabelLayerChanging().IsEmpty() && label.LabelLayerChanged().IsEmpty());
    EXPECT_TRUE(label.TextProbing().IsEmpty() && label.TextChanging().IsEmpty() && label.TextChanged().IsEmpty());
    EXPECT_TRUE(static_cast<Layers::ImageLayer&>(*kept[3]).ImageLayerChanged().IsEmpty());
    // Nothing is left to call: the changes reach no node.
    static_cast<ShapeLayer&>(*kept[0]).SetBorderWeight(3);
    // A handler left behind could refuse this text or run on a destroyed node; with none left, the
    // layer takes the text as it is.
    label.SetText("renamed");
    static_cast<Layers::ImageLayer&>(*kept[3]).SetImageScaled(true);
    EXPECT_EQ(label.GetText(), "renamed");
}

}  // namespace
}  // namespace Tarnwell::Testing
