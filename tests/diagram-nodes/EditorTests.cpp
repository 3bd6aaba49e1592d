#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>

#include "Tarnwell.Diagrams.Controls/DiagramBroadcasting.h"
#include "Tarnwell.Diagrams.Controls/editor/DiagramToolbox.h"
#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "support/ConnectorKinds.h"
#include "support/LabelKinds.h"
#include "support/NodeKinds.h"

namespace Tarnwell::Testing {
namespace {

namespace Controls = Diagrams::Controls;
using Diagrams::Geometric::Point;
using Diagrams::Geometric::Rect;

// A shape node that comes 40 x 20.
class SizedShape final : public Nodes::ShapeNode {
public:
    SizedShape(std::string id, const Graphs::NodeFactory& factory) : ShapeNode(std::move(id), factory), kind_(factory) {}
    Graphs::NodeFactory& Factory() const override { return const_cast<Graphs::NodeFactory&>(kind_); }
    Diagrams::Geometric::Size DefaultSize() const override { return {40, 20}; }

private:
    const Graphs::NodeFactory& kind_;
};

class NoTicker final : public Controls::IScrollTicker {
public:
    void Start(std::chrono::milliseconds, std::function<void()>) override {}
    void Stop() override {}
};

// How many steps the log can undo, leaving it as it was.
int Steps(Actions::ActionLogger& log) {
    int n = 0;
    for (; log.CanUndo(); ++n) log.Undo();
    for (int i = 0; i < n; ++i) log.Redo();
    return n;
}

struct Editor {
    Editor() : editor(Controls::DiagramEditor::Create([] { return std::make_unique<NoTicker>(); })) {
        editor->setFrameShape(QFrame::NoFrame);
        editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor->resize(600, 400);
        editor->show();
        editor->Diagram().SetGraph(g);
        editor->SetTransform({1, {0, 0}});
        editor->SetVisibleDiagramCenter({300, 200});
        dispatch = Controls::DiagramBroadcasting::broadcastWithToolbox(toolbox, *editor);
    }
    ~Editor() {
        dispatch.Reset();
        editor.reset();
    }
    void Mouse(QEvent::Type type, Point p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        Point v = editor->Transform().Apply(p);
        QPointF at(v.X - editor->HorizontalOffset(), v.Y - editor->VerticalOffset());
        QMouseEvent e(type, at, editor->viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(editor->viewport(), &e);
    }
    void Enter() {
        QEnterEvent e(QPointF(300, 200), QPointF(300, 200), editor->viewport()->mapToGlobal(QPointF(300, 200)));
        QApplication::sendEvent(editor->viewport(), &e);
    }
    void Click(Point p) {
        Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    void Drag(Point from, Point to) {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    LogChain chain;
    std::shared_ptr<Graphs::LoggingGraph> g = chain.Graph();
    std::unique_ptr<Controls::DiagramEditor> editor;
    Controls::DiagramToolbox toolbox;
    Events::Subscription dispatch;
};

TEST(ShapeEditing, AShapeIsPlacedFromTheToolboxAndDraggedEachAsOneUndoStep) {
    static Kind<SizedShape> kind("Tests.SizedShape", {&ShapeBuilder(), &LabelBuilder()});
    Editor e;
    e.toolbox.SetFactory(&kind);
    e.Enter();
    e.Mouse(QEvent::MouseMove, {133, 117}, Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(e.g->Prototypes().Count(), 1u);
    e.Click({133, 117});
    ASSERT_EQ(e.g->Nodes().Count(), 1u);
    EXPECT_EQ(e.toolbox.Factory(), nullptr);
    auto shape = std::static_pointer_cast<SizedShape>(e.g->InternalNodes().ToVector()[0]);
    // The pointer sits three quarters into the shape, whose corner is on the grid.
    EXPECT_EQ(shape->GetRectangle(), (Rect{105, 100, 40, 20}));
    EXPECT_EQ(Steps(e.chain.log), 1);

    e.Drag({120, 110}, {143, 122});  // (23, 12) steps to (25, 10)
    EXPECT_TRUE(shape->IsSelected());
    EXPECT_EQ(shape->GetRectangle(), (Rect{130, 110, 40, 20}));
    EXPECT_EQ(Steps(e.chain.log), 2);
    e.chain.log.Undo();
    EXPECT_EQ(shape->GetRectangle(), (Rect{105, 100, 40, 20}));
    e.chain.log.Undo();
    EXPECT_EQ(e.g->Nodes().Count(), 0u);
}

// The pixels of the view drawn in the selection colour, wholly or in part: blue well above red,
// which neither the background nor a black outline comes near.
int SelectionPixels(Controls::DiagramEditor& editor) {
    const QImage image = editor.viewport()->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.blue() - c.red() > 60 && c.red() < 150;
        }
    }
    return n;
}

// A selected connector is drawn again in the selection colour wherever the view finds it: in view
// at once, and far from the view once scrolled there; it goes back to its own colour when it is
// no longer selected.
TEST(ConnectorSelection, ASelectedConnectorIsRecolouredWhereverTheViewFindsIt) {
    Editor e;
    auto arrowBetween = [&](Rect from, Rect to, const char* id) {
        auto a = LabelKind().Make(std::string(id) + "a"), b = LabelKind().Make(std::string(id) + "b");
        a->SetRectangle(from);
        b->SetRectangle(to);
        e.g->Nodes().AddRange({a, b});
        auto arrow = ArrowKind().Make(std::string(id) + "arrow");
        e.g->Nodes().Add(arrow);
        arrow->SetSourceNode(a.get());
        arrow->SetTargetNode(b.get());
        return arrow;
    };
    auto near = arrowBetween({60, 100, 40, 30}, {400, 100, 40, 30}, "near");
    auto far = arrowBetween({5060, 3100, 40, 30}, {5400, 3100, 40, 30}, "far");
    QApplication::processEvents();
    const int plain = SelectionPixels(*e.editor);
    e.g->SelectedNodes().AddRange({near, far});
    const int selected = SelectionPixels(*e.editor);
    EXPECT_GT(selected, plain + 100) << "the arrow in view, recoloured";
    e.editor->SetVisibleDiagramCenter({5250, 3115});
    EXPECT_GT(SelectionPixels(*e.editor), plain + 100) << "the arrow scrolled to, recoloured";
    e.g->SelectedNodes().Clear();
    EXPECT_EQ(SelectionPixels(*e.editor), plain);
    e.editor->SetVisibleDiagramCenter({300, 200});
    EXPECT_EQ(SelectionPixels(*e.editor), plain);
}

// A selected connector keeps its selection colour in a paint of any part of it: the middle
// alone, away from its ends, and the whole view while the pointer that selected it is down.
TEST(ConnectorSelection, ASelectedConnectorIsRecolouredInEveryPaintThatMeetsIt) {
    Editor e;
    auto a = LabelKind().Make("a"), b = LabelKind().Make("b");
    a->SetRectangle({60, 100, 40, 30});
    b->SetRectangle({500, 100, 40, 30});
    e.g->Nodes().AddRange({a, b});
    auto arrow = ArrowKind().Make("arrow");
    e.g->Nodes().Add(arrow);
    arrow->SetSourceNode(a.get());
    arrow->SetTargetNode(b.get());
    QApplication::processEvents();
    const int plain = SelectionPixels(*e.editor);
    e.Enter();
    e.Mouse(QEvent::MouseMove, {300, 115}, Qt::NoButton, Qt::NoButton);
    e.Mouse(QEvent::MouseButtonPress, {300, 115}, Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(e.g->SelectedNodes().Contains(*arrow));
    EXPECT_GT(SelectionPixels(*e.editor), plain + 100) << "pressed";
    e.Mouse(QEvent::MouseButtonRelease, {300, 115}, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    // The middle of the arrow alone, as a change of a node under it repaints it.
    auto middleRecoloured = [&] {
        const QRect middle(250, 95, 100, 40);
        QPixmap part(middle.size());
        part.fill(Qt::white);
        e.editor->viewport()->render(&part, QPoint(), QRegion(middle));
        const QImage image = part.toImage();
        int recoloured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                recoloured += c.blue() - c.red() > 60 && c.red() < 150;
            }
        return recoloured;
    };
    EXPECT_GT(middleRecoloured(), 50) << "the middle repainted";
    // The same with a large selection, the arrow among many nodes out of view.
    Graphs::NodeRange others;
    for (int i = 0; i < 100; ++i) {
        auto label = LabelKind().Make("far" + std::to_string(i));
        label->SetRectangle({3000.0 + 50 * i, 3000, 40, 30});
        others.push_back(label);
    }
    e.g->Nodes().AddRange(others);
    e.g->SelectedNodes().AddRange(others);
    QApplication::processEvents();
    EXPECT_GT(middleRecoloured(), 50) << "the middle repainted, among many selected";
}

// A label whose stored box is narrower than its text as this machine measures it (a file made
// with other fonts) shows its whole text from its first drawing, as every later one does.
TEST(LabelDrawing, ALabelEnteringTheDiagramIsDrawnWithItsMeasuredText) {
    Editor e;
    auto label = LabelKind().Make("narrow");
    label->GetLabelLayer().SetText("a label much wider than its box");
    label->SetRectangle({100, 100, 20, 15});
    e.g->Nodes().Add(label);
    QApplication::processEvents();
    const QImage first = e.editor->viewport()->grab().toImage();
    label->DiagramComponent().Invalidate();
    QApplication::processEvents();
    EXPECT_EQ(first, e.editor->viewport()->grab().toImage());
}

}  // namespace
}  // namespace Tarnwell::Testing
