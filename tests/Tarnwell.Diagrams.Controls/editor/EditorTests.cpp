#include <gtest/gtest.h>

#include <QApplication>
#include <stdexcept>

#include "Tarnwell.Diagrams.Controls/editor/DiagramToolbox.h"
#include "Tarnwell.Diagrams.Controls/support/EditorSupport.h"

namespace Tarnwell::Diagrams::Controls {
namespace {

using namespace Testing;

struct EditorFixture : ::testing::Test, EditorHarness {
    EditorFixture() { editor->Diagram().SetGraph(g); }

    // The drawings on the nodes' canvas: the node's own, then its selection marks.
    std::vector<const Rendering::CanvasElement*> Drawn() const { return Primitives(Basic()); }
    static bool IsSelectionMark(const Rendering::CanvasElement* e) {
        return e->ZIndex() % 10 == static_cast<int>(Rendering::RenderingZOrder::SelectionZOrder);
    }

    std::shared_ptr<Graphs::Graph> g = std::make_shared<Graphs::Graph>("g");
};

TEST(Editor, AFreshEditorHasNoGraphScaleOneTakesKeysAndCoversAPage) {
    EditorHarness h;
    DiagramEditor& e = *h.editor;
    EXPECT_EQ(e.Diagram().Graph(), nullptr);
    EXPECT_EQ(e.Diagram().Nodes().Count(), 0);
    EXPECT_EQ(e.Transform().Scale, 1);
    EXPECT_EQ(e.focusPolicy(), Qt::StrongFocus);
    EXPECT_GE(e.DiagramView().Width(), 1019);
    EXPECT_GE(e.DiagramView().Height(), 677);
}

TEST_F(EditorFixture, ASelectedNodeShowsItsDrawingFirstAndItsMarksSecond) {
    auto a = MakeBox("A", {10, 10, 40, 40});
    g->Nodes().Add(a);
    g->SelectedNodes().Add(a);
    auto shown = Drawn();
    ASSERT_EQ(shown.size(), 2u);
    const auto* drawing = IsSelectionMark(shown[0]) ? shown[1] : shown[0];
    const auto* marks = IsSelectionMark(shown[0]) ? shown[0] : shown[1];
    EXPECT_LT(drawing->Sequence(), marks->Sequence());
    g->SelectedNodes().Clear();
    EXPECT_EQ(Drawn().size(), 1u);
    g->Nodes().Remove(*a);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_TRUE(a->Tags().empty()) << "nothing of the editor stays on a node that left";
}

TEST_F(EditorFixture, AnInvalidationRebuildsTheDrawingAndThenTheMarksOfASelectedNode) {
    auto a = MakeBox("A", {10, 10, 40, 40});
    auto b = MakeBox("B", {100, 10, 40, 40});
    g->Nodes().AddRange({a, b});
    g->SelectedNodes().Add(b);
    auto sequenceOf = [this](bool marks, double x) {
        for (const auto* e : Drawn())
            if (IsSelectionMark(e) == marks && e->DrawnBounds().X < x + 5 && e->DrawnBounds().X > x - 5) return e->Sequence();
        return std::uint64_t{0};
    };
    std::uint64_t bMarks = sequenceOf(true, 100);
    a->drawing.Invalidate();
    EXPECT_EQ(Drawn().size(), 3u);
    EXPECT_EQ(sequenceOf(true, 100), bMarks) << "an unselected node's invalidation leaves the marks alone";
    b->drawing.Invalidate();
    EXPECT_EQ(Drawn().size(), 3u);
    EXPECT_GT(sequenceOf(false, 100), bMarks);
    EXPECT_GT(sequenceOf(true, 100), sequenceOf(false, 100));
}

TEST_F(EditorFixture, ANodeWhoseBoundsChangeIsDrawnAtItsNewPlace) {
    auto a = MakeBox("A", {10, 10, 40, 40});
    g->Nodes().Add(a);
    a->SetBox({300, 200, 40, 40});
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_EQ(std::get<Rendering::RectangleShape>(Drawn()[0]->Primitive()->Geometry).Bounds, (Rect{300, 200, 40, 40}));
    EXPECT_TRUE(editor->ConnectorsCollection().Contains(&a->geometry));
}

TEST_F(EditorFixture, PrototypesAreDrawnButTheirSelectionIsNot) {
    auto p = MakeBox("P", {10, 10, 40, 40});
    g->Prototypes().Add(p);
    EXPECT_EQ(Drawn().size(), 1u);
    g->SelectedPrototypes().Add(p);
    EXPECT_EQ(Drawn().size(), 1u);
    EXPECT_TRUE(editor->ConnectorsCollection().Contains(&p->geometry));
}

TEST_F(EditorFixture, TheEditorReportsPageLayoutChanges) {
    int changes = 0;
    editor->PageLayoutChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++changes; });
    g->Nodes().Add(MakeBox("A", {10, 10, 40, 40}));
    EXPECT_EQ(changes, 0);
    g->Nodes().Add(MakeBox("B", {1500, 10, 40, 40}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(editor->PagedBounding().PageLayout().GridColumns(), 2);
}

TEST_F(EditorFixture, AGraphThatOutlivesItsEditorKeepsNothingOfIt) {
    auto a = MakeBox("A", {10, 10, 40, 40});
    g->Nodes().Add(a);
    g->SelectedNodes().Add(a);
    editor.reset();
    EXPECT_TRUE(a->Tags().empty());
    a->drawing.Invalidate();
    a->SetBox({50, 50, 10, 10});
}

TEST(Toolbox, OnlyARealChangeOfTheFactoryIsReported) {
    DiagramToolbox toolbox;
    int changed = 0;
    toolbox.FactoryChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++changed; });
    Graphs::NodeFactory& box = MakeBox("x", {})->Factory();
    toolbox.SetFactory(&box);
    toolbox.SetFactory(&box);
    EXPECT_EQ(changed, 1);
    toolbox.SetFactoryCSharp(std::any());
    toolbox.SetFactoryCSharp(nullptr);
    EXPECT_EQ(changed, 2);
    toolbox.SetFactoryCSharp(&box);
    EXPECT_EQ(toolbox.FactoryCSharp(), &box);
    try {
        toolbox.SetFactoryCSharp(std::string("box"));
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Expected the node factory");
    }
    EXPECT_EQ(toolbox.Factory(), &box);
    EXPECT_EQ(changed, 3);
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Controls
