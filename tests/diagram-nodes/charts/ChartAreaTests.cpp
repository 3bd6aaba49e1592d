#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "Tarnwell.Diagrams.Controls/DiagramBroadcasting.h"
#include "Tarnwell.Diagrams.Controls/editor/DiagramToolbox.h"
#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "Tarnwell.Diagrams.Controls/panel/OverlayHost.h"
#include "Tarnwell.Diagrams/graphs/NodeRegistry.h"
#include "diagram-nodes/charts/ChartTesting.h"
#include "diagram-nodes/charts/view/ChartAreaWidget.h"

// The chart area: a widget over the diagram editor, under the chart node's header.
namespace Tarnwell::Testing {
namespace {

using Diagrams::Geometric::Point;
using Providers = ::Simulation::Quendel::Experiments::Iterations::ProviderList<::Simulation::Quendel::Experiments::ExperimentWriter>;

class NoTicker final : public Diagrams::Controls::IScrollTicker {
public:
    void Start(std::chrono::milliseconds, std::function<void()>) override {}
    void Stop() override {}
};

// A chart diagram shown in a real diagram editor at scale 1.
struct ShownChart : ChartDiagram {
    ShownChart() {
        Diagrams::Charts::View::RegisterChartArea();
        editor = Diagrams::Controls::DiagramEditor::Create([] { return std::make_unique<NoTicker>(); });
        editor->setFrameShape(QFrame::NoFrame);
        editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor->resize(800, 600);
        editor->show();
        editor->Diagram().SetGraph(g);
        editor->SetTransform({1, {0, 0}});
        editor->SetVisibleDiagramCenter({400, 300});
    }
    ~ShownChart() { editor.reset(); }
    QWidget* HostWidget(Diagrams::Charts::ChartNode& chart) {
        auto* host = dynamic_cast<Diagrams::Controls::Platform::OverlayHost*>(chart.ChartHost().get());
        return host ? host->Widget() : nullptr;
    }
    // A mouse event on the deepest widget at the diagram point.
    void Mouse(QWidget* top, QEvent::Type type, Point p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        Point v = editor->Transform().Apply(p);
        QPoint inViewport(static_cast<int>(v.X - editor->HorizontalOffset()), static_cast<int>(v.Y - editor->VerticalOffset()));
        QPoint local = top->mapFrom(editor->viewport(), inViewport);
        QWidget* target = top->childAt(local);
        if (!target) target = top;
        QPointF at = target->mapFrom(top, QPointF(local));
        QMouseEvent e(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
    std::unique_ptr<Diagrams::Controls::DiagramEditor> editor;
};

TEST(ChartNodeTest, TheChartAreaIsHostedUnderTheHeaderAndEachRunGetsANewEmptyOne) {
    ShownChart s;
    auto chart = s.Chart(100, 50);
    ASSERT_NE(chart->GetDiagramPanel(), nullptr);
    ASSERT_TRUE(chart->ChartPanel());
    ASSERT_TRUE(chart->ChartHost());
    QWidget* host = s.HostWidget(*chart);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->geometry(), QRect(100, 57, 500, 373));
    EXPECT_EQ(host->focusPolicy(), Qt::NoFocus);

    int changes = 0;
    chart->ChartChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++changes; });
    auto before = chart->ChartPanel();
    Providers list;
    chart->AddExperimentProviders(list);
    EXPECT_EQ(changes, 2);
    EXPECT_NE(chart->ChartPanel(), before);
    QWidget* fresh = s.HostWidget(*chart);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, host);
    auto* area = qobject_cast<QScrollArea*>(fresh);
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->widget()->children().isEmpty());

    // The area follows the node.
    chart->SetLocation({150, 60});
    EXPECT_EQ(fresh->geometry(), QRect(150, 67, 500, 373));
    // Taken out of the graph, the node lets go of its area.
    chart->SetAttached(false);
    EXPECT_FALSE(chart->ChartPanel());
}

TEST(ChartNodeTest, APressInsideTheChartAreaSelectsTheNodeAndADragThereMovesIt) {
    ShownChart s;
    auto chart = s.Chart(100, 50);
    QWidget* host = s.HostWidget(*chart);
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(chart->IsSelected());
    s.Mouse(host, QEvent::MouseButtonPress, {300, 250}, Qt::LeftButton, Qt::LeftButton);
    s.Mouse(host, QEvent::MouseButtonRelease, {300, 250}, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(chart->IsSelected());

    s.Mouse(host, QEvent::MouseButtonPress, {300, 250}, Qt::LeftButton, Qt::LeftButton);
    s.Mouse(host, QEvent::MouseMove, {340, 280}, Qt::NoButton, Qt::LeftButton);
    s.Mouse(host, QEvent::MouseButtonRelease, {340, 280}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(chart->GetLocation(), (Point{140, 80}));
    // The area went along.
    EXPECT_EQ(s.HostWidget(*chart)->geometry(), QRect(140, 87, 500, 373));
}

TEST(ChartNodeTest, TheChartToolPlacesAChartNodeWithItsArea) {
    ShownChart s;
    Diagrams::Controls::DiagramToolbox toolbox;
    Events::Subscription dispatch = Diagrams::Controls::DiagramBroadcasting::broadcastWithToolbox(toolbox, *s.editor);
    toolbox.SetFactory(Diagrams::Graphs::NodeRegistry::Find("Tarnwell.Graphs.Graph").get());
    auto at = [&](QEvent::Type type, Point p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QPointF v(p.X - s.editor->HorizontalOffset(), p.Y - s.editor->VerticalOffset());
        QMouseEvent e(type, v, s.editor->viewport()->mapToGlobal(v), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(s.editor->viewport(), &e);
    };
    QEnterEvent enter(QPointF(300, 200), QPointF(300, 200), s.editor->viewport()->mapToGlobal(QPointF(300, 200)));
    QApplication::sendEvent(s.editor->viewport(), &enter);
    at(QEvent::MouseMove, {300, 200}, Qt::NoButton, Qt::NoButton);
    at(QEvent::MouseButtonPress, {300, 200}, Qt::LeftButton, Qt::LeftButton);
    at(QEvent::MouseButtonRelease, {300, 200}, Qt::LeftButton, Qt::NoButton);
    auto nodes = s.g->InternalNodes().ToVector();
    ASSERT_EQ(nodes.size(), 1u);
    auto* chart = dynamic_cast<Charts::GraphNodeEntity*>(nodes[0].get());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetSize(), (Diagrams::Geometric::Size{500, 380}));
    QWidget* host = s.HostWidget(*chart);
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(host->geometry().topLeft(), QPoint(static_cast<int>(chart->Left()), static_cast<int>(chart->Top()) + 7));
    dispatch.Reset();
}

}  // namespace
}  // namespace Tarnwell::Testing
