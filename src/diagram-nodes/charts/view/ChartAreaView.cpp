/*
 * Keeps one drawing per chart area that shows the content posted by a run, scrolls it and lets
 * whole lines of its text boxes be selected. Content arrives through a panel that refers to the
 * drawing weakly; the layout is made at the next use and kept until the size or the content
 * changes. Pointer calls bring the area's current box along, and points are turned into area
 * coordinates by subtracting its corner. Whatever alters the look ends in Changed, which makes the
 * cached picture stale and tells the listener.
 */
#include "diagram-nodes/charts/view/ChartAreaView.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>
#include <cmath>
#include <memory>
#include <variant>

namespace Tarnwell::Diagrams::Charts::View {

using Geometric::Point;
using Geometric::Rect;

namespace {

// Checked before a layout is asked for. A NaN size would never equal the size of the kept layout,
// so it would be rebuilt at each call.
bool Usable(const Rect& box) {
    return std::isfinite(box.X) && std::isfinite(box.Y) && std::isfinite(box.Width) && std::isfinite(box.Height) &&
           box.Width > 0 && box.Height > 0;
}

// The result panel of one area: a post from a run finds the area gone when the node has moved
// on to a newer one, and then does nothing.
class AreaPanel final : public P::IResultPanel {
public:
    explicit AreaPanel(std::weak_ptr<AreaDrawing> drawing) : drawing_(std::move(drawing)) {}
    void ReplaceChildren(const P::PanelContent& content) override {
        // The locked pointer keeps the drawing alive until SetContent returns, even if its area is
        // dropped meanwhile.
        if (auto d = drawing_.lock()) d->SetContent(content);
    }

private:
    std::weak_ptr<AreaDrawing> drawing_;
};

// Joins the drawing and its panel behind the interface and forwards each call. Whoever keeps the
// panel does not keep the drawing alive.
class DrawnArea final : public IChartArea {
public:
    DrawnArea() : drawing_(std::make_shared<AreaDrawing>()), panel_(std::make_shared<AreaPanel>(drawing_)) {}

    std::shared_ptr<const Controls::Rendering::IDrawing> Drawing() const override { return drawing_; }
    std::shared_ptr<P::IResultPanel> ResultPanel() const override { return panel_; }
    void SetChanged(std::function<void()> changed) override { drawing_->SetChanged(std::move(changed)); }
    bool IsOnScrollBar(const Point& p, const Rect& box) const override { return drawing_->IsOnScrollBar(p, box); }
    bool PressScrollBar(const Point& p, const Rect& box) override { return drawing_->Press(p, box); }
    void DragScrollBar(const Point& p, const Rect& box) override { drawing_->Drag(p, box); }
    void ReleaseScrollBar() override { drawing_->Release(); }
    bool Wheel(const Point& p, const Rect& box, double across, double down) override { return drawing_->Wheel(p, box, across, down); }
    std::string TextAt(const Point& p, const Rect& box) const override { return drawing_->TextAt(p, box); }
    bool PressText(const Point& p, const Rect& box) override { return drawing_->PressText(p, box); }
    void DragText(const Point& p, const Rect& box) override { drawing_->DragText(p, box); }
    void ReleaseText() override { drawing_->ReleaseText(); }

