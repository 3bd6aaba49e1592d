/*
 * Tests of the polygonal route as a data structure: its measurements, point arrays, stored form,
 * copies and moves. A route's first and last points are the centres of the joined shapes and the
 * edges to them are hidden, so lengths and positions count from the second point to the last but
 * one. Some tests build a curve from a descriptor, others use the routed squares of the fixtures,
 * and the results are read back through the points, the descriptor and the handle.
 */
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "model/connecting/polygonal/PolygonalFixtures.h"
#include "model/connecting/polygonal/PolygonalHandlers.h"
#include "platform/FormatException.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Geometric::Connecting::Polygonal::Testing {
namespace {

// Two visible edges of 20 each: edge 1 along x = 10 and edge 2 along y = 20. Edges 0 and 3 lead to
// the centres.
const std::vector<PointD> FivePoints = {{0, 0}, {10, 0}, {10, 20}, {30, 20}, {40, 20}};

TEST(PolygonalCurve, QueriesAlongTheVisibleEdges) {
    PolygonalCurve curve(DescriptorOf(FivePoints));
    EXPECT_EQ(curve.Start(), (PointD{10, 0}));
    EXPECT_EQ(curve.End(), (PointD{30, 20}));
    EXPECT_EQ(curve.Length(), 40);
    // 20 units use up edge 1 and the other 5 go along edge 2. Outside 0 to 40 the first or last
    // visible edge is prolonged, so -5 gives y -5 and 50 gives x 40.
    EXPECT_EQ(curve.PointAt(25), (PointD{15, 20}));
    EXPECT_EQ(curve.PointAt(-5), (PointD{10, -5}));
    EXPECT_EQ(curve.PointAt(50), (PointD{40, 20}));
    EXPECT_EQ(curve.TangentAt(5), (PointD{0, 1}));
    EXPECT_EQ(curve.TangentAt(35), (PointD{1, 0}));
    EXPECT_EQ(curve.NormalAt(35), (PointD{0, 1}));
    // Bounds take the start centre but not the end centre.
    EXPECT_EQ(curve.Bounds(), (RectangleD{-1, -1, 32, 22}));
    EXPECT_TRUE(curve.IsPointInNeighbourhood({12, 10}, 2));
    EXPECT_FALSE(curve.IsPointInNeighbourhood({35, 20}, 2));  // the end centre's edge is hidden
    try {
        curve.LengthAt({10, 5});
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Not implemented yet");
    }

    // Parts holds the visible edges only, and each part measures from its own start: 5 along the
    // second is 25 along the curve.
    std::vector<PolygonalPart> parts;
    for (PolygonalPart part : curve.Parts()) parts.push_back(part);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].Length(), 20);
    EXPECT_EQ(parts[1].PointAt(5), (PointD{15, 20}));

    // A zero-length visible edge has no direction.
    curve.InsertAt(2, 10, 20);
    EXPECT_EQ(curve.TangentAt(20), (PointD{0, 1}));
    EXPECT_EQ(curve.PointAt(20), (PointD{10, 20}));
    PolygonalCurve stub(DescriptorOf({{0, 0}, {10, 0}, {10, 0}, {20, 0}}));
    EXPECT_EQ(stub.TangentAt(0), (PointD{0, 0}));
}

TEST(PolygonalCurve, PerEdgeQueries) {
    PolygonalCurve curve(DescriptorOf(FivePoints));
    EXPECT_TRUE(curve.IsPointInNeighbourhood(2, {20, 23}, 3));
    EXPECT_FALSE(curve.IsPointInNeighbourhood(2, {20, 23.1}, 3));
    EXPECT_FALSE(curve.IsPointInNeighbourhood(2, {31, 20}, 3));  // ends are not tested apart
    EXPECT_LT(curve.SignAt(2, {20, 25}) * curve.SignAt(2, {20, 15}), 0);
    // ProjectionAt works on the edge's endless line, InnerProjectionAt stops at the edge's ends: x
    // 50 stays in the first and becomes 30 in the second.
    EXPECT_EQ(curve.ProjectionAt(2, {50, 7}), (PointD{50, 20}));
    EXPECT_EQ(curve.InnerProjectionAt(2, {50, 7}), (PointD{30, 20}));
    // The range is cut to the visible points 1 to 3, and a range that runs backwards has no
    // length.
    EXPECT_EQ(curve.GetLength(0, 99), 40);
    EXPECT_EQ(curve.GetLength(2, 3), 20);
    EXPECT_EQ(curve.GetLength(3, 2), 0);

    // Superior and prior find the nearest greater and smaller coordinate among the points, centres
    // included, and skip equal ones. Where there is none they return the argument itself, which
    // need not be a point's coordinate, as 7.5 shows.
    PolygonalCurve values(DescriptorOf({{0, 0}, {10, 5}, {10, 5}, {30, 7}, {40, 9}}));
    EXPECT_EQ(values.SuperiorX(10), 30);
    EXPECT_EQ(values.PriorX(10), 0);
    EXPECT_EQ(values.SuperiorX(40), 40);
    EXPECT_EQ(values.PriorX(0), 0);
    EXPECT_EQ(values.SuperiorY(5), 7);
    EXPECT_EQ(values.PriorY(7.5), 7);
}

