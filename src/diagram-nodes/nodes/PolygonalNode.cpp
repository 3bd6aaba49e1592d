/*
 * Keeps an orthogonal connector's route in two copies and draws it as a pipe. The committed path
 * mirrors the layer and is what the body is drawn from, while the working path is a private copy
 * that drags and routing edit. OnCurveUpdate routes the working path, copies it into the committed
 * one, stores that through the layer and rebuilds the cached side points that RenderBody reads.
 * While the dragged flag is set, routing is suspended and the working path shows only as a dashed
 * preview. Undo, redo and file reading bypass routing until the ends no longer fit the path.
 */
#include "diagram-nodes/nodes/PolygonalNode.h"

#include <algorithm>
#include <cmath>

#include "Tarnwell.Diagrams.Controls/rendering/RenderingZOrder.h"
#include "Tarnwell.Diagrams.Controls/rendering/Stepper.h"
#include "Tarnwell.Diagrams/graphs/GraphScopes.h"
#include "Tarnwell.Diagrams/primitives/PrimitiveModules.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "diagram-nodes/nodes/ConnectorMath.h"
#include "model/actions/ActionLogger.h"
#include "model/connecting/polygonal/PolygonalEnd.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Diagrams::Nodes {

namespace R = Controls::Rendering;
using ConnectorMath::Grow;
using ConnectorMath::Join;
using ConnectorMath::In;
using Geometric::Point;
using Geometric::Rect;
using Layers::Polygonal::PolygonalLayerMember;
using S = ConnectionState;
using Utils::PointD;

namespace {

// Coordinates closer than this count as equal in Mitre, and stretches shorter than this are left
// out of the side cache.
constexpr double Tiny = 0.000001;

// The meeting point of the lines through a1, a2 and b1, b2; none for parallel lines.
std::optional<PointD> Intersect(const PointD& a1, const PointD& a2, const PointD& b1, const PointD& b2) {
    const double dax = a2.X - a1.X, day = a2.Y - a1.Y, dbx = b2.X - b1.X, dby = b2.Y - b1.Y;
    // The cross product of the two directions; it is also zero when either line's two points
    // coincide, so that case yields no point as well.
    const double det = dax * dby - day * dbx;
    if (std::abs(det) < 1e-12) return std::nullopt;
    // For a from (0,5) to (10,5) and b from (8,0) to (8,10), det is 100 and t is 0.8, which gives
    // (8,5). t is not limited to 0..1, because the outer side of a bend meets beyond the ends of
    // both stretches.
    const double t = ((b1.X - a1.X) * dby - (b1.Y - a1.Y) * dbx) / det;
    return PointD{a1.X + t * dax, a1.Y + t * day};
}

// Moves the offset point p of a line onto x, except in a coordinate in which the line's two
// offset points agree (an axis-parallel line keeps its own value there).
void Mitre(PointD& p, const PointD& other, const PointD& x) {
    if (std::abs(p.X - other.X) > Tiny) p.X = x.X;
    if (std::abs(p.Y - other.Y) > Tiny) p.Y = x.Y;
}

R::Pen DashedIf(const Layers::Color& color, double thickness, bool dashed) {
    R::Pen pen{color, thickness, {}};
    if (dashed) pen.Dash = {3, 4};
    return pen;
}

}  // namespace

PolygonalNode::PolygonalNode(std::string id, const Graphs::NodeFactory& factory)
    : AttachingNode(std::move(id), factory),
      polygonalLayer_(FirstLayer<Layers::Polygonal::PolygonalLayer>()) {
    // Checked before anything is subscribed, since a constructor that throws never runs the
    // destructor that removes the fixing handler.
    if (!polygonalLayer_) throw InvalidOperationException("A polygonal node needs a polygonal layer.");
    auto& layer = *polygonalLayer_;
    polygonalLayerChanging_ = Layers::Listen<Layers::Polygonal::PolygonalLayerEventArgs>(
        layer.PolygonalLayerChanging(), layer.Lifetime(),
        [this](auto& e) { OnPolygonalLayerChanging(static_cast<std::int32_t>(e.Member)); });
    polygonalLayerChanged_ = Layers::Listen<Layers::Polygonal::PolygonalLayerEventArgs>(
        layer.PolygonalLayerChanged(), layer.Lifetime(),
        [this](auto& e) { OnPolygonalLayerChanged(static_cast<std::int32_t>(e.Member)); });
    // From here on both paths are non-null, which the other methods rely on when they dereference
    // them without a check.
    TakeCommitted();
    // RenderBody dashes the side lines while fixing is on, so a flip of the flag has to repaint
    // the node.
    fixingChanged_ = Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { DiagramComponent().Invalidate(); });
    parameter_.AddFixingChanged(fixingChanged_);
}

