/*
 * Shows a diagram in a scrollable Qt viewport and turns Qt's mouse, wheel and key events into the
 * view's own events. Three coordinate systems meet here: diagram units, view pixels (through
 * transform_) and viewport pixels (view pixels less offsetX_ and offsetY_). Changes of zoom,
 * bounds, size and scroll position all end in SetOffsets, which clamps the offsets, brings the
 * scroll bars into line and moves the open text boxes and overlays. The transform's offset follows
 * from the scale and the diagram's bounds, so these must be applied before the scroll offsets are
 * worked out. Input positions take the reverse way, from viewport to view to diagram.
 */
#include "Tarnwell.Diagrams.Controls/panel/DiagramPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>

#include "Tarnwell.Diagrams.Controls/IDiagramNode.h"
#include "Tarnwell.Diagrams.Controls/DiagramComponent.h"
#include "Tarnwell.Diagrams.Controls/IOwnScrolling.h"
#include "Tarnwell.Diagrams.Controls/panel/CanvasPainter.h"
#include "Tarnwell.Diagrams.Controls/panel/PlatformText.h"
#include "Tarnwell.Diagrams.Controls/panel/OverlayHost.h"
#include "Tarnwell.Diagrams.Controls/panel/TextBoxHost.h"
#include "platform/Checked.h"

