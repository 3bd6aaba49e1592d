/*
 * Checks how a node's frame answers pointer events: which handle a position picks, what a drag
 * does to the rectangle, how the handles are drawn, and how a prototype follows the pointer until
 * a press places it. The events go straight to the frame's mouse methods, with no view in between.
 * A move has to come before a press, because it picks the handle that the press starts to drag.
 * The graph's log shows what a drag leaves to undo, and the expected rectangles rest on a grid of
 * 5 units.
 */
#include <gtest/gtest.h>

#include "support/Drawing.h"
#include "support/NodeKinds.h"

namespace Tarnwell::Testing {
namespace {

using Controls::KeyModifiers;
using Controls::MouseButton;
using Nodes::ResizingState;
using Frame = Nodes::FrameNode::SubDiagramComponent;
using Diagrams::Geometric::Rect;

// A selected plain node 40 × 20 at (100, 100) in a graph.
struct Selected {
    LogChain chain;
    std::shared_ptr<Diagrams::Graphs::LoggingGraph> g = chain.Graph();
    std::shared_ptr<PlainBox> node = PlainKind().Make();
    // Refers to the component of the node above, so the node has to be declared, and thereby
    // built, first. The cast is unchecked: it holds as long as PlainKind makes nodes whose
    // component is a frame of this type.
    Frame& frame = static_cast<Frame&>(node->DiagramComponent());