PolygonalNode::~PolygonalNode() {
    handler_.reset();
    parameter_.RemoveFixingChanged(fixingChanged_);
}

// The committed path becomes the very object the layer holds, not a copy: OnPolygonalLayerChanged
// compares the two pointers to recognise the node's own writes. It must therefore not be edited in
// place. The drag handler goes first, because it was obtained from the working path that is
// replaced here.
void PolygonalNode::TakeCommitted() {
    handler_.reset();
    committed_ = GetPolygonalLayer().GetPolygon();
    if (!committed_) committed_ = std::make_shared<Polygonal::PolygonalCurve>();
    working_ = Layers::Polygonal::Copy(committed_);
}

// Drops edits that were not committed; the committed path and the layer stay untouched.
void PolygonalNode::ResetWorking() {
    handler_.reset();
    working_ = Layers::Polygonal::Copy(committed_);
}

// With an interior of 6 and an exterior of 1 the pipe is 6 + 2 * 1 = 8 wide. Without an interior
// it is a plain line of the exterior weight.
std::int32_t PolygonalNode::SideWeight() const {
    const auto& layer = GetPolygonalLayer();
    if (layer.GetInteriorWeight() > 0) return layer.GetInteriorWeight() + 2 * layer.GetExteriorWeight();
    return layer.GetExteriorWeight();
}

std::int32_t PolygonalNode::SideOffset() const {
    const auto& layer = GetPolygonalLayer();
    if (layer.GetInteriorWeight() <= 0) return 0;
    // The side line's middle lies half the interior plus half its own weight from the centre: 6
    // and 2 give 4, while 6 and 1 give 3 because the division truncates. The sum is taken in 64
    // bits so that two large weights cannot overflow it.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(layer.GetInteriorWeight()) + layer.GetExteriorWeight()) / 2);
}

// These states decide both the cross cursor and whether Shift can switch fixing, so a state added
// here gains both.
bool PolygonalNode::CanBeFixed() const {
    return In(GetConnectionState(), {S::PickingTarget, S::TargetOffered, S::TargetReleased, S::MovingSource,
                                     S::MovingTarget, S::MovingSourceOffered, S::MovingTargetOffered,
                                     S::SourceDropped, S::TargetDropped, S::OverStart, S::OverEnd});
}

PolygonalNode::EndsAt PolygonalNode::EndsOf(const Connecting::IConnectableEntry& start,
                                            const Connecting::IConnectableEntry& end) {
    const Polygonal::PolygonalEnd a(start), b(end);
    EndsAt at{a.Center(), b.Center(), a.IsRectangle(), b.IsRectangle(), {}, {}};
    // The rectangle stays at its default for an end that is no rectangle, so that the memberwise
    // comparison of two EndsAt values is not upset by it.
    if (a.IsRectangle()) at.StartRectangle = a.Rectangle();
    if (b.IsRectangle()) at.EndRectangle = b.Rectangle();
    return at;
}

// Not a pure query: a Pending path whose ends fit moves to Kept and its ends are remembered. From
// then on centres and rectangles are both compared, so a shape resized around the same centre also
// ends the keeping. A working path whose descriptor differs from the committed one is never kept,
// since the edit has to be routed.
bool PolygonalNode::Keeps(const Connecting::IConnectableEntry& start, const Connecting::IConnectableEntry& end) {
    if (keeping_ == Keeping::None || !(working_->GetDescriptor() == committed_->GetDescriptor())) return false;
    const EndsAt now = EndsOf(start, end);
    if (keeping_ == Keeping::Kept) return now == keptEnds_;
    const Polygonal::PolygonalCurve& path = *committed_;
    // A path of fewer than four points is no curve, as in HasCurve. The end points must equal the
    // centres exactly; there is no tolerance.
    if (path.Count() < 4 || !(path.Point(0) == now.Start) || !(path.Point(path.Count() - 1) == now.End)) return false;
    keeping_ = Keeping::Kept;
    keptEnds_ = now;
    return true;
}

bool PolygonalNode::IsReplaying() const {
    Graphs::Graph* g = GetGraph();
    // A node outside a graph, or a graph whose root logger is of another type, counts as not
    // replaying.
    const auto* log = g ? dynamic_cast<const Actions::ActionLogger*>(g->RootLogger()) : nullptr;
    return log && log->IsReplaying();
}

