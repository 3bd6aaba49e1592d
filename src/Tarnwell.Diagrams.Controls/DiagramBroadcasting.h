#pragma once
#include "Tarnwell.Diagrams.Controls/IDiagramInputElement.h"
#include "model/events/Event.h"

namespace Tarnwell::Diagrams::Controls {

class IDiagramPanel;

// Pointer and key dispatch of one panel to its nodes' diagram components.
namespace DiagramBroadcasting {

// Routes the panel's input to the outer element (when given) and then to the nodes: captured
// selected nodes first, then selected nodes under the pointer, then any node under it,
// topmost first, until one consumes the event; keys go to the focused node only. Tracks the
// node under the pointer and the focused node and shows the active node's cursor. Disposing
// the result undoes all of it; dispose it before the panel goes.
[[nodiscard]] Events::Subscription broadcast(IDiagramPanel& panel, IDiagramInputElement* element = nullptr);

}  // namespace DiagramBroadcasting

}  // namespace Tarnwell::Diagrams::Controls
