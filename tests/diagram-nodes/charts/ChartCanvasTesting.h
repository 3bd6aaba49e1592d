/*
 * Drives a chart diagram through a live editor widget, so that tests exercise the same event and
 * paint path as a user. ShownChart builds the editor around the graph of its base, connects the
 * toolbox to it and sets a view; its input helpers turn diagram points into viewport points and
 * send Qt events there, while Grab and At read back what was painted. A QApplication has to exist
 * before a ShownChart is created, as Qt requires for widgets.
 */
#pragma once
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <cmath>
#include <memory>

#include "Tarnwell.Diagrams.Controls/DiagramBroadcasting.h"
#include "Tarnwell.Diagrams.Controls/editor/DiagramToolbox.h"
#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "diagram-nodes/charts/ChartTesting.h"
#include "diagram-nodes/charts/view/ChartAreaView.h"
#include "Tarnwell.Diagrams/ids/Id.h"
#include "diagram-nodes/layers/SharedValues.h"
#include "diagram-nodes/nodes/ShapeNode.h"
#include "diagram-nodes/support/NodeKinds.h"

// A chart diagram in a real diagram editor on the offscreen platform: pointer input sent to its
// viewport in diagram coordinates, and the viewport's pixels read at diagram points.
namespace Tarnwell::Testing::ChartCanvas {

using Diagrams::Geometric::Point;
using Diagrams::Geometric::Rect;
namespace P = ::Simulation::Quendel::Experiments::Presentation;

// Drops the callback, so no timed scrolling moves the view under a test's coordinates.
class NoTicker final : public Diagrams::Controls::IScrollTicker {
public:
    void Start(std::chrono::milliseconds, std::function<void()>) override {}
    void Stop() override {}
};

// A filled, unbordered shape node on a geometric layer of its own choosing.
class LayerBox final : public Diagrams::Nodes::ShapeNode {
public:
    LayerBox(std::string id, const Diagrams::Graphs::NodeFactory& factory) : ShapeNode(std::move(id), factory), kind_(factory) {}
    // The reference is stored as const but the interface asks for a mutable one. The factory has
    // to outlive the node, which the static in LayerBoxKind does.
    Diagrams::Graphs::NodeFactory& Factory() const override { return const_cast<Diagrams::Graphs::NodeFactory&>(kind_); }
    // Read when a box creates its geometric component, so it has to hold the wanted layer by then.
    // The component keeps its own copy, and later changes don't affect it.
    static inline std::int32_t NextZ = 2;

protected:
    class Geometric final : public ShapeNode::SubGeometricComponent {
    public:
        Geometric(ShapeNode& node, std::int32_t z) : SubGeometricComponent(node), z_(z) {}
        std::int32_t DefaultZ() const override { return z_; }

    private:
        std::int32_t z_;
    };
    std::unique_ptr<Diagrams::Components::GeometricComponent> CreateGeometricComponent() override {
        return std::make_unique<Geometric>(*this, NextZ);
    }

private:
    const Diagrams::Graphs::NodeFactory& kind_;
};

inline Kind<LayerBox>& LayerBoxKind() {
    // Built on first use and, the function being inline, shared by all sources that include this
    // header.
    static Kind<LayerBox> kind("Tests.LayerBox", {&ShapeBuilder()});
    return kind;
}

struct ShownChart : ChartDiagram {
    explicit ShownChart(int width = 800, int height = 600) {
        Diagrams::Charts::View::RegisterChartArea();
        editor = Diagrams::Controls::DiagramEditor::Create([] { return std::make_unique<NoTicker>(); });
        // Without a frame or scroll bars the viewport fills the whole widget, so its size is the
        // width and height asked for.
        editor->setFrameShape(QFrame::NoFrame);
        editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        editor->resize(width, height);
        editor->show();
        editor->Diagram().SetGraph(g);
        dispatch = Diagrams::Controls::DiagramBroadcasting::broadcastWithToolbox(toolbox, *editor);
        // At scale 1 with the centre at half the size, diagram and viewport coordinates coincide:
        // for 800 by 600, (400, 300) is the middle.
        View(1, {width / 2.0, height / 2.0});
    }
    // The subscription ties the toolbox to the editor, so it goes first. The editor goes next,
    // ahead of the toolbox and the graph; plain member order would destroy the toolbox before it.
    ~ShownChart() {
        dispatch.Reset();
        editor.reset();
    }

