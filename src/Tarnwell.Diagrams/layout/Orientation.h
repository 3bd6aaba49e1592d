#pragma once
#include <string>

namespace Tarnwell::Diagrams::Printing {

// How a page lies in the printer; compares by case order.
enum class Orientation { Portrait, Landscape, ReverseLandscape };

std::string ToString(Orientation o);

}  // namespace Tarnwell::Diagrams::Printing
