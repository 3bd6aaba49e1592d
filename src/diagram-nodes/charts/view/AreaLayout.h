#pragma once
#include <QFont>
#include <QImage>
#include <QString>
#include <algorithm>
#include <memory>
#include <vector>

#include "Simulation.Quendel.Experiments.Presentation/PanelContent.h"
#include "model/geometry/Rect.h"

class QPainter;

// Where the blocks of a chart area's content lie and how they are painted, in area units (one
// unit is one diagram unit, one pixel at 100 %), from the top-left corner of the content.
namespace Tarnwell::Diagrams::Charts::View {

namespace P = ::Simulation::Quendel::Experiments::Presentation;

// The thickness of a scroll bar, and the shortest its thumb gets.
inline constexpr double ScrollBarThickness = 10;
inline constexpr double MinThumbLength = 16;

// One scrolled view: a viewport over content that may be larger. Offsets are kept in range.
struct Scroller {
    // Where the viewport and its bars lie.
    Geometric::Rect Frame;
    double ContentWidth = 0;
    double ContentHeight = 0;
    double X = 0;
    double Y = 0;
    bool Horizontal = false;
    bool Vertical = false;

    double ViewWidth() const { return Frame.Width - (Vertical ? ScrollBarThickness : 0); }
    double ViewHeight() const { return Frame.Height - (Horizontal ? ScrollBarThickness : 0); }
    // Decides which bars are needed, then clamps the offsets.
    void Fit();
    void Clamp();
    // The track and the thumb of a bar along one axis (none when the bar is not shown).
    Geometric::Rect Track(bool vertical) const;
    Geometric::Rect Thumb(bool vertical) const;
    // Sets the offset along one axis so that the thumb starts at the given place of its track.
    void MoveThumb(bool vertical, double start);
};

struct LaidBlock {
    // The block's own rectangle (text, image, box or grid), margins left out.
    Geometric::Rect Bounds;
    const P::PanelControl* Control = nullptr;
    // Its text (a grid: its name), line by line.
    QFont Font;
    std::vector<QString> Lines;
    std::vector<double> Widths;
    double LineSpacing = 0;
    double Ascent = 0;
    double TextWidth = 0;
    double TextHeight = 0;
    // For a grid: the step from one row to the next.
    double RowHeight = 0;
    // For a text box: its scrolling, the frame being the box.
    int ScrollerIndex = -1;
    // For an image without a plot: the picture, decoded once.
    QImage Picture;
};

// A scroll bar: the index of its scroller, its axis, and whether the point is on its thumb; no
// scroller when no bar is there.
struct BarHit {
    int Scroller = -1;
    bool Vertical = false;
    bool OnThumb = false;
};

// Whole lines of one text box, from the first to the last, both included; none when Block < 0.
struct LineSelection {
    int Block = -1;
    int First = 0;
    int Last = -1;
    bool Contains(int block, std::size_t line) const {
        return block == Block && static_cast<int>(line) >= std::min(First, Last) && static_cast<int>(line) <= std::max(First, Last);
    }
    friend bool operator==(const LineSelection&, const LineSelection&) = default;
};

// The content laid out for a viewport of a given size. Text boxes scroll inside themselves; the
// whole content scrolls inside the area when it is larger than the area.
class AreaLayout {
public:
    AreaLayout() = default;
    AreaLayout(std::shared_ptr<const P::PanelContent> content, double width, double height);

    double Width() const { return width_; }
    double Height() const { return height_; }
    // The area's scrolling first, then one per text box in content order.
    std::vector<Scroller>& Scrollers() { return scrollers_; }
    const std::vector<Scroller>& Scrollers() const { return scrollers_; }
    // The blocks in content order.
    const std::vector<LaidBlock>& Blocks() const { return blocks_; }
    // Keeps the offsets of another layout of the same content.
    void TakeOffsets(const AreaLayout& other);

    // The scroller and the axis of the bar at a point of the area, topmost first.
    BarHit HitBar(double x, double y) const;

    // The text box whose text shows at a point of the area (its bars left out), and the line
    // there, clamped to the box's lines; Block < 0 when no box's text is there.
    LineSelection LineAt(double x, double y) const;

    // Paints the area white, then the content under the offsets (the selected lines marked),
    // then the scroll bars (the held one darker), into (0, 0, Width, Height) of the painter's
    // coordinates.
    void Paint(QPainter& painter, const BarHit& held = {}, const LineSelection& selection = {}) const;
    // A text box's frame in the area's coordinates (the area's offsets applied).
    Geometric::Rect OnArea(const Geometric::Rect& inContent) const;

private:
    void PaintBlock(QPainter& painter, const LaidBlock& block, int index, const BarHit& held, const LineSelection& selection) const;
    void PaintBars(QPainter& painter, const Scroller& s, int index, const BarHit& held) const;

    std::shared_ptr<const P::PanelContent> content_;
    double width_ = 0;
    double height_ = 0;
    std::vector<LaidBlock> blocks_;
    std::vector<Scroller> scrollers_;
};

}  // namespace Tarnwell::Diagrams::Charts::View
