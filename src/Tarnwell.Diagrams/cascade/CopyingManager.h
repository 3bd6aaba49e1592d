#pragma once
#include "Tarnwell.Diagrams/cascade/CopyResult.h"
#include "Tarnwell.Diagrams/cascade/CopyingTracer.h"

namespace Tarnwell::Diagrams::Graphs {

// The copy walk of the diagram's cut, copy and paste, over a process-wide chain of tracers:
// initially the one default tracer.
namespace CopyingManager {

void PrependTracer(CopyingTracerPtr tracer);

// Copies the nodes and what the tracers take along: every tracer walks first, sharing one
// context, then the scheduled operations run. The copies are in no graph.
CopyResult Copy(const NodeRange& nodes, const NodeIndicator& predicate);

}  // namespace CopyingManager

}  // namespace Tarnwell::Diagrams::Graphs
