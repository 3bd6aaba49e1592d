#include "model/connecting/ConnectingArc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "model/connecting/Plane.h"
#include "model/utils/PolynomialSolver.h"

namespace Tarnwell::Geometric::Connecting {

using Utils::PointD;
using Utils::RectangleD;

namespace {

constexpr double Pi = std::numbers::pi;

// A quartic root this far beyond ±1 is taken as ±1: rounding, not a miss.
constexpr double RootSlack = 1e-6;
// A clipped end farther than this from the circle, relative to the ellipse's size, is polished.
constexpr double PolishBound = 1e-11;
constexpr int EllipsePolishSteps = 8;
// A polished point farther than this from the circle, relative to the ellipse's size, is no
// crossing.
constexpr double CrossingBound = 1e-6;

double Cross(double ux, double uy, double vx, double vy) { return ux * vy - uy * vx; }

}  // namespace

bool ConnectingArc::Connect(const IConnectableEntry& startEntry, const IConnectableEntry& endEntry,
                            const PointD& median) {
    if (!ThroughPoints(startEntry.Center(), median, endEntry.Center())) return false;
    Clip(startEntry, true);
    Clip(endEntry, false);
    UpdateBounds();
    return true;
}

bool ConnectingArc::ThroughPoints(const PointD& s, const PointD& m, const PointD& en) {
    double a = s.X, b = s.Y, c = m.X, d = m.Y, e = en.X, f = en.Y;
    double g = (a - e) * (b - d) - (a - c) * (b - f);
    if (std::abs(g) <= Tolerance) return false;
    start_ = s;
    end_ = en;
    double h = (a * a - e * e + b * b - f * f) / 2;
    double l = (a * a - c * c + b * b - d * d) / 2;
    center_ = {((b - d) * h - (b - f) * l) / g, (l * (a - e) - h * (a - c)) / g};
    radius_ = Plane::Distance(s, center_);
    if (radius_ > MaximumRadius) return false;
    minor_ = IsInConvexWedge(m);
    startAngle_ = std::atan2(start_.Y - center_.Y, start_.X - center_.X);
    endAngle_ = std::atan2(end_.Y - center_.Y, end_.X - center_.X);
    sweepAngle_ = endAngle_ - startAngle_;
    NormalizeSweep();
    return true;
}

bool ConnectingArc::IsInConvexWedge(const PointD& p) const {
    double px = p.X - center_.X, py = p.Y - center_.Y;
    double sx = start_.X - center_.X, sy = start_.Y - center_.Y;
    double ex = end_.X - center_.X, ey = end_.Y - center_.Y;
    return Cross(ex, ey, px, py) * Cross(ex, ey, sx, sy) > 0 && Cross(sx, sy, px, py) * Cross(sx, sy, ex, ey) > 0;
}

bool ConnectingArc::IsPointInSector(const PointD& point) const { return IsInConvexWedge(point) == minor_; }

void ConnectingArc::NormalizeSweep() {
    double magnitude = std::abs(sweepAngle_);
    if ((!minor_ && magnitude < Pi) || (minor_ && magnitude > Pi))
        sweepAngle_ = sweepAngle_ > 0 ? sweepAngle_ - 2 * Pi : sweepAngle_ + 2 * Pi;
}

void ConnectingArc::ReplaceStartWith(const PointD& p) { Replace(p, true); }

void ConnectingArc::ReplaceEndWith(const PointD& p) { Replace(p, false); }

// The old end is in the sector of what remains exactly when the remaining arc crossed
// between major and minor.
void ConnectingArc::Replace(const PointD& p, bool atStart) {
    PointD& end = atStart ? start_ : end_;
    PointD old = end;
    end = p;
    if (IsPointInSector(old)) minor_ = !minor_;
    (atStart ? startAngle_ : endAngle_) = std::atan2(p.Y - center_.Y, p.X - center_.X);
    sweepAngle_ = endAngle_ - startAngle_;
    NormalizeSweep();
}

void ConnectingArc::Clip(const IConnectableEntry& entry, bool atStart) {
    const EndViews& views = ends_[atStart ? 0 : 1].Of(entry);
    if (views.Circle) ClipEllipsis(views.Circle->Rectangle(), atStart);
    else if (views.Box) ClipRectangle(views.Box->Rectangle(), atStart);
}

// Every crossing of the circle with a side that lies on the arc replaces the clipped end at
// once, so the last one taken is where the arc finally leaves the rectangle.
void ConnectingArc::ClipRectangle(const RectangleD& r, bool atStart) {
    double left = r.X, top = r.Y, right = r.X + r.Width, bottom = r.Y + r.Height;
    double r2 = radius_ * radius_;
    auto tryPoint = [&](const PointD& p, bool vertical) {
        bool onSide = vertical ? top - Tolerance <= p.Y && p.Y <= bottom + Tolerance
                               : left - Tolerance <= p.X && p.X <= right + Tolerance;
        if (onSide && IsPointInSector(p)) Replace(p, atStart);
    };
    for (double x : {left, right}) {
        double under = r2 - (x - center_.X) * (x - center_.X);
        if (under < 0) continue;
        double root = std::sqrt(under);
        tryPoint({x, center_.Y + root}, true);
        tryPoint({x, center_.Y - root}, true);
    }
    for (double y : {top, bottom}) {
        double under = r2 - (y - center_.Y) * (y - center_.Y);
        if (under < 0) continue;
        double root = std::sqrt(under);
        tryPoint({center_.X + root, y}, false);
        tryPoint({center_.X - root, y}, false);
    }
}

// The ellipse's centre is on the circle (the arc starts or ends there), so the crossings are
// the roots t of one quartic, x = centre + A t on the ellipse.
void ConnectingArc::ClipEllipsis(const RectangleD& r, bool atStart) {
    double A = r.Width / 2, B = r.Height / 2;
    double l = A * A - B * B;
    if (std::abs(l) <= Tolerance) {
        ClipCircle((A + B) / 2, atStart);
        return;
    }
    double ex = r.X + A, ey = r.Y + B;
    double u = ex - center_.X, v = ey - center_.Y;
    double l2 = l * l;
    double p = 4 * u * A / l;
    double q = (4 * (u * u * A * A + v * v * B * B) + 2 * l * B * B) / l2;
    double rr = 4 * u * A * B * B / l2;
    double s = B * B * (B * B - 4 * v * v) / l2;
    Utils::Solution4 roots = Utils::PolynomialSolver::RootOfPolynomial(p, q, rr, s);
    double r2 = radius_ * radius_;
    // The point of the ellipse for the root t on the side nearer the circle; none for |t| > 1.
    auto candidate = [&](double t) -> std::optional<PointD> {
        if (!(std::abs(t) <= 1 + RootSlack)) return std::nullopt;
        t = std::clamp(t, -1.0, 1.0);
        double o = B * std::sqrt(1 - t * t);
        PointD p1{ex + A * t, ey + o}, p2{ex + A * t, ey - o};
        return std::abs(Plane::SquaredDistance(p2, center_) - r2) > std::abs(Plane::SquaredDistance(p1, center_) - r2)
                   ? p1
                   : p2;
    };
    // How far a point is off the circle, relative to the ellipse's size.
    auto offCircle = [&](const PointD& c) { return std::abs(Plane::Distance(c, center_) - radius_) / (A + B); };
    for (std::int32_t i = 0; i < roots.Count; ++i) {
        std::optional<PointD> chosen = candidate(roots[i]);
        // Near-circles give the quartic enormous coefficients, and near a vertex the square
        // root amplifies the last bits of t: polish a crossing that is off the circle. A root
        // the polish cannot bring onto the circle is no crossing at all.
        if (chosen && !(offCircle(*chosen) <= PolishBound)) {
            chosen = PolishOnEllipse(*chosen, ex, ey, A, B);
            if (!(offCircle(*chosen) <= CrossingBound)) chosen.reset();
        }
        if (chosen && IsPointInSector(*chosen)) {
            Replace(*chosen, atStart);
            return;
        }
    }
    // For a near-circle the closed form may find no real root at all. The crossings with the
    // circle of the mean radius lie within |A - B| of the true ones: polish those instead.
    auto crossings = CircleCrossings((A + B) / 2, atStart ? start_ : end_);
    if (!crossings) return;
    for (const PointD& near : *crossings) {
        PointD polished = PolishOnEllipse(near, ex, ey, A, B);
        if (offCircle(polished) <= CrossingBound && IsPointInSector(polished)) {
            Replace(polished, atStart);
            return;
        }
    }
}

PointD ConnectingArc::PolishOnEllipse(const PointD& p, double ex, double ey, double A, double B) const {
    double u = ex - center_.X, v = ey - center_.Y, r2 = radius_ * radius_;
    auto residual = [&](double theta) {
        double dx = u + A * std::cos(theta), dy = v + B * std::sin(theta);
        return dx * dx + dy * dy - r2;
    };
    double theta = std::atan2((p.Y - ey) / B, (p.X - ex) / A);
    double best = std::abs(residual(theta)), bestTheta = theta;
    for (int step = 0; step < EllipsePolishSteps && best > 0; ++step) {
        double c = std::cos(theta), sn = std::sin(theta);
        double slope = -2 * A * sn * (u + A * c) + 2 * B * c * (v + B * sn);
        if (!(std::abs(slope) > 0)) break;
        theta -= residual(theta) / slope;
        double f = std::abs(residual(theta));
        if (!(f < best)) break;
        best = f;
        bestTheta = theta;
    }
    return {ex + A * std::cos(bestTheta), ey + B * std::sin(bestTheta)};
}

// The crossings of the arc's circle with a circle of the given radius about its end q, in the
// order in which they are tried.
std::optional<std::array<PointD, 2>> ConnectingArc::CircleCrossings(double radius, const PointD& q) const {
    double b = 2 * (center_.Y - q.Y), c = 2 * (center_.X - q.X);
    double d = b * b + c * c;
    double rho2 = radius * radius;
    if (d <= Tolerance || rho2 > d) return std::nullopt;
    double k = std::sqrt(d - rho2);
    double x1, y1, x2, y2;
    if (std::abs(c) > Tolerance) {
        y1 = (b * radius + k * c) * radius / d;
        x1 = (rho2 - b * y1) / c;
        y2 = (b * radius - k * c) * radius / d;
        x2 = (rho2 - b * y2) / c;
    } else if (std::abs(b) > Tolerance) {
        x1 = (c * radius + k * b) * radius / d;
        y1 = (rho2 - c * x1) / b;
        x2 = (c * radius - k * b) * radius / d;
        y2 = (rho2 - c * x2) / b;
    } else {
        return std::nullopt;
    }
    return std::array<PointD, 2>{PointD{q.X + x1, q.Y + y1}, PointD{q.X + x2, q.Y + y2}};
}

void ConnectingArc::ClipCircle(double radius, bool atStart) {
    auto crossings = CircleCrossings(radius, atStart ? start_ : end_);
    if (!crossings) return;
    for (const PointD& p : *crossings) {
        if (IsPointInSector(p)) {
            Replace(p, atStart);
            return;
        }
    }
}

void ConnectingArc::UpdateBounds() {
    double minX = std::min(start_.X, end_.X), maxX = std::max(start_.X, end_.X);
    double minY = std::min(start_.Y, end_.Y), maxY = std::max(start_.Y, end_.Y);
    if (IsPointInSector({center_.X + radius_, center_.Y})) maxX = center_.X + radius_;
    if (IsPointInSector({center_.X, center_.Y + radius_})) maxY = center_.Y + radius_;
    if (IsPointInSector({center_.X - radius_, center_.Y})) minX = center_.X - radius_;
    if (IsPointInSector({center_.X, center_.Y - radius_})) minY = center_.Y - radius_;
    bounds_ = {minX - 1, minY - 1, maxX - minX + 2, maxY - minY + 2};
}

PointD ConnectingArc::Median() const {
    double a = startAngle_ + sweepAngle_ / 2;
    return {center_.X + radius_ * std::cos(a), center_.Y + radius_ * std::sin(a)};
}

double ConnectingArc::Length() const { return std::abs(sweepAngle_) * radius_; }

PointD ConnectingArc::PointAt(double length) const {
    if (!(radius_ > Tolerance)) return center_;
    double a = startAngle_ + Plane::Sign(sweepAngle_) * length / radius_;
    return {center_.X + radius_ * std::cos(a), center_.Y + radius_ * std::sin(a)};
}

PointD ConnectingArc::TangentAt(double length) const {
    if (!(radius_ > Tolerance)) return {};
    double s = Plane::Sign(sweepAngle_);
    double a = startAngle_ + s * length / radius_;
    double tx = -std::sin(a) * s, ty = std::cos(a) * s;
    double norm = std::sqrt(tx * tx + ty * ty);
    if (!(norm > Tolerance)) return {};
    return {tx / norm, ty / norm};
}

double ConnectingArc::LengthAt(const PointD& point) const {
    double c = std::atan2(point.Y - center_.Y, point.X - center_.X);
    double s = Plane::Sign(sweepAngle_);
    double half = std::abs(sweepAngle_) / 2;
    double f = s * (c - startAngle_);
    // Angles from atan2 and a sweep within ±2π: each loop turns at most twice.
    while (f > half + Pi + Tolerance) {
        c -= s * 2 * Pi;
        f = s * (c - startAngle_);
    }
    while (f < half - Pi - Tolerance) {
        c += s * 2 * Pi;
        f = s * (c - startAngle_);
    }
    return f * radius_;
}

bool ConnectingArc::IsPointInNeighbourhood(const PointD& point, double radius) const {
    double r = radius + Tolerance;
    if (std::abs(Plane::Distance(point, center_) - radius_) > r) return false;
    return IsPointInSector(point) || Plane::Distance(point, start_) <= r || Plane::Distance(point, end_) <= r;
}

}  // namespace Tarnwell::Geometric::Connecting
