#pragma once
#include <compare>
#include <cstdint>
#include <vector>

namespace Simulation::Quendel::Experiments::Presentation {

// A 32-bit ARGB colour.
struct Color {
    std::uint32_t Argb = 0xFF000000u;

    std::uint8_t A() const { return static_cast<std::uint8_t>(Argb >> 24); }
    std::uint8_t R() const { return static_cast<std::uint8_t>(Argb >> 16); }
    std::uint8_t G() const { return static_cast<std::uint8_t>(Argb >> 8); }
    std::uint8_t B() const { return static_cast<std::uint8_t>(Argb); }

    friend bool operator==(Color, Color) = default;
    friend auto operator<=>(Color, Color) = default;
};

namespace ColorModule {
// The predefined series colours, all opaque: red, blue, green, cyan, yellow, magenta.
const std::vector<Color>& Predefined();
inline constexpr Color White{0xFFFFFFFFu};
inline constexpr Color Black{0xFF000000u};
}  // namespace ColorModule

}  // namespace Simulation::Quendel::Experiments::Presentation
