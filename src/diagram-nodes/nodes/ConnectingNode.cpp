/*
 * Runs a connector's mouse handling as a state machine: picking both ends of a new connector, then
 * hovering, dragging the curve or moving one end. While an end is free, mouse moves carry the mark
 * and raise requested or verified events. Connect and Disconnect, called from outside, record or
 * withdraw candidate nodes. Releasing the button over an offered node first changes the state and
 * then raises the closed event, after which Disconnect commits the candidate instead of dropping
 * it. SourceEntry and TargetEntry choose by state what the curve runs between.
 */
#include "diagram-nodes/nodes/ConnectingNode.h"

#include <algorithm>
#include <cmath>

#include "Tarnwell.Diagrams.Controls/CrossCast.h"
#include "Tarnwell.Diagrams.Controls/rendering/RenderingZOrder.h"
#include "Tarnwell.Diagrams.Controls/rendering/Stepper.h"
#include "Tarnwell.Diagrams/primitives/PrimitiveModules.h"
#include "diagram-nodes/nodes/ConnectorMath.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Diagrams::Nodes {

namespace R = Controls::Rendering;
using ConnectorMath::In;
using Geometric::Rect;
using S = ConnectionState;

namespace {

// The points may come in either order: (10, 40) and (30, 20) give x 10, y 20, width 20, height 20.
// A level line gives height 0.
Rect SpanOf(const Utils::PointD& a, const Utils::PointD& b) {
    const double x = std::min(a.X, b.X), y = std::min(a.Y, b.Y);
    return {x, y, std::max(a.X, b.X) - x, std::max(a.Y, b.Y) - y};
}

}  // namespace

// The hover states count as connecting too, since just Incomplete and Idle are excluded.
bool ConnectingNode::IsConnecting() const { return state_ != S::Incomplete && state_ != S::Idle; }

// Adds 3 units on each side of the line so that thin ones can be hit: a weight of 2 gives 1 + 3 =
// 4.
double ConnectingNode::HitHalfWidth() const { return static_cast<double>(Weight() / 2) + 3; }

const Connecting::IConnectableEntry* ConnectingNode::EntryOf(Graphs::Node* node) {
    // Curves ask for both ends on every update.
    auto* connectable = Controls::CrossCast<Connecting::IConnectable>(node);
    return connectable ? &connectable->Entry() : nullptr;
}

const Connecting::IConnectableEntry* ConnectingNode::SourceEntry() const {
    // The free end follows the pointer, so the curve starts at the mark.
    if (In(state_, {S::PickingSource, S::MovingSource})) return &mark_;
    // The source node of a new connector is not set until it is finished, so the candidate stands
    // in for it while the target is picked.
    if (In(state_, {S::PickingTarget, S::SourceOffered, S::TargetOffered, S::SourcePressed, S::TargetReleased,
                    S::MovingSourceOffered, S::SourceDropped}))
        return EntryOf(candidateSource_);
    return EntryOf(SourceNode());
}

const Connecting::IConnectableEntry* ConnectingNode::TargetEntry() const {
    // There is no second end while the source is still being chosen.
    if (In(state_, {S::PickingSource, S::SourceOffered, S::SourcePressed})) return nullptr;
    if (In(state_, {S::PickingTarget, S::MovingTarget})) return &mark_;
    if (In(state_, {S::TargetOffered, S::TargetReleased, S::MovingTargetOffered, S::TargetDropped}))
        return EntryOf(candidateTarget_);
    return EntryOf(TargetNode());
}

Utils::RectangleD ConnectingNode::Connector() const {
    // The states left out have no end at the pointer: resting, hovering, dragging the whole curve,
    // and the short pressed, released and dropped states.
    if (!In(state_, {S::Incomplete, S::PickingSource, S::PickingTarget, S::SourceOffered, S::TargetOffered,
                     S::MovingSource, S::MovingTarget, S::MovingSourceOffered, S::MovingTargetOffered}))
        throw InvalidOperationException("The connector has no free end.");
    const Utils::PointD c = mark_.Center();
    const double side = std::ceil(MarkSide);
    return {c.X - MarkSide / 2, c.Y - MarkSide / 2, side, side};
}

void ConnectingNode::SetConnectionState(ConnectionState state) {
    // Setting the current state again raises nothing. Otherwise the field changes first, so
    // handlers read the new state and may change it further.
    if (state == state_) return;
    state_ = state;
    Events::EventArgs e;
    OnConnectionStateChanged(e);
}

