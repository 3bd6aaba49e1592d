#include "Tarnwell.Diagrams.Controls/panel/CanvasPainter.h"

#include <QImage>
#include <QList>
#include <QPen>
#include <QPolygonF>
#include <QStaticText>
#include <cmath>
#include <limits>
#include <memory>
#include <variant>
#include <vector>

#include "Tarnwell.Diagrams.Controls/panel/PlatformText.h"

namespace Tarnwell::Diagrams::Controls::Platform {

namespace {

using namespace Rendering;

// What the painter made of one primitive, kept with it until it changes.
struct Prepared {
    bool hasPen = false;
    bool hasBrush = false;
    QPen pen;
    QBrush brush;
    QRectF rect;
    bool drawable = true;
    // A rectangle with a solid outline is painted as filled rectangles: its fill and the four
    // sides of its outline. The platform fills rectangles far faster than it strokes them.
    bool asFills = false;
    QColor penColor;
    QRectF sides[4];
    QPolygonF polygon;
    QPainterPath path;
    // Image: the decoded picture, and its copy scaled to the device size it was last drawn at.
    QImage image;
    QImage scaled;
    bool decoded = false;
    // Text: one static text per line with its top-left corner; clipped when it overflows.
    QFont font;
    std::vector<std::pair<QStaticText, QPointF>> lines;
    bool clip = false;
};

bool Finite(double x) { return std::isfinite(x); }

// A dash pattern the platform can draw: positive entries in pairs; anything else is solid.
QList<qreal> DashPattern(const std::vector<double>& dash) {
    QList<qreal> out;
    double sum = 0;
    for (double d : dash) {
        double v = Finite(d) && d > 0 ? d : 0;
        out.push_back(v);
        sum += v;
    }
    if (!(sum > 0) || !Finite(sum)) return {};
    if (out.size() % 2 != 0) out.append(QList<qreal>(out));
    return out;
}

QPolygonF ToPolygon(const std::vector<Point>& points) {
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const Point& p : points) poly.append(QPointF(p.X, p.Y));
    return poly;
}

void PrepareText(Prepared& out, const TextShape& t) {
    out.font = ToPlatformFont(t.FontFamily, t.FontSize);
    TextLayout layout = LayOut(QString::fromStdString(t.Text), out.font);
    const Rect& box = t.Box;
    double top = box.Y;
    if (t.VerticalAlignment == VerticalAlignment::Center) top += (box.Height - layout.Height) / 2;
    else if (t.VerticalAlignment == VerticalAlignment::Bottom) top += box.Height - layout.Height;
    for (std::size_t i = 0; i < layout.Lines.size(); ++i) {
        if (layout.Lines[i].isEmpty()) continue;
        double x = box.X;
        if (t.Alignment == TextAlignment::Center) x += (box.Width - layout.Widths[i]) / 2;
        else if (t.Alignment == TextAlignment::Right) x += box.Width - layout.Widths[i];
        QStaticText line(layout.Lines[i]);
        line.setTextFormat(Qt::PlainText);
        line.setPerformanceHint(QStaticText::AggressiveCaching);
        out.lines.emplace_back(std::move(line), QPointF(x, top + static_cast<double>(i) * layout.LineSpacing));
    }
    constexpr double slack = 0.01;
    out.clip = layout.Width > box.Width + slack || layout.Height > box.Height + slack;
    out.pen = QPen(ToQColor(t.Foreground));
    out.pen.setMiterLimit(Rendering::MiterLimit / 2);
    out.hasPen = true;
}

std::shared_ptr<Prepared> Prepare(const Primitive& p) {
    auto out = std::make_shared<Prepared>();
    double thickness = p.Pen ? p.Pen->Thickness : 0;
    // A zero width would be the platform's hairline; an outline that thin draws nothing here.
    if (p.Pen && Finite(thickness) && thickness > 0) {
        out->hasPen = true;
        out->pen = QPen(QBrush(ToQColor(p.Pen->Brush)), thickness, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        // Sharp joins such as arrowhead tips stay whole; the platform counts in whole widths.
        out->pen.setMiterLimit(Rendering::MiterLimit / 2);
        QList<qreal> dash = DashPattern(p.Pen->Dash);
        if (!dash.isEmpty()) out->pen.setDashPattern(dash);
    } else {
        thickness = 0;
    }
    if (p.Fill) {
        out->hasBrush = true;
        out->brush = QBrush(ToQColor(*p.Fill));
    }
    std::visit(
        [&](const auto& g) {
            using G = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<G, RectangleShape> || std::is_same_v<G, EllipseShape>) {
                double h = thickness / 2;
                const Rect& r = g.Bounds;
                out->rect = QRectF(r.X + h, r.Y + h, r.Width - thickness, r.Height - thickness);
                out->drawable = out->rect.width() >= 0 && out->rect.height() >= 0;
                if constexpr (std::is_same_v<G, RectangleShape>) {
                    if (out->hasPen && out->pen.style() == Qt::SolidLine && out->drawable) {
                        double t = thickness;
                        out->asFills = true;
                        out->penColor = out->pen.color();
                        out->sides[0] = QRectF(r.X, r.Y, r.Width, t);
                        out->sides[1] = QRectF(r.X, r.Y + r.Height - t, r.Width, t);
                        out->sides[2] = QRectF(r.X, r.Y + t, t, r.Height - 2 * t);
                        out->sides[3] = QRectF(r.X + r.Width - t, r.Y + t, t, r.Height - 2 * t);
                    }
                }
            } else if constexpr (std::is_same_v<G, PolylineShape> || std::is_same_v<G, PolygonShape>) {
                out->polygon = ToPolygon(g.Points);
            } else if constexpr (std::is_same_v<G, TextShape>) {
                PrepareText(*out, g);
            }
        },
        p.Geometry);
    return out;
}

// Decoded once; rescaled only when the device size changes (a new zoom), so that a picture is
// drawn pixel for pixel.
void PaintImage(QPainter& painter, Prepared& p, const ImageShape& shape) {
    if (!p.decoded) {
        p.decoded = true;
        if (shape.Picture && !shape.Picture->Bytes.empty() &&
            shape.Picture->Bytes.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max()))
            p.image = QImage::fromData(shape.Picture->Bytes.data(), static_cast<int>(shape.Picture->Bytes.size()));
    }
    if (p.image.isNull()) return;
    const Rect& b = shape.Box;
    QRectF target(b.X, b.Y, b.Width, b.Height);
    if (shape.Natural) {
        QSizeF size = p.image.size();
        target = QRectF(b.X + (b.Width - size.width()) / 2, b.Y + (b.Height - size.height()) / 2, size.width(),
                        size.height());
    }
    QRectF device = painter.transform().mapRect(target);
    QSize pixels(static_cast<int>(std::lround(device.width())), static_cast<int>(std::lround(device.height())));
    if (pixels.width() <= 0 || pixels.height() <= 0) return;
    // Far larger than any screen: let the platform scale on the fly instead of keeping a copy.
    constexpr int MaxCached = 8192;
    if (pixels.width() > MaxCached || pixels.height() > MaxCached) {
        painter.drawImage(target, p.image);
        return;
    }
    if (p.scaled.size() != pixels)
        p.scaled = p.image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(target, p.scaled);
}

