/*
 * Draws a connector as an arc or, failing that, a straight segment between two entries, with a
 * variant that adds an arrowhead. The bend lives in the curve layer as alpha, a middle point
 * measured from the source in chord units: x along the line to the target, y across it, so (0.5,
 * 0) is straight. OnCurveUpdate turns alpha and the entry centres into shape_ and kind_, while
 * Bend goes the other way, from the pointer to alpha. Allocation refreshes the curve first, then
 * the bounds and the head, and rendering only reads those results.
 */
#include "diagram-nodes/nodes/CurveNode.h"

#include <cmath>
#include <numbers>

#include "Tarnwell.Diagrams.Controls/rendering/RenderingZOrder.h"
#include "Tarnwell.Diagrams.Controls/rendering/Stepper.h"
#include "diagram-nodes/nodes/ConnectorMath.h"
#include "model/utils/SystemSolver.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Diagrams::Nodes {

namespace R = Controls::Rendering;
using ConnectorMath::Grow;
using ConnectorMath::Join;
using Layers::CurveLayerMember;
using S = ConnectionState;
using Utils::PointD;
using Geometric::Point;
using Geometric::Rect;

namespace {

constexpr double Pi = std::numbers::pi;

// (x, y) with v = x·d + y·perp(d).
bool InChord(const PointD& d, const PointD& v, double& x, double& y) {
    // The determinant is the squared chord length, so the system is singular only when both ends
    // coincide. Callers take false as "leave alpha alone".
    return Utils::SystemSolver::Solve(d.X, d.Y, -d.Y, d.X, v.X, v.Y, x, y);
}

// Folds a direction and its opposite onto one angle, since a line looks the same both ways. fmod
// keeps the sign, hence the added Pi: -Pi/4 becomes 3·Pi/4, and Pi itself becomes 0.
double Angle0ToPi(double a) {
    a = std::fmod(a, Pi);
    return a < 0 ? a + Pi : a;
}

}  // namespace

CurveNode::CurveNode(std::string id, const Graphs::NodeFactory& factory)
    : AttachingNode(std::move(id), factory), curveLayer_(FirstLayer<Layers::CurveLayer>()) {
    // Must come before the two Listen calls, which dereference the layer.
    if (!curveLayer_) throw InvalidOperationException("A curve node needs a curve layer.");
    curveLayerChanging_.Listen(curveLayer_->CurveLayerChanging());
    curveLayerChanged_.Listen(curveLayer_->CurveLayerChanged());
}

void CurveNode::SkipSourceAt(const PointD&) { throw InvalidOperationException("A curve has no free start."); }
void CurveNode::SkipTargetAt(const PointD&) { throw InvalidOperationException("A curve has no free end."); }

// The result points into shape_, so don't keep it across OnCurveUpdate, which may replace the
// stored alternative. kind_ must match that alternative, or std::get throws; null means there is
// no curve.
const Connecting::ConnectingCurve* CurveNode::Curve() const {
    if (kind_ == CurveKind::Arc) return &std::get<Connecting::ConnectingArc>(shape_);
    if (kind_ == CurveKind::Segment) return &std::get<Connecting::ConnectingSegment>(shape_);
    return nullptr;
}

// Looks at shape_ and not at kind_: after an end is lost it still returns the last arc, while
// Curve() is already null. Without a stored arc it returns a shared default one, so the reference
// is valid either way.
const Connecting::ConnectingArc& CurveNode::Arc() const {
    static const Connecting::ConnectingArc none;
    const auto* arc = std::get_if<Connecting::ConnectingArc>(&shape_);
    return arc ? *arc : none;
}