namespace Tarnwell::Diagrams::Controls {

using Geometric::Point;
using Geometric::Rect;

namespace {

// The coordinates a damaged file can bring (NaN, 1e300) made usable: NaN becomes 0, and
// nothing goes beyond what survives scaling by the largest zoom.
constexpr double MaxCoordinate = 1e100;
// NaN is tested first because clamp would hand it back: every comparison with NaN is false. An
// infinity ends at the limit of its sign.
double Safe(double x) { return std::isnan(x) ? 0 : std::clamp(x, -MaxCoordinate, MaxCoordinate); }

// A scroll position or range in whole pixels, through the checked conversion.
int ScrollValue(double x) {
    // A negative range becomes 0: a view 300 wide in a viewport of 500 gives -200, hence a bar
    // with nowhere to go.
    double v = std::isnan(x) ? 0 : std::clamp(std::round(x), 0.0, DiagramPanel::MaxViewExtent);
    return Checked::TruncateToInt32(v);
}

// Capped at the same limit as ScrollValue, so that an extent and the scroll position within it
// stay in one range.
double ViewExtent(double scaledSize) {
    return std::isnan(scaledSize) ? 0 : std::clamp(scaledSize, 0.0, DiagramPanel::MaxViewExtent);
}

// The offset on one axis: a view smaller than the viewport is centred, else the offset stays
// within the view.
double ClampOffset(double offset, double extent, double viewport) {
    // An extent of 300 in a viewport of 500 gives -100: the view then begins 100 pixels inside the
    // viewport's left or top edge. Negative offsets are therefore normal, and mean a centred view.
    if (extent <= viewport) return (extent - viewport) / 2;
    if (std::isnan(offset)) return 0;
    return std::clamp(offset, 0.0, extent - viewport);
}

// Opposite corners share one diagonal shape, as Qt has two diagonal cursors for the four corners.
// A value without a case gets the arrow.
Qt::CursorShape ToCursorShape(DiagramCursor c) {
    switch (c) {
        case DiagramCursor::SizeNS: return Qt::SizeVerCursor;
        case DiagramCursor::SizeWE: return Qt::SizeHorCursor;
        case DiagramCursor::SizeAll: return Qt::SizeAllCursor;
        case DiagramCursor::TopLeftCorner:
        case DiagramCursor::BottomRightCorner: return Qt::SizeFDiagCursor;
        case DiagramCursor::BottomLeftCorner:
        case DiagramCursor::TopRightCorner: return Qt::SizeBDiagCursor;
        case DiagramCursor::Cross: return Qt::CrossCursor;
    }
    return Qt::ArrowCursor;
}

// Also serves for the single button of an event, which Qt converts to a set of one; no button
// gives None. Buttons other than these three are dropped.
MouseButton ToButtons(Qt::MouseButtons b) {
    MouseButton out = MouseButton::None;
    if (b & Qt::LeftButton) out = out | MouseButton::Left;
    if (b & Qt::RightButton) out = out | MouseButton::Right;
    if (b & Qt::MiddleButton) out = out | MouseButton::Middle;
    return out;
}

}  // namespace

// Without bounds of its own the panel follows those of the diagram. The initialisers after the
// first read diagram_, since the parameter has been moved from by then.
DiagramPanel::DiagramPanel(std::shared_ptr<Controls::Diagram> diagram, Geometric::IBounded* bounded, QWidget* parent)
    : QAbstractScrollArea(parent),
      diagram_(std::move(diagram)),
      bounded_(bounded != nullptr ? *bounded : diagram_->DiagramBounding()),
      view_(std::make_shared<Controls::DiagramView>(*diagram_)),
      measure_(std::make_shared<Platform::PlatformTextMeasure>()),
      pictures_(std::make_unique<Platform::PictureCache>()) {
    view_->SetHost(this);
    view_->DiagramContent().SetTransform(transform_.RenderTransform());
    viewport()->setMouseTracking(true);
    // Qt no longer clears the background before a paint, so paintEvent has to fill every exposed
    // pixel itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    WatchKeys(this);
    WatchKeys(viewport());
    // Gives the view a size at scale 1 before the bounds handler exists, so the first offsets and
    // scroll ranges already fit the diagram.
    SizeView(1, SafeBounds());
    boundsChanged_ = Events::Subscribe<Events::EventArgs, Geometric::IBounded>(
        bounded_, &Geometric::IBounded::AddBoundsChanged, &Geometric::IBounded::RemoveBoundsChanged,
        [this](Events::EventArgs&) { OnBoundsChanged(); });
    view_->CursorChanged() += Events::Handler<Events::EventArgs>([this](Events::EventArgs&) {
        if (const auto& c = view_->Cursor()) viewport()->setCursor(ToCursorShape(*c));
        else viewport()->unsetCursor();
    });
    // A new graph forgets where the user had scrolled to and starts from the home position. The
    // handler is kept in a member because the destructor must remove it again.
    graphChanged_ = Events::Handler<Events::EventArgs>([this](Events::EventArgs&) {
        placed_ = false;
        GoHome();
    });
    diagram_->GraphChanged() += graphChanged_;
    diagram_->AttachPanel(this);
}

DiagramPanel::~DiagramPanel() {
    // The diagram is shared and may outlive the panel, and the handler captures this panel, so it
    // has to come off here.
    diagram_->GraphChanged() -= graphChanged_;
    // Another panel may have been attached since; its attachment is left alone.
    if (diagram_->DiagramPanel() == this) diagram_->AttachPanel(nullptr);
    // Callers may still hold these boxes and overlays, but they were opened on this panel's
    // viewport, so they are closed while it still exists.
    for (auto& weak : textBoxes_)
        if (auto box = weak.lock()) box->Close();
    for (auto& weak : overlays_)
        if (auto overlay = weak.lock()) overlay->Close();
    view_->SetHost(nullptr);
}

// Called from the catch blocks of the event handlers, because an exception must not travel through
// Qt's event loop. Rethrowing is the way to reach the message inside the exception_ptr.
void DiagramPanel::Report(const char* where, std::exception_ptr error) noexcept {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::cerr << "\n" << where << ": " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "\n" << where << ": unknown error" << std::endl;
    }
}

Rect DiagramPanel::SafeBounds() const {
    Rect b = bounded_.Bounds();
    Rect safe{Safe(b.X), Safe(b.Y), Safe(b.Width), Safe(b.Height)};
    // Damaged bounds may have a negative size, which counts as empty here. Written as a negated
    // comparison, the test would catch NaN as well.
    if (!(safe.Width >= 0)) safe.Width = 0;
    if (!(safe.Height >= 0)) safe.Height = 0;
    return safe;
}

double DiagramPanel::ViewportWidth() const { return viewport()->width(); }
double DiagramPanel::ViewportHeight() const { return viewport()->height(); }

