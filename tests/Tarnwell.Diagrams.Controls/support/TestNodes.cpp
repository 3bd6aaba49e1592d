/*
 * Implements the nodes and the panel that the control's tests drive without a platform window. A
 * box node pairs a geometry, whose mover turns moving phases into changes of place, with a drawing
 * that renders the box and records input into the node's sink. MakeBox and MakeLink fill in a
 * node's fields before initialising its contents. FakePanel attaches itself to a diagram and
 * raises pointer events on its view, translating diagram points with its current transform.
 */
#include "Tarnwell.Diagrams.Controls/support/TestNodes.h"

#include "Tarnwell.Diagrams.Controls/rendering/Stepper.h"
#include "model/actions/Action.h"

namespace Tarnwell::Diagrams::Controls::Testing {

namespace {

// The factory of a test kind N named "Tarnwell.Tests." + the given name.
template <class N>
class TestFactory final : public Graphs::NodeFactory {
public:
    explicit TestFactory(std::string name) : name_("Tarnwell.Tests." + std::move(name)) {}
    const std::string& QualifiedName() const override { return name_; }
    // The new node has just its id; its other fields keep their defaults, and UnsafeInitContents
    // is not called here.
    Graphs::NodePtr UnsafeCreate(const std::string& id) override { return std::make_shared<N>(id); }

private:
    std::string name_;
};

// A fixed measure that needs no font: half the size per byte of text, one size high. Four ASCII
// letters at size 10 give 20 by 10; the second string is ignored.
class NoMeasure final : public Measuring::ITextMeasure {
public:
    Geometric::Size Measure(const std::string& text, const std::string&, double size) const override {
        return {static_cast<double>(text.size()) * size / 2, size};
    }
};

// A box moved from one place to another.
class MoveAction final : public Actions::Action {
public:
    MoveAction(std::shared_ptr<BoxNode> box, Point from, Point to) : box_(std::move(box)), from_(from), to_(to) {}
    void Undo() override {
        Action::Undo();
        Place(from_);
    }
    void Redo() override {
        Action::Redo();
        Place(to_);
    }
    std::string ToString() const override { return "Move " + box_->Id(); }

private:
    // Logging is suspended meanwhile, so that undoing or redoing a move does not record a further
    // change. Width and height are the box's current ones; the action restores the place alone.
    void Place(Point p) {
        box_->SuspendLogging();
        box_->SetBox({p.X, p.Y, box_->box.Width, box_->box.Height});
        box_->ResumeLogging();
    }
    std::shared_ptr<BoxNode> box_;
    Point from_, to_;
};

}  // namespace

// The source must be a BoxNode, as the cast is unchecked. The sink, the phases and the drawing's
// flags are not copied, so the copy records nothing until it gets a sink of its own.
void BoxNode::UnsafeCopyContents(const Graphs::Node& source) {
    ComponentNode::UnsafeCopyContents(source);
    const auto& from = static_cast<const BoxNode&>(source);
    box = from.box;
    z = from.z;
    look = from.look;
}

// Unlike SetBox this does not reallocate the geometry; during a drag the mover does that at the
// commit. A move to the same place returns early and logs nothing. While recording, the node must
// be owned by a shared_ptr, because the action shares ownership of it.
void BoxNode::MoveTo(const Point& p) {
    Point from{box.X, box.Y};
    if (from == p) return;
    box.X = p.X;
    box.Y = p.Y;
    if (IsRecording()) Log(std::make_shared<MoveAction>(std::static_pointer_cast<BoxNode>(shared_from_this()), from, p));
}

void BoxMover::OnPhaseChanged(Events::EventArgs&) {
    using Geometric::MovingPhase;
    box_.phases.push_back(Phase());
    Point at{box_.box.X, box_.box.Y};
    switch (Phase()) {
        case MovingPhase::Init:
        // Both phases read the place from the box and write it to the target; the box itself is
        // not moved here.
        case MovingPhase::Rollback: SetLocation(at); break;
        case MovingPhase::Update:
            before_ = at;
            box_.MoveTo(Location());
            break;
        case MovingPhase::Commit:
            // Compares the place before the latest update with the present one. After an update
            // from (0,0) to (5,0) they differ, so the bounds are recomputed.
            if (!(before_ == at)) box_.geometry.Reallocate();
            break;
        default: break;
    }
}

// The box is still under construction when its geometry is made, so the mover just binds the
// reference.
BoxGeometry::BoxGeometry(BoxNode& box) : GeometricComponent(box), mover_(box) {}

std::int32_t BoxGeometry::DefaultZ() const { return static_cast<const BoxNode&>(Node()).z; }

void BoxGeometry::OnAllocate(Components::AllocateEventArgs& args) {
    args.Bounds = static_cast<const BoxNode&>(Node()).box;
    GeometricComponent::OnAllocate(args);
}

BoxDrawing::BoxDrawing(BoxNode& node) : RecordingInput(node), box_(node) {}

Rendering::Renderable BoxDrawing::Render() const {
    using namespace Rendering;
    // Rendering is const, so the counter the tests read is mutable.
    ++renders;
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
            // A box at (10,20) sized 30 by 40 gives a line from (10,20) to (40,60).
            p.Geometry = PolylineShape{{{b.X, b.Y}, {b.X + b.Width, b.Y + b.Height}}};
            p.Pen = Pen{Color{0, 0, 0, 1}, 2, {}};
            break;
    }
    p.ZIndex = RenderingZOrderModule::ZIndex(box_.geometry.Z(), RenderingZOrder::BasicZOrder);
    p.Provider = &box_;
    return RenderBuilder::Primitive(std::move(p));
}

