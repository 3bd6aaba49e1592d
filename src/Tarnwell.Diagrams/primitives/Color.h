#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "model/geometry/StrictKey.h"

namespace Tarnwell::Diagrams::Primitives {

// Intensity of each channel and opacity, 0 to 1 by convention; nothing clamps them.
struct Color {
    double Red = 0;
    double Green = 0;
    double Blue = 0;
    double Alpha = 0;

    // Ordinary floating-point equality: a NaN channel makes two colours unequal.
    friend bool operator==(const Color& a, const Color& b) {
        return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue && a.Alpha == b.Alpha;
    }
    // Equality in which two NaN channels are equal.
    bool Equals(const Color& other) const;
    // By Red, Green, Blue, Alpha; NaN sorts below every number.
    int CompareTo(const Color& other) const;
    std::size_t Hash() const;
    std::string ToString() const;
};

}  // namespace Tarnwell::Diagrams::Primitives

template <>
struct std::hash<Tarnwell::Diagrams::Primitives::Color>
    : Tarnwell::Diagrams::Geometric::StrictHash<Tarnwell::Diagrams::Primitives::Color> {};
template <>
struct std::equal_to<Tarnwell::Diagrams::Primitives::Color>
    : Tarnwell::Diagrams::Geometric::StrictEqualTo<Tarnwell::Diagrams::Primitives::Color> {};
