#include "Tarnwell.Diagrams.Controls/support/TestNodes.h"

namespace Tarnwell::Diagrams::Controls::Testing {

namespace {

// The factory of a test kind N named "Tarnwell.Tests." + the given name.
template <class N>
class TestFactory final : public Graphs::NodeFactory {
public:
    explicit TestFactory(std::string name) : name_("Tarnwell.Tests." + std::move(name)) {}
    const std::string& QualifiedName() const override { return name_; }
    Graphs::NodePtr UnsafeCreate(const std::string& id) override { return std::make_shared<N>(id); }

private:
    std::string name_;
};

class NoMeasure final : public Measuring::ITextMeasure {
public:
    Geometric::Size Measure(const std::string& text, const std::string&, double size) const override {
        return {static_cast<double>(text.size()) * size / 2, size};
    }
};

}  // namespace

std::int32_t BoxGeometry::DefaultZ() const { return static_cast<const BoxNode&>(Node()).z; }

void BoxGeometry::OnAllocate(Components::AllocateEventArgs& args) {
    args.Bounds = static_cast<const BoxNode&>(Node()).box;
    GeometricComponent::OnAllocate(args);
}

BoxDrawing::BoxDrawing(BoxNode& node) : RecordingInput(node), box_(node) {}

Rendering::Renderable BoxDrawing::Render() const {
    using namespace Rendering;
    Primitive p;
    const Rect& b = box_.box;
    switch (box_.look) {
        case Look::Filled:
            p.Geometry = RectangleShape{b};
            p.Fill = Color{1, 1, 1, 1};
            p.Pen = Pen{Color{0, 0, 0, 1}, 1, {}};
            break;
        case Look::Ring:
            p.Geometry = EllipseShape{b};
            p.Pen = Pen{Color{0, 0, 0, 1}, 2, {}};
            break;
        case Look::Diagonal:
            p.Geometry = PolylineShape{{{b.X, b.Y}, {b.X + b.Width, b.Y + b.Height}}};
            p.Pen = Pen{Color{0, 0, 0, 1}, 2, {}};
            break;
    }
    p.ZIndex = RenderingZOrderModule::ZIndex(box_.geometry.Z(), RenderingZOrder::BasicZOrder);
    p.Provider = &box_;
    return RenderBuilder::Primitive(std::move(p));
}

void BoxDrawing::Record(const std::string& what) {
    if (box_.sink) box_.sink->push_back(box_.Id() + "." + what);
}

Graphs::NodeFactory& BoxNode::Factory() const {
    static TestFactory<BoxNode> factory("Box");
    return factory;
}

Graphs::NodeFactory& PlainNode::Factory() const {
    static TestFactory<PlainNode> factory("Plain");
    return factory;
}

std::shared_ptr<BoxNode> MakeBox(const std::string& id, const Rect& box, std::int32_t z, Trace* sink, Look look) {
    auto n = std::make_shared<BoxNode>(id);
    n->box = box;
    n->z = z;
    n->sink = sink;
    n->look = look;
    n->UnsafeInitContents();
    return n;
}

std::shared_ptr<PlainNode> MakePlain(const std::string& id) { return std::make_shared<PlainNode>(id); }

FakePanel::FakePanel(Controls::Diagram& diagram)
    : diagram_(diagram), view_(std::make_shared<Controls::DiagramView>(diagram)) {
    view_->DiagramContent().SetTransform(transform_.RenderTransform());
    diagram_.AttachPanel(this);
}

FakePanel::~FakePanel() { diagram_.AttachPanel(nullptr); }

void FakePanel::SetTransform(const DiagramTransform& t) {
    transform_ = t;
    view_->DiagramContent().SetTransform(t.RenderTransform());
    Events::EventArgs e;
    transformChanged_.Invoke(e);
}

const Measuring::ITextMeasure& FakePanel::TextMeasure() const {
    static const NoMeasure measure;
    return measure;
}

DiagramMouseEventArgs FakePanel::Pointer(RoutedEvent<DiagramMouseEventArgs>& channel, Point at, std::int32_t clicks,
                                         MouseButton buttons, KeyModifiers mods) {
    PointerState s;
    s.ViewPosition = transform_.Apply(at);
    s.ClickCount = clicks;
    s.Buttons = buttons;
    s.Modifiers = mods;
    DiagramMouseEventArgs e(s, transform_);
    channel.Raise(e);
    return e;
}

}  // namespace Tarnwell::Diagrams::Controls::Testing