// Takes only the scale from the caller. The offset is worked out anew as the scaled top-left
// corner of the bounds: with bounds beginning at X = -50 and a scale of 2 it is -100. Whenever the
// transform asked for differs from the present one the event is raised, even if limiting the scale
// leads back to the present one.
void DiagramPanel::SetTransform(const DiagramTransform& t) {
    if (t == transform_) return;
    Rect b = SafeBounds();
    double s = std::isnan(t.Scale) ? 1 : std::max(std::min(t.Scale, DiagramTransform::MaxScale), DiagramTransform::MinScale);
    DiagramTransform normalized{s, {s * b.X, s * b.Y}};
    // The centre is worked out as an argument, before ApplyTransform replaces transform_, so it is
    // the diagram point now in the middle of the viewport and stays there through the zoom.
    if (!(normalized == transform_)) ApplyTransform(normalized, b, VisibleDiagramCenter());
    Events::EventArgs e;
    transformChanged_.Invoke(e);
}

// Bounds that grow to the right or downwards keep their origin, so the view is resized without a
// transform event; a moved top-left corner changes the offset and raises it. The visible centre is
// kept, but until the panel is first shown an unplaced view goes home instead.
void DiagramPanel::OnBoundsChanged() {
    Rect b = SafeBounds();
    double s = transform_.Scale;
    Point o{s * b.X, s * b.Y};
    bool moved = !o.Equals(transform_.Offset);
    ApplyTransform({s, o}, b, VisibleDiagramCenter());
    if (!shown_) GoHome();
    if (!moved) return;
    Events::EventArgs e;
    transformChanged_.Invoke(e);
}

// The order matters: CenterOn converts the centre with the new transform, and its offsets are
// clamped against the extent that SizeView has just set. The text boxes are placed and the
// viewport updated here as well, since SetOffsets does so only when an offset moves, and a zoom
// can leave both as they were.
void DiagramPanel::ApplyTransform(const DiagramTransform& t, const Rect& bounds, const Point& center) {
    transform_ = t;
    view_->DiagramContent().SetTransform(transform_.RenderTransform());
    SizeView(t.Scale, bounds);
    CenterOn(center);
    PlaceTextBoxes();
    viewport()->update();
}

void DiagramPanel::SizeView(double scale, const Rect& b) {
    view_->SetSize(ViewExtent(scale * b.Width), ViewExtent(scale * b.Height));
    // The old offsets may lie outside the new size; passing them through again clamps them and
    // renews the scroll ranges.
    SetOffsets(offsetX_, offsetY_);
}

// The middle of the viewport in view pixels, taken back to diagram units with the transform in
// force at the call.
Point DiagramPanel::VisibleDiagramCenter() const {
    return transform_.InverseApply(offsetX_ + 0.5 * ViewportWidth(), offsetY_ + 0.5 * ViewportHeight());
}

void DiagramPanel::SetVisibleDiagramCenter(const Point& center) {
    // From here on GoHome leaves the position alone, until a new graph clears the flag.
    placed_ = true;
    CenterOn(center);
}

void DiagramPanel::CenterOn(const Point& center) {
    Point v = transform_.Apply(center);
    SetOffsets(v.X - 0.5 * ViewportWidth(), v.Y - 0.5 * ViewportHeight());
}

// Brings the offsets back to where the present view and viewport sizes allow: centred if the view
// fits, else within its edges. It does not count as a placement, so placed_ keeps its value.
void DiagramPanel::AlignVisibleDiagram() {
    auto target = [](double offset, double extent, double viewport) {
        if (viewport >= extent) return (extent - viewport) / 2;
        return std::clamp(offset, 0.0, extent - viewport);
    };
    double x = target(offsetX_, view_->Width(), ViewportWidth());
    double y = target(offsetY_, view_->Height(), ViewportHeight());
    if (x != offsetX_ || y != offsetY_) SetOffsets(x, y);
}

void DiagramPanel::GoHome() {
    // Zero is the view's top-left corner; on an axis where the view fits the viewport, the clamp
    // turns it into the centred offset.
    if (!placed_) SetOffsets(0, 0);
}

// The scroll offsets are assigned here alone, so they are always clamped against the current view
// and viewport sizes.
void DiagramPanel::SetOffsets(double x, double y) {
    double nx = ClampOffset(x, view_->Width(), ViewportWidth());
    double ny = ClampOffset(y, view_->Height(), ViewportHeight());
    bool moved = nx != offsetX_ || ny != offsetY_;
    offsetX_ = nx;
    offsetY_ = ny;
    // Done even when nothing moved, because the range or the page step may have changed with the
    // view's or the viewport's size.
    SyncScrollBars();
    if (moved) {
        PlaceTextBoxes();
        viewport()->update();
    }
}