void PolygonalNode::SetDragged(bool value) {
    // Listeners hear only real changes, and the field is set before the event so that they read
    // the new value.
    if (value == dragged_) return;
    dragged_ = value;
    Events::EventArgs e;
    draggedChanged_.Invoke(e);
}

void PolygonalNode::SetDisplaced(bool value) {
    if (value == displaced_) return;
    displaced_ = value;
    Events::EventArgs e;
    displacedChanged_.Invoke(e);
}

void PolygonalNode::OnCurveUpdate() {
    // Mid-drag the committed path, the layer and the cached sides all stay as they were; the edits
    // gathered in the working path wait for the first update after the flag is cleared.
    if (dragged_) return;
    const Connecting::IConnectableEntry* se = SourceEntry();
    const Connecting::IConnectableEntry* te = TargetEntry();
    // Undo and redo put back every path the step changed, and leave the others as the step
    // found them: routing in between, while the ends come and go one by one, or after, could
    // only move what the user saw. A kept path (or one read from a file) is routed again once
    // its ends have moved.
    if (IsReplaying()) {
        // Set again on each update during the replay, so that the first update after it checks the
        // path against the ends afresh.
        keeping_ = Keeping::Pending;
        UpdateCache();
        return;
    }
    if (se && te && Keeps(*se, *te)) {
        UpdateCache();
        return;
    }
    keeping_ = Keeping::None;
    if (se && te) {
        parameter_.SetStep(RoutingMode);
        handler_.reset();
        // Routing starts from the working path, so a dragged bend or handle is there for it to
        // follow. The copy keeps later edits of the working path out of the committed one, and it
        // is assigned before StorePolygon so that the layer's change event finds its own pointer
        // and does not take the path in again.
        working_->Connect(*se, *te, parameter_);
        committed_ = Layers::Polygonal::Copy(working_);
        StorePolygon(committed_);
    }
    // Rebuilt even when an end is missing, because the offsets and weights that the sides depend
    // on may have changed.
    UpdateCache();
}

// Each coordinate snaps on its own, so X may follow a corner while Y follows the grid. If the grid
// offers 10 for 13 and a corner lies at 14, the distances are 3 and 1 and the result is 14; on a
// tie the grid wins. The guards accept a superior value only at or above v and a prior one only at
// or below it. Corners come from the committed route, which does not move during the drag.
Point PolygonalNode::ClosestPointTo(const Point& p) const {
    const auto closest = [](double v, double superior, double prior) {
        double best = R::Stepper::StepDiscrete(v);
        double distance = std::abs(best - v);
        if (superior >= v && std::abs(superior - v) < distance) {
            best = superior;
            distance = std::abs(superior - v);
        }
        if (prior <= v && std::abs(prior - v) < distance) best = prior;
        return best;
    };
    return {closest(p.X, committed_->SuperiorX(p.X - 1), committed_->PriorX(p.X + 1)),
            closest(p.Y, committed_->SuperiorY(p.Y - 1), committed_->PriorY(p.Y + 1))};
}

// Measured back from the route's end by EndOffset, which is the place where the body stops and an
// end cap begins.
PointD PolygonalNode::EndCenter() const { return committed_->PointAt(committed_->Length() - EndOffset()); }
PointD PolygonalNode::EndNormal() const { return committed_->NormalAt(committed_->Length() - EndOffset()); }
PointD PolygonalNode::EndDirection() const { return committed_->TangentAt(committed_->Length() - EndOffset()); }

