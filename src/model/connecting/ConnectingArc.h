#pragma once
#include <array>
#include <optional>

#include "model/connecting/ConnectingCurve.h"
#include "model/connecting/EndViews.h"
#include "model/connecting/IConnectableEntry.h"

namespace Tarnwell::Geometric::Connecting {

// A circular arc from the centre of one shape through a median point to the centre of another,
// clipped at both outlines. Angles are radians as atan2 gives them; the sweep is signed, its
// sign the direction of travel, its magnitude above π for a major arc.
class ConnectingArc : public ConnectingCurve {
public:
    ConnectingArc() = default;

    // False, and the caller draws a segment instead, when the three points are collinear (the
    // arc is then left untouched) or the radius exceeds MaximumRadius.
    bool Connect(const IConnectableEntry& startEntry, const IConnectableEntry& endEntry, const Utils::PointD& median);

    Utils::PointD Center() const { return center_; }
    double Radius() const { return radius_; }
    double StartAngle() const { return startAngle_; }
    double EndAngle() const { return endAngle_; }
    double SweepAngle() const { return sweepAngle_; }
    // Whether the arc runs through the convex wedge between its end radii.
    bool IsMinor() const { return minor_; }
    // The point halfway along the sweep.
    Utils::PointD Median() const;

    Utils::RectangleD Bounds() const override { return bounds_; }
    Utils::PointD Start() const override { return start_; }
    Utils::PointD End() const override { return end_; }
    double Length() const override;
    // The position on the whole circle nearest, by angle, to the middle of the arc; negative
    // before the start.
    double LengthAt(const Utils::PointD& point) const override;
    Utils::PointD PointAt(double length) const override;
    Utils::PointD TangentAt(double length) const override;
    bool IsPointInNeighbourhood(const Utils::PointD& point, double radius) const override;
    // Whether the point lies in the arc's sector: the open convex wedge of a minor arc, or
    // everything outside it for a major one.
    bool IsPointInSector(const Utils::PointD& point) const;

    // Move one end along the circle to p, toggling the minor flag when the remaining arc
    // passes between major and minor.
    void ReplaceStartWith(const Utils::PointD& p);
    void ReplaceEndWith(const Utils::PointD& p);

private:
    bool ThroughPoints(const Utils::PointD& s, const Utils::PointD& m, const Utils::PointD& e);
    bool IsInConvexWedge(const Utils::PointD& p) const;
    void NormalizeSweep();
    void Replace(const Utils::PointD& p, bool atStart);
    void Clip(const IConnectableEntry& entry, bool atStart);
    void ClipRectangle(const Utils::RectangleD& r, bool atStart);
    void ClipEllipsis(const Utils::RectangleD& r, bool atStart);
    void ClipCircle(double radius, bool atStart);
    std::optional<std::array<Utils::PointD, 2>> CircleCrossings(double radius, const Utils::PointD& q) const;
    Utils::PointD PolishOnEllipse(const Utils::PointD& p, double ex, double ey, double A, double B) const;
    void UpdateBounds();

    double radius_ = 0;
    double startAngle_ = 0;
    double endAngle_ = 0;
    double sweepAngle_ = 0;
    bool minor_ = false;
    Utils::PointD start_;
    Utils::PointD end_;
    Utils::PointD center_;
    Utils::RectangleD bounds_;
    EndViewCache ends_[2];
};

}  // namespace Tarnwell::Geometric::Connecting