// Rebuilds the curve from scratch: kind_ stays None unless both entries exist and one of the
// shapes connects. serial_ advances on each call, even when no curve results.
void CurveNode::OnCurveUpdate() {
    const Connecting::IConnectableEntry* se = SourceEntry();
    const Connecting::IConnectableEntry* te = TargetEntry();
    kind_ = CurveKind::None;
    ++serial_;
    if (se && te) {
        const PointD s = se->Center(), t = te->Center();
        const PointD d{t.X - s.X, t.Y - s.Y};
        const PointD alpha = GetCurveLayer().GetAlpha();
        // From chord units to diagram coordinates. With s = (0, 0), t = (100, 0) and alpha = (0.5,
        // 0.2), m is (50, 20).
        const PointD m{s.X + alpha.X * d.X - alpha.Y * d.Y, s.Y + alpha.X * d.Y + alpha.Y * d.X};
        // A straight curve tries the arc aside, and keeps it only when it holds.
        Connecting::ConnectingArc tried;
        // A stored arc is reconnected in place. If shape_ holds something else, the local arc is
        // used, so a stored segment survives a failed attempt and can be reused below.
        Connecting::ConnectingArc* arc = std::get_if<Connecting::ConnectingArc>(&shape_);
        if (!arc) arc = &tried;
        if (arc->Connect(*se, *te, m)) {
            if (arc == &tried) shape_ = tried;
            kind_ = CurveKind::Arc;
        } else {
            auto* segment = std::get_if<Connecting::ConnectingSegment>(&shape_);
            // emplace destroys an arc held in shape_, so the arc pointer must not be used after
            // this.
            if (!segment) segment = &shape_.emplace<Connecting::ConnectingSegment>();
            if (segment->Connect(*se, *te)) kind_ = CurveKind::Segment;
        }
    }
    // Runs without a curve too, so that drawable_ and sweep_ don't keep values from the previous
    // shape.
    UpdateCache();
}

void CurveNode::UpdateCache() {
    const Connecting::ConnectingCurve* curve = Curve();
    drawable_ = false;
    sweep_ = 0;
    if (!curve) return;
    const double offsets = StartOffset() + EndOffset();
    // Weight() / 2 is an integer division: weight 5 with offsets totalling 10 needs a length above
    // 12.000001.
    drawable_ = curve->Length() > static_cast<double>(Weight() / 2) + offsets + 0.000001;
    if (kind_ == CurveKind::Arc) {
        const Connecting::ConnectingArc& arc = std::get<Connecting::ConnectingArc>(shape_);
        const double full = arc.SweepAngle();
        // Offsets are lengths along the arc, so dividing by the radius gives radians. For radius
        // 50, offsets 10 and a sweep of -Pi/2, 1.571 - 0.2 = 1.371 remains, stored as about -78.5
        // degrees; copysign restores the direction.
        const double shortened = std::abs(full) - (arc.Radius() > 0 ? offsets / arc.Radius() : 0);
        sweep_ = std::copysign(shortened * 180 / Pi, full);
    }
}

// Fits an arc through the pointer and writes its middle point to the layer as alpha. shape_ is not
// touched here; dragArc_ is a separate scratch arc, created on first use and kept for later moves.
// When no arc fits, the curve is made straight.
void CurveNode::Bend(const Controls::DiagramMouseEventArgs& e) {
    const Connecting::IConnectableEntry* se = SourceEntry();
    const Connecting::IConnectableEntry* te = TargetEntry();
    if (!se || !te) return;
    Layers::CurveLayer& layer = GetCurveLayer();
    const PointD s = se->Center(), t = te->Center();
    const PointD d{t.X - s.X, t.Y - s.Y};
    if (!dragArc_) dragArc_ = std::make_unique<Connecting::ConnectingArc>();
    if (!dragArc_->Connect(*se, *te, {e.X(), e.Y()})) {
        layer.SetAlpha({0.5, 0});
        return;
    }
    const PointD m = dragArc_->Median();
    double x = 0, y = 0;
    if (!InChord(d, {m.X - s.X, m.Y - s.Y}, x, y)) return;
    // Alt takes the exact middle point, with no stepping.
    if (e.IsAltPressed()) {
        layer.SetAlpha({x, y});
        return;
    }
    const PointD alpha = layer.GetAlpha();
    if (y * alpha.Y < 0 && y >= 0 && y <= 1) {
        layer.SetAlpha({0.5, 0});
        return;
    }
    // The middle point moves by a whole number of grid steps.
    const PointD v{(x - alpha.X) * d.X - (y - alpha.Y) * d.Y, (x - alpha.X) * d.Y + (y - alpha.Y) * d.X};
    const double length = std::hypot(v.X, v.Y);
    // Only the length of the move is stepped; its direction is kept. With d = (100, 0), alpha =
    // (0.5, 0.1) and a new point at (0.5, 0.25), v is (0, 15); were that stepped to 10, alpha
    // would become (0.5, 0.2). A step of 0 leaves alpha as it was, so small moves add up until
    // they make a step. The length test guards the division.
    const double stepped = R::Stepper::StepDiscrete(length);
    if (stepped == 0 || length == 0) return;
    const PointD scaled{v.X * stepped / length, v.Y * stepped / length};
    double dx = 0, dy = 0;
    if (!InChord(d, scaled, dx, dy)) return;
    layer.SetAlpha({alpha.X + dx, alpha.Y + dy});
}

