#pragma once
#include <QImage>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Tarnwell.Diagrams.Controls/panel/CanvasPainter.h"
#include "diagram-nodes/charts/ChartArea.h"
#include "diagram-nodes/charts/view/AreaLayout.h"

// The platform side of the chart nodes' white area: a drawing that the diagram paints at the
// node's depth, filled by a result panel. Registered once at start-up, before the first chart
// node is shown.
namespace Tarnwell::Diagrams::Charts::View {

// What a chart area shows, painted through the diagram's painter. It keeps the picture it painted
// at the device's resolution and paints the content afresh only when the content, the offsets of
// its scroll bars, the area's size or the zoom change; beyond a few million pixels (a deep zoom) it
// paints the content straight onto the device instead. User interface thread only.
class AreaDrawing final : public Controls::Platform::IPaintedDrawing {
public:
    AreaDrawing();

    void Paint(QPainter& painter, const Geometric::Rect& box) const override;

    // New content: shown from its top-left corner.
    void SetContent(const P::PanelContent& content);
    void SetChanged(std::function<void()> changed) { changed_ = std::move(changed); }

    // Scroll bars, at points and boxes in diagram coordinates.
    bool IsOnScrollBar(const Geometric::Point& p, const Geometric::Rect& box) const;
    bool Press(const Geometric::Point& p, const Geometric::Rect& box);
    void Drag(const Geometric::Point& p, const Geometric::Rect& box);
    void Release();
    // The wheel at a point: the text box under it scrolls when its content is larger along that
    // way, else the area does; false when neither can.
    bool Wheel(const Geometric::Point& p, const Geometric::Rect& box, double across, double down);
    // The text of the text box at a point, as the renderer gave it: its selected lines when it
    // has some, else all of it; empty elsewhere.
    std::string TextAt(const Geometric::Point& p, const Geometric::Rect& box) const;
    // Selecting whole lines of a text box: a press on its text, a drag to another line, the
    // release. A press that ends on its own line selects nothing. False when the press is not on
    // a box's text.
    bool PressText(const Geometric::Point& p, const Geometric::Rect& box);
    void DragText(const Geometric::Point& p, const Geometric::Rect& box);
    void ReleaseText();
    const LineSelection& Selection() const { return selection_; }

    // The layout for an area of the box's size, with the offsets scrolled so far.
    const AreaLayout& Layout(const Geometric::Rect& box) const;
    // How often the content was painted into the kept picture, and that picture's size in device
    // pixels (empty when the content is painted straight onto the device).
    int Renders() const { return renders_; }
    QSize PictureSize() const { return picture_.size(); }

    // The most device pixels a kept picture may have.
    static constexpr std::int64_t MaxPicturePixels = 4'000'000;

private:
    AreaLayout& LayoutFor(double width, double height) const;
    void Changed();

    std::shared_ptr<const P::PanelContent> content_;
    std::function<void()> changed_;
    mutable AreaLayout layout_;
    mutable bool laidOut_ = false;
    // Counts every change of what the drawing shows.
    std::uint64_t version_ = 1;
    mutable QImage picture_;
    mutable std::uint64_t pictureVersion_ = 0;
    mutable double pictureScale_ = 0;
    mutable int renders_ = 0;
    // The selected lines, and whether a press is selecting now.
    LineSelection selection_;
    LineSelection anchor_;
    bool selecting_ = false;
    // The thumb being dragged and where on it the press took hold.
    BarHit held_;
    double grab_ = 0;
};

// Installs the maker of the chart areas (ChartAreaModule::SetMaker); calling it again does no harm.
void RegisterChartArea();

// The drawing of an area made by the installed maker, or null.
std::shared_ptr<const AreaDrawing> DrawingOf(const IChartArea& area);

}  // namespace Tarnwell::Diagrams::Charts::View
