#pragma once
#include "model/events/Event.h"

namespace Tarnwell::Diagrams::Controls {

class DiagramMouseEventArgs;
class IDiagramPanel;

// The editing modes an editor adds to its panel, each reacting to left presses in the view
// that no earlier handler consumed: selecting by click (Shift toggles), clearing the selection
// by a click on empty space, the rubber band that adds what it covers to the selection, and
// dragging the selection as one undoable "Moving" operation (Escape, a right press or a lost
// capture roll it back). Subscribed in this order, they run before the node dispatch. Each
// returns the subscription; disposing it during a gesture cancels the gesture.
namespace DiagramManager {

[[nodiscard]] Events::Subscription makeClickable(IDiagramPanel& panel);
[[nodiscard]] Events::Subscription makeUnclickable(IDiagramPanel& panel);
[[nodiscard]] Events::Subscription makeSelectable(IDiagramPanel& panel);
[[nodiscard]] Events::Subscription makeMovable(IDiagramPanel& panel);

// A press of the left button itself (a right press while the left is held is not one).
bool IsLeftPress(const DiagramMouseEventArgs& e);

}  // namespace DiagramManager

}  // namespace Tarnwell::Diagrams::Controls
