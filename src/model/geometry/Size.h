/*
 * A width and height pair with two kinds of equality: operator== follows floating-point rules,
 * while Equals and Hash serve hashed containers.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "model/geometry/StrictKey.h"

namespace Tarnwell::Diagrams::Geometric {

// An extent in diagram coordinates.
struct Size {
    double Width = 0;
    double Height = 0;

    static Size Empty() { return {}; }

    friend bool operator==(const Size& a, const Size& b) { return a.Width == b.Width && a.Height == b.Height; }

    // Two NaNs in the same field count as equal, so a Size holding one can still be found as a
    // key.
    bool Equals(const Size& other) const;
    // By Width, then Height.
    int CompareTo(const Size& other) const;
    std::size_t Hash() const;
    // "{ Width = 1.000000; Height = 2.000000 }"
    std::string ToString() const;
};

}  // namespace Tarnwell::Diagrams::Geometric

template <>
struct std::hash<Tarnwell::Diagrams::Geometric::Size>
    : Tarnwell::Diagrams::Geometric::StrictHash<Tarnwell::Diagrams::Geometric::Size> {};
template <>
struct std::equal_to<Tarnwell::Diagrams::Geometric::Size>
    : Tarnwell::Diagrams::Geometric::StrictEqualTo<Tarnwell::Diagrams::Geometric::Size> {};
