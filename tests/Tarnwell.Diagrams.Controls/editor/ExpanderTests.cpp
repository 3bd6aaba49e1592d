/*
 * Checks scrolling a diagram while the left button is held near an edge of the view. The zone
 * function is tested alone, then DiagramExpanding over a fake panel, and last a real editor fed
 * with Qt events. A press starts tracking, a move into an edge band scrolls one step and starts a
 * ticker, and each tick repeats the step. Leaving the bands, a release or leaving the view stops
 * the ticker and aligns the panel once, so the tests read the centre, the tickers made and
 * running, and the alignment count together.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "Tarnwell.Diagrams.Controls/support/EditorSupport.h"

namespace Tarnwell::Diagrams::Controls {
namespace {

using namespace Testing;

TEST(Expanding, TheEdgeBandsAreFifteenPixelsWideAndTheStartWins) {
    struct Case {
        double position, size, zone;
    };
    // Both bands include their inner border: 15 and 585 of 600 still scroll, 15.5 and 584.5 do
    // not. Positions outside 0 to size give 0. In a view of size 20 the bands overlap, and 12 lies
    // in both, so the start band decides and the result is -15.
    for (Case c : std::vector<Case>{{15, 600, -15},
                                    {15.5, 600, 0},
                                    {0, 600, -15},
                                    {585, 600, 15},
                                    {584.5, 600, 0},
                                    {600, 600, 15},
                                    {-0.5, 600, 0},
                                    {600.5, 600, 0},
                                    {12, 20, -15}})
        EXPECT_EQ(DiagramExpanding::Zone(c.position, c.size), c.zone) << c.position << " of " << c.size;
}

// A 600 x 400 viewport scrolled to (100, 50), at zoom 2.
struct ExpandingFixture : ::testing::Test {
    ExpandingFixture() {
        panel.viewportWidth = 600;
        panel.viewportHeight = 400;
        panel.offsetX = 100;
        panel.offsetY = 50;
        panel.SetTransform({2, {0, 0}});
        panel.center = {500, 500};
        subscription = DiagramExpanding::start(panel, tickers.Factory());
    }
    // Pointer events at a viewport position.
    void At(RoutedEvent<DiagramMouseEventArgs>& channel, double x, double y, MouseButton buttons, MouseButton changed) {
        // The panel takes diagram points, so the scroll offset is added first and the zoom undone
        // after it: viewport (300, 200) becomes (400, 250) in the view and (200, 125) in the
        // diagram at zoom 2.
        panel.Pointer(channel, panel.Transform().InverseApply(x + panel.offsetX, y + panel.offsetY), 1, buttons,
                      KeyModifiers::None, changed);
    }
    void Press(double x, double y, MouseButton button = MouseButton::Left) {
        At(panel.DiagramView().PointerPressed(), x, y, button, button);
    }
    void Move(double x, double y) { At(panel.DiagramView().PointerMoved(), x, y, MouseButton::Left, MouseButton::None); }
    void Release(double x, double y) { At(panel.DiagramView().PointerReleased(), x, y, MouseButton::None, MouseButton::Left); }
    void Tick() { tickers.Tick(); }

    Diagram d;
    FakePanel panel{d};
    Tickers tickers;
    // Declared last so that it is destroyed first, while the panel and the tickers it was started
    // with still exist.
    Events::Subscription subscription;
};

TEST_F(ExpandingFixture, ANearEdgeScrollsEveryTickUntilThePointerLeavesTheBands) {
    Press(300, 200);
    Move(15, 200);
    ASSERT_EQ(tickers.made.size(), 1u);
    EXPECT_EQ(tickers.made[0]->period, std::chrono::milliseconds(150));
    EXPECT_EQ(panel.center, (Point{485, 500})) << "the first step comes at once: 2 x 15 pixels at zoom 2";
    Tick();
    EXPECT_EQ(panel.center, (Point{470, 500}));
    Move(590, 5);  // into the corner: both axes, the same clock
    Tick();
    // x 590 lies in the end band and y 5 in the start band, so one tick adds 15 to X and takes 15
    // from Y.
    EXPECT_EQ(panel.center, (Point{485, 485}));
    EXPECT_EQ(tickers.made.size(), 1u);
    EXPECT_EQ(panel.aligned, 0);
    Move(300, 200);
    EXPECT_EQ(tickers.running, 0);
    EXPECT_EQ(panel.aligned, 1);
    Tick();
    EXPECT_EQ(panel.center, (Point{485, 485}));
    // Back in a band: a new episode; the release ends it.
    Move(300, 395);
    EXPECT_EQ(tickers.made.size(), 2u);
    Release(300, 395);
    EXPECT_EQ(tickers.running, 0);
    EXPECT_EQ(panel.aligned, 2);
    Move(300, 395);
    EXPECT_EQ(tickers.made.size(), 2u) << "no tracking after the release";
}

TEST_F(ExpandingFixture, LeavingTheViewStopsAndOtherButtonsNeverTrack) {
    Press(300, 200);
    Move(5, 200);
    DiagramEventArgs exited;
    panel.DiagramView().PointerExited().Raise(exited);
    EXPECT_EQ(tickers.running, 0);
    EXPECT_EQ(panel.aligned, 1);
    Press(300, 200, MouseButton::Right);
    Move(5, 200);
    Release(5, 200);
    EXPECT_EQ(tickers.made.size(), 1u);
    EXPECT_EQ(panel.aligned, 1) << "nothing is posted without a running scroll";
}

TEST_F(ExpandingFixture, AStepIsThirtyPixelsWhateverTheZoom) {
    panel.SetTransform({0.5, {0, 0}});
    Press(300, 200);
    Move(300, 2);
    // 30 pixels at zoom 0.5 are 60 diagram units, so the first step takes Y from 500 to 440.
    EXPECT_EQ(panel.center, (Point{500, 440}));
}

TEST(Expanding, TheEditorScrollsWhileTheLeftButtonIsHeldNearAnEdge) {
    EditorHarness h;
    h.editor->SetVisibleDiagramCenter({500, 300});
    Point before = h.editor->VisibleDiagramCenter();
    h.MouseAt(QEvent::MouseButtonPress, {300, 200}, Qt::LeftButton, Qt::LeftButton);
    h.MouseAt(QEvent::MouseMove, {595, 200}, Qt::NoButton, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(h.tickers.made.size(), 1u);
    h.tickers.made[0]->Tick();
    // Two steps of 30 have run: one from the move itself and one from the single tick.
    EXPECT_EQ(h.editor->VisibleDiagramCenter().X, before.X + 60);
    h.MouseAt(QEvent::MouseButtonRelease, {595, 200}, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    EXPECT_EQ(h.tickers.running, 0);
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Controls
