/*
 * Checks nodes that carry a label: how the text is measured and aligned, how the node's rectangle
 * follows its text, how a text box edits it in place, and how a named node ties its name to the
 * text. Labelled holds a node with a fixed measure and leaves it outside the graph, so that a test
 * can add it as a node or as a prototype. Shown puts such a node before a panel whose text boxes
 * are fakes that the test types into. A text set on the label layer is what resizes the node and
 * what renames it, and the log tells whether this makes one undo step.
 */
#include <gtest/gtest.h>

#include "platform/InvalidOperationException.h"
#include "support/Drawing.h"
#include "support/LabelKinds.h"

namespace Tarnwell::Testing {
namespace {

using Diagrams::Controls::DiagramKey;
using Diagrams::Controls::KeyModifiers;
using Diagrams::Geometric::Rect;
namespace Relations = Diagrams::Graphs;

// A label with a fixed measure in a logged graph; "abcdef" measures 37.2 × 14.6.
template <class K>
struct Labelled {
    LogChain chain;
    std::shared_ptr<Diagrams::Graphs::LoggingGraph> g = chain.Graph();
    // Shared with the node, so that a test can read back which fonts the node asked it to measure.
    std::shared_ptr<FixedMeasure> measure = std::make_shared<FixedMeasure>();
    // The node type is taken from what the kind's Make returns, so the fixture serves label, text
    // and named nodes alike without a second template argument.
    std::shared_ptr<typename std::remove_reference_t<decltype(std::declval<K&>().Make())>::element_type> node;

