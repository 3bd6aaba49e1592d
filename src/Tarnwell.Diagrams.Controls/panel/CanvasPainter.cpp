#include "Tarnwell.Diagrams.Controls/panel/CanvasPainter.h"

#include <QImage>
#include <QList>
#include <QPen>
#include <QPolygonF>
#include <QStaticText>
#include <QTransform>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <variant>
#include <vector>

#include "Tarnwell.Diagrams.Controls/panel/PlatformText.h"

namespace Tarnwell::Diagrams::Controls::Platform {

namespace {

// What decides the pixels of a kept ellipse: its size and pens at the device's scale, and
// where within a device pixel its corner falls (in 65536ths of a pixel, far finer than the
// rasterizer rounds to, so that the picture's edges fall as the shape's own would).
struct PictureKey {
    double scaleX = 0, scaleY = 0, ratio = 0, width = 0, height = 0, penWidth = 0;
    quint64 pen = 0, brush = 0;
    int fractionX = 0, fractionY = 0;
    bool hasPen = false, hasBrush = false, antialiased = false;
    bool operator==(const PictureKey&) const = default;
};

struct PictureKeyHash {
    std::size_t operator()(const PictureKey& k) const {
        std::size_t h = 0;
        auto mix = [&h](std::uint64_t v) {
            h ^= std::hash<std::uint64_t>{}(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        };
        for (double d : {k.scaleX, k.scaleY, k.ratio, k.width, k.height, k.penWidth})
            mix(std::bit_cast<std::uint64_t>(d));
        mix(k.pen);
        mix(k.brush);
        mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.fractionX)) << 32 |
            static_cast<std::uint32_t>(k.fractionY));
        mix(static_cast<std::uint64_t>(k.hasPen) | static_cast<std::uint64_t>(k.hasBrush) << 1 |
            static_cast<std::uint64_t>(k.antialiased) << 2);
        return h;
    }
};

}  // namespace

struct PictureCache::Store {
    std::unordered_map<PictureKey, QImage, PictureKeyHash> pictures;
    std::size_t bytes = 0;
};

PictureCache::PictureCache() : store_(std::make_unique<Store>()) {}
PictureCache::~PictureCache() = default;
std::size_t PictureCache::Count() const { return store_->pictures.size(); }
std::size_t PictureCache::Bytes() const { return store_->bytes; }
void PictureCache::Clear() {
    store_->pictures.clear();
    store_->bytes = 0;
}

struct PictureAccess {
    static PictureCache::Store& Of(PictureCache& cache) { return *cache.store_; }
};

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

// Pictures are for small shapes: a larger one is drawn directly. Past the budget the cache
// starts again (a zoom that leaves its pictures behind).
constexpr int MaxPictureSide = 160;
constexpr std::size_t PictureBudget = std::size_t{8} << 20;
constexpr int FractionSteps = 1 << 16;

