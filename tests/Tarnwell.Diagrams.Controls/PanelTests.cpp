/*
 * Drives a real DiagramPanel in a shown 400 x 300 window and checks how it maps between diagram
 * coordinates and view pixels for painting, pointer input, scrolling and text boxes. The fixture's
 * tests change the extent through a FakeBounds that the panel holds by pointer, then read the
 * outcome from an event counter, from subscriptions on the DiagramView or from grabbed pixels. Two
 * tests attach the DiagramBroadcasting dispatch, so that Qt mouse events travel on to the nodes.
 * Others feed NaN, huge coordinates or throwing handlers and expect the panel to keep working.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <limits>
#include <vector>

#include "Tarnwell.Diagrams.Controls/DiagramBroadcasting.h"
#include "Tarnwell.Diagrams.Controls/panel/DiagramPanel.h"
#include "Tarnwell.Diagrams.Controls/support/TestNodes.h"

namespace Tarnwell::Diagrams::Controls {
namespace {

using namespace Testing;

// The 1000 x 800 bounds exceed the window, so at scale 1 the view can scroll both ways.
struct PanelFixture : ::testing::Test {
    PanelFixture() {
        bounds.bounds = {0, 0, 1000, 800};
        panel = std::make_unique<DiagramPanel>(diagram, &bounds);
        panel->resize(400, 300);
        panel->show();
        (void)QTest::qWaitForWindowExposed(panel.get());
        panel->TransformChanged() += Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { ++transformChanged; });
        // Set raises the change event even for an equal rectangle, so the panel takes in the
        // bounds again now that its window is up. The counter is already attached and may move
        // here, which is why tests compare transformChanged with an earlier reading, not with
        // zero.
        bounds.Set(bounds.bounds);
    }
    QWidget* Viewport() const { return panel->viewport(); }
    QImage Grab() const { return Viewport()->grab().toImage(); }

    // Must stay declared before the panel, which holds a pointer to it: members are destroyed in
    // reverse order, so the panel goes first.
    FakeBounds bounds;
    std::shared_ptr<Diagram> diagram = std::make_shared<Diagram>();
    std::unique_ptr<DiagramPanel> panel;
    int transformChanged = 0;
};

TEST_F(PanelFixture, TheScaleIsLimitedAndEveryWriteThatIsNotTheSameTransformIsReported) {
    struct Case {
        double asked;
        double stored;
    };
    // The limits are 0.35 and 6. The second 10 finds 6 already stored and stores 6 again, yet it
    // counts as a change, because the asked transform is compared before it is limited. The same
    // holds for 0.25 after 0.1.
    for (Case c : std::vector<Case>{{10, 6}, {10, 6}, {0.1, 0.35}, {0.25, 0.35}, {1.25, 1.25}}) {
        int before = transformChanged;
        panel->SetTransform({c.asked, {0, 0}});
        EXPECT_EQ(panel->Transform().Scale, c.stored) << c.asked;
        EXPECT_EQ(transformChanged, before + 1) << c.asked;
    }
    int before = transformChanged;
    // Writing back the stored transform itself is the one case that raises nothing.
    panel->SetTransform(panel->Transform());
    EXPECT_EQ(transformChanged, before);
    // The asked offset is ignored: the view's origin is the bounds' top-left corner.
    panel->SetTransform({1, {50, 50}});
    EXPECT_EQ(panel->Transform().Offset, (Point{0, 0}));
}

TEST_F(PanelFixture, TheViewIsTheScaledBoundsWithTheirCornerAtTheOrigin) {
    bounds.Set({-100, -50, 400, 300});
    panel->SetTransform({2, {0, 0}});
    EXPECT_EQ(panel->DiagramView().Width(), 800);
    EXPECT_EQ(panel->DiagramView().Height(), 600);
    EXPECT_EQ(panel->Transform().Apply(-100, -50), (Point{0, 0}));
    // The offset is the bounds' corner in scaled units, (-100 * 2, -50 * 2), and Apply subtracts
    // it: -100 * 2 + 200 = 0.
    EXPECT_EQ(panel->Transform().Offset, (Point{-200, -100}));
    // The scroll bars mirror the offsets over the view's extent.
    EXPECT_EQ(panel->horizontalScrollBar()->maximum(), 800 - panel->viewport()->width());
}

TEST_F(PanelFixture, PointerPositionsArriveInDiagramCoordinates) {
    panel->SetTransform({2, {0, 0}});
    // Half the viewport, taken back to diagram units, is the centre that puts both scroll offsets
    // at 0. The position expected below is then just the pixel divided by the scale: (100, 60) / 2
    // = (50, 30).
    panel->SetVisibleDiagramCenter(panel->Transform().InverseApply(panel->ViewportWidth() / 2, panel->ViewportHeight() / 2));
    ASSERT_EQ(panel->HorizontalOffset(), 0);
    ASSERT_EQ(panel->VerticalOffset(), 0);
    std::vector<Point> seen;
    auto s = panel->DiagramView().PointerPressed().Subscribe([&](DiagramMouseEventArgs& e) { seen.push_back(e.Position()); });
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, QPoint(100, 60));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, QPoint(100, 60));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (Point{50, 30}));
}

TEST_F(PanelFixture, ZoomingAndGrowingTheBoundsKeepTheVisibleCentre) {
    panel->SetVisibleDiagramCenter({500, 400});
    EXPECT_EQ(panel->VisibleDiagramCenter(), (Point{500, 400}));
    panel->SetTransform(panel->Transform().ScaleUp());
    EXPECT_NEAR(panel->VisibleDiagramCenter().X, 500, 1);
    EXPECT_NEAR(panel->VisibleDiagramCenter().Y, 400, 1);
    int before = transformChanged;
    // The corner moves from (0, 0) to (-300, -200), so the transform's offset changes and is
    // reported once. The scroll offsets have to move along with it, or the content would jump.
    bounds.Set({-300, -200, 1300, 1000});  // grows to the left and up
    EXPECT_EQ(transformChanged, before + 1);
    EXPECT_NEAR(panel->VisibleDiagramCenter().X, 500, 1);
    EXPECT_NEAR(panel->VisibleDiagramCenter().Y, 400, 1);
    before = transformChanged;
    // The corner stays put and just the extent grows, so the offset, and with it the transform, is
    // the same as before.
    bounds.Set({-300, -200, 1500, 1200});  // grows to the right and down: no transform change
    EXPECT_EQ(transformChanged, before);
    EXPECT_NEAR(panel->VisibleDiagramCenter().X, 500, 1);
}

TEST_F(PanelFixture, AViewSmallerThanTheViewportIsCentred) {
    bounds.Set({0, 0, 100, 1000});
    panel->AlignVisibleDiagram();
    // The offset is negative here: in a viewport 380 wide it would be (100 - 380) / 2 = -140,
    // leaving 140 pixels free on each side. The height of 1000 still exceeds the viewport, so the
    // vertical offset stays at 0 or above.
    EXPECT_EQ(panel->HorizontalOffset(), (100 - panel->ViewportWidth()) / 2);
    EXPECT_GE(panel->VerticalOffset(), 0);
    EXPECT_EQ(panel->VisibleDiagramCenter().X, 50);
}

TEST_F(PanelFixture, PaintsTheBackgroundAndTheDrawingsUnderTheTransform) {
    auto box = MakeBox("n", {10, 10, 40, 40});
    Rendering::Disposable shown = box->drawing.Render().Show(panel->DiagramContent().BasicContent());
    panel->SetTransform({2, {0, 0}});
    // At scale 2 this centre is (200, 150) in view pixels, half the window's size, so the view
    // rests at or close to its top-left corner and the sampled pixels fall where expected.
    panel->SetVisibleDiagramCenter({100, 75});
    QImage image = Grab();
    EXPECT_EQ(image.pixelColor(5, 5), QColor(227, 240, 251));
    EXPECT_EQ(image.pixelColor(60, 60), QColor(255, 255, 255));  // inside the white box at (20..100)
    shown.Dispose();
    QApplication::processEvents();
    EXPECT_EQ(Grab().pixelColor(60, 60), QColor(227, 240, 251));
}

TEST_F(PanelFixture, ThirdPressesOfATripleClickAreCountedAndCursorsMapToThePlatform) {
    std::vector<int> counts;
    auto s = panel->DiagramView().PointerPressed().Subscribe([&](DiagramMouseEventArgs& e) { counts.push_back(e.ClickCount()); });
    QWidget* vp = Viewport();
    QPointF at(20, 20);
    // Events are built by hand because the click count depends on their timestamps. Qt has no
    // triple-click event: the third press arrives as a plain press, and the panel has to recognise
    // it by its closeness to the double click.
    auto send = [&](QEvent::Type type, ulong time) {
        QMouseEvent e(type, at, vp->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        e.setTimestamp(time);
        QApplication::sendEvent(vp, &e);
    };
    send(QEvent::MouseButtonPress, 1000);
    send(QEvent::MouseButtonRelease, 1010);
    send(QEvent::MouseButtonDblClick, 1100);
    send(QEvent::MouseButtonRelease, 1110);
    send(QEvent::MouseButtonPress, 1200);
    send(QEvent::MouseButtonRelease, 1210);
    // This press comes 7800 ms after the previous one, so counting starts again at 1. It is not
    // released, so the button is still down when the window is deactivated below.
    send(QEvent::MouseButtonPress, 9000);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 1}));

    panel->DiagramView().SetCursor(DiagramCursors::TopLeftCorner);
    EXPECT_EQ(vp->cursor().shape(), Qt::SizeFDiagCursor);
    panel->DiagramView().SetCursor(DiagramCursors::BottomLeftCorner);
    EXPECT_EQ(vp->cursor().shape(), Qt::SizeBDiagCursor);
    // No cursor means that the viewport's own cursor is unset, not replaced by an arrow, so Qt
    // falls back to the parent's.
    panel->DiagramView().SetCursor(std::nullopt);
    EXPECT_FALSE(vp->testAttribute(Qt::WA_SetCursor));

    // The window going inactive takes the pointer capture away.
    int lost = 0;
    auto l = panel->DiagramView().PointerCaptureLost().Subscribe([&](DiagramEventArgs&) { ++lost; });
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(panel.get(), &deactivate);
    EXPECT_EQ(lost, 1);
}

TEST_F(PanelFixture, KeysReachTheTunnelFirstAndAConsumedKeyGoesNoFurther) {
    std::vector<std::string> seen;
    // The handler sees keys before the focused editor does. X is left unhandled and goes on to be
    // typed; Escape is marked handled and stops here.
    auto s = panel->DiagramView().KeyDown().Subscribe(
        [&](DiagramKeyEventArgs& e) {
            seen.push_back(e.Key() == DiagramKey::Escape ? "escape" : "other");
            if (e.Key() == DiagramKey::Escape) e.Handled = true;
        },
        true);
    auto box = panel->OpenTextBox({{10, 10, 100, 20}, "abc", "Inter", 13, Rendering::TextAlignment::Left});
    auto* host = dynamic_cast<QObject*>(box.get());
    ASSERT_NE(host, nullptr);
    QPlainTextEdit* edit = panel->viewport()->findChild<QPlainTextEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_X);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(seen, (std::vector<std::string>{"other", "escape"}));
    // The new box has its caret at the start, so the x lands before the old text.
    EXPECT_EQ(box->Text(), "xabc");
    box->Close();
    EXPECT_FALSE(box->IsOpen());
    // With the box closed, a key sent to the panel itself still reaches the same subscription.
    QTest::keyClick(panel.get(), Qt::Key_Escape);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(PanelFixture, TheTextBoxLiesOverItsRectangleAndFollowsScrollAndZoom) {
    auto box = panel->OpenTextBox({{100, 50, 80, 20}, "abc", "Inter", 13, Rendering::TextAlignment::Center});
    QPlainTextEdit* edit = panel->viewport()->findChild<QPlainTextEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->geometry(), QRect(100, 50, 80, 20));
    int keyUps = 0;
    box->KeyUp() += Events::Handler<DiagramKeyEventArgs>([&](DiagramKeyEventArgs& e) {
        if (e.Key() == DiagramKey::Enter) ++keyUps;
    });
    QTest::keyRelease(edit, Qt::Key_Return);
    EXPECT_EQ(keyUps, 1);
    panel->SetTransform({2, {0, 0}});
    panel->SetVisibleDiagramCenter({200, 100});
    Point topLeft = panel->Transform().Apply(100, 50);
    // The expected corner is the view position less the scroll offsets, cut to whole pixels; the
    // 80 x 20 size doubles with the scale.
    EXPECT_EQ(edit->geometry(), QRect(static_cast<int>(topLeft.X - panel->HorizontalOffset()),
                                      static_cast<int>(topLeft.Y - panel->VerticalOffset()), 160, 40));
}

TEST_F(PanelFixture, NodesAtDamagedPositionsLeaveThePanelUsable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // These cover NaN in positions and sizes, and sizes that overflow once scaled: 1e308 * 6 is
    // beyond the range of a double and becomes infinite.
    for (Rect damaged : {Rect{nan, nan, 10, 10}, Rect{0, 0, 1e300, 1e300}, Rect{-1e300, 5, 1e300, 1e308},
                         Rect{nan, 0, nan, nan}}) {
        bounds.Set(damaged);
        for (double scale : {0.35, 1.0, 6.0}) {
            panel->SetTransform({scale, {0, 0}});
            EXPECT_TRUE(std::isfinite(panel->Transform().Offset.X));
            EXPECT_TRUE(std::isfinite(panel->HorizontalOffset()));
            // This also rejects NaN, since comparing NaN with <= gives false.
            EXPECT_LE(panel->DiagramView().Width(), DiagramPanel::MaxViewExtent);
            panel->SetVisibleDiagramCenter({nan, 1e300});
            panel->AlignVisibleDiagram();
            EXPECT_FALSE(Grab().isNull());
        }
    }
    // A sound diagram afterwards shows as usual.
    bounds.Set({0, 0, 1000, 800});
    panel->SetTransform({1, {0, 0}});
    EXPECT_EQ(panel->DiagramView().Width(), 1000);
}

TEST(PanelTest, ADiagramWithNodesAtDamagedPositionsShowsAndTakesInput) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto diagram = std::make_shared<Diagram>();
    auto g = std::make_shared<Graphs::Graph>("g");
    diagram->SetGraph(g);
    std::vector<std::string> trace;
    auto sound = MakeBox("sound", {10, 10, 40, 40}, 0, &trace);
    auto far = MakeBox("far", {1e300, 1e300, 1e300, 1e300}, 0, &trace);
    auto lost = MakeBox("lost", {nan, nan, 10, 10}, 0, &trace);
    auto wide = MakeBox("wide", {-1e308, -1e308, 1e308, 1e308}, 0, &trace, Look::Diagonal);
    g->Nodes().AddRange({sound, far, lost, wide});
    // No bounds object is passed, so the panel has to work out the extent from the diagram itself,
    // damaged nodes included.
    DiagramPanel panel(diagram);
    panel.resize(300, 200);
    panel.show();
    std::vector<Rendering::Disposable> shown;
    for (auto& n : {sound, far, lost, wide}) shown.push_back(n->drawing.Render().Show(panel.DiagramContent().BasicContent()));
    Events::Subscription dispatch = DiagramBroadcasting::broadcast(panel);
    for (double scale : {0.35, 1.0, 6.0}) {
        panel.SetTransform({scale, {0, 0}});
        EXPECT_TRUE(std::isfinite(panel.HorizontalOffset()) && std::isfinite(panel.VerticalOffset()));
        EXPECT_LE(panel.DiagramView().Width(), DiagramPanel::MaxViewExtent);
        EXPECT_FALSE(panel.viewport()->grab().isNull());
        QTest::mouseMove(panel.viewport(), QPoint(150, 100));
        QTest::mouseClick(panel.viewport(), Qt::LeftButton, {}, QPoint(150, 100));
    }
    // The graph is taken away while the panel and the dispatch are still alive, so letting go of
    // the damaged nodes is exercised too.
    diagram->SetGraph(nullptr);
}

TEST_F(PanelFixture, ExceptionsFromHandlersStopAtTheEventLoop) {
    auto s = panel->DiagramView().PointerMoved().Subscribe([](DiagramMouseEventArgs&) { throw std::runtime_error("boom"); });
    // sendEvent delivers synchronously, so an exception escaping the panel would surface right
    // here.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), Viewport()->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    EXPECT_NO_THROW(QApplication::sendEvent(Viewport(), &move));
    bool ran = false;
    panel->Post([&] {
        // Set before the throw, so the test can tell a contained exception from a callback that
        // did not run.
        ran = true;
        throw std::runtime_error("posted");
    });
    EXPECT_NO_THROW(QApplication::processEvents());
    EXPECT_TRUE(ran);
}

TEST_F(PanelFixture, TheDispatchRunsOverTheRealPanel) {
    auto g = std::make_shared<Graphs::Graph>("g");
    diagram->SetGraph(g);
    std::vector<std::string> trace;
    auto n = MakeBox("n", {10, 10, 40, 40}, 0, &trace);
    g->Nodes().Add(n);
    Rendering::Disposable shown = n->drawing.Render().Show(panel->DiagramContent().BasicContent());
    Events::Subscription dispatch = DiagramBroadcasting::broadcast(*panel);
    panel->SetVisibleDiagramCenter({200, 150});
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    // The click is reported between down and up, as the release raises it before the up.
    EXPECT_EQ(trace, (std::vector<std::string>{"n.down", "n.click", "n.up"}));
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Controls
