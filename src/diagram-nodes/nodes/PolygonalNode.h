#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diagram-nodes/layers/PolygonalLayer.h"
#include "diagram-nodes/nodes/AttachingNode.h"
#include "model/connecting/polygonal/IPolygonalHandler.h"
#include "model/connecting/polygonal/PolygonalParameter.h"
#include "model/geometry/MovingTargetChannel.h"
#include "model/geometry/IMovingTarget.h"
#include "model/geometry/Rect.h"

namespace Tarnwell::Diagrams::Nodes {

namespace Polygonal = ::Tarnwell::Geometric::Connecting::Polygonal;
using Geometric::Point;
using Geometric::Rect;

// A connector routed as an orthogonal polyline between its end nodes. Every re-routing is an
// undoable change of its polygonal layer; the user reshapes the route by dragging its parts,
// which snap to the grid or to a nearer corner of the route.
class PolygonalNode : public AttachingNode {
public:
    // The routing step.
    static constexpr std::int32_t RoutingMode = 5;

    // Listens to the node's first polygonal layer; a kind without one is an invalid-operation
    // error.
    PolygonalNode(std::string id, const Graphs::NodeFactory& factory);
    ~PolygonalNode() override;

    virtual Layers::Polygonal::PolygonalLayer& GetPolygonalLayer() const { return *polygonalLayer_; }
    virtual Rect StartBounds() const { return {}; }
    virtual Rect EndBounds() const { return {}; }
    virtual double StartOffset() const { return 0; }
    virtual double EndOffset() const { return 0; }

    std::int32_t Weight() const override { return GetPolygonalLayer().GetExteriorWeight(); }
    // The pipe's full width, and the distance of each side line from the centre line.
    std::int32_t SideWeight() const;
    std::int32_t SideOffset() const;
    double GetDeltaBounds() const { return SideWeight() / 2 + 1; }

    // Routes the working path between the ends and commits it to the layer.
    void OnCurveUpdate() override;
    bool HasCurve() const override { return working_->Count() >= 4; }
    const Connecting::ConnectingCurve* Curve() const override { return working_.get(); }
    void UpdateAttachment() override {}
    void CalibrateAttachment() override {}

    const Layers::Polygonal::PolygonRef& Committed() const { return committed_; }
    const Layers::Polygonal::PolygonRef& Working() const { return working_; }
    Polygonal::PolygonalParameter& Parameter() { return parameter_; }
    bool IsDragged() const { return dragged_; }
    bool IsDisplaced() const { return displaced_; }
    Events::Multicast<Events::EventArgs>& DraggedChanged() { return draggedChanged_; }
    Events::Multicast<Events::EventArgs>& DisplacedChanged() { return displacedChanged_; }
    Events::Multicast<Events::EventArgs>& SourceEntryChanged() { return sourceEntryChanged_; }
    Events::Multicast<Events::EventArgs>& TargetEntryChanged() { return targetEntryChanged_; }
    // An end is being placed.
    bool CanBeFixed() const;
    // The grid point, or a nearer corner coordinate of the committed route, per coordinate.
    Point ClosestPointTo(const Point& p) const;
    Utils::PointD EndCenter() const;
    Utils::PointD EndNormal() const;
    Utils::PointD EndDirection() const;

    // One drawn stretch end: a centre point and the vector to its left side.
    struct SideEntry {
        Utils::PointD Center;
        Utils::PointD Offset;
    };
    const std::vector<SideEntry>& Sides() const { return sides_; }
    bool HasSides() const { return sidesValid_; }

    class SubGeometricComponent : public AttachingNode::SubGeometricComponent {
    public:
        explicit SubGeometricComponent(PolygonalNode& node)
            : AttachingNode::SubGeometricComponent(node), polygonal_(node) {}

    protected:
        void OnAllocate(Components::AllocateEventArgs& args) override;
        PolygonalNode& polygonal_;
    };