// Fills sides_ with two entries for each drawn stretch, its start and then its end, in route
// order. The parts covered by the start and end offsets are cut away.
void PolygonalNode::UpdateCache() {
    sides_.clear();
    sidesValid_ = false;
    if (committed_->Count() < 4) return;
    const double from = StartOffset(), to = committed_->Length() - EndOffset();
    const double side = SideOffset();
    double at = 0;
    for (const Polygonal::PolygonalPart part : committed_->Parts()) {
        const double length = part.Length();
        // a and b are the part's span along the whole route. With parts of 30 and 50 and offsets
        // of 10 at both ends, the first is drawn from 10 to 30 and the second from 30 to 70, which
        // is 0 to 40 within that part.
        const double a = at, b = at + length;
        at = b;
        const double lo = std::max(a, from), hi = std::min(b, to);
        // Skips parts hidden under a cap and parts of no length, which also keeps the division by
        // length below from meeting zero. The running distance has already advanced, so later
        // parts keep their place.
        if (hi - lo < Tiny) continue;
        const PointD p1 = part.PointAt(lo - a), p2 = part.PointAt(hi - a);
        const double dx = (part.X2 - part.X1) / length, dy = (part.Y2 - part.Y1) / length;
        // The direction turned by a quarter: heading (1,0) with a side of 4 gives (0,-4). The
        // opposite side is the same vector negated, so one offset serves both.
        const PointD offset{dy * side, -dx * side};
        PointD o1{p1.X + offset.X, p1.Y + offset.Y}, o2{p2.X + offset.X, p2.Y + offset.Y};
        if (!sides_.empty()) {
            SideEntry& prevStart = sides_[sides_.size() - 2];
            SideEntry& prevEnd = sides_.back();
            const PointD q1{prevStart.Center.X + prevStart.Offset.X, prevStart.Center.Y + prevStart.Offset.Y};
            PointD q2{prevEnd.Center.X + prevEnd.Offset.X, prevEnd.Center.Y + prevEnd.Offset.Y};
            // Joins the sides at a bend. With side 4, a stretch from (0,0) to (20,0) followed by
            // one to (20,30) has its offset lines meet at (24,-4), so both entries at the bend get
            // the offset (4,-4). Negated, that gives the inner corner (16,4). The references into
            // the vector are finished with before the next push_back, which may move its storage.
            if (auto x = Intersect(q1, q2, o1, o2)) {
                Mitre(q2, q1, *x);
                Mitre(o1, o2, *x);
                prevEnd.Offset = {q2.X - prevEnd.Center.X, q2.Y - prevEnd.Center.Y};
            }
        }
        sides_.push_back({p1, {o1.X - p1.X, o1.Y - p1.Y}});
        sides_.push_back({p2, {o2.X - p2.X, o2.Y - p2.Y}});
    }
    sidesValid_ = !sides_.empty();
}

void PolygonalNode::OnPolygonalLayerChanged(std::int32_t member) {
    switch (static_cast<PolygonalLayerMember>(member)) {
        case PolygonalLayerMember::Polygon: {
            const Layers::LayerLogging* logging = GetPolygonalLayer().Logging();
            // Decided before the early return, so the node's own writes count too: a replayed path
            // is to be kept, another new path is open to routing, and a mere marking leaves the
            // state alone.
            if (logging && logging->IsReplaying()) keeping_ = Keeping::Pending;
            else if (!marking_) keeping_ = Keeping::None;
            // The node stored this path itself and already holds it; taking it in again would
            // throw away the working path and the handler.
            if (GetPolygonalLayer().GetPolygon() == committed_) return;
            TakeCommitted();
            GeometricComponent().Reallocate();
            break;
        }
        // Weights alter the bounds and need a new allocation, whereas colours only need a repaint.
        case PolygonalLayerMember::InteriorWeight:
        case PolygonalLayerMember::ExteriorWeight: GeometricComponent().Reallocate(); break;
        case PolygonalLayerMember::InteriorColor:
        case PolygonalLayerMember::ExteriorColor: DiagramComponent().Invalidate(); break;
        default: break;
    }
}

void PolygonalNode::EntryChanged() {
    if (!IsAttached()) return;
    // The flag spans the reallocation, so whatever reads it meanwhile can tell that a moved end is
    // the cause.
    SetDisplaced(true);
    GeometricComponent().Reallocate();
    SetDisplaced(false);
}

void PolygonalNode::OnSourceEntryChanged(Events::EventArgs& args) {
    AttachingNode::OnSourceEntryChanged(args);
    sourceEntryChanged_.Invoke(args);
    EntryChanged();
}

void PolygonalNode::OnTargetEntryChanged(Events::EventArgs& args) {
    AttachingNode::OnTargetEntryChanged(args);
    targetEntryChanged_.Invoke(args);
    EntryChanged();
}

