#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "model/geometry/StrictKey.h"
#include "model/utils/PointD.h"

namespace Tarnwell::Diagrams::Geometric {

// A position in diagram coordinates.
struct Point {
    double X = 0;
    double Y = 0;

    static Point Empty() { return {}; }
    static Point FromPoint(const Utils::PointD& p) { return {p.X, p.Y}; }
    Utils::PointD ToPoint() const { return {X, Y}; }

    // Ordinary floating-point equality: a NaN coordinate makes two points unequal.
    friend bool operator==(const Point& a, const Point& b) { return a.X == b.X && a.Y == b.Y; }
    friend Point operator+(const Point& a, const Point& b) { return {a.X + b.X, a.Y + b.Y}; }
    friend Point operator-(const Point& a, const Point& b) { return {a.X - b.X, a.Y - b.Y}; }

    // Equality for hashed containers: two NaNs in the same field count as equal.
    bool Equals(const Point& other) const;
    // By X, then Y; NaN sorts below every number.
    int CompareTo(const Point& other) const;
    std::size_t Hash() const;
    // "{ X = 1.000000; Y = 2.000000 }"
    std::string ToString() const;
};

}  // namespace Tarnwell::Diagrams::Geometric

template <>
struct std::hash<Tarnwell::Diagrams::Geometric::Point>
    : Tarnwell::Diagrams::Geometric::StrictHash<Tarnwell::Diagrams::Geometric::Point> {};
template <>
struct std::equal_to<Tarnwell::Diagrams::Geometric::Point>
    : Tarnwell::Diagrams::Geometric::StrictEqualTo<Tarnwell::Diagrams::Geometric::Point> {};