    const std::shared_ptr<AreaDrawing>& Area() const { return drawing_; }

private:
    // Must stay declared before panel_: members are built in this order, and the panel is made
    // from the drawing.
    std::shared_ptr<AreaDrawing> drawing_;
    std::shared_ptr<AreaPanel> panel_;
};

}  // namespace

AreaDrawing::AreaDrawing() : content_(std::make_shared<const P::PanelContent>()) {}

// Returns the kept layout, or makes a new one for another size or after new content. The reference
// is to the one kept layout, so a call with a different size changes what an earlier reference
// shows.
AreaLayout& AreaDrawing::LayoutFor(double width, double height) const {
    if (!laidOut_ || layout_.Width() != width || layout_.Height() != height) {
        AreaLayout fresh(content_, width, height);
        // laidOut_ is still true only when just the size changed, so a resize keeps the scroll
        // offsets while new content starts at the top left.
        if (laidOut_) fresh.TakeOffsets(layout_);
        layout_ = std::move(fresh);
        laidOut_ = true;
    }
    return layout_;
}

const AreaLayout& AreaDrawing::Layout(const Rect& box) const { return LayoutFor(box.Width, box.Height); }

void AreaDrawing::SetContent(const P::PanelContent& content) {
    content_ = std::make_shared<const P::PanelContent>(content);
    laidOut_ = false;
    // The held bar and the selection are indices into the old layout. DragText looks up a block by
    // its anchor, so selecting_ has to fall as well, or a drag in progress could reach for a block
    // that is gone.
    held_ = {};
    selection_ = {};
    selecting_ = false;
    Changed();
}

// The version goes up before the listener is called, so that a repaint made from within it already
// finds the picture stale.
void AreaDrawing::Changed() {
    ++version_;
    if (changed_) changed_();
}

// Draws from a cached picture at device resolution when the transform allows, so that moving the
// area costs one image copy. Otherwise the layout is painted directly.
void AreaDrawing::Paint(QPainter& painter, const Rect& box) const {
    if (!Usable(box)) return;
    const AreaLayout& layout = LayoutFor(box.Width, box.Height);
    // From the painter's units to device pixels, the device's pixel ratio included.
    const QTransform t = painter.deviceTransform();
    // The diagram only scales and translates; anything else is painted straight through.
    const bool plain = t.m12() == 0 && t.m21() == 0 && t.m11() > 0 && t.m11() == t.m22();
    const double scale = t.m11();
    // Rounded up so that the last partial pixel is covered: 100.5 units at a scale of 1.5 take 151
    // pixels. The product is compared as a double, before any cast could overflow.
    const double width = std::ceil(box.Width * scale), height = std::ceil(box.Height * scale);
    if (plain && std::isfinite(scale) && width >= 1 && height >= 1 &&
        width * height <= static_cast<double>(MaxPicturePixels)) {
        const QSize size(static_cast<int>(width), static_cast<int>(height));
        // The scale is compared besides the size because two scales may round to the same one: 100
        // units at 1.501 and at 1.505 both take 151 pixels, but the text differs.
        if (picture_.size() != size || pictureVersion_ != version_ || pictureScale_ != scale) {
            picture_ = QImage(size, QImage::Format_RGB32);
            picture_.fill(Qt::white);
            QPainter p(&picture_);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.scale(scale, scale);
            layout.Paint(p, held_, selection_);
            p.end();
            pictureVersion_ = version_;
            pictureScale_ = scale;
            ++renders_;
        }
        // Pixel for pixel: the picture's corner on a whole device pixel, one picture pixel to a
        // device pixel.
        const QPointF corner = t.map(QPointF(box.X, box.Y));
        painter.save();
        // Without the diagram's transform, what deviceTransform still reports is the device's own,
        // such as its pixel ratio.
        painter.resetTransform();
        const QTransform base = painter.deviceTransform();
        const double ratio = base.m11() > 0 ? base.m11() : 1.0;
        // The corner is rounded in device pixels and then mapped back to the painter's units: with
        // a ratio of 2, a corner at 101.4 goes to pixel 101, which is 50.5 units.
        const QPointF at = base.inverted().map(QPointF(std::round(corner.x()), std::round(corner.y())));
        QImage shown = picture_;
        // With a ratio of 2, a picture 200 pixels wide covers 100 units, which are again 200
        // device pixels, so nothing is resampled.
        shown.setDevicePixelRatio(ratio);
        painter.drawImage(at, shown);
        painter.restore();
        return;
    }
    // Frees the cached picture while it is not in use. Its empty size matches no request, so the
    // next paint that can use one renders it anew.
    picture_ = QImage();
    pictureVersion_ = 0;
    painter.save();
    painter.translate(box.X, box.Y);
    painter.setClipRect(QRectF(0, 0, box.Width, box.Height), Qt::IntersectClip);
    layout.Paint(painter, held_, selection_);
    painter.restore();
}

bool AreaDrawing::IsOnScrollBar(const Point& p, const Rect& box) const {
    if (!Usable(box)) return false;
    return LayoutFor(box.Width, box.Height).HitBar(p.X - box.X, p.Y - box.Y).Scroller >= 0;
}

// Takes a press only when it lands on a bar. On a thumb it starts a drag, on a track it scrolls by
// one view.
bool AreaDrawing::Press(const Point& p, const Rect& box) {
    if (!Usable(box)) return false;
    AreaLayout& layout = LayoutFor(box.Width, box.Height);
    const double x = p.X - box.X, y = p.Y - box.Y;
    BarHit hit = layout.HitBar(x, y);
    if (hit.Scroller < 0) return false;
    Scroller& s = layout.Scrollers()[static_cast<std::size_t>(hit.Scroller)];
    // The scroller's own coordinates: a text box lies in the content, under the area's offsets.
    const double along = hit.Vertical ? y : x;
    // With the area scrolled down by 200, a press at 50 lies at 250 in the content, where a box's
    // thumb is measured. The area's own bars do not move, so they need no shift.
    const double shift = hit.Scroller == 0 ? 0 : (hit.Vertical ? layout.Scrollers()[0].Y : layout.Scrollers()[0].X);
    const Rect thumb = s.Thumb(hit.Vertical);
    const double thumbStart = hit.Vertical ? thumb.Y : thumb.X;
    if (hit.OnThumb) {
        held_ = hit;
        // The distance from the thumb's start to the pointer. Drag subtracts it again, so the
        // thumb does not jump to the pointer when it begins to move.
        grab_ = along + shift - thumbStart;
    } else {
        // On the track: a page towards the press.
        const bool forward = along + shift > thumbStart;
        double& offset = hit.Vertical ? s.Y : s.X;
        offset += (forward ? 1 : -1) * (hit.Vertical ? s.ViewHeight() : s.ViewWidth());
        s.Clamp();
        // Nothing is held after a page, so moving on with the button down does not drag.
        held_ = {};
    }
    // Needed for a thumb as well, though nothing has scrolled: a held thumb is painted darker.
    Changed();
    return true;
}

void AreaDrawing::Drag(const Point& p, const Rect& box) {
    if (held_.Scroller < 0 || !Usable(box)) return;
    AreaLayout& layout = LayoutFor(box.Width, box.Height);
    if (static_cast<std::size_t>(held_.Scroller) >= layout.Scrollers().size()) return;
    Scroller& s = layout.Scrollers()[static_cast<std::size_t>(held_.Scroller)];
    const double along = held_.Vertical ? p.Y - box.Y : p.X - box.X;
    const double shift = held_.Scroller == 0 ? 0 : (held_.Vertical ? layout.Scrollers()[0].Y : layout.Scrollers()[0].X);
    const double before = held_.Vertical ? s.Y : s.X;
    // The wanted start of the thumb: grabbed 10 units in and pulled to 60, it goes to 50.
    // MoveThumb stops it at the ends of the track.
    s.MoveThumb(held_.Vertical, along + shift - grab_);
    if ((held_.Vertical ? s.Y : s.X) != before) Changed();
}

void AreaDrawing::Release() {
    // Without a held thumb there is nothing to repaint, so the listener is left alone.
    if (held_.Scroller < 0) return;
    held_ = {};
    Changed();
}

namespace {
// How far a notch of the wheel scrolls: three lines of the area's text.
constexpr double WheelStep = 3 * 15.0;
}  // namespace

bool AreaDrawing::Wheel(const Point& p, const Rect& box, double across, double down) {
    if (!Usable(box) || !std::isfinite(across) || !std::isfinite(down)) return false;
    AreaLayout& layout = LayoutFor(box.Width, box.Height);
    const double x = p.X - box.X, y = p.Y - box.Y;
    auto& scrollers = layout.Scrollers();
    const Scroller& area = scrollers[0];
    // The scroller that takes the turn: the box under the pointer when it scrolls that way.
    auto scrolls = [&](const Scroller& s) { return (across != 0 && s.Horizontal) || (down != 0 && s.Vertical); };
    Scroller* target = nullptr;
    if (x >= 0 && y >= 0 && x < area.ViewWidth() && y < area.ViewHeight()) {
        for (std::size_t i = 1; i < scrollers.size() && !target; ++i) {
            const Rect frame = layout.OnArea(scrollers[i].Frame);
            if (frame.X <= x && x < frame.X + frame.Width && frame.Y <= y && y < frame.Y + frame.Height && scrolls(scrollers[i]))
                target = &scrollers[i];
        }
    }
    // The area is the fallback, also when the pointer is over its bars, which the search above
    // leaves out.
    if (!target && x >= 0 && y >= 0 && x < box.Width && y < box.Height && scrolls(scrollers[0])) target = &scrollers[0];
    if (!target) return false;
    const double beforeX = target->X, beforeY = target->Y;
    target->X += across * WheelStep;
    target->Y += down * WheelStep;
    target->Clamp();
    if (target->X != beforeX || target->Y != beforeY) Changed();
    // The turn counts as taken even when the offset was already at its end, so a box scrolled to
    // its bottom does not pass the wheel on to the area.
    return true;
}

// Gives the selected lines when the box under the point holds the selection, and otherwise that
// box's whole text. The test uses the full bounds, so the box's frame and bars count too.
std::string AreaDrawing::TextAt(const Point& p, const Rect& box) const {
    if (!Usable(box)) return {};
    const AreaLayout& layout = LayoutFor(box.Width, box.Height);
    const double x = p.X - box.X, y = p.Y - box.Y;
    const Scroller& area = layout.Scrollers()[0];
    if (!(x >= 0 && y >= 0 && x < area.ViewWidth() && y < area.ViewHeight())) return {};
    const auto& blocks = layout.Blocks();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto* text = std::get_if<P::TextBox>(blocks[i].Control);
        if (!text) continue;
        const Rect frame = layout.OnArea(blocks[i].Bounds);
        if (!(frame.X <= x && x < frame.X + frame.Width && frame.Y <= y && y < frame.Y + frame.Height)) continue;
        if (selection_.Block != static_cast<int>(i)) return text->Text;
        // The selected lines as they stand in the text, each with its line feed.
        std::string out;
        std::size_t at = 0;
        for (int line = 0; at < text->Text.size(); ++line) {
            std::size_t end = text->Text.find('\n', at);
            end = end == std::string::npos ? text->Text.size() : end + 1;
            if (selection_.Contains(static_cast<int>(i), static_cast<std::size_t>(line))) out.append(text->Text, at, end - at);
            at = end;
        }
        return out;
    }
    return {};
}