    class SubDiagramComponent : public ConnectingNode::SubDiagramComponent {
    public:
        explicit SubDiagramComponent(PolygonalNode& node) : ConnectingNode::SubDiagramComponent(node), polygonal_(node) {}
        // The pipe body, and the route's corners while a part is dragged.
        Controls::Rendering::Renderable Render() const override;
        Controls::Rendering::Renderable RenderBody() const;
        void OnMouseMove(Controls::DiagramMouseEventArgs& e) override;
        void OnMouseDrag(Controls::DiagramMouseEventArgs& e) override;
        void OnMouseEnter(Controls::DiagramEventArgs& e) override;
        void OnMouseLeave(Controls::DiagramEventArgs& e) override;
        void OnKeyDown(Controls::DiagramKeyEventArgs& e) override;
        void OnKeyUp(Controls::DiagramKeyEventArgs& e) override;

    protected:
        PolygonalNode& polygonal_;
    };

    void UnsafeCopyContents(const Graphs::Node& source) override;
    bool ReadInnerContents(Xml::PullReader& reader) override;

protected:
    // The path is routed between the ends' entries, from what the node keeps of its own: of two
    // ends settling one bulk's move, the first routes it for both.
    bool PlacedByItsEnds() const override { return true; }
    virtual void OnPolygonalLayerChanging(std::int32_t member) { (void)member; }
    virtual void OnPolygonalLayerChanged(std::int32_t member);
    void OnSourceEntryChanged(Events::EventArgs& args) override;
    void OnTargetEntryChanged(Events::EventArgs& args) override;
    void OnConnectionStateChanged(Events::EventArgs& args) override;
    std::unique_ptr<Components::GeometricComponent> CreateGeometricComponent() override;
    std::unique_ptr<Controls::DiagramComponent> CreateDiagramComponent(Components::GeometricComponent& geometric) override;

    void SetDragged(bool value);
    // Gives the layer a path: directly while the node acts by itself, else as an undoable step.
    void StorePolygon(const Layers::Polygonal::PolygonRef& polygon);
    // The working path back to a copy of the committed one.
    void ResetWorking();
    void TakeCommitted();

private:
    void SetDisplaced(bool value);
    // The graph's log is undoing or redoing.
    bool IsReplaying() const;
    void EntryChanged();
    void UpdateCache();

    Layers::Polygonal::PolygonalLayer* polygonalLayer_;
    Layers::Polygonal::PolygonRef committed_, working_;
    Polygonal::PolygonalParameter parameter_;
    std::unique_ptr<Polygonal::IPolygonalHandler> handler_;
    bool dragged_ = false;
    bool displaced_ = false;
    // A path put back by an undo or redo, or read from a file, is kept as it stands (Pending until
    // its ends are found where it starts and ends, then Kept while they stay there) until a
    // routing has something to follow.
    enum class Keeping { None, Pending, Kept };
    struct EndsAt {
        Utils::PointD Start, End;
        bool StartBox = false, EndBox = false;
        Utils::RectangleD StartRectangle, EndRectangle;
        friend bool operator==(const EndsAt&, const EndsAt&) = default;
    };
    static EndsAt EndsOf(const Connecting::IConnectableEntry& start, const Connecting::IConnectableEntry& end);
    // Whether the path is kept as it stands.
    bool Keeps(const Connecting::IConnectableEntry& start, const Connecting::IConnectableEntry& end);
    Keeping keeping_ = Keeping::None;
    bool marking_ = false;
    EndsAt keptEnds_;
    bool shiftLatch_ = false;
    std::vector<SideEntry> sides_;
    bool sidesValid_ = false;
    Events::Multicast<Events::EventArgs> draggedChanged_, displacedChanged_, sourceEntryChanged_, targetEntryChanged_;
    Events::Subscription polygonalLayerChanging_, polygonalLayerChanged_;
    Events::Handler<Events::EventArgs> fixingChanged_;
};

// A polygonal connector with a manipulator: a point on the route dragged along it through a
// moving target.
class ManipulatedNode : public PolygonalNode {
public:
    ManipulatedNode(std::string id, const Graphs::NodeFactory& factory);

