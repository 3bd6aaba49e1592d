#pragma once
#include <string>

namespace Tarnwell::Diagrams::Operations {

// The mode of a replay. Undo and redo through the action log always use ForegroundMode. Cases
// compare by this order.
enum class OperationMode { BackgroundMode = 0, ForegroundMode = 1 };

inline std::string ToString(OperationMode mode) {
    return mode == OperationMode::BackgroundMode ? "BackgroundMode" : "ForegroundMode";
}

}  // namespace Tarnwell::Diagrams::Operations
