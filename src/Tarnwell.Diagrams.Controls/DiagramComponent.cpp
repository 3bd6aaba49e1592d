/*
 * Keeps a node's capture, focus and cursor state and reports changes outward. The setters ignore
 * an equal value and store the new one before raising anything, so handlers read the new state.
 * The component's own event comes first; focus and cursor changes then go through Tell to the
 * diagram's event, if there is a diagram.
 */
#include "Tarnwell.Diagrams.Controls/DiagramComponent.h"

#include "Tarnwell.Diagrams.Controls/CrossCast.h"
#include "Tarnwell.Diagrams.Controls/Diagram.h"
#include "Tarnwell.Diagrams/components/ComponentNode.h"

namespace Tarnwell::Diagrams::Controls {

void DiagramComponent::Invalidate() {
    Events::EventArgs e;
    invalidated_.Invoke(e);
    if (watcher_ != nullptr) watcher_->DrawingInvalidated(watchedSlot_);
}

void DiagramComponent::SetMouseCaptured(bool value) {
    // Without this test a repeated true would count twice in capturedCount_, while the destructor
    // takes back one at most, and AnyMouseCaptured would stay true.
    if (value == mouseCaptured_) return;
    mouseCaptured_ = value;
    if (value) capturedCount_.fetch_add(1, std::memory_order_relaxed);
    else capturedCount_.fetch_sub(1, std::memory_order_relaxed);
    Events::EventArgs e;
    OnMouseCapturedChanged(e);
}

void DiagramComponent::SetFocused(bool value) {
    if (value == focused_) return;
    focused_ = value;
    Events::EventArgs e;
    OnFocusedChanged(e);
    Tell(diagram_ ? &diagram_->NodeFocusedChanged() : nullptr);
}

void DiagramComponent::SetCursor(const std::optional<DiagramCursor>& cursor) {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    Events::EventArgs e;
    OnCursorChanged(e);
    Tell(diagram_ ? &diagram_->NodeCursorChanged() : nullptr);
}

void DiagramComponent::Tell(Events::Multicast<DiagramNodeEventArgs>* event) {
    if (event == nullptr || event->IsEmpty()) return;
    // Tells nothing for a node that is no IDiagramNode, or when the node now gives out another
    // component than this one.
    if (IDiagramNode* node = CrossCast<IDiagramNode>(&Node()); node && &node->DiagramComponent() == this) {
        DiagramNodeEventArgs args(*node);
        event->Invoke(args);
    }
}

}  // namespace Tarnwell::Diagrams::Controls

namespace Tarnwell::Diagrams::Controls {

std::string ToString(DiagramCursor cursor) {
    switch (cursor) {
        case DiagramCursor::SizeNS: return "SizeNS";
        case DiagramCursor::SizeWE: return "SizeWE";
        case DiagramCursor::SizeAll: return "SizeAll";
        case DiagramCursor::BottomLeftCorner: return "BottomLeftCorner";
        case DiagramCursor::BottomRightCorner: return "BottomRightCorner";
        case DiagramCursor::TopLeftCorner: return "TopLeftCorner";
        case DiagramCursor::TopRightCorner: return "TopRightCorner";
        case DiagramCursor::Cross: return "Cross";
    }
    // Reached only by a value outside the enumeration, such as a cast 8; the named ones are 0 to
    // 7.
    return "SizeNS";
}

}  // namespace Tarnwell::Diagrams::Controls
