/*
 * Keeps a sign node at its place beside the arrow's curve, held as a fraction of the curve's
 * length and a signed distance along the normal. CalibrateAttachment reads these two values from
 * where the sign stands, and UpdateAttachment uses them to put the sign back after the curve has
 * changed. Adding or removing the polarity relation sets or clears polarity_ and the subscription
 * to the sign's changes. A check scope keeps the arrow's own moves of the sign from being taken
 * for new placements.
 */
#include "diagram-nodes/nodes/PolarizedNode.h"

#include <algorithm>
#include <cmath>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/graphs/GraphScopes.h"
#include "Tarnwell.Diagrams/ids/Id.h"
#include "platform/PerClass.h"

namespace Tarnwell::Diagrams::Nodes {

using Utils::PointD;

namespace {

constexpr double SignOffset = 17;

Geometric::MovingPhase PhaseOf(RectangleNode& node) {
    auto* g = dynamic_cast<RectangleNode::SubGeometricComponent*>(&node.GeometricComponent());
    return g ? g->Mover().Phase() : Geometric::MovingPhase::Zero;
}

}  // namespace

PolarizedNode::~PolarizedNode() = default;

void PolarizedNode::RequirePolarityNode() {
    if (!polarity_) CreatePolarityNode();
}

void PolarizedNode::CreatePolarityNode() {
    // polarity_ stays null when the related node is not a RectangleNode, so the relations are
    // searched too; otherwise a second sign would be made.
    for (const Graphs::Relation& r : Relations())
        if (&r.Source() == this && r.Descriptor() == PolarityDescriptor()) return;
    auto sign = std::dynamic_pointer_cast<RectangleNode>(PolarityNodeFactory().Create(Ids::Id::Gen()));
    if (!sign) return;
    if (const Connecting::ConnectingCurve* curve = Curve()) {
        const double length = curve->Length();
        // The sign sits 17 before the end but never in the first half: length 100 gives max(50,
        // 83) = 83, length 20 gives max(10, 3) = 10.
        const double at = std::max(length / 2, length - SignOffset);
        const PointD p = curve->PointAt(at), n = curve->NormalAt(at);
        sign->SetCenter({std::nearbyint(p.X + SignOffset * n.X), std::nearbyint(p.Y + SignOffset * n.Y)});
    }
    // The sign joins the same collection as the arrow before it is related to it. polarity_ itself
    // is set in OnRelationAdded.
    if (Graphs::Graph* g = GetGraph()) {
        if (IsPrototype()) g->Prototypes().Add(sign);
        else g->Nodes().Add(sign);
    }
    AddTarget(PolarityDescriptor(), *sign);
}

void PolarizedNode::OnRelationAdded(Graphs::RelationEventArgs& args) {
    ArrowNode::OnRelationAdded(args);
    const Graphs::Relation& r = args.Relation;
    if (&r.Source() != this || !(r.Descriptor() == PolarityDescriptor())) return;
    auto* sign = PerClass::CrossCast<RectangleNode>(&r.Target());
    if (!sign) return;
    polarity_ = sign;
    // The stored fraction and distance belong to the former sign, so the UpdateAttachment below
    // calibrates from where the new one stands.
    calibrated_ = false;
    signChanged_ = Events::Subscription();
    Events::Handler<RectangleNodeEventArgs> h([this](RectangleNodeEventArgs&) {
        // Nonzero while UpdateAttachment moves the sign; calibrating then would read back the
        // rounded centre and let rounding errors build up.
        if (CheckNesting() == 0) CalibrateAttachment();
    });
    sign->RectangleNodeChanged() += h;
    auto* event = &sign->RectangleNodeChanged();
    signChanged_ = Events::Subscription(sign->GeometricComponent().Lifetime().Watch(), [event, h] { *event -= h; });
    UpdateAttachment();
}

void PolarizedNode::OnRelationRemoved(Graphs::RelationEventArgs& args) {
    ArrowNode::OnRelationRemoved(args);
    const Graphs::Relation& r = args.Relation;
    if (&r.Source() != this || &r.Target() != polarity_ || !(r.Descriptor() == PolarityDescriptor())) return;
    signChanged_ = Events::Subscription();
    polarity_ = nullptr;
    calibrated_ = false;
}

void PolarizedNode::CalibrateAttachment() {
    const Connecting::ConnectingCurve* curve = Curve();
    if (!polarity_ || !curve) return;
    const Point c = polarity_->GetCenter();
    // The same curve count and the same centre would give the same result.
    if (calibrated_ && calibratedSerial_ == CurveSerial() && c == calibratedCenter_) return;
    const double length = curve->Length();
    const PointD center{c.X, c.Y};
    const double s = curve->LengthAt(center);
    const PointD a = curve->PointAt(s), n = curve->NormalAt(s);
    const PointD v{center.X - a.X, center.Y - a.Y};
    fraction_ = length == 0 ? 0 : s / length;
    // The dot product with the normal gives only the side; the size comes from hypot. With s = 150
    // on a length of 200, n = (0, 1) and v = (0, -17), the fraction is 0.75 and the distance -17.
    // A zero dot product stores distance 0.
    const double side = n.X * v.X + n.Y * v.Y;
    distance_ = (side < 0 ? -1 : side > 0 ? 1 : 0) * std::hypot(v.X, v.Y);
    calibrated_ = true;
    calibratedSerial_ = CurveSerial();
    calibratedCenter_ = c;
}

void PolarizedNode::UpdateAttachment() {
    const Connecting::ConnectingCurve* curve = Curve();
    if (!polarity_ || !curve) return;
    if (!calibrated_) return CalibrateAttachment();
    Graphs::Graph* g = GetGraph();
    if (g && !g->IsInteractive()) return;
    // A sign that is selected or being moved keeps its position, and the calibration follows it
    // instead.
    if (polarity_->IsSelected() || PhaseOf(*polarity_) != Geometric::MovingPhase::Zero) return CalibrateAttachment();
    // With fraction 0.75, a curve that grows from 200 to 300 moves the sign's foot from 150 to
    // 225.
    const double at = fraction_ * curve->Length();
    const PointD p = curve->PointAt(at), n = curve->NormalAt(at);
    const Point center{std::nearbyint(p.X + distance_ * n.X), std::nearbyint(p.Y + distance_ * n.Y)};
    // Compared after rounding, so a shift too small to change the rounded centre opens no action.
    if (center == polarity_->GetCenter()) return;
    // Has to outlive both SetCenter paths below, as the sign's change handler tests the nesting.
    CheckScope check(*this);
    if (IsSelfActing()) {
        polarity_->SetCenter(center);
        return;
    }
    Graphs::OperationScope action(*polarity_, "Adjusting the polarity symbol...", true);
    polarity_->SetCenter(center);
    action.Complete();
}

void PolarizedNode::DriveContour(bool on) {
    if (!polarity_) return;
    // A selected sign has its contour turned off even when on is true.
    polarity_->SetContoured(on && !polarity_->IsSelected());
}

void PolarizedNode::OnSelectedChanged(Graphs::NodeRangeEventArgs& args) {
    ArrowNode::OnSelectedChanged(args);
    if (IsSelected()) {
        DriveContour(true);
    } else {
        OnResetConnectionState();
        DriveContour(false);
    }
}

std::unique_ptr<Controls::DiagramComponent> PolarizedNode::CreateDiagramComponent(Components::GeometricComponent&) {
    return std::make_unique<SubDiagramComponent>(*this);
}

void PolarizedNode::SubDiagramComponent::OnMouseDown(Controls::DiagramMouseEventArgs& e) {
    ArrowNode::SubDiagramComponent::OnMouseDown(e);
    PolarizedOwner().DriveContour(true);
}

void PolarizedNode::SubDiagramComponent::OnMouseUp(Controls::DiagramMouseEventArgs& e) {
    ArrowNode::SubDiagramComponent::OnMouseUp(e);
    PolarizedOwner().DriveContour(false);
}

}  // namespace Tarnwell::Diagrams::Nodes
