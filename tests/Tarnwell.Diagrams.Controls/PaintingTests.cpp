#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "Tarnwell.Diagrams.Controls/panel/CanvasPainter.h"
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

}  // namespace
}  // namespace Tarnwell::Diagrams::Controls::Rendering
