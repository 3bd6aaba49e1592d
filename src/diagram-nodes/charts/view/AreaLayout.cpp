/*
 * Places the controls of a panel's content one below another, gives the area and each text box a
 * scroller, and answers hit tests and paints from the result. The constructor measures the blocks
 * first, then settles the area's bars, and only then places the blocks, because a vertical bar
 * narrows the room they share. Scroller 0 is the area's and works in area coordinates, while the
 * later ones belong to text boxes and lie in content coordinates, so their rectangles pass through
 * OnArea before they are compared with a pointer. Hit tests and painting read the same scrollers,
 * so what is hit is what was drawn.
 */
#include "diagram-nodes/charts/view/AreaLayout.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <variant>

#include "Simulation.Quendel.Experiments.Presentation/PlotImage.h"
#include "Tarnwell.Diagrams.Controls/panel/PlatformText.h"

namespace Tarnwell::Diagrams::Charts::View {

namespace {

using Geometric::Rect;
namespace Platform = Controls::Platform;

// The area's text: the control content font.
constexpr double FontSize = 12.5;
// Between the frame of a text box and its text, and between the rows of a grid.
constexpr double BoxPadding = 4;
constexpr double RowSpacing = 6;
// What a size from a renderer may be at most, so that no layout overflows.
constexpr double MaxExtent = 1 << 20;
// Content may exceed the view by this much before a bar appears, so a rounding error in a measured
// text brings none: 100.005 in a view of 100 shows no bar.
constexpr double Slack = 0.01;

const QColor Text(0, 0, 0);
const QColor BoxBorder(0xA0, 0xA0, 0xA0);
const QColor Track(0xEE, 0xEE, 0xEE);
const QColor ThumbColour(0xB8, 0xB8, 0xB8);
const QColor HeldThumb(0x80, 0x80, 0x80);
const QColor SelectedLines(0xCC, 0xE4, 0xF7);

// A negative size becomes 0, and one above 1048576 is cut to that.
double Size(std::int32_t v) { return std::clamp(static_cast<double>(v), 0.0, MaxExtent); }
// NaN and both infinities become 0 before the clamp, since std::clamp would hand a NaN through and
// it would spread into every later sum.
double Size(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, MaxExtent) : 0.0; }

// The weight comes from the content, so it is brought into the range 1 to 1000 that QFont accepts
// before the cast.
QFont FontOf(int weight) {
    QFont font = Platform::ToPlatformFont(P::PlotImage::FontFamily(), FontSize);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    return font;
}

// Fills a block's text fields from a single layout. Painting looks up Widths by line number and
// draws with Font, so lines, widths and font must come from the same call.
void SetText(LaidBlock& block, const std::string& text, const QFont& font) {
    block.Font = font;
    Platform::TextLayout layout = Platform::LayOut(QString::fromStdString(text), font);
    block.Lines = std::move(layout.Lines);
    block.Widths = std::move(layout.Widths);
    block.LineSpacing = layout.LineSpacing;
    block.Ascent = QFontMetricsF(font).ascent();
    block.TextWidth = layout.Width;
    block.TextHeight = layout.Height;
}

// The left and top edges belong to the rectangle, the right and bottom ones do not, so two that
// touch never both claim a point. One without width or height contains nothing, which is how a
// hidden bar escapes being hit.
bool Contains(const Rect& r, double x, double y) { return r.X <= x && x < r.X + r.Width && r.Y <= y && y < r.Y + r.Height; }

QRectF ToQ(const Rect& r) { return {r.X, r.Y, r.Width, r.Height}; }

}  // namespace

// Scroller

void Scroller::Fit() {
    // Both bars start off, so that the first pass measures against the whole frame and not against
    // bars left from an earlier fit.
    Horizontal = Vertical = false;
    // A bar along one axis takes room from the other: twice settles it.
    for (int i = 0; i < 2; ++i) {
        // In a frame of 100 by 100, content 120 wide and 95 high needs no vertical bar at first.
        // The horizontal bar then leaves a height of 90, and the second pass turns the vertical
        // one on as well.
        Vertical = ContentHeight > ViewHeight() + Slack;
        Horizontal = ContentWidth > ViewWidth() + Slack;
    }
    // Comes last because the range of the offsets depends on which bars were just turned on.
    Clamp();
}

