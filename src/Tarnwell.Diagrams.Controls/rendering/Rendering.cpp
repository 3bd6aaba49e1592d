/*
 * Gives the drawing levels their names and rounds drag distances to the grid, unless Alt is held.
 */
#include <cmath>

#include "Tarnwell.Diagrams.Controls/DiagramEventArgs.h"
#include "Tarnwell.Diagrams.Controls/rendering/RenderingZOrder.h"
#include "Tarnwell.Diagrams.Controls/rendering/Stepper.h"

namespace Tarnwell::Diagrams::Controls::Rendering {

std::string ToString(RenderingZOrder order) {
    switch (order) {
        case RenderingZOrder::BasicZOrder: return "BasicZOrder";
        case RenderingZOrder::BasicZOrder2: return "BasicZOrder2";
        case RenderingZOrder::BasicZOrder3: return "BasicZOrder3";
        case RenderingZOrder::BasicZOrder4: return "BasicZOrder4";
        case RenderingZOrder::ForegroundZOrder: return "ForegroundZOrder";
        case RenderingZOrder::ForegroundZOrder2: return "ForegroundZOrder2";
        case RenderingZOrder::SelectionZOrder: return "SelectionZOrder";
        case RenderingZOrder::SelectionZOrder2: return "SelectionZOrder2";
    }
    // Reached only by a number cast to the enum that matches no level, such as 8.
    return "BasicZOrder";
}

// Counted in grid units, 2.5 first rounds to 3, which is odd, so it steps back towards zero to 2;
// 1.5 rounds to 2 and stays. Negative distances mirror this: -2.5 gives -2.
double Stepper::StepDiscrete(double x) {
    double q = x / GridUnit;
    double n = std::round(q);
    // std::round takes halves away from zero; halves go to the even neighbour here.
    if (std::abs(q - std::trunc(q)) == 0.5 && std::fmod(n, 2.0) != 0) n -= std::copysign(1.0, q);
    return GridUnit * n;
}

double Stepper::Step(const DiagramMouseEventArgs& e, double x) { return e.IsAltPressed() ? x : StepDiscrete(x); }

}  // namespace Tarnwell::Diagrams::Controls::Rendering
