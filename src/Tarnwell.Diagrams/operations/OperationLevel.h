#pragma once
#include <string>

namespace Tarnwell::Diagrams::Operations {

// The level at which a diagram change is logged and replayed: the single steps inside a graph,
// or a whole structural change of it. Cases compare by this order.
enum class OperationLevel { InnerLevel = 0, OuterLevel = 1 };

inline std::string ToString(OperationLevel level) {
    return level == OperationLevel::InnerLevel ? "InnerLevel" : "OuterLevel";
}

}  // namespace Tarnwell::Diagrams::Operations
