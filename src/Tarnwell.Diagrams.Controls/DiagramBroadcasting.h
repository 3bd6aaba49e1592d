#pragma once
#include "Tarnwell.Diagrams.Controls/IDiagramInputElement.h"
#include "model/events/Event.h"

namespace Tarnwell::Diagrams::Controls {

class DiagramToolbox;
class IDiagramPanel;

// Pointer and key dispatch of one panel to its nodes' diagram components.
namespace DiagramBroadcasting {

// Routes the panel's input to the outer element (when given) and then to the nodes: captured
// selected nodes first, then selected nodes under the pointer, then any node under it,
// topmost first, until one consumes the event; keys go to the focused node only. Tracks the
// node under the pointer and the focused node and shows the active node's cursor. Disposing
// the result undoes all of it; dispose it before the panel goes.
[[nodiscard]] Events::Subscription broadcast(IDiagramPanel& panel, IDiagramInputElement* element = nullptr);

// The dispatch with the toolbox's placement as its outer element: while the toolbox holds a
// node kind, the first pointer event in the view creates a node of it as a prototype inside
// the graph operation "Prototyping", and every pointer and key event goes to that node first
// and reaches no other. The node places itself (it stops being a prototype), which ends the
// operation as one undoable step, clears the tool and raises FactoryApplied. Leaving the view,
// another tool, Escape or a right-button release take it away and cancel the operation, as
// does disposing the result. next, when given, hears every event after the placement.
[[nodiscard]] Events::Subscription broadcastWithToolbox(DiagramToolbox& toolbox, IDiagramPanel& panel,
                                                        IDiagramInputElement* next = nullptr);

}  // namespace DiagramBroadcasting

}  // namespace Tarnwell::Diagrams::Controls
