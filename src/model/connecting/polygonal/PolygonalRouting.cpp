/*
 * Lays out a pipe's route: Connect slides the old route along with its shapes, adjusts its ends,
 * or builds a new one. Point 0 of a connected route is the start shape's centre and point 1 its
 * attach point; the last two points mirror this for the end shape, with the bends between. The
 * methods share the coordinate arrays, count_ and the constraint boxes, so indices counted from
 * the end go stale once a point is inserted or removed.
 */
#include <algorithm>
#include <cmath>

#include "model/connecting/CurveTolerances.h"
#include "model/connecting/Plane.h"
#include "model/connecting/polygonal/PolygonalCurve.h"

// Routing a pipe between two shapes and keeping it attached when they move.
namespace Tarnwell::Geometric::Connecting::Polygonal {

using Utils::PointD;
using Utils::RectangleD;

namespace {

// The stub threshold factor is a single-precision constant in stored routes' history; widened
// it is 2.0999999046325684, so a 73.5-unit end edge of a 5-unit grid gets its stub.
constexpr double StubThresholdFactor = static_cast<double>(2.1f);
constexpr double StubSteps = 7;

PointD Minus(const PointD& a, const PointD& b) { return {a.X - b.X, a.Y - b.Y}; }

std::size_t At(std::int32_t i) { return static_cast<std::size_t>(i); }

}  // namespace

void PolygonalCurve::Connect(const IConnectableEntry& startShape, const IConnectableEntry& endShape,
                             PolygonalParameter& parameter) {
    PolygonalEnd startEntry(startShape, ends_[0].Of(startShape)), endEntry(endShape, ends_[1].Of(endShape));
    bool translatable = CanBeTranslatedTo(startEntry, endEntry, parameter);
    PointD s = startEntry.Center(), e = endEntry.Center();
    if (translatable) {
        Translate(s.X - x_[0], s.Y - y_[0]);
        return;
    }
    // Taken before any point changes and set again after the last change, so the handle keeps its
    // state through the re-routing.
    ManipulatorState state = manipulator_->State();
    // Drops the stub points of an earlier Extend, still using the old constraint boxes; the count
    // tested below depends on it.
    Simplify();
    ConstraintStart(startEntry);
    ConstraintEnd(endEntry);
    if (count_ > 3) {
        UpdateStart(startEntry, parameter);
        UpdateEnd(endEntry, parameter);
    } else {
        PointD d = Minus(e, s);
        // The longer axis decides where the pipe leaves, and equal distances go vertical. For d =
        // (80, 30) both ends attach along X, in opposite directions.
        PointD direction = std::abs(d.X) > std::abs(d.Y) ? PointD{Plane::Sign(d.X), 0} : PointD{0, Plane::Sign(d.Y)};
        CreateStart(startEntry, direction, e);
        CreateEnd(endEntry, {-direction.X, -direction.Y}, s);
        RectifyStart();
        RectifyEnd();
        // The handle of a new route starts in its middle, which needs the new route's length.
        UpdateLength();
        state.Location = manipulator_->Center();
        state.LocationLength = manipulator_->CenterLength();
    }
    // Must come before Extend, whose stub points lie in line and would be removed again.
    Simplify();
    Extend(parameter.Step());
    manipulator_->SetState(state);
}

// A shift fits only when both centres moved by exactly the same non-zero offset and each attach
// point, moved along, still meets a side line of its rectangle. An unmoved start gives false and
// leads to the full update.
bool PolygonalCurve::CanBeTranslatedTo(const PolygonalEnd& startEntry, const PolygonalEnd& endEntry,
                                       const PolygonalParameter&) const {
    if (count_ < 4) return false;
    PointD s = startEntry.Center(), e = endEntry.Center();
    std::int32_t last = count_ - 1;
    if (startEntry.IsRectangle()) {
        PointD moved{x_[1] + (s.X - x_[0]), y_[1] + (s.Y - y_[0])};
        if (!IsPointLimiting(startEntry.Rectangle(), moved)) return false;
    }
    if (endEntry.IsRectangle()) {
        PointD moved{x_[At(last - 1)] + (e.X - x_[At(last)]), y_[At(last - 1)] + (e.Y - y_[At(last)])};
        if (!IsPointLimiting(endEntry.Rectangle(), moved)) return false;
    }
    return e.X - s.X == x_[At(last)] - x_[0] && e.Y - s.Y == y_[At(last)] - y_[0] && (s.X != x_[0] || s.Y != y_[0]);
}

// Tests the side lines, not the sides: one matching coordinate is enough, even outside the
// rectangle.
bool PolygonalCurve::IsPointLimiting(const RectangleD& r, const PointD& p) {
    return std::abs(p.X - r.X) <= Tolerance || std::abs(p.X - (r.X + r.Width)) <= Tolerance ||
           std::abs(p.Y - r.Y) <= Tolerance || std::abs(p.Y - (r.Y + r.Height)) <= Tolerance;
}

// Finds where the ray from p along d finally leaves r. Each hit becomes the new origin, so a later
// side counts only if it lies further on. For a box 0..10 and d = (-1, 0) from (15, 5), the right
// side gives (10, 5), then the left side (0, 5), the result.
std::optional<PointD> PolygonalCurve::Intersect(const RectangleD& r, const PointD& p, const PointD& d) {
    double left = r.X, top = r.Y, right = r.X + r.Width, bottom = r.Y + r.Height;
    const PointD sides[4][2] = {{{left, top}, {right, top}},
                                {{right, top}, {right, bottom}},
                                {{right, bottom}, {left, bottom}},
                                {{left, bottom}, {left, top}}};
    std::optional<PointD> found;
    PointD from = p;
    for (const auto& side : sides) {
        auto m = Plane::IntersectLines(side[0], side[1], from, d);
        if (!m) continue;
        if (!Plane::Between(m->X, side[0].X, side[1].X, Tolerance) || !Plane::Between(m->Y, side[0].Y, side[1].Y, Tolerance))
            continue;
        bool aheadX = d.X >= 0 ? m->X >= from.X - Tolerance : m->X <= from.X + Tolerance;
        bool aheadY = d.Y >= 0 ? m->Y >= from.Y - Tolerance : m->Y <= from.Y + Tolerance;
        if (!aheadX || !aheadY) continue;
        from = *m;
        found = m;
    }
    return found;
}

// A cross picks its side from reference alone, a rectangle its point from direction alone; an end
// that is neither attaches at its centre.
PointD PolygonalCurve::Attach(const PolygonalEnd& entry, const PointD& direction, const PointD& reference) {
    PointD c = entry.Center();
    if (entry.IsCross()) {
        // The middle of the side that faces the reference, between the rectangle's diagonals.
        const RectangleD& r = entry.Rectangle();
        // A 10 by 10 box at the origin and reference (20, 5) give u = 2 and v = 0.5; v <= u and u
        // + v > 1 then select the right side.
        double u = (reference.X - r.X) / r.Width, v = (reference.Y - r.Y) / r.Height;
        if (u + v <= 1 && v <= u) return {c.X, r.Y};
        if (u + v <= 1 && v > u) return {r.X, c.Y};
        if (u + v > 1 && v <= u) return {r.X + r.Width, c.Y};
        return {c.X, r.Y + r.Height};
    }
    if (entry.IsRectangle()) {
        const RectangleD& r = entry.Rectangle();
        if (auto p = Intersect(r, c, direction)) return *p;
        double x = std::abs(direction.X) <= Tolerance ? c.X : (direction.X > 0 ? r.X + r.Width : r.X);
        double y = std::abs(direction.Y) <= Tolerance ? c.Y : (direction.Y > 0 ? r.Y + r.Height : r.Y);
        return {x, y};
    }
    return c;
}

// An end without a rectangle gets a box of zero size at its centre, so SimplifyTerminal folds only
// bends within Tolerance of that point.
void PolygonalCurve::Constrain(PolygonalConstraint& constraint, const PolygonalEnd& entry) {
    if (entry.IsRectangle()) {
        const RectangleD& r = entry.Rectangle();
        constraint = {r.X, r.X + r.Width, r.Y, r.Y + r.Height};
    } else {
        PointD c = entry.Center();
        constraint = {c.X, c.X, c.Y, c.Y};
    }
}

void PolygonalCurve::ConstraintStart(const PolygonalEnd& entry) { Constrain(startConstraint_, entry); }
void PolygonalCurve::ConstraintEnd(const PolygonalEnd& entry) { Constrain(endConstraint_, entry); }

void PolygonalCurve::CreateStart(const PolygonalEnd& entry, const PointD& direction, const PointD& reference) {
    PointD a = Attach(entry, direction, reference), c = entry.Center();
    InsertAt(0, a.X, a.Y);
    InsertAt(0, c.X, c.Y);
    AddBoundsToArea(0, 2);
}

void PolygonalCurve::CreateEnd(const PolygonalEnd& entry, const PointD& direction, const PointD& reference) {
    PointD a = Attach(entry, direction, reference), c = entry.Center();
    InsertAt(count_, a.X, a.Y);
    InsertAt(count_, c.X, c.Y);
    AddBoundsToArea(count_ - 3, count_ - 1);
}

// Makes the edge after the attach point orthogonal with one corner, running along the longer axis
// first: from (10, 0) to (50, 20) the corner is (50, 0).
void PolygonalCurve::RectifyStart() {
    if (count_ <= 2) return;
    PointD a = Point(1), b = Point(2);
    double dx = b.X - a.X, dy = b.Y - a.Y;
    if (std::abs(dx) > Tolerance && std::abs(dy) > Tolerance) {
        if (std::abs(dx) > std::abs(dy)) InsertAt(2, b.X, a.Y);
        else InsertAt(2, a.X, b.Y);
    }
}

// Runs the longer axis last, into the attach point. On a fresh four-point route RectifyStart has
// already made the edge orthogonal, so this adds nothing.
void PolygonalCurve::RectifyEnd() {
    if (count_ <= 2) return;
    PointD a = Point(count_ - 3), b = Point(count_ - 2);
    double dx = b.X - a.X, dy = b.Y - a.Y;
    if (std::abs(dx) > Tolerance && std::abs(dy) > Tolerance) {
        if (std::abs(dx) > std::abs(dy)) InsertAt(count_ - 2, a.X, b.Y);
        else InsertAt(count_ - 2, b.X, a.Y);
    }
}

// The attach point for a shape now centred at `center`: the old exit direction, flipped on an
// axis where the centre crossed the line of the point after the next one.
PointD PolygonalCurve::AttachAt(bool atStart, const PolygonalEnd& entry, const PointD& center) const {
    // Reads the old points inwards from the chosen end, o being the old centre; t is the fourth,
    // so the route needs at least four.
    std::int32_t n = count_;
    PointD o = Point(atStart ? 0 : n - 1), q = Point(atStart ? 1 : n - 2);
    PointD r = Point(atStart ? 2 : n - 3), t = Point(atStart ? 3 : n - 4);
    if (q.X != o.X || q.Y != o.Y) {
        PointD direction = Minus(q, o);
        // With the old centre at X = 0, t at 50 and the new centre at 60, 10 * -50 is negative, so
        // the exit turns round.
        if ((center.X - t.X) * (o.X - t.X) < 0) direction.X = -direction.X;
        if ((center.Y - t.Y) * (o.Y - t.Y) < 0) direction.Y = -direction.Y;
        PointD reference = center.X != o.X || center.Y != o.Y ? center + direction : r;
        return Attach(entry, direction, reference);
    }
    // Old centre and old attach point coincide here, so the direction comes from the shape's
    // movement, pointing back to where it was.
    PointD direction = Minus(o, center);
    if (direction.X == 0 && direction.Y == 0) return center;
    return Attach(entry, direction, r);
}

PointD PolygonalCurve::AttachStart(const PolygonalEnd& entry, const PointD& center) const {
    return AttachAt(true, entry, center);
}

PointD PolygonalCurve::AttachEnd(const PolygonalEnd& entry, const PointD& center) const {
    return AttachAt(false, entry, center);
}

void PolygonalCurve::UpdateStart(const PolygonalEnd& entry, PolygonalParameter& parameter) {
    PointD c = entry.Center(), a = AttachStart(entry, c);
    if (Point(0) == c && Point(1) == a) return;
    // The count is tested first, so a four-point route rotates without using up the fixing
    // request.
    if (count_ == 4 || IsStartFixingEnabled(parameter)) {
        RotateStart(entry);
        return;
    }
    PointD p3 = Point(3);
    bool vertical = std::abs(Point(2).X - p3.X) <= Tolerance;
    AddBoundsToArea(0, 3);
    Set(0, c);
    Set(1, a);
    // Point 2 keeps the line of its edge to point 3, which stays put: a = (20, 5) and p3 = (60,
    // 40) on a vertical edge give (60, 5).
    Set(2, vertical ? PointD{p3.X, a.Y} : PointD{a.X, p3.Y});
    AddBoundsToArea(0, 3);
}

void PolygonalCurve::UpdateEnd(const PolygonalEnd& entry, PolygonalParameter& parameter) {
    PointD c = entry.Center(), a = AttachEnd(entry, c);
    // Read after UpdateStart, which may have inserted a point.
    std::int32_t n = count_;
    if (Point(n - 1) == c && Point(n - 2) == a) return;
    if (n == 4 || IsEndFixingEnabled(parameter)) {
        RotateEnd(entry);
        return;
    }
    PointD p = Point(n - 4);
    bool vertical = std::abs(p.X - Point(n - 3).X) <= Tolerance;
    AddBoundsToArea(n - 4, n - 1);
    Set(n - 1, c);
    Set(n - 2, a);
    Set(n - 3, vertical ? PointD{p.X, a.Y} : PointD{a.X, p.Y});
    AddBoundsToArea(n - 4, n - 1);
}

// Turns the first edge by ninety degrees and joins it to the unchanged p2 by a new corner. If a
// vertical edge led to p2 = (40, 30) and the rectangle's centre is now (0, 0), the pipe leaves
// along X and bends at (40, 0).
void PolygonalCurve::RotateStart(const PolygonalEnd& entry) {
    PointD c = entry.Center(), p2 = Point(2);
    bool vertical = std::abs(Point(1).X - p2.X) <= Tolerance;
    PointD direction = vertical ? PointD{p2.X - c.X, 0} : PointD{0, p2.Y - c.Y};
    PointD a = Attach(entry, direction, p2);
    PointD corner = vertical ? PointD{p2.X, a.Y} : PointD{a.X, p2.Y};
    AddBoundsToArea(0, 2);
    Set(0, c);
    Set(1, a);
    InsertAt(2, corner.X, corner.Y);
    AddBoundsToArea(0, 3);
}

void PolygonalCurve::RotateEnd(const PolygonalEnd& entry) {
    std::int32_t n = count_;
    PointD c = entry.Center(), p = Point(n - 3);
    bool vertical = std::abs(Point(n - 2).X - p.X) <= Tolerance;
    PointD direction = vertical ? PointD{p.X - c.X, 0} : PointD{0, p.Y - c.Y};
    PointD a = Attach(entry, direction, p);
    PointD corner = vertical ? PointD{p.X, a.Y} : PointD{a.X, p.Y};
    AddBoundsToArea(n - 3, n - 1);
    Set(n - 1, c);
    Set(n - 2, a);
    // Pushes the attach point and centre back by one, so the corner lands before them.
    InsertAt(n - 2, corner.X, corner.Y);
    AddBoundsToArea(count_ - 4, count_ - 1);
}

// A success uses up the request: it clears Fixing and raises the event, which normally leaves
// nothing for the end updated later. An edge exactly along an axis has one zero offset and passes
// for any step from 0 up.
bool PolygonalCurve::IsFixingEnabled(PolygonalParameter& parameter, std::int32_t from, std::int32_t to) {
    if (!parameter.Fixing()) return false;
    PointD a = Point(from), b = Point(to);
    double step = parameter.Step();
    if (!(std::abs(a.X - b.X) <= step || std::abs(a.Y - b.Y) <= step)) return false;
    parameter.SetFixing(false);
    return true;
}

bool PolygonalCurve::IsStartFixingEnabled(PolygonalParameter& parameter) { return IsFixingEnabled(parameter, 1, 2); }

bool PolygonalCurve::IsEndFixingEnabled(PolygonalParameter& parameter) {
    return IsFixingEnabled(parameter, count_ - 3, count_ - 2);
}

// The terminals go first, because folding bends into them changes the points that the interior
// pass compares.
void PolygonalCurve::Simplify() {
    SimplifyTerminal(true);
    SimplifyTerminal(false);
    SimplifyInterior(0, count_ - 1);
    UpdateBounds();
    UpdateLength();
}

void PolygonalCurve::SimplifyTerminal(bool atStart) {
    const PolygonalConstraint& k = atStart ? startConstraint_ : endConstraint_;
    // Computed at each use, since every removal shifts the indices counted from the end.
    auto attach = [&] { return atStart ? 1 : count_ - 2; };
    auto next = [&] { return atStart ? 2 : count_ - 3; };
    // Bends that fell inside the shape are folded into the attach point.
    while (count_ > 4) {
        PointD p = Point(next());
        bool inside = k.XMin - Tolerance <= p.X && p.X <= k.XMax + Tolerance && k.YMin - Tolerance <= p.Y &&
                      p.Y <= k.YMax + Tolerance;
        if (!inside) break;
        Set(attach(), p);
        RemoveAt(next());
    }
    if (count_ < 4) return;
    // An end edge that runs back across its shape is cut where it leaves it.
    PointD a = Point(attach()), b = Point(next());
    // For a box 0..10 with a = (0, 5) and b = (30, 5) the edge crosses the shape, so the attach
    // point moves to (10, 5). A point already there is its own hit and stays.
    auto m = Intersect({k.XMin, k.YMin, k.XMax - k.XMin, k.YMax - k.YMin}, a, Minus(b, a));
    if (m && (std::abs(m->X - a.X) > Tolerance || std::abs(m->Y - a.Y) > Tolerance) &&
        Plane::Between(m->X, a.X, b.X, Tolerance) && Plane::Between(m->Y, a.Y, b.Y, Tolerance))
        Set(attach(), *m);
}

// Drops points in line with their neighbours, compacting the arrays in place: last is the latest
// point kept, j the candidate. The first two and last two points are never candidates, so centres
// and attach points survive.
std::int32_t PolygonalCurve::SimplifyInterior(std::int32_t from, std::int32_t to) {
    std::int32_t j = std::max(from, 2), last = j - 1, stop = std::min(to, count_ - 2);
    if (stop < j) return 0;
    std::int32_t removed = 0;
    for (; j < stop; ++j) {
        double xl = x_[At(last)], yl = y_[At(last)], xj = x_[At(j)], yj = y_[At(j)];
        double xn = x_[At(j + 1)], yn = y_[At(j + 1)];
        // Twice the area of the triangle of kept point, candidate and next point: (10, 0), (20,
        // 0), (40, 0) give 0, so the middle one goes.
        if (std::abs((xj - xl) * (yn - yl) - (xn - xl) * (yj - yl)) <= Tolerance) {
            ++removed;
            // The route doubled back over itself here: the dropped overshoot needs repainting.
            bool turns = (xl != xj && xj != xn) || (yl != yj && yj != yn);
            // Going from 0 out to 50 and back to 20 loses the stretch from 20 to 50. Writes stay
            // below j, so both indices still hold their original points.
            if (turns && Plane::Between(xn, xl, xj) && Plane::Between(yn, yl, yj)) AddBoundsToArea(j, j + 1);
        } else {
            ++last;
            if (removed > 0) {
                x_[At(last)] = xj;
                y_[At(last)] = yj;
            }
        }
    }
    if (removed > 0) {
        std::copy(x_.begin() + stop, x_.begin() + count_, x_.begin() + last + 1);
        std::copy(y_.begin() + stop, y_.begin() + count_, y_.begin() + last + 1);
        count_ -= removed;
    }
    return removed;
}

// Step 5 gives stubs of 35. The threshold is over two stubs long, so both fit when a four-point
// route has one edge to share.
void PolygonalCurve::Extend(std::int32_t step) {
    if (count_ < 4) return;
    double stub = static_cast<double>(step) * StubSteps;
    double threshold = stub * StubThresholdFactor;
    PointD a = Point(1), b = Point(2);
    PointD z = Point(count_ - 2), y = Point(count_ - 3);
    double first = Plane::Distance(a, b), last = Plane::Distance(z, y);
    // The second test prevents a division by zero when step, and with it the threshold, is 0.
    if (first >= threshold && first > Tolerance) {
        PointD p{a.X + (b.X - a.X) / first * stub, a.Y + (b.Y - a.Y) / first * stub};
        // The point goes in twice, leaving a zero-length edge between the stub and the rest; being
        // in line, both are dropped by the next Simplify.
        InsertAt(2, p.X, p.Y);
        InsertAt(2, p.X, p.Y);
    }
    if (last >= threshold && last > Tolerance) {
        PointD p{z.X + (y.X - z.X) / last * stub, z.Y + (y.Y - z.Y) / last * stub};
        InsertAt(count_ - 2, p.X, p.Y);
        InsertAt(count_ - 2, p.X, p.Y);
    }
}

}  // namespace Tarnwell::Geometric::Connecting::Polygonal
