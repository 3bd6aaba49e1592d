#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "model/geometry/Point.h"
#include "model/geometry/StrictKey.h"
#include "model/utils/RectangleD.h"

namespace Tarnwell::Diagrams::Geometric {

// The rectangle from (X, Y) to (X + Width, Y + Height); nothing forces the extent to be
// non-negative. Unlike RectangleD it has no empty case: Union always includes both operands.
struct Rect {
    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;

    static Rect FromRectangle(const Utils::RectangleD& r) { return {r.X, r.Y, r.Width, r.Height}; }
    Utils::RectangleD ToRectangle() const { return {X, Y, Width, Height}; }

    friend bool operator==(const Rect& a, const Rect& b) {
        return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
    }

    // Grown by dx on the left and on the right, by dy at the top and at the bottom.
    Rect Extend(double dx, double dy) const { return {X - dx, Y - dy, Width + 2 * dx, Height + 2 * dy}; }
    // The smallest rectangle holding both; minimum and maximum propagate NaN.
    Rect Union(const Rect& other) const;
    static Rect Union(const Rect& a, const Rect& b) { return a.Union(b); }
    Point Center() const { return {X + Width / 2, Y + Height / 2}; }

    // The closed rectangles meet (touching edges count).
    bool IntersectsWith(const Rect& other) const;
    // The open rectangles meet (touching edges do not count).
    bool InnerIntersectsWith(const Rect& other) const;
    // The point lies strictly inside.
    bool InnerContains(const Point& p) const;

    bool Equals(const Rect& other) const;
    // By X, Y, Width, Height; NaN sorts below every number.
    int CompareTo(const Rect& other) const;
    std::size_t Hash() const;
    // "{ X = 0.000000; Y = 0.000000; Width = 1.000000; Height = 1.000000 }"
    std::string ToString() const;
};

}  // namespace Tarnwell::Diagrams::Geometric

template <>
struct std::hash<Tarnwell::Diagrams::Geometric::Rect>
    : Tarnwell::Diagrams::Geometric::StrictHash<Tarnwell::Diagrams::Geometric::Rect> {};
template <>
struct std::equal_to<Tarnwell::Diagrams::Geometric::Rect>
    : Tarnwell::Diagrams::Geometric::StrictEqualTo<Tarnwell::Diagrams::Geometric::Rect> {};
