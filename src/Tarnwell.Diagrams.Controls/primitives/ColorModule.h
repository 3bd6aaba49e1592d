#pragma once
#include <cstdint>

#include "Tarnwell.Diagrams/primitives/Color.h"

namespace Tarnwell::Diagrams::Controls::Primitives {

// A colour as the platform takes it: four 8-bit channels.
struct PlatformColor {
    std::uint8_t A = 0;
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    friend bool operator==(const PlatformColor&, const PlatformColor&) = default;
};

namespace ColorModule {
// Each channel v becomes min(255, max(0, truncate(255 × v + 0.5))): 0.5 gives 128, values
// outside 0..1 are clamped and NaN gives 0.
PlatformColor ToPlatformColor(const Diagrams::Primitives::Color& color);
// The diagram's background, (227, 240, 251), opaque.
PlatformColor Background();
// Selected connectors and contours are drawn in it.
inline constexpr Diagrams::Primitives::Color Selection{0.1, 0.42, 0.85, 1};
}  // namespace ColorModule

}  // namespace Tarnwell::Diagrams::Controls::Primitives