// The ellipse blitted from a picture of it that was drawn with the same pens at the same scale
// and offset within a device pixel; false when it must be drawn directly.
bool PaintKeptEllipse(QPainter& painter, const QRectF& rect, const QPen* pen, const QBrush* brush,
                      PictureCache& cache) {
    // Blending a picture once is blending its fill and outline in turn only when over.
    if (painter.viewTransformEnabled() || painter.opacity() != 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    // The key tells solid pens by colour and width only.
    if ((pen && pen->style() != Qt::SolidLine) || (brush && brush->style() != Qt::SolidPattern)) return false;
    const QTransform world = painter.worldTransform();
    if (world.type() > QTransform::TxScale) return false;
    const QPaintDevice* device = painter.device();
    const double ratio = device ? device->devicePixelRatio() : 1;
    const double sx = world.m11() * ratio, sy = world.m22() * ratio;
    if (!(sx > 0) || !(sy > 0) || !(ratio > 0)) return false;
    const double reach = pen ? pen->widthF() / 2 : 0;
    const QRectF outer = rect.adjusted(-reach, -reach, reach, reach);
    const double ox = (world.m11() * outer.x() + world.dx()) * ratio;
    const double oy = (world.m22() * outer.y() + world.dy()) * ratio;
    const double w = sx * outer.width(), h = sy * outer.height();
    if (!std::isfinite(ox) || !std::isfinite(oy) || !(w < MaxPictureSide) || !(h < MaxPictureSide)) return false;
    double ix = std::floor(ox), iy = std::floor(oy);
    int fx = static_cast<int>(std::lround((ox - ix) * FractionSteps));
    int fy = static_cast<int>(std::lround((oy - iy) * FractionSteps));
    if (fx == FractionSteps) {
        fx = 0;
        ix += 1;
    }
    if (fy == FractionSteps) {
        fy = 0;
        iy += 1;
    }
    // One pixel around the shape for its antialiased edge.
    ix -= 1;
    iy -= 1;
    if (std::abs(ix) > 1e9 || std::abs(iy) > 1e9) return false;
    PictureKey key;
    key.scaleX = sx;
    key.scaleY = sy;
    key.ratio = ratio;
    key.width = rect.width();
    key.height = rect.height();
    key.penWidth = pen ? pen->widthF() : 0;
    key.pen = pen ? static_cast<quint64>(pen->color().rgba64()) : 0;
    key.brush = brush ? static_cast<quint64>(brush->color().rgba64()) : 0;
    key.fractionX = fx;
    key.fractionY = fy;
    key.hasPen = pen != nullptr;
    key.hasBrush = brush != nullptr;
    key.antialiased = painter.testRenderHint(QPainter::Antialiasing);
    PictureCache::Store& store = PictureAccess::Of(cache);
    auto found = store.pictures.find(key);
    if (found == store.pictures.end()) {
        const double left = 1 + static_cast<double>(fx) / FractionSteps;
        const double top = 1 + static_cast<double>(fy) / FractionSteps;
        QImage picture(static_cast<int>(std::ceil(left + w)) + 1, static_cast<int>(std::ceil(top + h)) + 1,
                       QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull()) return false;
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        {
            QPainter p(&picture);
            p.setRenderHints(painter.renderHints());
            // In the picture's logical units, as the painter maps the rectangle but for whole pixels.
            p.setWorldTransform(QTransform(world.m11(), 0, 0, world.m22(), (left - sx * outer.x()) / ratio,
                                           (top - sy * outer.y()) / ratio));
            p.setPen(pen ? *pen : QPen(Qt::NoPen));
            p.setBrush(brush ? *brush : QBrush(Qt::NoBrush));
            p.drawEllipse(rect);
        }
        const std::size_t size = static_cast<std::size_t>(picture.sizeInBytes());
        if (store.bytes + size > PictureBudget) cache.Clear();
        store.bytes += size;
        found = store.pictures.emplace(key, std::move(picture)).first;
    }
    painter.setWorldTransform(QTransform());
    painter.drawImage(QPointF(ix / ratio, iy / ratio), found->second);
    painter.setWorldTransform(world);
    return true;
}

void PaintPrimitive(QPainter& painter, const CanvasElement& e, const QColor* colour, PictureCache* pictures) {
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
    const QPen outline = p.hasPen ? pen() : QPen(Qt::NoPen);
    const QBrush fill = p.hasBrush ? (colour ? QBrush(*colour) : p.brush) : QBrush(Qt::NoBrush);
    if (pictures && prim.Kept && std::holds_alternative<EllipseShape>(prim.Geometry) &&
        PaintKeptEllipse(painter, p.rect, p.hasPen ? &outline : nullptr, p.hasBrush ? &fill : nullptr, *pictures))
        return;
    painter.setPen(outline);
    painter.setBrush(fill);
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

void Paint(QPainter& painter, const Canvas& canvas, const Rect& area, const QColor* colour, PictureCache* pictures) {
    std::vector<const CanvasElement*> elements;
    canvas.ElementsIn(area, elements);
    for (const CanvasElement* e : elements) {
        if (const Canvas* child = e->Child()) {
            const CanvasTransform& t = child->Transform();
            painter.save();
            painter.translate(t.Dx, t.Dy);
            painter.scale(t.Scale, t.Scale);
            Paint(painter, *child, t.InverseMap(area), colour, pictures);
            painter.restore();
        } else {
            PaintPrimitive(painter, *e, colour, pictures);
        }
    }
}

}  // namespace

void PaintCanvas(QPainter& painter, const Canvas& canvas, const Rect& area, PictureCache* pictures) {
    Paint(painter, canvas, area, nullptr, pictures);
}

void PaintCanvasIn(QPainter& painter, const Canvas& canvas, const Rect& area, const QColor& colour) {
    Paint(painter, canvas, area, &colour, nullptr);
}

}  // namespace Tarnwell::Diagrams::Controls::Platform
