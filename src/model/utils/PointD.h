#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace Tarnwell::Utils {

// A point in doubles; all zeros by default.
struct PointD {
    double X = 0;
    double Y = 0;

    // Coordinates compare as doubles: a NaN is never equal, 0 equals -0.
    friend bool operator==(const PointD& a, const PointD& b) { return a.X == b.X && a.Y == b.Y; }
    friend PointD operator+(const PointD& p, const PointD& q) { return {p.X + q.X, p.Y + q.Y}; }

    std::int32_t GetHashCode() const;
    // "{X=1.5, Y=2}"
    std::string ToString() const;
    // Each coordinate to the nearest integer value, halves to the even neighbour.
    PointD Round() const;
};

}  // namespace Tarnwell::Utils

template <>
struct std::hash<Tarnwell::Utils::PointD> {
    std::size_t operator()(const Tarnwell::Utils::PointD& p) const {
        return static_cast<std::uint32_t>(p.GetHashCode());
    }
};