// Colour and style affect painting alone, so a repaint is enough. The other listed members feed
// the curve, its bounds or the head, which are worked out during allocation. Other values are
// ignored.
void CurveNode::OnCurveLayerChanged(std::int32_t member) {
    switch (member) {
        case static_cast<std::int32_t>(CurveLayerMember::Color):
        case static_cast<std::int32_t>(CurveLayerMember::Style): DiagramComponent().Invalidate(); break;
        case static_cast<std::int32_t>(CurveLayerMember::Alpha):
        case static_cast<std::int32_t>(CurveLayerMember::Weight):
        case static_cast<std::int32_t>(CurveLayerMember::Head):
        case static_cast<std::int32_t>(CurveLayerMember::IsDelayed): GeometricComponent().Reallocate(); break;
        default: break;
    }
}

void CurveNode::OnAttachedChanged(Graphs::NodeRangeEventArgs& args) {
    AttachingNode::OnAttachedChanged(args);
    // Computes the curve right after the base has handled the attachment, without waiting for an
    // allocation.
    if (IsAttached()) OnCurveUpdate();
}

void CurveNode::OnSourceEntryChanged(Events::EventArgs& args) {
    AttachingNode::OnSourceEntryChanged(args);
    GeometricComponent().Reallocate();
}

void CurveNode::OnTargetEntryChanged(Events::EventArgs& args) {
    AttachingNode::OnTargetEntryChanged(args);
    GeometricComponent().Reallocate();
}

// States not listed keep the current cursor. For OverCurve and DraggingCurve, the component's
// OnMouseMove picks it from the curve's direction.
void CurveNode::OnConnectionStateChanged(Events::EventArgs& args) {
    AttachingNode::OnConnectionStateChanged(args);
    switch (GetConnectionState()) {
        case S::Incomplete:
        case S::Idle: DiagramComponent().SetCursor(std::nullopt); break;
        case S::PickingTarget:
        case S::TargetOffered:
        case S::TargetReleased:
        case S::MovingSource:
        case S::MovingTarget:
        case S::MovingSourceOffered:
        case S::MovingTargetOffered:
        case S::SourceDropped:
        case S::TargetDropped:
        case S::OverStart:
        case S::OverEnd: DiagramComponent().SetCursor(Controls::DiagramCursors::Cross); break;
        default: break;
    }
}

std::unique_ptr<Components::GeometricComponent> CurveNode::CreateGeometricComponent() {
    return std::make_unique<SubGeometricComponent>(*this);
}

std::unique_ptr<Controls::DiagramComponent> CurveNode::CreateDiagramComponent(Components::GeometricComponent&) {
    return std::make_unique<SubDiagramComponent>(*this);
}