    // A box on geometric layer z, filled with the colour.
    std::shared_ptr<LayerBox> Box(std::int32_t z, const Rect& r, const Diagrams::Primitives::Color& fill) {
        LayerBox::NextZ = z;
        auto box = LayerBoxKind().Make(Diagrams::Ids::Id::Gen());
        box->SetRectangle(r);
        box->GetShapeLayer().SetFilled(true);
        box->GetShapeLayer().SetFillColor(Layers::Own(fill));
        g->Nodes().Add(box);
        return box;
    }
    // Shows the content in the chart's area, as a renderer's posted action does.
    static void Fill(Charts::ChartNode& chart, const P::PanelContent& content) { chart.ChartPanel()->ResultPanel()->ReplaceChildren(content); }

    void View(double scale, const Point& centre) {
        // The scale is set before the centre, because the scroll offset that centres a point
        // depends on it.
        editor->SetTransform({scale, {0, 0}});
        editor->SetVisibleDiagramCenter(centre);
    }
    QPointF ViewportPoint(const Point& p) const {
        // Scaling comes first and the scroll offset is then taken off: at scale 2 and offset 100,
        // x = 80 becomes 160 and then 60.
        Point v = editor->Transform().Apply(p);
        return {v.X - editor->HorizontalOffset(), v.Y - editor->VerticalOffset()};
    }
    // The viewport as painted now.
    QImage Grab() const {
        // Lets queued updates run first, so that the image shows the state after the latest
        // change.
        QApplication::processEvents();
        return editor->viewport()->grab().toImage();
    }
    static QRgb At(const QImage& image, const QPointF& p) {
        // The mask drops alpha, so results compare with plain 0xRRGGBB values. The point has to
        // lie inside the image.
        return image.pixel(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))) & 0xFFFFFFu;
    }
    QRgb At(const QImage& image, const Point& p) const { return At(image, ViewportPoint(p)); }

    // The first button is the one that caused the event, the second set those held afterwards. A
    // release therefore passes LeftButton and NoButton, and a move has no causing button.
    void Mouse(QEvent::Type type, const Point& p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QPointF v = ViewportPoint(p);
        QMouseEvent e(type, v, editor->viewport()->mapToGlobal(v), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(editor->viewport(), &e);
    }
    void Move(const Point& p, Qt::MouseButtons buttons = Qt::NoButton) { Mouse(QEvent::MouseMove, p, Qt::NoButton, buttons); }
    void Press(const Point& p) { Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    void Release(const Point& p) { Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    void Drag(const Point& from, const Point& to) {
        Move(from);
        Press(from);
        // Stops halfway, so the editor sees movement with the button held before the end point:
        // from (300, 250) to (340, 280) it passes (320, 265).
        Move({(from.X + to.X) / 2, (from.Y + to.Y) / 2}, Qt::LeftButton);
        Move(to, Qt::LeftButton);
        Release(to);
    }
    void Enter(const Point& p) {
        QPointF v = ViewportPoint(p);
        QEnterEvent e(v, v, editor->viewport()->mapToGlobal(v));
        QApplication::sendEvent(editor->viewport(), &e);
    }

    std::unique_ptr<Diagrams::Controls::DiagramEditor> editor;
    Diagrams::Controls::DiagramToolbox toolbox;
    Events::Subscription dispatch;
};

}  // namespace Tarnwell::Testing::ChartCanvas
