#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "model/connecting/ConnectingArc.h"
#include "model/connecting/FakeEnds.h"

namespace Tarnwell::Geometric::Connecting::Testing {
namespace {

constexpr double Pi = std::numbers::pi;

PointD OnCircle(PointD c, double r, double degrees) {
    double a = degrees * Pi / 180;
    return {c.X + r * std::cos(a), c.Y + r * std::sin(a)};
}

struct ArcState {
    PointD start, end, center;
    double radius, startAngle, endAngle, sweep;
    bool minor;
    RectangleD bounds;
    bool operator==(const ArcState&) const = default;
};

ArcState StateOf(const ConnectingArc& a) {
    return {a.Start(), a.End(), a.Center(), a.Radius(), a.StartAngle(), a.EndAngle(), a.SweepAngle(), a.IsMinor(), a.Bounds()};
}

TEST(ConnectingArc, ThreePointsGiveTheCircleAndItsSignedSweep) {
    PointEnd s({0, 0}), e({20, 0});
    ConnectingArc arc;
    ASSERT_TRUE(arc.Connect(s, e, {10, 5}));
    EXPECT_EQ(arc.Center(), (PointD{10, -7.5}));
    EXPECT_EQ(arc.Radius(), 12.5);
    EXPECT_TRUE(arc.IsMinor());
    double half = std::atan2(10, 7.5);
    EXPECT_NEAR(arc.SweepAngle(), -2 * half, 1e-12);  // y grows downwards: through (10, 5)
    EXPECT_NEAR(arc.Length(), 12.5 * 2 * half, 1e-12);
    EXPECT_NEAR(arc.Median().X, 10, 1e-12);
    EXPECT_NEAR(arc.Median().Y, 5, 1e-12);
    EXPECT_EQ(arc.Bounds(), (RectangleD{-1, -1, 22, 7}));

    // A median beyond half the chord makes a major arc that bulges past three axis points.
    ASSERT_TRUE(arc.Connect(s, e, {10, 30}));
    EXPECT_FALSE(arc.IsMinor());
    EXPECT_GT(std::abs(arc.SweepAngle()), Pi);
    double r = arc.Radius();
    EXPECT_NEAR(arc.Bounds().X, 10 - r - 1, 1e-12);
    EXPECT_NEAR(arc.Bounds().Width, 2 * r + 2, 1e-12);
    EXPECT_NEAR(arc.Bounds().Y + arc.Bounds().Height, 30 + 1, 1e-12);
    EXPECT_EQ(arc.Bounds().Y, -1);

    // End points opposite each other leave no convex wedge: the half circle's sector is the
    // whole plane.
    ASSERT_TRUE(arc.Connect(s, e, {10, 10}));
    EXPECT_FALSE(arc.IsMinor());
    EXPECT_NEAR(std::abs(arc.SweepAngle()), Pi, 1e-12);
    EXPECT_TRUE(arc.IsPointInSector({10, -10}));
}

TEST(ConnectingArc, CollinearPointsAndHugeRadiiFail) {
    PointEnd s({0, 0}), e({20, 0});
    ConnectingArc arc;
    ASSERT_TRUE(arc.Connect(s, e, {10, 10}));
    ArcState before = StateOf(arc);
    PointEnd s2({5, 5}), e2({25, 25});
    EXPECT_FALSE(arc.Connect(s2, e2, {15, 15}));
    EXPECT_EQ(StateOf(arc), before);

    // A chord of 200 with the centre below it: the median is the top of the circle.
    auto through = [](double radius) {
        double below = std::sqrt(radius * radius - 100 * 100);
        return PointD{0, radius - below};
    };
    PointEnd a({-100, 0}), b({100, 0});
    EXPECT_FALSE(arc.Connect(a, b, through(10000.5)));
    EXPECT_TRUE(arc.Connect(a, b, through(9999)));
    EXPECT_NEAR(arc.Radius(), 9999, 1e-6);
}

TEST(ConnectingArc, PositionsAlongTheArc) {
    PointEnd s({0, 0}), e({20, 0});
    ConnectingArc arc;
    arc.Connect(s, e, OnCircle({10, 0}, 10, 80));
    ASSERT_NEAR(arc.Center().Y, 0, 1e-12);
    PointD quarter = arc.PointAt(10 * Pi / 2);
    EXPECT_NEAR(quarter.X, 10, 1e-12);
    EXPECT_NEAR(quarter.Y, 10, 1e-12);
    EXPECT_NEAR(arc.LengthAt({10, 10}), 10 * Pi / 2, 1e-12);
    EXPECT_NEAR(arc.LengthAt({20, 0}), 10 * Pi, 1e-12);
    // Before the start the position is negative; opposite the middle it stays within a turn.
    EXPECT_NEAR(arc.LengthAt(OnCircle({10, 0}, 10, 200)), -10 * Pi / 9, 1e-9);
    EXPECT_NEAR(arc.LengthAt({10, -10}), 10 * 3 * Pi / 2, 1e-9);
    PointD t = arc.TangentAt(0);
    EXPECT_NEAR(t.X, 0, 1e-12);
    EXPECT_NEAR(t.Y, 1, 1e-12);
    PointD n = arc.NormalAt(0);
    EXPECT_NEAR(n.X, -1, 1e-12);
    EXPECT_NEAR(n.Y, 0, 1e-12);

    EXPECT_TRUE(arc.IsPointInNeighbourhood({10, 12}, 2));
    EXPECT_FALSE(arc.IsPointInNeighbourhood({10, -10}, 2));  // on the circle, off the arc
    EXPECT_TRUE(arc.IsPointInNeighbourhood({-0.5, -1}, 2));  // near the start
    EXPECT_FALSE(arc.IsPointInNeighbourhood({10, 5}, 2));
}

TEST(ConnectingArc, ClippingAMinorArcKeepsItMinor) {
    RectangleEnd box({-20, -10, 40, 20});
    PointEnd e({200, 0});
    ConnectingArc arc;
    ASSERT_TRUE(arc.Connect(box, e, {100, 30}));
    EXPECT_TRUE(arc.IsMinor());
    EXPECT_NEAR(arc.Start().Y, 10, 1e-12);  // the arc dips through the bottom side
    EXPECT_NEAR(std::hypot(arc.Start().X - arc.Center().X, arc.Start().Y - arc.Center().Y), arc.Radius(), 1e-9);
}

// The circle about (60, 40) of radius 50 leaves the rectangle through its left side, comes
// back, leaves through the top, comes back and leaves for good through the right side.
TEST(ConnectingArc, RectangleClippingKeepsTheLastExitAndTurnsAMajorArcMinor) {
    PointD c{60, 40};
    RectangleEnd box({20, 0, 80, 180});  // centre (60, 90), the circle's lowest point
    PointEnd e(OnCircle(c, 50, -20));
    ConnectingArc arc;
    ASSERT_TRUE(arc.Connect(box, e, OnCircle(c, 50, 200)));
    EXPECT_NEAR(arc.Start().X, 100, 1e-9);
    EXPECT_NEAR(arc.Start().Y, 10, 1e-9);
    EXPECT_TRUE(arc.IsMinor());
    EXPECT_NEAR(arc.SweepAngle(), (-20 - std::atan2(-30, 40) * 180 / Pi) * Pi / 180, 1e-9);
}

TEST(ConnectingArc, SquareCircleEndsUseTheCircleRule) {
    CircleEnd round({-20, -20, 40, 40});
    PointEnd e({200, 0});
    ConnectingArc arc;
    ASSERT_TRUE(arc.Connect(round, e, {100, 40}));
    EXPECT_NEAR(std::hypot(arc.Start().X, arc.Start().Y), 20, 1e-9);
    EXPECT_NEAR(std::hypot(arc.Start().X - arc.Center().X, arc.Start().Y - arc.Center().Y), arc.Radius(), 1e-9);
    EXPECT_GT(arc.Start().X, 0);
}

// The clipped end must lie on the arc's circle, on the ellipse and on the unclipped arc, for
// ellipses down to near-circles whose quartic has enormous coefficients.
TEST(ConnectingArc, EllipticClippingLandsOnTheCircleAndTheEllipse) {
    struct Size {
        double a, b;
    };
    std::vector<Size> sizes = {{20, 10}, {10, 20}, {33.3, 7.7}};
    for (double diff : {1e-1, 1e-2, 1e-3}) {
        sizes.push_back({10, std::sqrt(100 - diff)});
        sizes.push_back({10, std::sqrt(100 + diff)});
        sizes.push_back({45.5, std::sqrt(45.5 * 45.5 - diff)});
    }
    const PointD offsets[] = {{200, 60}, {-150, 20}, {30, -180}, {0.5, 240}};
    const double bulges[] = {-160, -40, -4, 3, 40, 160};
    int clipped = 0;
    for (bool atStart : {true, false}) {
        for (const Size& size : sizes) {
            RectangleD r{100.3 - size.a, 50.7 - size.b, 2 * size.a, 2 * size.b};
            CircleEnd shape(r);
            PointD centre = shape.Center();
            for (PointD offset : offsets) {
                PointEnd other({centre.X + offset.X, centre.Y + offset.Y});
                double chord = std::hypot(offset.X, offset.Y);
                for (double bulge : bulges) {
                    PointD mid{centre.X + offset.X / 2 - offset.Y / chord * bulge,
                               centre.Y + offset.Y / 2 + offset.X / chord * bulge};
                    ConnectingArc plain, arc;
                    const IConnectableEntry& s = atStart ? static_cast<const IConnectableEntry&>(shape) : other;
                    const IConnectableEntry& e = atStart ? static_cast<const IConnectableEntry&>(other) : shape;
                    PointEnd sp(s.Center()), ep(e.Center());
                    ASSERT_TRUE(plain.Connect(sp, ep, mid));
                    ASSERT_TRUE(arc.Connect(s, e, mid));
                    PointD p = atStart ? arc.Start() : arc.End();
                    std::string where = "size " + std::to_string(size.a) + " x " + std::to_string(size.b) +
                                        " offset " + offset.ToString() + " bulge " + std::to_string(bulge) +
                                        (atStart ? " start" : " end");
                    ASSERT_FALSE(std::isnan(p.X) || std::isnan(p.Y)) << where;
                    double scale = 2 * std::max(size.a, size.b);
                    double onCircle = std::hypot(p.X - arc.Center().X, p.Y - arc.Center().Y) - arc.Radius();
                    EXPECT_LE(std::abs(onCircle), 1e-9 * scale) << where;
                    double ex = (p.X - centre.X) / size.a, ey = (p.Y - centre.Y) / size.b;
                    double onEllipse = (std::sqrt(ex * ex + ey * ey) - 1) * std::min(size.a, size.b);
                    EXPECT_LE(std::abs(onEllipse), 1e-9 * scale) << where;
                    EXPECT_TRUE(plain.IsPointInSector(p)) << where;
                    ++clipped;
                }
            }
        }
    }
    EXPECT_EQ(clipped, 2 * 12 * 4 * 6);
}

// Crossings at an ellipse's vertex give quartic roots at ±1, which rounding may push a hair
// beyond; the clip must still happen there.
TEST(ConnectingArc, CrossingsAtAnEllipseVertexAreKept) {
    for (double k : {-300.0, -35.0, -7.5, 7.5, 35.0, 300.0}) {
        for (PointD centre : {PointD{0, 0}, PointD{123.45, -67.89}, PointD{5000.1, 3000.7}}) {
            CircleEnd shape({centre.X - 20, centre.Y - 10, 40, 20});
            // A circle through the centre and the right vertex, centred on their bisector.
            PointD c{centre.X + 10, centre.Y + k};
            double r = std::hypot(10, k);
            PointD far = {c.X + (centre.X + 20 - c.X) * 3, c.Y + (centre.Y - c.Y) * 3};
            // Far along the ray through the vertex lies off the circle: take the circle point
            // just past the vertex instead.
            double a0 = std::atan2(-k, 10);
            double a1 = std::atan2(centre.Y - c.Y, centre.X - c.X);
            double step = std::remainder(a0 - a1, 2 * Pi);
            far = {c.X + r * std::cos(a0 + step), c.Y + r * std::sin(a0 + step)};
            PointD mid = {c.X + r * std::cos(a0), c.Y + r * std::sin(a0)};
            PointEnd other(far);
            ConnectingArc arc;
            ASSERT_TRUE(arc.Connect(shape, other, mid)) << k;
            EXPECT_NEAR(arc.Start().X, centre.X + 20, 1e-9) << k << " " << centre.ToString();
            EXPECT_NEAR(arc.Start().Y, centre.Y, 1e-6) << k << " " << centre.ToString();
        }
    }
}

}  // namespace
}  // namespace Tarnwell::Geometric::Connecting::Testing
