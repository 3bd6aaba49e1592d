#pragma once
#include <compare>
#include <string>

namespace Tarnwell::Diagrams::Primitives {

// The single hatch style: every value equals every other.
struct HatchStyle {
    friend bool operator==(const HatchStyle&, const HatchStyle&) = default;
    friend auto operator<=>(const HatchStyle&, const HatchStyle&) = default;
    std::string ToString() const { return "{ Stub }"; }
};

}  // namespace Tarnwell::Diagrams::Primitives
