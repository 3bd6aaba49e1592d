// A person-like look at the editor: a small stock-and-flow-like diagram (labelled boxes, an
// ellipse, signed curved arrows, a capped pipe into the ellipse and a picture node) in a real
// DiagramEditor window. It saves the viewport as <prefix>.png and, with everything selected,
// as <prefix>-selected.png; run it under QT_SCALE_FACTOR=2 for the 2x pictures. It checks only
// what has a fixed colour: the picture's halves and a selection handle.
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>

#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "diagram-nodes/nodes/PolarizedNode.h"
#include "diagram-nodes/support/ConnectorKinds.h"
#include "diagram-nodes/support/LabelKinds.h"
#include "diagram-nodes/support/NodeKinds.h"

using namespace Tarnwell;
using namespace Tarnwell::Testing;
namespace Graphs = Diagrams::Graphs;
using Diagrams::Geometric::Rect;
using Diagrams::Primitives::Color;

namespace {

using Label = Concrete<Nodes::LabelNode>;
Kind<Label>& SignKind() {
    static Kind<Label> kind("EditorScreen.Sign", {&ShapeBuilder(), &LabelBuilder()});
    return kind;
}

class Arrow final : public TestConnector<Nodes::PolarizedNode> {
public:
    using TestConnector::TestConnector;
    Graphs::NodeFactory& PolarityNodeFactory() const override { return SignKind(); }
    Graphs::RelationDescriptor PolarityDescriptor() const override {
        return Graphs::RelationDescriptor::OneToOne(Graphs::RelationType::Composition, "EditorScreen.Sign");
    }
};
Kind<Arrow>& SignedArrowKind() {
    static Kind<Arrow> kind("EditorScreen.Arrow", {&CurveBuilder()});
    return kind;
}

// Returns the drawing as PNG bytes, since the image layer takes an encoded file and not pixels.
// The frame is tested first, so it wins at the edges; inside it columns 1 to 15 are warm and 16 to
// 30 cool.
std::shared_ptr<const Layers::Image> Picture() {
    // A small drawing of our own: a warm left half, a cool right half and a dark frame.
    QImage p(32, 24, QImage::Format_ARGB32);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            p.setPixel(x, y, x == 0 || y == 0 || x == 31 || y == 23 ? qRgb(40, 40, 40)
                             : x < 16                                  ? qRgb(230, 140, 30)
                                                                       : qRgb(40, 120, 210));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    p.save(&buffer, "PNG");
    Layers::Image image;
    image.Bytes.assign(bytes.begin(), bytes.end());
    return Layers::Own(std::move(image));
}

// Makes a bordered, filled box with a label, its text doubling as the id. With round set, the
// shape is an ellipse within r.
std::shared_ptr<LabelBox> Box(Graphs::Graph& g, const Rect& r, const char* text, bool round = false) {
    auto b = LabelKind().Make(text);
    g.Nodes().Add(b);
    b->SetRectangle(r);
    b->GetShapeLayer().SetBordered(true);
    b->GetShapeLayer().SetFilled(true);
    if (round) b->GetShapeLayer().SetShapeType(Layers::ShapeType::Circular);
    b->GetLabelLayer().SetText(text);
    // Set a second time so that the box ends at r even if the shape or text calls above have
    // changed its bounds.
    b->SetRectangle(r);
    return b;
}

// Joins two nodes by a bent arrow with a sign. The arrow enters the graph first, then gets its
// ends and its bend, and the sign node must be requested before it can be fetched and given its
// text.
std::shared_ptr<Arrow> Link(Graphs::Graph& g, Graphs::Node& from, Graphs::Node& to, Utils::PointD alpha,
                            const char* sign, const char* id) {
    auto a = SignedArrowKind().Make(id);
    a->GetCurveLayer().SetWeight(2);
    g.Nodes().Add(a);
    a->SetSourceNode(&from);
    a->SetTargetNode(&to);
    a->GetCurveLayer().SetAlpha(alpha);
    a->RequirePolarityNode();
    if (auto* s = dynamic_cast<Label*>(a->PolarityNode())) {
        s->GetLabelLayer().SetText(sign);
        s->SetSize({15, 15});
    }
    return a;
}

// Allows 12 steps of 255 per channel, so an expected red of 230 accepts 218 to 242.
bool Near(QRgb p, int r, int g, int b) {
    return std::abs(qRed(p) - r) <= 12 && std::abs(qGreen(p) - g) <= 12 && std::abs(qBlue(p) - b) <= 12;
}

// Takes the plain picture, then the selected one, and probes only after both are saved. A wrong
// colour is counted and gives exit code 1; a picture that cannot be saved throws.
int Run(int argc, char** argv) {
    if (argc < 2) throw std::runtime_error("usage: diagram-nodes.EditorScreen <prefix>");
    const std::string prefix = argv[1];
    LogChain chain;
    auto g = chain.Graph("screen");
    auto editor = Diagrams::Controls::DiagramEditor::Create();
    editor->resize(760, 480);
    editor->show();
    editor->Diagram().SetGraph(g);
    QApplication::processEvents();

    auto population = Box(*g, {60, 60, 110, 50}, "Population");
    auto births = Box(*g, {330, 40, 90, 40}, "Births");
    auto deaths = Box(*g, {330, 190, 90, 40}, "Deaths");
    auto capacity = Box(*g, {560, 250, 110, 70}, "Capacity", true);
    Link(*g, *births, *population, {0.5, 0.3}, "+", "a1");
    // This arrow and the next join the same two boxes in opposite directions. The same bend is
    // measured along each arrow's own direction, so they curve apart instead of lying on top of
    // each other.
    Link(*g, *population, *deaths, {0.5, 0.3}, "+", "a2");
    Link(*g, *deaths, *population, {0.5, 0.3}, "-", "a3");
    auto pipe = PipeKind().Make("pipe");
    pipe->GetPolygonalLayer().SetInteriorWeight(8);
    pipe->GetPolygonalLayer().SetInteriorColor(Layers::Own(Color{0.55, 0.75, 0.95, 1}));
    g->Nodes().Add(pipe);
    pipe->SetSourceNode(deaths.get());
    pipe->SetTargetNode(capacity.get());
    auto picture = PictureKind().Make("picture");
    g->Nodes().Add(picture);
    // 120 by 90 keeps the 4:3 shape of the 32 by 24 drawing, a scale of 3.75 both ways.
    picture->SetRectangle({80, 250, 120, 90});
    picture->GetShapeLayer().SetBordered(true);
    picture->GetImageLayer().SetImage(Picture());

    editor->SetTransform({1, {0, 0}});
    // The nodes span 60 to 670 across and 40 to 340 down, so a centre near (365, 190) shows them
    // whole in the 760 by 480 window.
    editor->SetVisibleDiagramCenter({370, 200});
    QApplication::processEvents();
    QImage plain = editor->viewport()->grab().toImage();
    if (!plain.save(QString::fromStdString(prefix + ".png"), "PNG")) throw std::runtime_error("not saved");

    // Must follow the first grab, or the handles would show in the plain picture too.
    g->Nodes().Select();
    QApplication::processEvents();
    QImage selected = editor->viewport()->grab().toImage();
    if (!selected.save(QString::fromStdString(prefix + "-selected.png"), "PNG")) throw std::runtime_error("not saved");

    // Probes in logical pixels of the plain picture.
    const double dpr = plain.devicePixelRatio();
    auto at = [&](const QImage& image, double x, double y) {
        const auto v = editor->Transform().Apply(x, y);
        return image.pixel(static_cast<int>(std::lround((v.X - editor->HorizontalOffset()) * dpr)),
                           static_cast<int>(std::lround((v.Y - editor->VerticalOffset()) * dpr)));
    };
    int failures = 0;
    const Rect pr = picture->GetRectangle();
    // 0.35 and 0.65 of the width stay well away from both the frame and the seam: they fall in
    // source columns 11 and 20, on either side of the colour change at 16.
    if (!Near(at(plain, pr.X + pr.Width * 0.35, pr.Y + pr.Height / 2), 230, 140, 30)) {
        std::fprintf(stderr, "the picture's left half is missing\n");
        ++failures;
    }
    if (!Near(at(plain, pr.X + pr.Width * 0.65, pr.Y + pr.Height / 2), 40, 120, 210)) {
        std::fprintf(stderr, "the picture's right half is missing\n");
        ++failures;
    }
    const Rect b = population->GetRectangle();
    // Reads the selected picture at the box's top left corner, where a handle has to show as near
    // black, each channel at most 12.
    if (!Near(at(selected, b.X, b.Y), 0, 0, 0)) {
        std::fprintf(stderr, "no selection handle on the population's corner\n");
        ++failures;
    }
    // The selection is emptied while the editor still shows the graph, before the two are
    // separated.
    g->SelectedNodes().Clear();
    editor->Diagram().SetGraph(nullptr);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    try {
        // The result is computed inside the try, so a thrown error also ends in exit code 1, with
        // its message on stderr.
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "diagram-nodes.EditorScreen: %s\n", e.what());
        return 1;
    }
}