// Brings each offset between 0 and what the content exceeds the view by: content of 300 in a view
// of 100 allows 0 to 200. The inner max keeps the upper bound from falling below 0 when the
// content is smaller, which std::clamp does not allow. An offset that is not finite goes back to
// 0.
void Scroller::Clamp() {
    X = std::clamp(std::isfinite(X) ? X : 0.0, 0.0, std::max(0.0, ContentWidth - ViewWidth()));
    Y = std::clamp(std::isfinite(Y) ? Y : 0.0, 0.0, std::max(0.0, ContentHeight - ViewHeight()));
}

// The vertical bar lies inside the frame's right edge, the horizontal one along its bottom. With
// both shown each gives up its last 10 units, so they never overlap in the corner: a frame of 200
// by 100 at the origin has its vertical track at x 190 with a height of 90.
Rect Scroller::Track(bool vertical) const {
    const double t = ScrollBarThickness;
    if (vertical)
        return Vertical ? Rect{Frame.X + Frame.Width - t, Frame.Y, t, std::max(0.0, Frame.Height - (Horizontal ? t : 0))} : Rect{};
    return Horizontal ? Rect{Frame.X, Frame.Y + Frame.Height - t, std::max(0.0, Frame.Width - (Vertical ? t : 0)), t} : Rect{};
}

// The thumb takes the share of the track that the view takes of the content, and its place follows
// the offset. With a track and view of 100, content of 400 and an offset of 150, the thumb is 25
// long and starts at 75 * 150 / 300 = 37.5.
Rect Scroller::Thumb(bool vertical) const {
    const Rect track = Track(vertical);
    const double length = vertical ? track.Height : track.Width;
    const double view = vertical ? ViewHeight() : ViewWidth();
    const double content = vertical ? ContentHeight : ContentWidth;
    // Written as negations so that a NaN ends here too, as does the empty track of a hidden bar.
    if (!(length > 0) || !(content > 0)) return {};
    // The minimum wins over the true share, and the track's length wins over both: content of 1000
    // in a view of 100 gives 16 instead of 10, and a track of 12 is filled by its thumb.
    const double thumb = std::min(length, std::max(MinThumbLength, length * view / content));
    const double range = content - view;
    const double offset = vertical ? Y : X;
    const double start = range > 0 ? (length - thumb) * offset / range : 0;
    return vertical ? Rect{track.X, track.Y + start, track.Width, thumb} : Rect{track.X + start, track.Y, thumb, track.Height};
}

// The inverse of Thumb, with the place given in the coordinates of Frame. In the example there, a
// start of 37.5 over a free way of 75 and a range of 300 gives back the offset 150.
void Scroller::MoveThumb(bool vertical, double start) {
    const Rect track = Track(vertical), thumb = Thumb(vertical);
    const double free = vertical ? track.Height - thumb.Height : track.Width - thumb.Width;
    const double range = vertical ? ContentHeight - ViewHeight() : ContentWidth - ViewWidth();
    // A thumb that fills its track has no free way to divide by, so the offset stays as it is.
    if (!(free > 0) || !(range > 0)) return;
    const double at = ((vertical ? start - track.Y : start - track.X) / free) * range;
    (vertical ? Y : X) = at;
    // A thumb pulled past either end of its track stops at that end.
    Clamp();
}

// Layout

