#pragma once
#include "Tarnwell.Diagrams/cascade/DeletingTracer.h"

namespace Tarnwell::Diagrams::Graphs {

class Graph;

// The delete walk of the graph's collections, over a process-wide chain of tracers: initially
// the one default tracer, to which node kinds put tracers of their own in front at start-up.
namespace DeletingManager {

void PrependTracer(DeletingTracerPtr tracer);

// Deletes the nodes and everything the tracers add, one tracer's walk and operations after the
// other, as one graph operation unless the nodes are prototypes.
void Delete(Graph& graph, const NodeRange& nodes, const NodeIndicator& predicate, bool prototypes);

}  // namespace DeletingManager

}  // namespace Tarnwell::Diagrams::Graphs
