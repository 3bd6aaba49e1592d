// The diagram panel painting test frame nodes (a bordered, filled rectangle and a short text
// each) into a 1280 x 800 viewport, and the hit test with the pick through the drawing.
// "Repaint100" keeps the same 400 nodes in view for every diagram size, so its time should
// not grow with the size; "RepaintSmallestZoom" shows all 5,000 nodes of a denser diagram at
// the smallest zoom, asked for as 25 %; "ShowAll" is the display list's share of putting up
// the drawings of 5,000 nodes; "HitTest" picks at points over nodes and between them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "SecondThread.h"
#include "Tarnwell.Diagrams.Controls/DiagramComponent.h"
#include "Tarnwell.Diagrams.Controls/panel/DiagramPanel.h"
#include "Tarnwell.Diagrams.Controls/rendering/RenderingZOrder.h"
#include "Tarnwell.Diagrams/components/ComponentNode.h"
#include "Tarnwell.Diagrams/components/GeometricComponent.h"
#include "Tarnwell.Diagrams/graphs/NodeFactory.h"

using namespace Tarnwell::Diagrams;
using namespace Tarnwell::Diagrams::Controls;
using Geometric::Rect;

namespace {

// Each benchmark builds its own Scene, which lays frames out on a grid, puts them in a graph,
// opens a panel on the diagram and shows every drawing on the panel's basic canvas. A node owns
// its geometry and its drawing, and both read the rectangle stored in the node, so it is set
// before the node joins the graph. The repaint runs render the viewport into an image, while the
// other two time the display list and the pick without painting.
class FrameNode;

class FrameGeometry final : public Components::GeometricComponent {
public:
    using GeometricComponent::GeometricComponent;
    std::int32_t DefaultZ() const override { return 2; }

protected:
    void OnAllocate(Components::AllocateEventArgs& args) override;
};

class FrameDrawing final : public DiagramComponent {
public:
    FrameDrawing(FrameNode& node);
    Rendering::Renderable Render() const override;
    Rendering::Renderable RenderSelection() const override { return {}; }

private:
    FrameNode& frame_;
};

class FrameNode final : public Components::ComponentNode, public IDiagramNode, public IDiagramNodeProvider {
public:
    explicit FrameNode(std::string id) : ComponentNode(std::move(id)) {}
    Graphs::NodeFactory& Factory() const override;
    std::span<Components::Component* const> Components() const override { return parts_; }
    Components::GeometricComponent& GeometricComponent() override { return geometry; }
    Controls::DiagramComponent& DiagramComponent() override { return drawing; }
    IDiagramNode& DiagramNode() const override { return const_cast<FrameNode&>(*this); }

    Rect box;
    std::string text;
    // Both parts receive the node while it is still being constructed. The box and the text are
    // declared before them and the pointer array after them, so what each refers to already
    // exists. The pointers hold while the node stays at one address, as it does under make_shared.
    FrameGeometry geometry{*this};
    FrameDrawing drawing{*this};

private:
    Components::Component* parts_[2] = {&geometry, &drawing};
};

class FrameFactory final : public Graphs::NodeFactory {
public:
    const std::string& QualifiedName() const override {
        static const std::string name = "Tarnwell.Bench.Frame";
        return name;
    }
    Graphs::NodePtr UnsafeCreate(const std::string& id) override { return std::make_shared<FrameNode>(id); }
};

// Defined here because FrameFactory is complete only after FrameNode. The factory is one static
// object, so a reference got through a temporary node stays valid.
Graphs::NodeFactory& FrameNode::Factory() const {
    static FrameFactory f;
    return f;
}

void FrameGeometry::OnAllocate(Components::AllocateEventArgs& args) {
    // The node's box goes into the arguments before the base class runs. The cast holds because a
    // FrameGeometry is made only as a member of a FrameNode.
    args.Bounds = static_cast<const FrameNode&>(Node()).box;
    GeometricComponent::OnAllocate(args);
}

FrameDrawing::FrameDrawing(FrameNode& node) : DiagramComponent(node), frame_(node) {}

Rendering::Renderable FrameDrawing::Render() const {
    using namespace Rendering;
    std::int32_t z = RenderingZOrderModule::ZIndex(frame_.geometry.Z(), RenderingZOrder::BasicZOrder);
    Primitive shape{RectangleShape{frame_.box}, Pen{{0, 0, 0, 1}, 1, {}}, Color{1, 1, 0.8, 1}, z, &frame_};
    TextShape label;
    label.Box = frame_.box;
    label.Text = frame_.text;
    label.FontFamily = "Inter";
    label.FontSize = 11;
    label.Alignment = TextAlignment::Center;
    label.VerticalAlignment = VerticalAlignment::Center;
    Primitive text{label, std::nullopt, std::nullopt, z, &frame_};
    return RenderBuilder::Combine(RenderBuilder::Primitive(std::move(shape)), RenderBuilder::Primitive(std::move(text)));
}

// A diagram of n frames in rows of the given length, on a grid of the given pitch, shown in a
// panel whose viewport is 1280 x 800.
struct Scene {
    // Node i goes to column i % columns and row i / columns, so columns must not be 0. With 20
    // columns at 64 x 40, node 45 sits in column 5 of row 2, at (320, 80).
    Scene(std::size_t n, std::size_t columns, double pitchX, double pitchY, double width, double height) {
        graph = std::make_shared<Graphs::Graph>("bench");
        diagram = std::make_shared<Diagram>();
        diagram->SetGraph(graph);
        Graphs::NodeRange made;
        made.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            auto node = std::static_pointer_cast<FrameNode>(FrameNode("").Factory().Create());
            double x = static_cast<double>(i % columns) * pitchX, y = static_cast<double>(i / columns) * pitchY;
            node->box = {x, y, width, height};
            node->text = std::to_string(i);
            node->text.insert(node->text.begin(), 'N');
            made.push_back(node);
        }
        graph->Nodes().AddRange(made);
        panel = std::make_unique<DiagramPanel>(diagram);
        // Without a frame and scroll bars the viewport takes the panel's whole 1280 x 800. Running
        // the event loop after show lets pending resize events through before a benchmark sets its
        // view.
        panel->setFrameShape(QFrame::NoFrame);
        panel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        panel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        panel->resize(1280, 800);
        panel->show();
        QApplication::processEvents();
        Rendering::Canvas& basic = panel->DiagramContent().BasicContent();
        for (const auto& node : made) shown.push_back(static_cast<FrameNode&>(*node).drawing.Render().Show(basic));
        nodes = std::move(made);
    }
    ~Scene() {
        // The drawings go first because they were shown on a canvas reached through the panel; the
        // diagram lets go of the graph last.
        for (auto& d : shown) d.Dispose();
        panel.reset();
        diagram->SetGraph(nullptr);
    }