// The base must run first: it recomputes the curve read here, and its box spans only the ends,
// which a bulging arc leaves. The margin is half the weight rounded up, so weight 3 gives 2; the
// 64-bit cast keeps the + 1 from overflowing.
void CurveNode::SubGeometricComponent::OnAllocate(Components::AllocateEventArgs& args) {
    AttachingNode::SubGeometricComponent::OnAllocate(args);
    if (const Connecting::ConnectingCurve* curve = CurveOwner().Curve()) {
        const double grow = static_cast<double>((static_cast<std::int64_t>(CurveOwner().Weight()) + 1) / 2);
        args.Bounds = Join(args.Bounds, Grow(Rect::FromRectangle(curve->Bounds()), grow));
    }
}

R::Renderable CurveNode::SubDiagramComponent::Render() const { return RenderCurve(); }

// Kept apart from Render so that ArrowNode can override Render and still draw the same line
// beneath its head.
R::Renderable CurveNode::SubDiagramComponent::RenderCurve() const {
    const Connecting::ConnectingCurve* curve = CurveOwner().Curve();
    if (!curve || !CurveOwner().IsDrawable()) return R::RenderBuilder::Zero();
    const Layers::CurveLayer& layer = CurveOwner().GetCurveLayer();
    R::PathFigure figure;
    figure.Start = {curve->Start().X, curve->Start().Y};
    const Point end{curve->End().X, curve->End().Y};
    if (CurveOwner().Kind() == CurveKind::Segment) {
        figure.Segments.emplace_back(R::LineSegment{end});
    } else {
        const double sweep = CurveOwner().ArcSweep();
        // Two ends and a radius fit several arcs; the flags select one. A sweep of -200 degrees
        // means the large arc in the negative direction.
        figure.Segments.emplace_back(R::ArcSegment{end, CurveOwner().Arc().Radius(), std::abs(sweep) > 180, sweep > 0});
    }
    R::Primitive p;
    p.Geometry = R::PathShape{{std::move(figure)}};
    R::Pen pen{*layer.GetColor(), static_cast<double>(layer.GetWeight()), {}};
    for (std::int32_t item : layer.GetStyle()->Dash) pen.Dash.push_back(item);
    p.Pen = std::move(pen);
    p.ZIndex = R::RenderingZOrderModule::ZIndex(CurveOwner().GeometricComponent().Z(), R::RenderingZOrder::BasicZOrder);
    p.Provider = &CurveOwner();
    return R::RenderBuilder::Primitive(std::move(p));
}

void CurveNode::SubDiagramComponent::OnMouseMove(Controls::DiagramMouseEventArgs& e) {
    ConnectingNode::SubDiagramComponent::OnMouseMove(e);
    // Read after the base call, because handling the move can change the state.
    const S state = CurveOwner().GetConnectionState();
    if (state != S::DraggingCurve && state != S::OverCurve) return;
    using C = Controls::DiagramCursor;
    const Connecting::ConnectingCurve* curve = CurveOwner().Curve();
    if (!curve) return SetCursor(std::nullopt);
    double c;
    if (CurveOwner().Kind() == CurveKind::Segment) {
        // The cursor points across the segment: a horizontal one gives c = 0 and SizeNS. Sectors
        // are Pi/4 wide and centred on multiples of Pi/4, so the first and last branches share one
        // cursor.
        c = Angle0ToPi(std::atan2(curve->End().Y - curve->Start().Y, curve->End().X - curve->Start().X));
        SetCursor(c < Pi / 8 ? C::SizeNS : c < 3 * Pi / 8 ? C::BottomLeftCorner : c < 5 * Pi / 8 ? C::SizeWE
                  : c < 7 * Pi / 8 ? C::TopLeftCorner : C::SizeNS);
    } else {
        const PointD o = CurveOwner().Arc().Center();
        // Here the angle is that of the radius under the pointer, and the cursor runs along it,
        // which is why the cursors differ from the segment's. A pointer level with the centre
        // gives SizeWE.
        c = Angle0ToPi(std::atan2(e.Y() - o.Y, e.X() - o.X));
        SetCursor(c < Pi / 8 ? C::SizeWE : c < 3 * Pi / 8 ? C::TopLeftCorner : c < 5 * Pi / 8 ? C::SizeNS
                  : c < 7 * Pi / 8 ? C::TopRightCorner : C::SizeWE);
    }
}

// Arrow

