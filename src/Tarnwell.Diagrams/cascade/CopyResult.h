#pragma once
#include <vector>

#include "Tarnwell.Diagrams/graphs/NodeRangeEventArgs.h"
#include "Tarnwell.Diagrams/relations/Relation.h"

namespace Tarnwell::Diagrams::Graphs {

// Copies in the order they were made, in no graph, and the relations among them. The result
// holds the copies; the relations refer to them.
struct CopyResult {
    NodeRange Copies;
    std::vector<Relation> Relations;
};

}  // namespace Tarnwell::Diagrams::Graphs
