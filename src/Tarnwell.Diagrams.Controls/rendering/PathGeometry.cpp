/*
 * Turns paths of lines and arcs given by end points and radius into resolved pieces with centres,
 * start angles and signed sweeps, then answers bounds and hit questions on them. ResolvePath must
 * come first: GeometryBounds, FillContains and StrokeContains read only its result, while the
 * polygon and polyline tests take raw points. Angles grow from +X towards +Y, and a positive sweep
 * is a clockwise one. No state is kept between calls.
 */
#include "Tarnwell.Diagrams.Controls/rendering/PathGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Tarnwell::Diagrams::Controls::Rendering {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2 * std::numbers::pi;

bool Finite(const Point& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

// The clockwise turn from a to b, in (0, 2π].
double ClockwiseTurn(double a, double b) {
    double s = std::fmod(b - a, TwoPi);
    // Equal angles give a full turn rather than zero, which OnSweep relies on.
    if (s <= 0) s += TwoPi;
    return s;
}

Point ArcPoint(const ResolvedArc& a, double angle) {
    return {a.Center.X + a.Radius * std::cos(angle), a.Center.Y + a.Radius * std::sin(angle)};
}

// Whether the direction angle lies on the arc's sweep.
bool OnSweep(const ResolvedArc& a, double angle) {
    double turn = a.Sweep >= 0 ? ClockwiseTurn(a.StartAngle, angle) : ClockwiseTurn(angle, a.StartAngle);
    // An angle equal to the start comes back as 2π, so the second test is what keeps the arc's
    // first point on the sweep.
    return turn <= std::abs(a.Sweep) || turn >= TwoPi;
}

double SegmentDistance(const Point& p, const Point& a, const Point& b) {
    double dx = b.X - a.X, dy = b.Y - a.Y;
    double len2 = dx * dx + dy * dy;
    // A segment of no length takes t = 0, so the result is the distance to that point and nothing
    // divides by zero.
    double t = len2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy));
}

// Flips inside when the horizontal ray from p to the right crosses the segment.
void Cross(const Point& a, const Point& b, const Point& p, bool& inside) {
    // Only one end may lie strictly below p, so a vertex level with p is counted once: with p.Y =
    // 5, the edge from 0 to 5 does not flip and the edge from 5 to 10 does. Horizontal edges fail
    // the test too, which keeps the division below from meeting zero.
    if ((a.Y > p.Y) != (b.Y > p.Y)) {
        double x = a.X + (p.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
        if (p.X < x) inside = !inside;
    }
}

// The arc as a run of short chords, for the fill test.
template <class F>
void Flatten(const ResolvedArc& a, F f) {
    // A chord spans at most π/32, so a quarter turn gives 16 chords.
    int n = std::max(4, static_cast<int>(std::ceil(std::abs(a.Sweep) / (Pi / 32))));
    Point prev = a.From;
    for (int i = 1; i <= n; ++i) {
        // The last chord ends on the stored end point, not a computed one, so rounding leaves no
        // gap before the next piece.
        Point next = i == n ? a.To : ArcPoint(a, a.StartAngle + a.Sweep * i / n);
        f(prev, next);
        prev = next;
    }
}

void Grow(std::optional<Rect>& r, const Point& p) {
    if (!Finite(p)) {
        // A damaged point makes the whole path unreachable.
        double nan = std::numeric_limits<double>::quiet_NaN();
        r = Rect{nan, nan, nan, nan};
        return;
    }
    // Once NaN, the box stays so, whatever finite points follow.
    if (r && std::isnan(r->X)) return;
    if (!r) {
        r = Rect{p.X, p.Y, 0, 0};
        return;
    }
    double left = std::min(r->X, p.X), top = std::min(r->Y, p.Y);
    double right = std::max(r->X + r->Width, p.X), bottom = std::max(r->Y + r->Height, p.Y);
    *r = {left, top, right - left, bottom - top};
}

}  // namespace

// Finds the circle through both ends. Gives none for ends that coincide or are not finite, or for
// a radius that is not positive and finite; ResolvePath then falls back to a line.
std::optional<ResolvedArc> ResolveArc(const Point& from, const ArcSegment& arc) {
    const Point& to = arc.To;
    if (!Finite(from) || !Finite(to) || !(arc.Radius > 0) || !std::isfinite(arc.Radius)) return std::nullopt;
    double dx = to.X - from.X, dy = to.Y - from.Y;
    double chord = std::hypot(dx, dy);
    if (chord == 0) return std::nullopt;
    // A radius too short to span the ends is raised to half the chord: ends 10 apart with radius 3
    // get radius 5, centred midway.
    double r = std::max(arc.Radius, chord / 2);
    double h = std::sqrt(std::max(0.0, r * r - chord * chord / 4));
    Point mid{(from.X + to.X) / 2, (from.Y + to.Y) / 2};
    Point normal{-dy / chord, dx / chord};
    ResolvedArc best;
    // Two centres fit, one on each side of the chord. From (1, 0) to (0, 1) clockwise with radius
    // 1, the first is (0, 0) with sweep π/2, the second (1, 1) with sweep 3π/2; IsLargeArc picks
    // between them.
    for (double side : {1.0, -1.0}) {
        ResolvedArc a;
        a.From = from;
        a.To = to;
        a.Radius = r;
        a.Center = {mid.X + side * h * normal.X, mid.Y + side * h * normal.Y};
        a.StartAngle = std::atan2(from.Y - a.Center.Y, from.X - a.Center.X);
        double end = std::atan2(to.Y - a.Center.Y, to.X - a.Center.X);
        a.Sweep = arc.Clockwise ? ClockwiseTurn(a.StartAngle, end) : -ClockwiseTurn(end, a.StartAngle);
        // Kept before the test, so a half circle whose sweep matches the flag on neither side
        // still yields an arc.
        best = a;
        if ((std::abs(a.Sweep) > Pi) == arc.IsLargeArc) break;
    }
    return best;
}

