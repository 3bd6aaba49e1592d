#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Tarnwell.Diagrams.Controls/Diagram.h"
#include "Tarnwell.Diagrams.Controls/DiagramComponent.h"
#include "Tarnwell.Diagrams.Controls/DiagramView.h"
#include "Tarnwell.Diagrams.Controls/IDiagramPanel.h"
#include "Tarnwell.Diagrams.Controls/rendering/RenderingZOrder.h"
#include "Tarnwell.Diagrams/components/ComponentNode.h"
#include "Tarnwell.Diagrams/components/GeometricComponent.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/graphs/NodeFactory.h"
#include "model/geometry/IMovable.h"
#include "model/geometry/MovingTarget.h"

// Node kinds, a panel stand-in and helpers shared by the control's tests; no platform.
namespace Tarnwell::Diagrams::Controls::Testing {

using Trace = std::vector<std::string>;
using Geometric::Point;
using Geometric::Rect;

// How a box draws itself: a filled rectangle over its box, an outline-only ellipse, or the
// diagonal from its top-left to its bottom-right corner.
enum class Look { Filled, Ring, Diagonal };

class BoxNode;

// Drags a box the way a framed node is dragged: the update moves the box and logs the move,
// the commit recomputes its bounds, a rollback puts the target back on the box.
class BoxMover final : public Geometric::MovingTarget {
public:
    explicit BoxMover(BoxNode& box) : box_(box) {}

protected:
    void OnPhaseChanged(Events::EventArgs& e) override;

private:
    BoxNode& box_;
    Point before_;
};

class BoxGeometry final : public Components::GeometricComponent, public Geometric::IMovable {
public:
    explicit BoxGeometry(BoxNode& box);
    std::int32_t DefaultZ() const override;
    Geometric::IMovingTarget& Mover() override { return mover_; }

protected:
    void OnAllocate(Components::AllocateEventArgs& args) override;

private:
    BoxMover mover_;
};

// The nine input callbacks, each recorded through Note; Consume lists the callbacks that
// consume their event.
template <class Base>
class RecordingInput : public Base {
public:
    using Base::Base;
    void OnMouseEnter(DiagramEventArgs& e) override { Note("enter", e); }
    void OnMouseLeave(DiagramEventArgs& e) override { Note("leave", e); }
    void OnMouseMove(DiagramMouseEventArgs& e) override { Note("move", e); }
    void OnMouseUp(DiagramMouseEventArgs& e) override { Note("up", e); }
    void OnMouseDown(DiagramMouseEventArgs& e) override { Note("down", e); }
    void OnClick(DiagramMouseEventArgs& e) override { Note("click", e); }
    void OnDoubleClick(DiagramMouseEventArgs& e) override { Note("dblclick", e); }
    void OnKeyDown(DiagramKeyEventArgs& e) override { Note("keydown", e); }
    void OnKeyUp(DiagramKeyEventArgs& e) override { Note("keyup", e); }

    std::vector<std::string> Consume;

protected:
    virtual void Record(const std::string& what) = 0;

private:
    void Note(const std::string& what, DiagramEventArgs& e) {
        Record(what);
        for (const std::string& c : Consume)
            if (c == what) e.Handled = true;
    }
};

// Records every input callback as "<id>.<callback>" into its node's sink. As a prototype the
// box follows the pointer (its top-left corner on the grid, the pointer three quarters into
// it) and places itself on a left press. Its selection marks are a frame around it.
class BoxDrawing final : public RecordingInput<DiagramComponent> {
public:
    BoxDrawing(BoxNode& node);
    Rendering::Renderable Render() const override;
    Rendering::Renderable RenderSelection() const override;
    // A handle at each corner.
    void CollectSelectionMarks(SelectionMarks& marks) const override;
    void OnMouseMove(DiagramMouseEventArgs& e) override;
    void OnMouseDown(DiagramMouseEventArgs& e) override;
    bool IsResizing() const override { return resizing; }
    bool IsConnected() const override { return connected; }
    bool IsConnecting() const override { return connecting; }

    bool resizing = false, connected = false, connecting = false;
    mutable int renders = 0;

protected:
    void Record(const std::string& what) override;

private:
    BoxNode& box_;
};

class BoxNode final : public Components::ComponentNode, public IDiagramNode, public IDiagramNodeProvider {
public:
    explicit BoxNode(std::string id) : ComponentNode(std::move(id)) {}
    Graphs::NodeFactory& Factory() const override;
    std::span<Components::Component* const> Components() const override { return parts_; }

    Components::GeometricComponent& GeometricComponent() override { return geometry; }
    Controls::DiagramComponent& DiagramComponent() override { return drawing; }
    IDiagramNode& DiagramNode() const override { return const_cast<BoxNode&>(*this); }
    void UnsafeCopyContents(const Graphs::Node& source) override;

    void SetBox(const Rect& r) {
        box = r;
        geometry.Reallocate();
    }
    // The box at a new place, logged as one undoable change while the node records.
    void MoveTo(const Point& p);