    class MovingManipulator final : public Geometric::MovingTargetChannel, public Geometric::IMovingTarget {
    public:
        explicit MovingManipulator(ManipulatedNode& node) : node_(node) {}
        Geometric::MovingPhase Phase() const override { return phase_; }
        void SetPhase(Geometric::MovingPhase phase) override;
        void AddPhaseChanged(const Events::Handler<Events::EventArgs>& h) override { PhaseChanged() += h; }
        void RemovePhaseChanged(const Events::Handler<Events::EventArgs>& h) override { PhaseChanged() -= h; }
        // The working route's manipulator location; the empty point without a curve.
        Point Location() const override;
        void SetLocation(const Point& location) override;
        void AddLocationChanged(const Events::Handler<Events::EventArgs>& h) override { LocationChanged() += h; }
        void RemoveLocationChanged(const Events::Handler<Events::EventArgs>& h) override { LocationChanged() -= h; }
        const Events::Lifetime& Lifetime() const override { return MovingTargetChannel::Lifetime(); }
        std::int32_t Mode() const;
        void SetMode(std::int32_t mode);

    private:
        ManipulatedNode& node_;
        Geometric::MovingPhase phase_ = Geometric::MovingPhase::Zero;
    };

    MovingManipulator& Manipulator() { return *manipulator_; }

private:
    std::unique_ptr<MovingManipulator> manipulator_;
};

// A manipulated connector drawn as a pipe, with optional arrow-like caps at its ends.
class PipeNode : public ManipulatedNode {
public:
    using ManipulatedNode::ManipulatedNode;

    virtual bool HasStartCap() const = 0;
    virtual bool HasEndCap() const = 0;
    double CapBase() const { return (SideWeight() - 1) * 1.7 + 12; }
    double CapLength() const { return (SideWeight() - 1) * 0.7 + 7; }
    double StartOffset() const override { return HasStartCap() ? CapLength() : 0; }
    double EndOffset() const override { return HasEndCap() ? CapLength() : 0; }
    Rect StartBounds() const override { return startCap_.Bounds; }
    Rect EndBounds() const override { return endCap_.Bounds; }

    struct Cap {
        std::array<Utils::PointD, 5> Points{};
        bool Valid = false;
        bool Changed = false;
        Rect Bounds;
    };
    const Cap& StartCap() const { return startCap_; }
    const Cap& EndCap() const { return endCap_; }

    class SubGeometricComponent : public PolygonalNode::SubGeometricComponent {
    public:
        explicit SubGeometricComponent(PipeNode& node) : PolygonalNode::SubGeometricComponent(node), pipe_(node) {}

    protected:
        void OnAllocate(Components::AllocateEventArgs& args) override;
        PipeNode& pipe_;
    };

    class SubDiagramComponent : public PolygonalNode::SubDiagramComponent {
    public:
        explicit SubDiagramComponent(PipeNode& node) : PolygonalNode::SubDiagramComponent(node), pipe_(node) {}
        // The body, then the caps.
        Controls::Rendering::Renderable Render() const override;

    protected:
        PipeNode& pipe_;
    };

    Events::Multicast<Events::EventArgs>& HasStartCapChanged() { return hasStartCapChanged_; }
    Events::Multicast<Events::EventArgs>& HasEndCapChanged() { return hasEndCapChanged_; }

protected:
    virtual void OnHasStartCapChanged(Events::EventArgs& args);
    virtual void OnHasEndCapChanged(Events::EventArgs& args);
    std::unique_ptr<Components::GeometricComponent> CreateGeometricComponent() override;
    std::unique_ptr<Controls::DiagramComponent> CreateDiagramComponent(Components::GeometricComponent& geometric) override;

private:
    void UpdateCaps();
    static void SetCap(Cap& cap, const std::array<Utils::PointD, 5>& points, double grow);

    Cap startCap_, endCap_;
    Events::Multicast<Events::EventArgs> hasStartCapChanged_, hasEndCapChanged_;
};

}  // namespace Tarnwell::Diagrams::Nodes