void ConnectingNode::OnConnectionStateChanged(Events::EventArgs& args) {
    const auto s = static_cast<std::int32_t>(state_);
    // The range depends on the numeric order of ConnectionState: inserting or moving a state there
    // changes which ones capture the mouse.
    DiagramComponent().SetMouseCaptured(s >= 2 && s <= 14);
    connectionStateChanged_.Invoke(args);
}

void ConnectingNode::RaiseSourceEntryChanged() {
    Events::EventArgs e;
    OnSourceEntryChanged(e);
}
void ConnectingNode::RaiseTargetEntryChanged() {
    Events::EventArgs e;
    OnTargetEntryChanged(e);
}
void ConnectingNode::RaiseRequested() {
    Events::EventArgs e;
    OnConnectionRequested(e);
}
void ConnectingNode::RaiseVerified() {
    Events::EventArgs e;
    OnConnectionVerified(e);
}
void ConnectingNode::RaiseClosed() {
    Events::EventArgs e;
    OnConnectionClosed(e);
}

bool ConnectingNode::ChangeMark(const Controls::DiagramMouseEventArgs& e) {
    Utils::PointD p{e.X(), e.Y()};
    // Alt turns snapping off for this event. With snapping on, small moves that land on the same
    // step return false below, and callers then announce no change.
    if (IsDiscrete() && !e.IsAltPressed()) p = {R::Stepper::StepDiscrete(p.X), R::Stepper::StepDiscrete(p.Y)};
    if (p == mark_.Center()) return false;
    mark_.SetCenter(p);
    return true;
}

void ConnectingNode::HoverTest(const Controls::DiagramMouseEventArgs& e) {
    const Connecting::ConnectingCurve* curve = HasCurve() ? Curve() : nullptr;
    if (!curve) return SetConnectionState(S::Idle);
    const double t = HitHalfWidth();
    const Utils::PointD p{e.X(), e.Y()};
    // The ends are tested before the whole curve, since a point near an end can also be near the
    // curve. If a short curve puts a point near both ends, the start wins.
    if (curve->IsPointInStartNeighbourhood(p, t)) SetConnectionState(S::OverStart);
    else if (curve->IsPointInFinishNeighbourhood(p, t)) SetConnectionState(S::OverEnd);
    else if (curve->IsPointInNeighbourhood(p, t)) SetConnectionState(S::OverCurve);
    else SetConnectionState(S::Idle);
}

void ConnectingNode::MouseMove(Controls::DiagramMouseEventArgs& e) {
    if (e.IsLeftButtonPressed()) {
        switch (state_) {
            case S::DraggingCurve:
                // The cast requires that a kind overriding CreateDiagramComponent still returns a
                // component derived from this SubDiagramComponent.
                static_cast<SubDiagramComponent&>(DiagramComponent()).OnMouseDrag(e);
                break;
            case S::PickingTarget:
            case S::TargetOffered:
            case S::MovingTarget:
            case S::MovingTargetOffered:
                // The mark moves even while a node is offered, so that after a withdrawal the
                // curve continues from the pointer's place.
                if (ChangeMark(e)) RaiseTargetEntryChanged();
                // Without an offer, a node to connect to is requested; with one, the offer is
                // verified. The state is read after the entry event, whose handlers may have
                // changed it.
                if (In(state_, {S::PickingTarget, S::MovingTarget})) RaiseRequested();
                else RaiseVerified();
                break;
            case S::MovingSource:
            case S::MovingSourceOffered:
                if (ChangeMark(e)) RaiseSourceEntryChanged();
                if (state_ == S::MovingSource) RaiseRequested();
                else RaiseVerified();
                break;
            default: return;
        }
        e.Handled = true;
        return;
    }
    if (!e.IsNoneButtonPressed()) return;
    // The first move without a button starts the picking of a new connector, and the switch below
    // handles that same move.
    if (state_ == S::Incomplete) SetConnectionState(S::PickingSource);
    switch (state_) {
        case S::PickingSource:
        case S::SourceOffered:
            if (ChangeMark(e)) RaiseSourceEntryChanged();
            if (state_ == S::PickingSource) RaiseRequested();
            else RaiseVerified();
            e.Handled = true;
            break;
        case S::Idle:
        case S::OverCurve:
        case S::OverStart:
        case S::OverEnd:
            HoverTest(e);
            // A move that touches no part of the curve stays unhandled.
            if (state_ != S::Idle) e.Handled = true;
            break;
        default: break;
    }
}