    Rect box{0, 0, 10, 10};
    std::int32_t z = 0;
    enum Look look = Look::Filled;
    std::vector<std::string>* sink = nullptr;
    // Every phase the box's moving target goes through.
    std::vector<Geometric::MovingPhase> phases;
    BoxGeometry geometry{*this};
    BoxDrawing drawing{*this};

private:
    Components::Component* parts_[2] = {&geometry, &drawing};
};

// A node the control sees but that cannot move by itself: it is dragged along with its ends.
class LinkNode final : public Components::ComponentNode, public IDiagramNode, public IDiagramNodeProvider {
public:
    explicit LinkNode(std::string id) : ComponentNode(std::move(id)) {}
    Graphs::NodeFactory& Factory() const override;
    std::span<Components::Component* const> Components() const override { return parts_; }
    Components::GeometricComponent& GeometricComponent() override { return geometry; }
    Controls::DiagramComponent& DiagramComponent() override { return drawing; }
    IDiagramNode& DiagramNode() const override { return const_cast<LinkNode&>(*this); }

    class Geometry final : public Components::GeometricComponent {
    public:
        using GeometricComponent::GeometricComponent;

    protected:
        void OnAllocate(Components::AllocateEventArgs& args) override;
    };
    class Drawing final : public Controls::DiagramComponent {
    public:
        using DiagramComponent::DiagramComponent;
        Rendering::Renderable Render() const override;
        Rendering::Renderable RenderSelection() const override { return {}; }
    };

    Rect box{0, 0, 10, 10};
    Geometry geometry{*this};
    Drawing drawing{*this};

private:
    Components::Component* parts_[2] = {&geometry, &drawing};
};

// The relation a link has to each of its ends.
const Graphs::RelationDescriptor& LinkEnd();

std::shared_ptr<LinkNode> MakeLink(const std::string& id, const Rect& box);

// A node that the control does not see.
class PlainNode final : public Graphs::Node {
public:
    using Node::Node;
    Graphs::NodeFactory& Factory() const override;
};

std::shared_ptr<BoxNode> MakeBox(const std::string& id, const Rect& box, std::int32_t z = 0, Trace* sink = nullptr,
                                 Look look = Look::Filled);
std::shared_ptr<PlainNode> MakePlain(const std::string& id);

// Bounds set by the test, standing in for a node collection's.
class FakeBounds final : public Geometric::IBounded {
public:
    Rect Bounds() const override { return bounds; }
    void AddBoundsChanged(const Events::Handler<Events::EventArgs>& h) override { changed += h; }
    void RemoveBoundsChanged(const Events::Handler<Events::EventArgs>& h) override { changed -= h; }
    const Events::Lifetime& Lifetime() const override { return lifetime; }
    void Set(const Rect& r) {
        bounds = r;
        Events::EventArgs e;
        changed.Invoke(e);
    }
    Rect bounds;
    Events::Multicast<Events::EventArgs> changed;
    Events::Lifetime lifetime;
};

// A panel without the platform: a view, a transform and nothing else.
class FakePanel final : public IDiagramPanel {
public:
    explicit FakePanel(Controls::Diagram& diagram);
    ~FakePanel() override;

    Controls::Diagram& Diagram() const override { return diagram_; }
    Controls::DiagramView& DiagramView() const override { return *view_; }
    Controls::DiagramContent& DiagramContent() const override { return view_->DiagramContent(); }
    const DiagramTransform& Transform() const override { return transform_; }
    void SetTransform(const DiagramTransform& t) override;
    Events::Multicast<Events::EventArgs>& TransformChanged() override { return transformChanged_; }
    Point VisibleDiagramCenter() const override { return center; }
    void SetVisibleDiagramCenter(const Point& c) override { center = c; }
    void AlignVisibleDiagram() override { ++aligned; }
    double ViewportWidth() const override { return viewportWidth; }
    double ViewportHeight() const override { return viewportHeight; }
    double HorizontalOffset() const override { return offsetX; }
    double VerticalOffset() const override { return offsetY; }
    std::shared_ptr<ITextBox> OpenTextBox(const TextBoxOptions&) override { return nullptr; }
    const Measuring::ITextMeasure& TextMeasure() const override;
    void Post(std::function<void()> action) override { action(); }

    // Raises one pointer event on the view at a diagram point.
    DiagramMouseEventArgs Pointer(RoutedEvent<DiagramMouseEventArgs>& channel, Point at, std::int32_t clicks = 0,
                                  MouseButton buttons = MouseButton::None, KeyModifiers mods = KeyModifiers::None,
                                  MouseButton changed = MouseButton::None);

    // The pointer entering and leaving the view.
    void Enter();
    void Exit();

    // Set by the test: what the platform's scroll area would report.
    Point center;
    double viewportWidth = 0, viewportHeight = 0, offsetX = 0, offsetY = 0;
    int aligned = 0;

private:
    Controls::Diagram& diagram_;
    std::shared_ptr<Controls::DiagramView> view_;
    DiagramTransform transform_;
    Events::Multicast<Events::EventArgs> transformChanged_;
};

}  // namespace Tarnwell::Diagrams::Controls::Testing