    // The measure is set before the text, so that no other measure sizes it, and the rectangle
    // last, so that the node starts at 10 x 10 whatever the text did. The node is in no graph yet,
    // so none of this reaches the log.
    explicit Labelled(K& kind, const std::string& text = "abcdef") : node(kind.Make("label")) {
        node->SetTextMeasure(measure);
        node->GetLabelLayer().SetText(text);
        node->SetRectangle({100, 100, 10, 10});
    }
};

TEST(LabelNodeTest, ThePreferredSizeRoundsTheMeasureAndTheBorderUpToTheGrid) {
    struct Case {
        bool bordered;
        std::int32_t weight;
        Diagrams::Geometric::Size size;
    };
    // The text is 37.2 x 14.6, and both sides are rounded up to a multiple of 5. A border adds its
    // weight once to each side: with weight 3, 40.2 x 17.6 becomes 45 x 20; with weight 1, 38.2 x
    // 15.6 becomes 40 x 20. The first case shows that the weight doesn't count without a border.
    const Case cases[] = {{false, 3, {40, 15}}, {true, 3, {45, 20}}, {true, 1, {40, 20}}, {true, 0, {40, 15}}};
    for (const Case& c : cases) {
        Labelled l(LabelKind());
        l.node->GetShapeLayer().SetBordered(c.bordered);
        l.node->GetShapeLayer().SetBorderWeight(c.weight);
        EXPECT_EQ(l.node->GetPreferredSize("abcdef"), c.size) << c.bordered << " " << c.weight;
    }
    Labelled l(LabelKind());
    l.node->GetPreferredSize("x");
    // The measure notes family and size of each font it is asked for; the last entry belongs to
    // the call above.
    EXPECT_EQ(l.measure->families.back(), "Arial/13");
}

TEST(LabelNodeTest, AnAttachedLabelFollowsItsTextAwayFromItsOwner) {
    Labelled l(LabelKind());
    auto owner = ShapeKind().Make("owner");
    owner->SetRectangle({100, 40, 40, 40});
    // The composition makes the shape the label's owner, and the label's position relative to it
    // decides which edge stays put when the text changes.
    const auto link = Relations::RelationDescriptor::OneToOne(Relations::RelationType::Composition, "named");
    // Below its owner: grows keeping its top edge and its centre.
    l.node->SetRectangle({110, 90, 20, 10});
    l.g->Nodes().AddGraph({owner, l.node}, {Relations::Relation(link, *owner, *l.node)});
    l.node->GetLabelLayer().SetText("abcdefabcdef");  // 74.4 wide
    // 74.4 rounds up to 75. The centre stays at 120, so X becomes 120 - 37.5 = 82.5, and the top
    // stays at 90.
    EXPECT_EQ(l.node->GetRectangle(), (Rect{82.5, 90, 75, 15}));
    EXPECT_EQ(l.node->GetLabelLayer().GetSize(), (Diagrams::Geometric::Size{75, 15}));
    // Left of its owner: keeps its right edge.
    l.node->SetRectangle({20, 50, 40, 15});
    l.node->GetLabelLayer().SetText("abcdefabcdefabc");  // 93 wide
    // 93 rounds up to 95, and the right edge stays at 20 + 40 = 60, which puts X at -35.
    EXPECT_EQ(l.node->GetRectangle(), (Rect{-35, 50, 95, 15}));
    // A label that fitted its text shrinks with it.
    l.node->GetLabelLayer().SetText("ab");
    // The node was exactly as wide as its old text, so it shrinks to 15, the 12.4 of the new text
    // rounded up, again with its right edge at 60.
    EXPECT_EQ(l.node->GetRectangle(), (Rect{45, 50, 15, 15}));
    // One that the user widened beyond its text keeps its width.
    l.node->SetRectangle({0, 50, 60, 15});
    l.node->GetLabelLayer().SetText("abc");
    // The layer's size follows the text, 18.6 rounded up to 20, while the node stays 60 wide. The
    // two sizes may differ, and the difference is what marks a width as chosen by the user.
    EXPECT_EQ(l.node->GetRectangle(), (Rect{0, 50, 60, 15}));
    EXPECT_EQ(l.node->GetLabelLayer().GetSize(), (Diagrams::Geometric::Size{20, 15}));
}

TEST(LabelNodeTest, TheTextIsDrawnAlignedInsideALargerNode) {
    Labelled l(LabelKind());
    l.g->Nodes().Add(l.node);
    l.node->SetRectangle({0, 0, 100, 50});
    l.node->GetLabelLayer().SetAlignment(Layers::LabelAlignment::BottomRight);
    l.node->GetShapeLayer().SetBordered(true);
    l.node->GetShapeLayer().SetBorderWeight(3);
    const auto drawn = Shown(l.node->DiagramComponent().Render());
    ASSERT_EQ(drawn.size(), 2u);
    // The text comes second, after the shape, so it is painted over it. Its box has the preferred
    // size with the border, 45 x 20, and ends at (98, 48), 2 units short of the node's right and
    // bottom edges.
    const auto& text = std::get<Rendering::TextShape>(drawn[1].Geometry);
    EXPECT_EQ(text.Box, (Rect{53, 28, 45, 20}));
    EXPECT_EQ(text.Text, "abcdef");
    EXPECT_EQ(text.Alignment, Rendering::TextAlignment::Right);
    EXPECT_EQ(text.VerticalAlignment, Rendering::VerticalAlignment::Bottom);
    EXPECT_EQ(l.node->GetActualBounds("abcdef"), text.Box);
}

TEST(LabelNodeTest, AlignmentsFollowTheGridAndRefuseOtherValues) {
    using A = Layers::LabelAlignment;
    EXPECT_EQ(Nodes::LabelNode::GetHorizontalAlignment(A::TopRight), Rendering::TextAlignment::Right);
    EXPECT_EQ(Nodes::LabelNode::GetVerticalAlignment(A::TopRight), Rendering::VerticalAlignment::Top);
    EXPECT_EQ(Nodes::LabelNode::GetTextAlignment(A::MiddleCenter), Rendering::TextAlignment::Center);
    EXPECT_EQ(Nodes::LabelNode::GetVerticalAlignment(A::BottomLeft), Rendering::VerticalAlignment::Bottom);
    // A value outside the enumeration is refused with an exception that names the number, and not
    // mapped to some default alignment. ADD_FAILURE is reached if nothing was thrown.
    for (int bad : {-1, 9}) {
        try {
            Nodes::LabelNode::GetVerticalAlignment(static_cast<A>(bad));
            ADD_FAILURE();
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid alignment: " + std::to_string(bad));
        }
    }
}

// A text node shown in a panel.
struct Shown {
    Labelled<Kind<TextBox>> l{TextKind()};
    std::shared_ptr<Diagrams::Controls::Diagram> diagram = std::make_shared<Diagrams::Controls::Diagram>();
    // Built on the diagram above and so destroyed before it, as members go in reverse order.
    BoxPanel panel{*diagram};
    Shown() {
        l.node->SetTextMeasure(nullptr);  // the panel's measure
        diagram->SetGraph(l.g);
    }
    // The box opened last, open or already closed. A box must have been opened before, since
    // back() on an empty list is undefined.
    FakeTextBox& Box() { return *panel.boxes.back(); }
};

TEST(TextNodeTest, EscapeLeavesTextAndLogAloneAndEnterRecordsOneAction) {
    Shown s;
    s.l.g->Nodes().Add(s.l.node);
    // Taken after the node was added, so that it counts the adding but no edit.
    const int before = s.l.chain.log.Count();
    auto e = Pointer(105, 105);
    s.l.node->DiagramComponent().OnDoubleClick(e);
    EXPECT_TRUE(e.Handled);
    ASSERT_EQ(s.panel.boxes.size(), 1u);
    EXPECT_TRUE(s.l.node->LabelEditing());
    // The panel counts blocks: one is held as long as the box is open and has to be given back
    // however the edit ends.
    EXPECT_EQ(s.panel.blocks, 1);
    EXPECT_FALSE(s.l.node->DiagramComponent().IsResizing());
    s.Box().Type("changed");
    s.Box().Release(DiagramKey::Escape);
    EXPECT_FALSE(s.l.node->LabelEditing());
    EXPECT_EQ(s.panel.blocks, 0);
    EXPECT_EQ(s.l.node->GetLabelLayer().GetText(), "abcdef");
    EXPECT_EQ(s.l.chain.log.Count(), before);

    // The event is still marked as handled from the first double click, and the box opens all the
    // same.
    s.l.node->DiagramComponent().OnDoubleClick(e);
    s.Box().Type("  abcdefabcdef\n");
    EXPECT_EQ(s.Box().bounds.Width, 95);  // follows the typing
    // Enter with Control held, and Enter with the last argument set, must both leave the box open;
    // the plain Enter after them commits.
    s.Box().Release(DiagramKey::Enter, KeyModifiers::Control);
    s.Box().Release(DiagramKey::Enter, KeyModifiers::None, true);
    EXPECT_TRUE(s.l.node->LabelEditing());
    s.Box().Release(DiagramKey::Enter);
    EXPECT_FALSE(s.l.node->LabelEditing());
    EXPECT_EQ(s.l.node->GetLabelLayer().GetText(), "abcdefabcdef");
    // The blanks and the line break around the text are gone. Without an owner the node grows
    // about its centre at (105, 105): 105 - 37.5 = 67.5 and 105 - 7.5 = 97.5.
    EXPECT_EQ(s.l.node->GetRectangle(), (Rect{67.5, 97.5, 75, 15}));
    // One undo step takes back the text with both adjustments.
    s.l.chain.log.Undo();
    EXPECT_EQ(s.l.node->GetLabelLayer().GetText(), "abcdef");
    EXPECT_EQ(s.l.node->GetRectangle(), (Rect{100, 100, 10, 10}));
    EXPECT_EQ(s.l.node->GetLabelLayer().GetSize(), (Diagrams::Geometric::Size{}));
    s.l.chain.log.Redo();
    EXPECT_EQ(s.l.node->GetRectangle(), (Rect{67.5, 97.5, 75, 15}));
}

// Leaving the box commits like Enter. A text of nothing but blanks and line breaks is dropped, so
// the label keeps the old one, yet the box still closes and the block is lifted.
TEST(TextNodeTest, FocusLossCommitsAndABlankTextIsIgnored) {
    Shown s;
    s.l.g->Nodes().Add(s.l.node);
    auto e = Pointer(105, 105);
    s.l.node->DiagramComponent().OnDoubleClick(e);
    s.Box().Type(" \n ");
    s.Box().Blur();
    EXPECT_FALSE(s.l.node->LabelEditing());
    EXPECT_EQ(s.l.node->GetLabelLayer().GetText(), "abcdef");
    s.l.node->DiagramComponent().OnDoubleClick(e);
    s.Box().Type("xy");
    s.Box().Blur();
    EXPECT_EQ(s.l.node->GetLabelLayer().GetText(), "xy");
    EXPECT_EQ(s.panel.blocks, 0);
}

// Adding the prototype opens nothing; placing it does. The drawing is read through the qualified
// Testing::Shown, because the plain name means the fixture here.
TEST(TextNodeTest, PlacingANewTextNodeOpensItsBoxSelectedWithoutScrolling) {
    Shown s;
    s.l.g->Prototypes().Add(s.l.node);
    EXPECT_TRUE(s.panel.boxes.empty());
    s.l.g->Nodes().AddPrototypeRange({s.l.node});
    ASSERT_EQ(s.panel.boxes.size(), 1u);
    EXPECT_TRUE(s.Box().selected);
    EXPECT_TRUE(s.Box().focused);
    EXPECT_EQ(s.Box().text, "abcdef");
    EXPECT_EQ(s.Box().options.FontFamily, "Arial");
    EXPECT_EQ(s.panel.center, (Diagrams::Geometric::Point{200, 150}));
    // The text is not drawn while the box is open.
    for (const auto& p : Testing::Shown(s.l.node->DiagramComponent().Render()))
        EXPECT_FALSE(std::holds_alternative<Rendering::TextShape>(p.Geometry));
}

TEST(TextNodeTest, ANodeDroppedWhileItCommitsLivesUntilItsHandlerReturns) {
    Shown s;
    s.l.g->Nodes().Add(s.l.node);
    auto e = Pointer(105, 105);
    s.l.node->DiagramComponent().OnDoubleClick(e);
    // A weak pointer, since a shared one would keep the node alive and the test would prove
    // nothing.
    std::weak_ptr<Nodes::TextNode> weak = s.l.node;
    // Whoever listens to the text lets go of the node's last owners.
    s.l.node->GetLabelLayer().TextChanged() += Layers::TextChangeHandler([&](Layers::TextChangeArgs&) {
        // The node's owners go one after another: the graph, the log, whose records can hold a
        // removed node, and the fixture. This happens in the middle of the commit, so the node has
        // to keep itself alive until its handler is through.
        s.l.g->Nodes().Remove(*s.l.node);
        s.l.chain.log.Clear();
        s.l.node.reset();
    });
    s.Box().Type("xy");
    s.Box().Release(DiagramKey::Enter);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(s.Box().IsOpen());
    EXPECT_EQ(s.panel.blocks, 0);
}

TEST(TextNodeTest, ANodeGoneWithItsBoxOpenClosesItAndLiftsTheBlock) {
    Shown s;
    s.l.g->Nodes().Add(s.l.node);
    auto e = Pointer(105, 105);
    s.l.node->DiagramComponent().OnDoubleClick(e);
    s.l.g->Nodes().Remove(*s.l.node);
    // The log has to let go as well, because the record of the removal keeps the node for an undo.
    s.l.chain.log.Clear();
    s.l.node.reset();
    EXPECT_FALSE(s.Box().IsOpen());
    EXPECT_EQ(s.panel.blocks, 0);
    s.Box().Release(DiagramKey::Enter);  // nobody listens any more
}

TEST(NamedNodeTest, RenamingGoesThroughTheTextAndCanBeRefused) {
    Labelled l(NameKind(), "Stock 1");
    EXPECT_FALSE(l.node->IsNameActive());
    // Outside a graph the node has no name space to hold a name, so setting one is an error and
    // isn't ignored.
    EXPECT_THROW(l.node->SetName(Names::Name::FromText("x")), InvalidOperationException);
    l.g->Nodes().Add(l.node);
    ASSERT_TRUE(l.node->IsNameActive());
    EXPECT_EQ(l.node->GetName().Text(), "Stock 1");
    EXPECT_EQ(l.node->NameSpace(), l.g.get());

    std::vector<std::string> seen;
    bool refuse = false;
    l.node->AddNameProbing(Names::NameProbeHandler([&](Names::NameProbeArgs& a) {
        // Probes and changes go into one list, so that their order is checked too: a probe comes
        // before its change.
        seen.push_back("probe " + a.OldName.Text() + ">" + a.NewName.Text());
        if (refuse) a.Accepted = false;
    }));
    l.node->AddNameChanged(Names::NameChangeHandler(
        [&](Names::NameChangeArgs& a) { seen.push_back("changed " + a.OldName.Text() + ">" + a.NewName.Text()); }));
    l.node->SetName(Names::Name::FromText("Flow"));
    EXPECT_EQ(l.node->GetLabelLayer().GetText(), "Flow");
    EXPECT_EQ(l.node->GetName().Text(), "Flow");
    refuse = true;
    // The refusal turns back the text as well, so label and name never part. The list below shows
    // a probe for this attempt and no change.
    l.node->GetLabelLayer().SetText("Other");
    EXPECT_EQ(l.node->GetLabelLayer().GetText(), "Flow");
    EXPECT_EQ(l.node->GetName().Text(), "Flow");
    // A text without a base identifier is refused before anybody is asked.
    refuse = false;
    l.node->GetLabelLayer().SetText("12");
    EXPECT_EQ(l.node->GetLabelLayer().GetText(), "Flow");
    EXPECT_EQ(seen, (std::vector<std::string>{"probe Stock 1>Flow", "changed Stock 1>Flow", "probe Flow>Other"}));

    int bindings = 0;
    l.node->BindingNodeChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++bindings; });
    auto owner = ShapeKind().Make("owner");
    l.node->SetBindingNode(owner.get());
    // Binding the same node again raises no event, hence the count of 1.
    l.node->SetBindingNode(owner.get());
    EXPECT_EQ(l.node->BindingNode(), owner.get());
    EXPECT_EQ(bindings, 1);
}

TEST(NamedNodeTest, APrototypeNameActivatesWhenPlaced) {
    Labelled l(NameKind(), "Rate");
    l.g->Prototypes().Add(l.node);
    EXPECT_FALSE(l.node->IsNameActive());
    // The label already reads "Rate", but the name stays empty until the node is placed, so the
    // change reported then goes from the empty name to "Rate".
    EXPECT_TRUE(l.node->GetName().Text().empty());
    std::vector<std::string> seen;
    l.node->AddNameChanged(Names::NameChangeHandler(
        [&](Names::NameChangeArgs& a) { seen.push_back(a.OldName.Text() + ">" + a.NewName.Text()); }));
    l.g->Nodes().AddPrototypeRange({l.node});
    EXPECT_TRUE(l.node->IsNameActive());
    EXPECT_EQ(seen, (std::vector<std::string>{">Rate"}));
}

}  // namespace
}  // namespace Tarnwell::Testing
