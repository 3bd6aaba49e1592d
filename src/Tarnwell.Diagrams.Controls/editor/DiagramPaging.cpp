/*
 * Draws the page grid of a paged diagram, with page numbers, on a canvas in the view's background
 * content. Draw takes the layout from the paged bounds and the transform from the panel, and
 * replaces all shapes when anything differs from the last drawing. Start draws once and then
 * redraws on changes of the page format, the bounds or the view's size, until Stop ends these
 * subscriptions. Positions go through the transform, but pen width and font size are fixed and do
 * not follow the zoom.
 */
#include "Tarnwell.Diagrams.Controls/editor/DiagramPaging.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Tarnwell.Diagrams.Controls/DiagramView.h"
#include "Tarnwell.Diagrams.Controls/IDiagramPanel.h"
#include "Tarnwell.Diagrams/layout/PagedBounding.h"

namespace Tarnwell::Diagrams::Controls::DiagramPaging {

namespace {

using Geometric::Point;
using Rendering::Primitive;

// 0xFFD3D3D3.
constexpr Rendering::Color GridColor{211.0 / 255, 211.0 / 255, 211.0 / 255, 1};

class Paging {
public:
    Paging(IDiagramPanel& panel, Printing::PagedBounding& paged)
        : panel_(panel), paged_(paged), canvas_(Rendering::Canvas::Create()) {}

    void Draw() {
        const Printing::PageLayout& layout = paged_.PageLayout();
        const std::int64_t rows = layout.GridRows(), columns = layout.GridColumns();
        const DiagramTransform& t = panel_.Transform();
        const double x0 = layout.GridBounds().X, y0 = layout.GridBounds().Y;
        const double w = layout.PageFormat().Size.Width, h = layout.PageFormat().Size.Height;
        // Moves inside the same pages, and a resize answered by both the bounds and the view,
        // leave the grid as it is: measuring every page number again costs more than the move.
        const Key key{rows, columns, x0, y0, w, h, t, &panel_.TextMeasure()};
        if (drawnKey_ && *drawnKey_ == key) return;
        drawnKey_ = key;
        for (Rendering::ElementId id : drawn_) canvas_->Remove(id);
        drawn_.clear();
        // The old shapes are already removed at this point, so a layout without pages leaves the
        // canvas empty.
        if (rows < 1 || columns < 1) return;
        const Point tl = t.Apply(layout.PageX(0), layout.PageY(0));
        const Point br = t.Apply(layout.PageX(static_cast<std::int32_t>(columns)), layout.PageY(static_cast<std::int32_t>(rows)));
        // Above the limit only the four outer lines are drawn, without numbers. The counts are
        // 64-bit, so 100000 rows by 100000 columns multiply to 10000000000 without overflow.
        const bool whole = rows * columns <= MaxDrawnPages;
        // The end is included because 3 rows need 4 lines.
        for (std::int64_t i = 0; i <= rows; ++i) {
            if (!whole && i != 0 && i != rows) continue;
            double yv = t.Apply(0, y0 + static_cast<double>(i) * h).Y;
            Line({tl.X, yv}, {br.X, yv});
        }
        for (std::int64_t j = 0; j <= columns; ++j) {
            if (!whole && j != 0 && j != columns) continue;
            double xv = t.Apply(x0 + static_cast<double>(j) * w, 0).X;
            Line({xv, tl.Y}, {xv, br.Y});
        }
        if (!whole) return;
        // Pages are numbered from 1, row by row: with 3 columns, i = 1 and j = 2 give 1 * 3 + 2 +
        // 1 = 6. The point passed on is the middle of the page's bottom edge.
        for (std::int64_t i = 0; i < rows; ++i)
            for (std::int64_t j = 0; j < columns; ++j) Label(i * columns + j + 1, x0 + w * static_cast<double>(j) + w * 0.5,
                                                             y0 + h * static_cast<double>(i) + h);
    }