AreaLayout::AreaLayout(std::shared_ptr<const P::PanelContent> content, double width, double height)
    : content_(std::move(content)), width_(Size(width)), height_(Size(height)) {
    // Added even when there is no content, because the other methods read scroller 0 without
    // asking whether it exists.
    scrollers_.push_back(Scroller{{0, 0, width_, height_}});
    if (!content_) return;
    blocks_.reserve(content_->Controls.size());
    // The blocks' sizes first: the widest decides the content's width.
    double widest = 0, total = 0;
    std::vector<P::Thickness> margins;
    for (const P::PanelControl& control : content_->Controls) {
        LaidBlock b;
        // Points into the content that content_ keeps alive, so the blocks stay valid when the
        // layout is moved.
        b.Control = &control;
        P::Thickness m;
        if (const auto* text = std::get_if<P::TextBlock>(&control)) {
            m = text->Margin;
            SetText(b, text->Text, FontOf(text->FontWeight));
            // The height is final here. The width only counts towards the widest block and is
            // replaced in the second pass.
            b.Bounds = {0, 0, b.TextWidth, b.TextHeight};
        } else if (const auto* image = std::get_if<P::ImageBlock>(&control)) {
            b.Bounds = {0, 0, Size(image->Width), Size(image->Height)};
            // A plot takes precedence, so a picture beside it is not decoded. The size test keeps
            // the cast to int below from overflowing.
            if (!image->Plot && image->Image && !image->Image->Bytes.empty() && image->Image->Bytes.size() <= static_cast<std::size_t>(INT32_MAX))
                b.Picture = QImage::fromData(image->Image->Bytes.data(), static_cast<int>(image->Image->Bytes.size()), "PNG");
        } else if (const auto* box = std::get_if<P::TextBox>(&control)) {
            m = box->Margin;
            SetText(b, box->Text, FontOf(400));
            // The size is the one the content asks for, whatever the text measures; longer text
            // scrolls inside.
            b.Bounds = {0, 0, Size(box->Width), Size(box->Height)};
        } else {
            const auto& grid = std::get<P::StatsGrid>(control);
            m = grid.Margin;
            SetText(b, grid.Name, FontOf(500));
            // The grid's name takes a line of its own above the rows. Three rows make four lines
            // and three gaps, so the height is 4 * line + 18.
            const double rows = static_cast<double>(grid.Rows.size()) + 1;
            const double line = QFontMetricsF(FontOf(400)).height();
            b.Bounds = {0, 0, Size(grid.Width), rows * line + (rows - 1) * RowSpacing};
            b.RowHeight = line + RowSpacing;
        }
        // Cleaned once here, so that both the sums below and the second pass use the same margins.
        m = {Size(m.Left), Size(m.Top), Size(m.Right), Size(m.Bottom)};
        widest = std::max(widest, m.Left + b.Bounds.Width + m.Right);
        total += m.Top + b.Bounds.Height + m.Bottom;
        margins.push_back(m);
        blocks_.push_back(std::move(b));
    }
    Scroller& area = scrollers_[0];
    area.ContentWidth = widest;
    area.ContentHeight = total;
    // Has to run before the blocks are placed: only now is it known whether a vertical bar takes
    // 10 units off the view.
    area.Fit();
    // Blocks are aligned within the view or the widest block, whichever is wider. For an area 300
    // wide with a vertical bar and a widest block of 200 this is 290. Widening the content after
    // Fit cannot bring up a horizontal bar, as widening it to the full 300 before would have.
    const double across = std::max(widest, area.ViewWidth());
    area.ContentWidth = across;

    double y = 0;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        LaidBlock& b = blocks_[i];
        const P::Thickness& m = margins[i];
        const P::PanelControl& control = *b.Control;
        double x = m.Left;
        if (std::holds_alternative<P::TextBlock>(control)) {
            // A text block spans the whole width between its margins, which gives PaintBlock the
            // room to centre each line in.
            b.Bounds.Width = std::max(0.0, across - m.Left - m.Right);
        } else if (const auto* image = std::get_if<P::ImageBlock>(&control)) {
            if (image->Alignment != P::HorizontalAlignment::Left) x = (across - b.Bounds.Width) / 2;
        } else if (const auto* box = std::get_if<P::TextBox>(&control)) {
            // Centred between its margins: with 290 across, margins of 10 and a box of 100, x is
            // 10 + 170 / 2 = 95.
            if (box->Alignment == P::HorizontalAlignment::Center) x = m.Left + (across - m.Left - m.Right - b.Bounds.Width) / 2;
        }
        b.Bounds.X = x;
        b.Bounds.Y = y + m.Top;
        y += m.Top + b.Bounds.Height + m.Bottom;
        if (std::holds_alternative<P::TextBox>(control)) {
            // The box's own scrolling, inside its one-unit frame.
            Scroller inner{{b.Bounds.X + 1, b.Bounds.Y + 1, std::max(0.0, b.Bounds.Width - 2), std::max(0.0, b.Bounds.Height - 2)}};
            inner.ContentWidth = b.TextWidth + 2 * BoxPadding;
            inner.ContentHeight = b.TextHeight + 2 * BoxPadding;
            inner.Fit();
            // Taken before the push, so it is the index the new scroller gets. The area holds 0,
            // so boxes count from 1.
            b.ScrollerIndex = static_cast<int>(scrollers_.size());
            scrollers_.push_back(inner);
        }
    }
}

// Scrollers are paired by index, which only makes sense when both layouts come from the same
// content. The offsets are clamped again because another size may leave a shorter range.
void AreaLayout::TakeOffsets(const AreaLayout& other) {
    for (std::size_t i = 0; i < scrollers_.size() && i < other.scrollers_.size(); ++i) {
        scrollers_[i].X = other.scrollers_[i].X;
        scrollers_[i].Y = other.scrollers_[i].Y;
        scrollers_[i].Clamp();
    }
}

