#pragma once
#include <functional>
#include <vector>

#include "Tarnwell.Diagrams.Controls/DiagramEventArgs.h"
#include "Tarnwell.Diagrams.Controls/rendering/Renderable.h"
#include "Tarnwell.Diagrams/reactive/IObservable.h"

namespace Tarnwell::Diagrams::Controls {
class DiagramView;
}

// The two drag workflows of the diagram manager. Each runs on the user interface thread,
// suspended between pointer events, and ends after one release or one cancellation with no
// overlay left. Disposing the returned token ends it early and quietly: the overlay goes, no
// callback runs.
namespace Tarnwell::Diagrams::Controls::Rendering::Renderer {

// The rubber-band frame from the press point (x0, y0) (canvas coordinates) to the pointer;
// onSelect gets the final frame.
[[nodiscard]] Events::Subscription showSelectionFrame(Canvas& canvas, DiagramView& view,
                                                      IObservable<DiagramMouseEventArgs*> released,
                                                      IObservable<DiagramEventArgs*> cancelled,
                                                      std::function<void(const Rect&)> onSelect, double x0, double y0,
                                                      std::function<void()> onCancel);

// A copy of the dragged nodes' drawings follows the pointer in grid steps (free with Alt);
// onMove gets each new stepped offset from the press point. The nodes themselves are moved by
// the callbacks.
[[nodiscard]] Events::Subscription moveSelection(const std::vector<Renderable>& renderables, Canvas& canvas,
                                                 DiagramView& view, IObservable<DiagramMouseEventArgs*> released,
                                                 IObservable<DiagramEventArgs*> cancelled, double x0, double y0,
                                                 std::function<void(double, double)> onMove,
                                                 std::function<void()> onComplete, std::function<void()> onCancel);

}  // namespace Tarnwell::Diagrams::Controls::Rendering::Renderer
