#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <memory>

#include "Tarnwell.Diagrams/primitives/Color.h"
#include "model/environments/Image.h"
#include "model/geometry/Point.h"
#include "model/geometry/Rect.h"

namespace Tarnwell::Diagrams::Controls {
class IDiagramNodeProvider;
}

// The retained drawing vocabulary of the diagram control: what node drawings put on a canvas.
// Nothing here knows the platform; the panel paints these and the pick hit-tests them.
namespace Tarnwell::Diagrams::Controls::Rendering {

using Geometric::Point;
using Geometric::Rect;
using Color = ::Tarnwell::Diagrams::Primitives::Color;

// A mitred join is cut where its point would reach further than this many half widths.
inline constexpr double MiterLimit = 10;

// An outline: centred on the shape's geometry, flat caps, mitred joins.
struct Pen {
    Color Brush;
    double Thickness = 1;
    // Dash and gap lengths in multiples of the thickness; empty for a solid line.
    std::vector<double> Dash;

    friend bool operator==(const Pen&, const Pen&) = default;
};

// A rectangle or an ellipse fills its control rectangle: its outline is drawn inside it (the
// geometry is the rectangle deflated by half the pen's thickness).
struct RectangleShape {
    Rect Bounds;
};
struct EllipseShape {
    Rect Bounds;
};
// An open run of straight segments; stroked only.
struct PolylineShape {
    std::vector<Point> Points;
};
// A closed run of straight segments; filled by the even-odd rule.
struct PolygonShape {
    std::vector<Point> Points;
};

struct LineSegment {
    Point To;
};
// A circular arc from the figure's current point to To. A radius too small to reach To is
// enlarged to half the chord. Clockwise is as seen on the screen, with y growing downwards.
struct ArcSegment {
    Point To;
    double Radius = 0;
    bool IsLargeArc = false;
    bool Clockwise = true;
};
using PathSegment = std::variant<LineSegment, ArcSegment>;
struct PathFigure {
    Point Start;
    std::vector<PathSegment> Segments;
    bool IsClosed = false;
};
// Figures of lines and arcs, filled by the even-odd rule.
struct PathShape {
    std::vector<PathFigure> Figures;
};

enum class TextAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Center, Bottom };

// A block of text placed inside Box: each line aligned across the box's width, the block as a
// whole placed across its height. Lines break only at line feeds. The font size is in pixels
// at a scale of 1. A text is hit anywhere in its box; it is drawn clipped to the box.
struct TextShape {
    Rect Box;
    std::string Text;
    std::string FontFamily;
    double FontSize = 12.5;
    Color Foreground{0, 0, 0, 1};
    TextAlignment Alignment = TextAlignment::Left;
    Rendering::VerticalAlignment VerticalAlignment = VerticalAlignment::Top;
};

// A picture from its encoded bytes (any format the platform reads), drawn scaled into Box, or
// at its own size (one pixel per unit) centred in Box when Natural. Outline and fill are
// ignored; it is hit anywhere in its box. Bytes that do not decode draw nothing.
struct ImageShape {
    Rect Box;
    std::shared_ptr<const Environments::Image> Picture;
    bool Natural = false;
};

// What a drawing shape shows: a drawing its maker keeps up to date and the platform painter
// knows how to paint (a chart's area). The canvas knows nothing of it but its identity.
class IDrawing {
public:
    virtual ~IDrawing() = default;
};

// A drawing painted into Box at its place in the drawing order. Outline and fill are ignored;
// it is hit anywhere in its box. A drawing the platform painter does not know draws nothing.
struct DrawingShape {
    Rect Box;
    std::shared_ptr<const IDrawing> Drawing;
};

using Geometry =
    std::variant<RectangleShape, EllipseShape, PolylineShape, PolygonShape, PathShape, TextShape, ImageShape, DrawingShape>;

// One retained drawing: a shape with its outline and fill (text ignores both), its canvas
// Z index and the provider that leads a hit back to its node. The provider is not owned: it
// outlives the drawing (a node's drawings are removed when it leaves the diagram).
struct Primitive {
    Rendering::Geometry Geometry;
    std::optional<Rendering::Pen> Pen;
    std::optional<Color> Fill;
    std::int32_t ZIndex = 0;
    const IDiagramNodeProvider* Provider = nullptr;
    // A small ellipse drawn many times over (a valve, a cloud): a painter with a picture cache
    // may blit a picture of it drawn once for its size, pens and place within a device pixel.
    bool Kept = false;
};

}  // namespace Tarnwell::Diagrams::Controls::Rendering
