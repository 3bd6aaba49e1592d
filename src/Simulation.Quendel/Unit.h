#pragma once
#include <compare>
#include <string>

namespace Simulation::Quendel {

// The value of computations that yield nothing. A real type, so that generic code works for every kind.
struct Unit {
    friend constexpr bool operator==(Unit, Unit) { return true; }
    friend constexpr std::strong_ordering operator<=>(Unit, Unit) { return std::strong_ordering::equal; }
};

inline constexpr Unit unit{};

inline std::string ToText(Unit) { return "()"; }

}  // namespace Simulation::Quendel
