/*
 * Finds what the pointer grabs on a route and moves it while keeping the edges horizontal or
 * vertical. A handler holds a plain pointer to the curve and an index, so the curve must outlive
 * it and an insertion or removal can shift what the index means. Each drag step adds the old edges
 * to the area, moves points, renews bounds and length, then adds the new edges.
 */
#include "model/connecting/polygonal/PolygonalHandlers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "model/connecting/CurveTolerances.h"
#include "model/connecting/Plane.h"

namespace Tarnwell::Geometric::Connecting::Polygonal {

using Utils::PointD;

std::unique_ptr<IPolygonalHandler> PolygonalCurve::HandlerAt(const PointD& point, double radius) {
    // Bends 2, 3, n - 4 and n - 3 end the stubs and are never grabbed.
    if (count_ > 8) {
        for (std::int32_t i = 4; i <= count_ - 5; ++i)
            if (Plane::SquaredDistance(point, Point(i)) < radius * radius + Tolerance)
                return std::make_unique<BendHandler>(*this, i);
    }
    for (std::int32_t i = 1; i <= count_ - 3; ++i) {
        // Zero-length edges fail this test, and slanted ones match neither check below, so the
        // search passes on.
        if (!IsPointInNeighbourhood(i, point, radius)) continue;
        if (std::abs(X(i + 1) - X(i)) <= Tolerance) return std::make_unique<VerticalHandler>(*this, i);
        if (std::abs(Y(i + 1) - Y(i)) <= Tolerance) return std::make_unique<HorizontalHandler>(*this, i);
    }
    return std::make_unique<NoneHandler>(*this);
}

void SegmentHandler::Update(const PointD& point) {
    PolygonalCurve& c = *curve_;
    std::int32_t i = index_, n = c.count_;
    c.CheckEdge(i);
    double v = vertical_ ? point.X : point.Y;
    // An end edge slides along its shape's side and stays on it.
    auto clamp = [&](const PolygonalConstraint& k) {
        v = std::min(v, vertical_ ? k.XMax : k.YMax);
        v = std::max(v, vertical_ ? k.XMin : k.YMin);
    };
    // With 4 points, edge 1 is both first and last visible edge and obeys both limits, the end's
    // last.
    if (i <= 1) clamp(c.startConstraint_);
    if (i >= n - 3) clamp(c.endConstraint_);
    std::vector<double>& along = vertical_ ? c.x_ : c.y_;
    auto at = [](std::int32_t k) { return static_cast<std::size_t>(k); };
    if (v == along[at(i)]) return;
    // Moving the edge also stretches its two neighbours: edge 3 of 9 points touches points 2 to 5.
    std::int32_t a = i >= 2 ? i - 1 : 0, b = std::min(i + 2, n - 1);
    c.AddBoundsToArea(a, b);
    along[at(i)] = v;
    along[at(i + 1)] = v;
    c.UpdateBounds();
    c.UpdateLength();
    c.AddBoundsToArea(a, b);
}

BendHandler::BendHandler(PolygonalCurve& curve, std::int32_t index) : curve_(&curve), index_(index) {
    CheckIndex();
    bool vertical = std::abs(curve.X(index) - curve.X(index + 1)) < Tolerance;
    // The neighbour across a vertical edge shares the bend's X, the one across a horizontal edge
    // its Y.
    xNeighbour_ = vertical ? 1 : -1;
    yNeighbour_ = vertical ? -1 : 1;
    start_ = curve.Point(index);
}

void BendHandler::CheckIndex() const {
    if (index_ < 2 || index_ + 2 >= curve_->Count())
        throw std::out_of_range("Bend " + std::to_string(index_) + " of a route of " + std::to_string(curve_->Count()));
}

void BendHandler::Update(const PointD& point) {
    CheckIndex();
    PolygonalCurve& c = *curve_;
    std::int32_t i = index_;
    PointD p = point;
    // Once the pointer has crossed the lines of both outer edges, it is put on their crossing.
    // With those lines at x = 0 and y = 0, (-2, -3) becomes (0, -3), then (0, 0).
    if (c.SignAt(i - 2, p) * c.SignAt(i - 2, start_) < 0 && c.SignAt(i + 1, p) * c.SignAt(i + 1, start_) < 0)
        p = c.ProjectionAt(i + 1, c.ProjectionAt(i - 2, p));
    PointD bend = c.Point(i);
    PointD d{p.X - bend.X, p.Y - bend.Y};
    if (d.X == 0 && d.Y == 0) return;
    c.AddBoundsToArea(i - 2, i + 2);
    c.Set(i, {bend.X + d.X, bend.Y + d.Y});
    // Each neighbour follows in the shared coordinate only, which keeps both edges at the bend
    // straight.
    c.Set(i + xNeighbour_, {c.X(i + xNeighbour_) + d.X, c.Y(i + xNeighbour_)});
    c.Set(i + yNeighbour_, {c.X(i + yNeighbour_), c.Y(i + yNeighbour_) + d.Y});
    c.UpdateBounds();
    c.UpdateLength();
    c.AddBoundsToArea(i - 2, i + 2);
}

}  // namespace Tarnwell::Geometric::Connecting::Polygonal
