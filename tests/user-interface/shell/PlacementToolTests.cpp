/*
 * Drives the design toolbar with real mouse events and checks where each new node lands and what
 * each new connector joins. The use lambda picks a tool and plays press, drag and release in
 * diagram coordinates, and made then returns the nodes that have appeared since the last look. The
 * framed nodes come first because the connectors are drawn between them by index. The set of nodes
 * already seen is shared by all the steps, so made has to be called after each use.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <set>

#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "diagram-nodes/charts/ChartNode.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/nodes/LinkNode.h"
#include "diagram-nodes/nodes/TextNode.h"
#include "diagram-nodes/nodes/RectangleNode.h"
#include "shell/ShellFixture.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/shell/MainWindow.h"

namespace Tarnwell::UI::Projects {
namespace {

using ShellTesting::ShellTest;
using Diagrams::Geometric::Point;
using Diagrams::Geometric::Rect;
using Tool = Documents::DesignToolBar::Tool;

// The edges count as inside. A chart has its top-left corner exactly on the click, so a strict
// comparison would reject it.
bool Inside(const Rect& r, const Point& p) { return r.X <= p.X && p.X <= r.X + r.Width && r.Y <= p.Y && p.Y <= r.Y + r.Height; }

// Every tool of the design toolbar puts what it makes where the user clicks: a framed node under
// the click (a chart with its top-left corner there), a connector from the press to the release.
TEST_F(ShellTest, EveryToolPlacesItsNodeAtTheClick) {
    Diagrams::Models::RegisterModelKinds();
    form->Diagrams().CreateDiagram();
    // A fixed size large enough for the clicks used below, which go as far as 900 across and 470
    // down.
    form->Window().resize(1400, 900);
    form->Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form->Window()));
    Documents::DiagramPage* page = form->Diagrams().DiagramPageAt(0);
    ASSERT_NE(page, nullptr);
    Documents::DesignToolBar& bar = *page->DesignPage().ToolBar();
    Diagrams::Controls::DiagramEditor* editor = page->DesignPage().Editor();
    QWidget* view = editor->viewport();
    // Takes a point of the diagram, applies the editor's transform and subtracts the scroll
    // offsets to get a viewport position, so the test need not know how far the view has scrolled.
    // sendEvent delivers at once, so the effect is there when it returns.
    auto send = [&](QEvent::Type type, Point p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        auto v = editor->Transform().Apply(p);
        QPointF at(v.X - editor->HorizontalOffset(), v.Y - editor->VerticalOffset());
        QMouseEvent e(type, at, view->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    };
    // The button is clicked only when no factory is chosen; the last line clears the factory, so
    // the next call starts from the same state and picks its own tool.
    auto use = [&](Tool tool, Point from, Point to) {
        if (!bar.Toolbox()->Factory()) QTest::mouseClick(bar.Button(tool), Qt::LeftButton);
        send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // The extra unit keeps the pointer moving even for a plain click: from and to at (160,
        // 120) give a move to (160, 121) and then back.
        send(QEvent::MouseMove, {(from.X + to.X) / 2, (from.Y + to.Y) / 2 + 1}, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
        for (const auto& n : page->Graph()->InternalNodes().ToVector())
            if (auto* text = dynamic_cast<Diagrams::Nodes::TextNode*>(n.get()); text && text->LabelEditing()) text->CloseLabelBox();
        bar.Toolbox()->SetFactory(nullptr);
    };
    // Holds bare pointers for comparison only; the graph keeps the nodes.
    std::set<Diagrams::Graphs::Node*> seen;
    // What the last use made, of the given kind.
    auto made = [&](const char* kind) {
        std::vector<Diagrams::Graphs::Node*> out;
        for (const auto& n : page->Graph()->InternalNodes().ToVector()) {
            // The insert must come before the test of the kind. It marks each new node as seen, so
            // a node of another kind made along the way is not reported by a later call.
            if (seen.insert(n.get()).second && n->Factory().QualifiedName() == kind) out.push_back(n.get());
        }
        return out;
    };
    // Scale 1 and no shift, so a diagram unit is one pixel and the points below lie where their
    // numbers say.
    editor->SetTransform({1, {0, 0}});

    struct Framed {
        Tool tool;
        Point at;
    };
    // The order matters: the connectors use indexes 0 and 1 for the auxiliaries, 2 and 3 for the
    // stocks, 4 and 5 for the texts. The points are far enough apart for a node to be hit without
    // its neighbour.
    const Framed framed[] = {{Tool::Auxiliary, {160, 120}}, {Tool::Auxiliary, {420, 120}}, {Tool::Stock, {160, 320}},
                             {Tool::Stock, {420, 320}},     {Tool::Text, {700, 120}},       {Tool::Text, {900, 120}},
                             {Tool::Chart, {200, 470}}};
    std::vector<Diagrams::Graphs::Node*> placed;
    for (const Framed& f : framed) {
        ASSERT_TRUE(bar.Button(f.tool)->isEnabled()) << f.tool;
        use(f.tool, f.at, f.at);
        auto nodes = made(Documents::DesignToolBar::KindName(f.tool));
        ASSERT_EQ(nodes.size(), 1u) << f.tool;
        auto* node = dynamic_cast<Diagrams::Nodes::RectangleNode*>(nodes[0]);
        ASSERT_NE(node, nullptr) << f.tool;
        EXPECT_TRUE(Inside(node->GetRectangle(), f.at)) << f.tool << " " << node->GetRectangle().ToString();
        if (f.tool == Tool::Chart) {
            EXPECT_EQ(node->GetLocation(), f.at);
        }
        placed.push_back(node);
    }
    // Casts to a reference, so a node without a frame throws instead of giving a null pointer.
    auto centre = [](Diagrams::Graphs::Node* n) { return dynamic_cast<Diagrams::Nodes::RectangleNode&>(*n).GetRectangle().Center(); };

    // Connectors: from the node pressed on to the node released on.
    struct Joined {
        Tool tool;
        std::size_t from, to;
    };
    // The ends are compared as pointers with the placed nodes, so a connector that joins the wrong
    // node, or nothing, fails.
    for (const Joined& j : {Joined{Tool::Link, 0, 1}, Joined{Tool::Flow, 2, 3}, Joined{Tool::Arrow, 4, 5}}) {
        use(j.tool, centre(placed[j.from]), centre(placed[j.to]));
        auto nodes = made(Documents::DesignToolBar::KindName(j.tool));
        ASSERT_EQ(nodes.size(), 1u) << j.tool;
        auto* connector = dynamic_cast<Diagrams::Nodes::LinkNode*>(nodes[0]);
        ASSERT_NE(connector, nullptr) << j.tool;
        EXPECT_EQ(connector->SourceNode(), placed[j.from]) << j.tool;
        EXPECT_EQ(connector->TargetNode(), placed[j.to]) << j.tool;
    }

    // A reference goes where it is clicked too, and then asks for its variable.
    const Point at{700, 320};
    use(Tool::Reference, at, at);
    auto references = made(Documents::DesignToolBar::KindName(Tool::Reference));
    ASSERT_EQ(references.size(), 1u);
    auto* reference = dynamic_cast<Diagrams::Nodes::RectangleNode*>(references[0]);
    ASSERT_NE(reference, nullptr);
    EXPECT_TRUE(Inside(reference->GetRectangle(), at)) << reference->GetRectangle().ToString();
    form->Window().hide();
}

}  // namespace
}  // namespace Tarnwell::UI::Projects
