#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "Tarnwell.Diagrams.Controls/DiagramBroadcasting.h"
#include "Tarnwell.Diagrams.Controls/editor/DiagramToolbox.h"
#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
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

}  // namespace
}  // namespace Tarnwell::Testing
