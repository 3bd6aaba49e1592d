/*
 * Runs the diagram editor inside a live Qt application and observes it through painted images, the
 * primitives on the nodes' canvas and counters of how often a drawing was rendered. A changed node
 * is only marked; its drawing is renewed when the canvas is read, picked or painted, or by a
 * refresh posted to the event loop. When more than DiagramEditor::EagerRedraws nodes wait, the
 * refresh leaves those out of view for later. The redraw tests therefore depend on where
 * processEvents, grab and canvas reads stand between the changes and the checks. Other tests cover
 * hovering, hosted widgets, page layout, the opening position and the toolbox's factory.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

#include "Tarnwell.Diagrams.Controls/DiagramBroadcasting.h"
#include "Tarnwell.Diagrams.Controls/editor/DiagramToolbox.h"
#include "Tarnwell.Diagrams.Controls/panel/OverlayHost.h"
#include "Tarnwell.Diagrams.Controls/support/EditorSupport.h"

namespace Tarnwell::Diagrams::Controls {
namespace {

using namespace Testing;

struct EditorFixture : ::testing::Test, EditorHarness {
    EditorFixture() { editor->Diagram().SetGraph(g); }

    // The drawings on the nodes' canvas.
    std::vector<const Rendering::CanvasElement*> Drawn() const { return Primitives(Basic()); }

    // Shared with the editor once the constructor body has set it, so a test can destroy the
    // editor and go on using the graph.
    std::shared_ptr<Graphs::Graph> g = std::make_shared<Graphs::Graph>("g");
};

TEST(Editor, AFreshEditorHasNoGraphScaleOneTakesKeysAndCoversAPage) {
    EditorHarness h;
    DiagramEditor& e = *h.editor;
    EXPECT_EQ(e.Diagram().Graph(), nullptr);
    EXPECT_EQ(e.Diagram().Nodes().Count(), 0);
    EXPECT_EQ(e.Transform().Scale, 1);
    // StrongFocus accepts the keyboard focus by Tab as well as by click.
    EXPECT_EQ(e.focusPolicy(), Qt::StrongFocus);
    EXPECT_GE(e.DiagramView().Width(), 1019);
    EXPECT_GE(e.DiagramView().Height(), 677);
}

// The marks are drawn over the content, not kept on the nodes' canvas: a 6-pixel handle (a
// black square in a white rim) at each corner, whatever the zoom.
TEST_F(EditorFixture, SelectionHandlesKeepTheirSizeOnTheScreenAtEveryZoom) {
    auto a = MakeBox("A", {200, 150, 200, 200});
    a->look = Look::Ring;  // nothing drawn at the corners but the handles
    g->Nodes().Add(a);
    g->SelectedNodes().Add(a);
    // The selected node still has one primitive on the canvas, so the handles must be painted
    // elsewhere.
    EXPECT_EQ(Drawn().size(), 1u);
    for (double scale : {0.35, 1.0, 6.0}) {
        SCOPED_TRACE(scale);
        editor->SetTransform({scale, {0, 0}});
        // Puts the node's top-left corner in the middle of the view, so the handle is on screen at
        // each of the scales.
        editor->SetVisibleDiagramCenter({200, 150});
        // grab paints the widget at once, without the event loop, so the image shows the state set
        // just above.
        QImage image = editor->viewport()->grab().toImage();
        QPointF corner = At({200, 150});
        int y = static_cast<int>(std::lround(corner.y()));
        // Guards the pixel reads below, which start 12 pixels left of the corner.
        ASSERT_TRUE(image.rect().contains(static_cast<int>(corner.x()) - 12, y));
        int dark = 0, light = 0;
        // Reads one row of 25 pixels through the middle of the handle.
        for (int x = static_cast<int>(corner.x()) - 12; x <= static_cast<int>(corner.x()) + 12; ++x) {
            int gray = qGray(image.pixel(x, y));
            // The background (227, 240, 251) has a qGray of (227 * 11 + 240 * 16 + 251 * 5) / 32 =
            // 237, just under the upper limit, so it counts as neither dark nor light.
            if (gray < 40) ++dark;
            else if (gray > 240) ++light;
        }
        // Four dark pixels and one rim pixel on either side make up the 6-pixel handle. The same
        // numbers are expected at all three scales.
        EXPECT_EQ(dark, 4) << "the black inside of the handle";
        EXPECT_EQ(light, 2) << "its white rim";
    }
    g->SelectedNodes().Clear();
    QImage image = editor->viewport()->grab().toImage();
    QPointF corner = At({200, 150});
    // With the selection cleared, the black inside of the handle must be gone from the corner.
    EXPECT_GT(qGray(image.pixel(static_cast<int>(corner.x()), static_cast<int>(corner.y()))), 40);
    g->Nodes().Remove(*a);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_TRUE(a->Tags().empty()) << "nothing of the editor stays on a node that left";
}

// Changes mark the node; it is drawn again once, before the canvas is next read.
TEST_F(EditorFixture, ANodeChangedSeveralTimesIsRedrawnOnce) {
    auto a = MakeBox("A", {10, 10, 40, 40});
    auto b = MakeBox("B", {100, 10, 40, 40});
    g->Nodes().AddRange({a, b});
    g->SelectedNodes().Add(b);
    // Adding and selecting may already have rendered the nodes, so only the differences from here
    // on count.
    int aBefore = a->drawing.renders, bBefore = b->drawing.renders;
    b->drawing.Invalidate();
    b->SetBox({100, 20, 40, 40});
    b->drawing.Invalidate();
    EXPECT_EQ(b->drawing.renders, bBefore) << "nothing is drawn before it is needed";
    auto shown = Drawn();
    // Three changes cost one render, made when Drawn read the canvas. Node a was not marked and
    // stays as it was.
    EXPECT_EQ(b->drawing.renders, bBefore + 1);
    EXPECT_EQ(a->drawing.renders, aBefore);
    ASSERT_EQ(shown.size(), 2u);
    // The posted refresh finds nothing left to do.
    QApplication::processEvents();
    EXPECT_EQ(b->drawing.renders, bBefore + 1);
    a->drawing.Invalidate();
    QApplication::processEvents();
    EXPECT_EQ(a->drawing.renders, aBefore + 1) << "the event loop redraws without a reader";
}

// When many nodes change at once only the drawings in and near the view are made at once; the
// others are made when a pick or a paint reaches them, and never show where they were.
TEST_F(EditorFixture, AMassChangeRedrawsWhatIsSeenAndTheRestWhenReached) {
    std::vector<std::shared_ptr<BoxNode>> near, far;
    Graphs::NodeRange all;
    // Ten columns and four rows from (10, 10), 50 apart, so these nodes lie near the origin, where
    // the view is.
    for (int i = 0; i < 40; ++i) near.push_back(MakeBox(std::string("n").append(std::to_string(i)), {10.0 + (i % 10) * 50, 10.0 + (i / 10) * 50, 30, 30}));
    for (int i = 0; i < 100; ++i)
        far.push_back(MakeBox(std::string("f").append(std::to_string(i)), {6000.0 + (i % 10) * 55, 4000.0 + (i / 10) * 36, 30, 30}));
    for (auto& n : near) all.push_back(n);
    for (auto& n : far) all.push_back(n);
    // Without more nodes than this limit the refresh would redraw them all, and the test would
    // prove nothing.
    ASSERT_GT(far.size(), DiagramEditor::EagerRedraws);
    g->Nodes().AddRange(all);
    // Lets the redraws caused by adding the nodes finish before the counters are read.
    QApplication::processEvents();
    auto renders = [](const std::vector<std::shared_ptr<BoxNode>>& nodes) {
        std::vector<int> out;
        for (auto& n : nodes) out.push_back(n->drawing.renders);
        return out;
    };
    auto plus = [](std::vector<int> v, int d) {
        // Works on its own copy, so the counts from before stay usable for later checks.
        for (int& x : v) x += d;
        return v;
    };
    std::vector<int> nearBefore = renders(near), farBefore = renders(far);
    // Moving by 5 leaves old and new boxes overlapping except for a strip 5 wide at either side;
    // the probes below aim at those strips.
    for (auto& n : near) n->SetBox({n->box.X + 5, n->box.Y, 30, 30});
    for (auto& n : far) n->SetBox({n->box.X + 5, n->box.Y, 30, 30});
    QApplication::processEvents();
    EXPECT_EQ(renders(near), plus(nearBefore, 1));
    EXPECT_EQ(renders(far), farBefore);

    // A pick redraws what may lie under it first.
    Rect target = far[33]->box;
    // Node 33 now covers 6170 to 6200 across and covered 6165 to 6195 before. The pick at 6198
    // hits only the new place, so the right answer shows that the drawing was renewed before the
    // test for a hit.
    EXPECT_EQ(Basic().PickProvider({target.X + 28, target.Y + 15}), far[33].get());
    EXPECT_EQ(far[33]->drawing.renders, farBefore[33] + 1);
    EXPECT_EQ(far[0]->drawing.renders, farBefore[0]) << "far from the pick";
    EXPECT_EQ(far[99]->drawing.renders, farBefore[99]) << "far from the pick";

    // Scrolled there: every drawing is at its new place, none at its old one.
    editor->SetVisibleDiagramCenter({6270, 4180});
    QImage image = editor->viewport()->grab().toImage();
    // Plus one holds for node 33 as well: the pick had already renewed it, and the paint did not
    // do so again.
    EXPECT_EQ(renders(far), plus(farBefore, 1));
    const QColor background(227, 240, 251);
    for (auto& n : far) {
        // A box 30 wide at X was at X - 5 before. X + 27 lies only in the new box and X - 3 only
        // in the old one; the columns are 55 apart, so no neighbour covers X - 3.
        QPointF fresh = At({n->box.X + 27, n->box.Y + 15}), old = At({n->box.X - 3, n->box.Y + 15});
        ASSERT_TRUE(image.rect().contains(old.toPoint()) && image.rect().contains(fresh.toPoint())) << n->Id();
        EXPECT_NE(image.pixelColor(fresh.toPoint()), background) << n->Id();
        EXPECT_EQ(image.pixelColor(old.toPoint()), background) << n->Id();
    }
}

// A mass change draws at once only what the view shows: nodes just beside it are drawn when a
// scroll brings them in.
TEST_F(EditorFixture, AMassChangeLeavesTheNodesBesideTheViewForTheScroll) {
    // Lets the layout settle first, since the positions below are derived from the size and offset
    // of the view.
    QApplication::processEvents();
    // The distance on screen from the diagram's origin to the right edge of the view. At scale 1
    // it is also the diagram x of that edge.
    const double right = editor->viewport()->width() - At({0, 0}).x();
    std::vector<std::shared_ptr<BoxNode>> beside;
    Graphs::NodeRange all;
    for (int i = 0; i < 100; ++i) {
        // The nodes start 250 beyond the right edge, close enough for a short scroll to reach.
        // They overlap, 5 apart, so that all ten columns fit into the view afterwards.
        beside.push_back(MakeBox(std::string("b").append(std::to_string(i)),
                                 {right + 250 + (i % 10) * 5, 20.0 + (i / 10) * 50, 30, 30}));
        all.push_back(beside.back());
    }
    ASSERT_GT(beside.size(), DiagramEditor::EagerRedraws);
    g->Nodes().AddRange(all);
    QApplication::processEvents();
    std::vector<int> before;
    for (auto& n : beside) before.push_back(n->drawing.renders);
    for (auto& n : beside) n->SetBox({n->box.X + 5, n->box.Y, 30, 30});
    QApplication::processEvents();
    // Neither the posted refresh nor a paint of the unscrolled view may touch them.
    editor->viewport()->grab();
    for (std::size_t i = 0; i < beside.size(); ++i) EXPECT_EQ(beside[i]->drawing.renders, before[i]) << beside[i]->Id();
    // After the move the nodes reach from right + 255 to right + 330, so centring on right + 100
    // brings them in.
    editor->SetVisibleDiagramCenter({right + 100, 300});
    const QImage image = editor->viewport()->grab().toImage();
    for (std::size_t i = 0; i < beside.size(); ++i)
        EXPECT_EQ(beside[i]->drawing.renders, before[i] + 1) << beside[i]->Id();
    EXPECT_NE(image.pixelColor(At({beside[0]->box.X + 27, beside[0]->box.Y + 15}).toPoint()), QColor(227, 240, 251));
}

// Paints after a mass change far from the view find nothing to redraw, until a waiting node comes
// into the part already looked at: it is drawn there at the next paint.
TEST_F(EditorFixture, AWaitingNodeThatMovesIntoViewIsDrawnThere) {
    auto seen = MakeBox("seen", {10, 10, 30, 30});
    std::vector<std::shared_ptr<BoxNode>> far;
    Graphs::NodeRange all{seen};
    for (int i = 0; i < 100; ++i) {
        // Far enough out that neither the view nor its surroundings come near these nodes.
        far.push_back(MakeBox(std::string("f").append(std::to_string(i)), {20000.0 + (i % 10) * 55, 20000.0 + (i / 10) * 36, 30, 30}));
        all.push_back(far.back());
    }
    ASSERT_GT(far.size(), DiagramEditor::EagerRedraws);
    g->Nodes().AddRange(all);
    editor->SetVisibleDiagramCenter({300, 200});
    QApplication::processEvents();
    for (auto& n : far) n->SetBox({n->box.X + 5, n->box.Y, 30, 30});
    QApplication::processEvents();
    // After this paint the visible part counts as looked at; the test depends on a node entering
    // it later.
    editor->viewport()->grab();
    const int renders = far[7]->drawing.renders;
    editor->viewport()->grab();
    EXPECT_EQ(far[7]->drawing.renders, renders) << "nothing waiting reaches the view";
    // Brings one waiting node into the view without any scroll, so its new box alone has to get it
    // drawn.
    far[7]->SetBox({100, 80, 30, 30});
    const QImage image = editor->viewport()->grab().toImage();
    EXPECT_EQ(far[7]->drawing.renders, renders + 1);
    // (115, 95) is the middle of the new box.
    EXPECT_NE(image.pixelColor(At({115, 95}).toPoint()), QColor(227, 240, 251));
}

// Nodes that leave while they wait for their redraw stop counting, and the nodes that come
// after them are not redrawn on their account.
TEST_F(EditorFixture, NodesThatLeaveWhileWaitingNeitherCountNorPassTheirTurnOn) {
    // Both sets of nodes use the same places, so the new ones lie exactly where the departed ones
    // were waiting.
    auto place = [](int i) { return Rect{6000.0 + (i % 10) * 55, 4000.0 + (i / 10) * 36, 30, 30}; };
    std::vector<std::shared_ptr<BoxNode>> gone, fresh;
    Graphs::NodeRange first, second;
    for (int i = 0; i < 100; ++i) {
        gone.push_back(MakeBox(std::string("g").append(std::to_string(i)), place(i)));
        first.push_back(gone.back());
    }
    ASSERT_GT(gone.size(), DiagramEditor::EagerRedraws);
    g->Nodes().AddRange(first);
    QApplication::processEvents();
    // No events run between the moves and the removals, so the nodes leave while their redraws are
    // still due.
    for (auto& n : gone) n->SetBox({n->box.X + 5, n->box.Y, 30, 30});
    for (auto& n : gone) g->Nodes().Remove(*n);
    for (int i = 0; i < 100; ++i) {
        fresh.push_back(MakeBox(std::string("h").append(std::to_string(i)), place(i)));
        second.push_back(fresh.back());
    }
    g->Nodes().AddRange(second);
    std::vector<int> before;
    for (auto& n : fresh) before.push_back(n->drawing.renders);
    // Only this one node waits now. If the hundred departed ones still counted, the limit would be
    // exceeded and its redraw put off.
    fresh[5]->SetBox({fresh[5]->box.X + 5, fresh[5]->box.Y, 30, 30});
    QApplication::processEvents();
    EXPECT_EQ(fresh[5]->drawing.renders, before[5] + 1) << "a single waiting node is redrawn at once, out of view too";
    // Brings all the new nodes into view, where a mark inherited from a departed node would show
    // as an extra render.
    editor->SetVisibleDiagramCenter({6270, 4180});
    editor->viewport()->grab();
    for (std::size_t i = 0; i < fresh.size(); ++i)
        EXPECT_EQ(fresh[i]->drawing.renders, before[i] + (i == 5 ? 1 : 0)) << fresh[i]->Id();
}

// The document area follows the node under the pointer through the editor.
TEST_F(EditorFixture, TheEditorReportsTheNodeUnderThePointer) {
    auto a = MakeBox("A", {10, 10, 40, 40});
    auto b = MakeBox("B", {100, 10, 40, 40});
    g->Nodes().AddRange({a, b});
    Events::Subscription dispatch = DiagramBroadcasting::broadcast(*editor);
    std::vector<std::string> seen;
    // No node is written as "-", so entering A from empty space reads "-" + ">" + "A", that is
    // "->A".
    auto name = [](IDiagramNode* n) { return n ? dynamic_cast<Graphs::Node*>(n)->Id() : std::string("-"); };
    editor->HoverChanged() += Events::Handler<HoverChangedEventArgs>(
        [&](HoverChangedEventArgs& e) { seen.push_back(name(e.OldNode()) + ">" + name(e.NewNode())); });
    Enter();
    Move({20, 20}, Qt::NoButton);
    // Still inside A, so nothing is reported.
    Move({25, 25}, Qt::NoButton);
    // Goes straight from A to B and gives one report that names both, with no empty step between
    // them.
    Move({120, 30}, Qt::NoButton);
    Move({300, 300}, Qt::NoButton);
    Move({110, 20}, Qt::NoButton);
    // Leaving the view ends the hover over B just as a move to empty space does.
    Leave();
    EXPECT_EQ(seen, (std::vector<std::string>{"->A", "A>B", "B>-", "->B", "B>-"}));
    // Stops the dispatch while seen and name, which the handler refers to, still exist; as later
    // locals they would be destroyed before dispatch.
    dispatch.Reset();
}

// A plain widget with a scroll bar along its bottom.
class PanelContent final : public Platform::WidgetContent {
public:
    // The new widget belongs to its Qt parent. The two pointers kept here own nothing and serve
    // only to let a test reach the widgets; they are null until this has run.
    QWidget* CreateWidget(QWidget* parent) override {
        auto* w = new QWidget(parent);
        bar = new QScrollBar(Qt::Horizontal, w);
        bar->setGeometry(0, 30, 40, 10);
        widget = w;
        return w;
    }
    QWidget* widget = nullptr;
    QScrollBar* bar = nullptr;
};

// A hosted widget lies over its rectangle at every zoom and passes the pointer to the
// diagram: a click on it selects the node under it, a click on its scroll bar does not.
TEST_F(EditorFixture, AClickInAHostedWidgetSelectsTheNodeUnderIt) {
    auto a = MakeBox("A", {50, 50, 200, 100});
    g->Nodes().Add(a);
    Events::Subscription dispatch = DiagramBroadcasting::broadcast(*editor);
    auto content = std::make_shared<PanelContent>();
    // The rectangle is in diagram coordinates and lies wholly inside A, so a click passed through
    // the widget can only meet that node.
    std::shared_ptr<IOverlay> overlay = editor->OpenOverlay({{60, 60, 100, 50}, content});
    ASSERT_TRUE(overlay && overlay->IsOpen());
    QWidget* w = content->widget;
    EXPECT_EQ(w->parentWidget(), editor->viewport());
    EXPECT_EQ(w->geometry().topLeft(), At({60, 60}).toPoint());
    EXPECT_EQ(w->width(), 100);

    // The middle of the bar is (20, 35) in the widget and (80, 95) in the diagram, which is also
    // over A. The node staying unselected shows that the bar kept the click. This has to come
    // before the click that does select.
    QTest::mouseClick(content->bar, Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_FALSE(a->IsSelected()) << "the scroll bar keeps its clicks";
    // Above and to the right of the bar; it maps to (110, 70) in the diagram.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_TRUE(a->IsSelected());

    editor->SetTransform({2, {0, 0}});
    EXPECT_EQ(w->geometry().topLeft(), At({60, 60}).toPoint());
    // The bounds are still 100 wide in the diagram, which makes 200 pixels at scale 2.
    EXPECT_EQ(w->width(), 200);
    overlay->SetBounds({80, 60, 50, 50});
    EXPECT_EQ(w->geometry().topLeft(), At({80, 60}).toPoint());
    // 50 diagram units at scale 2 are 100 pixels, and the open widget follows its new bounds at
    // once.
    EXPECT_EQ(w->width(), 100);
    overlay->Close();
    EXPECT_FALSE(overlay->IsOpen());
    dispatch.Reset();
}

TEST_F(EditorFixture, ANodeWhoseBoundsChangeIsDrawnAtItsNewPlace) {
    auto a = MakeBox("A", {10, 10, 40, 40});
    g->Nodes().Add(a);
    a->SetBox({300, 200, 40, 40});
    // One primitive only: the drawing at the new place replaced the old one.
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_EQ(std::get<Rendering::RectangleShape>(Drawn()[0]->Primitive()->Geometry).Bounds, (Rect{300, 200, 40, 40}));
    // The collection is looked up by the address of the node's own geometry, which stays
    // registered through the move.
    EXPECT_TRUE(editor->ConnectorsCollection().Contains(&a->geometry));
}

TEST_F(EditorFixture, PrototypesAreDrawnButTheirSelectionIsNot) {
    auto p = MakeBox("P", {10, 10, 40, 40});
    g->Prototypes().Add(p);
    EXPECT_EQ(Drawn().size(), 1u);
    g->SelectedPrototypes().Add(p);
    EXPECT_EQ(Drawn().size(), 1u);
    // Prototypes offer their connectors just as nodes do.
    EXPECT_TRUE(editor->ConnectorsCollection().Contains(&p->geometry));
}

TEST_F(EditorFixture, TheEditorReportsPageLayoutChanges) {
    int changes = 0;
    editor->PageLayoutChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++changes; });
    g->Nodes().Add(MakeBox("A", {10, 10, 40, 40}));
    // A fits on the page that is there already, so the layout stays the same.
    EXPECT_EQ(changes, 0);
    g->Nodes().Add(MakeBox("B", {1500, 10, 40, 40}));
    // B reaches from 1500 to 1540, past the first page, so a second column is added and reported
    // once.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(editor->PagedBounding().PageLayout().GridColumns(), 2);
}

TEST_F(EditorFixture, AGraphThatOutlivesItsEditorKeepsNothingOfIt) {
    auto a = MakeBox("A", {10, 10, 40, 40});
    g->Nodes().Add(a);
    g->SelectedNodes().Add(a);
    // Destroys the editor while the graph and its selected node live on.
    editor.reset();
    EXPECT_TRUE(a->Tags().empty());
    // Nothing is checked after these two changes; they are here to run whatever handlers are left
    // on the node. One that still pointed to the destroyed editor would be called now.
    a->drawing.Invalidate();
    a->SetBox({50, 50, 10, 10});
}

TEST(Toolbox, OnlyARealChangeOfTheFactoryIsReported) {
    DiagramToolbox toolbox;
    int changed = 0;
    toolbox.FactoryChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++changed; });
    // The test compares only the address of this factory.
    Graphs::NodeFactory& box = MakeBox("x", {})->Factory();
    toolbox.SetFactory(&box);
    toolbox.SetFactory(&box);
    EXPECT_EQ(changed, 1);
    // An empty any and one that holds nullptr both mean no factory, so the first clears it and the
    // second changes nothing: two reports so far.
    toolbox.SetFactoryCSharp(std::any());
    toolbox.SetFactoryCSharp(nullptr);
    EXPECT_EQ(changed, 2);
    toolbox.SetFactoryCSharp(&box);
    EXPECT_EQ(toolbox.FactoryCSharp(), &box);
    try {
        // A value of another type is refused before anything is stored, so the factory stays and
        // no fourth report comes.
        toolbox.SetFactoryCSharp(std::string("box"));
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Expected the node factory");
    }
    EXPECT_EQ(toolbox.Factory(), &box);
    EXPECT_EQ(changed, 3);
}

// Opened the way a document tab opens it (laid out in a hidden page, shown later, its graph
// given before or after), the editor shows the top-left corner of its pages.
TEST(Editor, OpensAtTheTopLeftOfItsPages) {
    // The content rectangle is the extent of all nodes together: A stands in its top-left corner
    // and B in its bottom-right one. The order in which they are added must not decide where the
    // view opens.
    struct Case {
        const char* name;
        bool graphBeforeShow;
        Rect content;
        bool bottomRightFirst;
    };
    for (Case c : {Case{"graph first", true, {100, 100, 3000, 2500}, false},
                   Case{"graph later", false, {100, 100, 3000, 2500}, false},
                   Case{"bottom-right node added first", true, {100, 100, 3000, 2500}, true},
                   Case{"graph later, bottom-right first", false, {100, 100, 3000, 2500}, true},
                   Case{"left of and above the origin", true, {-1500, -1200, 3000, 2500}, false}}) {
        SCOPED_TRACE(c.name);
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        // Released because adding it to the layout makes the page its parent, and the page then
        // deletes it.
        DiagramEditor* editor = DiagramEditor::Create().release();
        layout->addWidget(editor);
        auto g = std::make_shared<Graphs::Graph>("g");
        auto a = MakeBox("A", {c.content.X, c.content.Y, 40, 40});
        // B ends at the far corner: for an extent of 3000 by 2500 from (100, 100) it stands at
        // (3060, 2560).
        auto b = MakeBox("B", {c.content.X + c.content.Width - 40, c.content.Y + c.content.Height - 40, 40, 40});
        if (c.graphBeforeShow) editor->Diagram().SetGraph(g);
        g->Nodes().Add(c.bottomRightFirst ? b : a);
        g->Nodes().Add(c.bottomRightFirst ? a : b);
        page.resize(900, 600);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        // The late case sets a graph that already has its nodes on an editor that is laid out and
        // visible.
        if (!c.graphBeforeShow) editor->Diagram().SetGraph(g);
        QApplication::processEvents();
        // The pages have to be larger than the view both ways; otherwise the scroll bars could
        // only be at 0 and the checks below would hold by themselves.
        ASSERT_GT(editor->DiagramView().Height(), editor->ViewportHeight());
        ASSERT_GT(editor->DiagramView().Width(), editor->ViewportWidth());
        EXPECT_EQ(editor->verticalScrollBar()->value(), 0);
        EXPECT_EQ(editor->horizontalScrollBar()->value(), 0);
        EXPECT_EQ(editor->VerticalOffset(), 0);
        EXPECT_EQ(editor->HorizontalOffset(), 0);
        Rect pages = editor->PagedBounding().Bounds();
        // The view's own origin is the corner of the pages, which is not the diagram's origin when
        // content lies left of or above it.
        EXPECT_EQ(editor->Transform().InverseApply(0, 0), (Point{pages.X, pages.Y}));
        // Scrolled by hand, the view stays where it is across hiding, showing and growth.
        editor->verticalScrollBar()->setValue(300);
        editor->hide();
        editor->show();
        // C lies 2000 beyond the top-left corner, so the pages grow on the side where the offsets
        // start. The scroll bar's value may change for that, but not the part of the diagram in
        // view.
        g->Nodes().Add(MakeBox("C", {c.content.X - 2000, c.content.Y - 2000, 40, 40}));
        QApplication::processEvents();
        // pages was read before the growth, so this expects the old corner plus the 300 scrolled
        // plus half the height of the view.
        EXPECT_NEAR(editor->VisibleDiagramCenter().Y, pages.Y + 300 + editor->ViewportHeight() / 2, 1);
        editor->Diagram().SetGraph(nullptr);
    }
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Controls
