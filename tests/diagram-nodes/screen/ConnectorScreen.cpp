// A person-like look at the connector nodes: a diagram panel in a real window with two
// pictures and their name labels, a bent arrow with its head and polarity sign between them,
// and a capped pipe to a third shape. The window is grabbed into the PNG named by the first
// argument; the check reads only areas of fixed colour (fills, the head, the pipe), never text.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>

#include "Tarnwell.Diagrams.Controls/panel/DiagramPanel.h"
#include "diagram-nodes/nodes/BindingNode.h"
#include "diagram-nodes/nodes/PolarizedNode.h"
#include "diagram-nodes/nodes/PolygonalNode.h"
#include "diagram-nodes/support/ConnectorKinds.h"
#include "diagram-nodes/support/NodeKinds.h"

using namespace Tarnwell;
using namespace Tarnwell::Testing;
namespace Graphs = Diagrams::Graphs;
using Diagrams::Primitives::Color;
using Diagrams::Geometric::Rect;

namespace {

using Label = Concrete<Nodes::LabelNode>;
using Name = Concrete<Nodes::NamedNode>;
// The kind is built on first use and then lives until the program ends. Nodes and overrides keep
// or return references to it, so it must not be a local or a temporary.
Kind<Label>& SignKind() {
    static Kind<Label> kind("Screen.Sign", {&ShapeBuilder(), &LabelBuilder()});
    return kind;
}
Kind<Name>& NameKind() {
    static Kind<Name> kind("Screen.Name", {&ShapeBuilder(), &LabelBuilder()});
    return kind;
}

// A node with a picture whose name label comes from NameKind. It holds a reference to the factory
// that made it, not a copy, so that factory must outlive the node; PictureKind's static object
// does.
class Picture final : public Nodes::BindingNode {
public:
    Picture(std::string id, const Graphs::NodeFactory& f) : BindingNode(std::move(id), f), kind_(f) {}
    // The constructor receives the factory as const while the override has to return it mutable,
    // hence the cast. The object behind it is the non-const static in PictureKind.
    Graphs::NodeFactory& Factory() const override { return const_cast<Graphs::NodeFactory&>(kind_); }
    Graphs::RelationDescriptor BindingWithName() const override {
        return Graphs::RelationDescriptor::OneToOne(Graphs::RelationType::Association, "Screen.PictureWithName");
    }
    Graphs::NodeFactory& NamedNodeFactory() const override { return NameKind(); }

private:
    const Graphs::NodeFactory& kind_;
};
Kind<Picture>& PictureKind() {
    static Kind<Picture> kind("Screen.Picture", {&ShapeBuilder(), &ImageBuilder()});
    return kind;
}

class Arrow final : public TestConnector<Nodes::PolarizedNode> {
public:
    using TestConnector::TestConnector;
    Graphs::NodeFactory& PolarityNodeFactory() const override { return SignKind(); }
    Graphs::RelationDescriptor PolarityDescriptor() const override {
        return Graphs::RelationDescriptor::OneToOne(Graphs::RelationType::Composition, "Screen.Sign");
    }
};
Kind<Arrow>& SignedArrowKind() {
    static Kind<Arrow> kind("Screen.Arrow", {&CurveBuilder()});
    return kind;
}

const Color Fill{0.8, 0.25, 0.25, 1};
const Color Head{0.1, 0.6, 0.2, 1};
const Color Interior{0.25, 0.4, 0.85, 1};

// Bounds and fill are set while the node is still outside the graph. It then goes in as a
// prototype and is moved on to the ordinary nodes, which is the step that leaves the label's text
// box open. The name serves both as the node's id and as the text typed.
std::shared_ptr<Picture> Place(Graphs::Graph& g, const Rect& r, const char* name) {
    auto p = PictureKind().Make(name);
    p->SetRectangle(r);
    p->GetShapeLayer().SetFilled(true);
    p->GetShapeLayer().SetFillColor(Layers::Own(Fill));
    g.Prototypes().Add(p);
    g.Nodes().AddPrototypeRange({p});
    // The label opened its box at once: type the name and commit.
    Nodes::NamedNode* label = p->GetNamedNode();
    if (!label || !label->LabelBox()) throw std::runtime_error("the name label has no open box");
    label->LabelBox()->SetText(name);
    label->CloseLabelBox();
    return p;
}

bool Near(QRgb pixel, const Color& c) {
    auto close = [](int v, double w) { return std::abs(v - static_cast<int>(std::lround(w * 255))) <= 8; };
    return close(qRed(pixel), c.Red) && close(qGreen(pixel), c.Green) && close(qBlue(pixel), c.Blue);
}

// Returns 0 when each probed colour matches and 1 when one does not; a missing part throws
// instead. The picture is saved before the probes, so a failed run still leaves it to look at.
int Run(int argc, char** argv) {
    if (argc < 2) throw std::runtime_error("usage: diagram-nodes.Screen <png>");
    LogChain chain;
    auto g = chain.Graph("screen");
    auto diagram = std::make_shared<Diagrams::Controls::Diagram>();
    diagram->SetGraph(g);
    Diagrams::Controls::DiagramPanel panel(diagram);
    panel.resize(640, 420);
    panel.show();
    QApplication::processEvents();

    auto a = Place(*g, {60, 80, 80, 50}, "Prey");
    auto b = Place(*g, {400, 80, 80, 50}, "Predator");
    auto c = Place(*g, {400, 300, 80, 50}, "Food");
    auto arrow = SignedArrowKind().Make("arrow");
    arrow->GetCurveLayer().SetWeight(3);
    arrow->GetCurveLayer().SetColor(Layers::Own(Head));
    g->Nodes().Add(arrow);
    arrow->SetSourceNode(a.get());
    arrow->SetTargetNode(b.get());
    arrow->GetCurveLayer().SetAlpha({0.5, -0.25});
    // Has to come before the sign is fetched below. The cast then reaches the label layer, which
    // the base node type does not offer.
    arrow->RequirePolarityNode();
    if (auto* sign = dynamic_cast<Label*>(arrow->PolarityNode())) {
        sign->GetLabelLayer().SetText("+");
        sign->SetSize({15, 15});
    }
    auto pipe = PipeKind().Make("pipe");
    pipe->GetPolygonalLayer().SetInteriorWeight(8);
    pipe->GetPolygonalLayer().SetInteriorColor(Layers::Own(Interior));
    g->Nodes().Add(pipe);
    pipe->SetSourceNode(b.get());
    pipe->SetTargetNode(c.get());

    // Nothing on main draws node drawings into the panel yet: put them up as the editor would.
    std::vector<Diagrams::Controls::Rendering::Disposable> shown;
    // Runs after the nodes and the sign are in place, since a node added later would not be
    // reached by this loop. Nodes that are not IDiagramNode are skipped, and the handles are kept
    // so that the drawings stay up until the probes are done.
    auto& canvas = panel.DiagramContent().BasicContent();
    for (const auto& n : g->InternalNodes().ToVector())
        if (auto* d = dynamic_cast<Diagrams::Controls::IDiagramNode*>(n.get()))
            shown.push_back(d->DiagramComponent().Render().Show(canvas));
    panel.SetTransform({1, {0, 0}});
    // The shapes span 60 to 480 across and 80 to 350 down, so their middle is (270, 215), and this
    // centre keeps them in the 640 by 420 panel.
    panel.SetVisibleDiagramCenter({280, 220});
    QApplication::processEvents();

    QImage image = panel.viewport()->grab().toImage();
    if (!image.save(argv[1], "PNG")) throw std::runtime_error("the picture was not saved");

    // Turns a diagram point into a picture pixel: the panel's transform first, then the scroll
    // offsets are taken off, because the grab covers only the visible viewport.
    auto at = [&](double x, double y) {
        const auto p = panel.Transform().Apply(x, y);
        return image.pixel(static_cast<int>(std::lround(p.X - panel.HorizontalOffset())),
                           static_cast<int>(std::lround(p.Y - panel.VerticalOffset())));
    };
    int failures = 0;
    // Counts a mismatch instead of throwing, so one run reports each wrong area with its place and
    // colour.
    auto expect = [&](const char* what, double x, double y, const Color& colour) {
        const QRgb p = at(x, y);
        if (Near(p, colour)) return;
        std::fprintf(stderr, "%s at (%g, %g): got #%02x%02x%02x\n", what, x, y, qRed(p), qGreen(p), qBlue(p));
        ++failures;
    };
    // Probes 8 units inside the left edge at half height, clear of the border. For "Prey" that is
    // (68, 105).
    for (const auto& s : {a, b, c}) expect("shape fill", s->Left() + 8, s->Top() + s->Height() / 2, Fill);
    if (!arrow->HasHead()) throw std::runtime_error("the arrow has no head");
    const auto& h = arrow->Head();
    // The mean of the three corners lies inside the triangle whichever way the arrow points.
    expect("arrow head", (h[0].X + h[1].X + h[2].X) / 3, (h[0].Y + h[1].Y + h[2].Y) / 3, Head);
    if (!pipe->HasSides() || pipe->Sides().size() < 2) throw std::runtime_error("the pipe has no body");
    // The point halfway between the first two side centres lies on the pipe's middle line, which
    // is why at least two sides are required above.
    const auto& s0 = pipe->Sides()[0];
    const auto& s1 = pipe->Sides()[1];
    expect("pipe interior", (s0.Center.X + s1.Center.X) / 2, (s0.Center.Y + s1.Center.Y) / 2, Interior);
    // The drawings are taken down while their nodes are still in the graph, and only then is the
    // graph detached.
    for (auto& d : shown) d.Dispose();
    diagram->SetGraph(nullptr);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "diagram-nodes.Screen: %s\n", e.what());
        return 1;
    }
}
