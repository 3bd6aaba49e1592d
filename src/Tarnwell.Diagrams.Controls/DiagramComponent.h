#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Tarnwell.Diagrams.Controls/DiagramCursors.h"
#include "Tarnwell.Diagrams.Controls/DiagramNodeEventArgs.h"
#include "Tarnwell.Diagrams.Controls/IDiagramInputElement.h"
#include "Tarnwell.Diagrams.Controls/rendering/Renderable.h"
#include "Tarnwell.Diagrams/components/Component.h"
#include "model/events/Event.h"

namespace Tarnwell::Diagrams::Controls {

class Diagram;

// The side of a selection handle in pixels, at every zoom.
inline constexpr double SelectionHandleSize = 6;

// What the editor's selection overlay shows for a selected node.
struct SelectionMarks {
    // Centres of the handles, in diagram coordinates.
    std::vector<Geometric::Point> Handles;
    // The node's drawing is shown again over it in the selection colour (connectors).
    bool Recoloured = false;
};

// The panel that shows a node and keeps its drawing: told when the drawing is out of date,
// with the slot the panel gave the node, so that a panel of tens of thousands of nodes needs
// no handler on each.
class IDrawingWatcher {
public:
    virtual void DrawingInvalidated(std::uint32_t slot) = 0;

protected:
    ~IDrawingWatcher() = default;
};

// The part of a node through which it draws itself and its selection marks, takes pointer
// and key input, and tells the control about capture, focus, cursor and ongoing resizing or
// connecting. The input callbacks do nothing here; node kinds override them.
class DiagramComponent : public Components::Component, public IDiagramInputElement {
public:
    explicit DiagramComponent(Components::ComponentNode& node) : Component(node) {}
    ~DiagramComponent() override {
        if (mouseCaptured_) capturedCount_.fetch_sub(1, std::memory_order_relaxed);
    }

    // The diagram that shows the node: set from the node's DiagramChanged on, none again once
    // it left. Not owned.
    Controls::Diagram* Diagram() const { return diagram_; }
    Controls::Diagram* DiagramCSharp() const { return diagram_; }

    virtual Rendering::Renderable Render() const = 0;
    // Asks ahead for the memory a Render reads first, in steps a while apart: each step asks for
    // what the memory of the step before leads to. Changes nothing.
    virtual void PrefetchRender(int step) const noexcept { (void)step; }
    // Selection marks as drawings in diagram units; the editor draws SelectionMarks instead.
    virtual Rendering::Renderable RenderSelection() const = 0;
    // The marks the editor's selection overlay draws for the node; none here.
    virtual void CollectSelectionMarks(SelectionMarks& marks) const { (void)marks; }

    void OnMouseEnter(DiagramEventArgs&) override {}
    void OnMouseLeave(DiagramEventArgs&) override {}
    void OnMouseMove(DiagramMouseEventArgs&) override {}
    void OnMouseUp(DiagramMouseEventArgs&) override {}
    void OnMouseDown(DiagramMouseEventArgs&) override {}
    void OnClick(DiagramMouseEventArgs&) override {}
    void OnDoubleClick(DiagramMouseEventArgs&) override {}
    void OnKeyDown(DiagramKeyEventArgs&) override {}
    void OnKeyUp(DiagramKeyEventArgs&) override {}

    // Raises Invalidated, then tells the watcher: the drawing is out of date.
    virtual void Invalidate();
    // Set by the panel that shows the node and keeps its drawing, none again once it lets go.
    // Not owned.
    void SetDrawingWatcher(IDrawingWatcher* watcher, std::uint32_t slot) {
        watcher_ = watcher;
        watchedSlot_ = slot;
    }
    // The slot the watcher gave the node, while it is the node's watcher.
    std::optional<std::uint32_t> SlotOf(const IDrawingWatcher& watcher) const {
        return watcher_ == &watcher ? std::optional<std::uint32_t>(watchedSlot_) : std::nullopt;
    }
    virtual bool IsResizing() const { return false; }
    virtual bool IsConnected() const { return false; }
    virtual bool IsConnecting() const { return false; }

    bool MouseCaptured() const { return mouseCaptured_; }
    void SetMouseCaptured(bool value);
    // Whether any component holds the mouse: a pointer event over tens of thousands of selected
    // nodes need not ask each of them when none does.
    static bool AnyMouseCaptured() { return capturedCount_.load(std::memory_order_relaxed) != 0; }
    bool Focused() const { return focused_; }
    void SetFocused(bool value);
    const std::optional<DiagramCursor>& Cursor() const { return cursor_; }
    void SetCursor(const std::optional<DiagramCursor>& cursor);

    Events::Multicast<DiagramNodeRangeEventArgs>& DiagramChanging() { return diagramChanging_; }
    Events::Multicast<DiagramNodeRangeEventArgs>& DiagramChanged() { return diagramChanged_; }
    Events::Multicast<Events::EventArgs>& Invalidated() { return invalidated_; }
    Events::Multicast<Events::EventArgs>& MouseCapturedChanged() { return mouseCapturedChanged_; }
    Events::Multicast<Events::EventArgs>& FocusedChanged() { return focusedChanged_; }
    Events::Multicast<Events::EventArgs>& CursorChanged() { return cursorChanged_; }

    // Called by the Diagram only.
    void TriggerDiagramChanging(DiagramNodeRangeEventArgs& args) { diagramChanging_.Invoke(args); }
    void TriggerDiagramChanged(DiagramNodeRangeEventArgs& args) { diagramChanged_.Invoke(args); }

protected:
    virtual void OnMouseCapturedChanged(Events::EventArgs& args) { mouseCapturedChanged_.Invoke(args); }
    virtual void OnFocusedChanged(Events::EventArgs& args) { focusedChanged_.Invoke(args); }
    virtual void OnCursorChanged(Events::EventArgs& args) { cursorChanged_.Invoke(args); }

private:
    friend class Diagram;
    // Tells the diagram's event of a change of this node, when the node is shown.
    void Tell(Events::Multicast<DiagramNodeEventArgs>* event);

    Controls::Diagram* diagram_ = nullptr;
    IDrawingWatcher* watcher_ = nullptr;
    std::uint32_t watchedSlot_ = 0;
    static inline std::atomic<std::size_t> capturedCount_{0};
    bool mouseCaptured_ = false;
    bool focused_ = false;
    std::optional<DiagramCursor> cursor_;
    Events::Multicast<DiagramNodeRangeEventArgs> diagramChanging_, diagramChanged_;
    Events::Multicast<Events::EventArgs> invalidated_, mouseCapturedChanged_, focusedChanged_, cursorChanged_;
};

}  // namespace Tarnwell::Diagrams::Controls
