/*
 * Turns mouse input on a selected frame into resizing and draws the handles that offer it. Without
 * a button pressed, a move runs the hover test, whose result becomes the component's state; a left
 * press turns an "over" state into the matching resizing state, further moves then change the
 * rectangle, and the release goes back to Selected. All of this shares one state value, which also
 * decides the cursor and the mouse capture. A rectangle change goes back through the node, which
 * reallocates its bounds when needed.
 */
#include "diagram-nodes/nodes/FrameNode.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Tarnwell.Diagrams.Controls/Diagram.h"
#include "Tarnwell.Diagrams.Controls/IDiagramPanel.h"
#include "Tarnwell.Diagrams.Controls/rendering/RenderingZOrder.h"
#include "Tarnwell.Diagrams.Controls/rendering/Stepper.h"
#include "Tarnwell.Diagrams/primitives/PrimitiveModules.h"

namespace Tarnwell::Diagrams::Nodes {

using Controls::DiagramCursor;
using Controls::DiagramMouseEventArgs;
using Controls::MouseButton;
using Controls::Rendering::RenderBuilder;
using Controls::Rendering::Renderable;
using S = ResizingState;

namespace {

std::int32_t Raw(S s) { return static_cast<std::int32_t>(s); }

// An empty result, as for Selected and Unselected, means that the state asks for no cursor of its
// own.
std::optional<DiagramCursor> CursorOf(S state) {
    switch (state) {
        case S::ResizingLeft:
        case S::ResizingRight:
        case S::OverLeft:
        case S::OverRight: return DiagramCursor::SizeWE;
        case S::ResizingTop:
        case S::ResizingBottom:
        case S::OverTop:
        case S::OverBottom: return DiagramCursor::SizeNS;
        case S::ResizingTopLeft:
        case S::OverTopLeft: return DiagramCursor::TopLeftCorner;
        case S::ResizingTopRight:
        case S::OverTopRight: return DiagramCursor::TopRightCorner;
        case S::ResizingBottomLeft:
        case S::OverBottomLeft: return DiagramCursor::BottomLeftCorner;
        case S::ResizingBottomRight:
        case S::OverBottomRight: return DiagramCursor::BottomRightCorner;
        default: return std::nullopt;
    }
}

// Tells hovering from dragging, which IsResizing does not do, since its range covers both.
bool IsOver(S s) {
    switch (s) {
        case S::OverLeft:
        case S::OverRight:
        case S::OverTop:
        case S::OverBottom:
        case S::OverTopLeft:
        case S::OverTopRight:
        case S::OverBottomLeft:
        case S::OverBottomRight: return true;
        default: return false;
    }
}

// The drag that a hover state starts: each "over" state is two above its resizing state.
S ResizingOf(S over) { return static_cast<S>(Raw(over) - 2); }

}  // namespace

// Geometric component

void FrameNode::SubGeometricComponent::OnAllocate(Components::AllocateEventArgs& args) {
    // The bounds left by the base call are replaced, not joined. With zero offsets, a rectangle at
    // (10, 20) of 100 by 50 gets the bounds (9, 19, 102, 52): the extra 2 in the size is one unit
    // for each side.
    RectangleNode::SubGeometricComponent::OnAllocate(args);
    const double l = LeftOffset(), r = RightOffset(), t = TopOffset(), b = BottomOffset();
    args.Bounds = {FrameOwner().Left() - l - 1, FrameOwner().Top() - t - 1, FrameOwner().Width() + l + r + 2,
                   FrameOwner().Height() + t + b + 2};
}

// Node

void FrameNode::OnRectangleNodeChanged(RectangleNodeMember member) {
    // At the end of a move the node has just reallocated itself; unless a listener to its
    // rectangle changed it meanwhile, a second allocation changes nothing and would only make
    // every connector on it redo its curve.
    const bool allocated = TakeJustAllocated();
    // Copied before the base call, so that the comparison below notices a rectangle changed during
    // that call.
    const Rect allocatedFor = GetRectangle();
    RectangleNode::OnRectangleNodeChanged(member);
    if (!allocated || !(GetRectangle() == allocatedFor)) GeometricComponent().Reallocate();
}

std::unique_ptr<Components::GeometricComponent> FrameNode::CreateGeometricComponent() {
    return std::make_unique<SubGeometricComponent>(*this);
}

std::unique_ptr<Controls::DiagramComponent> FrameNode::CreateDiagramComponent(Components::GeometricComponent&) {
    return std::make_unique<SubDiagramComponent>(*this);
}

// Diagram component

FrameNode::SubDiagramComponent::SubDiagramComponent(FrameNode& node) : ConnectableNode::SubDiagramComponent(node) {
    // Set directly rather than through SetState, so making the component raises no event and
    // touches neither cursor nor capture. Reading the selection here also covers a node that was
    // selected before its component existed.
    state_ = node.IsSelected() ? S::Selected : S::Unselected;
    node.selectionShown_ = this;
}

void FrameNode::OnSelectedChanged(Graphs::NodeRangeEventArgs& args) {
    RectangleNode::OnSelectedChanged(args);
    // The pointer is null until the diagram component is made; the component's constructor then
    // picks up the selection by itself. Deselecting during a drag ends it, as the state becomes
    // Unselected.
    if (selectionShown_) selectionShown_->SetState(IsSelected() ? S::Selected : S::Unselected);
}

// Covers the hover states as well as the drags, as both lie between 2 and 17. Code that needs a
// real drag must also rule out IsOver, as OnMouseMove does.
bool FrameNode::SubDiagramComponent::IsResizing() const { return Raw(state_) >= 2 && Raw(state_) <= 17; }

void FrameNode::SubDiagramComponent::SetState(S state) {
    // Repeated moves over the same handle stop here, so listeners hear only of real changes. The
    // new state is stored before the call below, and a listener that asks for it gets the new one.
    if (state == state_) return;
    state_ = state;
    Events::EventArgs args;
    OnResizingStateChanged(args);
}

void FrameNode::SubDiagramComponent::OnResizingStateChanged(Events::EventArgs& args) {
    SetCursor(CursorOf(state_));
    // Capture starts while the pointer merely hovers over a handle, not at the press. The move
    // that leaves the handle sets Selected, which gives the capture back.
    SetMouseCaptured(Raw(state_) > 1);
    resizingStateChanged_.Invoke(args);
}

// Finds the handle under the pointer. Selected stands for "no handle here", whether the point is
// inside the frame, on a bare edge, far outside, or on a handle that is not resizable.
S FrameNode::SubDiagramComponent::HoverState(double x, double y) const {
    // Handles keep their size on the screen: so does the reach of the pointer.
    double scale = 1;
    if (const Controls::Diagram* d = Diagram())
        if (const Controls::IDiagramPanel* panel = d->DiagramPanel()) scale = panel->Transform().Scale;
    // Converts the tolerance from pixels to diagram units: at scale 2 the reach is 1 unit, at
    // scale 0.5 it is 4. A zero, negative or non-finite scale falls back to the plain tolerance
    // instead of spoiling the comparisons below.
    const double d = scale > 0 && std::isfinite(scale) ? Tolerance / scale : Tolerance;
    const double left = FrameOwner().Left(), top = FrameOwner().Top();
    const double right = left + FrameOwner().Width(), bottom = top + FrameOwner().Height();
    const double cx = left + FrameOwner().Width() / 2, cy = top + FrameOwner().Height() / 2;
    // Between the two side edges only the top and bottom middle handles can be hit, and only near
    // cx. The corners and side handles are left to the two blocks below.
    if (left + d < x && x < right - d) {
        const bool yInside = top + d < y && y < bottom - d;
        if (!yInside && std::abs(cx - x) <= d) {
            if (std::abs(top - y) <= d && IsTopResizable()) return S::OverTop;
            if (std::abs(bottom - y) <= d && IsBottomResizable()) return S::OverBottom;
        }
        return S::Selected;
    }
    if (std::abs(left - x) <= d) {
        // The side handle is tested before the corners, so on a frame so low that they overlap the
        // side wins.
        if (std::abs(cy - y) <= d && IsLeftResizable()) return S::OverLeft;
        if (std::abs(top - y) <= d && IsUpperLeftResizable()) return S::OverTopLeft;
        if (std::abs(bottom - y) <= d && IsBottomLeftResizable()) return S::OverBottomLeft;
        return S::Selected;
    }
    if (std::abs(right - x) <= d) {
        if (std::abs(cy - y) <= d && IsRightResizable()) return S::OverRight;
        if (std::abs(top - y) <= d && IsUpperRightResizable()) return S::OverTopRight;
        if (std::abs(bottom - y) <= d && IsBottomRightResizable()) return S::OverBottomRight;
        return S::Selected;
    }
    return S::Selected;
}

// Deltas are measured from the frame's present edges, not from the point of the press. A movement
// too small for a step is therefore not lost: the edge stays, and the next move measures the whole
// distance again.
void FrameNode::SubDiagramComponent::Resize(const DiagramMouseEventArgs& e) {
    const double x = e.X(), y = e.Y();
    auto step = [&e](double v) { return Controls::Rendering::Stepper::Step(e, v); };
    const double left = FrameOwner().Left(), top = FrameOwner().Top(), width = FrameOwner().Width(),
                 height = FrameOwner().Height();
    const double right = left + width, bottom = top + height;
    Rect r = FrameOwner().GetRectangle();
    switch (state_) {
        case S::ResizingLeft: {
            const double dx = step(x - left);
            // The size may shrink to zero but not below; a move that would turn the frame inside
            // out is ignored as a whole. With left 100 and width 50, a stepped delta of -10 gives
            // left 90 and width 60, so the right edge stays at 150.
            if (dx == 0 || width - dx < 0) return;
            r.X = left + dx;
            r.Width = width - dx;
            break;
        }
        case S::ResizingRight: {
            const double dx = step(x - right);
            if (width + dx < 0) return;
            r.Width = width + dx;
            break;
        }
        case S::ResizingTop: {
            const double dy = step(y - top);
            if (dy == 0 || height - dy < 0) return;
            r.Y = top + dy;
            r.Height = height - dy;
            break;
        }
        case S::ResizingBottom: {
            const double dy = step(y - bottom);
            if (height + dy < 0) return;
            r.Height = height + dy;
            break;
        }
        case S::ResizingBottomRight: {
            const double k = right - bottom;
            // The pointer is projected onto the 45-degree line through the corner, so both sides
            // change by the same amount. With the corner at (100, 60) and the pointer at (110,
            // 70), k is 40 and both terms are 10 before stepping. The smaller one is taken should
            // rounding part them.
            const double t = std::min(step((x + y + k) / 2 - right), step((x + y - k) / 2 - bottom));
            if (t == 0 || width + t < 0 || height + t < 0) return;
            r.Width = width + t;
            r.Height = height + t;
            break;
        }
        case S::ResizingTopLeft: {
            const double k = left - top;
            // The same projection for the opposite corner, but here a positive t shrinks the
            // frame; the larger value therefore gives the smaller frame. The bottom right corner
            // stays in place.
            const double t = std::max(step((x + y + k) / 2 - left), step((x + y - k) / 2 - top));
            if (t == 0 || width - t < 0 || height - t < 0) return;
            r = {left + t, top + t, width - t, height - t};
            break;
        }
        case S::ResizingTopRight: {
            const double k = right + top;
            const double dx = step((k + (x - y)) / 2 - right);
            const double dy = step((k - (x - y)) / 2 - top);
            // The line through this corner runs the other way, so dy has the opposite sign of dx.
            // With the corner at (100, 20) and the pointer at (106, 16), dx is 5 and dy is -5
            // before stepping, and t is 5: the top rises by what the height gains, and the bottom
            // stays.
            const double t = std::min(dx, -dy);
            if (t == 0 || width + t < 0 || height + t < 0) return;
            r = {left, top - t, width + t, height + t};
            break;
        }
        case S::ResizingBottomLeft: {
            // Compares the two stepped deltas directly, without a projection. A pointer 10 to the
            // left and 4 below gives -10 and -4 before stepping; the larger, -4, grows the frame
            // by 4 on both sides with the top right corner fixed.
            const double t = std::max(step(x - left), -step(y - bottom));
            if (t == 0 || width - t < 0 || height - t < 0) return;
            r = {left + t, top, width - t, height - t};
            break;
        }
        default: return;
    }
    // The right and bottom cases do not return on a zero delta, so an unchanged rectangle is
    // caught here before it reaches the setter.
    if (r == FrameOwner().GetRectangle()) return;
    FrameOwner().SetRectangle(r);
}

void FrameNode::SubDiagramComponent::OnMouseDown(DiagramMouseEventArgs& e) {
    if (e.Handled || e.ChangedButton() != MouseButton::Left) return;
    // The press that places a prototype is used up by that: it does not also begin a resize.
    if (FrameOwner().IsPrototype()) {
        FrameOwner().SetPrototype(false);
        e.Handled = true;
        return;
    }
    if (!FrameOwner().IsSelected()) return;
    if (IsOver(state_)) {
        SetState(ResizingOf(state_));
        e.Handled = true;
    } else if (state_ != S::Selected) {
        // Reached from a state left over from elsewhere, such as a drag whose release never
        // arrived here. The event stays unhandled, as does a press in the Selected state.
        SetState(S::Selected);
    }
}

void FrameNode::SubDiagramComponent::OnMouseMove(DiagramMouseEventArgs& e) {
    if (e.Handled) return;
    if (FrameOwner().IsPrototype()) {
        using Controls::Rendering::Stepper::StepDiscrete;
        // Keeps the pointer at three quarters of the frame's width and height. A 40 by 20 frame
        // with the pointer at (100, 100) goes to (70, 85) before the coordinates are stepped.
        FrameOwner().SetLocation(
            {StepDiscrete(e.X() - 0.75 * FrameOwner().Width()), StepDiscrete(e.Y() - 0.75 * FrameOwner().Height())});
        e.Handled = true;
        return;
    }
    if (e.IsNoneButtonPressed()) {
        // An unselected frame shows no handles, so there is nothing to hover over.
        if (state_ == S::Unselected) return;
        const S hover = HoverState(e.X(), e.Y());
        SetState(hover);
        // Only a move over a handle is claimed; others stay open to further handlers.
        if (hover != S::Selected) e.Handled = true;
        return;
    }
    if (e.IsLeftButtonPressed() && IsResizing() && !IsOver(state_)) {
        Resize(e);
        e.Handled = true;
    }
}

void FrameNode::SubDiagramComponent::OnMouseUp(DiagramMouseEventArgs& e) {
    if (e.Handled || e.ChangedButton() != MouseButton::Left || !FrameOwner().IsSelected()) return;
    SetState(S::Selected);
    e.Handled = true;
}

Renderable FrameNode::SubDiagramComponent::RenderSelection() const {
    namespace R = Controls::Rendering;
    const double left = FrameOwner().Left(), top = FrameOwner().Top();
    const double right = left + FrameOwner().Width(), bottom = top + FrameOwner().Height();
    const double cx = left + FrameOwner().Width() / 2, cy = top + FrameOwner().Height() / 2;
    const std::int32_t z =
        R::RenderingZOrderModule::ZIndex(FrameOwner().GeometricComponent().Z(), R::RenderingZOrder::SelectionZOrder);
    // These points must agree with the ones HoverState tests and with the table in
    // CollectSelectionMarks, or a handle would be shown where it cannot be grabbed.
    const struct {
        bool on;
        Point at;
    } handles[] = {{IsTopResizable(), {cx, top}},         {IsUpperLeftResizable(), {left, top}},
                   {IsUpperRightResizable(), {right, top}}, {IsLeftResizable(), {left, cy}},
                   {IsRightResizable(), {right, cy}},      {IsBottomResizable(), {cx, bottom}},
                   {IsBottomLeftResizable(), {left, bottom}}, {IsBottomRightResizable(), {right, bottom}}};
    Renderable all = RenderBuilder::Zero();
    for (const auto& h : handles) {
        if (!h.on) continue;
        R::Primitive p;
        // Centres the square on its point: a handle at (100, 50) covers (97, 47) to (103, 53).
        p.Geometry = R::RectangleShape{{h.at.X - HandleSize / 2, h.at.Y - HandleSize / 2, HandleSize, HandleSize}};
        p.Pen = R::Pen{Primitives::ColorModule::White, 1, {}};
        p.Fill = Primitives::ColorModule::Black;
        p.ZIndex = z;
        p.Provider = &FrameOwner();
        all = RenderBuilder::Combine(std::move(all), RenderBuilder::Primitive(std::move(p)));
    }
    return all;
}

void FrameNode::SubDiagramComponent::CollectSelectionMarks(Controls::SelectionMarks& marks) const {
    const double left = FrameOwner().Left(), top = FrameOwner().Top();
    const double right = left + FrameOwner().Width(), bottom = top + FrameOwner().Height();
    const double cx = left + FrameOwner().Width() / 2, cy = top + FrameOwner().Height() / 2;
    const struct {
        bool on;
        Point at;
    } handles[] = {{IsTopResizable(), {cx, top}},         {IsUpperLeftResizable(), {left, top}},
                   {IsUpperRightResizable(), {right, top}}, {IsLeftResizable(), {left, cy}},
                   {IsRightResizable(), {right, cy}},      {IsBottomResizable(), {cx, bottom}},
                   {IsBottomLeftResizable(), {left, bottom}}, {IsBottomRightResizable(), {right, bottom}}};
    // Passes on the centres alone, unlike RenderSelection, which works out the boxes itself.
    for (const auto& h : handles)
        if (h.on) marks.Handles.push_back(h.at);
}

}  // namespace Tarnwell::Diagrams::Nodes
