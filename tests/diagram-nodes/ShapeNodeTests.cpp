/*
 * Checks what a shape node draws, where connectors meet it and which changes cause a redraw or a
 * reallocation. Box holds a node in a logging graph and counts both events, so a test changes a
 * layer and then compares the counters, the rendered primitives, the entry and the bounds. The
 * later tests cover the contour, the marks shown while a connector end is attached, undo and the
 * refusal of a kind without a shape layer. The counters run on through a test unless it resets
 * them.
 */
#include <gtest/gtest.h>

#include "Tarnwell.Diagrams.Controls/primitives/ColorModule.h"

#include "model/connecting/IConnectableCircle.h"
#include "model/connecting/IConnectableRectangle.h"
#include "model/connecting/IConnecting.h"
#include "platform/InvalidOperationException.h"
#include "model/events/NotSupportedException.h"
#include "support/Drawing.h"
#include "support/NodeKinds.h"

namespace Tarnwell::Testing {
namespace {

using Diagrams::Geometric::Rect;
using Layers::ShapeType;
namespace Connecting = ::Tarnwell::Geometric::Connecting;

// A filled, unbordered 100 × 50 shape node at (10, 20) in a graph, with counters of its
// redraws and reallocations.
struct Box {
    LogChain chain;
    std::shared_ptr<Diagrams::Graphs::LoggingGraph> g = chain.Graph();
    std::shared_ptr<PictureBox> node = PictureKind().Make();
    int invalidated = 0;
    int reallocated = 0;