void ConnectingNode::MouseDown(Controls::DiagramMouseEventArgs& e) {
    if (e.ChangedButton() != Controls::MouseButton::Left) return;
    switch (state_) {
        case S::Idle:
        case S::OverCurve:
        case S::OverStart:
        case S::OverEnd:
            // Tested afresh at the press, because the state left by the last move may no longer
            // fit the pointer or the curve.
            HoverTest(e);
            if (state_ == S::OverCurve) {
                SetConnectionState(S::DraggingCurve);
            } else if (state_ == S::OverStart) {
                SetConnectionState(S::MovingSource);
                RaiseRequested();
            } else if (state_ == S::OverEnd) {
                SetConnectionState(S::MovingTarget);
                RaiseRequested();
            }
            if (state_ != S::Idle) e.Handled = true;
            break;
        case S::PickingSource:
            // A required source cannot be left out, so a press with no node offered is left
            // unhandled and picking goes on.
            if (IsSourceRequired()) return;
            ChangeMark(e);
            SkipSourceAt(mark_.Center());
            // From here SourceEntry reads the candidate, and MouseUp writes it back as the source,
            // so it must hold whatever SkipSourceAt left.
            candidateSource_ = SourceNode();
            SetConnectionState(S::PickingTarget);
            RaiseSourceEntryChanged();
            e.Handled = true;
            break;
        case S::SourceOffered:
            // The state changes before the closed event, so that a Disconnect in answer moves on
            // to PickingTarget and keeps the candidate. In SourceOffered it would drop it.
            SetConnectionState(S::SourcePressed);
            RaiseClosed();
            e.Handled = true;
            break;
        default: break;
    }
}

void ConnectingNode::MouseUp(Controls::DiagramMouseEventArgs& e) {
    // The node may leave its graph (and lose its last owner) on the way.
    auto self = shared_from_this();
    switch (state_) {
        case S::DraggingCurve: SetConnectionState(S::Idle); break;
        case S::PickingTarget:
            if (IsTargetRequired()) {
                // A new connector released with no node offered for its required target is taken
                // out.
                SetAttached(false);
                break;
            }
            ChangeMark(e);
            SkipTargetAt(mark_.Center());
            // The source is set while the state is still PickingTarget, so
            // OnDestinationNodeChanged does not step in.
            SetSourceNode(candidateSource_);
            candidateSource_ = candidateTarget_ = nullptr;
            // Idle comes before the entry event, so that TargetEntry answers with the target node
            // and no longer with the mark.
            SetConnectionState(S::Idle);
            RaiseTargetEntryChanged();
            SetPrototype(false);
            break;
        case S::TargetOffered:
            SetConnectionState(S::TargetReleased);
            RaiseClosed();
            break;
        case S::MovingSource:
            candidateSource_ = nullptr;
            // When the source is required, the drop changes nothing: SourceNode is still the old
            // node, and the entry event below brings the curve back to it.
            if (!IsSourceRequired()) {
                ChangeMark(e);
                SkipSourceAt(mark_.Center());
            }
            SetConnectionState(S::Idle);
            RaiseSourceEntryChanged();
            break;
        case S::MovingTarget:
            candidateTarget_ = nullptr;
            if (!IsTargetRequired()) {
                ChangeMark(e);
                SkipTargetAt(mark_.Center());
            }
            SetConnectionState(S::Idle);
            RaiseTargetEntryChanged();
            break;
        case S::MovingSourceOffered:
            // SourceDropped tells Disconnect to commit the candidate; in MovingSourceOffered the
            // same call would withdraw it.
            SetConnectionState(S::SourceDropped);
            RaiseClosed();
            break;
        case S::MovingTargetOffered:
            SetConnectionState(S::TargetDropped);
            RaiseClosed();
            break;
        default: return;
    }
    e.Handled = true;
}

bool ConnectingNode::Connect(Connecting::IConnectable& connectable) {
    auto* node = dynamic_cast<Graphs::Node*>(&connectable);
    if (!node) return false;
    if (In(state_, {S::PickingSource, S::MovingSource})) {
        // Refuses a connector with the same node at both ends. The current source itself is not
        // refused, so an end can be dropped back where it came from.
        if (!CanBeSourceNode(*node) || node == candidateTarget_ || node == TargetNode()) return false;
        if (candidateTarget_ && !CanConnect(node, candidateTarget_)) return false;
        if (TargetNode() && !CanConnect(node, TargetNode())) return false;
        candidateSource_ = node;
        // The state follows the candidate and precedes the entry event, because SourceEntry uses
        // the candidate only in the offered states.
        SetConnectionState(state_ == S::PickingSource ? S::SourceOffered : S::MovingSourceOffered);
        RaiseSourceEntryChanged();
        return true;
    }
    if (In(state_, {S::PickingTarget, S::MovingTarget})) {
        if (!CanBeTargetNode(*node) || node == candidateSource_ || node == SourceNode()) return false;
        // A new connector has its source in the candidate. When an existing target end is moved
        // there is no candidate, and the source node is used. The result may be null if neither is
        // set.
        if (!CanConnect(candidateSource_ ? candidateSource_ : SourceNode(), node)) return false;
        candidateTarget_ = node;
        SetConnectionState(state_ == S::PickingTarget ? S::TargetOffered : S::MovingTargetOffered);
        RaiseTargetEntryChanged();
        return true;
    }
    return false;
}