TEST(PolygonalCurve, ArraysGrowByFourAndRemovalChecksItsIndex) {
    PolygonalCurve curve;
    EXPECT_EQ(curve.Capacity(), 5);
    for (int i = 0; i < 5; ++i) curve.InsertAt(i, i, 0);
    EXPECT_EQ(curve.Capacity(), 5);
    // The sixth point finds five places taken, so the arrays grow by 4 to 9, and the points from
    // index 2 on move up by one.
    curve.InsertAt(2, 9, 9);
    EXPECT_EQ(curve.Capacity(), 9);
    EXPECT_EQ(PointsOf(curve), (std::vector<PointD>{{0, 0}, {1, 0}, {9, 9}, {2, 0}, {3, 0}, {4, 0}}));
    curve.RemoveAt(0);
    EXPECT_EQ(curve.Point(0), (PointD{1, 0}));
    EXPECT_THROW(curve.RemoveAt(5), InvalidOperationException);
    EXPECT_THROW(curve.RemoveAt(-1), InvalidOperationException);
}

TEST(PolygonalCurve, AreaKeepsFiftyRectanglesAndClones) {
    PolygonalArea area;
    // The last of the 51 rectangles finds the area full and is united with the one at index 49:
    // {49, 0, 1, 1} and {50, 0, 1, 1} become {49, 0, 2, 1}. The count stays at 50 and the changed
    // region is still covered.
    for (int i = 0; i < 51; ++i) area.Add({double(i), 0, 1, 1});
    EXPECT_EQ(area.Count(), 50);
    EXPECT_EQ(area[48], (RectangleD{48, 0, 1, 1}));
    EXPECT_EQ(area[49], (RectangleD{49, 0, 2, 1}));
    EXPECT_THROW(area[50], std::out_of_range);
    PolygonalArea copy = area.Clone();
    area.Clear();
    EXPECT_EQ(area.Count(), 0);
    EXPECT_EQ(copy.Count(), 50);
    EXPECT_EQ(PolygonalArea().Clone().Count(), 0);
}

TEST(PolygonalCurve, TranslateMovesPointsConstraintsAndBounds) {
    SideBySide f;
    RectangleD bounds = f.curve.Bounds();
    // Cleared so that the count below holds only what Translate adds: the 7 edges between 8
    // points, twice.
    f.curve.UpdatedArea().Clear();
    f.curve.Translate(5, -3);
    EXPECT_EQ(f.curve.Point(0), (PointD{25, 17}));
    EXPECT_EQ(f.curve.Point(7), (PointD{225, 17}));
    EXPECT_EQ(f.curve.StartConstraint().XMin, 5);
    EXPECT_EQ(f.curve.EndConstraint().YMax, 37);
    EXPECT_EQ(f.curve.Bounds(), (RectangleD{bounds.X + 5, bounds.Y - 3, bounds.Width, bounds.Height}));
    EXPECT_EQ(f.curve.UpdatedArea().Count(), 14);  // every edge before and after
}

TEST(PolygonalCurve, DescriptorsRoundTripAndCompareByContents) {
    SideBySide f;
    f.curve.SetManipulated(true);
    PolygonalDescriptor d = f.curve.GetDescriptor();
    EXPECT_EQ(d.Count, 8);
    EXPECT_TRUE(d.Manipulated);
    EXPECT_EQ((PointD{d.LocationX, d.LocationY}), (PointD{120, 20}));  // the middle of the middle edge

    PolygonalCurve back(d);
    EXPECT_EQ(PointsOf(back), SideBySideRoute);
    EXPECT_EQ(back.Length(), f.curve.Length());
    EXPECT_EQ(back.Manipulator().Location(), (PointD{120, 20}));
    EXPECT_EQ(back.GetDescriptor(), d);

    PolygonalDescriptor other = d;
    other.X.push_back(12345);  // beyond the count: not compared
    EXPECT_EQ(other, d);
    other.Y[3] = 21;
    EXPECT_NE(other, d);
    // The location is stored only for a manipulated route; otherwise the descriptor holds 0.
    f.curve.SetManipulated(false);
    EXPECT_EQ(f.curve.GetDescriptor().LocationX, 0);
}

