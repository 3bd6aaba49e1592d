#pragma once
#include <string>

namespace Tarnwell::Diagrams::Graphs {

// The kind of a relation. Composition and aggregation make the target depend on the source.
// Cases compare by this order.
enum class RelationType { Composition = 0, Aggregation = 1, Additive = 2, Association = 3, Reference = 4 };

std::string ToString(RelationType type);

}  // namespace Tarnwell::Diagrams::Graphs
