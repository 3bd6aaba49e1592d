/*
 * Turns a diagram's change of graph into a stream of graphs that are never null.
 */
#include "Tarnwell.Diagrams.Controls/editor/DiagramObserver.h"

namespace Tarnwell::Diagrams::Controls::DiagramObserver {

Graphs::GraphPtr mapGraph(const Graphs::GraphPtr& graph) {
    return graph ? graph : std::make_shared<Graphs::Graph>("fake");
}

IObservable<Graphs::GraphPtr> observeGraphChange(Diagram& diagram) {
    Diagram* d = &diagram;
    return Control::Observable::select(
        Control::Observable::fromEvent<Events::EventArgs>(diagram, [](Diagram& x) -> auto& { return x.GraphChanged(); }),
        [d](Events::EventArgs* const&) { return mapGraph(d->Graph()); });
}

}  // namespace Tarnwell::Diagrams::Controls::DiagramObserver