Rendering::Renderable BoxDrawing::RenderSelection() const {
    using namespace Rendering;
    Primitive p;
    const Rect& b = box_.box;
    // The frame stands 3 units outside on each side: a box at (10,10) sized 20 by 20 gets a frame
    // at (7,7) sized 26 by 26.
    p.Geometry = RectangleShape{{b.X - 3, b.Y - 3, b.Width + 6, b.Height + 6}};
    p.Pen = Pen{Color{0, 0, 1, 1}, 1, {2, 2}};
    p.ZIndex = RenderingZOrderModule::ZIndex(box_.geometry.Z(), RenderingZOrder::SelectionZOrder);
    return RenderBuilder::Primitive(std::move(p));
}

void BoxDrawing::CollectSelectionMarks(SelectionMarks& marks) const {
    const Rect& b = box_.box;
    marks.Handles = {{b.X, b.Y}, {b.X + b.Width, b.Y}, {b.X, b.Y + b.Height}, {b.X + b.Width, b.Y + b.Height}};
}

void BoxDrawing::OnMouseMove(DiagramMouseEventArgs& e) {
    // Recording comes first, so handled events are noted too, and a "move" listed in Consume keeps
    // the prototype from following.
    RecordingInput::OnMouseMove(e);
    if (e.Handled || !box_.IsPrototype()) return;
    const Rect& b = box_.box;
    // With the pointer at x 100 and a width of 40, the left edge is 100 - 30 = 70 before stepping.
    box_.SetBox({Rendering::Stepper::StepDiscrete(e.X() - 0.75 * b.Width),
                 Rendering::Stepper::StepDiscrete(e.Y() - 0.75 * b.Height), b.Width, b.Height});
    e.Handled = true;
}

void BoxDrawing::OnMouseDown(DiagramMouseEventArgs& e) {
    RecordingInput::OnMouseDown(e);
    if (e.Handled || !box_.IsPrototype() || !e.IsLeftButtonPressed()) return;
    // Ends the following as well, since OnMouseMove acts on prototypes alone.
    box_.SetPrototype(false);
    e.Handled = true;
}

// Without a sink nothing is recorded. The sink is not owned and must outlive the box's use of it.
void BoxDrawing::Record(const std::string& what) {
    if (box_.sink) box_.sink->push_back(box_.Id() + "." + what);
}

Graphs::NodeFactory& BoxNode::Factory() const {
    static TestFactory<BoxNode> factory("Box");
    return factory;
}

void LinkNode::Geometry::OnAllocate(Components::AllocateEventArgs& args) {
    args.Bounds = static_cast<const LinkNode&>(Node()).box;
    GeometricComponent::OnAllocate(args);
}

Rendering::Renderable LinkNode::Drawing::Render() const {
    using namespace Rendering;
    // The cast holds because LinkNode creates this drawing with itself as the node.
    auto& link = static_cast<LinkNode&>(Node());
    const Rect& b = link.box;
    Primitive p;
    p.Geometry = PolylineShape{{{b.X, b.Y}, {b.X + b.Width, b.Y + b.Height}}};
    p.Pen = Pen{Color{0, 0, 0, 1}, 2, {}};
    p.Provider = &link;
    return RenderBuilder::Primitive(std::move(p));
}

Graphs::NodeFactory& LinkNode::Factory() const {
    static TestFactory<LinkNode> factory("Link");
    return factory;
}

const Graphs::RelationDescriptor& LinkEnd() {
    static const Graphs::RelationDescriptor d =
        Graphs::RelationDescriptor::ManyToMany(Graphs::RelationType::Association, "Tests.LinkEnd");
    return d;
}

std::shared_ptr<LinkNode> MakeLink(const std::string& id, const Rect& box) {
    auto n = std::make_shared<LinkNode>(id);
    // Set before UnsafeInitContents, so that initialisation already finds the final box.
    n->box = box;
    n->UnsafeInitContents();
    return n;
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
    // Attached last, once the view exists and carries the transform. The diagram must outlive the
    // panel, whose destructor detaches it again.
    diagram_.AttachPanel(this);
}

FakePanel::~FakePanel() { diagram_.AttachPanel(nullptr); }

void FakePanel::SetTransform(const DiagramTransform& t) {
    transform_ = t;
    // The content gets the new transform before the listeners are told, so they find both in step.
    view_->DiagramContent().SetTransform(t.RenderTransform());
    Events::EventArgs e;
    transformChanged_.Invoke(e);
}

const Measuring::ITextMeasure& FakePanel::TextMeasure() const {
    static const NoMeasure measure;
    return measure;
}

void FakePanel::Enter() {
    DiagramEventArgs e;
    DiagramView().PointerEntered().Raise(e);
}

void FakePanel::Exit() {
    DiagramEventArgs e;
    DiagramView().PointerExited().Raise(e);
}

DiagramMouseEventArgs FakePanel::Pointer(RoutedEvent<DiagramMouseEventArgs>& channel, Point at, std::int32_t clicks,
                                         MouseButton buttons, KeyModifiers mods, MouseButton changed) {
    PointerState s;
    s.ChangedButton = changed;
    // The point is given in diagram coordinates, but the state holds view coordinates; passing the
    // same transform to the event lets handlers work in diagram coordinates again.
    s.ViewPosition = transform_.Apply(at);
    s.ClickCount = clicks;
    s.Buttons = buttons;
    s.Modifiers = mods;
    DiagramMouseEventArgs e(s, transform_);
    channel.Raise(e);
    // Returned after the handlers have run, so a test can check whether the event was handled.
    return e;
}

}  // namespace Tarnwell::Diagrams::Controls::Testing
