/*
 * Tests drawing helpers and the state that a diagram component keeps for its node. The helpers are
 * checked as plain functions on tables of numbers: layer order, snapping to a grid and colour
 * conversion. The component tests set properties on boxes made by MakeBox and count the change
 * events, then follow the mouse capture state that all components share.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Tarnwell.Diagrams.Controls/primitives/ColorModule.h"
#include "Tarnwell.Diagrams.Controls/rendering/RenderingZOrder.h"
#include "Tarnwell.Diagrams.Controls/rendering/Stepper.h"
#include "Tarnwell.Diagrams.Controls/support/TestNodes.h"

namespace Tarnwell::Diagrams::Controls {
namespace {

using namespace Rendering;

// Each layer spans ten indices, so layer 2 with an order of 7 gives 27, still below the 30 where
// layer 3 starts. Negative layers work the same way: -10 + 4 = -6.
TEST(RenderingTest, ZIndexPutsEveryOrderOfALayerAboveTheLayersBelow) {
    EXPECT_EQ(RenderingZOrderModule::ZIndex(0, RenderingZOrder::BasicZOrder), 0);
    EXPECT_EQ(RenderingZOrderModule::ZIndex(2, RenderingZOrder::SelectionZOrder2), 27);
    EXPECT_EQ(RenderingZOrderModule::ZIndex(3, RenderingZOrder::BasicZOrder), 30);
    EXPECT_EQ(RenderingZOrderModule::ZIndex(-1, RenderingZOrder::ForegroundZOrder), -6);
    // A layer from a damaged file wraps instead of overflowing.
    EXPECT_EQ(RenderingZOrderModule::ZIndex(INT32_MAX, RenderingZOrder::BasicZOrder2), -9);
    EXPECT_EQ(ToString(RenderingZOrder::SelectionZOrder), "SelectionZOrder");
}

TEST(RenderingTest, StepsGoToTheGridWithHalvesToTheEvenMultipleUnlessAltIsHeld) {
    struct Case {
        double x;
        double stepped;
    };
    // The grid is 5 wide. 12.5 is 2.5 steps and goes to 2, giving 10, while 17.5 is 3.5 steps and
    // goes to 4, giving 20.
    const std::vector<Case> table = {{12.5, 10}, {17.5, 20}, {-7.5, -10}, {-12.5, -10}, {2.4, 0},
                                      {2.6, 5},   {7.5, 10},   {0, 0},      {123, 125},   {-2.6, -5}};
    PointerState plain, alt;
    alt.Modifiers = KeyModifiers::Alt;
    DiagramMouseEventArgs withoutAlt(plain, {}), withAlt(alt, {});
    for (const Case& c : table) {
        EXPECT_EQ(Stepper::StepDiscrete(c.x), c.stepped) << c.x;
        EXPECT_EQ(Stepper::Step(withoutAlt, c.x), c.stepped) << c.x;
        EXPECT_EQ(Stepper::Step(withAlt, c.x), c.x) << c.x;
    }
}

TEST(RenderingTest, ColoursConvertChannelByChannelWithRoundingAndClamping) {
    using Primitives::PlatformColor;
    using Primitives::ColorModule::ToPlatformColor;
    // The input has alpha last and the result has it first. 0.5 * 255 = 127.5 rounds up to 128.
    EXPECT_EQ(ToPlatformColor({1, 0.5, 0, 1}), (PlatformColor{255, 255, 128, 0}));
    // Channels above 1 become 255, while negative ones and NaN become 0. The alpha of 0.25 gives
    // 63.75, rounded to 64.
    EXPECT_EQ(ToPlatformColor({2, -1, std::nan(""), 0.25}), (PlatformColor{64, 255, 0, 0}));
    EXPECT_EQ(Primitives::ColorModule::Background(), (PlatformColor{255, 227, 240, 251}));
}

TEST(DiagramComponentTest, PropertiesReportOnlyRealChanges) {
    auto n = Testing::MakeBox("n", {0, 0, 1, 1});
    DiagramComponent& c = n->drawing;
    int cursor = 0, focus = 0, capture = 0;
    c.CursorChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++cursor; });
    c.FocusedChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++focus; });
    c.MouseCapturedChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++capture; });
    c.SetCursor(DiagramCursors::SizeNS);
    c.SetCursor(DiagramCursors::SizeNS);
    c.SetFocused(true);
    c.SetFocused(true);
    // The mouse is not captured to begin with, so this call changes nothing and must not be
    // counted.
    c.SetMouseCaptured(false);
    c.SetMouseCaptured(true);
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(focus, 1);
    EXPECT_EQ(capture, 1);
    // Clearing the cursor is a change like any other and raises the event again.
    c.SetCursor(std::nullopt);
    EXPECT_EQ(cursor, 2);
    EXPECT_FALSE(c.IsResizing());
    EXPECT_FALSE(c.IsConnected());
    EXPECT_FALSE(c.IsConnecting());
}

// Pointer events skip looking for a captured node while none holds the mouse; a node that goes
// away holding it must not leave that skip off, nor one released twice turn it on.
TEST(DiagramComponentTest, AnyMouseCapturedFollowsCaptureAndTheNodesLife) {
    // The answer is shared by all components in the process, so the test can only start from a
    // state where no earlier test left a capture behind.
    ASSERT_FALSE(DiagramComponent::AnyMouseCaptured());
    auto a = Testing::MakeBox("a", {0, 0, 1, 1});
    {
        auto b = Testing::MakeBox("b", {0, 0, 1, 1});
        b->drawing.SetMouseCaptured(true);
        a->drawing.SetMouseCaptured(true);
        a->drawing.SetMouseCaptured(false);
        // The second release must not be counted, or it would cancel out the capture that b still
        // holds.
        a->drawing.SetMouseCaptured(false);
        EXPECT_TRUE(DiagramComponent::AnyMouseCaptured());
    }
    EXPECT_FALSE(DiagramComponent::AnyMouseCaptured());
    a->drawing.SetMouseCaptured(true);
    // Destroying the node while it holds the mouse has to give up the capture, as no release call
    // will follow.
    a.reset();
    EXPECT_FALSE(DiagramComponent::AnyMouseCaptured());
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Controls
