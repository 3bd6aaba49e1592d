#pragma once
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "Tarnwell.Diagrams.Controls/IDiagramPanel.h"

namespace Tarnwell::Diagrams::Controls::Platform {

// Overlay content made of a widget: the panel asks it for the widget when the overlay opens.
class WidgetContent : public IOverlayContent {
public:
    // A new widget with the given parent (the panel's viewport).
    virtual QWidget* CreateWidget(QWidget* parent) = 0;
};

// A widget on the panel's viewport over a diagram rectangle, sized by the zoom and kept above
// the painted content. Its pointer input, except on its scroll bars, goes to the viewport in
// the viewport's coordinates.
class OverlayHost final : public QObject, public IOverlay {
public:
    OverlayHost(QWidget& viewport, WidgetContent& content, const Geometric::Rect& bounds);
    ~OverlayHost() override;

    void SetBounds(const Geometric::Rect& bounds) override;
    const Geometric::Rect& Bounds() const override { return bounds_; }
    void Close() override;
    bool IsOpen() const override { return widget_ != nullptr; }

    QWidget* Widget() const { return widget_; }
    // Puts the widget where its rectangle is shown under the transform and scroll offsets.
    void Place(const DiagramTransform& transform, double offsetX, double offsetY);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QObject* object);
    bool OnScrollBar(QObject* watched) const;

    QPointer<QWidget> viewport_;
    QPointer<QWidget> widget_;
    Geometric::Rect bounds_;
    DiagramTransform transform_;
    double offsetX_ = 0, offsetY_ = 0;
};

// The pixel of a view coordinate, clamped to what a widget geometry takes.
int ToViewportPixel(double x);

// Where a widget over the diagram rectangle bounds goes in the viewport: at least one pixel
// each way, so that it never vanishes at a small zoom.
QRect ViewportRect(const DiagramTransform& transform, const Geometric::Rect& bounds, double offsetX, double offsetY);

}  // namespace Tarnwell::Diagrams::Controls::Platform
