/*
 * Builds causal-loop diagrams of texts, arrows and their signs, and checks which ends an arrow
 * accepts, how its sign comes and goes with it, and what is written and read back. LoopDiagram
 * makes nodes through their factories and adds them to the graph as prototypes before turning them
 * into real nodes. ShownLoop adds a visible editor for the test in which texts have to measure
 * their labels. OutsideBy and InsideBy measure how far a point is from a rectangle's border, and
 * ExpectArrowsAtTheBorder uses both to check the ends of arrows.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <cmath>

#include "ModelTesting.h"
#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "Tarnwell.Diagrams/graphs/NodeRegistry.h"
#include "diagram-nodes/cld/CldFactories.h"
#include "diagram-nodes/cld/CldLayers.h"
#include "diagram-nodes/cld/CldNodes.h"

namespace Tarnwell::Testing {
namespace {

namespace Cld = Diagrams::CLD::Nodes;
namespace CL = Diagrams::CLD::Layers;
namespace ColorModule = Diagrams::Primitives::ColorModule;

// A causal-loop diagram of the test project, drawn as the toolbar draws it.
struct LoopDiagram : ModelDiagram {
    // The node enters the graph as a prototype at its final location and becomes real with
    // SetPrototype(false). The label is set after that, as an edit of a real node.
    std::shared_ptr<Cld::TextNodeEntity> Text(const std::string& text, double x, double y) {
        auto node = std::static_pointer_cast<Cld::TextNodeEntity>(Cld::TextNodeFactory::Instance().Create());
        node->SetLocation({x, y});
        g->Prototypes().Add(node);
        node->SetPrototype(false);
        node->GetLabelLayer().SetText(text);
        return node;
    }
    std::shared_ptr<Cld::ArrowNodeEntity> Arrow(Diagrams::Graphs::Node& from, Diagrams::Graphs::Node& to) {
        auto arrow = std::static_pointer_cast<Cld::ArrowNodeEntity>(Cld::ArrowNodeFactory::Instance().Create());
        g->Prototypes().Add(arrow);
        arrow->SetSourceNode(&from);
        arrow->SetTargetNode(&to);
        // Both ends are set while the arrow is still a prototype, and this call comes last. The
        // tests expect the arrow to have its sign once Arrow returns.
        arrow->SetPrototype(false);
        return arrow;
    }
    // Counts by dynamic type over the nodes of the graph, so nodes of a class derived from T count
    // too. Arrows and signs are nodes like the texts.
    template <class T>
    int Count() {
        auto nodes = g->InternalNodes().ToVector();
        return static_cast<int>(std::count_if(nodes.begin(), nodes.end(),
                                              [](const auto& n) { return dynamic_cast<T*>(n.get()) != nullptr; }));
    }
};

TEST(CausalLoopTest, TheThreeKindsAreRegisteredWithTheirLayers) {
    // The kinds have to be registered before the lookups by key below.
    Diagrams::Models::RegisterModelKinds();
    // What one kind must look like: its registry key, the exact types of its layers in order, and
    // its z value.
    struct Row {
        const char* key;
        std::vector<const std::type_info*> layers;
        int z;
    };
    const Row rows[] = {
        {"Tarnwell.CLD.Text", {&typeid(CL::TextShapeLayer), &typeid(CL::LabelLayer), &typeid(CL::DescriptiveLayer)}, 2},
        {"Tarnwell.CLD.Polarity", {&typeid(CL::ShapeLayer), &typeid(CL::PolarityLabelLayer), &typeid(CL::DescriptiveLayer)}, 19},
        {"Tarnwell.CLD.Arrow", {&typeid(CL::CurveLayer), &typeid(CL::DescriptiveLayer)}, 5},
    };
    for (const Row& row : rows) {
        auto factory = Diagrams::Graphs::NodeRegistry::Find(row.key);
        ASSERT_NE(factory, nullptr) << row.key;
        auto node = std::dynamic_pointer_cast<CL::LayeredNode>(factory->Create());
        ASSERT_NE(node, nullptr) << row.key;
        // The node must refer to the very factory found in the registry, not to another instance
        // of the same class.
        EXPECT_EQ(&node->Factory(), factory.get());
        // Stops the test on a different number of layers, as the loop below indexes both lists
        // with the same i.
        ASSERT_EQ(node->Layers().size(), row.layers.size()) << row.key;
        for (std::size_t i = 0; i < row.layers.size(); ++i) {
            // Bound to a reference first, so that typeid yields the actual type of the layer and
            // not that of a base class.
            auto& layer = *node->Layers()[i];
            EXPECT_EQ(typeid(layer), *row.layers[i]) << row.key << " " << i;
        }
        EXPECT_EQ(std::dynamic_pointer_cast<Diagrams::Nodes::BasicNode>(node)->GeometricComponent().Z(), row.z) << row.key;
    }
}

// Arrows join two different texts, never a text to itself, a sign or a stock-and-flow node.
TEST(CausalLoopTest, AnArrowRunsOnlyBetweenTwoDifferentTexts) {
    LoopDiagram d;
    auto a = d.Text("Births", 100, 100);
    auto b = d.Text("Population", 300, 100);
    auto first = d.Arrow(*a, *b);
    auto aux = d.Aux("rate");
    // The sign of the first arrow serves as an example of a node of the same diagram that is still
    // no valid end.
    auto* sign = first->PolarityNode();
    ASSERT_NE(sign, nullptr);
    struct End {
        Diagrams::Graphs::Node* node;
        bool allowed;
    };
    const End ends[] = {{a.get(), true}, {b.get(), true}, {sign, false}, {aux.get(), false}, {first.get(), false}};
    // This arrow is only asked questions and never joins the graph, so it isn't among the arrows
    // counted below.
    auto arrow = std::static_pointer_cast<Cld::ArrowNodeEntity>(Cld::ArrowNodeFactory::Instance().Create());
    for (const End& e : ends) {
        EXPECT_EQ(arrow->CanBeSourceNode(*e.node), e.allowed) << e.node->Id();
        EXPECT_EQ(arrow->CanBeTargetNode(*e.node), e.allowed) << e.node->Id();
    }
    struct Pair {
        Diagrams::Graphs::Node *source, *target;
        bool allowed;
    };
    // A second arrow the same way and one back are both allowed.
    const Pair pairs[] = {{a.get(), a.get(), false}, {b.get(), b.get(), false}, {a.get(), b.get(), true},
                          {b.get(), a.get(), true},  {a.get(), nullptr, true},   {nullptr, b.get(), true}};
    for (const Pair& p : pairs) EXPECT_EQ(arrow->CanConnect(p.source, p.target), p.allowed);

    auto back = d.Arrow(*b, *a);
    auto again = d.Arrow(*a, *b);
    // These are first, back and again. Two of them run from a to b, which shows that parallel
    // arrows are kept.
    EXPECT_EQ(d.Count<Cld::ArrowNodeEntity>(), 3);
    // The text ends are joined through the text relations; the image ones still count as ends.
    EXPECT_TRUE(a->Relations().ContainsSource(Cld::ArrowNode::ArrowFromText(), *again));
    EXPECT_TRUE(b->Relations().ContainsSource(Cld::ArrowNode::ArrowToText(), *again));
    EXPECT_TRUE(b->Relations().ContainsSource(Cld::ArrowNode::ArrowFromText(), *back));
    // The auxiliary is refused as an end above, but the choice of relation is a separate question:
    // for a node that isn't a text, the image relation is returned.
    EXPECT_EQ(arrow->GetSourceDescriptor(*aux), Cld::ArrowNode::ArrowFromImage());
    EXPECT_EQ(arrow->GetTargetDescriptor(*aux), Cld::ArrowNode::ArrowToImage());
    // Text and image relations of one end must be recognised for that end and rejected for the
    // other, or source and target could be mixed up.
    for (const auto& descriptor : {Cld::ArrowNode::ArrowFromText(), Cld::ArrowNode::ArrowFromImage()}) {
        EXPECT_TRUE(arrow->IsSourceDescriptor(descriptor));
        EXPECT_FALSE(arrow->IsTargetDescriptor(descriptor));
    }
    for (const auto& descriptor : {Cld::ArrowNode::ArrowToText(), Cld::ArrowNode::ArrowToImage()}) {
        EXPECT_TRUE(arrow->IsTargetDescriptor(descriptor));
        EXPECT_FALSE(arrow->IsSourceDescriptor(descriptor));
    }
    EXPECT_FALSE(arrow->IsDiscrete());
}

TEST(CausalLoopTest, EachArrowGetsOneBlackSign) {
    LoopDiagram d;
    auto a = d.Text("Births", 100, 100);
    auto b = d.Text("Population", 300, 100);
    auto arrow = d.Arrow(*a, *b);
    auto* sign = dynamic_cast<Cld::PolarityNodeEntity*>(arrow->PolarityNode());
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->GetLabelLayer().GetText(), "+/-");
    EXPECT_EQ(*sign->GetLabelLayer().GetColor(), ColorModule::Black);
    EXPECT_EQ(sign->GetLabelLayer().GetFont()->Name, "Arial");
    EXPECT_EQ(sign->GetLabelLayer().GetFont()->Size, 13);
    // The sign already shows "+/-", but that default doesn't count as an initialized label.
    EXPECT_FALSE(sign->LabelInitialized());
    // Asking again for a sign must do nothing when there is one: the pointer stays the same and
    // the count stays 1.
    arrow->RequirePolarityNode();
    EXPECT_EQ(arrow->PolarityNode(), sign);
    EXPECT_EQ(d.Count<Cld::PolarityNodeEntity>(), 1);
    EXPECT_TRUE(sign->Relations().ContainsSource(Cld::ArrowNode::ArrowWithPolarity(), *arrow));
    d.Arrow(*b, *a);
    EXPECT_EQ(d.Count<Cld::PolarityNodeEntity>(), 2);
    // Undo takes the arrow and its sign away together.
    d.project.Log().Undo();
    EXPECT_EQ(d.Count<Cld::PolarityNodeEntity>(), 1);
    EXPECT_EQ(d.Count<Cld::ArrowNodeEntity>(), 1);
}

// A new text has neither frame nor fill, and its shape is left out of the written graph. The
// border colour is black all the same, though no border is drawn.
TEST(CausalLoopTest, ANewTextIsAnUnframedUnfilledLabelThatWritesNoShape) {
    LoopDiagram d;
    auto text = d.Text("Births", 100, 100);
    const auto& shape = text->GetShapeLayer();
    EXPECT_FALSE(shape.IsBordered());
    EXPECT_FALSE(shape.IsFilled());
    EXPECT_EQ(*shape.GetBorderColor(), ColorModule::Black);
    const std::string written = WriteGraphText(*d.g);
    for (const char* element : {"<shape", "<border", "<fill"})
        EXPECT_EQ(written.find(element), std::string::npos) << element << "\n" << written;
    // Shows that the text was written at all; otherwise the missing elements above could simply
    // come from empty output.
    EXPECT_NE(written.find("Births"), std::string::npos);
}

// How far p lies outside r (0 inside or on its border).
double OutsideBy(const Diagrams::Geometric::Rect& r, const Utils::PointD& p) {
    // On each axis at most one of the two differences is positive. With X 100 and Width 50, a
    // point at 160 gives max(-60, 0, 10) = 10, and a point at 120 gives 0.
    const double dx = std::max({r.X - p.X, 0.0, p.X - (r.X + r.Width)});
    const double dy = std::max({r.Y - p.Y, 0.0, p.Y - (r.Y + r.Height)});
    return std::hypot(dx, dy);
}

// How far p lies inside r (0 outside or on its border).
double InsideBy(const Diagrams::Geometric::Rect& r, const Utils::PointD& p) {
    // The smallest of the four distances to the edges counts. In a rectangle at 0, 0 of 100 by 40,
    // the point 30, 10 gives min(30, 70, 10, 30) = 10. Outside, one distance is negative and the
    // result is 0.
    return std::max(0.0, std::min({p.X - r.X, r.X + r.Width - p.X, p.Y - r.Y, r.Y + r.Height - p.Y}));
}

// A loop diagram shown in a diagram editor, so that texts measure their labels.
struct ShownLoop : LoopDiagram {
    std::unique_ptr<Diagrams::Controls::DiagramEditor> editor = Diagrams::Controls::DiagramEditor::Create();
    ShownLoop() {
        editor->resize(800, 500);
        editor->show();
        editor->Diagram().SetGraph(g);
        // Lets the pending events of showing the editor run before a test adds texts and reads
        // their sizes.
        QApplication::processEvents();
    }
    // The editor lets go of the graph first. After this body the editor member is destroyed, and
    // the base class that holds the graph goes last.
    ~ShownLoop() { editor->Diagram().SetGraph(nullptr); }
};

// Both ends of text b's arrows lie on the border of its rectangle, not inside the word.
void ExpectArrowsAtTheBorder(Cld::TextNodeEntity& b, Cld::ArrowNodeEntity& into, Cld::ArrowNodeEntity& from) {
    const auto r = b.GetRectangle();
    ASSERT_NE(into.Curve(), nullptr);
    ASSERT_NE(from.Curve(), nullptr);
    for (const Utils::PointD& p : {into.Curve()->End(), from.Curve()->Start()}) {
        // Both checks are needed, as each distance is 0 on the other side of the border. Together
        // they keep the point within 1.5 of the border, whether inside or outside.
        EXPECT_LE(OutsideBy(r, p), 1.5) << p.X << " " << p.Y;
        EXPECT_LE(InsideBy(r, p), 1.5) << p.X << " " << p.Y;
    }
}

// On a shown diagram a text's rectangle follows its label; the arrows joined to it follow the
// new rectangle, as they follow a move, and undo takes both back. The same holds for a diagram
// read from a file.
TEST(CausalLoopTest, ArrowsFollowATextWhoseLabelGrows) {
    ShownLoop d;
    auto a = d.Text("A", 100, 100);
    auto b = d.Text("B", 400, 200);
    // A label box that is still open is closed first, so that the later change of text isn't mixed
    // with an edit in progress.
    for (auto* t : {a.get(), b.get()})
        if (t->LabelEditing()) t->CloseLabelBox();
    auto into = d.Arrow(*a, *b);
    auto from = d.Arrow(*b, *a);
    // Taken after the arrows are joined and before the label grows, as the state that undo must
    // restore exactly.
    const auto before = b->GetRectangle();
    auto* sign = static_cast<Cld::PolarityNodeEntity*>(into->PolarityNode());
    ASSERT_NE(sign, nullptr);
    const auto signBefore = sign->GetCenter();

    b->GetLabelLayer().SetText("Population of the region");
    // The margin of 50 makes sure the rectangle really grew; with an unchanged width the arrows
    // would pass without having moved.
    ASSERT_GT(b->GetRectangle().Width, before.Width + 50);
    ExpectArrowsAtTheBorder(*b, *into, *from);
    EXPECT_NE(sign->GetCenter(), signBefore);
    // One undo step takes back the text, its rectangle and the signs moved with the arrows.
    d.project.Log().Undo();
    EXPECT_EQ(b->GetLabelLayer().GetText(), "B");
    EXPECT_EQ(b->GetRectangle(), before);
    EXPECT_EQ(sign->GetCenter(), signBefore);
    ExpectArrowsAtTheBorder(*b, *into, *from);

    ShownLoop read;
    ReadGraphText(*read.g, WriteGraphText(*d.g));
    Cld::TextNodeEntity* text = nullptr;
    Cld::ArrowNodeEntity *in = nullptr, *out = nullptr;
    for (const auto& n : read.g->InternalNodes().ToVector()) {
        // The undo above put the label back to "B", so that is the text to look for in the graph
        // that was read.
        if (auto* t = dynamic_cast<Cld::TextNodeEntity*>(n.get()); t && t->GetLabelLayer().GetText() == "B") text = t;
        // The diagram has two arrows and both start at a text, so the label of the source tells
        // them apart: the one from "A" runs into b, the other comes from it.
        if (auto* arrow = dynamic_cast<Cld::ArrowNodeEntity*>(n.get()))
            (static_cast<Cld::TextNodeEntity*>(arrow->SourceNode())->GetLabelLayer().GetText() == "A" ? in : out) = arrow;
    }
    ASSERT_TRUE(text && in && out);
    text->GetLabelLayer().SetText("Population of the region");
    // Compared with the width from the first diagram, as the text read back started with the same
    // label "B".
    ASSERT_GT(text->GetRectangle().Width, before.Width + 50);
    ExpectArrowsAtTheBorder(*text, *in, *out);
}

TEST(CausalLoopTest, ALoopRoundTripsThroughTheFile) {
    LoopDiagram d;
    auto a = d.Text("Births", 100, 100);
    auto b = d.Text("Population", 300, 100);
    auto c = d.Text("Deaths", 200, 250);
    d.Arrow(*a, *b);
    d.Arrow(*b, *c);
    auto last = d.Arrow(*c, *a);
    // One sign differs from the default "+/-", so a reader that only recreated default signs would
    // be noticed.
    static_cast<Cld::PolarityNodeEntity*>(last->PolarityNode())->GetLabelLayer().SetText("-");
    const std::string written = WriteGraphText(*d.g);
    for (const char* name : {"Tarnwell.CLD.Text", "Tarnwell.CLD.Arrow", "Tarnwell.CLD.Polarity",
                             "Tarnwell.CLD.ArrowFromText", "Tarnwell.CLD.ArrowToText", "Tarnwell.CLD.ArrowWithPolarity"})
        EXPECT_NE(written.find(name), std::string::npos) << name;

    LoopDiagram copy;
    ReadGraphText(*copy.g, written);
    EXPECT_EQ(copy.Count<Cld::TextNodeEntity>(), 3);
    EXPECT_EQ(copy.Count<Cld::ArrowNodeEntity>(), 3);
    // Reading gives each arrow back its own sign, not a second one.
    EXPECT_EQ(copy.Count<Cld::PolarityNodeEntity>(), 3);
    std::vector<std::string> loop;
    // Describes each arrow as "source>target sign", for example "Deaths>Births -", so that ends
    // and sign are checked together without relying on node ids.
    for (const auto& n : copy.g->InternalNodes().ToVector())
        if (auto arrow = std::dynamic_pointer_cast<Cld::ArrowNodeEntity>(n)) {
            auto text = [](Diagrams::Graphs::Node* t) {
                return static_cast<Cld::TextNodeEntity*>(t)->GetLabelLayer().GetText();
            };
            ASSERT_NE(arrow->PolarityNode(), nullptr);
            loop.push_back(text(arrow->SourceNode()) + ">" + text(arrow->TargetNode()) + " " +
                           static_cast<Cld::PolarityNodeEntity*>(arrow->PolarityNode())->GetLabelLayer().GetText());
        }
    // Sorted because the order of the nodes in the copy isn't what this comparison is about.
    std::sort(loop.begin(), loop.end());
    EXPECT_EQ(loop, (std::vector<std::string>{"Births>Population +/-", "Deaths>Births -", "Population>Deaths +/-"}));
    // Writing the copy must give the same text again, which also covers what the checks above
    // don't look at, such as locations.
    EXPECT_EQ(WriteGraphText(*copy.g), written);
}

}  // namespace
}  // namespace Tarnwell::Testing
