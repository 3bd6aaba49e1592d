#include <gtest/gtest.h>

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

}  // namespace
}  // namespace Tarnwell::Diagrams::Controls::Rendering