void DiagramPanel::SyncScrollBars() {
    // Setting a range or a value makes Qt call scrollContentsBy. Without this flag that would feed
    // the rounded bar value back into the offsets, losing their fractions, and would mark the view
    // as placed by the user.
    syncing_ = true;
    double w = ViewportWidth(), h = ViewportHeight();
    horizontalScrollBar()->setRange(0, ScrollValue(view_->Width() - w));
    horizontalScrollBar()->setPageStep(std::max(1, ScrollValue(w)));
    horizontalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setValue(ScrollValue(offsetX_));
    verticalScrollBar()->setRange(0, ScrollValue(view_->Height() - h));
    verticalScrollBar()->setPageStep(std::max(1, ScrollValue(h)));
    verticalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setValue(ScrollValue(offsetY_));
    syncing_ = false;
}

void DiagramPanel::scrollContentsBy(int, int) {
    if (syncing_) return;
    try {
        // On an axis where the view fits, the bar stands at 0 while the offset is negative to
        // centre the view, so the offset is kept rather than read from the bar.
        double x = view_->Width() > ViewportWidth() ? horizontalScrollBar()->value() : offsetX_;
        double y = view_->Height() > ViewportHeight() ? verticalScrollBar()->value() : offsetY_;
        placed_ = true;
        SetOffsets(x, y);
    } catch (...) {
        Report("scrolling", std::current_exception());
    }
}

void DiagramPanel::resizeEvent(QResizeEvent* event) {
    try {
        QAbstractScrollArea::resizeEvent(event);
        // The offsets are unchanged, but their limits depend on the viewport: a small view is
        // centred anew and the bars get new ranges.
        SetOffsets(offsetX_, offsetY_);
    } catch (...) {
        Report("resizing", std::current_exception());
    }
}

void DiagramPanel::showEvent(QShowEvent* event) {
    try {
        QAbstractScrollArea::showEvent(event);
        // Only the first show goes home; hiding and showing the panel again keeps the scroll
        // position.
        if (shown_) return;
        shown_ = true;
        GoHome();
    } catch (...) {
        Report("showing", std::current_exception());
    }
}

// Takes an area in view pixels and asks for a repaint of its visible part. With an offset of 30,
// an area from 100.4 and 50 wide covers 70.4 to 120.4 in the viewport and is widened to 69 to 122.
// Clipping to the viewport comes before the conversion to int, which huge coordinates would
// overflow.
void DiagramPanel::InvalidateView(const Rect& area) {
    // A pixel of margin for antialiased edges.
    double left = std::floor(area.X - offsetX_) - 1, top = std::floor(area.Y - offsetY_) - 1;
    double right = std::ceil(area.X + area.Width - offsetX_) + 1, bottom = std::ceil(area.Y + area.Height - offsetY_) + 1;
    double w = ViewportWidth(), h = ViewportHeight();
    left = std::max(left, 0.0);
    top = std::max(top, 0.0);
    right = std::min(right, w);
    bottom = std::min(bottom, h);
    // Negated so that NaN edges, for which no comparison holds, also end here.
    if (!(right > left) || !(bottom > top)) return;
    if (dirtyAreas_ > MaxDirtyAreas) return;  // the whole view waits for its paint
    // Up to MaxDirtyAreas calls between two paints ask for their own rectangle; the next one asks
    // for the whole viewport, and those after it have nothing to add.
    if (++dirtyAreas_ > MaxDirtyAreas) {
        viewport()->update();
        return;
    }
    viewport()->update(QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                             static_cast<int>(bottom - top)));
}