    // The log is cleared last, so that the records a test reads afterwards come from its own drag
    // and not from adding or selecting the node.
    Selected() {
        node->SetRectangle({100, 100, 40, 20});
        g->Nodes().Add(node);
        node->SetSelected(true);
        chain.log.Clear();
    }
    // Sends a move with no button down and returns whether the frame took it, which it does over a
    // handle and not elsewhere on a selected node.
    bool Hover(double x, double y) {
        auto e = Pointer(x, y);
        frame.OnMouseMove(e);
        return e.Handled;
    }
    // Presses on the handle at (x, y), drags to (x + dx, y + dy) and releases.
    void Drag(double x, double y, double dx, double dy, KeyModifiers mods = KeyModifiers::None) {
        // The hover puts the frame into the Over state of the handle at this point; without it the
        // press would find no handle to drag.
        Hover(x, y);
        // The first button argument is what is held during the event, the second what changed. The
        // press therefore has Left in both, the move Left as held alone, and the release Left as
        // changed alone.
        auto down = Pointer(x, y, MouseButton::Left, MouseButton::Left, mods);
        frame.OnMouseDown(down);
        auto move = Pointer(x + dx, y + dy, MouseButton::Left, MouseButton::None, mods);
        frame.OnMouseMove(move);
        auto up = Pointer(x + dx, y + dy, MouseButton::None, MouseButton::Left, mods);
        frame.OnMouseUp(up);
    }
};

TEST(FrameNodeTest, SelectionAndHoverSetTheStateCursorAndCapture) {
    Selected s;
    EXPECT_EQ(s.frame.GetResizingState(), ResizingState::Selected);
    EXPECT_TRUE(s.Hover(101, 110));  // 1 inside the left edge, at the vertical centre
    EXPECT_EQ(s.frame.GetResizingState(), ResizingState::OverLeft);
    EXPECT_EQ(s.frame.Cursor(), Controls::DiagramCursor::SizeWE);
    EXPECT_TRUE(s.frame.MouseCaptured());
    EXPECT_TRUE(s.frame.IsResizing());
    EXPECT_FALSE(s.Hover(103, 110));  // 3 inside: no handle
    EXPECT_EQ(s.frame.GetResizingState(), ResizingState::Selected);
    EXPECT_EQ(s.frame.Cursor(), std::nullopt);
    EXPECT_FALSE(s.frame.MouseCaptured());
    // The handles are 6 wide and centred on the corners and edge middles of the rectangle from
    // (100, 100) to (140, 120), so a point counts when it is less than 3 from such a centre. (142,
    // 122) is 2 beyond the corner and hits; (125, 100) is 5 from the top middle at (120, 100) and
    // misses.
    const struct {
        double x, y;
        ResizingState state;
    } cases[] = {{120, 99, ResizingState::OverTop},         {120, 121, ResizingState::OverBottom},
                 {141, 110, ResizingState::OverRight},      {99, 99, ResizingState::OverTopLeft},
                 {140, 100, ResizingState::OverTopRight},   {100, 120, ResizingState::OverBottomLeft},
                 {142, 122, ResizingState::OverBottomRight}, {125, 100, ResizingState::Selected}};
    // The same frame serves for the whole table, so these moves also check that the state passes
    // straight from one handle to the next without a stop at Selected between them.
    for (const auto& c : cases) {
        s.Hover(c.x, c.y);
        EXPECT_EQ(s.frame.GetResizingState(), c.state) << c.x << "," << c.y;
    }
    s.node->SetSelected(false);
    EXPECT_EQ(s.frame.GetResizingState(), ResizingState::Unselected);
    EXPECT_FALSE(s.Hover(101, 110));
}

TEST(FrameNodeTest, ResizesOnTheGridOrExactlyWithAlt) {
    // Without Alt the size steps to the nearest 5, with Alt it is exact. A corner dragged by (3,
    // 4) grows both sides by the mean, 3.5: exactly 43.5 x 23.5, or 45 x 25 on the grid. A left
    // edge dragged by -12 steps to -10, so X goes from 100 to 90 and the width from 40 to 50 while
    // the right edge stays at 140.
    const struct {
        double x, y, dx, dy;
        KeyModifiers mods;
        Rect after;
    } cases[] = {
        // Bottom-right, 10 right and 20 down: both sizes grow by 15 (the projection on the diagonal).
        {140, 120, 10, 20, KeyModifiers::Alt, {100, 100, 55, 35}},
        {140, 120, 10, 20, KeyModifiers::None, {100, 100, 55, 35}},
        {140, 120, 3, 4, KeyModifiers::Alt, {100, 100, 43.5, 23.5}},
        {140, 120, 3, 4, KeyModifiers::None, {100, 100, 45, 25}},
        {140, 110, 7, 0, KeyModifiers::None, {100, 100, 45, 20}},
        {100, 110, -12, 0, KeyModifiers::None, {90, 100, 50, 20}},
        {120, 100, 0, 6, KeyModifiers::Alt, {100, 106, 40, 14}},
        {120, 120, 0, -12, KeyModifiers::None, {100, 100, 40, 10}},
        {100, 100, -10, -10, KeyModifiers::None, {90, 90, 50, 30}},
        {140, 100, 10, -10, KeyModifiers::None, {100, 90, 50, 30}},
        {100, 120, -10, 10, KeyModifiers::None, {90, 100, 50, 30}},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, because the expected rectangles are reckoned from the
        // starting one at (100, 100).
        Selected s;
        s.Drag(c.x, c.y, c.dx, c.dy, c.mods);
        EXPECT_EQ(s.node->GetRectangle(), c.after) << c.x << "," << c.y << " by " << c.dx << "," << c.dy;
        EXPECT_EQ(s.frame.GetResizingState(), ResizingState::Selected);
    }
}

// The move to 120 is 21 left of the press, which steps to 20 and narrows the frame from 40 to 20.
// The moves to 95 and 60 lie beyond the left edge at 100 and leave that width as it is, instead of
// giving a negative one.
TEST(FrameNodeTest, AHandleDraggedPastTheOppositeEdgeNeverFlipsTheFrame) {
    Selected s;
    s.Hover(141, 110);
    auto down = Pointer(141, 110, MouseButton::Left, MouseButton::Left);
    s.frame.OnMouseDown(down);
    EXPECT_EQ(s.frame.GetResizingState(), ResizingState::ResizingRight);
    for (double x : {120.0, 95.0, 60.0}) {
        auto move = Pointer(x, 110, MouseButton::Left);
        s.frame.OnMouseMove(move);
    }
    EXPECT_EQ(s.node->GetRectangle(), (Rect{100, 100, 20, 20}));
    // The whole drag is one record.
    auto up = Pointer(60, 110, MouseButton::None, MouseButton::Left);
    // The release comes before the log is read, so that the drag is complete when its records are
    // compared.
    s.frame.OnMouseUp(up);
    EXPECT_EQ(s.chain.Records(), (std::vector<std::string>{"RectangleChanging"}));
}

TEST(FrameNodeTest, SelectionHandlesAreBlackSquaresWithAWhiteOutline) {
    Selected s;
    const auto handles = Shown(s.frame.RenderSelection());
    ASSERT_EQ(handles.size(), 8u);
    std::vector<std::pair<double, double>> corners;
    for (const auto& h : handles) {
        // If the handle were some other shape, std::get would throw and fail the test here.
        const auto& box = std::get<Rendering::RectangleShape>(h.Geometry).Bounds;
        EXPECT_EQ(box.Width, 6);
        EXPECT_EQ(box.Height, 6);
        EXPECT_EQ(h.Fill, (Diagrams::Primitives::Color{0, 0, 0, 1}));
        // Asserted and not just expected, because the next lines dereference the pen.
        ASSERT_TRUE(h.Pen);
        EXPECT_EQ(h.Pen->Brush, (Diagrams::Primitives::Color{1, 1, 1, 1}));
        EXPECT_EQ(h.Pen->Thickness, 1);
        // The node's Z, 2, counts tenfold, and the selection's own order is added to it, which
        // puts the handles of one node in a fixed place relative to other nodes' drawings.
        EXPECT_EQ(h.ZIndex, 2 * 10 + static_cast<int>(Rendering::RenderingZOrder::SelectionZOrder));
        EXPECT_EQ(h.Provider, s.node.get());
        corners.push_back({box.X, box.Y});
    }
    // Sorted by X and then Y, so the test doesn't depend on the order in which the frame lists its
    // handles. Each corner is a handle's centre less 3: the middle of the top edge at (120, 100)
    // gives (117, 97).
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(corners, (std::vector<std::pair<double, double>>{
                           {97, 97}, {97, 107}, {97, 117}, {117, 97}, {117, 117}, {137, 97}, {137, 107}, {137, 117}}));
    // The frame's bounds: one unit around the rectangle, Z 2.
    EXPECT_EQ(s.node->GeometricComponent().Z(), 2);
    EXPECT_EQ(s.node->GeometricComponent().Bounds(), (Rect{99, 99, 42, 22}));
}

// A frame whose top edge cannot be dragged.
class NoTopFrame final : public Nodes::FrameNode::SubDiagramComponent {
public:
    using SubDiagramComponent::SubDiagramComponent;
    bool IsTopResizable() const override { return false; }
};
class NoTopNode final : public Nodes::PlainNode {
public:
    // The factory is kept by reference and not copied, so it has to outlive the node.
    NoTopNode(std::string id, const Diagrams::Graphs::NodeFactory& f) : PlainNode(std::move(id), f), kind_(f) {}
    // The node is given a const factory, while the overridden method has to return a non-const
    // one; the cast bridges the two.
    Diagrams::Graphs::NodeFactory& Factory() const override { return const_cast<Diagrams::Graphs::NodeFactory&>(kind_); }

protected:
    // This is where a kind of node picks its frame: the switched-off edge belongs to the
    // component, and the node has no other part in it.
    std::unique_ptr<Controls::DiagramComponent> CreateDiagramComponent(Diagrams::Components::GeometricComponent&) override {
        return std::make_unique<NoTopFrame>(*this);
    }

private:
    const Diagrams::Graphs::NodeFactory& kind_;
};

TEST(FrameNodeTest, AHandleSwitchedOffIsNeitherDrawnNorHovered) {
    // Static, so that the factory the node refers to is still there when the node is destroyed.
    static Kind<NoTopNode> kind("Tests.NoTop", {});
    LogChain chain;
    auto g = chain.Graph();
    auto node = kind.Make();
    node->SetRectangle({0, 0, 40, 20});
    g->Nodes().Add(node);
    node->SetSelected(true);
    auto& frame = static_cast<Frame&>(node->DiagramComponent());
    EXPECT_EQ(Shown(frame.RenderSelection()).size(), 7u);
    // The middle of the top edge of a 40 x 20 node at the origin, exactly where the eighth handle
    // would be.
    auto e = Pointer(20, 0);
    frame.OnMouseMove(e);
    EXPECT_EQ(frame.GetResizingState(), ResizingState::Selected);
}

TEST(FrameNodeTest, APrototypeFollowsThePointerSteppedAndAPressPlacesIt) {
    LogChain chain;
    auto g = chain.Graph();
    auto node = PlainKind().Make();
    // Only the size is given; the location comes from the pointer, which stays three quarters into
    // the node: 30 of 40 across and 15 of 20 down.
    node->SetSize({40, 20});
    g->Prototypes().Add(node);
    auto& frame = static_cast<Frame&>(node->DiagramComponent());
    auto move = Pointer(101, 57);
    frame.OnMouseMove(move);
    EXPECT_TRUE(move.Handled);
    EXPECT_EQ(node->GetLocation(), (Nodes::Point{70, 40}));  // 101 - 30 = 71 -> 70, 57 - 15 = 42 -> 40
    // A move that something else has already handled must not drag the prototype along.
    auto handled = Pointer(200, 200);
    handled.Handled = true;
    frame.OnMouseMove(handled);
    EXPECT_EQ(node->GetLocation(), (Nodes::Point{70, 40}));
    // A right press leaves the prototype in hand; the left press below turns it into a node of the
    // graph.
    auto right = Pointer(101, 57, MouseButton::Right, MouseButton::Right);
    frame.OnMouseDown(right);
    EXPECT_TRUE(node->IsPrototype());
    auto press = Pointer(101, 57, MouseButton::Left, MouseButton::Left);
    frame.OnMouseDown(press);
    EXPECT_TRUE(press.Handled);
    EXPECT_FALSE(node->IsPrototype());
    EXPECT_EQ(g->InternalNodes().ToVector().size(), 1u);
}

}  // namespace
}  // namespace Tarnwell::Testing
