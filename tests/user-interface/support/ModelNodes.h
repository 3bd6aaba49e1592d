#pragma once
// Model nodes placed as the toolbox places them, for tests that only need a node on a diagram:
// the node headers are parsed once, in SimulationSupport.cpp.
#include <memory>
#include <string>

#include "Tarnwell.Diagrams/graphs/Node.h"

namespace Tarnwell::Diagrams::Graphs {
class Graph;
}

namespace Tarnwell::UI::Testing {

// A new auxiliary at (x, y) on the graph, out of the prototypes; named when a name is given.
std::shared_ptr<Diagrams::Graphs::Node> PlaceAuxiliary(Diagrams::Graphs::Graph& graph, double x, double y,
                                                       const std::string& name = {});

}  // namespace Tarnwell::UI::Testing
