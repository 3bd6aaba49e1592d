#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "Tarnwell.Diagrams.Controls/panel/CanvasPainter.h"
#include "Tarnwell.Diagrams.Controls/panel/PlatformText.h"
#include "Tarnwell.Diagrams.Controls/rendering/Canvas.h"

namespace Tarnwell::Diagrams::Controls::Rendering {
namespace {

// Paints the canvas on a white 200 x 100 image at scale 1.
QImage Paint(const Canvas& canvas) {
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Platform::PaintCanvas(painter, canvas, {0, 0, 200, 100});
    return image;
}

bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// A narrow arrowhead pointing right with its tip at (100, 50), stroked 4 wide: the mitred
// tip reaches (w/2)/sin(11.3°) ≈ 10 units past the vertex, as the arrows place their heads.
TEST(Painting, AMitredArrowheadTipIsDrawnWhole) {
    auto canvas = Canvas::Create();
    Primitive head;
    head.Geometry = PolygonShape{{{100, 50}, {80, 46}, {80, 54}}};
    head.Fill = Color{0, 0, 0, 1};
    head.Pen = Pen{Color{0, 0, 0, 1}, 4, {}};
    canvas->Add(head);
    QImage image = Paint(*canvas);
    EXPECT_TRUE(Dark(image, 101, 50));
    EXPECT_TRUE(Dark(image, 107, 50)) << "the tip is cut short";
    EXPECT_FALSE(Dark(image, 113, 50));
    // The repaint area covers the whole tip.
    ElementId id = canvas->LastElement();
    ASSERT_TRUE(id);
    std::vector<const CanvasElement*> found;
    canvas->ElementsIn({109, 49, 2, 2}, found);
    EXPECT_EQ(found.size(), 1u);
}

// A figure that begins with an arc starts on the circle: no line runs from the given start
// back to the arc's computed start, whatever came before the arc.
TEST(Painting, AnArcFigureHasNoBackwardsSegment) {
    struct Case {
        const char* name;
        PathFigure figure;
        int firstCurve;
    };
    const Case cases[] = {
        {"arc first", {{0, 50}, {ArcSegment{{100, 50}, 50, false, true}}, false}, 1},
        {"arc first, closed", {{0, 50}, {ArcSegment{{100, 50}, 60, false, false}, LineSegment{{50, 90}}}, true}, 1},
        {"line then arc", {{0, 50}, {LineSegment{{20, 50}}, ArcSegment{{100, 50}, 40, false, true}}, false}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathShape shape{{c.figure}};
        QPainterPath path = Platform::ToPainterPath(ResolvePath(shape));
        ASSERT_GT(path.elementCount(), c.firstCurve);
        EXPECT_TRUE(path.elementAt(0).isMoveTo());
        for (int i = 1; i < c.firstCurve; ++i) EXPECT_TRUE(path.elementAt(i).isLineTo());
        EXPECT_TRUE(path.elementAt(c.firstCurve).isCurveTo()) << "element " << c.firstCurve << " is not the arc";
        QPointF start = path.elementAt(0);
        EXPECT_NEAR(start.x(), c.figure.Start.X, 0.02);
        EXPECT_NEAR(start.y(), c.figure.Start.Y, 0.02);
    }
}

std::shared_ptr<const Environments::Image> Png(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    auto out = std::make_shared<Environments::Image>();
    out->Bytes.assign(bytes.begin(), bytes.end());
    return out;
}

// A 4 x 2 picture, red on its left half and blue on its right, drawn into a 40 x 20 box: the
// halves land in the box's halves at every zoom; at its own size it sits in the middle; bytes
// that are no picture draw nothing.
TEST(Painting, PicturesAreDrawnIntoTheirRectangle) {
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x) picture.setPixel(x, y, qRgb(0, 0, 255));
    struct Case {
        const char* name;
        ImageShape shape;
        double scale;
        QPoint red, blue, outside;
    };
    auto image = Png(picture);
    const Case cases[] = {
        {"scaled", {{20, 30, 40, 20}, image, false}, 1, {25, 40}, {55, 40}, {65, 40}},
        {"scaled, zoomed in", {{20, 30, 40, 20}, image, false}, 2, {50, 80}, {110, 80}, {130, 80}},
        {"scaled, zoomed out", {{20, 30, 40, 20}, image, false}, 0.5, {12, 20}, {27, 20}, {35, 20}},
        {"its own size", {{20, 30, 40, 20}, image, true}, 1, {39, 40}, {41, 40}, {36, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto canvas = Canvas::Create();
        Primitive p;
        p.Geometry = c.shape;
        canvas->Add(p);
        QImage out(200, 100, QImage::Format_ARGB32);
        out.fill(Qt::white);
        {
            QPainter painter(&out);
            painter.scale(c.scale, c.scale);
            Platform::PaintCanvas(painter, *canvas, {0, 0, 400, 200});
        }
        EXPECT_EQ(out.pixel(c.red), qRgb(255, 0, 0));
        EXPECT_EQ(out.pixel(c.blue), qRgb(0, 0, 255));
        EXPECT_EQ(out.pixel(c.outside), qRgb(255, 255, 255));
    }
    auto broken = std::make_shared<Environments::Image>();
    broken->Bytes = {0x89, 'P', 'N', 'G', 1, 2, 3};
    auto canvas = Canvas::Create();
    Primitive p;
    p.Geometry = ImageShape{{20, 30, 40, 20}, broken, false};
    canvas->Add(p);
    QImage out = Paint(*canvas);
    EXPECT_EQ(out.pixel(40, 40), qRgb(255, 255, 255));
}

// What the painter makes of outlined and filled shapes is exactly what the platform's own drawing
// calls make with the pens the shapes ask for (flat caps, mitred joins, the outline inside an
// ellipse's rectangle), at every zoom and pixel ratio, painted again at a zoom seen before or
// not, and in the selection colour: a painter that keeps geometry of its own must not move a pixel.
TEST(Painting, OutlinesDrawWhatThePlatformDraws) {
    const Color blue{0, 0, 1, 1}, cream{1, 1, 0.8, 1}, selection{1, 0, 0, 1};
    const QPainterPath arc = Platform::ToPainterPath(ResolvePath(
        PathShape{{{{150, 60}, {ArcSegment{{190, 60}, 20, false, true}, LineSegment{{185, 80}}}, false}}}));
    // A weight of 0 is no outline.
    struct Shape {
        Geometry geometry;
        double weight;
        bool filled;
    };
    const Shape shapes[] = {
        {EllipseShape{{10, 10, 29, 29}}, 2, true},
        {EllipseShape{{50, 10, 40, 25}}, 3, false},
        {EllipseShape{{100, 10, 20, 20}}, 1, true},
        {EllipseShape{{130, 10, 25, 18}}, 0, true},
        {PolygonShape{{{10, 60}, {50, 64}, {30, 90}, {12, 82}}}, 3, true},
        {PolylineShape{{{60, 60}, {100, 62}, {80, 95}}}, 2, false},
        {PolylineShape{{{110, 60}, {140, 90}}}, 1.5, false},
        {PathShape{{{{150, 60}, {ArcSegment{{190, 60}, 20, false, true}, LineSegment{{185, 80}}}, false}}}, 2, true},
    };
    auto canvas = Canvas::Create();
    for (const Shape& s : shapes) {
        Primitive p;
        p.Geometry = s.geometry;
        if (s.weight > 0) p.Pen = Pen{blue, s.weight, {}};
        if (s.filled) p.Fill = cream;
        canvas->Add(p);
    }
    // The same shapes through the platform's calls, with the pens the painter makes.
    auto reference = [&](QPainter& painter, const Color* recolour) {
        for (const Shape& s : shapes) {
            QPen pen(QBrush(Platform::ToQColor(recolour ? *recolour : blue)), s.weight, Qt::SolidLine, Qt::FlatCap,
                     Qt::MiterJoin);
            pen.setMiterLimit(MiterLimit / 2);
            painter.setPen(s.weight > 0 ? pen : QPen(Qt::NoPen));
            painter.setBrush(s.filled ? QBrush(Platform::ToQColor(recolour ? *recolour : cream)) : QBrush(Qt::NoBrush));
            if (const auto* e = std::get_if<EllipseShape>(&s.geometry)) {
                const double h = s.weight / 2;
                painter.drawEllipse(QRectF(e->Bounds.X + h, e->Bounds.Y + h, e->Bounds.Width - s.weight,
                                           e->Bounds.Height - s.weight));
            } else if (const auto* g = std::get_if<PolygonShape>(&s.geometry)) {
                QPolygonF polygon;
                for (const Point& q : g->Points) polygon << QPointF(q.X, q.Y);
                painter.drawPolygon(polygon, Qt::OddEvenFill);
            } else if (const auto* l = std::get_if<PolylineShape>(&s.geometry)) {
                QPolygonF polyline;
                for (const Point& q : l->Points) polyline << QPointF(q.X, q.Y);
                painter.drawPolyline(polyline);
            } else {
                painter.drawPath(arc);
            }
        }
    };
    auto draw = [](double ratio, double scale, const std::function<void(QPainter&)>& f) {
        QImage image(static_cast<int>(200 * ratio * scale) + 8, static_cast<int>(100 * ratio * scale) + 8,
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(0.3, 0.7);
        painter.scale(scale, scale);
        f(painter);
        painter.end();
        return image;
    };
    const QColor recoloured = Platform::ToQColor(selection);
    for (double ratio : {1.0, 2.0}) {
        for (double scale : {1.0, 0.35, 0.6, 0.9, 1.25, 1.5, 1.8, 2.0, 4.0, 1.0}) {
            SCOPED_TRACE(testing::Message() << "pixel ratio " << ratio << ", zoom " << scale);
            const Rect all{0, 0, 200, 100};
            QImage kept = draw(ratio, scale, [&](QPainter& p) { Platform::PaintCanvas(p, *canvas, all); });
            EXPECT_EQ(kept, draw(ratio, scale, [&](QPainter& p) { reference(p, nullptr); }));
            QImage selected = draw(ratio, scale, [&](QPainter& p) { Platform::PaintCanvasIn(p, *canvas, all, recoloured); });
            EXPECT_EQ(selected, draw(ratio, scale, [&](QPainter& p) { reference(p, &selection); }));
        }
    }
}

// The largest difference of any channel between two images of one size.
int Difference(const QImage& a, const QImage& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

// Kept ellipses blitted from the cache's pictures land where the ellipses themselves would
// draw, at every zoom, pixel ratio and offset within a pixel, differing only by the rounding of
// blending an antialiased edge twice; alike ellipses share one picture; a moved, resized or
// recoloured one is drawn anew; and an ellipse not kept is drawn as before.
TEST(Painting, KeptEllipsesDrawAsThemselves) {
    const Color blue{0, 0, 1, 1}, white{1, 1, 1, 1}, red{1, 0, 0, 1};
    auto ellipse = [](Rect bounds, Color pen, double weight, std::optional<Color> fill, bool kept) {
        Primitive p;
        p.Geometry = EllipseShape{bounds};
        if (weight > 0) p.Pen = Pen{pen, weight, {}};
        p.Fill = fill;
        p.Kept = kept;
        return p;
    };
    auto draw = [](double ratio, double scale, QPointF shift, const Canvas& canvas, Platform::PictureCache* cache) {
        QImage image(static_cast<int>(220 * ratio * scale) + 8, static_cast<int>(100 * ratio * scale) + 8,
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(QColor(225, 238, 250));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(shift);
        painter.scale(scale, scale);
        Platform::PaintCanvas(painter, canvas, {0, 0, 220, 100}, cache);
        return image;
    };
    // Valves and clouds in a row 30 apart, another size, a thick outline, an outline alone.
    auto canvas = Canvas::Create();
    std::vector<ElementId> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(canvas->Add(ellipse({10.0 + 30 * i, 10, 25, 25}, blue, 2, white, true)));
    canvas->Add(ellipse({10, 50, 40, 22}, blue, 4, white, true));
    canvas->Add(ellipse({70, 50, 18, 30}, red, 1, std::nullopt, true));
    canvas->Add(ellipse({110, 50, 20, 20}, blue, 0, red, true));
    for (double ratio : {1.0, 2.0}) {
        for (double scale : {1.0, 0.35, 0.6, 1.25, 2.0, 1.0}) {
            for (QPointF shift : {QPointF(0, 0), QPointF(0.3, 0.7), QPointF(-0.55, 0.125)}) {
                SCOPED_TRACE(testing::Message() << "pixel ratio " << ratio << ", zoom " << scale << ", shift "
                                                << shift.x() << ", " << shift.y());
                Platform::PictureCache cache;
                const QImage direct = draw(ratio, scale, shift, *canvas, nullptr);
                const QImage kept = draw(ratio, scale, shift, *canvas, &cache);
                EXPECT_LE(Difference(direct, kept), 8);
                // At a zoom whose 30 units are whole device pixels the row shares one picture.
                if ((scale == 1 || scale == 2) && scale * ratio < 4) {
                    EXPECT_EQ(cache.Count(), 4u);
                }
                EXPECT_EQ(draw(ratio, scale, shift, *canvas, &cache), kept);
            }
        }
    }
    Platform::PictureCache cache;
    draw(1, 1, {}, *canvas, &cache);
    canvas->Remove(ids[0]);
    canvas->Remove(ids[1]);
    canvas->Remove(ids[2]);
    canvas->Add(ellipse({12.5, 11, 25, 25}, blue, 2, white, true));
    canvas->Add(ellipse({40, 10, 30, 26}, blue, 2, white, true));
    canvas->Add(ellipse({70, 10, 25, 25}, red, 2, white, true));
    EXPECT_LE(Difference(draw(1, 1, {}, *canvas, nullptr), draw(1, 1, {}, *canvas, &cache)), 8);
    // Not kept: the platform's own drawing, to the byte, cache or not.
    auto plain = Canvas::Create();
    plain->Add(ellipse({10, 10, 25, 25}, blue, 2, white, false));
    Platform::PictureCache unused;
    EXPECT_EQ(draw(1, 0.35, {0.3, 0.7}, *plain, &unused), draw(1, 0.35, {0.3, 0.7}, *plain, nullptr));
    EXPECT_EQ(unused.Count(), 0u);
}

// However many sizes are drawn, the pictures stay within the cache's memory budget.
TEST(Painting, KeptPicturesStayWithinTheirBudget) {
    auto canvas = Canvas::Create();
    for (int i = 0; i < 400; ++i) {
        Primitive p;
        p.Geometry = EllipseShape{{5.0 + (i % 20) * 50, 5.0 + (i / 20) * 50, 20.0 + i * 0.1, 40}};
        p.Pen = Pen{{0, 0, 1, 1}, 2, {}};
        p.Kept = true;
        canvas->Add(p);
    }
    Platform::PictureCache cache;
    QImage image(1000, 1000, QImage::Format_ARGB32_Premultiplied);
    for (double scale : {1.0, 2.0, 3.0}) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        Platform::PaintCanvas(painter, *canvas, {0, 0, 1000, 1000}, &cache);
    }
    EXPECT_GT(cache.Count(), 0u);
    EXPECT_LE(cache.Bytes(), std::size_t{8} << 20);
}

// The measure keeps the metrics of the font it used last: texts measured in turn in other families
// and sizes, and back again, measure as a font made afresh for each lays them out.
TEST(Painting, TheTextMeasureFollowsEveryChangeOfFont) {
    struct Case {
        std::string text, family;
        double size;
    };
    const std::vector<Case> cases = {
        {"a0", "Inter", 12},         {"a0", "Inter", 24},           {"a1", "Inter", 24},       {"a1", "Inter", 12},
        {"two\nlines", "Inter", 12}, {"crlf\r\nend", "Inter", 9.5}, {"Wide", "Monospace", 12}, {"Wide", "Inter", 12},
        {"Wide", "Monospace", 12},   {"a2", "Inter", -0.0},         {"a2", "Inter", 0.0},      {"a3", "Inter", 12},
        {"", "Inter", 12},           {"cr\r", "Inter", 12},         {"\n", "Inter", 12},
    };
    Platform::PlatformTextMeasure measure;
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            const Platform::TextLayout fresh =
                Platform::LayOut(QString::fromStdString(c.text), Platform::ToPlatformFont(c.family, c.size));
            const Geometric::Size got = measure.Measure(c.text, c.family, c.size);
            EXPECT_EQ(got.Width, fresh.Width) << c.text << " " << c.family << " " << c.size;
            EXPECT_EQ(got.Height, fresh.Height) << c.text << " " << c.family << " " << c.size;
        }
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Controls::Rendering