void PolygonalNode::OnConnectionStateChanged(Events::EventArgs& args) {
    if (GetConnectionState() == S::Idle && dragged_) {
        // For a selected node the dragged working path survives as input for the next routing;
        // otherwise the edit is dropped. The dragged flag is cleared before the reallocation
        // because OnCurveUpdate does nothing while it is set.
        if (!IsSelected()) ResetWorking();
        handler_.reset();
        SetDragged(false);
        GeometricComponent().Reallocate();
    }
    // From here on the handle's place is the user's and is kept in the file.
    // The committed path is the layer's: it is marked on a copy stored through the layer, so that
    // the step's record, and a redo of it, keep the handle too.
    if (GetConnectionState() == S::Idle) {
        // The working path belongs to the node alone and can be marked in place, unlike the
        // committed one below.
        if (working_ && !working_->Manipulated()) working_->SetManipulated(true);
        if (committed_ && !committed_->Manipulated()) {
            Layers::Polygonal::PolygonRef marked = Layers::Polygonal::Copy(committed_);
            marked->SetManipulated(true);
            committed_ = marked;
            // Marking is no routing: a path kept as it stands stays kept.
            marking_ = true;
            StorePolygon(committed_);
            marking_ = false;
        }
    }
    AttachingNode::OnConnectionStateChanged(args);
    if (In(GetConnectionState(), {S::Incomplete, S::Idle})) DiagramComponent().SetCursor(std::nullopt);
    else if (CanBeFixed()) DiagramComponent().SetCursor(Controls::DiagramCursors::Cross);
}

void PolygonalNode::UnsafeCopyContents(const Graphs::Node& source) {
    // The base goes first, since TakeCommitted reads the path from the layer.
    AttachingNode::UnsafeCopyContents(source);
    TakeCommitted();
}

bool PolygonalNode::ReadInnerContents(Xml::PullReader& reader) {
    const bool taken = AttachingNode::ReadInnerContents(reader);
    TakeCommitted();
    // A path read from a file is shown as it was saved while its ends meet its shapes: routing
    // it again would move what the user saw, and a file saved again would differ.
    if (taken) keeping_ = Keeping::Pending;
    return taken;
}

std::unique_ptr<Components::GeometricComponent> PolygonalNode::CreateGeometricComponent() {
    return std::make_unique<SubGeometricComponent>(*this);
}

std::unique_ptr<Controls::DiagramComponent> PolygonalNode::CreateDiagramComponent(Components::GeometricComponent&) {
    return std::make_unique<SubDiagramComponent>(*this);
}

void PolygonalNode::SubGeometricComponent::OnAllocate(Components::AllocateEventArgs& args) {
    AttachingNode::SubGeometricComponent::OnAllocate(args);
    auto& n = polygonal_;
    if (n.committed_->Count() > 1 || n.working_->Count() > 1) {
        // Covers both paths, because during a drag the committed body and the working preview are
        // drawn together and may lie apart. The margin allows for the pipe's half width plus one.
        Rect paths = Rect::FromRectangle(n.committed_->Bounds());
        if (n.working_->Count() > 1) paths = paths.Union(Rect::FromRectangle(n.working_->Bounds()));
        args.Bounds = Join(args.Bounds, Grow(paths, n.GetDeltaBounds()));
    }
    n.working_->UpdatedArea().Clear();
}

R::Renderable PolygonalNode::SubDiagramComponent::Render() const { return RenderBody(); }

// Kept apart from the virtual Render so that a derived component can draw the body and then add to
// it.
R::Renderable PolygonalNode::SubDiagramComponent::RenderBody() const {
    auto& n = polygonal_;
    R::Renderable all = R::RenderBuilder::Zero();
    const std::int32_t z = n.GeometricComponent().Z();
    if (n.sidesValid_) {
        const auto& layer = n.GetPolygonalLayer();
        std::vector<Point> left, right;
        for (const SideEntry& s : n.sides_) {
            left.push_back({s.Center.X - s.Offset.X, s.Center.Y - s.Offset.Y});
            right.push_back({s.Center.X + s.Offset.X, s.Center.Y + s.Offset.Y});
        }
        std::vector<Point> interior = left;
        // One side forwards and the other backwards gives a ring that does not cross itself
        // between the ends: two entries yield L0, L1, R1, R0.
        interior.insert(interior.end(), right.rbegin(), right.rend());
        R::Primitive fill;
        fill.Geometry = R::PolygonShape{std::move(interior)};
        fill.Fill = *layer.GetInteriorColor();
        fill.ZIndex = R::RenderingZOrderModule::ZIndex(z, R::RenderingZOrder::BasicZOrder);
        fill.Provider = &n;
        all = R::RenderBuilder::Primitive(std::move(fill));
        const bool dashed = n.parameter_.Fixing();
        // The sides are open polylines, so no line is drawn across the pipe's ends, where a cap
        // may join.
        for (auto* line : {&left, &right}) {
            R::Primitive p;
            p.Geometry = R::PolylineShape{*line};
            p.Pen = DashedIf(*layer.GetExteriorColor(), layer.GetExteriorWeight(), dashed);
            p.ZIndex = R::RenderingZOrderModule::ZIndex(z, R::RenderingZOrder::BasicZOrder2);
            p.Provider = &n;
            all = R::RenderBuilder::Combine(std::move(all), R::RenderBuilder::Primitive(std::move(p)));
        }
    }
    // The body above still shows the committed route; this thin dashed line shows where the edit
    // stands.
    if (n.dragged_ && n.working_->Count() > 0) {
        std::vector<Point> corners;
        for (std::int32_t i = 0; i < n.working_->Count(); ++i) corners.push_back({n.working_->X(i), n.working_->Y(i)});
        R::Primitive p;
        p.Geometry = R::PolylineShape{std::move(corners)};
        p.Pen = DashedIf(Primitives::ColorModule::Black, 1, true);
        p.ZIndex = R::RenderingZOrderModule::ZIndex(z, R::RenderingZOrder::ForegroundZOrder);
        p.Provider = &n;
        all = R::RenderBuilder::Combine(std::move(all), R::RenderBuilder::Primitive(std::move(p)));
    }
    return all;
}