    void Start() {
        Draw();
        // The handler holds a bare this, which stays valid because the closure made in start keeps
        // the object alive until Stop has reset the subscriptions.
        auto redraw = [this](Events::EventArgs&) { Draw(); };
        format_ = Events::Subscribe<Events::EventArgs, Printing::PagedBounding>(
            paged_, &Printing::PagedBounding::AddPageFormatChanged, &Printing::PagedBounding::RemovePageFormatChanged,
            redraw);
        bounds_ = Events::Subscribe<Events::EventArgs, Printing::PagedBounding>(
            paged_, &Printing::PagedBounding::AddBoundsChanged, &Printing::PagedBounding::RemoveBoundsChanged, redraw);
        DiagramView& view = panel_.DiagramView();
        // Kept as a named handler because the removal has to pass the same one that was added.
        Events::Handler<Events::EventArgs> sized(redraw);
        view.SizeChanged() += sized;
        size_ = Events::Subscription(view.Lifetime().Watch(), [&view, sized] { view.SizeChanged() -= sized; });
        view.BackgroundContent().AddCanvas(canvas_);
    }

    void Stop() {
        format_.Reset();
        bounds_.Reset();
        size_.Reset();
    }

private:
    // Everything a drawn grid depends on.
    struct Key {
        std::int64_t rows, columns;
        double x0, y0, w, h;
        DiagramTransform transform;
        // Compared by address: another measure may give the numbers other sizes, so it forces a
        // new drawing.
        const Measuring::ITextMeasure* measure;
        bool operator==(const Key&) const = default;
    };

    void Line(Point from, Point to) {
        Primitive p;
        p.Geometry = Rendering::PolylineShape{{from, to}};
        p.Pen = Rendering::Pen{GridColor, 1, {}};
        drawn_.push_back(canvas_->Add(std::move(p)));
    }

    // The page's number centred above the middle of its bottom edge.
    void Label(std::int64_t page, double x, double y) {
        std::string text = "- " + std::to_string(page) + " -";
        // The grid follows every change of the pages; the numbers' sizes stay the same.
        const Measuring::ITextMeasure& measure = panel_.TextMeasure();
        // The cached sizes hold for one measure only and are dropped when the panel supplies
        // another.
        if (&measure != sizesOf_) {
            sizes_.clear();
            sizesOf_ = &measure;
        }
        // One lookup both finds a known page and makes an empty entry for a new one; fresh tells
        // that the entry still has to be measured.
        auto [known, fresh] = sizes_.try_emplace(page);
        if (fresh) known->second = Measuring::Measure::Find(measure, text);
        const Geometric::Size size = known->second;
        Point anchor = panel_.Transform().Apply(x, y);
        Rendering::TextShape label;
        // A label 30 wide and 10 high at anchor (100, 200) gets its corner at (85, 185) and ends
        // at y 195, half its height above the page's edge.
        label.Box = {anchor.X - size.Width * 0.5, anchor.Y - size.Height * 3 * 0.5, size.Width, size.Height};
        label.Text = std::move(text);
        label.FontFamily = Measuring::Measure::DefaultFontFamily;
        label.FontSize = Measuring::Measure::DefaultFontSize;
        label.Foreground = GridColor;
        Primitive p;
        p.Geometry = std::move(label);
        drawn_.push_back(canvas_->Add(std::move(p)));
    }

    IDiagramPanel& panel_;
    Printing::PagedBounding& paged_;
    std::shared_ptr<Rendering::Canvas> canvas_;
    std::vector<Rendering::ElementId> drawn_;
    std::optional<Key> drawnKey_;
    std::unordered_map<std::int64_t, Geometric::Size> sizes_;
    const Measuring::ITextMeasure* sizesOf_ = nullptr;
    Events::Subscription format_, bounds_, size_;
};

}  // namespace

Events::Subscription start(IDiagramPanel& panel, Printing::PagedBounding& paged) {
    auto paging = std::make_shared<Paging>(panel, paged);
    paging->Start();
    // The anchor shares ownership with paging but points to it as const char, the type the
    // Subscription takes.
    std::shared_ptr<const char> anchor(paging, reinterpret_cast<const char*>(paging.get()));
    return Events::Subscription(anchor, [paging] { paging->Stop(); });
}

}  // namespace Tarnwell::Diagrams::Controls::DiagramPaging
