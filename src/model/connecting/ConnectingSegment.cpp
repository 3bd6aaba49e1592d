/*
 * Builds the straight path between two shapes: it runs from centre to centre, then each end is
 * pulled back to its shape's outline by a rectangle, ellipse or circle clip. The two end points
 * are the state the clips rewrite, and lengths, tangents and hit tests are computed afresh from
 * them. The path must be connected before its queries mean anything.
 */
#include "model/connecting/ConnectingSegment.h"

#include <algorithm>
#include <cmath>

#include "model/connecting/Plane.h"

namespace Tarnwell::Geometric::Connecting {

using Utils::PointD;
using Utils::RectangleD;

bool ConnectingSegment::Connect(const IConnectableEntry& startEntry, const IConnectableEntry& endEntry) {
    start_ = startEntry.Center();
    end_ = endEntry.Center();
    // The clips need both centres in place, and the second works on what the first left. The
    // bounds come last, to fit the clipped ends with a margin of 1 on each side.
    Clip(startEntry, true);
    Clip(endEntry, false);
    bounds_ = {std::min(start_.X, end_.X) - 1, std::min(start_.Y, end_.Y) - 1, std::abs(end_.X - start_.X) + 2,
               std::abs(end_.Y - start_.Y) + 2};
    return true;
}

void ConnectingSegment::Clip(const IConnectableEntry& entry, bool atStart) {
    const EndViews& views = ends_[atStart ? 0 : 1].Of(entry);
    if (views.Circle) ClipEllipsis(views.Circle->Rectangle(), atStart);
    else if (views.Box) ClipRectangle(views.Box->Rectangle(), atStart);
}

// The crossing must lie on the segment as it stands. The box is widened by the tolerance:
// crossings computed by determinants land an ulp off an axis-parallel segment's line, and a
// closed box of zero height would then drop the clip.
bool ConnectingSegment::InBox(const PointD& p) const {
    return Plane::Between(p.X, start_.X, end_.X, Tolerance) && Plane::Between(p.Y, start_.Y, end_.Y, Tolerance);
}

void ConnectingSegment::ClipRectangle(const RectangleD& r, bool atStart) {
    double left = r.X, top = r.Y, right = r.X + r.Width, bottom = r.Y + r.Height;
    struct Edge {
        PointD from, to;
        bool horizontal;
    };
    const Edge edges[] = {{{left, top}, {right, top}, true},
                          {{left, top}, {left, bottom}, false},
                          {{right, bottom}, {right, top}, false},
                          {{right, bottom}, {left, bottom}, true}};
    PointD d{end_.X - start_.X, end_.Y - start_.Y};
    // The edges are met as infinite lines, so InBox rejects a crossing behind the segment. From
    // (5, 5) to (25, 5) in a box from 0 to 10, the left edge's (0, 5) is dropped and the right
    // edge's (10, 5) becomes the start. Without a crossing the end stays put.
    for (const Edge& e : edges) {
        auto p = Plane::IntersectLines(e.from, e.to, start_, d);
        if (!p || !InBox(*p)) continue;
        bool onEdge = e.horizontal ? Plane::Between(p->X, left, right, Tolerance)
                                   : Plane::Between(p->Y, top, bottom, Tolerance);
        if (!onEdge) continue;
        Replace(*p, atStart);
        return;
    }
}

void ConnectingSegment::ClipEllipsis(const RectangleD& r, bool atStart) {
    double a = r.Width / 2, b = r.Height / 2;
    // A circle within the tolerance; the arc compares the squared semi-axes instead.
    if (std::abs(a - b) <= Tolerance) {
        ClipCircle((a + b) / 2, atStart);
        return;
    }
    double cx = r.X + a, cy = r.Y + b;
    // Scaling by the opposite semi-axes makes (a cos, b sin) parallel to the segment: with a = 4,
    // b = 2 and direction (1, 1) both offsets are about 1.79. The opposite point serves the end
    // clip, where the outline is met on the way back.
    double theta = std::atan2((end_.Y - start_.Y) * a, (end_.X - start_.X) * b);
    double c = std::cos(theta), s = std::sin(theta);
    PointD first{cx + a * c, cy + b * s};
    PointD second{cx - a * c, cy - b * s};
    if (InBox(first)) Replace(first, atStart);
    else if (InBox(second)) Replace(second, atStart);
}

void ConnectingSegment::ClipCircle(double radius, bool atStart) {
    double length = Length();
    // With centres 10 apart and radii 6 and 5, the start clip leaves 4, so the end stays at its
    // centre rather than passing the start.
    if (!(length > Tolerance && radius <= length)) return;
    double ux = (end_.X - start_.X) / length, uy = (end_.Y - start_.Y) / length;
    if (atStart) start_ = {start_.X + ux * radius, start_.Y + uy * radius};
    else end_ = {end_.X - ux * radius, end_.Y - uy * radius};
}

double ConnectingSegment::Length() const { return Plane::Distance(start_, end_); }

double ConnectingSegment::LengthAt(const PointD& point) const {
    double length = Length();
    if (length <= Tolerance) return 0;
    // Projects onto the direction of travel, so a point behind the start gives a negative length.
    return ((point.X - start_.X) * (end_.X - start_.X) + (point.Y - start_.Y) * (end_.Y - start_.Y)) / length;
}

PointD ConnectingSegment::PointAt(double length) const {
    double total = Length();
    if (total <= Tolerance) return start_;
    return {start_.X + (end_.X - start_.X) * length / total, start_.Y + (end_.Y - start_.Y) * length / total};
}

PointD ConnectingSegment::TangentAt(double) const {
    double length = Length();
    if (length <= Tolerance) return {};
    return {(end_.X - start_.X) / length, (end_.Y - start_.Y) / length};
}

bool ConnectingSegment::IsPointInNeighbourhood(const PointD& point, double radius) const {
    double r = radius + Tolerance;
    double length = Length();
    if (length > Tolerance) {
        double ux = (end_.X - start_.X) / length, uy = (end_.Y - start_.Y) / length;
        double t = (point.X - start_.X) * ux + (point.Y - start_.Y) * uy;
        // Beside the segment the distance to its line decides; beyond either end only the discs
        // around the end points count, which also covers a segment of no length.
        if (0 <= t && t <= length) return Plane::Distance(point, {start_.X + t * ux, start_.Y + t * uy}) <= r;
    }
    return Plane::Distance(point, start_) <= r || Plane::Distance(point, end_) <= r;
}

}  // namespace Tarnwell::Geometric::Connecting
