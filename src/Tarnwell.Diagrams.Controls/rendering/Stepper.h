#pragma once

namespace Tarnwell::Diagrams::Controls {
class DiagramMouseEventArgs;
}

namespace Tarnwell::Diagrams::Controls::Rendering {

// Grid stepping of pointer positions in diagram coordinates; the grid unit is 5.
namespace Stepper {
inline constexpr double GridUnit = 5;
// The nearest multiple of 5; an exact half goes to the even multiple (12.5 gives 10).
double StepDiscrete(double x);
// x itself while Alt is held, else StepDiscrete(x).
double Step(const DiagramMouseEventArgs& e, double x);
}  // namespace Stepper

}  // namespace Tarnwell::Diagrams::Controls::Rendering