bool AreaDrawing::PressText(const Point& p, const Rect& box) {
    if (!Usable(box)) return false;
    const AreaLayout& layout = LayoutFor(box.Width, box.Height);
    if (layout.HitBar(p.X - box.X, p.Y - box.Y).Scroller >= 0) return false;
    const LineSelection at = layout.LineAt(p.X - box.X, p.Y - box.Y);
    if (at.Block < 0) return false;
    const bool had = selection_.Block >= 0;
    // Only the anchor is set and the old selection dropped, so a click without a drag clears the
    // selection and marks nothing.
    anchor_ = at;
    selection_ = {};
    selecting_ = true;
    if (had) Changed();
    return true;
}

void AreaDrawing::DragText(const Point& p, const Rect& box) {
    if (!selecting_ || !Usable(box)) return;
    const AreaLayout& layout = LayoutFor(box.Width, box.Height);
    // Above or below the box the nearest line of the same box.
    const Scroller& s = layout.Scrollers()[static_cast<std::size_t>(layout.Blocks()[static_cast<std::size_t>(anchor_.Block)].ScrollerIndex)];
    const Rect view = layout.OnArea({s.Frame.X, s.Frame.Y, s.ViewWidth(), s.ViewHeight()});
    // The half unit keeps the point inside the view, whose right and bottom edges no longer belong
    // to it.
    const double x = std::clamp(p.X - box.X, view.X, view.X + view.Width - 0.5);
    const double y = std::clamp(p.Y - box.Y, view.Y, view.Y + view.Height - 0.5);
    const LineSelection at = layout.LineAt(x, y);
    // If that part of the box is scrolled out of the area, LineAt finds no text there and the
    // selection stays as it was.
    if (at.Block != anchor_.Block) return;
    LineSelection next = at.First == anchor_.First && selection_.Block < 0 ? LineSelection{} : LineSelection{anchor_.Block, anchor_.First, at.First};
    if (next == selection_) return;
    selection_ = next;
    Changed();
}

// The selection itself stays, so that TextAt can still return it. Nothing visible changes, hence
// no notice.
void AreaDrawing::ReleaseText() { selecting_ = false; }

// Hands over a maker that builds a new area, with its own drawing and panel, at each call.
void RegisterChartArea() {
    ChartAreaModule::SetMaker([]() -> std::shared_ptr<IChartArea> { return std::make_shared<DrawnArea>(); });
}

// Null when the area is of another class than the one made here.
std::shared_ptr<const AreaDrawing> DrawingOf(const IChartArea& area) {
    const auto* drawn = dynamic_cast<const DrawnArea*>(&area);
    return drawn ? drawn->Area() : nullptr;
}

}  // namespace Tarnwell::Diagrams::Charts::View
