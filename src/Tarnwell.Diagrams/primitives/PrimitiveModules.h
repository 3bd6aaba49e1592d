#pragma once
#include "Tarnwell.Diagrams/primitives/Color.h"
#include "Tarnwell.Diagrams/primitives/DashStyle.h"
#include "Tarnwell.Diagrams/primitives/HatchStyle.h"

// The named values the property layers of the nodes use as defaults.
namespace Tarnwell::Diagrams::Primitives {

namespace ColorModule {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color Red{1, 0, 0, 1};
inline constexpr Color Green{0, 1, 0, 1};
inline constexpr Color Blue{0, 0, 1, 1};
inline constexpr Color Gray{128.0 / 255, 128.0 / 255, 128.0 / 255, 1};
inline constexpr Color LightGray{211.0 / 255, 211.0 / 255, 211.0 / 255, 1};
inline constexpr Color Background{227.0 / 255, 240.0 / 255, 251.0 / 255, 1};
}  // namespace ColorModule

namespace DashStyleModule {
// The empty pattern.
const DashStyle& Solid();
// The pattern (3, 3).
const DashStyle& Dot();
}  // namespace DashStyleModule

namespace HatchStyleModule {
inline constexpr HatchStyle Solid{};
}  // namespace HatchStyleModule

}  // namespace Tarnwell::Diagrams::Primitives