// The comparison without descriptors answers as the descriptors' comparison does, case by case.
TEST(PolygonalCurve, SameDescriptorAgreesWithComparingDescriptors) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const PolygonalDescriptor base = DescriptorOf(FivePoints);
    auto changed = [&base](const std::function<void(PolygonalDescriptor&)>& change) {
        PolygonalDescriptor d = base;
        change(d);
        return d;
    };
    auto manipulated = [](PolygonalDescriptor d, double x, double y) {
        d.Manipulated = true;
        d.LocationX = x;
        d.LocationY = y;
        return d;
    };
    struct Case {
        const char* name;
        PolygonalDescriptor a, b;
        bool same;
    };
    // The handles lie on visible edges, (10, 10) on edge 1 and (20, 20) on edge 2, so they stay
    // where they are put. NaN is unequal even to itself, while -0.0 equals 0.
    const std::vector<Case> cases = {
        {"equal", base, base, true},
        {"room beyond the count", base, changed([](auto& d) { d.X.push_back(1), d.Y.push_back(2); }), true},
        {"another x", base, changed([](auto& d) { d.X[2] = 11; }), false},
        {"another y", base, changed([](auto& d) { d.Y[4] = 21; }), false},
        {"the last point only", base, changed([](auto& d) { d.Count = 4; }), false},
        {"minus zero", base, changed([](auto& d) { d.X[0] = -0.0; }), true},
        {"not a number", changed([nan](auto& d) { d.Y[1] = nan; }), changed([nan](auto& d) { d.Y[1] = nan; }), false},
        {"one manipulated", base, manipulated(base, 10, 10), false},
        {"manipulated alike", manipulated(base, 10, 10), manipulated(base, 10, 10), true},
        {"manipulated elsewhere", manipulated(base, 10, 10), manipulated(base, 20, 20), false},
    };
    for (const Case& c : cases) {
        const PolygonalCurve a(c.a), b(c.b);
        EXPECT_EQ(a.GetDescriptor() == b.GetDescriptor(), c.same) << c.name;
        EXPECT_EQ(a.SameDescriptor(b), c.same) << c.name;
        EXPECT_EQ(b.SameDescriptor(a), c.same) << c.name;
        // Compared with the descriptors' answer and not with true, because a route holding NaN
        // differs even from its own clone.
        const auto copy = a.Clone();
        EXPECT_EQ(a.SameDescriptor(*copy), a.GetDescriptor() == copy->GetDescriptor()) << c.name;
    }
}

TEST(PolygonalCurve, DamagedDescriptorsAreRefused) {
    PolygonalDescriptor tooMany = DescriptorOf(FivePoints);
    tooMany.Count = 6;
    PolygonalDescriptor negative = DescriptorOf(FivePoints);
    negative.Count = -1;
    PolygonalDescriptor shortY = DescriptorOf(FivePoints);
    shortY.Y.pop_back();
    // Six points claimed with five stored, a negative count, and four y values for five points:
    // each must be refused before an index can go past an array.
    for (const PolygonalDescriptor& d : {tooMany, negative, shortY}) {
        try {
            PolygonalCurve curve(d);
            FAIL() << d.Count;
        } catch (const FormatException& e) {
            EXPECT_NE(std::string(e.what()).find("Invalid route of a pipe"), std::string::npos) << e.what();
        }
    }
    // Fewer points than the arrays hold is fine: the rest is spare room.
    PolygonalDescriptor fewer = DescriptorOf(FivePoints);
    fewer.Count = 4;
    // With four points the last is the centre (30, 20), so the visible end is point 2.
    EXPECT_EQ(PolygonalCurve(fewer).End(), (PointD{10, 20}));
    PolygonalDescriptor damagedCopy = tooMany;
    EXPECT_EQ(damagedCopy, tooMany);  // comparing never reads past the arrays
}

TEST(PolygonalCurve, EveryIndexIsCheckedBeforeAnythingChanges) {
    PolygonalCurve curve(DescriptorOf(FivePoints));
    PolygonalDescriptor before = curve.GetDescriptor();
    // Five points allow point indices 0 to 4, edge indices 0 to 3 and insertion at 0 to 5. The
    // handlers are built inside the calls, so it does not matter whether the constructor or Update
    // throws.
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"X", [&] { curve.X(5); }},
        {"Y", [&] { curve.Y(-1); }},
        {"InsertAt", [&] { curve.InsertAt(6, 0, 0); }},
        {"InsertAt negative", [&] { curve.InsertAt(-1, 0, 0); }},
        {"IsPointInNeighbourhood", [&] { curve.IsPointInNeighbourhood(4, {0, 0}, 1); }},
        {"SignAt", [&] { curve.SignAt(-1, {0, 0}); }},
        {"ProjectionAt", [&] { curve.ProjectionAt(4, {0, 0}); }},
        {"InnerProjectionAt", [&] { curve.InnerProjectionAt(7, {0, 0}); }},
        {"VerticalHandler", [&] { VerticalHandler(curve, 4).Update({3, 3}); }},
        {"BendHandler", [&] { BendHandler(curve, 3); }},
    };
    for (const auto& [name, call] : calls) {
        EXPECT_THROW(call(), std::out_of_range) << name;
        // The calls share one curve, so a refused call that left a change behind shows up here
        // under its name.
        EXPECT_EQ(curve.GetDescriptor(), before) << name;
    }
}

