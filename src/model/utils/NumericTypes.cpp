/*
 * Hashing and text for points, sizes and rectangles, and the union of rectangles, built on the NaN
 * and signed-zero rules of Doubles.
 */
#include <cmath>

#include "model/utils/Doubles.h"
#include "model/utils/PointD.h"
#include "model/utils/RectangleD.h"
#include "model/utils/SizeD.h"
#include "platform/NumberText.h"

namespace Tarnwell::Utils {

namespace {
std::string Number(double x) { return NumberText::ToShortest(x); }
}  // namespace

// Exclusive or ignores order, so (1, 2) and (2, 1) collide, and equal coordinates give 0.
std::int32_t PointD::GetHashCode() const { return Doubles::Hash(X) ^ Doubles::Hash(Y); }

std::string PointD::ToString() const { return "{X=" + Number(X) + ", Y=" + Number(Y) + "}"; }

// nearbyint rounds in the default mode, to nearest with ties to even, and keeps the sign of zero.
PointD PointD::Round() const { return {std::nearbyint(X), std::nearbyint(Y)}; }

std::int32_t SizeD::GetHashCode() const { return Doubles::Hash(Width) ^ Doubles::Hash(Height); }

std::string SizeD::ToString() const { return "{Width=" + Number(Width) + ", Height=" + Number(Height) + "}"; }

std::int32_t RectangleD::GetHashCode() const {
    return Doubles::Hash(X + 0.5 * Width) ^ Doubles::Hash(Y + 0.5 * Height);
}

std::string RectangleD::ToString() const {
    return "{X=" + Number(X) + ", Y=" + Number(Y) + ", Width=" + Number(Width) + ", Height=" + Number(Height) + "}";
}

RectangleD RectangleD::Union(const RectangleD& r1, const RectangleD& r2) {
    if (r1.IsEmpty()) return r2;
    if (r2.IsEmpty()) return r1;
    // Works on edges, then turns back to extents: {0, 0, 2, 2} and {3, 1, 1, 4} give right 4 and
    // bottom 5, so {0, 0, 4, 5}. A zero-sized rectangle away from the origin is not empty and
    // still counts as a point.
    double left = Doubles::Min(r1.X, r2.X);
    double top = Doubles::Min(r1.Y, r2.Y);
    double right = Doubles::Max(r1.X + r1.Width, r2.X + r2.Width);
    double bottom = Doubles::Max(r1.Y + r1.Height, r2.Y + r2.Height);
    return {left, top, right - left, bottom - top};
}

}  // namespace Tarnwell::Utils