// Every change of the entry an end uses is announced, so that the curve leaves the mark for the
// candidate's outline and comes back to the end node when a drop changes nothing.
void ConnectingNode::Disconnect(Connecting::IConnectable&) {
    auto self = shared_from_this();
    // Kept because the switch changes state_, while the announcements at the end depend on where
    // the call began.
    const S was = state_;
    switch (state_) {
        case S::SourceOffered:
            candidateSource_ = nullptr;
            SetConnectionState(S::PickingSource);
            break;
        case S::TargetOffered:
            candidateTarget_ = nullptr;
            SetConnectionState(S::PickingTarget);
            break;
        // The candidate stays, since the press has accepted it as the source.
        case S::SourcePressed: SetConnectionState(S::PickingTarget); break;
        case S::MovingSourceOffered:
            candidateSource_ = nullptr;
            SetConnectionState(S::MovingSource);
            break;
        case S::MovingTargetOffered:
            candidateTarget_ = nullptr;
            SetConnectionState(S::MovingTarget);
            break;
        case S::TargetReleased: {
            Graphs::Node* source = candidateSource_;
            Graphs::Node* target = candidateTarget_;
            // Both ends are set while the state is still TargetReleased, so
            // OnDestinationNodeChanged ignores the moment when just one of them is there.
            // SetPrototype(false) comes last, with the connector complete and at rest.
            SetSourceNode(source);
            SetTargetNode(target);
            candidateSource_ = candidateTarget_ = nullptr;
            SetConnectionState(S::Idle);
            SetPrototype(false);
            break;
        }
        case S::SourceDropped: {
            Graphs::Node* source = candidateSource_;
            // Set before the change to Idle, since handlers of that change, such as the one in
            // AttachingNode, compare the new source with the remembered one.
            SetSourceNode(source);
            candidateSource_ = nullptr;
            SetConnectionState(S::Idle);
            break;
        }
        case S::TargetDropped: {
            Graphs::Node* target = candidateTarget_;
            SetTargetNode(target);
            candidateTarget_ = nullptr;
            SetConnectionState(S::Idle);
            break;
        }
        default: return;
    }
    // TargetReleased announces both ends and SourcePressed neither; the other states announce the
    // one end they concern.
    if (was == S::SourceOffered || was == S::MovingSourceOffered || was == S::SourceDropped ||
        was == S::TargetReleased)
        RaiseSourceEntryChanged();
    if (was != S::SourceOffered && was != S::MovingSourceOffered && was != S::SourceDropped &&
        was != S::SourcePressed)
        RaiseTargetEntryChanged();
}

void ConnectingNode::OnResetConnectionState() {
    // Dropped first, so that a Disconnect during the reset has no candidate left to commit.
    candidateSource_ = candidateTarget_ = nullptr;
    if (state_ == S::Incomplete || state_ == S::Idle) return;
    // A connector still being drawn loses both ends and starts over from Incomplete. One whose end
    // was being moved keeps its nodes and returns to Idle below.
    if (In(state_, {S::PickingSource, S::PickingTarget, S::SourceOffered, S::TargetOffered, S::SourcePressed,
                    S::TargetReleased})) {
        SetSourceNode(nullptr);
        SetTargetNode(nullptr);
        SetConnectionState(S::Incomplete);
        RaiseSourceEntryChanged();
        RaiseTargetEntryChanged();
        RaiseClosed();
        return;
    }
    SetConnectionState(S::Idle);
    RaiseClosed();
}

void ConnectingNode::OnDestinationNodeChanged() {
    // While the user is working on the connector, the mouse and connect handlers own the state. At
    // rest it follows the ends: losing a required target turns Idle into Incomplete, and setting
    // one again turns it back.
    if (state_ != S::Incomplete && state_ != S::Idle) return;
    const bool incomplete = (!SourceNode() && IsSourceRequired()) || (!TargetNode() && IsTargetRequired());
    if (incomplete && state_ == S::Idle) SetConnectionState(S::Incomplete);
    else if (!incomplete && state_ == S::Incomplete) SetConnectionState(S::Idle);
}

void ConnectingNode::OnSourceNodeChanged(Events::EventArgs& args) {
    LinkNode::OnSourceNodeChanged(args);
    OnDestinationNodeChanged();
}

