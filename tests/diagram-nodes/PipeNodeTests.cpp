/*
 * Exercises a pipe that joins two shapes: its sizes, routing, drawing, pointer and key handling,
 * and undo. The pipe has a working path, which changes during a drag, and a committed path, which
 * its polygonal layer holds; a release brings the two together and a rollback returns the working
 * path to the committed one. Tests act on the pipe through its diagram component, its manipulator
 * or the shapes at its ends, then compare paths, bounds and log records. The drag tests at the end
 * use a fixture that counts how often the pipe is placed and captures its state as text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Tarnwell.Diagrams.Controls/editor/Moving.h"

#include "diagram-nodes/nodes/PolygonalNode.h"
#include "support/ConnectorKinds.h"
#include "support/Dragging.h"
#include "support/Drawing.h"
#include "support/NodeKinds.h"

namespace Tarnwell::Testing {
namespace {

using Controls::KeyModifiers;
using Controls::MouseButton;
using Diagrams::Geometric::Rect;
using Nodes::ConnectionState;
namespace Polygonal = Nodes::Polygonal;


// Two 40 × 40 shapes, at (0, 0) and (203, 100), joined by a pipe.
struct Piped {
    // The chain must be declared before the graph, because members are initialised in this order
    // and the graph is made from the chain.
    LogChain chain;
    std::shared_ptr<Diagrams::Graphs::LoggingGraph> g = chain.Graph();
    std::shared_ptr<ShapeBox> a = ShapeKind().Make("a");
    std::shared_ptr<ShapeBox> b = ShapeKind().Make("b");
    std::shared_ptr<TestPipe> pipe = PipeKind().Make("pipe");

    Piped() {
        a->SetRectangle({0, 0, 40, 40});
        b->SetRectangle({203, 100, 40, 40});
        g->Nodes().AddRange({a, b, pipe});
        pipe->SetSourceNode(a.get());
        pipe->SetTargetNode(b.get());
    }
};

TEST(PipeNodeTest, SizesFollowTheWeights) {
    struct Case {
        std::int32_t interior, exterior, sideWeight, sideOffset;
        double capBase, capLength;
    };
    // With no interior the side weight is the exterior weight, 1, and the offset is 0. With 6 and
    // 2 the side weight is 10, equal to 6 + 2 · 2, and the offset is 4, equal to (6 + 2) / 2.
    for (const Case& c : {Case{0, 1, 1, 0, 12, 7}, Case{6, 2, 10, 4, 27.3, 13.3}}) {
        auto pipe = PipeKind().Make();
        pipe->GetPolygonalLayer().SetInteriorWeight(c.interior);
        pipe->GetPolygonalLayer().SetExteriorWeight(c.exterior);
        EXPECT_EQ(pipe->SideWeight(), c.sideWeight);
        EXPECT_EQ(pipe->SideOffset(), c.sideOffset);
        EXPECT_NEAR(pipe->CapBase(), c.capBase, 1e-9);
        EXPECT_NEAR(pipe->CapLength(), c.capLength, 1e-9);
    }
}

// Sends one pointer event to the pipe: what is 0 for a move, 1 for a press and anything else for a
// release. held names the button still down and changed the one that caused the event, so a
// release passes None and then Left.
void Pointer(TestPipe& pipe, double x, double y, MouseButton held, MouseButton changed, KeyModifiers mods, int what) {
    auto e = Testing::Pointer(x, y, held, changed, mods);
    auto& c = pipe.DiagramComponent();
    if (what == 0) c.OnMouseMove(e);
    else if (what == 1) c.OnMouseDown(e);
    else c.OnMouseUp(e);
}

// Index 4 is the middle of the nine points of the route and lies on its vertical stretch, so its x
// tells where that stretch stands.
double VerticalX(const TestPipe& pipe) { return pipe.Working()->X(4); }

TEST(PipeNodeTest, APipeIsRoutedAndItsPartsSnapToTheGridOrANearerCorner) {
    Piped p;
    ASSERT_TRUE(p.pipe->HasCurve());
    EXPECT_EQ(p.pipe->GetPolygonalLayer().GetPolygon(), p.pipe->Committed());
    EXPECT_EQ(p.pipe->Parameter().Step(), 5);
    ASSERT_EQ(p.pipe->Working()->Count(), 9);
    // The stretch starts at 203, the left edge of b, which is off the grid of 5. That gives the
    // snapping cases below a corner that differs from the grid lines.
    ASSERT_EQ(VerticalX(*p.pipe), 203);
    p.pipe->SetSelected(true);
    const int steps = p.chain.log.Count();
    Pointer(*p.pipe, 203, 60, MouseButton::None, MouseButton::None, KeyModifiers::None, 0);
    EXPECT_EQ(p.pipe->DiagramComponent().Cursor(), Controls::DiagramCursors::SizeWE);
    // The press comes at the point just hovered, where the cursor already offers a sideways drag,
    // and it turns the hover into a drag of the curve.
    Pointer(*p.pipe, 203, 60, MouseButton::Left, MouseButton::Left, KeyModifiers::None, 1);
    EXPECT_EQ(p.pipe->GetConnectionState(), ConnectionState::DraggingCurve);
    struct Case {
        double x;
        KeyModifiers mods;
        double lands;
    };
    // A corner 1 away beats the grid 2 away; the grid wins otherwise; Alt follows exactly.
    for (const Case& c : {Case{202, KeyModifiers::None, 203}, Case{198.9, KeyModifiers::None, 200},
                          Case{196.6, KeyModifiers::Alt, 196.6}}) {
        Pointer(*p.pipe, c.x, 60, MouseButton::Left, MouseButton::None, c.mods, 0);
        EXPECT_EQ(VerticalX(*p.pipe), c.lands) << c.x;
    }
    EXPECT_TRUE(p.pipe->IsDragged());
    EXPECT_EQ(p.pipe->Committed()->X(4), 203);  // the layer keeps the route until the release
    const auto drawn = Shown(p.pipe->DiagramComponent().Render());
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const Rendering::Primitive& d) {
        return d.Pen && d.Pen->Dash == std::vector<double>{3, 4};  // the preview
    }));
    // Alt is still held on the release, so the unsnapped 196.6 is what gets committed.
    Pointer(*p.pipe, 196.6, 60, MouseButton::None, MouseButton::Left, KeyModifiers::Alt, 2);
    EXPECT_FALSE(p.pipe->IsDragged());
    EXPECT_EQ(p.pipe->Committed()->X(4), 196.6);
    EXPECT_EQ(p.pipe->GetPolygonalLayer().GetPolygon(), p.pipe->Committed());
    EXPECT_GT(p.chain.log.Count(), steps);
    // A single undo takes back the whole gesture, although the pointer moved three times in
    // between.
    p.chain.log.Undo();
    EXPECT_EQ(p.pipe->Committed()->X(4), 203);
}

TEST(PipeNodeTest, MovingAnEndReroutesAsPartOfTheMove) {
    Piped p;
    p.b->SetLeft(303);
    EXPECT_EQ(VerticalX(*p.pipe), 303);
    EXPECT_EQ(p.pipe->Committed()->X(4), 303);
    // One undo restores both the shape and the route, so the new route must be recorded in the
    // same step as the move that caused it.
    p.chain.log.Undo();
    EXPECT_EQ(p.b->Left(), 203);
    EXPECT_EQ(p.pipe->Committed()->X(4), 203);
}

TEST(PipeNodeTest, ShortPathsHaveNoBodyAndCapsFollowTheEnd) {
    auto lone = PipeKind().Make("lone");
    // Without shapes at its ends the pipe has no curve. It must then draw nothing and not be hit
    // even by a very large rectangle.
    EXPECT_FALSE(lone->HasCurve());
    EXPECT_TRUE(Shown(lone->DiagramComponent().Render()).empty());
    EXPECT_FALSE(lone->GeometricComponent().Intersects(Rect{0, 0, 1000, 1000}));

    Piped p;
    EXPECT_FALSE(p.pipe->StartCap().Valid);
    ASSERT_TRUE(p.pipe->EndCap().Valid);
    // The tip lies CapLength beyond the end centre, along the route.
    const Utils::PointD e = p.pipe->EndCenter(), tip = p.pipe->EndCap().Points[2];
    // Point 2 of the cap is its tip. The distance is rounded in the square root, hence the
    // tolerance.
    EXPECT_NEAR(std::hypot(tip.X - e.X, tip.Y - e.Y), p.pipe->CapLength(), 1e-9);
    EXPECT_TRUE(p.pipe->HasSides());
    const Rect bounds = p.pipe->GeometricComponent().Bounds();
    // The bounds must take in the cap as well as the path; the left and bottom edges are checked
    // here.
    EXPECT_LE(bounds.X, p.pipe->EndCap().Bounds.X);
    EXPECT_GE(bounds.Y + bounds.Height, p.pipe->EndCap().Bounds.Y + p.pipe->EndCap().Bounds.Height);
}

TEST(PipeNodeTest, ShiftWhilePlacingAnEndDashesTheSidesUntilThePointerLeaves) {
    Piped p;
    const auto end = p.pipe->Curve()->End();
    // The pointer has to be over the end before Shift is pressed, so the hover comes first and its
    // state is asserted.
    Pointer(*p.pipe, end.X, end.Y, MouseButton::None, MouseButton::None, KeyModifiers::None, 0);
    ASSERT_EQ(p.pipe->GetConnectionState(), ConnectionState::OverEnd);
    Controls::DiagramKeyEventArgs shift(Controls::DiagramKey::Shift, KeyModifiers::Shift);
    p.pipe->DiagramComponent().OnKeyDown(shift);
    EXPECT_TRUE(p.pipe->Parameter().Fixing());
    for (const auto& d : Shown(p.pipe->DiagramComponent().Render())) {
        // The filter picks out the polylines that make up the sides by the last digit of their
        // z-index.
        if (std::holds_alternative<Rendering::PolylineShape>(d.Geometry) && d.ZIndex % 10 == 1) {
            EXPECT_EQ(d.Pen->Dash, (std::vector<double>{3, 4}));
        }
    }
    // No key-up is sent: leaving alone has to end the fixing and return the pipe to idle, even
    // with Shift still down.
    Controls::DiagramEventArgs leave;
    p.pipe->DiagramComponent().OnMouseLeave(leave);
    EXPECT_FALSE(p.pipe->Parameter().Fixing());
    EXPECT_EQ(p.pipe->GetConnectionState(), ConnectionState::Idle);
}

TEST(PipeNodeTest, ARolledBackManipulatorDragRestoresTheWorkingPath) {
    Piped p;
    auto& m = p.pipe->Manipulator();
    m.SetMode(Polygonal::ManipulatorMode::Parallel);
    // Taken after the mode is set, so a difference found later comes from the new location and not
    // from the mode.
    const auto before = p.pipe->Working()->GetDescriptor();
    // Init opens the drag, the location then changes the working path, and Rollback closes the
    // drag without committing. The paths are compared by descriptor, that is by content.
    m.SetPhase(Diagrams::Geometric::MovingPhase::Init);
    EXPECT_TRUE(p.pipe->IsDragged());
    m.SetLocation({120, 45});
    EXPECT_FALSE(p.pipe->Working()->GetDescriptor() == before);
    m.SetPhase(Diagrams::Geometric::MovingPhase::Rollback);
    EXPECT_FALSE(p.pipe->IsDragged());
    EXPECT_EQ(p.pipe->Working()->GetDescriptor(), p.pipe->Committed()->GetDescriptor());
}

// A pipe between two shapes whose drags of both ends are counted and written down.
struct Dragged : Piped {
    int placements = 0;
    std::vector<Diagrams::Geometric::IMovingTarget*> movers;
    Dragged() {
        // Drops the records made while the shapes were joined, so the log holds the drags alone
        // and an undo cannot reach back into the set-up.
        chain.log.Clear();
        pipe->GeometricComponent().Reallocated() += Events::Handler<Diagrams::Components::AllocateEventArgs>(
            [this](Diagrams::Components::AllocateEventArgs&) { ++placements; });
        // The target first, as a selection may list them.
        for (ShapeBox* n : {b.get(), a.get()})
            movers.push_back(&dynamic_cast<Diagrams::Geometric::IMovable&>(n->GeometricComponent()).Mover());
    }
    void Drag(double dx, double dy, bool bulk) {
        DragTargets(*g, movers, dx, dy, bulk ? Driven::Bulk : Driven::PhaseByPhase);
    }
    // Gives the pipe's written contents followed by its bounds, so two pipes compare equal when
    // both their stored data and their placement agree. The bounds are printed to six decimals.
    std::string State() const {
        ::Tarnwell::Xml::XmlWriter writer;
        writer.WriteStartElement("node");
        pipe->WriteContents(writer);
        writer.WriteEndElement();
        const Rect r = pipe->GeometricComponent().Bounds();
        return writer.ToString() + " " + std::to_string(r.X) + " " + std::to_string(r.Y) + " " +
               std::to_string(r.Width) + " " + std::to_string(r.Height);
    }
};

// A drag of both ends in one bulk routes the pipe once, as the first end settles, where moving
// target by target routes it once per end: the pipe, its path, the undo records and undo and redo
// come out the same.
TEST(PipeNodeTest, ABulkDragRoutesAPipeBetweenMovedShapesOnceWithTheSameOutcome) {
    Dragged bulk, byEnd;
    const std::string before = bulk.State();
    bulk.Drag(30, 20, true);
    byEnd.Drag(30, 20, false);
    // Guards the comparisons that follow: two drags that did nothing would also agree with each
    // other.
    EXPECT_NE(bulk.State(), before);
    EXPECT_EQ(bulk.State(), byEnd.State());
    EXPECT_EQ(bulk.chain.Records(), byEnd.chain.Records());
    // The counts are read before the undo, since placing the pipe again would raise them further.
    EXPECT_EQ(byEnd.placements, 2);
    EXPECT_EQ(bulk.placements, 1);
    bulk.chain.log.Undo();
    byEnd.chain.log.Undo();
    EXPECT_EQ(bulk.State(), before);
    EXPECT_EQ(byEnd.State(), before);
    bulk.chain.log.Redo();
    byEnd.chain.log.Redo();
    EXPECT_EQ(bulk.State(), byEnd.State());
}

// Each step keeps the routes it found and made: later drags, undos and redos of the same pipe
// never reach what an earlier step put back.
TEST(PipeNodeTest, UndoAndRedoThroughSeveralDragsPutBackEachStepsRoute) {
    Dragged d;
    // Entry 0 is the state before any drag and entry i the state after drag i, so the three drags
    // give four entries.
    std::vector<std::string> states{d.State()};
    for (auto [dx, dy] : std::initializer_list<std::pair<double, double>>{{30, 20}, {-50, 10}, {0, 40}}) {
        d.Drag(dx, dy, true);
        states.push_back(d.State());
    }
    // Undoing from entry i must give entry i - 1. The index is unsigned, so the loop stops at 1
    // and does not count below zero.
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        d.chain.log.Undo();
        EXPECT_EQ(d.State(), states[i - 1]) << "undo to " << i - 1;
    }
    for (std::size_t i = 1; i < states.size(); ++i) {
        d.chain.log.Redo();
        EXPECT_EQ(d.State(), states[i]) << "redo to " << i;
    }
    // After the redos the pipe is at the last entry, 3. One undo leads to entry 2, a fresh drag
    // starts from there, and undoing that drag must lead to entry 2 again, which is size - 2.
    d.chain.log.Undo();
    d.Drag(0, -30, true);
    d.chain.log.Undo();
    EXPECT_EQ(d.State(), states[states.size() - 2]);
}

}  // namespace
}  // namespace Tarnwell::Testing
