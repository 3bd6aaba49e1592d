#pragma once
#include "model/connecting/ConnectingCurve.h"
#include "model/connecting/EndViews.h"
#include "model/connecting/IConnectableEntry.h"

namespace Tarnwell::Geometric::Connecting {

// A straight connector from centre to centre, clipped at the outlines of its two ends. The
// curve node falls back to it when no arc can be drawn.
class ConnectingSegment : public ConnectingCurve {
public:
    ConnectingSegment() = default;

    // Always true.
    bool Connect(const IConnectableEntry& startEntry, const IConnectableEntry& endEntry);

    Utils::RectangleD Bounds() const override { return bounds_; }
    Utils::PointD Start() const override { return start_; }
    Utils::PointD End() const override { return end_; }
    double Length() const override;
    double LengthAt(const Utils::PointD& point) const override;
    Utils::PointD PointAt(double length) const override;
    Utils::PointD TangentAt(double length) const override;
    bool IsPointInNeighbourhood(const Utils::PointD& point, double radius) const override;

private:
    void Clip(const IConnectableEntry& entry, bool atStart);
    void ClipRectangle(const Utils::RectangleD& r, bool atStart);
    void ClipEllipsis(const Utils::RectangleD& r, bool atStart);
    void ClipCircle(double radius, bool atStart);
    bool InBox(const Utils::PointD& p) const;
    void Replace(const Utils::PointD& p, bool atStart) { (atStart ? start_ : end_) = p; }

    Utils::PointD start_;
    Utils::PointD end_;
    Utils::RectangleD bounds_;
    EndViewCache ends_[2];
};

}  // namespace Tarnwell::Geometric::Connecting