void PolygonalNode::SubDiagramComponent::OnMouseMove(Controls::DiagramMouseEventArgs& e) {
    ConnectingNode::SubDiagramComponent::OnMouseMove(e);
    auto& n = polygonal_;
    const S state = n.GetConnectionState();
    if (state == S::Idle || state == S::OverCurve) {
        // Hovering picks the part that a following drag will move: OnMouseDrag does nothing unless
        // a handler was found here. The handler is looked up anew on each move, so it matches the
        // current working path.
        n.handler_.reset();
        if (n.HasCurve()) n.handler_ = n.working_->HandlerAt({e.X(), e.Y()}, 3);
        const std::int32_t kind = n.handler_ ? n.handler_->Kind() : Polygonal::HandlerKind::None;
        switch (kind) {
            case Polygonal::HandlerKind::Bend: SetCursor(Controls::DiagramCursors::SizeAll); break;
            case Polygonal::HandlerKind::VerticalSegment: SetCursor(Controls::DiagramCursors::SizeWE); break;
            case Polygonal::HandlerKind::HorizontalSegment: SetCursor(Controls::DiagramCursors::SizeNS); break;
            default: SetCursor(std::nullopt); break;
        }
    } else if (n.CanBeFixed()) {
        SetCursor(Controls::DiagramCursors::Cross);
    }
}

void PolygonalNode::SubDiagramComponent::OnMouseDrag(Controls::DiagramMouseEventArgs& e) {
    auto& n = polygonal_;
    if (!n.handler_) return;
    Point p{e.X(), e.Y()};
    // Holding Alt turns snapping off.
    if (!e.IsAltPressed()) p = n.ClosestPointTo(p);
    n.handler_->Update({p.X, p.Y});
    Polygonal::PolygonalArea& area = n.handler_->UpdatedArea();
    const bool was = n.dragged_;
    n.SetDragged(true);
    // The first drag event has to reallocate even if nothing moved, so that the preview appears;
    // later ones do so only when the handler reports a changed area. The flag is set beforehand so
    // that an update in between cannot route over the edit.
    if (!was || area.Count() > 0) n.GeometricComponent().Reallocate();
    area.Clear();
}

void PolygonalNode::SubDiagramComponent::OnMouseEnter(Controls::DiagramEventArgs&) { polygonal_.shiftLatch_ = false; }

void PolygonalNode::SubDiagramComponent::OnMouseLeave(Controls::DiagramEventArgs&) {
    auto& n = polygonal_;
    n.OnResetConnectionState();
    n.Parameter().SetFixing(false);
    n.shiftLatch_ = false;
}

void PolygonalNode::SubDiagramComponent::OnKeyDown(Controls::DiagramKeyEventArgs& e) {
    auto& n = polygonal_;
    // The latch makes a held Shift act once, until a key is released. Releasing Shift clears only
    // the latch and leaves fixing on; a later key pressed without Shift, while an end is being
    // placed, or the mouse leaving the node turns it off.
    if (!n.CanBeFixed() || n.shiftLatch_) return;
    n.shiftLatch_ = e.ShiftKey() || Controls::HasFlag(e.Modifiers(), Controls::KeyModifiers::Shift);
    if (n.shiftLatch_ != n.Parameter().Fixing()) n.Parameter().SetFixing(n.shiftLatch_);
}

