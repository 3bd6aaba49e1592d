/*
 * Keeps one shared list of series colours, built on the first call and handed out by constant
 * reference.
 */
#include "Color.h"

namespace Simulation::Quendel::Experiments::Presentation::ColorModule {

const std::vector<Color>& Predefined() {
    static const std::vector<Color> colors{{0xFFFF0000u}, {0xFF0000FFu}, {0xFF008000u}, {0xFF00FFFFu}, {0xFFFFFF00u}, {0xFFFF00FFu}};
    return colors;
}

}  // namespace Simulation::Quendel::Experiments::Presentation::ColorModule