CounterClockwiseAngles ToCounterClockwiseDegrees(const ResolvedArc& arc) {
    return {-arc.StartAngle * 180 / Pi, -arc.Sweep * 180 / Pi};
}

ResolvedPath ResolvePath(const PathShape& path) {
    ResolvedPath out;
    out.Figures.reserve(path.Figures.size());
    for (const PathFigure& f : path.Figures) {
        ResolvedFigure rf;
        rf.Start = f.Start;
        rf.IsClosed = f.IsClosed;
        Point current = f.Start;
        for (const PathSegment& s : f.Segments) {
            if (const auto* line = std::get_if<LineSegment>(&s)) {
                rf.Pieces.emplace_back(ResolvedLine{current, line->To});
                current = line->To;
            } else {
                const auto& arc = std::get<ArcSegment>(s);
                // Consecutive pieces stay joined: an unresolvable arc becomes a straight line, or
                // nothing if it leads nowhere.
                if (auto a = ResolveArc(current, arc)) rf.Pieces.emplace_back(*a);
                else if (!(current == arc.To)) rf.Pieces.emplace_back(ResolvedLine{current, arc.To});
                current = arc.To;
            }
        }
        out.Figures.push_back(std::move(rf));
    }
    return out;
}

std::optional<Rect> GeometryBounds(const ResolvedPath& path) {
    std::optional<Rect> r;
    for (const ResolvedFigure& f : path.Figures) {
        Grow(r, f.Start);
        for (const ResolvedPiece& piece : f.Pieces) {
            if (const auto* line = std::get_if<ResolvedLine>(&piece)) {
                Grow(r, line->To);
                continue;
            }
            const auto& a = std::get<ResolvedArc>(piece);
            Grow(r, a.To);
            // An arc reaches furthest at its ends or where it crosses an axis direction from its
            // centre. A clockwise half circle from (-5, 0) to (5, 0) passes 3π/2, which adds (0,
            // -5).
            for (int k = 0; k < 4; ++k) {
                double angle = k * Pi / 2;
                if (OnSweep(a, angle)) Grow(r, ArcPoint(a, angle));
            }
        }
    }
    return r;
}

bool FillContains(const ResolvedPath& path, const Point& p) {
    // One flag runs through all figures, so a figure nested in another cuts a hole.
    bool inside = false;
    for (const ResolvedFigure& f : path.Figures) {
        Point last = f.Start;
        for (const ResolvedPiece& piece : f.Pieces) {
            if (const auto* line = std::get_if<ResolvedLine>(&piece)) {
                Cross(line->From, line->To, p, inside);
                last = line->To;
            } else {
                const auto& a = std::get<ResolvedArc>(piece);
                Flatten(a, [&](const Point& u, const Point& v) { Cross(u, v, p, inside); });
                last = a.To;
            }
        }
        // Open figures are closed for filling as well; IsClosed matters only to the stroke.
        Cross(last, f.Start, p, inside);
    }
    return inside;
}

bool StrokeContains(const ResolvedPath& path, const Point& p, double halfWidth) {
    for (const ResolvedFigure& f : path.Figures) {
        Point last = f.Start;
        for (const ResolvedPiece& piece : f.Pieces) {
            if (const auto* line = std::get_if<ResolvedLine>(&piece)) {
                if (SegmentDistance(p, line->From, line->To) <= halfWidth) return true;
                last = line->To;
                continue;
            }
            const auto& a = std::get<ResolvedArc>(piece);
            double d = std::hypot(p.X - a.Center.X, p.Y - a.Center.Y);
            // Near the circle is not enough: the direction from the centre must also fall on the
            // sweep.
            if (std::abs(d - a.Radius) <= halfWidth && OnSweep(a, std::atan2(p.Y - a.Center.Y, p.X - a.Center.X)))
                return true;
            last = a.To;
        }
        if (f.IsClosed && SegmentDistance(p, last, f.Start) <= halfWidth) return true;
    }
    return false;
}

bool PolygonContains(const std::vector<Point>& points, const Point& p) {
    bool inside = false;
    // The modulo joins the last point to the first; an empty list never reaches it.
    for (std::size_t i = 0, n = points.size(); i < n; ++i) Cross(points[i], points[(i + 1) % n], p, inside);
    return inside;
}

bool PolylineStrokeContains(const std::vector<Point>& points, const Point& p, double halfWidth, bool closed) {
    std::size_t n = points.size();
    if (n == 1) return std::hypot(p.X - points[0].X, p.Y - points[0].Y) <= halfWidth;
    // Written as i + 1 < n because n - 1 would wrap round for an empty list.
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (SegmentDistance(p, points[i], points[i + 1]) <= halfWidth) return true;
    return closed && n > 2 && SegmentDistance(p, points[n - 1], points[0]) <= halfWidth;
}

}  // namespace Tarnwell::Diagrams::Controls::Rendering
