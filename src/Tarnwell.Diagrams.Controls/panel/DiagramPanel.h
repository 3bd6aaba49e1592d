#pragma once
#include <QAbstractScrollArea>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tarnwell.Diagrams.Controls/Diagram.h"
#include "Tarnwell.Diagrams.Controls/DiagramView.h"
#include "Tarnwell.Diagrams.Controls/IDiagramPanel.h"

class QKeyEvent;
class QPainter;
class QMouseEvent;
class QWheelEvent;

namespace Tarnwell::Diagrams::Controls {

namespace Platform {
class OverlayHost;
class TextBoxHost;
class PictureCache;
}

// The scrollable, zoomable control that shows one diagram: it paints its DiagramView itself,
// keeps the view sized to the bounds at the current zoom, keeps the visible centre in place
// when the zoom or the bounds change, and turns the platform's input into the view's routed
// events. Scroll offsets are doubles that the scroll bars mirror; on an axis where the view is
// smaller than the viewport the view is centred. A panel opens at the top-left corner of its
// bounds, and goes back there when its diagram gets another graph, unless someone placed the
// view meanwhile. No exception leaves an event handler: it is
// written to standard error.
class DiagramPanel : public QAbstractScrollArea, public IDiagramPanel, private Rendering::ICanvasHost {
public:
    // Shows the diagram over the bounded rectangle (the diagram's own bounds when null), which
    // must outlive the panel.
    explicit DiagramPanel(std::shared_ptr<Controls::Diagram> diagram, Geometric::IBounded* bounded = nullptr,
                          QWidget* parent = nullptr);
    ~DiagramPanel() override;

    Controls::Diagram& Diagram() const override { return *diagram_; }
    Controls::DiagramView& DiagramView() const override { return *view_; }
    Controls::DiagramContent& DiagramContent() const override { return view_->DiagramContent(); }
    const std::shared_ptr<Controls::Diagram>& DiagramPtr() const { return diagram_; }

    const DiagramTransform& Transform() const override { return transform_; }
    void SetTransform(const DiagramTransform& transform) override;
    Events::Multicast<Events::EventArgs>& TransformChanged() override { return transformChanged_; }

    Geometric::Point VisibleDiagramCenter() const override;
    void SetVisibleDiagramCenter(const Geometric::Point& center) override;
    void AlignVisibleDiagram() override;
    double ViewportWidth() const override;
    double ViewportHeight() const override;
    double HorizontalOffset() const override { return offsetX_; }
    double VerticalOffset() const override { return offsetY_; }

    std::shared_ptr<ITextBox> OpenTextBox(const TextBoxOptions& options) override;
    // Content made by the widget side (Platform::WidgetContent); other content is refused.
    std::shared_ptr<IOverlay> OpenOverlay(const OverlayOptions& options) override;
    const Measuring::ITextMeasure& TextMeasure() const override { return *measure_; }
    // Tests put a measure of their own here.
    void SetTextMeasure(std::shared_ptr<const Measuring::ITextMeasure> measure);
    void Post(std::function<void()> action) override;
    // Takes the pointer away from the diagram: its capture is lost and it leaves, so that a
    // gesture in progress ends as then (a drag or a selection frame is cancelled, a connector
    // being drawn or moved lets go, a node still being placed is taken away).
    void CancelPointer();

    // The largest view, in pixels, that the scroll bars can carry.
    static constexpr double MaxViewExtent = 1 << 30;

    // Writes what escaped a handler to standard error.
    static void Report(const char* where, std::exception_ptr error) noexcept;

protected:
    // Paints over the content after it, in view coordinates (the area too).
    virtual void PaintOverlay(QPainter& painter, const Geometric::Rect& area) {
        (void)painter;
        (void)area;
    }
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InvalidateView(const Geometric::Rect& area) override;

    // The bounds as far as sizes and scroll values can follow them: no NaN, nothing beyond
    // what a double survives scaling by.
    Geometric::Rect SafeBounds() const;
    void OnBoundsChanged();
    // Stores the transform, sizes the view to it and puts the diagram point back at the centre.
    void ApplyTransform(const DiagramTransform& transform, const Geometric::Rect& bounds, const Geometric::Point& center);
    // Sizes the view to scale × the bounds and recomputes the scroll ranges at once.
    void SizeView(double scale, const Geometric::Rect& bounds);
    void SetOffsets(double x, double y);
    void CenterOn(const Geometric::Point& center);
    // The top-left corner of the bounds, unless the view was placed since it last went there.
    void GoHome();
    void SyncScrollBars();
    void PlaceTextBoxes();
    void RaisePointer(QMouseEvent* event);
    bool RaiseKey(QKeyEvent* event);
    // The wheel and the context menu over a node that scrolls text of its own.
    bool RaiseWheel(QWheelEvent* event);
    bool ShowCopyMenu(const QPoint& at);
    bool CopyKey(QEvent* event);
    // The text Copy takes where the pointer last pressed, when it pressed on such a node.
    std::string PressedText() const;
    void WatchKeys(QObject* object);

    std::shared_ptr<Controls::Diagram> diagram_;
    Geometric::IBounded& bounded_;
    std::shared_ptr<Controls::DiagramView> view_;
    DiagramTransform transform_;
    double offsetX_ = 0;
    double offsetY_ = 0;
    bool syncing_ = false;
    // Until first shown, bounds changes keep the view at the top-left rather than at its centre.
    bool shown_ = false;
    // The view was placed by a caller or by the scroll bars since it last went home.
    bool placed_ = false;
    // Areas invalidated since the last paint. Qt clips the paint to their union, and clipping
    // every stroke to hundreds of rectangles costs more than painting the whole view: past a
    // few dozen the whole view is invalidated once instead.
    static constexpr int MaxDirtyAreas = 64;
    int dirtyAreas_ = 0;
    // Where the pointer last pressed, in view coordinates, for Ctrl+C over a result table.
    std::optional<Geometric::Point> pressedAt_;
    // The last time a double click arrived, for telling a third press.
    qint64 doubleClickTime_ = -1;
    std::shared_ptr<const Measuring::ITextMeasure> measure_;
    // Pictures of the valves and clouds drawn many times over, shared by all the view's nodes.
    std::unique_ptr<Platform::PictureCache> pictures_;
    std::vector<std::weak_ptr<Platform::TextBoxHost>> textBoxes_;
    std::vector<std::weak_ptr<Platform::OverlayHost>> overlays_;
    Events::Multicast<Events::EventArgs> transformChanged_;
    Events::Subscription boundsChanged_;
    Events::Handler<Events::EventArgs> graphChanged_;
};

}  // namespace Tarnwell::Diagrams::Controls
