#pragma once
#include <optional>
#include <variant>
#include <vector>

#include "Tarnwell.Diagrams.Controls/rendering/Shapes.h"

namespace Tarnwell::Diagrams::Controls::Rendering {

// An arc with its circle found: the points c + r·(cos a, sin a) for a from StartAngle over
// Sweep, in radians, with y growing downwards, so a positive sweep turns clockwise on the
// screen.
struct ResolvedArc {
    Point From;
    Point To;
    Point Center;
    double Radius = 0;
    double StartAngle = 0;
    double Sweep = 0;
};

// The circle through From and the segment's end. None when the arc has nothing to draw or
// is really a line (equal end points, a radius that is not a positive finite number).
std::optional<ResolvedArc> ResolveArc(const Point& from, const ArcSegment& arc);

// The same arc in degrees measured counter-clockwise on the screen (y growing upwards), the
// convention of platforms that take a start angle and a sweep of an ellipse's rectangle.
struct CounterClockwiseAngles {
    double StartDegrees = 0;
    double SweepDegrees = 0;
};
CounterClockwiseAngles ToCounterClockwiseDegrees(const ResolvedArc& arc);

// A path with its arcs resolved: each figure is a start and a run of lines and arcs.
struct ResolvedLine {
    Point From;
    Point To;
};
using ResolvedPiece = std::variant<ResolvedLine, ResolvedArc>;
struct ResolvedFigure {
    Point Start;
    std::vector<ResolvedPiece> Pieces;
    bool IsClosed = false;
};
struct ResolvedPath {
    std::vector<ResolvedFigure> Figures;
};

ResolvedPath ResolvePath(const PathShape& path);

// The smallest rectangle around the path's lines and arcs (empty when it has no point).
std::optional<Rect> GeometryBounds(const ResolvedPath& path);
// Whether p lies inside a figure by the even-odd rule (open figures count as closed).
bool FillContains(const ResolvedPath& path, const Point& p);
// Whether p lies within halfWidth of a line or arc of the path (closing sides included).
bool StrokeContains(const ResolvedPath& path, const Point& p, double halfWidth);

// The same tests for runs of points.
bool PolygonContains(const std::vector<Point>& points, const Point& p);
bool PolylineStrokeContains(const std::vector<Point>& points, const Point& p, double halfWidth, bool closed);

}  // namespace Tarnwell::Diagrams::Controls::Rendering
