#pragma once
#include <string>

namespace Tarnwell::Diagrams::Geometric {

// The order in which a hit test yields what it finds: lowest Z first, or the top-most first.
enum class SelectOrder { AscendingByZ, DescendingByZ };

inline std::string ToString(SelectOrder o) { return o == SelectOrder::AscendingByZ ? "AscendingByZ" : "DescendingByZ"; }

}  // namespace Tarnwell::Diagrams::Geometric
