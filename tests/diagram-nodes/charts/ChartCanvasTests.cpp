#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QWheelEvent>
#include <cstdlib>
#include <string>

#include "diagram-nodes/charts/ChartCanvasTesting.h"

// The chart area as part of the drawing: where it lies at each zoom, what covers it and what it
// covers, how sharply and how often it is painted, and its scroll bars.
namespace Tarnwell::Testing {
namespace {

using namespace ChartCanvas;
namespace Prim = Diagrams::Primitives;

bool Near(QRgb a, QRgb b, int tolerance = 24) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}
std::string Hex(QRgb c) { return QString::number(c & 0xFFFFFFu, 16).toStdString(); }

const QRgb White = qRgb(255, 255, 255);
const QRgb Background = qRgb(227, 240, 251);
const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 128, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb Magenta = qRgb(255, 0, 255);

// A chart image of w x h whose plot has a magenta background and nothing else.
P::PanelContent PlainPicture(std::int32_t w, std::int32_t h) {
    auto plot = std::make_shared<P::PlotModel>();
    plot->Background = P::Color{0xFFFF00FFu};
    return {{P::ImageBlock{nullptr, w, h, P::HorizontalAlignment::Left, plot}}};
}

TEST(ChartCanvasTest, TheAreaCoversTheSamePartOfTheDrawingAtEveryZoomUnderTheNodesAboveItAndOverThoseBelow) {
    ShownChart s;
    auto chart = s.Chart(100, 50);
    // Both boxes straddle the area's right edge at x = 600.
    auto below = s.Box(1, {560, 200, 100, 40}, Prim::Color{1, 0, 0, 1});
    auto above = s.Box(5, {560, 300, 100, 40}, Prim::Color{0, 128.0 / 255, 0, 1});
    ShownChart::Fill(*chart, PlainPicture(200, 100));
    struct Probe {
        Point at;
        QRgb colour;
        const char* what;
    };
    using Group = std::pair<Point, std::vector<Probe>>;
    const Group groups[] = {
        {{560, 250},
         {{{540, 250}, White, "the area"},
          {{580, 220}, White, "the area over the box below"},
          {{640, 220}, Red, "the box below, beside the chart"},
          {{580, 320}, Green, "the box above, over the area"},
          {{640, 320}, Green, "the box above, beside the chart"},
          {{610, 260}, Background, "the diagram right of the area"}}},
        {{590, 60},
         {{{590, 61}, White, "the area just under the header"},
          {{590, 53}, Blue, "the header"},
          {{590, 44}, Background, "the diagram above the chart"}}},
        {{590, 420},
         {{{590, 427}, White, "the area just above its bottom"},
          {{590, 435}, Background, "the diagram under the area"}}},
        {{200, 107},
         {{{200, 107}, Magenta, "the middle of the chart image"},
          {{320, 107}, White, "the area right of the image"},
          {{200, 170}, White, "the area under the image"},
          {{95, 107}, Background, "the diagram left of the area"}}},
    };
    for (double scale : {0.35, 1.0, 3.0}) {
        for (const auto& [centre, probes] : groups) {
            s.View(scale, centre);
            const QImage image = s.Grab();
            for (const Probe& p : probes) {
                const QPointF v = s.ViewportPoint(p.at);
                ASSERT_TRUE(image.rect().contains(v.toPoint())) << p.what << " at " << scale;
                const QRgb seen = ShownChart::At(image, v);
                EXPECT_TRUE(Near(seen, p.colour)) << p.what << " at " << scale << ": " << Hex(seen);
            }
        }
    }
}

TEST(ChartCanvasTest, TheAreaIsPaintedAtTheDevicesResolutionAndOnlyWhenItsContentOrTheZoomChanges) {
    ShownChart s;
    auto chart = s.Chart(100, 50);
    ShownChart::Fill(*chart, PlainPicture(200, 100));
    auto drawing = Diagrams::Charts::View::DrawingOf(*chart->ChartPanel());
    ASSERT_NE(drawing, nullptr);
    s.View(1, {350, 240});
    s.Grab();
    EXPECT_EQ(drawing->PictureSize(), QSize(500, 373));
    const int once = drawing->Renders();
    EXPECT_GE(once, 1);
    s.Grab();
    s.editor->SetVisibleDiagramCenter({360, 250});
    s.Grab();
    chart->SetSelected(true);
    s.Grab();
    EXPECT_EQ(drawing->Renders(), once) << "repainted without a change";

    // At two device pixels a unit the picture has twice the pixels, and the area's edge, where
    // the image starts, is a step from the diagram to magenta between two device pixels.
    QImage sharp(s.editor->viewport()->size() * 2, QImage::Format_RGB32);
    sharp.setDevicePixelRatio(2);
    s.editor->viewport()->render(&sharp);
    EXPECT_EQ(drawing->PictureSize(), QSize(1000, 746));
    EXPECT_EQ(drawing->Renders(), once + 1);
    const QPointF left = s.ViewportPoint({100, 107});
    const int column = static_cast<int>(std::lround(left.x() * 2)), row = static_cast<int>(left.y() * 2);
    EXPECT_EQ(sharp.pixel(column - 1, row) & 0xFFFFFFu, Background & 0xFFFFFFu);
    EXPECT_EQ(sharp.pixel(column, row) & 0xFFFFFFu, Magenta & 0xFFFFFFu);

    s.View(1.25, {350, 240});
    s.Grab();
    EXPECT_EQ(drawing->PictureSize(), QSize(625, 467));
    const int zoomed = drawing->Renders();
    EXPECT_EQ(zoomed, once + 2);
    ShownChart::Fill(*chart, PlainPicture(150, 100));
    s.Grab();
    EXPECT_EQ(drawing->Renders(), zoomed + 1);
    // Deep in, the content is painted straight onto the device.
    s.View(6, {350, 240});
    s.Grab();
    EXPECT_TRUE(drawing->PictureSize().isEmpty());
}

// A table of 60 lines of 200 characters in the area, over three more boxes below it.
P::PanelContent WideTables() {
    std::string table;
    for (int line = 0; line < 60; ++line) {
        table += std::to_string(line);
        for (int c = 0; c < 40; ++c) table += ",12.5";
        table += '\n';
    }
    P::PanelContent content;
    content.Controls.push_back(P::TextBlock{"Table", 700, P::HorizontalAlignment::Center, {0, 20, 0, 10}});
    for (int run = 0; run < 4; ++run) content.Controls.push_back(P::TextBox{table, 450, 200, P::HorizontalAlignment::Left, {10, 0, 0, 0}});
    return content;
}

TEST(ChartCanvasTest, AWideTableScrollsInsideItsBoxAndTallContentInsideTheArea) {
    ShownChart s;
    auto chart = s.Chart(100, 50);
    ShownChart::Fill(*chart, WideTables());
    auto drawing = Diagrams::Charts::View::DrawingOf(*chart->ChartPanel());
    const Rect box = chart->ChartHostBounds();
    auto scrollers = [&] { return drawing->Layout(box).Scrollers(); };
    ASSERT_EQ(scrollers().size(), 5u);
    EXPECT_TRUE(scrollers()[0].Vertical);
    EXPECT_FALSE(scrollers()[0].Horizontal);
    EXPECT_TRUE(scrollers()[1].Horizontal);
    EXPECT_TRUE(scrollers()[1].Vertical);
    s.View(1, {350, 240});
    // The middle of a thumb, in diagram coordinates; a box's bars lie under the area's offsets.
    auto thumb = [&](std::size_t i, bool vertical) {
        const auto all = scrollers();
        Rect t = all[i].Thumb(vertical);
        const double dx = i == 0 ? 0 : all[0].X, dy = i == 0 ? 0 : all[0].Y;
        return Point{box.X + t.X - dx + t.Width / 2, box.Y + t.Y - dy + t.Height / 2};
    };

    // Dragging the first box's horizontal thumb all the way shows the ends of its lines.
    const Point at = chart->GetLocation();
    Point grip = thumb(1, false);
    s.Drag(grip, {grip.X + 400, grip.Y});
    EXPECT_EQ(scrollers()[1].X, scrollers()[1].ContentWidth - scrollers()[1].ViewWidth());
    EXPECT_GT(scrollers()[1].X, 0);
    EXPECT_EQ(chart->GetLocation(), at) << "the drag scrolled, it did not move the chart";
    EXPECT_TRUE(chart->IsSelected());

    // The area's own bar brings the boxes below into view.
    grip = thumb(0, true);
    s.Drag(grip, {grip.X, grip.Y + 60});
    EXPECT_GT(scrollers()[0].Y, 0);
    const double y = scrollers()[0].Y;
    // A press on the track under the thumb turns a page.
    const Rect track = scrollers()[0].Track(true);
    const Point low{box.X + track.X + track.Width / 2, box.Y + track.Y + track.Height - 3};
    s.Move(low);
    s.Press(low);
    s.Release(low);
    EXPECT_GT(scrollers()[0].Y, y);
    EXPECT_EQ(chart->GetLocation(), at);

    // Elsewhere in the area, off the boxes' text (which a drag selects), a drag still moves the
    // chart.
    s.Drag({box.X + 5, box.Y + 300}, {box.X + 45, box.Y + 300});
    EXPECT_EQ(chart->GetLocation(), (Point{at.X + 40, at.Y}));

    // The handle at the middle of the right edge lies on the area's bar: it resizes the chart.
    chart->SetSelected(true);
    const double y0 = scrollers()[0].Y;
    const Point handle{chart->Left() + chart->Width() - 1, chart->Top() + chart->Height() / 2};
    s.Drag(handle, {handle.X + 40, handle.Y});
    EXPECT_EQ(chart->Width(), 540);
    EXPECT_EQ(scrollers()[0].Y, y0);

    // From over a bar straight to another selected node: the drag there moves both.
    auto aux = s.Aux("x", "1", 700, 100);
    chart->SetSelected(true);
    aux->SetSelected(true);
    s.Enter(thumb(0, true));
    s.Move(thumb(0, true));
    ASSERT_TRUE(chart->DiagramComponent().IsResizing());
    const Rect r = aux->GetRectangle();
    const Point middle{r.X + r.Width / 2, r.Y + r.Height / 2};
    s.Drag(middle, {middle.X + 20, middle.Y + 20});
    EXPECT_FALSE(chart->DiagramComponent().IsResizing());
    EXPECT_EQ(aux->GetLocation(), (Point{r.X + 20, r.Y + 20}));
    EXPECT_EQ(chart->GetLocation(), (Point{at.X + 60, at.Y + 20}));
    EXPECT_EQ(chart->Width(), 540);
}

// The top of a box in the area's coordinates, under the area's offsets.
double layoutTop(const std::vector<Diagrams::Charts::View::Scroller>& all, std::size_t i) { return all[i].Frame.Y - all[0].Y; }

TEST(ChartCanvasTest, TheWheelScrollsTheTableUnderThePointerAndItsTextIsSelectedAndCopiedAsItIs) {
    ShownChart s;
    auto chart = s.Chart(100, 50);
    const P::PanelContent content = WideTables();
    const std::string csv = std::get<P::TextBox>(content.Controls[1]).Text;
    ShownChart::Fill(*chart, content);
    auto drawing = Diagrams::Charts::View::DrawingOf(*chart->ChartPanel());
    const Rect box = chart->ChartHostBounds();
    auto scrollers = [&] { return drawing->Layout(box).Scrollers(); };
    s.View(1, {350, 240});
    const Rect first = scrollers()[1].Frame;
    const Point inFirst{box.X + first.X + 40, box.Y + first.Y + 40};
    auto wheel = [&](const Point& at, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF v = s.ViewportPoint(at);
        QWheelEvent e(v, s.editor->viewport()->mapToGlobal(v), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(s.editor->viewport(), &e);
    };
    const double diagramY = s.editor->VerticalOffset();
    // Over the header there is nothing of its own to copy.
    EXPECT_TRUE(drawing->TextAt({box.X + 200, box.Y + 10}, box).empty());

    // Down, then sideways by Shift and by a sideways wheel: the box under the pointer scrolls,
    // the area and the diagram stay.
    struct Turn {
        QPoint angle;
        Qt::KeyboardModifiers modifiers;
        double x, y;
    };
    const Turn turns[] = {{{0, -240}, Qt::NoModifier, 0, 90}, {{0, -120}, Qt::ShiftModifier, 45, 90}, {{-120, 0}, Qt::NoModifier, 90, 90},
                          {{0, 120}, Qt::NoModifier, 90, 45}};
    for (const Turn& t : turns) {
        wheel(inFirst, t.angle, t.modifiers);
        EXPECT_EQ(scrollers()[1].X, t.x);
        EXPECT_EQ(scrollers()[1].Y, t.y);
        EXPECT_EQ(scrollers()[0].Y, 0);
        EXPECT_EQ(s.editor->VerticalOffset(), diagramY);
    }
    EXPECT_EQ(scrollers()[2].Y, 0) << "only the box under the pointer scrolls";

    // Over the header, outside every box, the area itself scrolls.
    wheel({box.X + 200, box.Y + 10}, {0, -120});
    EXPECT_GT(scrollers()[0].Y, 0);
    EXPECT_EQ(scrollers()[1].Y, 45);

    // Ctrl+C after a press on a box, and the Copy of its context menu, give the table's text.
    QGuiApplication::clipboard()->clear();
    const Point inSecond{box.X + 100, box.Y + layoutTop(scrollers(), 1) + 30};
    s.Move(inFirst);
    s.Press(inFirst);
    s.Release(inFirst);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    QApplication::sendEvent(s.editor->viewport(), &press);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), csv);

