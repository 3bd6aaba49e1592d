/*
 * Turns a shape layer's settings into drawing primitives, connection outlines and redraw requests.
 * The constructor finds the layer and subscribes to it; from then on a layer change reaches
 * OnShapeLayerChanged, which either reallocates the geometry or just invalidates the drawing.
 * Rendering keeps no state of its own: Render reads the node's bounds and layer afresh and
 * combines the shape, the picture and, depending on the node's state, the contour and connection
 * marks. Connectors use a separate path, through Entry.
 */
#include "diagram-nodes/nodes/ShapeNode.h"

#include "Tarnwell.Diagrams.Controls/primitives/ColorModule.h"
#include "Tarnwell.Diagrams.Controls/rendering/RenderingZOrder.h"
#include "Tarnwell.Diagrams/primitives/PrimitiveModules.h"
#include "model/events/NotSupportedException.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Diagrams::Nodes {

namespace R = Controls::Rendering;
using Layers::ShapeLayerMember;
using Layers::ShapeType;

namespace {

Layers::ShapeLayer& RequireShapeLayer(Layers::ShapeLayer* layer) {
    if (!layer) throw InvalidOperationException("A shape node needs a shape layer.");
    return *layer;
}

}  // namespace

// The base class must have its layers before FirstLayer can find one, so shapeLayer_ is set after
// FrameNode is built. The null check comes before Listen, so a node without a shape layer throws
// before anything is subscribed.
ShapeNode::ShapeNode(std::string id, const Graphs::NodeFactory& factory)
    : FrameNode(std::move(id), factory), shapeLayer_(FirstLayer<Layers::ShapeLayer>()) {
    Layers::ShapeLayer& layer = RequireShapeLayer(shapeLayer_);
    shapeLayerChanged_.Listen(layer.ShapeLayerChanged());
}

// Both entries are members that compute from the node on each call, so a returned reference
// follows moves and border changes and lasts as long as the node. After a change of shape type
// Entry must be asked again. A value outside the two cases throws.
const Connecting::IConnectableEntry& ShapeNode::Entry() const {
    switch (GetShapeLayer().GetShapeType()) {
        case ShapeType::Rectangular: return rectangleEntry_;
        case ShapeType::Circular: return circleEntry_;
    }
    throw InvalidOperationException("Operation is not valid due to the current state of the object.");
}

Utils::PointD ShapeNode::ConnectableEntry::Center() const {
    return {node_.Left() + node_.Width() / 2, node_.Top() + node_.Height() / 2};
}

Utils::RectangleD ShapeNode::ConnectableRectangle::Rectangle() const {
    const Layers::ShapeLayer& layer = node_.GetShapeLayer();
    // A hidden border counts as zero here. With left 10, width 40 and weight 4 the result is left
    // 8, width 44; without a border it stays 10 and 40.
    const double w = layer.IsBordered() ? layer.GetBorderWeight() : 0;
    return {node_.Left() - w / 2, node_.Top() - w / 2, node_.Width() + w, node_.Height() + w};
}

void ShapeNode::OnShapeLayerChanged(std::int32_t member) {
    // Only members 0 to 7 are accepted. Without this check the default branch below would treat an
    // unknown number as a plain redraw.
    if (member < 0 || member > 7) throw NotSupportedException();
    switch (static_cast<ShapeLayerMember>(member)) {
        case ShapeLayerMember::ShapeType:
        case ShapeLayerMember::IsBordered:
        case ShapeLayerMember::BorderWeight: GeometricComponent().Reallocate(); break;
        default: DiagramComponent().Invalidate(); break;
    }
}

void ShapeNode::OnConnected(Events::EventArgs& args) {
    FrameNode::OnConnected(args);
    // Render adds the corner marks only while IsConnected holds, so a change of that state needs a
    // redraw but no new bounds.
    DiagramComponent().Invalidate();
}

void ShapeNode::OnDisconnected(Events::EventArgs& args) {
    FrameNode::OnDisconnected(args);
    DiagramComponent().Invalidate();
}

// Both components cast their node to ShapeNode statically, so they may only be created for a
// ShapeNode or a class derived from it.
std::unique_ptr<Components::GeometricComponent> ShapeNode::CreateGeometricComponent() {
    return std::make_unique<SubGeometricComponent>(*this);
}

std::unique_ptr<Controls::DiagramComponent> ShapeNode::CreateDiagramComponent(Components::GeometricComponent&) {
    return std::make_unique<SubDiagramComponent>(*this);
}

R::Renderable ShapeNode::SubDiagramComponent::Render() const {
    R::Renderable all = R::RenderBuilder::Combine(RenderShape(), RenderPicture());
    if (ShapeOwner().IsContoured()) all = R::RenderBuilder::Combine(std::move(all), RenderContour());
    if (!ShapeOwner().IsConnected()) return all;
    return R::RenderBuilder::Combine(RenderConnection(), std::move(all));
}