    // One full repaint of the viewport through the panel's own painting.
    void Paint(QImage& image) {
        QPainter painter(&image);
        // Without the window background flag Qt does not clear the image first, so old pixels stay
        // wherever the panel paints nothing. The empty region stands for the whole viewport.
        panel->viewport()->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }

    std::shared_ptr<Graphs::Graph> graph;
    std::shared_ptr<Diagram> diagram;
    std::unique_ptr<DiagramPanel> panel;
    Graphs::NodeRange nodes;
    std::vector<Rendering::Disposable> shown;
};

QImage Target() {
    QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

void Repaint100(benchmark::State& state) {
    auto n = static_cast<std::size_t>(state.range(0));
    // 20 columns of 64 x 40: the viewport shows 20 rows, 400 frames, whatever the size.
    Scene scene(n, 20, 64, 40, 50, 25);
    scene.panel->SetTransform({1, {0, 0}});
    // At scale 1 with no offset this is the point (640, 400) itself, so the view starts at the
    // diagram's origin, where the grid begins.
    scene.panel->SetVisibleDiagramCenter(scene.panel->Transform().InverseApply(640, 400));
    QImage image = Target();
    scene.Paint(image);  // text layouts are made on the first paint
    for (auto _ : state) {
        scene.Paint(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["nodes"] = static_cast<double>(n);
}
BENCHMARK(Repaint100)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void RepaintSmallestZoom(benchmark::State& state) {
    // 72 columns and 70 rows of 50 x 28: 3600 x 1960, all in view at 0.35.
    Scene scene(5000, 72, 50, 28, 40, 20);
    scene.panel->SetTransform({0.25, {0, 0}});
    // The request for 0.25 must come back as exactly MinScale, or the run is marked as failed and
    // its timed loop does not iterate. At 0.35 the grid takes 1260 x 686 and fits the viewport.
    if (scene.panel->Transform().Scale != DiagramTransform::MinScale) state.SkipWithError("the zoom was not limited");
    QImage image = Target();
    scene.Paint(image);
    for (auto _ : state) {
        scene.Paint(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["scale"] = scene.panel->Transform().Scale;
}
BENCHMARK(RepaintSmallestZoom)->Unit(benchmark::kMillisecond);

void ShowAll(benchmark::State& state) {
    Scene scene(5000, 72, 50, 28, 40, 20);
    Rendering::Canvas& basic = scene.panel->DiagramContent().BasicContent();
    for (auto _ : state) {
        state.PauseTiming();
        // The constructor has already shown every drawing, so each iteration first takes them down
        // untimed. Clearing keeps the vector's capacity, so the timed pushes do not reallocate.
        for (auto& d : scene.shown) d.Dispose();
        scene.shown.clear();
        state.ResumeTiming();
        for (const auto& node : scene.nodes) scene.shown.push_back(static_cast<FrameNode&>(*node).drawing.Render().Show(basic));
    }
    // The inverted rate gives seconds per node: an iteration of 10 ms over 5,000 nodes reads as 2
    // microseconds.
    state.counters["per_node"] = benchmark::Counter(5000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ShowAll)->Unit(benchmark::kMillisecond);

void HitTest(benchmark::State& state) {
    Scene scene(5000, 72, 50, 28, 40, 20);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0, 3600), y(0, 1960);
    std::vector<std::pair<double, double>> points(1024);
    for (auto& p : points) p = {x(random), y(random)};
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        // The number of points is a power of two, so the mask wraps the index: pick 1024 takes
        // point 0 again.
        const auto& [px, py] = points[i++ & 1023];
        auto found = scene.diagram->Nodes().Intersect(Geometric::SelectOrder::DescendingByZ, px, py);
        hits += found.size();
        benchmark::DoNotOptimize(found.data());
    }
    // The average number of nodes found per pick. The frames do not overlap and cover 5000 x 800
    // of 3600 x 1960, so if each point finds just the frame under it, the share comes near 0.57.
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(HitTest)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform when the application object is constructed, so the default is set
    // before that, and a value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunWithSecondThread(argc, argv);
}