void PaintPrimitive(QPainter& painter, const CanvasElement& e, const QColor* colour) {
    auto& cache = e.PlatformCache();
    if (!cache) {
        auto prepared = Prepare(*e.Primitive());
        if (const ResolvedPath* path = e.Path()) {
            prepared->path = ToPainterPath(*path);
        }
        cache = prepared;
    }
    Prepared& p = *static_cast<Prepared*>(cache.get());
    if (!p.drawable) return;
    const Primitive& prim = *e.Primitive();
    auto pen = [&] {
        if (!colour) return p.pen;
        QPen recoloured = p.pen;
        recoloured.setColor(*colour);
        return recoloured;
    };
    if (const auto* picture = std::get_if<ImageShape>(&prim.Geometry)) {
        PaintImage(painter, p, *picture);
        return;
    }
    if (const auto* drawing = std::get_if<DrawingShape>(&prim.Geometry)) {
        // A drawing has no outline to recolour: a selection shows around it instead.
        if (colour) return;
        if (const auto* painted = dynamic_cast<const IPaintedDrawing*>(drawing->Drawing.get())) {
            painter.save();
            painted->Paint(painter, drawing->Box);
            painter.restore();
        }
        return;
    }
    if (const auto* text = std::get_if<TextShape>(&prim.Geometry)) {
        if (p.lines.empty()) return;
        painter.setFont(p.font);
        painter.setPen(pen());
        if (p.clip) {
            painter.save();
            painter.setClipRect(QRectF(text->Box.X, text->Box.Y, text->Box.Width, text->Box.Height), Qt::IntersectClip);
        }
        for (const auto& [line, at] : p.lines) painter.drawStaticText(at, line);
        if (p.clip) painter.restore();
        return;
    }
    if (!p.hasPen && !p.hasBrush) return;
    if (p.asFills) {
        if (p.hasBrush) painter.fillRect(p.rect, colour ? QBrush(*colour) : p.brush);
        for (const QRectF& side : p.sides)
            if (side.width() > 0 && side.height() > 0) painter.fillRect(side, colour ? *colour : p.penColor);
        return;
    }
    painter.setPen(p.hasPen ? pen() : QPen(Qt::NoPen));
    painter.setBrush(p.hasBrush ? (colour ? QBrush(*colour) : p.brush) : QBrush(Qt::NoBrush));
    std::visit(
        [&](const auto& g) {
            using G = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<G, RectangleShape>) {
                painter.drawRect(p.rect);
            } else if constexpr (std::is_same_v<G, EllipseShape>) {
                painter.drawEllipse(p.rect);
            } else if constexpr (std::is_same_v<G, PolylineShape>) {
                if (p.hasPen) painter.drawPolyline(p.polygon);
            } else if constexpr (std::is_same_v<G, PolygonShape>) {
                painter.drawPolygon(p.polygon, Qt::OddEvenFill);
            } else if constexpr (std::is_same_v<G, PathShape>) {
                painter.drawPath(p.path);
            }
        },
        prim.Geometry);
}

}  // namespace

