#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "diagram-nodes/layers/CurveLayer.h"
#include "diagram-nodes/nodes/AttachingNode.h"
#include "model/connecting/ConnectingArc.h"
#include "model/connecting/ConnectingSegment.h"

namespace Tarnwell::Diagrams::Nodes {

// A connector drawn as a circular arc, or a straight segment, between the outlines of its end
// nodes. The bend is the layer's Alpha (t, n): the arc's middle point is S + t·d + n·perp(d)
// for the chord d from S to T. Dragging the body bends it in steps of the grid.
class CurveNode : public AttachingNode {
public:
    enum class CurveKind : std::int32_t { None = 0, Arc = 1, Segment = 2 };

    // Listens to the node's first curve layer; a kind without one is an invalid-operation error.
    CurveNode(std::string id, const Graphs::NodeFactory& factory);

    virtual Layers::CurveLayer& GetCurveLayer() const { return *curveLayer_; }
    // The room left at each end for decorations.
    virtual double StartOffset() const = 0;
    virtual double EndOffset() const = 0;

    std::int32_t Weight() const override { return GetCurveLayer().GetWeight(); }
    bool IsSourceRequired() const override { return true; }
    bool IsTargetRequired() const override { return true; }
    // A curve never has a free end: an invalid-operation error.
    void SkipSourceAt(const Utils::PointD& point) override;
    void SkipTargetAt(const Utils::PointD& point) override;
    void OnCurveUpdate() override;
    bool HasCurve() const override { return kind_ != CurveKind::None; }
    const Connecting::ConnectingCurve* Curve() const override;

    CurveKind Kind() const { return kind_; }
    // Grows with every recomputation of the curve: what was worked out from the curve at one
    // count still holds while the count stays.
    std::uint64_t CurveSerial() const { return serial_; }
    bool IsDrawable() const { return drawable_; }
    // The arc's sweep in degrees, shortened by the end offsets.
    double ArcSweep() const { return sweep_; }
    // The arc while the curve is one.
    const Connecting::ConnectingArc& Arc() const;
    // Bends the curve towards the pointer (the body being dragged).
    void Bend(const Controls::DiagramMouseEventArgs& e);

    class SubGeometricComponent : public AttachingNode::SubGeometricComponent {
    public:
        explicit SubGeometricComponent(CurveNode& node) : AttachingNode::SubGeometricComponent(node) {}

    protected:
        // The curve's box grown by half the weight, joined to the bounds.
        void OnAllocate(Components::AllocateEventArgs& args) override;
        CurveNode& CurveOwner() const { return static_cast<CurveNode&>(Node()); }
    };

    class SubDiagramComponent : public ConnectingNode::SubDiagramComponent {
    public:
        explicit SubDiagramComponent(CurveNode& node) : ConnectingNode::SubDiagramComponent(node) {}
        Controls::Rendering::Renderable Render() const override;
        Controls::Rendering::Renderable RenderCurve() const;
        void OnMouseMove(Controls::DiagramMouseEventArgs& e) override;
        void OnMouseDrag(Controls::DiagramMouseEventArgs& e) override { CurveOwner().Bend(e); }

    protected:
        CurveNode& CurveOwner() const { return static_cast<CurveNode&>(Node()); }
    };

protected:
    // The curve joins the ends' entries as its layer bends it.
    bool PlacedByItsEnds() const override { return true; }
    virtual void OnCurveLayerChanging(std::int32_t member) { (void)member; }
    // Colour and style redraw; the others recompute the bounds.
    virtual void OnCurveLayerChanged(std::int32_t member);
    void OnAttachedChanged(Graphs::NodeRangeEventArgs& args) override;
    void OnSourceEntryChanged(Events::EventArgs& args) override;
    void OnTargetEntryChanged(Events::EventArgs& args) override;
    void OnConnectionStateChanged(Events::EventArgs& args) override;
    std::unique_ptr<Components::GeometricComponent> CreateGeometricComponent() override;
    std::unique_ptr<Controls::DiagramComponent> CreateDiagramComponent(Components::GeometricComponent& geometric) override;

private:
    void UpdateCache();

    Layers::CurveLayer* curveLayer_;
    // The arc or the segment the curve was last worked out as: a curve is one or the other.
    std::variant<std::monostate, Connecting::ConnectingArc, Connecting::ConnectingSegment> shape_;
    // Only a bend works it out: made by the first one, most curves never need it.
    std::unique_ptr<Connecting::ConnectingArc> dragArc_;
    CurveKind kind_ = CurveKind::None;
    std::uint64_t serial_ = 0;
    bool drawable_ = false;
    double sweep_ = 0;
    Layers::OwnLayerListener<Layers::CurveLayerEventArgs, CurveNode, &CurveNode::OnCurveLayerChanging>
        curveLayerChanging_{*this};
    Layers::OwnLayerListener<Layers::CurveLayerEventArgs, CurveNode, &CurveNode::OnCurveLayerChanged>
        curveLayerChanged_{*this};
};

// The level at which the delayed variant of a connector is typed.
class DelayNode : public CurveNode {
public:
    using CurveNode::CurveNode;
};

// A curve with a filled head at its target end, Weight units before the end.
class ArrowNode : public DelayNode {
public:
    using DelayNode::DelayNode;

    double CapBase() const { return (Weight() - 1) * 1.5 + 7; }
    double CapLength() const { return (Weight() - 1) * 1.5 + 10; }
    double StartOffset() const override { return 0; }
    double EndOffset() const override { return GetCurveLayer().GetHead() ? CapLength() : 0; }
    bool HasHead() const { return headValid_; }
    // Tip, then the two base corners.
    const std::array<Utils::PointD, 3>& Head() const { return head_; }

    class SubGeometricComponent : public CurveNode::SubGeometricComponent {
    public:
        explicit SubGeometricComponent(ArrowNode& node) : CurveNode::SubGeometricComponent(node) {}

    protected:
        void OnAllocate(Components::AllocateEventArgs& args) override;
        ArrowNode& ArrowOwner() const { return static_cast<ArrowNode&>(Node()); }
    };

    class SubDiagramComponent : public CurveNode::SubDiagramComponent {
    public:
        explicit SubDiagramComponent(ArrowNode& node) : CurveNode::SubDiagramComponent(node) {}
        // The curve, then the head.
        Controls::Rendering::Renderable Render() const override;

    protected:
        ArrowNode& ArrowOwner() const { return static_cast<ArrowNode&>(Node()); }
    };

protected:
    std::unique_ptr<Components::GeometricComponent> CreateGeometricComponent() override;
    std::unique_ptr<Controls::DiagramComponent> CreateDiagramComponent(Components::GeometricComponent& geometric) override;

private:
    // Computes the head; false without one.
    bool UpdateHead();

    std::array<Utils::PointD, 3> head_{};
    bool headValid_ = false;
};

}  // namespace Tarnwell::Diagrams::Nodes