    // A drag over the box's text selects whole lines: Ctrl+C copies them as they stand.
    const double spacing = drawing->Layout(box).Blocks()[1].LineSpacing;
    ASSERT_GT(spacing, 0);
    s.Move(inFirst);
    s.Press(inFirst);
    s.Move({inFirst.X + 30, inFirst.Y + 1.5 * spacing}, Qt::LeftButton);
    s.Move({inFirst.X + 60, inFirst.Y + 3.2 * spacing}, Qt::LeftButton);
    s.Release({inFirst.X + 60, inFirst.Y + 3.2 * spacing});
    const auto selection = drawing->Selection();
    ASSERT_EQ(selection.Block, 1);
    ASSERT_EQ(selection.Last - selection.First, 3);
    std::string lines;
    for (int line = selection.First; line <= selection.Last; ++line) {
        lines += std::to_string(line);
        for (int c = 0; c < 40; ++c) lines += ",12.5";
        lines += '\n';
    }
    EXPECT_EQ(chart->GetLocation(), (Point{100, 50})) << "the drag selected, it did not move the chart";
    QKeyEvent copyLines(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    QApplication::sendEvent(s.editor->viewport(), &copyLines);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), lines);
    // A click there selects nothing again.
    s.Press(inFirst);
    s.Release(inFirst);
    EXPECT_EQ(drawing->Selection().Block, -1);

    QGuiApplication::clipboard()->clear();
    const QPointF v = s.ViewportPoint(inSecond);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, v.toPoint(), s.editor->viewport()->mapToGlobal(v.toPoint()));
    QApplication::sendEvent(s.editor->viewport(), &menuEvent);
    QMenu* menu = s.editor->findChild<QMenu*>(QStringLiteral("ResultTextMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Copy"));
    menu->actions()[0]->trigger();
    menu->close();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), csv);
}

}  // namespace
}  // namespace Tarnwell::Testing