Rect AreaLayout::OnArea(const Rect& r) const {
    const Scroller& area = scrollers_[0];
    return {r.X - area.X, r.Y - area.Y, r.Width, r.Height};
}

// The area's own bars are asked first because they are painted over the content.
BarHit AreaLayout::HitBar(double x, double y) const {
    const Scroller& area = scrollers_[0];
    for (bool vertical : {true, false}) {
        if (Contains(area.Track(vertical), x, y)) return {0, vertical, Contains(area.Thumb(vertical), x, y)};
    }
    // A box's bars only where the area shows them.
    if (!(x < area.ViewWidth() && y < area.ViewHeight())) return {};
    for (std::size_t i = 1; i < scrollers_.size(); ++i) {
        for (bool vertical : {true, false}) {
            if (Contains(OnArea(scrollers_[i].Track(vertical)), x, y))
                return {static_cast<int>(i), vertical, Contains(OnArea(scrollers_[i].Thumb(vertical)), x, y)};
        }
    }
    return {};
}

LineSelection AreaLayout::LineAt(double x, double y) const {
    const Scroller& area = scrollers_[0];
    if (!(x >= 0 && y >= 0 && x < area.ViewWidth() && y < area.ViewHeight())) return {};
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        const LaidBlock& b = blocks_[i];
        if (b.ScrollerIndex < 0 || b.Lines.empty() || !(b.LineSpacing > 0)) continue;
        const Scroller& s = scrollers_[static_cast<std::size_t>(b.ScrollerIndex)];
        const Rect view = OnArea({s.Frame.X, s.Frame.Y, s.ViewWidth(), s.ViewHeight()});
        if (!Contains(view, x, y)) continue;
        const double line = std::floor((y - view.Y + s.Y - BoxPadding) / b.LineSpacing);
        const int last = static_cast<int>(b.Lines.size()) - 1;
        const int at = static_cast<int>(std::clamp(line, 0.0, static_cast<double>(last)));
        return {static_cast<int>(i), at, at};
    }
    return {};
}

// Painting

void AreaLayout::Paint(QPainter& painter, const BarHit& held, const LineSelection& selection) const {
    painter.fillRect(QRectF(0, 0, width_, height_), Qt::white);
    const Scroller& area = scrollers_[0];
    // The clip leaves out the area's bars, and the translation lets the blocks be drawn in content
    // coordinates. Both must be undone before the bars are painted, as those do not scroll.
    painter.save();
    painter.setClipRect(QRectF(0, 0, area.ViewWidth(), area.ViewHeight()), Qt::IntersectClip);
    painter.translate(-area.X, -area.Y);
    // Only what the viewport shows.
    const Rect shown{area.X, area.Y, area.ViewWidth(), area.ViewHeight()};
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        const LaidBlock& b = blocks_[i];
        if (b.Bounds.Y > shown.Y + shown.Height || b.Bounds.Y + b.Bounds.Height < shown.Y) continue;
        PaintBlock(painter, b, static_cast<int>(i), held, selection);
    }
    painter.restore();
    PaintBars(painter, area, 0, held);
}

