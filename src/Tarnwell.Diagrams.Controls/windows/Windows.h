#pragma once
#include "Tarnwell.Diagrams.Controls/DiagramEventArgs.h"
#include "Tarnwell.Diagrams.Controls/rendering/Canvas.h"
#include "Tarnwell.Diagrams/reactive/IObservable.h"

namespace Tarnwell::Diagrams::Controls {
class DiagramView;
}

// Small helpers over the panel's input and canvases that the drag workflows share.
namespace Tarnwell::Diagrams::Controls::Windows {

// Fires when the view loses the pointer capture, or when a pointer is pressed on it with the
// right button held.
IObservable<DiagramEventArgs*> PointerCancel(DiagramView& view);
// The view's pointer moves and releases that are not consumed yet.
IObservable<DiagramMouseEventArgs*> PointerMoved(DiagramView& view);
IObservable<DiagramMouseEventArgs*> PointerReleased(DiagramView& view);
// Every key press and release of the panel, consumed or not, before the focused widget.
IObservable<DiagramKeyEventArgs*> TunneledKeyDown(DiagramView& view);
IObservable<DiagramKeyEventArgs*> TunneledKeyUp(DiagramView& view);

// Takes an overlay off its canvas (usually the element shown last).
inline void RemoveProbablyLast(Rendering::ElementId child, Rendering::Canvas& canvas) { canvas.Remove(child); }

}  // namespace Tarnwell::Diagrams::Controls::Windows