QColor ToQColor(const Diagrams::Primitives::Color& c) { return ToQColor(Primitives::ColorModule::ToPlatformColor(c)); }

QPainterPath ToPainterPath(const ResolvedPath& path) {
    QPainterPath out;
    out.setFillRule(Qt::OddEvenFill);
    for (const ResolvedFigure& f : path.Figures) {
        bool first = true;
        for (const ResolvedPiece& piece : f.Pieces) {
            if (const auto* line = std::get_if<ResolvedLine>(&piece)) {
                if (first) out.moveTo(f.Start.X, f.Start.Y);
                first = false;
                out.lineTo(line->To.X, line->To.Y);
                continue;
            }
            const auto& a = std::get<ResolvedArc>(piece);
            CounterClockwiseAngles angles = ToCounterClockwiseDegrees(a);
            QRectF circle(a.Center.X - a.Radius, a.Center.Y - a.Radius, 2 * a.Radius, 2 * a.Radius);
            // Starting on the circle itself: a move to the given start would leave a tiny
            // backwards line before the arc, and its join would draw a spike.
            if (first) out.arcMoveTo(circle, angles.StartDegrees);
            first = false;
            out.arcTo(circle, angles.StartDegrees, angles.SweepDegrees);
        }
        if (first) out.moveTo(f.Start.X, f.Start.Y);
        if (f.IsClosed) out.closeSubpath();
    }
    return out;
}

namespace {

void Paint(QPainter& painter, const Canvas& canvas, const Rect& area, const QColor* colour) {
    std::vector<const CanvasElement*> elements;
    canvas.ElementsIn(area, elements);
    for (const CanvasElement* e : elements) {
        if (const Canvas* child = e->Child()) {
            const CanvasTransform& t = child->Transform();
            painter.save();
            painter.translate(t.Dx, t.Dy);
            painter.scale(t.Scale, t.Scale);
            Paint(painter, *child, t.InverseMap(area), colour);
            painter.restore();
        } else {
            PaintPrimitive(painter, *e, colour);
        }
    }
}

}  // namespace

void PaintCanvas(QPainter& painter, const Canvas& canvas, const Rect& area) { Paint(painter, canvas, area, nullptr); }

void PaintCanvasIn(QPainter& painter, const Canvas& canvas, const Rect& area, const QColor& colour) {
    Paint(painter, canvas, area, &colour);
}

}  // namespace Tarnwell::Diagrams::Controls::Platform
