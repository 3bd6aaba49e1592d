#pragma once
#include <cmath>
#include <optional>

#include "model/connecting/CurveTolerances.h"
#include "model/utils/PointD.h"

// Small plane computations shared by the connecting curves.
namespace Tarnwell::Geometric::Connecting::Plane {

inline double SquaredDistance(const Utils::PointD& a, const Utils::PointD& b) {
    double dx = a.X - b.X, dy = a.Y - b.Y;
    return dx * dx + dy * dy;
}

inline double Distance(const Utils::PointD& a, const Utils::PointD& b) { return std::sqrt(SquaredDistance(a, b)); }

// -1, 0 or 1.
inline double Sign(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }

// Where the line through p0 and p1 meets the line through q along d, by determinants; none
// when the lines are parallel within the tolerance.
inline std::optional<Utils::PointD> IntersectLines(const Utils::PointD& p0, const Utils::PointD& p1,
                                                   const Utils::PointD& q, const Utils::PointD& d) {
    double a1 = p1.Y - p0.Y, b1 = p0.X - p1.X, c1 = a1 * p0.X + b1 * p0.Y;
    double a2 = d.Y, b2 = -d.X, c2 = a2 * q.X + b2 * q.Y;
    double det = a1 * b2 - a2 * b1;
    if (std::abs(det) < Tolerance) return std::nullopt;
    return Utils::PointD{(b2 * c1 - b1 * c2) / det, (a1 * c2 - a2 * c1) / det};
}

// Whether v lies in [min(a, b) - margin, max(a, b) + margin].
inline bool Between(double v, double a, double b, double margin = 0) {
    return a <= b ? a - margin <= v && v <= b + margin : b - margin <= v && v <= a + margin;
}

}  // namespace Tarnwell::Geometric::Connecting::Plane