void DiagramPanel::paintEvent(QPaintEvent* event) {
    // Reset before drawing, so that areas invalidated while painting count towards the next paint.
    dirtyAreas_ = 0;
    try {
        QPainter painter(viewport());
        QRect exposed = event->rect();
        // The window colour goes over everything exposed first, as the view may be smaller than
        // the viewport; the diagram's background then covers the view's part alone.
        painter.fillRect(exposed, palette().window());
        QRectF viewArea(-offsetX_, -offsetY_, view_->Width(), view_->Height());
        painter.fillRect(viewArea.intersected(QRectF(exposed)), Platform::ToQColor(Primitives::ColorModule::Background()));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // From here the painter works in view pixels, and the exposed area below is shifted by the
        // same offsets to match.
        painter.translate(-offsetX_, -offsetY_);
        Rect area{exposed.x() + offsetX_, exposed.y() + offsetY_, static_cast<double>(exposed.width()),
                  static_cast<double>(exposed.height())};
        Platform::PaintCanvas(painter, *view_, area, pictures_.get());
        PaintOverlay(painter, area);
    } catch (...) {
        Report("painting", std::current_exception());
    }
}

// Builds one pointer state from the Qt event and raises it on the view. The position is in view
// pixels; the arguments also get the transform in force.
void DiagramPanel::RaisePointer(QMouseEvent* event) {
    PointerState state;
    QPointF p = event->position();
    state.ViewPosition = {p.x() + offsetX_, p.y() + offsetY_};
    state.Buttons = ToButtons(event->buttons());
    state.ChangedButton = ToButtons(event->button());
    state.Modifiers = Platform::ToKeyModifiers(event->modifiers());
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            qint64 now = static_cast<qint64>(event->timestamp());
            // Qt reports the third press of a triple click as a plain press, so it is recognised
            // by its time after the double click. With an interval of 400 ms and a double click at
            // 1000, a press at 1350 counts as 3 and one at 1500 as 1. Clearing the time makes a
            // fourth press count as 1 again.
            bool third = doubleClickTime_ >= 0 && now - doubleClickTime_ <= QApplication::doubleClickInterval();
            state.ClickCount = third ? 3 : 1;
            doubleClickTime_ = -1;
            break;
        }
        case QEvent::MouseButtonDblClick:
            state.ClickCount = 2;
            doubleClickTime_ = static_cast<qint64>(event->timestamp());
            break;
        default:
            break;
    }
    DiagramMouseEventArgs args(state, transform_);
    switch (event->type()) {
        case QEvent::MouseMove: view_->PointerMoved().Raise(args); break;
        case QEvent::MouseButtonPress:
        // Qt sends a double click in place of the second press, so it is raised as a press too,
        // with a click count of 2.
        case QEvent::MouseButtonDblClick: view_->PointerPressed().Raise(args); break;
        case QEvent::MouseButtonRelease: view_->PointerReleased().Raise(args); break;
        default: break;
    }
}

// Returning true keeps the event from the base class. What is not taken here, painting and
// resizing among it, goes on to QAbstractScrollArea.
bool DiagramPanel::viewportEvent(QEvent* event) {
    try {
        if (CopyKey(event)) return true;
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                const QPointF p = static_cast<QMouseEvent*>(event)->position();
                // Kept in view pixels for PressedText, which looks up the text to copy at this
                // point when Ctrl+C comes.
                pressedAt_ = Geometric::Point{p.x() + offsetX_, p.y() + offsetY_};
                RaisePointer(static_cast<QMouseEvent*>(event));
                return true;
            }
            case QEvent::MouseMove:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
                RaisePointer(static_cast<QMouseEvent*>(event));
                return true;
            case QEvent::Wheel:
                // A wheel turn that no component takes falls through to the base class, which
                // scrolls the panel.
                if (RaiseWheel(static_cast<QWheelEvent*>(event))) return true;
                break;
            case QEvent::ContextMenu:
                if (ShowCopyMenu(static_cast<QContextMenuEvent*>(event)->pos())) return true;
                break;
            case QEvent::Enter: {
                DiagramEventArgs args;
                view_->PointerEntered().Raise(args);
                return true;
            }
            case QEvent::Leave: {
                DiagramEventArgs args;
                view_->PointerExited().Raise(args);
                return true;
            }
            case QEvent::UngrabMouse: {
                // The grab can be taken away in the middle of a drag, and no release need follow;
                // this event lets the drag's listeners end it.
                DiagramEventArgs args;
                view_->PointerCaptureLost().Raise(args);
                return true;
            }
            default:
                break;
        }
        return QAbstractScrollArea::viewportEvent(event);
    } catch (...) {
        Report("pointer input", std::current_exception());
        return true;
    }
}

