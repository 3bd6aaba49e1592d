/*
 * Keeps a widget supplied by overlay content over a diagram rectangle on the viewport. The
 * constructor obtains the widget and filters the events of its whole widget tree; Place turns the
 * stored bounds, the transform and the scroll offsets into its geometry. Mouse events are sent on
 * to the viewport in its coordinates, except those on scroll bars. Once Close has cleared the
 * widget pointer, the other methods leave the widget alone.
 */
#include "Tarnwell.Diagrams.Controls/panel/OverlayHost.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "Tarnwell.Diagrams.Controls/panel/DiagramPanel.h"
#include "platform/Checked.h"

namespace Tarnwell::Diagrams::Controls::Platform {

// NaN and infinity give 0: clamp would let a NaN through to the integer conversion.
int ToViewportPixel(double x) {
    if (!std::isfinite(x)) return 0;
    return Checked::TruncateToInt32(std::clamp(std::round(x), -DiagramPanel::MaxViewExtent, DiagramPanel::MaxViewExtent));
}

QRect ViewportRect(const DiagramTransform& transform, const Geometric::Rect& bounds, double offsetX, double offsetY) {
    // The transform gives view coordinates, and taking off the scroll offsets gives viewport ones.
    // At scale 2 a width of 50 becomes 100 pixels; one of 0.1 rounds to 0 and is raised to 1.
    Geometric::Point topLeft = transform.Apply(bounds.X, bounds.Y);
    double s = transform.Scale;
    return QRect(ToViewportPixel(topLeft.X - offsetX), ToViewportPixel(topLeft.Y - offsetY),
                 std::max(1, ToViewportPixel(bounds.Width * s)), std::max(1, ToViewportPixel(bounds.Height * s)));
}

OverlayHost::OverlayHost(QWidget& viewport, WidgetContent& content, const Geometric::Rect& bounds)
    : viewport_(&viewport), bounds_(bounds) {
    widget_ = content.CreateWidget(&viewport);
    if (widget_ == nullptr) return;
    if (widget_->parentWidget() != &viewport) widget_->setParent(&viewport);
    Watch(widget_);
    widget_->show();
    widget_->raise();
}

OverlayHost::~OverlayHost() { Close(); }

// A filter sees only the object it is installed on, so each widget of the tree needs it.
void OverlayHost::Watch(QObject* object) {
    object->installEventFilter(this);
    for (QObject* child : object->children())
        if (child->isWidgetType()) Watch(child);
}

void OverlayHost::SetBounds(const Geometric::Rect& bounds) {
    bounds_ = bounds;
    Place(transform_, offsetX_, offsetY_);
}

void OverlayHost::Close() {
    if (!widget_) return;
    QWidget* widget = widget_;
    // Cleared before hide(), so that events raised by hiding pass the filter untouched and a
    // nested Close returns at once.
    widget_ = nullptr;
    widget->hide();
    // The overlay may be closing from inside one of its widget's handlers.
    widget->deleteLater();
}

void OverlayHost::Place(const DiagramTransform& transform, double offsetX, double offsetY) {
    transform_ = transform;
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    if (!widget_) return;
    widget_->setGeometry(ViewportRect(transform, bounds_, offsetX, offsetY));
    widget_->raise();
}

bool OverlayHost::OnScrollBar(QObject* watched) const {
    for (QObject* o = watched; o != nullptr && o != widget_; o = o->parent())
        if (qobject_cast<QScrollBar*>(o) != nullptr) return true;
    return false;
}

bool OverlayHost::eventFilter(QObject* watched, QEvent* event) {
    if (!widget_) return false;
    switch (event->type()) {
        case QEvent::ChildAdded: {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType()) Watch(child);
            return false;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            if (!viewport_ || OnScrollBar(watched)) return false;
            auto* from = qobject_cast<QWidget*>(watched);
            if (from == nullptr) return false;
            auto* m = static_cast<QMouseEvent*>(event);
            // mapTo needs the viewport among the widget's ancestors, which the constructor sees
            // to.
            QPointF at = from->mapTo(viewport_.data(), m->position());
            QMouseEvent forwarded(m->type(), at, m->globalPosition(), m->button(), m->buttons(), m->modifiers());
            forwarded.setTimestamp(m->timestamp());
            QCoreApplication::sendEvent(viewport_.data(), &forwarded);
            // Consumed, so that the widget does not act on the same event as the viewport.
            return true;
        }
        default:
            return false;
    }
}

}  // namespace Tarnwell::Diagrams::Controls::Platform
