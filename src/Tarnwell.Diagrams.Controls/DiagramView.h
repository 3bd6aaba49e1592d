#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "Tarnwell.Diagrams.Controls/DiagramContent.h"
#include "Tarnwell.Diagrams.Controls/DiagramCursors.h"
#include "Tarnwell.Diagrams.Controls/DiagramEventArgs.h"
#include "Tarnwell.Diagrams.Controls/DiagramNodeEventArgs.h"
#include "Tarnwell.Diagrams.Controls/RoutedEvent.h"
#include "Tarnwell.Diagrams.Controls/rendering/Canvas.h"

namespace Tarnwell::Diagrams::Controls {

class Diagram;
class IDiagramPanel;

// The scrollable surface of a panel, in view coordinates: the background content (the page
// grid) below the foreground content, which holds the DiagramContent. It is also where the
// panel's input arrives: the panel turns the platform's events into these routed events.
class DiagramView final : public Rendering::Canvas {
public:
    explicit DiagramView(Controls::Diagram& diagram);

    Controls::Diagram& Diagram() const { return diagram_; }
    IDiagramPanel* DiagramPanel() const;
    Rendering::Canvas& BackgroundContent() const { return *background_; }
    Rendering::Canvas& ForegroundContent() const { return *foreground_; }
    Controls::DiagramContent& DiagramContent() const { return *content_; }

    // The scaled size of the shown bounds, set by the panel.
    double Width() const { return width_; }
    double Height() const { return height_; }
    // Raises SizeChanged when either side changes.
    void SetSize(double width, double height);
    Events::Multicast<Events::EventArgs>& SizeChanged() { return sizeChanged_; }

    // The cursor shown over the view; none is the default cursor.
    const std::optional<DiagramCursor>& Cursor() const { return cursor_; }
    void SetCursor(const std::optional<DiagramCursor>& cursor);
    Events::Multicast<Events::EventArgs>& CursorChanged() { return cursorChanged_; }

    // Input, in the view's coordinates. Pointer events reach the handlers in subscription
    // order; the key events are seen first, before the focused widget, including those that
    // are handled already (the panel's tunnelling route).
    RoutedEvent<DiagramEventArgs>& PointerEntered() { return pointerEntered_; }
    RoutedEvent<DiagramEventArgs>& PointerExited() { return pointerExited_; }
    RoutedEvent<DiagramMouseEventArgs>& PointerMoved() { return pointerMoved_; }
    RoutedEvent<DiagramMouseEventArgs>& PointerPressed() { return pointerPressed_; }
    RoutedEvent<DiagramMouseEventArgs>& PointerReleased() { return pointerReleased_; }
    // The pointer's capture was taken away (by the platform or the window losing activation).
    RoutedEvent<DiagramEventArgs>& PointerCaptureLost() { return pointerCaptureLost_; }
    RoutedEvent<DiagramKeyEventArgs>& KeyDown() { return keyDown_; }
    // Raised by the dispatch when the node under the pointer changes.
    Events::Multicast<HoverChangedEventArgs>& HoverChanged() { return hoverChanged_; }
    RoutedEvent<DiagramKeyEventArgs>& KeyUp() { return keyUp_; }

    // Capture: while a canvas holds the pointer, drags that leave the view still report to it.
    void CapturePointer(const Rendering::Canvas& canvas) { captured_ = &canvas; }
    void ReleasePointerCapture() { captured_ = nullptr; }
    const Rendering::Canvas* PointerCapture() const { return captured_; }

    // The provider of the topmost drawing at a view point, or null; what is drawn over the
    // content (the selection handles) is asked first.
    const IDiagramNodeProvider* Pick(const Geometric::Point& viewPoint) const {
        if (overlayPick_)
            if (const IDiagramNodeProvider* p = overlayPick_(viewPoint)) return p;
        return PickProvider(viewPoint);
    }
    // The owner of an overlay painted over the content answers picks on it (null for none).
    void SetOverlayPick(std::function<const IDiagramNodeProvider*(const Geometric::Point&)> pick) {
        overlayPick_ = std::move(pick);
    }

    const Events::Lifetime& Lifetime() const { return lifetime_; }

private:
    Controls::Diagram& diagram_;
    std::shared_ptr<Rendering::Canvas> background_;
    std::shared_ptr<Rendering::Canvas> foreground_;
    std::shared_ptr<Controls::DiagramContent> content_;
    double width_ = 0;
    double height_ = 0;
    std::optional<DiagramCursor> cursor_;
    Events::Multicast<Events::EventArgs> cursorChanged_, sizeChanged_;
    Events::Multicast<HoverChangedEventArgs> hoverChanged_;
    RoutedEvent<DiagramEventArgs> pointerEntered_, pointerExited_, pointerCaptureLost_;
    RoutedEvent<DiagramMouseEventArgs> pointerMoved_, pointerPressed_, pointerReleased_;
    RoutedEvent<DiagramKeyEventArgs> keyDown_, keyUp_;
    const Rendering::Canvas* captured_ = nullptr;
    std::function<const IDiagramNodeProvider*(const Geometric::Point&)> overlayPick_;
    Events::Lifetime lifetime_;
};

}  // namespace Tarnwell::Diagrams::Controls