// Expects a painter already moved by the area's offsets, since everything here is in content
// coordinates.
void AreaLayout::PaintBlock(QPainter& painter, const LaidBlock& b, int index, const BarHit& held, const LineSelection& selection) const {
    const P::PanelControl& control = *b.Control;
    if (const auto* text = std::get_if<P::TextBlock>(&control)) {
        painter.setFont(b.Font);
        painter.setPen(Text);
        const bool centred = text->Alignment == P::HorizontalAlignment::Center;
        for (std::size_t i = 0; i < b.Lines.size(); ++i) {
            // Each line is centred by its own width, not by that of the whole text.
            const double x = centred ? b.Bounds.X + (b.Bounds.Width - b.Widths[i]) / 2 : b.Bounds.X;
            painter.drawText(QPointF(x, b.Bounds.Y + b.Ascent + static_cast<double>(i) * b.LineSpacing), b.Lines[i]);
        }
    } else if (const auto* image = std::get_if<P::ImageBlock>(&control)) {
        if (image->Plot) {
            painter.save();
            painter.translate(b.Bounds.X, b.Bounds.Y);
            P::PlotImage::Draw(painter, *image->Plot, b.Bounds.Width, b.Bounds.Height);
            painter.restore();
        } else if (!b.Picture.isNull()) {
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(ToQ(b.Bounds), b.Picture);
            painter.restore();
        }
    } else if (std::holds_alternative<P::TextBox>(control)) {
        painter.fillRect(ToQ(b.Bounds), Qt::white);
        painter.setPen(QPen(BoxBorder, 1));
        painter.setBrush(Qt::NoBrush);
        // The half unit puts the one-unit pen fully inside the bounds instead of straddling their
        // edge.
        painter.drawRect(QRectF(b.Bounds.X + 0.5, b.Bounds.Y + 0.5, std::max(0.0, b.Bounds.Width - 1), std::max(0.0, b.Bounds.Height - 1)));
        const Scroller& s = scrollers_[static_cast<std::size_t>(b.ScrollerIndex)];
        painter.save();
        painter.setClipRect(QRectF(s.Frame.X, s.Frame.Y, s.ViewWidth(), s.ViewHeight()), Qt::IntersectClip);
        painter.setFont(b.Font);
        painter.setPen(Text);
        const double left = s.Frame.X + BoxPadding - s.X, top = s.Frame.Y + BoxPadding - s.Y;
        // Only the lines in view: a table may hold thousands.
        if (b.LineSpacing > 0 && !b.Lines.empty()) {
            const double first = std::floor((s.Y - BoxPadding - b.Ascent) / b.LineSpacing);
            const double last = std::ceil((s.Y + s.ViewHeight()) / b.LineSpacing) + 1;
            // Clamped before the cast, because at offset 0 the first index comes out negative.
            const auto from = static_cast<std::size_t>(std::clamp(first, 0.0, static_cast<double>(b.Lines.size())));
            const auto to = static_cast<std::size_t>(std::clamp(last, 0.0, static_cast<double>(b.Lines.size())));
            for (std::size_t i = from; i < to; ++i) {
                if (selection.Contains(index, i))
                    painter.fillRect(QRectF(s.Frame.X, top + static_cast<double>(i) * b.LineSpacing, s.ViewWidth(), b.LineSpacing), SelectedLines);
                painter.drawText(QPointF(left, top + b.Ascent + static_cast<double>(i) * b.LineSpacing), b.Lines[i]);
            }
        }
        painter.restore();
        // After the restore, because the text's clip leaves out the strips where the bars lie.
        PaintBars(painter, s, b.ScrollerIndex, held);
    } else {
        const auto& grid = std::get<P::StatsGrid>(control);
        painter.setPen(Text);
        painter.setFont(b.Font);
        painter.drawText(QPointF(b.Bounds.X, b.Bounds.Y + b.Ascent), b.Lines.empty() ? QString() : b.Lines.front());
        // The same font the rows were measured with in the constructor, so they fit RowHeight.
        const QFont plain = FontOf(400);
        painter.setFont(plain);
        const double ascent = QFontMetricsF(plain).ascent();
        double y = b.Bounds.Y + b.RowHeight;
        for (const auto& [label, value] : grid.Rows) {
            painter.drawText(QPointF(b.Bounds.X, y + ascent), QString::fromStdString(label));
            painter.drawText(QPointF(b.Bounds.X + b.Bounds.Width / 2, y + ascent), QString::fromStdString(value));
            y += b.RowHeight;
        }
    }
}

// The painter must be in the scroller's own coordinates: unscrolled for the area, moved by the
// area's offsets for a box. The index is compared with the held bar to darken only that one's
// thumb.
void AreaLayout::PaintBars(QPainter& painter, const Scroller& s, int index, const BarHit& held) const {
    for (bool vertical : {true, false}) {
        const Rect track = s.Track(vertical);
        if (!(track.Width > 0) || !(track.Height > 0)) continue;
        painter.fillRect(ToQ(track), Track);
        Rect thumb = s.Thumb(vertical);
        // The thumb a little inside its track, across the bar.
        thumb = vertical ? Rect{thumb.X + 2, thumb.Y, thumb.Width - 4, thumb.Height}
                         : Rect{thumb.X, thumb.Y + 2, thumb.Width, thumb.Height - 4};
        const bool isHeld = held.Scroller == index && held.Vertical == vertical && held.OnThumb;
        painter.fillRect(ToQ(thumb), isHeld ? HeldThumb : ThumbColour);
    }
}

}  // namespace Tarnwell::Diagrams::Charts::View
