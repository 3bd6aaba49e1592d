#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/connecting/CurveTolerances.h"
#include "model/connecting/Plane.h"
#include "model/connecting/polygonal/PolygonalCurve.h"

namespace Tarnwell::Geometric::Connecting::Polygonal {

using Utils::PointD;
using Manipulator = PolygonalCurve::ManipulatorWrapper;

namespace {

// A handle this close to the end of its edge may step onto the next one.
constexpr double EdgeEndPosition = 0.999999;

PointD Minus(const PointD& a, const PointD& b) { return {a.X - b.X, a.Y - b.Y}; }

}  // namespace

bool Manipulator::IsVisibleEdge(std::int32_t index) const { return 0 < index && index < curve_->count_ - 2; }

std::int32_t Manipulator::ClampedEdge() const {
    std::int32_t n = curve_->count_;
    if (n < 2) return -1;
    return std::clamp(edge_, 0, n - 2);
}

PointD Manipulator::Location() const {
    const PolygonalCurve& c = *curve_;
    if (c.count_ == 0) return {};
    std::int32_t e = ClampedEdge();
    if (e < 0) return c.Point(0);
    PointD a = c.Point(e), b = c.Point(e + 1);
    if (pin_.Edge == e && e == edge_ && pin_.Position == position_ && pin_.A == a && pin_.B == b) return pin_.At;
    PointD at{(1 - position_) * a.X + position_ * b.X, (1 - position_) * a.Y + position_ * b.Y};
    // Exactly on the line of an axis-parallel edge, where the blend can land an ulp off it.
    if (a.Y == b.Y) at.Y = a.Y;
    if (a.X == b.X) at.X = a.X;
    return at;
}

void Manipulator::SetLocation(const PointD& point) {
    std::int32_t e = GetClosestEdge(point);
    if (e <= 0) return;
    // Along an axis-parallel edge the nearest point is the point clamped, exactly: a handle put
    // back where it stood stays there to the last digit.
    PointD a = curve_->Point(e), b = curve_->Point(e + 1);
    if (a.Y == b.Y && a.X != b.X)
        UpdateLocation(e, {std::clamp(point.X, std::min(a.X, b.X), std::max(a.X, b.X)), a.Y});
    else if (a.X == b.X && a.Y != b.Y)
        UpdateLocation(e, {a.X, std::clamp(point.Y, std::min(a.Y, b.Y), std::max(a.Y, b.Y))});
    else
        UpdateLocation(e, curve_->InnerProjectionAt(e, point));
}

// The edge that holds the halfway point of the route, or -1 for a route without length.
std::int32_t Manipulator::CenterEdge() const {
    const PolygonalCurve& c = *curve_;
    if (!(c.length_ > 0) || c.count_ <= 3) return -1;
    return GetClosestEdge(c.PointAt(c.length_ / 2));
}

PointD Manipulator::Center() const {
    std::int32_t e = CenterEdge();
    if (e < 0) return {};
    PointD a = curve_->Point(e), b = curve_->Point(e + 1);
    return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

double Manipulator::CenterLength() const {
    std::int32_t e = CenterEdge();
    if (e < 0) return 0;
    return curve_->GetLength(0, e) + Plane::Distance(curve_->Point(e), curve_->Point(e + 1)) / 2;
}

double Manipulator::LocationLength() const {
    std::int32_t e = ClampedEdge();
    if (e < 0) return 0;
    return curve_->GetLength(0, e) + Plane::Distance(curve_->Point(e), Location());
}

PointD Manipulator::Tangent() const {
    std::int32_t e = ClampedEdge();
    if (e < 0) return {};
    PointD a = curve_->Point(e), b = curve_->Point(e + 1);
    double length = Plane::Distance(a, b);
    if (length <= Tolerance) return {};
    return {(b.X - a.X) / length, (b.Y - a.Y) / length};
}

ManipulatorState Manipulator::State() const {
    return {this, range_, LocationLength(), curve_->length_, mode_, Location()};
}

void Manipulator::SetState(const ManipulatorState& state) {
    range_ = state.Range;
    mode_ = state.Mode;
    SetLocation(state.Location);
    // The place is gone from a route whose shape changed: keep the handle's fraction of it.
    if (!(Location() == state.Location) && state.TotalLength > 0 && curve_->count_ > 3)
        SetLocation(curve_->PointAt(state.LocationLength * curve_->length_ / state.TotalLength));
}

std::int32_t Manipulator::GetClosestEdge(const PointD& point) const {
    const PolygonalCurve& c = *curve_;
    if (c.count_ <= 3) return -1;
    std::int32_t best = -1;
    double bestDistance = 0;
    for (std::int32_t i = 1; i <= c.count_ - 3; ++i) {
        double d = Plane::SquaredDistance(c.InnerProjectionAt(i, point), point);
        bool better = best < 0 ? !std::isnan(d)
                               : d < bestDistance || (d == bestDistance && std::abs(i - edge_) < std::abs(best - edge_));
        if (better) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void Manipulator::UpdateLocation(std::int32_t index, const PointD& point) {
    if (!IsVisibleEdge(index)) return;
    PointD a = curve_->Point(index), b = curve_->Point(index + 1);
    edge_ = index;
    double dx = b.X - a.X, dy = b.Y - a.Y;
    pin_ = {};
    if (std::abs(dx) > Tolerance) position_ = (point.X - a.X) / dx;
    else if (std::abs(dy) > Tolerance) position_ = (point.Y - a.Y) / dy;
    else position_ = 0.5;
    if (std::abs(dx) <= Tolerance && std::abs(dy) <= Tolerance) return;
    // On an axis-parallel edge the point keeps the edge's own coordinate across it.
    PointD at = point;
    if (a.Y == b.Y) at.Y = a.Y;
    else if (a.X == b.X) at.X = a.X;
    pin_ = {index, position_, a, b, at};
}

double Manipulator::GetError(const PointD& a, const PointD& b) { return Plane::SquaredDistance(a, b); }

bool Manipulator::IsInactive() const {
    if (!IsVisibleEdge(edge_)) return false;
    PointD location = Location();
    double reach = range_ * range_ + Tolerance;
    return Plane::SquaredDistance(location, curve_->Point(edge_)) <= reach ||
           Plane::SquaredDistance(location, curve_->Point(edge_ + 1)) <= reach;
}

bool Manipulator::IsEdgeSingluar(std::int32_t index) const {
    return IsVisibleEdge(index) &&
           Plane::SquaredDistance(curve_->Point(index), curve_->Point(index + 1)) <= SquaredTolerance;
}

void Manipulator::Update(const PointD& point) {
    // Reshaping needs a routed curve and a handle on one of its visible edges.
    if (curve_->count_ < 4) return;
    switch (mode_) {
        case ManipulatorMode::Centric: UpdateCentrically(point); break;
        case ManipulatorMode::Left: UpdateLeft(point); break;
        case ManipulatorMode::Right: UpdateRight(point); break;
        case ManipulatorMode::Parallel: UpdateParallelly(point); break;
        default: break;
    }
    curve_->UpdateBounds();
    curve_->UpdateLength();
}

void Manipulator::UpdateCentrically(const PointD& p) {
    SetLocation(p);
    double error = GetError(Location(), p);
    if (error <= Tolerance) return;
    // Every step brings the handle closer or moves a run onto the pointer's line; the bound
    // only guards against a degenerate route that would make the steps cycle.
    for (std::int32_t guard = 4 * curve_->count_ + 16; guard > 0; --guard) {
        bool inactive = IsInactive();
        bool moved = IsVisibleEdge(edge_) && TryIndexedEdge(edge_, p, error);
        if (!moved) moved = TryPreviousEdge(p, error);
        if (!moved) moved = TryNextEdge(p, error);
        if (!moved && !inactive) moved = TryToMoveHorizontal(p, error) || TryToMoveVertical(p, error);
        if (!moved || !(error > Tolerance)) return;
    }
}

bool Manipulator::TryIndexedEdge(std::int32_t index, const PointD& p, double& error) {
    PointD q = curve_->InnerProjectionAt(index, p);
    double d = GetError(q, p);
    if (!(d < error)) return false;
    UpdateLocation(index, q);
    error = d;
    return true;
}

bool Manipulator::TryPreviousEdge(const PointD& p, double& error) {
    if (!(position_ <= Tolerance && edge_ > 1) || !IsVisibleEdge(edge_)) return false;
    std::int32_t candidate = edge_ - 1;
    while (candidate > 1 && IsEdgeSingluar(candidate)) --candidate;
    return TryIndexedEdge(candidate, p, error);
}

bool Manipulator::TryNextEdge(const PointD& p, double& error) {
    std::int32_t n = curve_->count_;
    if (!(position_ >= EdgeEndPosition && edge_ < n - 3) || !IsVisibleEdge(edge_)) return false;
    std::int32_t candidate = edge_ + 1;
    while (candidate < n - 3 && IsEdgeSingluar(candidate)) ++candidate;
    return TryIndexedEdge(candidate, p, error);
}

bool Manipulator::TryToMoveHorizontal(const PointD& p, double& error) { return TryToMove(true, p, error); }
bool Manipulator::TryToMoveVertical(const PointD& p, double& error) { return TryToMove(false, p, error); }

namespace {

// The range of a constraint across a run: y for a horizontal run, x for a vertical one.
double Lowest(const PolygonalConstraint& k, bool horizontal) { return horizontal ? k.YMin : k.XMin; }
double Highest(const PolygonalConstraint& k, bool horizontal) { return horizontal ? k.YMax : k.XMax; }
bool InRange(const PolygonalConstraint& k, bool horizontal, double v) {
    return Lowest(k, horizontal) <= v && v <= Highest(k, horizontal);
}
double Clamp(const PolygonalConstraint& k, bool horizontal, double v) {
    return std::max(std::min(v, Highest(k, horizontal)), Lowest(k, horizontal));
}

}  // namespace

// Moves the run of points level with the handle's edge across to the pointer. A horizontal run
// moves up or down, a vertical one sideways.
bool Manipulator::TryToMove(bool horizontal, const PointD& p, double& error) {
    if (!IsVisibleEdge(edge_)) return false;
    const PolygonalCurve& c = *curve_;
    double start = horizontal ? c.Y(edge_) : c.X(edge_);
    double target = horizontal ? p.Y : p.X;
    std::int32_t left = horizontal ? GetHorizontalLeft(edge_, target) : GetVerticalLeft(edge_, target);
    std::int32_t right = horizontal ? GetHorizontalRight(edge_, target) : GetVerticalRight(edge_, target);
    if (right <= edge_) return false;
    if (left == 1) target = Clamp(c.startConstraint_, horizontal, target);
    if (right == c.count_ - 2) target = Clamp(c.endConstraint_, horizontal, target);
    if (std::abs(target - start) <= Tolerance) return false;
    ShiftCurve(left, right, horizontal ? PointD{0, target - start} : PointD{target - start, 0});
    error = GetError(p, Location());
    return true;
}

std::int32_t Manipulator::GetHorizontalLeft(std::int32_t edge, double y) const { return RunLeft(true, edge, y); }
std::int32_t Manipulator::GetHorizontalRight(std::int32_t edge, double y) const { return RunRight(true, edge, y); }
std::int32_t Manipulator::GetVerticalLeft(std::int32_t edge, double x) const { return RunLeft(false, edge, x); }
std::int32_t Manipulator::GetVerticalRight(std::int32_t edge, double x) const { return RunRight(false, edge, x); }

// The run reaches back over the start stub to the attach point only while the pointer stays
// level with the start shape.
std::int32_t Manipulator::RunLeft(bool horizontal, std::int32_t edge, double value) const {
    const PolygonalCurve& c = *curve_;
    auto along = [&](std::int32_t i) { return horizontal ? c.Y(i) : c.X(i); };
    std::int32_t i = edge;
    while ((i == 2 || i == 3) && InRange(c.startConstraint_, horizontal, value) &&
           std::abs(along(i - 1) - along(i)) <= Tolerance)
        --i;
    return i;
}

// The run takes the edge's own end point when level with it, and goes on over the end stub to
// the attach point only while the pointer stays level with the end shape.
std::int32_t Manipulator::RunRight(bool horizontal, std::int32_t edge, double value) const {
    const PolygonalCurve& c = *curve_;
    std::int32_t n = c.count_;
    auto along = [&](std::int32_t i) { return horizontal ? c.Y(i) : c.X(i); };
    double level = along(edge);
    std::int32_t right = edge;
    for (std::int32_t i = edge;; ++i) {
        if ((i != edge && !InRange(c.endConstraint_, horizontal, value)) || std::abs(along(i + 1) - level) > Tolerance)
            break;
        right = i + 1;
        if (i + 4 != n && i + 5 != n) break;
    }
    return right;
}

void Manipulator::ShiftCurve(std::int32_t from, std::int32_t to, const PointD& d) {
    PolygonalCurve& c = *curve_;
    c.CheckIndex(from);
    c.CheckIndex(to);
    c.AddBoundsToArea(from - 1, to + 1);
    for (std::int32_t i = from; i <= to; ++i) c.Set(i, {c.X(i) + d.X, c.Y(i) + d.Y});
    c.AddBoundsToArea(from - 1, to + 1);
}

void Manipulator::UpdateLeft(const PointD& p) {
    PolygonalCurve& c = *curve_;
    if (!IsVisibleEdge(edge_)) return;
    PointD d = Minus(p, Location());
    if (d.X == 0 && d.Y == 0) return;
    // A joint after the handle's edge lets the dragged part turn away from the rest.
    while (edge_ + 3 >= c.count_ - 1) {
        PointD joint = c.Point(edge_ + 1);
        c.InsertAt(edge_ + 1, joint.X, joint.Y);
    }
    ShiftCurve(0, edge_ + 1, d);
    std::int32_t e = edge_;
    bool horizontal = std::abs(c.Y(e) - c.Y(e + 1)) <= Tolerance;
    PointD moved = c.Point(e + 1), fixed = c.Point(e + 3);
    c.AddBoundsToArea(e + 1, e + 3);
    c.Set(e + 2, horizontal ? PointD{moved.X, fixed.Y} : PointD{fixed.X, moved.Y});
    c.AddBoundsToArea(e + 1, e + 3);
    c.SimplifyInterior(e + 2, c.count_ - 1);
}

void Manipulator::UpdateRight(const PointD& p) {
    PolygonalCurve& c = *curve_;
    if (!IsVisibleEdge(edge_)) return;
    PointD d = Minus(p, Location());
    if (d.X == 0 && d.Y == 0) return;
    while (edge_ < 4) {
        PointD joint = c.Point(edge_);
        c.InsertAt(edge_, joint.X, joint.Y);
        ++edge_;
    }
    ShiftCurve(edge_, c.count_ - 1, d);
    std::int32_t e = edge_;
    bool horizontal = std::abs(c.Y(e) - c.Y(e + 1)) <= Tolerance;
    PointD fixed = c.Point(e - 2), moved = c.Point(e);
    c.AddBoundsToArea(e - 2, e);
    c.Set(e - 1, horizontal ? PointD{moved.X, fixed.Y} : PointD{fixed.X, moved.Y});
    c.AddBoundsToArea(e - 2, e);
    edge_ -= c.SimplifyInterior(0, e);
}

void Manipulator::UpdateParallelly(const PointD& p) {
    PolygonalCurve& c = *curve_;
    PointD d = Minus(p, Location());
    if (d.X == 0 && d.Y == 0) return;
    c.AddBoundsToArea(0, c.count_ - 1);
    for (std::int32_t i = 0; i < c.count_; ++i) c.Set(i, {c.X(i) + d.X, c.Y(i) + d.Y});
    c.AddBoundsToArea(0, c.count_ - 1);
}

}  // namespace Tarnwell::Geometric::Connecting::Polygonal
