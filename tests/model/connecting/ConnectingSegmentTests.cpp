/*
 * Tests of the straight link between two ends. Connect clips the line between the ends' centres to
 * their outlines, and the queries for points, lengths and nearness then use that clipped line, so
 * a test calls Connect before them. The ends are the fakes of FakeEnds.h, and connecting a segment
 * a second time replaces its former line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "model/connecting/ConnectingSegment.h"
#include "model/connecting/FakeEnds.h"

namespace Tarnwell::Geometric::Connecting::Testing {
namespace {

TEST(ConnectingSegment, RectanglesSideBySideAreClippedAtTheFacingEdges) {
    RectangleEnd left({0, 0, 40, 20}), right({100, 0, 40, 20});
    ConnectingSegment s;
    EXPECT_TRUE(s.Connect(left, right));
    EXPECT_EQ(s.Start(), (PointD{40, 10}));
    EXPECT_EQ(s.End(), (PointD{100, 10}));
    // The box of the clipped segment, 60 by 0, grown by 1 on each side: 40 - 1, 10 - 1, 60 + 2, 0
    // + 2.
    EXPECT_EQ(s.Bounds(), (RectangleD{39, 9, 62, 2}));
    EXPECT_EQ(s.Length(), 60);
}

// Crossings computed by determinants land an ulp off the line of an axis-parallel segment;
// without a tolerance these ends were left at the shapes' centres.
TEST(ConnectingSegment, AxisParallelLinksBetweenShapesAtFractionalPositionsAreClipped) {
    struct Case {
        RectangleD from;
        PointD far;
        bool circle;
    };
    // Each far end shares one coordinate with the shape's centre, up to rounding; in the last case
    // that is x -14.15 + 14.15 = 0.
    const Case cases[] = {
        {{612.39, 17.93, 63.3, 27.77}, {1200, 17.93 + 27.77 / 2}, false},
        {{0.123, 0.456, 77.7, 33.3}, {0.123 + 77.7 / 2, 900}, false},
        {{300.1, -9.3, 40.2, 18.6}, {-400, 0}, true},
        {{-14.15, 250.7, 28.3, 60.1}, {0, -500}, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<IConnectableEntry> from;
        if (c.circle) from = std::make_unique<CircleEnd>(c.from);
        else from = std::make_unique<RectangleEnd>(c.from);
        PointEnd far(c.far);
        ConnectingSegment s;
        s.Connect(*from, far);
        PointD center = from->Center();
        EXPECT_NE(s.Start(), center) << c.from.ToString();
        // Offsets in half-widths and half-heights, so one check fits all sizes: on a rectangle's
        // outline the larger is 1, on an ellipse the squares add up to 1.
        double dx = (s.Start().X - center.X) / (c.from.Width / 2), dy = (s.Start().Y - center.Y) / (c.from.Height / 2);
        if (c.circle) EXPECT_NEAR(dx * dx + dy * dy, 1, 1e-9) << c.from.ToString();
        else EXPECT_NEAR(std::max(std::abs(dx), std::abs(dy)), 1, 1e-9) << c.from.ToString();
    }
}

TEST(ConnectingSegment, EllipsesAndCirclesClipBothEnds) {
    CircleEnd ellipse({0, 0, 40, 20}), square({200, 100, 20, 20});
    ConnectingSegment s;
    s.Connect(ellipse, square);
    // Leaving the ellipse along the line to the other centre, entering the circle 10 before it.
    PointD a = s.Start(), b = s.End();
    EXPECT_NEAR((a.X - 20) * (a.X - 20) / 400 + (a.Y - 10) * (a.Y - 10) / 100, 1, 1e-12);
    EXPECT_NEAR(std::hypot(b.X - 210, b.Y - 110), 10, 1e-9);
    // A zero cross product: the start lies on the line from (20, 10) to (210, 110).
    EXPECT_NEAR((a.Y - 10) * (210 - 20), (a.X - 20) * (110 - 10), 1e-9);

    // An end inside the other's outline leaves that end unclipped.
    CircleEnd big({0, 0, 400, 200});
    PointEnd inside({210, 110});
    s.Connect(big, inside);
    EXPECT_EQ(s.Start(), (PointD{200, 100}));
}

TEST(ConnectingSegment, QueriesAlongTheSegmentAreNotClamped) {
    PointEnd a({0, 0}), b({10, 0});
    ConnectingSegment s;
    s.Connect(a, b);
    EXPECT_EQ(s.TangentAt(3), (PointD{1, 0}));
    EXPECT_EQ(s.NormalAt(3), (PointD{0, 1}));
    EXPECT_EQ(s.PointAt(-5), (PointD{-5, 0}));
    EXPECT_EQ(s.PointAt(15), (PointD{15, 0}));
    // The signed distance of the point's projection from the start; the offset across the segment,
    // 7 here, plays no part.
    EXPECT_EQ(s.LengthAt({-2, 7}), -2);
    EXPECT_EQ(s.LengthAt({14, -1}), 14);
    EXPECT_TRUE(s.IsPointInNeighbourhood({5, 3}, 3));
    EXPECT_FALSE(s.IsPointInNeighbourhood({5, 3.1}, 3));
    EXPECT_TRUE(s.IsPointInNeighbourhood({12, 1}, 3));  // near the end beyond it
    EXPECT_FALSE(s.IsPointInNeighbourhood({13, 2.5}, 3));
    EXPECT_TRUE(s.IsPointInStartNeighbourhood({3, 4}, 5));  // exactly 5 away
    EXPECT_FALSE(s.IsPointInStartNeighbourhood({3, 4.01}, 5));
    EXPECT_TRUE(s.IsPointInFinishNeighbourhood({13, 4}, 5));

    // Both ends at one point give a segment of zero length. Its tangent is the zero vector, so any
    // distance along it stays at (4, 4).
    PointEnd c({4, 4});
    s.Connect(c, c);
    EXPECT_EQ(s.TangentAt(0), (PointD{0, 0}));
    EXPECT_EQ(s.PointAt(7), (PointD{4, 4}));
    EXPECT_EQ(s.LengthAt({9, 9}), 0);
    EXPECT_TRUE(s.IsPointInNeighbourhood({5, 4}, 1));
}

}  // namespace
}  // namespace Tarnwell::Geometric::Connecting::Testing
