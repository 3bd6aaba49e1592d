#pragma once
#include <string>

namespace Tarnwell::Diagrams::Graphs {

// The descriptions of the operations that a graph and its collections open; the text is the
// case name. Cases compare by this order.
enum class GraphMessage {
    NormalizingNodeRange = 0,
    AddingNodeRange = 1,
    AddingNodeGraph = 2,
    RemovingNodeRange = 3,
    RemovingNodeGraph = 4,
    RelatingNodeRange = 5,
    UnrelatingNodeRange = 6,
};

std::string ToString(GraphMessage message);

}  // namespace Tarnwell::Diagrams::Graphs