    // The node is set up before the handlers are attached, so the counters start at 0. The
    // handlers capture this, so a Box must not be copied or moved.
    Box() {
        node->SetRectangle({10, 20, 100, 50});
        node->GetShapeLayer().SetFilled(true);
        g->Nodes().Add(node);
        node->DiagramComponent().Invalidated() +=
            Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { ++invalidated; });
        node->GeometricComponent().Reallocated() +=
            Events::Handler<Diagrams::Components::AllocateEventArgs>([this](auto&) { ++reallocated; });
    }
    std::vector<Rendering::Primitive> Drawn() { return Shown(node->DiagramComponent().Render()); }
    // The cast to a reference throws if the entry is not rectangular, so call this only while the
    // shape type is rectangular.
    Rect EntryRectangle() {
        return Rect::FromRectangle(dynamic_cast<const Connecting::IConnectableRectangle&>(node->Entry()).Rectangle());
    }
};

TEST(ShapeNodeTest, AnUnborderedShapeDrawsItsControlAroundTheRectangle) {
    Box b;
    const auto drawn = b.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    // Without a border the drawing still reaches half a unit past each side: 10 - 0.5 = 9.5 and
    // 100 + 1 = 101.
    EXPECT_EQ(std::get<Rendering::RectangleShape>(drawn[0].Geometry).Bounds, (Rect{9.5, 19.5, 101, 51}));
    EXPECT_FALSE(drawn[0].Pen);
    EXPECT_EQ(drawn[0].Fill, (Diagrams::Primitives::Color{211.0 / 255, 211.0 / 255, 211.0 / 255, 1}));
    EXPECT_EQ(drawn[0].ZIndex, 20);
    EXPECT_EQ(drawn[0].Provider, b.node.get());
    // The entry keeps to the bare rectangle, while the bounds go one unit beyond it on each side,
    // so the three rectangles differ even without a border.
    EXPECT_EQ(b.EntryRectangle(), (Rect{10, 20, 100, 50}));
    EXPECT_EQ(b.node->Entry().Center(), (Utils::PointD{60, 45}));
    EXPECT_EQ(b.node->GeometricComponent().Bounds(), (Rect{9, 19, 102, 52}));
}

TEST(ShapeNodeTest, ABorderGrowsTheControlTheEntryAndTheBounds) {
    Box b;
    auto& layer = b.node->GetShapeLayer();
    layer.SetBordered(true);
    layer.SetBorderWeight(4);
    layer.SetBorderStyle(Layers::Shared(Diagrams::Primitives::DashStyleModule::Dot()));
    const auto drawn = b.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    // Half of the weight 4 lies outside each side: 10 - 2 = 8 and 100 + 4 = 104. The entry grows
    // by the same amount and the bounds by one more unit.
    EXPECT_EQ(std::get<Rendering::RectangleShape>(drawn[0].Geometry).Bounds, (Rect{8, 18, 104, 54}));
    ASSERT_TRUE(drawn[0].Pen);
    EXPECT_EQ(drawn[0].Pen->Thickness, 4);
    EXPECT_EQ(drawn[0].Pen->Dash, (std::vector<double>{3, 3}));
    EXPECT_EQ(b.EntryRectangle(), (Rect{8, 18, 104, 54}));
    EXPECT_EQ(b.node->GeometricComponent().Bounds(), (Rect{7, 17, 106, 56}));
    // An odd weight: the offsets drop the remainder.
    layer.SetBorderWeight(3);
    // 3 / 2 gives 1, and with the extra unit each side moves by 2: 10 - 2 = 8 and 100 + 4 = 104.
    EXPECT_EQ(b.node->GeometricComponent().Bounds(), (Rect{8, 18, 104, 54}));
}

TEST(ShapeNodeTest, ShapeChangesReallocateOrRedraw) {
    Box b;
    b.node->GetShapeLayer().SetShapeType(ShapeType::Circular);
    EXPECT_EQ(b.reallocated, 1);
    // The entry is asked for afresh after each change of type, since its kind changes with the
    // shape. The cast of a pointer gives null for another kind, so it serves as the test.
    EXPECT_NE(dynamic_cast<const Connecting::IConnectableCircle*>(&b.node->Entry()), nullptr);
    EXPECT_TRUE(std::holds_alternative<Rendering::EllipseShape>(b.Drawn()[0].Geometry));
    b.node->GetShapeLayer().SetShapeType(ShapeType::Rectangular);
    EXPECT_EQ(dynamic_cast<const Connecting::IConnectableCircle*>(&b.node->Entry()), nullptr);

    // Switching the shape type back also raised events, so both counters restart here.
    b.reallocated = b.invalidated = 0;
    // The node has no border at this point, yet a new border colour still counts as a redraw,
    // which together with the fill colour makes two.
    b.node->GetShapeLayer().SetBorderColor(Layers::Own(Diagrams::Primitives::Color{1, 0, 0, 1}));
    b.node->GetShapeLayer().SetFillColor(Layers::Shared(Diagrams::Primitives::ColorModule::White));
    EXPECT_EQ(b.reallocated, 0);
    EXPECT_EQ(b.invalidated, 2);
    // The picture redraws; its name alone does not.
    b.node->GetImageLayer().SetImage(Layers::Own(Layers::Image{{7}}));
    b.node->GetImageLayer().SetImageName("seven");
    EXPECT_EQ(b.invalidated, 3);
    // Neither border nor fill: the picture alone (scaled into the middle of the frame), then
    // without it nothing drawn, still selectable by its bounds.
    b.node->GetShapeLayer().SetFilled(false);
    const auto drawn = b.Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    const auto* picture = std::get_if<Rendering::ImageShape>(&drawn[0].Geometry);
    ASSERT_NE(picture, nullptr);
    const Rect frame = b.node->GetRectangle();
    const auto& scale = b.node->GetImageLayer().GetImageScale();
    // The box is computed from scale factors, so it is compared with a tolerance instead of
    // exactly.
    EXPECT_NEAR(picture->Box.Width, frame.Width * scale.X, 1e-9);
    EXPECT_NEAR(picture->Box.X + picture->Box.Width / 2, frame.X + frame.Width / 2, 1e-9);
    EXPECT_EQ(picture->Picture->Bytes, std::vector<std::uint8_t>{7});
    b.node->GetImageLayer().SetImage(nullptr);
    EXPECT_TRUE(b.Drawn().empty());
    // The point lies inside 10 to 110 by 20 to 70, so the hit test works from the geometry and not
    // from what is drawn.
    EXPECT_TRUE(b.node->GeometricComponent().Intersects(Diagrams::Geometric::Point{50, 40}));
}

// The contour is drawn by the common shape nodes: an outline just outside the shape, of the
// shape's kind, in the selection colour; setting and clearing the flag redraws the node.
TEST(ShapeNodeTest, AContouredShapeIsOutlinedInTheSelectionColour) {
    Box b;
    // The drawing without a contour is the baseline: the contour must add exactly one primitive
    // and vanish again when cleared.
    const auto plain = b.Drawn();
    b.invalidated = 0;
    b.node->SetContoured(true);
    EXPECT_EQ(b.invalidated, 1);
    auto drawn = b.Drawn();
    ASSERT_EQ(drawn.size(), plain.size() + 1);
    // The contour comes last, so it is drawn after the shape's own primitives.
    const Rendering::Primitive& contour = drawn.back();
    ASSERT_TRUE(contour.Pen.has_value());
    EXPECT_EQ(contour.Pen->Brush, Diagrams::Controls::Primitives::ColorModule::Selection);
    EXPECT_FALSE(contour.Fill.has_value());
    const auto* r = std::get_if<Rendering::RectangleShape>(&contour.Geometry);
    ASSERT_NE(r, nullptr);
    const Rect frame = b.node->GetRectangle();
    EXPECT_LT(r->Bounds.X, frame.X);
    EXPECT_GT(r->Bounds.X + r->Bounds.Width, frame.X + frame.Width);
    b.node->GetShapeLayer().SetShapeType(ShapeType::Circular);
    // Assigning a new drawing ends the use of contour and r, which point into the old one; the
    // check below therefore fetches the last primitive again.
    drawn = b.Drawn();
    EXPECT_TRUE(std::holds_alternative<Rendering::EllipseShape>(drawn.back().Geometry));
    b.node->SetContoured(false);
    EXPECT_EQ(b.Drawn().size(), plain.size());
}

// A connector end that does nothing.
class LooseEnd final : public Connecting::IConnecting {
public:
    void AddConnectionRequested(const Events::Handler<Events::EventArgs>&) override {}
    void RemoveConnectionRequested(const Events::Handler<Events::EventArgs>&) override {}
    void AddConnectionVerified(const Events::Handler<Events::EventArgs>&) override {}
    void RemoveConnectionVerified(const Events::Handler<Events::EventArgs>&) override {}
    void AddConnectionClosed(const Events::Handler<Events::EventArgs>&) override {}
    void RemoveConnectionClosed(const Events::Handler<Events::EventArgs>&) override {}
    Utils::RectangleD Connector() const override { return {}; }
    // Accepts whatever it is offered, so the outcome of connecting does not hinge on this end.
    bool Connect(Connecting::IConnectable&) override { return true; }
    void Disconnect(Connecting::IConnectable&) override {}
    // Hands out a reference to the member, so it is valid only as long as the end itself exists.
    const Events::Lifetime& Lifetime() const override { return lifetime_; }

private:
    Events::Lifetime lifetime_;
};

TEST(ShapeNodeTest, FourCornerMarksWhileConnected) {
    Box b;
    LooseEnd end;
    EXPECT_TRUE(b.node->Connect(end));
    EXPECT_TRUE(b.node->DiagramComponent().IsConnected());
    EXPECT_EQ(b.invalidated, 1);
    const auto drawn = b.Drawn();
    // One primitive for the shape and four for the marks.
    ASSERT_EQ(drawn.size(), 5u);
    std::vector<std::vector<Nodes::Point>> marks;
    for (const auto& p : drawn)
        if (const auto* line = std::get_if<Rendering::PolylineShape>(&p.Geometry)) {
            marks.push_back(line->Points);
            // The marks are lifted above the shape's own index of 20 by the selection offset.
            EXPECT_EQ(p.ZIndex, 20 + static_cast<int>(Rendering::RenderingZOrder::SelectionZOrder2));
            EXPECT_EQ(p.Pen->Thickness, 1);
        }
    // The corners lie 5 outside the rectangle of 10 to 110 by 20 to 70, and each arm is 5 long.
    // The order is top left, top right, bottom right, bottom left, and it is part of what is
    // compared.
    EXPECT_EQ(marks, (std::vector<std::vector<Nodes::Point>>{{{10, 15}, {5, 15}, {5, 20}},
                                                             {{115, 20}, {115, 15}, {110, 15}},
                                                             {{115, 70}, {115, 75}, {110, 75}},
                                                             {{5, 70}, {5, 75}, {10, 75}}}));
    b.node->Disconnect(end);
    EXPECT_EQ(b.Drawn().size(), 1u);
    // One redraw for connecting and one for disconnecting.
    EXPECT_EQ(b.invalidated, 2);
}

TEST(ShapeNodeTest, ShapeChangesAreUndoneWithTheDrawingFollowing) {
    Box b;
    b.chain.log.Clear();
    b.g->BeginOperation("Styling");
    b.node->GetShapeLayer().SetBordered(true);
    b.node->SetWidth(60);
    b.g->EndOperation();
    b.reallocated = 0;
    b.chain.log.Undo();
    EXPECT_FALSE(b.node->GetShapeLayer().IsBordered());
    EXPECT_EQ(b.node->Width(), 100);
    // The border and the width are separate records, and taking back each one reallocates the node
    // once.
    EXPECT_EQ(b.reallocated, 2);
    // The written node carries its layers after the base contents and before the rectangle.
    const std::string text = WriteGraph(*b.g);
    EXPECT_LT(text.find("<z>"), text.find("<fill>"));
    EXPECT_LT(text.find("<fill>"), text.find("<rectangle>"));
}

// A kind that lists no shape layer cannot be a shape node.
TEST(ShapeNodeTest, AKindWithoutAShapeLayerIsRefused) {
    static Kind<ShapeBox> kind("Tests.ShapelessBox", {&LabelBuilder()});
    // The kind can be set up without a shape layer; the refusal comes when a node is made from it.
    EXPECT_THROW(kind.Make(), InvalidOperationException);
}

}  // namespace
}  // namespace Tarnwell::Testing
