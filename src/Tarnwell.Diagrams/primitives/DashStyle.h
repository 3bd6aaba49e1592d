#pragma once
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace Tarnwell::Diagrams::Primitives {

// The dash pattern handed to the renderer; the empty pattern is a solid line.
struct DashStyle {
    std::vector<std::int32_t> Dash;

    friend bool operator==(const DashStyle&, const DashStyle&) = default;
    friend auto operator<=>(const DashStyle&, const DashStyle&) = default;
    std::string ToString() const;
};

}  // namespace Tarnwell::Diagrams::Primitives