namespace {

// The component under a view point that scrolls text of its own, and that point in diagram
// coordinates.
IOwnScrolling* OwnScrollingAt(const DiagramView& view, const DiagramTransform& transform, const Geometric::Point& viewPoint,
                              Geometric::Point& diagramPoint) {
    const IDiagramNodeProvider* provider = view.Pick(viewPoint);
    if (!provider) return nullptr;
    diagramPoint = transform.InverseApply(viewPoint);
    // Null when the component does not scroll by itself, so callers test the pointer before they
    // use diagramPoint.
    return dynamic_cast<IOwnScrolling*>(&provider->DiagramNode().DiagramComponent());
}

// The keypad flag is ignored, but any further modifier, as in Ctrl+Shift+C, makes it another key.
bool IsCopy(const QKeyEvent* key) { return key->key() == Qt::Key_C && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier; }

}  // namespace

bool DiagramPanel::RaiseWheel(QWheelEvent* event) {
    const QPointF p = event->position();
    Geometric::Point at;
    IOwnScrolling* own = OwnScrollingAt(*view_, transform_, {p.x() + offsetX_, p.y() + offsetY_}, at);
    if (!own) return false;
    // A notch is 120; Shift turns the wheel sideways, as list views do (the platform may have
    // turned it already).
    double across = -event->angleDelta().x() / 120.0, down = -event->angleDelta().y() / 120.0;
    // The signs were turned above so that down and right are positive: a delta of -120 is one
    // notch down. With Shift it becomes one notch across, while a sideways turn that is already
    // there is kept.
    if (event->modifiers() & Qt::ShiftModifier) {
        across = across != 0 ? across : down;
        down = 0;
    }
    // When the component declines the turn, the caller passes it on and the panel scrolls.
    if (!own->OnWheel(at, across, down)) return false;
    event->accept();
    return true;
}

// An empty result stands for nothing to copy: no press yet, no component with text of its own at
// that point, or no text in it.
std::string DiagramPanel::PressedText() const {
    if (!pressedAt_) return {};
    Geometric::Point at;
    IOwnScrolling* own = OwnScrollingAt(*view_, transform_, *pressedAt_, at);
    return own ? own->CopiedText(at) : std::string();
}

bool DiagramPanel::CopyKey(QEvent* event) {
    // Ctrl+C after a press on a result table copies its text, ahead of the window's Copy.
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
    if (!IsCopy(static_cast<QKeyEvent*>(event))) return false;
    const std::string text = PressedText();
    if (text.empty()) return false;
    // Qt first offers the key as a ShortcutOverride; accepting that makes it arrive as a key press
    // instead of triggering a shortcut. The clipboard is written at the press alone, so one stroke
    // copies once.
    if (event->type() == QEvent::KeyPress) QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    event->accept();
    return true;
}

