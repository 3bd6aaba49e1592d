/*
 * Checks the arithmetic under the panel without a window: DiagramTransform as a value that zooms,
 * maps and compares, and DiagramBounding, which joins the nodes' bounds with an additional
 * rectangle. The bounding tests log its three events in one trace, so they check the order of
 * events as well as their number.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Tarnwell.Diagrams.Controls/DiagramBounding.h"
#include "Tarnwell.Diagrams.Controls/DiagramTransform.h"
#include "Tarnwell.Diagrams.Controls/support/TestNodes.h"

namespace Tarnwell::Diagrams::Controls {
namespace {

using Geometric::Point;
using Geometric::Rect;
using Testing::FakeBounds;

struct Step {
    double from;
    double up;
    double down;
};

TEST(DiagramTransformTest, ZoomLadderStepsToTheNearerLevelInTheAskedDirection) {
    // Scales off the ladder go to the neighbouring level: 2.2 goes up to 2.5 and down to 2. Those
    // beyond its ends act as if limited first: 0.1 counts as 0.25, so up gives 0.3, and 10 counts
    // as 6, so down gives 4.
    const std::vector<Step> table = {
        {1, 1.25, 0.8},   {1.1, 1.25, 1},  {0.35, 0.4, 0.3}, {0.4, 0.5, 0.3}, {4, 6, 3},
        {5, 6, 4},        {6, 6, 4},       {0.1, 0.3, 0.25}, {0.25, 0.3, 0.25}, {10, 6, 4},
        {0.3, 0.4, 0.25}, {2.2, 2.5, 2},
    };
    for (const Step& s : table) {
        DiagramTransform t{s.from, {7, -3}};
        EXPECT_EQ(t.ScaleUp().Scale, s.up) << s.from;
        EXPECT_EQ(t.ScaleDown().Scale, s.down) << s.from;
        EXPECT_EQ(t.ScaleUp().Offset, t.Offset);
    }
    // An unchanged level gives the transform back as it was.
    DiagramTransform top{6, {1, 2}};
    EXPECT_EQ(top.ScaleUp(), top);
    DiagramTransform bottom{0.25, {1, 2}};
    EXPECT_EQ(bottom.ScaleDown(), bottom);
}

TEST(DiagramTransformTest, MapsBothWaysAndOrdersStructurally) {
    DiagramTransform t{2, {50, -20}};
    // Scale first, then subtract the offset: 10 * 2 - 50 = -30 and 5 * 2 + 20 = 30.
    EXPECT_EQ(t.Apply(10, 5), (Point{-30, 30}));
    for (double scale : {0.35, 1.0, 1.25, 3.0, 6.0}) {
        DiagramTransform u{scale, {13.7, -8.1}};
        Point p = u.InverseApply(u.Apply(123.456, -78.9));
        EXPECT_NEAR(p.X, 123.456, 1e-9);
        EXPECT_NEAR(p.Y, -78.9, 1e-9);
    }
    // The platform transform maps exactly as Apply does.
    Point viaCanvas = t.RenderTransform().Map(Point{10, 5});
    EXPECT_EQ(viaCanvas, t.Apply(10, 5));
    EXPECT_LT((DiagramTransform{1, {9, 9}}).CompareTo({2, {0, 0}}), 0);
    // Scale decides first, then the offset's X before its Y, so (0, 9) sorts before (1, 0).
    EXPECT_LT((DiagramTransform{1, {0, 9}}).CompareTo({1, {1, 0}}), 0);
    EXPECT_EQ((DiagramTransform{1, {0, 0}}).Hash(), (DiagramTransform{1, {0, 0}}).Hash());
}

struct BoundingFixture : ::testing::Test {
    BoundingFixture() {
        auto note = [this](const char* what) {
            return Events::Handler<Events::EventArgs>([this, what](Events::EventArgs&) { trace.push_back(what); });
        };
        bounding.BoundsChanged() += note("bounds");
        bounding.BasicBoundsChanged() += note("basic");
        bounding.AdditionalBoundsChanged() += note("additional");
    }
    // Declared before bounding, which is constructed from it.
    FakeBounds nodes;
    DiagramBounding bounding{nodes};
    std::vector<std::string> trace;
};

TEST_F(BoundingFixture, AZeroSizedAdditionalRectangleCountsAsNone) {
    EXPECT_EQ(bounding.Bounds(), (Rect{0, 0, 0, 0}));
    bounding.SetAdditionalBounds({100, 100, 0, 0});
    // Joining the empty rectangle as a point would have stretched the bounds to (100, 100). Its
    // own event is still raised, as the stored value changed; setting the same value again raises
    // none.
    EXPECT_EQ(bounding.Bounds(), (Rect{0, 0, 0, 0}));
    EXPECT_EQ(trace, (std::vector<std::string>{"additional"}));
    bounding.SetAdditionalBounds({100, 100, 0, 0});
    EXPECT_EQ(trace.size(), 1u);
}

TEST_F(BoundingFixture, AdditionalBoundsWidenTheNodesBoundsAndReportOnlyRealChanges) {
    nodes.Set({0, 0, 200, 100});
    EXPECT_EQ(trace, (std::vector<std::string>{"basic", "bounds"}));
    trace.clear();
    bounding.SetAdditionalBounds({10, 10, 20, 20});  // inside
    EXPECT_EQ(trace, (std::vector<std::string>{"additional"}));
    EXPECT_EQ(bounding.Bounds(), (Rect{0, 0, 200, 100}));
    trace.clear();
    bounding.SetAdditionalBounds({-50, 50, 20, 100});
    EXPECT_EQ(trace, (std::vector<std::string>{"additional", "bounds"}));
    // The union runs from -50 to 200 across and from 0 to 150 down, hence 250 x 150.
    EXPECT_EQ(bounding.Bounds(), (Rect{-50, 0, 250, 150}));
    trace.clear();
    // A change of the nodes is passed on every time, without comparing.
    nodes.Set({0, 0, 200, 100});
    EXPECT_EQ(trace, (std::vector<std::string>{"basic", "bounds"}));
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Controls
