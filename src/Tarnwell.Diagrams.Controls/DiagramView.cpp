/*
 * Builds the view's nested canvases and raises its size and cursor events. The content canvas sits
 * inside the foreground, not directly in the view.
 */
#include "Tarnwell.Diagrams.Controls/DiagramView.h"

#include "Tarnwell.Diagrams.Controls/Diagram.h"

namespace Tarnwell::Diagrams::Controls {

DiagramContent::DiagramContent(Controls::Diagram& diagram) : diagram_(diagram), basic_(Rendering::Canvas::Create()) {
    AddCanvas(basic_);
    AddCanvas(Rendering::Canvas::Create());
}

DiagramView::DiagramView(Controls::Diagram& diagram)
    : diagram_(diagram),
      background_(Rendering::Canvas::Create()),
      foreground_(Rendering::Canvas::Create()),
      content_(std::make_shared<Controls::DiagramContent>(diagram)) {
    AddCanvas(background_);
    AddCanvas(foreground_);
    foreground_->AddCanvas(content_);
}

IDiagramPanel* DiagramView::DiagramPanel() const { return diagram_.DiagramPanel(); }

void DiagramView::SetSize(double width, double height) {
    // An unchanged size raises nothing. Going from 800×600 to 800×700 stores both sides before the
    // event, so handlers read the new pair.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    Events::EventArgs e;
    sizeChanged_.Invoke(e);
}

void DiagramView::SetCursor(const std::optional<DiagramCursor>& cursor) {
    // None compares equal to none, so clearing an absent cursor stays silent, while setting or
    // clearing a real one raises the event.
    if (cursor == cursor_) return;
    cursor_ = cursor;
    Events::EventArgs e;
    cursorChanged_.Invoke(e);
}

Geometric::Point DiagramMouseEventArgs::PositionIn(const Rendering::Canvas& canvas) const {
    return canvas.FromRoot(state_.ViewPosition);
}

}  // namespace Tarnwell::Diagrams::Controls