// Returns false without a menu when there is no text under the pointer, and the event goes on to
// the base class.
bool DiagramPanel::ShowCopyMenu(const QPoint& pos) {
    Geometric::Point at;
    IOwnScrolling* own = OwnScrollingAt(*view_, transform_, {pos.x() + offsetX_, pos.y() + offsetY_}, at);
    const std::string text = own ? own->CopiedText(at) : std::string();
    if (text.empty()) return false;
    auto* menu = new QMenu(this);
    // popup returns at once, so the menu has to outlive this call and deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("ResultTextMenu"));
    QAction* copy = menu->addAction(QCoreApplication::translate("DiagramPanel", "Copy"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // The text is captured by value: what is copied is what stood there when the menu opened, even
    // if the component has changed since.
    QObject::connect(copy, &QAction::triggered, menu, [text] { QGuiApplication::clipboard()->setText(QString::fromStdString(text)); });
    menu->popup(viewport()->mapToGlobal(pos));
    return true;
}

bool DiagramPanel::event(QEvent* event) {
    try {
        if (CopyKey(event)) return true;
        // A window that loses activation may not get the release of a button still held, so the
        // gesture under way is ended as a lost capture.
        if (event->type() == QEvent::WindowDeactivate) {
            DiagramEventArgs args;
            view_->PointerCaptureLost().Raise(args);
        }
        return QAbstractScrollArea::event(event);
    } catch (...) {
        Report("panel event", std::current_exception());
        return true;
    }
}

// The capture is given up before the pointer leaves, so a running gesture ends before the hover
// state is cleared.
void DiagramPanel::CancelPointer() {
    DiagramEventArgs lost;
    view_->PointerCaptureLost().Raise(lost);
    DiagramEventArgs left;
    view_->PointerExited().Raise(left);
}

// Filters see a key before the object's own handler does, so the view's key events come ahead of
// CopyKey and of typing in a text box.
void DiagramPanel::WatchKeys(QObject* object) { object->installEventFilter(this); }

bool DiagramPanel::RaiseKey(QKeyEvent* event) {
    DiagramKeyEventArgs args(Platform::ToDiagramKey(event->key()), Platform::ToKeyModifiers(event->modifiers()),
                             event->isAutoRepeat(), event->key());
    (event->type() == QEvent::KeyPress ? view_->KeyDown() : view_->KeyUp()).Raise(args);
    // A handled key is swallowed by the filter and does not reach the widget.
    return args.Handled;
}

bool DiagramPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QAbstractScrollArea::eventFilter(watched, event);
    // A key that an in-place text box ignored comes up again through its parents: the box's
    // own filter has seen it already.
    if (watched == this || watched == viewport()) {
        // False lets the key go on its way without raising it on the view a second time.
        for (auto& weak : textBoxes_)
            if (auto box = weak.lock(); box && box->Editor() != nullptr && box->Editor()->hasFocus()) return false;
    }
    try {
        return RaiseKey(static_cast<QKeyEvent*>(event));
    } catch (...) {
        Report("key input", std::current_exception());
        return true;
    }
}

// The caller owns the box; the panel keeps a weak reference, enough to move it with the view and
// to close it at the end. Expired references are dropped at each opening, so the list does not
// grow with every edit.
std::shared_ptr<ITextBox> DiagramPanel::OpenTextBox(const TextBoxOptions& options) {
    auto box = std::make_shared<Platform::TextBoxHost>(*viewport(), options);
    box->Place(transform_, offsetX_, offsetY_);
    // Keys typed in the box go to the box's editor, not to the panel, so the editor has to be
    // watched as well.
    WatchKeys(box->Editor());
    textBoxes_.erase(std::remove_if(textBoxes_.begin(), textBoxes_.end(), [](const auto& w) { return w.expired(); }),
                     textBoxes_.end());
    textBoxes_.push_back(box);
    return box;
}

std::shared_ptr<IOverlay> DiagramPanel::OpenOverlay(const OverlayOptions& options) {
    auto* content = dynamic_cast<Platform::WidgetContent*>(options.Content.get());
    // Missing content ends here too, since the cast of a null pointer is null.
    if (content == nullptr) throw std::invalid_argument("The overlay content is not a widget.");
    auto overlay = std::make_shared<Platform::OverlayHost>(*viewport(), *content, options.Bounds);
    overlay->Place(transform_, offsetX_, offsetY_);
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [](const auto& w) { return w.expired(); }),
                    overlays_.end());
    overlays_.push_back(overlay);
    return overlay;
}

// Boxes and overlays are widgets on the viewport and do not move with the painted view, so each
// change of offset or transform has to place them again.
void DiagramPanel::PlaceTextBoxes() {
    for (auto& weak : textBoxes_)
        if (auto box = weak.lock()) box->Place(transform_, offsetX_, offsetY_);
    for (auto& weak : overlays_)
        if (auto overlay = weak.lock()) overlay->Place(transform_, offsetX_, offsetY_);
}

void DiagramPanel::SetTextMeasure(std::shared_ptr<const Measuring::ITextMeasure> measure) {
    // Null is ignored, so the measure in use stays and measure_ is never empty.
    if (measure) measure_ = std::move(measure);
}

// Queues the action for the event loop: it runs after the present call has returned, even when
// posted from the same thread. The guard turns null once the panel is gone, and an exception is
// reported here because the poster is no longer there to catch it.
void DiagramPanel::Post(std::function<void()> action) {
    QPointer<DiagramPanel> guard(this);
    QMetaObject::invokeMethod(
        this,
        [guard, action = std::move(action)] {
            if (!guard) return;
            try {
                action();
            } catch (...) {
                Report("posted action", std::current_exception());
            }
        },
        Qt::QueuedConnection);
}

}  // namespace Tarnwell::Diagrams::Controls