void PolygonalNode::SubDiagramComponent::OnKeyUp(Controls::DiagramKeyEventArgs&) { polygonal_.shiftLatch_ = false; }

// Manipulated

ManipulatedNode::ManipulatedNode(std::string id, const Graphs::NodeFactory& factory)
    : PolygonalNode(std::move(id), factory), manipulator_(std::make_unique<MovingManipulator>(*this)) {}

std::int32_t ManipulatedNode::MovingManipulator::Mode() const { return node_.Working()->Manipulator().Mode(); }

void ManipulatedNode::MovingManipulator::SetMode(std::int32_t mode) {
    if (mode != Mode()) node_.Working()->Manipulator().SetMode(mode);
}

Point ManipulatedNode::MovingManipulator::Location() const {
    if (!node_.HasCurve()) return {};
    const PointD p = node_.Working()->Manipulator().Location();
    return {p.X, p.Y};
}

void ManipulatedNode::MovingManipulator::SetLocation(const Point& location) {
    // Without a curve, without a mode or without an actual move nothing is changed and no event is
    // raised.
    if (!node_.HasCurve() || Mode() == Polygonal::ManipulatorMode::None || location == Location()) return;
    Polygonal::PolygonalCurve& path = *node_.Working();
    if (!path.Manipulated()) {
        // Marked where it stands: the drag starts from the handle the user took.
        const PointD at = path.Manipulator().Location();
        path.SetManipulated(true);
        path.Manipulator().SetLocation(at);
    }
    path.Manipulator().Update({location.X, location.Y});
    Events::EventArgs e;
    LocationChanged().Invoke(e);
    node_.GeometricComponent().Reallocate();
}

// Init suspends routing for the whole move. Prepare lifts that, so that the reallocation at Commit
// can route from the edited working path, while Rollback first restores the working path from the
// committed one. Listeners are told last, when the phase's work is done.
void ManipulatedNode::MovingManipulator::SetPhase(Geometric::MovingPhase phase) {
    if (phase == phase_) return;
    phase_ = phase;
    switch (phase) {
        case Geometric::MovingPhase::Init:
            node_.SetDragged(true);
            node_.DiagramComponent().Invalidate();
            break;
        case Geometric::MovingPhase::Prepare: node_.SetDragged(false); break;
        case Geometric::MovingPhase::Commit: node_.GeometricComponent().Reallocate(); break;
        case Geometric::MovingPhase::Rollback:
            node_.SetDragged(false);
            node_.ResetWorking();
            node_.GeometricComponent().Reallocate();
            break;
        default: break;
    }
    Events::EventArgs e;
    PhaseChanged().Invoke(e);
}

// Pipe

void PipeNode::OnHasStartCapChanged(Events::EventArgs& args) {
    hasStartCapChanged_.Invoke(args);
    // A cap shortens the body by its length and adds its own bounds, so a repaint alone would not
    // be enough.
    GeometricComponent().Reallocate();
}

void PipeNode::OnHasEndCapChanged(Events::EventArgs& args) {
    hasEndCapChanged_.Invoke(args);
    GeometricComponent().Reallocate();
}

// Changed tells whether any point differs exactly from the previous call's. The first point seeds
// the box ungrown, but the loop visits it again with the margin, so all five points are widened
// alike.
void PipeNode::SetCap(Cap& cap, const std::array<PointD, 5>& points, double grow) {
    cap.Changed = false;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!(cap.Points[i] == points[i])) {
            cap.Points[i] = points[i];
            cap.Changed = true;
        }
    cap.Valid = true;
    double l = points[0].X, t = points[0].Y, r = l, b = t;
    for (const PointD& p : points) {
        l = std::min(l, p.X - grow);
        t = std::min(t, p.Y - grow);
        r = std::max(r, p.X + grow);
        b = std::max(b, p.Y + grow);
    }
    cap.Bounds = Grow({l, t, r - l, b - t}, 1);
}

