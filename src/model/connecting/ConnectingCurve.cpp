/*
 * Derives a path's normals and end proximity tests from the tangent and end points that the
 * concrete curve supplies.
 */
#include "model/connecting/ConnectingCurve.h"

#include "model/connecting/CurveTolerances.h"
#include "model/connecting/Plane.h"

namespace Tarnwell::Geometric::Connecting {

using Utils::PointD;

PointD ConnectingCurve::NormalAt(double length) const {
    // A tangent of (1, 0) gives (0, 1); an undefined tangent stays zero.
    PointD t = TangentAt(length);
    return {-t.Y, t.X};
}

bool ConnectingCurve::IsPointInStartNeighbourhood(const PointD& point, double radius) const {
    // Comparing squares avoids a root, so the tolerance widens the squared radius.
    return Plane::SquaredDistance(point, Start()) <= radius * radius + Tolerance;
}

bool ConnectingCurve::IsPointInFinishNeighbourhood(const PointD& point, double radius) const {
    return Plane::SquaredDistance(point, End()) <= radius * radius + Tolerance;
}

}  // namespace Tarnwell::Geometric::Connecting