bool ArrowNode::UpdateHead() {
    // Places the tip one line weight before the curve's end and the base a further CapLength back.
    // On a straight curve from (0, 0) along x with length 100, cap 10, base 8 and weight 2, f is
    // (88, 0), the tip (98, 0) and the corners (88, 4) and (88, -4). On an arc the head follows
    // the chord from f to g. When it returns false, head_ keeps its old points, so headValid_ must
    // be checked.
    const Connecting::ConnectingCurve* curve = Curve();
    if (!curve || !GetCurveLayer().GetHead()) return false;
    const double length = curve->Length();
    const double cap = CapLength(), base = CapBase(), w = Weight();
    if (!(length > cap)) return false;
    const PointD f = curve->PointAt(length - w - cap);
    const PointD g = curve->PointAt(length - w);
    const double angle = std::atan2(g.Y - f.Y, g.X - f.X);
    const double cs = std::cos(angle), sn = std::sin(angle);
    const PointD frame[3] = {{cap, 0}, {0, base / 2}, {0, -base / 2}};
    for (int i = 0; i < 3; ++i)
        head_[static_cast<std::size_t>(i)] = {f.X + frame[i].X * cs - frame[i].Y * sn,
                                              f.Y + frame[i].X * sn + frame[i].Y * cs};
    return true;
}

void ArrowNode::SubGeometricComponent::OnAllocate(Components::AllocateEventArgs& args) {
    CurveNode::SubGeometricComponent::OnAllocate(args);
    // Depends on the base call above having refreshed the curve and its length.
    ArrowOwner().headValid_ = ArrowOwner().UpdateHead();
    if (!ArrowOwner().headValid_) return;
    double l = ArrowOwner().head_[0].X, t = ArrowOwner().head_[0].Y, r = l, b = t;
    for (const PointD& p : ArrowOwner().head_) {
        l = std::min(l, p.X);
        t = std::min(t, p.Y);
        r = std::max(r, p.X);
        b = std::max(b, p.Y);
    }
    // Leaves room for the outline stroked around the head. Weight 3 gives 9 / 2 = 4, plus 1, plus
    // 1, so 6; the cast comes before the multiplication to avoid overflow.
    const double grow = static_cast<double>(static_cast<std::int64_t>(ArrowOwner().Weight()) * 3 / 2 + 1) + 1;
    args.Bounds = Join(args.Bounds, Grow({l, t, r - l, b - t}, grow));
}

R::Renderable ArrowNode::SubDiagramComponent::Render() const {
    R::Renderable curve = RenderCurve();
    if (!ArrowOwner().HasHead() || !ArrowOwner().IsDrawable()) return curve;
    const Layers::CurveLayer& layer = ArrowOwner().GetCurveLayer();
    R::Primitive p;
    std::vector<Point> points;
    for (const PointD& q : ArrowOwner().Head()) points.push_back({q.X, q.Y});
    p.Geometry = R::PolygonShape{std::move(points)};
    p.Fill = *layer.GetColor();
    // The dash list stays empty, so the head has a solid outline even when the curve is dashed.
    p.Pen = R::Pen{*layer.GetColor(), static_cast<double>(layer.GetWeight()), {}};
    p.ZIndex =
        R::RenderingZOrderModule::ZIndex(ArrowOwner().GeometricComponent().Z(), R::RenderingZOrder::BasicZOrder2);
    p.Provider = &ArrowOwner();
    return R::RenderBuilder::Combine(std::move(curve), R::RenderBuilder::Primitive(std::move(p)));
}

// Inside ArrowNode the name means its own nested component; without this override the head would
// never be computed during allocation.
std::unique_ptr<Components::GeometricComponent> ArrowNode::CreateGeometricComponent() {
    return std::make_unique<SubGeometricComponent>(*this);
}

std::unique_ptr<Controls::DiagramComponent> ArrowNode::CreateDiagramComponent(Components::GeometricComponent&) {
    return std::make_unique<SubDiagramComponent>(*this);
}

}  // namespace Tarnwell::Diagrams::Nodes