// Each cap runs from one pipe edge to a barb, the tip, the other barb and the other edge. For a
// pipe 8 wide the base is 7 * 1.7 + 12 = 23.9 and the length 7 * 0.7 + 7 = 11.9, so an end cap at
// (100,50) heading (1,0) has barbs 11.95 to either side and its tip at (111.9,50).
void PipeNode::UpdateCaps() {
    const bool curve = Working()->Count() >= 4 && Committed()->Count() >= 4;
    const double o = SideOffset(), b = CapBase(), c = CapLength(), grow = SideWeight() + 1;
    if (curve && HasStartCap()) {
        const double at = StartOffset();
        const PointD p = Committed()->PointAt(at), n = Committed()->NormalAt(at), t = Committed()->TangentAt(at);
        SetCap(startCap_,
               {PointD{p.X + o * n.X, p.Y + o * n.Y}, PointD{p.X + b / 2 * n.X, p.Y + b / 2 * n.Y},
                PointD{p.X - c * t.X, p.Y - c * t.Y}, PointD{p.X - b / 2 * n.X, p.Y - b / 2 * n.Y},
                PointD{p.X - o * n.X, p.Y - o * n.Y}},
               grow);
    } else {
        // A full reset also empties the bounds that StartBounds returns and the points that the
        // next SetCap compares with.
        startCap_ = Cap{};
    }
    if (curve && HasEndCap()) {
        const PointD e = EndCenter(), n = EndNormal(), d = EndDirection();
        SetCap(endCap_,
               {PointD{e.X + o * n.X, e.Y + o * n.Y}, PointD{e.X + b / 2 * n.X, e.Y + b / 2 * n.Y},
                PointD{e.X + c * d.X, e.Y + c * d.Y}, PointD{e.X - b / 2 * n.X, e.Y - b / 2 * n.Y},
                PointD{e.X - o * n.X, e.Y - o * n.Y}},
               grow);
    } else {
        endCap_ = Cap{};
    }
}

void PipeNode::SubGeometricComponent::OnAllocate(Components::AllocateEventArgs& args) {
    PolygonalNode::SubGeometricComponent::OnAllocate(args);
    // The caps are recomputed at allocation only; Render just reads them, so anything that changes
    // their shape has to reallocate.
    pipe_.UpdateCaps();
    for (const Cap* cap : {&pipe_.startCap_, &pipe_.endCap_})
        if (cap->Valid) args.Bounds = Join(args.Bounds, cap->Bounds);
}

R::Renderable PipeNode::SubDiagramComponent::Render() const {
    R::Renderable all = RenderBody();
    const auto& layer = pipe_.GetPolygonalLayer();
    const std::int32_t z = pipe_.GeometricComponent().Z();
    for (const Cap* cap : {&pipe_.startCap_, &pipe_.endCap_}) {
        if (!cap->Valid) continue;
        std::vector<Point> points;
        for (const PointD& p : cap->Points) points.push_back({p.X, p.Y});
        R::Primitive fill;
        // Copies the points, because the outline below still needs them and moves them away. The
        // outline stays open on the side where the cap meets the body.
        fill.Geometry = R::PolygonShape{points};
        fill.Fill = *layer.GetInteriorColor();
        fill.ZIndex = R::RenderingZOrderModule::ZIndex(z, R::RenderingZOrder::BasicZOrder3);
        fill.Provider = &pipe_;
        R::Primitive line;
        line.Geometry = R::PolylineShape{std::move(points)};
        line.Pen = R::Pen{*layer.GetExteriorColor(), static_cast<double>(layer.GetExteriorWeight()), {}};
        line.ZIndex = R::RenderingZOrderModule::ZIndex(z, R::RenderingZOrder::BasicZOrder4);
        line.Provider = &pipe_;
        all = R::RenderBuilder::Combine(std::move(all), R::RenderBuilder::Primitive(std::move(fill)));
        all = R::RenderBuilder::Combine(std::move(all), R::RenderBuilder::Primitive(std::move(line)));
    }
    return all;
}

std::unique_ptr<Components::GeometricComponent> PipeNode::CreateGeometricComponent() {
    return std::make_unique<SubGeometricComponent>(*this);
}

std::unique_ptr<Controls::DiagramComponent> PipeNode::CreateDiagramComponent(Components::GeometricComponent&) {
    return std::make_unique<SubDiagramComponent>(*this);
}

// Callers put the path into committed_ first, so that the change event raised by the layer is
// recognised as the node's own. An exception from SetPolygon leaves the scope without Complete
// having been called.
void PolygonalNode::StorePolygon(const Layers::Polygonal::PolygonRef& polygon) {
    if (IsSelfActing()) {
        GetPolygonalLayer().SetPolygon(polygon);
        return;
    }
    // Made once: a drag stores the route of every pipe it moves.
    static const std::string text = "Updating the polygon...";
    Graphs::OperationScope action(*this, text, true);
    GetPolygonalLayer().SetPolygon(polygon);
    action.Complete();
}

}  // namespace Tarnwell::Diagrams::Nodes
