#pragma once
#include "model/utils/PointD.h"
#include "model/utils/RectangleD.h"

namespace Tarnwell::Geometric::Connecting {

// The path of a connector between two shapes, clipped at their outlines, with the queries the
// diagram layer asks of it. Lengths are measured along the path from its start.
class ConnectingCurve {
public:
    virtual ~ConnectingCurve() = default;

    // The repaint rectangle, as the last connect left it.
    virtual Utils::RectangleD Bounds() const = 0;
    virtual Utils::PointD Start() const = 0;
    virtual Utils::PointD End() const = 0;
    virtual double Length() const = 0;
    // The length along the path that corresponds to a point (not clamped to the path).
    virtual double LengthAt(const Utils::PointD& point) const = 0;
    // The point at a length along the path (not clamped: beyond the ends it extrapolates).
    virtual Utils::PointD PointAt(double length) const = 0;
    // The unit tangent in the direction of travel; (0, 0) where it is undefined.
    virtual Utils::PointD TangentAt(double length) const = 0;
    virtual bool IsPointInNeighbourhood(const Utils::PointD& point, double radius) const = 0;

    // The tangent turned a quarter turn.
    Utils::PointD NormalAt(double length) const;
    // Whether the point lies within the radius of Start (End), boundary included.
    bool IsPointInStartNeighbourhood(const Utils::PointD& point, double radius) const;
    bool IsPointInFinishNeighbourhood(const Utils::PointD& point, double radius) const;

protected:
    ConnectingCurve() = default;
    ConnectingCurve(const ConnectingCurve&) = default;
    ConnectingCurve& operator=(const ConnectingCurve&) = default;
};

}  // namespace Tarnwell::Geometric::Connecting
