/*
 * Turns diagram colours with floating-point channels into the platform's 8-bit ones, in the order
 * alpha, red, green, blue.
 */
#include "Tarnwell.Diagrams.Controls/primitives/ColorModule.h"

#include <algorithm>
#include <cmath>

#include "Tarnwell.Diagrams/primitives/PrimitiveModules.h"

namespace Tarnwell::Diagrams::Controls::Primitives {

namespace {

std::uint8_t Channel(double v) {
    double x = std::trunc(255 * v + 0.5);
    if (!(x > 0)) return 0;  // also NaN
    // Capped before the cast, because converting a double too large for the type is undefined
    // behaviour.
    return static_cast<std::uint8_t>(std::min(255.0, x));
}

}  // namespace

PlatformColor ColorModule::ToPlatformColor(const Diagrams::Primitives::Color& c) {
    return {Channel(c.Alpha), Channel(c.Red), Channel(c.Green), Channel(c.Blue)};
}

PlatformColor ColorModule::Background() { return ToPlatformColor(Diagrams::Primitives::ColorModule::Background); }

}  // namespace Tarnwell::Diagrams::Controls::Primitives