// Routes of one to three points come from damaged or hand-made files; nothing may read past
// their arrays.
TEST(PolygonalCurve, ShortCurvesStayInsideTheirArrays) {
    // A visible edge needs four points, as the first and last edges are hidden. With up to three,
    // the handle has no edge to sit on or to drag.
    for (std::size_t n = 0; n <= 3; ++n) {
        std::vector<PointD> points(FivePoints.begin(), FivePoints.begin() + static_cast<std::ptrdiff_t>(n));
        PolygonalDescriptor d = DescriptorOf(points);
        d.Manipulated = true;
        d.LocationX = 10;
        d.LocationY = 10;
        PolygonalCurve curve(d);
        auto& m = curve.Manipulator();
        if (n == 0) {
            EXPECT_EQ(m.Location(), (PointD{}));
        } else if (n == 1) {
            EXPECT_EQ(m.Location(), points[0]);
        }
        m.Location();
        EXPECT_EQ(m.Center(), (PointD{})) << n;
        EXPECT_EQ(m.CenterLength(), 0) << n;
        m.Tangent();
        m.LocationLength();
        for (std::int32_t mode = ManipulatorMode::None; mode <= ManipulatorMode::Parallel; ++mode) {
            m.SetMode(mode);
            m.Update({50, 50});
        }
        EXPECT_EQ(PointsOf(curve), points) << n;
        EXPECT_EQ(curve.HandlerAt(points.empty() ? PointD{} : points.back(), 3)->Kind(), HandlerKind::None) << n;
        curve.SetManipulated(false);
        curve.SetManipulated(true);
        EXPECT_EQ(curve.Length(), 0) << n;
        EXPECT_THROW(curve.PointAt(1), InvalidOperationException) << n;
        EXPECT_EQ(curve.GetDescriptor().Count, static_cast<std::int32_t>(n));
        PolygonalParameter parameter;
        RectangleEnd a({0, 0, 10, 10}), b({100, 0, 10, 10});
        // Routing must recover from such a curve by building at least centre, two outline points
        // and centre.
        curve.Connect(a, b, parameter);
        EXPECT_GE(curve.Count(), 4) << n;
    }
}

TEST(PolygonalCurve, ClonesAndMovesKeepTheirOwnManipulator) {
    SideBySide f;
    f.curve.Manipulator().SetRange(10);
    f.curve.Manipulator().SetMode(ManipulatorMode::Parallel);
    f.curve.Manipulator().SetLocation({150, 25});
    std::unique_ptr<PolygonalCurve> copy = f.curve.Clone();
    EXPECT_EQ(PointsOf(*copy), SideBySideRoute);
    EXPECT_EQ(copy->Manipulator().Location(), (PointD{150, 20}));
    EXPECT_EQ(copy->Manipulator().Range(), 10);
    EXPECT_EQ(copy->Manipulator().Mode(), ManipulatorMode::Parallel);
    // In Parallel mode the offset of 10 moves the whole route. Only the copy may move: its
    // manipulator must work on the copy's points and not on the original's.
    copy->Manipulator().Update({150, 30});
    EXPECT_EQ(copy->Point(0), (PointD{20, 30}));
    EXPECT_EQ(f.curve.Point(0), (PointD{20, 20}));

    PolygonalCurve moved(std::move(*copy));
    moved.Manipulator().Update({150, 40});
    EXPECT_EQ(moved.Point(0), (PointD{20, 40}));
    EXPECT_EQ(moved.Manipulator().Location(), (PointD{150, 40}));
    // A curve that was moved from stays usable as an empty one: its handle accepts an update and
    // it can be assigned to again.
    EXPECT_EQ(copy->Count(), 0);
    copy->Manipulator().Update({1, 1});
    *copy = std::move(moved);
    EXPECT_EQ(copy->Manipulator().Location(), (PointD{150, 40}));
    EXPECT_EQ(moved.Count(), 0);
    EXPECT_EQ(moved.Manipulator().Location(), (PointD{}));
}

}  // namespace
}  // namespace Tarnwell::Geometric::Connecting::Polygonal::Testing
