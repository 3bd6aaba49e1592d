/*
 * Tests of how a route is found and kept up as its shapes move. Connect routes an empty curve from
 * nothing; called again on the same curve, it can translate the route or adjust one end, so those
 * tests depend on the route the fixture has left. Extend and Simplify add and take away the stubs
 * at the ends, and PolygonalParameter supplies the step and the request for fixing.
 */
#include "model/connecting/polygonal/PolygonalFixtures.h"

namespace Tarnwell::Geometric::Connecting::Polygonal::Testing {
namespace {

TEST(PolygonalRouting, ShapesSideBySideGetAStraightRouteWithStubs) {
    SideBySide f;
    EXPECT_EQ(PointsOf(f.curve), SideBySideRoute);
    EXPECT_EQ(f.curve.Length(), 160);
    EXPECT_EQ(f.curve.Manipulator().Location(), (PointD{120, 20}));
    // The stubs are what Extend adds to the bare route of four points.
    f.curve.Simplify();
    EXPECT_EQ(PointsOf(f.curve), (std::vector<PointD>{{20, 20}, {40, 20}, {200, 20}, {220, 20}}));
    f.curve.Extend(5);
    EXPECT_EQ(PointsOf(f.curve), SideBySideRoute);
    EXPECT_EQ(f.curve.StartConstraint().XMax, 40);
    EXPECT_EQ(f.curve.EndConstraint().XMin, 200);
}

TEST(PolygonalRouting, DiagonalShapesGetOneCorner) {
    Diagonal f;
    EXPECT_EQ(PointsOf(f.curve), DiagonalRoute);
}

TEST(PolygonalRouting, MovingBothShapesByOneOffsetTranslatesTheRoute) {
    SideBySide f;
    f.curve.Manipulator().SetLocation({100, 20});
    RectangleEnd start({30, -15, 40, 40}), end({230, -15, 40, 40});
    f.curve.Connect(start, end, f.parameter);
    std::vector<PointD> moved;
    for (PointD p : SideBySideRoute) moved.push_back({p.X + 30, p.Y - 15});
    EXPECT_EQ(PointsOf(f.curve), moved);
    EXPECT_EQ(f.curve.Manipulator().Location(), (PointD{130, 5}));
}

TEST(PolygonalRouting, MovingOneShapeReattachesOnlyItsEnd) {
    SideBySide f;
    RectangleEnd end({200, 10, 40, 40});
    // The left side now spans y 10 to 50 and still holds y 20, so the old edge keeps its place and
    // only the centre changes.
    f.curve.Connect(f.start, end, f.parameter);
    std::vector<PointD> expected(SideBySideRoute.begin(), SideBySideRoute.end() - 1);
    expected.push_back({220, 30});  // the left side is still met at y 20
    EXPECT_EQ(PointsOf(f.curve), expected);
}

TEST(PolygonalRouting, AStartCentreCrossingTheNextBendsLineLeavesFromTheOtherSide) {
    Diagonal f;
    RectangleEnd start({250, -20, 40, 40});  // centre (270, 0), past x 200 of the bend
    f.curve.Connect(start, f.end, f.parameter);
    // The run along y 0 now has to go back to x 200, so it leaves by the left side, at x 250,
    // instead of the right.
    EXPECT_EQ(f.curve.Start(), (PointD{250, 0}));
    EXPECT_EQ(f.curve.Point(2), (PointD{200, 0}));
}

TEST(PolygonalRouting, FixingReattachesAnEndOnceAndIsCleared) {
    struct Case {
        PointD second;
        bool enabled;
    };
    // The edge from (0, 0) to the second point has a smaller offset of 3, 6 and 5; with a step of
    // 5, those off by 3 and 5 qualify and the one off by 6 does not.
    for (Case c : {Case{{3, 35}, true}, Case{{6, 35}, false}, Case{{40, 5}, true}}) {
        PolygonalCurve curve(DescriptorOf({{-10, -10}, {0, 0}, c.second, {50, 35}}));
        PolygonalParameter parameter;
        parameter.SetStep(5);
        parameter.SetFixing(true);
        // Counting starts after SetFixing, so only the clearing of the flag is seen.
        // IsStartFixingEnabled has that side effect when it answers true, hence one call for each
        // case.
        int raised = 0;
        parameter.AddFixingChanged(Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++raised; }));
        EXPECT_EQ(curve.IsStartFixingEnabled(parameter), c.enabled) << c.second.ToString();
        EXPECT_EQ(parameter.Fixing(), !c.enabled);
        EXPECT_EQ(raised, c.enabled ? 1 : 0);
    }
}

TEST(PolygonalRouting, StubsNeedEndEdgesOfSevenStepsTimesTheWidenedThreshold) {
    // A stub is 7 * 5 = 35 long and the edge must reach 2.1 stubs, 73.5. The stubs then end at 10
    // + 35 = 45 and 83.5 - 35 = 48.5, leaving 3.5 between them.
    for (auto [length, count] : {std::pair{73.0, 4}, std::pair{73.4999, 4}, std::pair{73.5, 8}}) {
        PolygonalCurve curve(DescriptorOf({{0, 0}, {10, 0}, {10 + length, 0}, {20 + length, 0}}));
        curve.Extend(5);
        EXPECT_EQ(curve.Count(), count) << length;
        if (count == 8) {
            EXPECT_EQ(curve.Point(2), (PointD{45, 0}));
            EXPECT_EQ(curve.Point(5), (PointD{10 + length - 35, 0}));
        }
    }
}

TEST(PolygonalRouting, ParameterRaisesOnRealChangesOnly) {
    PolygonalParameter parameter;
    int steps = 0;
    parameter.AddStepChanged(Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++steps; }));
    // The first call and the change to 0 raise the event; repeating 5 does not, which makes 2.
    parameter.SetStep(5);
    parameter.SetStep(5);
    parameter.SetStep(0);
    EXPECT_EQ(steps, 2);
}

TEST(PolygonalRouting, CrossEndsAttachAtTheMiddleOfTheFacingSide) {
    CrossEnd cross({0, 0, 40, 20});
    struct Case {
        PointD reference, attach;
    };
    // The direction is (1, 0) in all four cases, so the side follows from the reference point
    // alone.
    for (Case c : {Case{{20, -50}, {20, 0}}, Case{{-50, 10}, {0, 10}}, Case{{90, 10}, {40, 10}}, Case{{20, 60}, {20, 20}}})
        EXPECT_EQ(PolygonalCurve::Attach(cross, {1, 0}, c.reference), c.attach) << c.reference.ToString();
    // A circle end that is also a rectangle end is constrained to its rectangle.
    CircleEnd round({0, 0, 40, 40});
    EXPECT_EQ(PolygonalCurve::Attach(round, {0, 1}, {}), (PointD{20, 40}));
    PointEnd bare({5, 5});
    EXPECT_EQ(PolygonalCurve::Attach(bare, {0, 1}, {}), (PointD{5, 5}));
}

}  // namespace
}  // namespace Tarnwell::Geometric::Connecting::Polygonal::Testing