R::Renderable ShapeNode::SubDiagramComponent::RenderPicture() const { return R::RenderBuilder::Zero(); }

R::Renderable ShapeNode::SubDiagramComponent::RenderContour() const {
    const Layers::ShapeLayer& layer = ShapeOwner().GetShapeLayer();
    constexpr double Gap = 2, Weight = 2;
    const double weight = layer.IsBordered() ? layer.GetBorderWeight() : 0;
    // The distance from the node's edge to the contour's box. With a border of 4 it is 2 + 2 + 2 =
    // 6, so a node at left 100 and width 50 gets a box at left 94 and width 62.
    const double out = weight / 2 + Gap + Weight;
    const Rect box{ShapeOwner().Left() - out, ShapeOwner().Top() - out, ShapeOwner().Width() + 2 * out,
                   ShapeOwner().Height() + 2 * out};
    R::Primitive p;
    if (layer.GetShapeType() != ShapeType::Rectangular) p.Geometry = R::EllipseShape{box};
    else p.Geometry = R::RectangleShape{box};
    p.Pen = R::Pen{Controls::Primitives::ColorModule::Selection, Weight, {}};
    p.ZIndex =
        R::RenderingZOrderModule::ZIndex(ShapeOwner().GeometricComponent().Z(), R::RenderingZOrder::SelectionZOrder2);
    p.Provider = &ShapeOwner();
    return R::RenderBuilder::Primitive(std::move(p));
}

R::Renderable ShapeNode::SubDiagramComponent::RenderShape() const {
    const Layers::ShapeLayer& layer = ShapeOwner().GetShapeLayer();
    if (!layer.IsBordered() && !layer.IsFilled()) return R::RenderBuilder::Zero();
    const double weight = layer.GetBorderWeight();
    const double h = weight / 2;
    // The box grows by the weight even when the shape is only filled, in line with the offsets of
    // the geometric component. A weight of 4 puts it 2 units outside the node on each side.
    const Rect box{ShapeOwner().Left() - h, ShapeOwner().Top() - h, ShapeOwner().Width() + weight,
                   ShapeOwner().Height() + weight};
    R::Primitive p;
    // Every type other than Rectangular is drawn as an ellipse, whereas Entry throws for a type it
    // doesn't know.
    if (layer.GetShapeType() != ShapeType::Rectangular) {
        p.Geometry = R::EllipseShape{box};
        // Valves, clouds and variables: many alike, each costly to stroke.
        p.Kept = true;
    } else {
        p.Geometry = R::RectangleShape{box};
    }
    p.ZIndex = R::RenderingZOrderModule::ZIndex(ShapeOwner().GeometricComponent().Z(), R::RenderingZOrder::BasicZOrder);
    // Pen and fill are set independently, so a shape may have either or both; the early return has
    // already excluded neither.
    if (layer.IsBordered()) {
        R::Pen pen{*layer.GetBorderColor(), weight, {}};
        for (std::int32_t item : layer.GetBorderStyle()->Dash) pen.Dash.push_back(item);
        p.Pen = std::move(pen);
    }
    if (layer.IsFilled()) p.Fill = *layer.GetFillColor();
    p.Provider = &ShapeOwner();
    return R::RenderBuilder::Primitive(std::move(p));
}

R::Renderable ShapeNode::SubDiagramComponent::RenderConnection() const {
    const double l = ShapeOwner().Left(), t = ShapeOwner().Top();
    const double r = l + ShapeOwner().Width(), b = t + ShapeOwner().Height();
    const std::int32_t z =
        R::RenderingZOrderModule::ZIndex(ShapeOwner().GeometricComponent().Z(), R::RenderingZOrder::SelectionZOrder2);
    // Each mark is an open three-point corner, 5 units outside the node's bounds. For left 10 and
    // top 20 the first runs (10, 15), (5, 15), (5, 20). The marks follow the bounding rectangle
    // for ellipses too.
    const std::vector<Point> marks[] = {{{l, t - 5}, {l - 5, t - 5}, {l - 5, t}},
                                        {{r + 5, t}, {r + 5, t - 5}, {r, t - 5}},
                                        {{r + 5, b}, {r + 5, b + 5}, {r, b + 5}},
                                        {{l - 5, b}, {l - 5, b + 5}, {l, b + 5}}};
    R::Renderable all = R::RenderBuilder::Zero();
    for (const auto& points : marks) {
        R::Primitive p;
        p.Geometry = R::PolylineShape{points};
        p.Pen = R::Pen{Primitives::ColorModule::Black, 1, {}};
        p.ZIndex = z;
        p.Provider = &ShapeOwner();
        all = R::RenderBuilder::Combine(std::move(all), R::RenderBuilder::Primitive(std::move(p)));
    }
    return all;
}

}  // namespace Tarnwell::Diagrams::Nodes
