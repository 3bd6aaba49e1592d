/*
 * Drives the selection frame and the dragged copy of Renderer with simulated pointer events on a
 * fake panel and checks what their callbacks receive. A workflow starts when showSelectionFrame or
 * moveSelection is called with the press point, and it then shows itself as one more element in
 * the content. Moves update it until a release, a cancel or the disposal of its token ends it. The
 * tests compare the content's element count before and after to see that an ended workflow leaves
 * nothing behind.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Tarnwell.Diagrams.Controls/rendering/Renderer.h"
#include "Tarnwell.Diagrams.Controls/support/TestNodes.h"
#include "Tarnwell.Diagrams.Controls/windows/Windows.h"

namespace Tarnwell::Diagrams::Controls {
namespace {

using namespace Testing;
using namespace Rendering;

// Member order matters: panel is built on d, and the two references are taken from the finished
// panel.
struct WorkflowFixture : ::testing::Test {
    Diagram d;
    FakePanel panel{d};
    DiagramView& view = panel.DiagramView();
    DiagramContent& content = panel.DiagramContent();

    void Move(Point p, KeyModifiers mods = KeyModifiers::None) {
        panel.Pointer(view.PointerMoved(), p, 0, MouseButton::Left, mods);
    }
    void Release(Point p) { panel.Pointer(view.PointerReleased(), p); }
    void CancelByRightPress(Point p) { panel.Pointer(view.PointerPressed(), p, 1, MouseButton::Right); }
    // Tests compare this with a count read before the workflow starts, so elements that were
    // already there do not matter.
    std::size_t Overlays() const { return content.Count(); }
};

TEST_F(WorkflowFixture, TheFrameFollowsThePointerAndEndsWithOneReleaseLeavingNoOverlay) {
    panel.SetTransform({2, {0, 0}});
    std::vector<Rect> selected;
    int cancelled = 0;
    std::size_t before = Overlays();
    Events::Subscription frame = Renderer::showSelectionFrame(
        content, view, Windows::PointerReleased(view), Windows::PointerCancel(view),
        [&](const Rect& r) { selected.push_back(r); }, 50, 40, [&] { ++cancelled; });
    EXPECT_EQ(Overlays(), before + 1);
    EXPECT_EQ(view.PointerCapture(), &content);
    Move({80, 70});
    Move({20, 10});  // up and to the left of the press point
    auto hit = content.HitTest({20, 10});
    ASSERT_TRUE(hit);
    // The corners are put in order, so the size stays positive: from the press at (50, 40) to (20,
    // 10) the frame starts at (20, 10) and measures 50 - 20 = 30 by 40 - 10 = 30. The scale of 2
    // does not enter into it.
    EXPECT_EQ(std::get<RectangleShape>(hit->Element->Primitive()->Geometry).Bounds, (Rect{20, 10, 30, 30}));
    Release({20, 10});
    EXPECT_EQ(selected, (std::vector<Rect>{{20, 10, 30, 30}}));
    EXPECT_EQ(Overlays(), before);
    EXPECT_EQ(view.PointerCapture(), nullptr);
    // Nothing more after the end.
    Release({0, 0});
    CancelByRightPress({0, 0});
    // The token is still held here, so the silence comes from the ended workflow and not from a
    // disposed subscription.
    EXPECT_EQ(selected.size(), 1u);
    EXPECT_EQ(cancelled, 0);
}

TEST_F(WorkflowFixture, AReleaseAtThePressPointGivesAnEmptyFrameThere) {
    // The optional tells a callback that never ran from one that ran with an empty rectangle.
    std::optional<Rect> selected;
    Events::Subscription frame = Renderer::showSelectionFrame(
        content, view, Windows::PointerReleased(view), Windows::PointerCancel(view),
        [&](const Rect& r) { selected = r; }, 12, 34, [] {});
    Release({12, 34});
    EXPECT_EQ(selected, (Rect{12, 34, 0, 0}));
}

TEST_F(WorkflowFixture, ACancelledFrameCallsOnCancelOnly) {
    int selected = 0, cancelled = 0;
    std::size_t before = Overlays();
    Events::Subscription frame = Renderer::showSelectionFrame(
        content, view, Windows::PointerReleased(view), Windows::PointerCancel(view), [&](const Rect&) { ++selected; },
        0, 0, [&] { ++cancelled; });
    CancelByRightPress({5, 5});
    DiagramEventArgs lost;
    view.PointerCaptureLost().Raise(lost);
    // By now the frame has met a cancel, a lost capture and a release; only the first of them may
    // report.
    Release({5, 5});
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(Overlays(), before);
}

TEST_F(WorkflowFixture, TheDraggedCopyMovesInGridStepsAndGoesAwayWithItsDrawings) {
    auto n = MakeBox("n", {0, 0, 10, 10});
    auto m = MakeBox("m", {20, 0, 10, 10});
    std::vector<std::pair<double, double>> moves;
    int completed = 0;
    std::size_t before = Overlays();
    Events::Subscription drag = Renderer::moveSelection(
        {n->drawing.Render(), m->drawing.Render()}, content, view, Windows::PointerReleased(view),
        Windows::PointerCancel(view), 100, 100, [&](double dx, double dy) { moves.emplace_back(dx, dy); },
        [&] { ++completed; }, [] {});
    EXPECT_EQ(Overlays(), before + 1);
    // Offsets count from the press at (100, 100) and snap to steps of 5: (1, 2) gives (0, 0), (3,
    // 1) gives (5, 0) and (4, -1) gives (5, 0) again. The callback runs only when the offset
    // changes, so these three moves report once.
    Move({101, 102});  // still (0, 0) on the grid
    Move({103, 101});  // (5, 0)
    Move({104, 99});   // (5, 0) again
    // Alt turns the snapping off, so the exact offset (6, 13) is reported.
    Move({106, 113}, KeyModifiers::Alt);
    EXPECT_EQ(moves, (std::vector<std::pair<double, double>>{{5, 0}, {6, 13}}));
    // The copy is drawn where the offset puts it, above the content.
    EXPECT_EQ(content.PickProvider({27, 14}), m.get());
    Release({106, 113});
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Overlays(), before);
    EXPECT_EQ(content.PickProvider({27, 14}), nullptr);
}

TEST_F(WorkflowFixture, DisposingTheTokenEndsAWorkflowQuietly) {
    // The three callbacks share this counter, so zero at the end rules out a move, a completion
    // and a cancel alike.
    int calls = 0;
    std::size_t before = Overlays();
    {
        Events::Subscription drag = Renderer::moveSelection(
            {MakeBox("n", {0, 0, 10, 10})->drawing.Render()}, content, view, Windows::PointerReleased(view),
            Windows::PointerCancel(view), 0, 0, [&](double, double) { ++calls; }, [&] { ++calls; }, [&] { ++calls; });
    }
    EXPECT_EQ(Overlays(), before);
    Move({50, 50});
    Release({50, 50});
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(view.PointerCapture(), nullptr);
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Controls