void ConnectingNode::OnTargetNodeChanged(Events::EventArgs& args) {
    LinkNode::OnTargetNodeChanged(args);
    OnDestinationNodeChanged();
}

std::unique_ptr<Components::GeometricComponent> ConnectingNode::CreateGeometricComponent() {
    return std::make_unique<SubGeometricComponent>(*this);
}

std::unique_ptr<Controls::DiagramComponent> ConnectingNode::CreateDiagramComponent(Components::GeometricComponent&) {
    return std::make_unique<SubDiagramComponent>(*this);
}

bool ConnectingNode::SubGeometricComponent::Intersects(const Geometric::Point& point) const {
    const S s = ConnectingOwner().state_;
    if (s == S::Incomplete) return false;
    // In any other state each point counts as a hit, so the connector is found wherever the
    // pointer goes during a gesture.
    if (s != S::Idle) return true;
    const Connecting::ConnectingCurve* curve = ConnectingOwner().HasCurve() ? ConnectingOwner().Curve() : nullptr;
    return curve && curve->IsPointInNeighbourhood({point.X, point.Y}, ConnectingOwner().HitHalfWidth());
}

bool ConnectingNode::SubGeometricComponent::Intersects(const Geometric::Rect& rect) const {
    if (ConnectingOwner().state_ != S::Idle) return false;
    const Connecting::ConnectingCurve* curve = ConnectingOwner().HasCurve() ? ConnectingOwner().Curve() : nullptr;
    if (!curve) return false;
    const double t = ConnectingOwner().HitHalfWidth();
    // Grown by the hit half width on each side: with 4, a rectangle at (10, 10) of 20 by 20
    // becomes (6, 6) of 28 by 28, and an end at x = 33 is within its right edge of 34. One end
    // inside is enough; the curve between them is not tested.
    const Rect grown{rect.X - t, rect.Y - t, rect.Width + 2 * t, rect.Height + 2 * t};
    const auto inside = [&](const Utils::PointD& p) {
        return p.X >= grown.X && p.X <= grown.X + grown.Width && p.Y >= grown.Y && p.Y <= grown.Y + grown.Height;
    };
    return inside(curve->Start()) || inside(curve->End());
}

void ConnectingNode::SubGeometricComponent::OnAllocate(Components::AllocateEventArgs& args) {
    BasicNode::SubGeometricComponent::OnAllocate(args);
    // The curve is updated before its ends are read for the bounds. Without a curve the bounds
    // from the base class stand. Derived components that call this first can then rely on the
    // updated curve.
    ConnectingOwner().OnCurveUpdate();
    if (const Connecting::ConnectingCurve* curve = ConnectingOwner().HasCurve() ? ConnectingOwner().Curve() : nullptr)
        args.Bounds = SpanOf(curve->Start(), curve->End());
}

R::Renderable ConnectingNode::SubDiagramComponent::RenderSelection() const {
    const Connecting::ConnectingCurve* curve = ConnectingOwner().HasCurve() ? ConnectingOwner().Curve() : nullptr;
    if (!curve) return R::RenderBuilder::Zero();
    const std::int32_t z = R::RenderingZOrderModule::ZIndex(ConnectingOwner().GeometricComponent().Z(),
                                                            R::RenderingZOrder::SelectionZOrder);
    R::Renderable all = R::RenderBuilder::Zero();
    for (const Utils::PointD& p : {curve->Start(), curve->End()}) {
        R::Primitive handle;
        // Centred on the end: a point at (50, 20) gives a 6 by 6 square from (47, 17).
        handle.Geometry = R::RectangleShape{{p.X - 3, p.Y - 3, 6, 6}};
        handle.Fill = Primitives::ColorModule::Black;
        handle.Pen = R::Pen{Primitives::ColorModule::White, 1, {}};
        handle.ZIndex = z;
        handle.Provider = &ConnectingOwner();
        all = R::RenderBuilder::Combine(std::move(all), R::RenderBuilder::Primitive(std::move(handle)));
    }
    return all;
}

void ConnectingNode::SubDiagramComponent::CollectSelectionMarks(Controls::SelectionMarks& marks) const {
    const Connecting::ConnectingCurve* curve = ConnectingOwner().HasCurve() ? ConnectingOwner().Curve() : nullptr;
    if (!curve) return;
    // The same two ends that RenderSelection draws, handed over as bare points.
    for (const Utils::PointD& p : {curve->Start(), curve->End()}) marks.Handles.push_back({p.X, p.Y});
    marks.Recoloured = true;
}

}  // namespace Tarnwell::Diagrams::Nodes
