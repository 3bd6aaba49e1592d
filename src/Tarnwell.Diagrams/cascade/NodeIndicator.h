#pragma once
#include <functional>

namespace Tarnwell::Diagrams::Graphs {

class Node;

// Tells whether a node belongs to the set being deleted or copied.
using NodeIndicator = std::function<bool(Node&)>;

}  // namespace Tarnwell::Diagrams::Graphs
