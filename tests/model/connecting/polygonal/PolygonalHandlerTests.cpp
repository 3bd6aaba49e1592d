/*
 * Tests of editing a route with the pointer. HandlerAt picks an object for the spot under the
 * pointer, a bend or a straight edge, and its Update moves points of the curve. The curve's
 * Manipulator instead keeps a handle on the route and drags edges or parts of it according to its
 * mode, so the handle is placed with SetLocation before it is dragged. Both change the same curve,
 * and the tests read its points back afterwards.
 */
#include "model/connecting/polygonal/PolygonalFixtures.h"
#include "model/connecting/polygonal/PolygonalHandlers.h"

namespace Tarnwell::Geometric::Connecting::Polygonal::Testing {
namespace {

TEST(PolygonalHandlers, HandlerAtFindsStraightEdgesInOrderAndNeverAStubEnd) {
    SideBySide f;
    auto middle = f.curve.HandlerAt({120, 21}, 3);
    EXPECT_EQ(middle->Kind(), HandlerKind::HorizontalSegment);
    EXPECT_EQ(dynamic_cast<HorizontalHandler&>(*middle).Index(), 3);
    // Edges 1, 2 and 3 all touch (75, 20), edge 2 having no length, and the search takes the first
    // in order. The joint is no bend, as the route runs straight through it.
    auto stubEnd = f.curve.HandlerAt({75, 20}, 3);
    EXPECT_EQ(dynamic_cast<HorizontalHandler&>(*stubEnd).Index(), 1);
    for (PointD p : SideBySideRoute) EXPECT_NE(f.curve.HandlerAt(p, 3)->Kind(), HandlerKind::Bend);
    EXPECT_EQ(f.curve.HandlerAt({120, 30}, 3)->Kind(), HandlerKind::None);
    EXPECT_EQ(f.curve.HandlerAt({10, 20}, 3)->Kind(), HandlerKind::None);  // the hidden centre edge

    Diagonal d;
    EXPECT_EQ(d.curve.HandlerAt({201, 21}, 3)->Kind(), HandlerKind::Bend);  // bend 4, nine points
    EXPECT_EQ(d.curve.HandlerAt({200, 40}, 3)->Kind(), HandlerKind::VerticalSegment);
}

TEST(PolygonalHandlers, AVerticalEndEdgeStopsAtItsShapesSide) {
    RectangleEnd start({0, 0, 40, 40}), end({0, 200, 40, 40});
    PolygonalParameter parameter;
    parameter.SetStep(5);
    PolygonalCurve curve;
    curve.Connect(start, end, parameter);
    ASSERT_EQ(curve.Point(1), (PointD{20, 40}));
    auto handler = curve.HandlerAt({20, 60}, 3);
    ASSERT_EQ(handler->Kind(), HandlerKind::VerticalSegment);
    curve.UpdatedArea().Clear();
    handler->Update({100, 60});
    // The pointer asks for x 100, but point 1 must stay on the start square's side, which ends at
    // x 40. Point 3 stays behind, so the zero-length edge between points 2 and 3 opens into a step
    // 20 wide.
    EXPECT_EQ(curve.Point(1), (PointD{40, 40}));
    EXPECT_EQ(curve.Point(2), (PointD{40, 75}));
    EXPECT_EQ(curve.Point(3), (PointD{20, 75}));
    EXPECT_GT(handler->UpdatedArea().Count(), 0);
    // The middle edge is free to go anywhere.
    auto middle = curve.HandlerAt({20, 120}, 3);
    middle->Update({-70, 120});
    EXPECT_EQ(curve.Point(3), (PointD{-70, 75}));
    EXPECT_EQ(curve.Point(4), (PointD{-70, 165}));
}

TEST(PolygonalHandlers, ABendDragsItsNeighboursAndStopsAtTheOuterEdgesCorner) {
    Diagonal d;
    auto bend = d.curve.HandlerAt({200, 20}, 3);
    bend->Update({180, 40});
    // The edges stay parallel to the axes because each neighbour takes one coordinate of the bend:
    // point 3 its y of 40, point 5 its x of 180.
    EXPECT_EQ(d.curve.Point(3), (PointD{75, 40}));
    EXPECT_EQ(d.curve.Point(4), (PointD{180, 40}));
    EXPECT_EQ(d.curve.Point(5), (PointD{180, 65}));

    PolygonalCurve stairs(DescriptorOf({{0, 0}, {10, 0}, {50, 0}, {50, 40}, {100, 40}, {100, 80}, {150, 80},
                                        {150, 120}, {200, 120}, {210, 120}}));
    // Bend 4 starts at (100, 40). The outer edges on x = 50 and y = 80 limit it, so the pointer is
    // cut to (50, 80), where points 3 and 5 meet the bend.
    BendHandler handler(stairs, 4);
    handler.Update({20, 120});  // across both the line x = 50 and the line y = 80
    EXPECT_EQ(stairs.Point(4), (PointD{50, 80}));
    EXPECT_EQ(stairs.Point(3), (PointD{50, 80}));
    EXPECT_EQ(stairs.Point(5), (PointD{50, 80}));
}

TEST(PolygonalHandlers, ClosestEdgeTiesGoToTheEdgeNearerTheHandle) {
    Diagonal d;
    auto& m = d.curve.Manipulator();
    // (190, 30) is 10 from edge 3 (y = 20) and 10 from edge 4 (x = 200).
    m.SetLocation({50, 20});
    // The handle is on edge 1 here, so edge 3 is the nearer of the two; from edge 6 it is edge 4.
    EXPECT_EQ(m.GetClosestEdge({190, 30}), 3);
    m.SetLocation({200, 90});
    EXPECT_EQ(m.EdgeIndex(), 6);
    EXPECT_EQ(m.GetClosestEdge({190, 30}), 4);
}

TEST(PolygonalHandlers, NearABendTheHandleSlidesInsteadOfDraggingItsEdge) {
    for (double range : {10.0, 0.0}) {
        Diagonal d;
        auto& m = d.curve.Manipulator();
        m.SetMode(ManipulatorMode::Centric);
        m.SetRange(range);
        m.SetLocation({195, 20});
        m.Update({190, 26});
        // The handle is 5 from the bend at (200, 20), inside the range of 10. The pointer is then
        // projected onto the route, giving (190, 20), and can carry the handle round the corner
        // onto edge 4.
        if (range > 0) {
            EXPECT_EQ(PointsOf(d.curve), DiagonalRoute);
            EXPECT_EQ(m.Location(), (PointD{190, 20}));
            m.Update({200, 30});  // along the next edge
            EXPECT_EQ(PointsOf(d.curve), DiagonalRoute);
            EXPECT_EQ(m.EdgeIndex(), 4);
            EXPECT_EQ(m.Location(), (PointD{200, 30}));
        } else {
            // Without the range the level run, stubs included, follows the pointer.
            EXPECT_EQ(d.curve.Point(1), (PointD{40, 26}));
            EXPECT_EQ(d.curve.Point(4), (PointD{200, 26}));
            EXPECT_EQ(m.Location(), (PointD{190, 26}));
        }
    }
}

TEST(PolygonalHandlers, StateAfterReroutingKeepsTheHandlesFraction) {
    Diagonal d;
    auto& m = d.curve.Manipulator();
    m.SetLocation({200, 50});  // 190 of 240 along, on the vertical edge
    EXPECT_EQ(m.LocationLength(), 190);
    RectangleEnd level({200, 0, 40, 40});
    d.curve.Connect(d.start, level, d.parameter);
    EXPECT_EQ(d.curve.Length(), 160);
    // The old route is 160 + 80 = 240 long; 190 of that, scaled to the new length of 160, is about
    // 126.67 from x 40.
    EXPECT_NEAR(m.Location().X, 40 + 190.0 * 160 / 240, 1e-9);
    EXPECT_EQ(m.Location().Y, 20);
}

// Dragging the end part from the first edge first adds three joints so that the handle's edge
// becomes the fourth; the simplification then removes two of them again.
TEST(PolygonalHandlers, DraggingAPartOfTheRoute) {
    struct Case {
        std::int32_t mode;
        PointD location, pointer;
        std::vector<PointD> route;
        std::int32_t edge;
    };
    // Right moves the handle's edge and the points after it, Left that edge and the points before
    // it, by the pointer's offset of 10 across the edge. The step appears where the moved part
    // meets the rest, at x 40 or x 165. Parallel moves the whole route by the full offset (1, 2).
    const Case cases[] = {
        {ManipulatorMode::Right, {50, 20}, {50, 30},
         {{20, 20}, {40, 20}, {40, 30}, {75, 30}, {75, 30}, {165, 30}, {165, 30}, {200, 30}, {220, 30}}, 2},
        {ManipulatorMode::Left, {150, 20}, {150, 10},
         {{20, 10}, {40, 10}, {75, 10}, {75, 10}, {165, 10}, {165, 20}, {200, 20}, {220, 20}}, 3},
        {ManipulatorMode::Parallel, {150, 20}, {151, 22},
         {{21, 22}, {41, 22}, {76, 22}, {76, 22}, {166, 22}, {166, 22}, {201, 22}, {221, 22}}, 3},
    };
    for (const Case& c : cases) {
        SideBySide f;
        auto& m = f.curve.Manipulator();
        m.SetLocation(c.location);
        m.SetMode(c.mode);
        m.Update(c.pointer);
        EXPECT_EQ(PointsOf(f.curve), c.route) << c.mode;
        EXPECT_EQ(m.EdgeIndex(), c.edge) << c.mode;
        EXPECT_EQ(m.Location(), c.pointer) << c.mode;
    }
}

TEST(PolygonalHandlers, CenterIsTheMiddleOfTheEdgeHoldingTheHalfwayPoint) {
    Diagonal d;
    // Halfway is 120 of 240, at x 160 on the edge from x 75 to 200; the centre is the middle of
    // that edge, not the halfway point itself.
    EXPECT_EQ(d.curve.Manipulator().Center(), (PointD{137.5, 20}));
    EXPECT_EQ(d.curve.Manipulator().CenterLength(), 35 + 62.5);
    // Moved off the centre first, to show that switching manipulation on puts the handle back
    // there.
    d.curve.Manipulator().SetLocation({0, 0});
    d.curve.SetManipulated(true);
    EXPECT_EQ(d.curve.Manipulator().Location(), (PointD{137.5, 20}));
    EXPECT_EQ(d.curve.Manipulator().Tangent(), (PointD{1, 0}));
}

// A handle put on the route is given back to the last digit, through a copy, a stored descriptor
// and a routing that changes nothing; the blend of its edge's ends alone lands an ulp away.
TEST(PolygonalHandlers, AHandleComesBackExactlyWhereItWasPut) {
    struct Case {
        const char* what;
        std::vector<PointD> route;
        PointD at;
    };
    const Case cases[] = {
        {"along a horizontal edge", {{0, 200}, {20, 200}, {300.1, 200}, {320, 200}}, {46.29, 200}},
        {"along a vertical edge", {{5, -5}, {5, 0.1}, {5, 300.7}, {5, 320}}, {5, 130.19}},
        {"an awkward fraction", {{0, 0}, {0.3, 0}, {426.0975609756099, 0}, {500, 0}}, {309.366, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PolygonalDescriptor d = DescriptorOf(c.route);
        d.Manipulated = true;
        d.LocationX = c.at.X;
        d.LocationY = c.at.Y;
        PolygonalCurve read(d);
        // The comparison has to be exact: a place off by one ulp would make the next descriptor
        // differ from the one read.
        EXPECT_EQ(read.Manipulator().Location(), c.at);
        EXPECT_EQ(read.GetDescriptor(), d);
        EXPECT_EQ(read.Clone()->Manipulator().Location(), c.at);
        read.Manipulator().SetState(read.Manipulator().State());
        EXPECT_EQ(read.Manipulator().Location(), c.at);
    }
    // Off the route it lands on it, exactly on the edge's line.
    PolygonalCurve read(DescriptorOf({{0, 200}, {20, 200}, {300, 200}, {320, 200}}));
    read.Manipulator().SetLocation({100.3, 200.00000000000003});
    EXPECT_EQ(read.Manipulator().Location(), (PointD{100.3, 200}));
}

}  // namespace
}  // namespace Tarnwell::Geometric::Connecting::Polygonal::Testing
