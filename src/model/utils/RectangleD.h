#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace Tarnwell::Utils {

// A rectangle in doubles. All four fields zero is the empty rectangle, the identity of Union.
struct RectangleD {
    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;

    friend bool operator==(const RectangleD& a, const RectangleD& b) {
        return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
    }

    bool IsEmpty() const { return X == 0 && Y == 0 && Width == 0 && Height == 0; }
    // Hashes the centre, so that equal rectangles hash alike.
    std::int32_t GetHashCode() const;
    // "{X=1, Y=2, Width=3, Height=4}"
    std::string ToString() const;

    // The smallest rectangle holding both; an empty operand gives the other one. Minimum and
    // maximum propagate NaN.
    static RectangleD Union(const RectangleD& r1, const RectangleD& r2);
};

}  // namespace Tarnwell::Utils

template <>
struct std::hash<Tarnwell::Utils::RectangleD> {
    std::size_t operator()(const Tarnwell::Utils::RectangleD& r) const {
        return static_cast<std::uint32_t>(r.GetHashCode());
    }
};
