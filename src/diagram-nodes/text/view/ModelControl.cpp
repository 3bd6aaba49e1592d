/*
 * Paints a text model as scrolled lines with highlighted blocks and passes left presses on as
 * content heights. Changes arrive through RepaintLine, which repaints one strip at once, or
 * through RepaintAll and RequestFlush, which share one queued call that flushes the base class
 * before it lays out again. Line and block positions are content coordinates, so painting
 * subtracts the scroll values and a press adds them. Text widths are cached by string for the
 * current font, which is why a font change has to pass through Measure.
 */
#include "diagram-nodes/text/view/ModelControl.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cstdio>
#include <exception>

namespace Tarnwell::UI::Models {

namespace {

QColor ToColor(Argb argb) { return QColor::fromRgba(argb); }

// Event handlers report and swallow: nothing may leave through the event loop.
template <class F>
void Guarded(const char* where, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ModelControl %s: %s\n", where, e.what());
    } catch (...) {
        std::fprintf(stderr, "ModelControl %s: unknown error\n", where);
    }
}

}  // namespace

ModelControl::ModelControl(QWidget* parent) : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    Measure();
}

ModelControl::~ModelControl() = default;

// Cached widths hold for one font only, so they go first. The line height is set before the scroll
// bars, whose single step reads it.
void ModelControl::Measure() {
    widths_.clear();
    const QFontMetrics metrics(font());
    SetLineHeight(metrics.height() + 2 * LineMargin);
    UpdateScrollBars();
}

void ModelControl::UpdateScrollBars() {
    const int height = ContentHeight();
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(LineHeight());
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    // The vertical range needs no text widths and is already settled here. The costly horizontal
    // part waits for showEvent, which looks at this flag.
    if (!isVisible()) {
        widthsPending_ = true;
        return;
    }
    widthsPending_ = false;
    const QFontMetrics metrics(font());
    const auto& lines = Lines();
    // Texts no line shows any more go now and then.
    if (widths_.size() > 2 * lines.size() + 1024) widths_.clear();
    int width = 0;
    for (const Line& line : lines) {
        // Lines with equal text share one cache entry, so a repeated text is measured once. The
        // lead is not cached and is measured on each pass.
        const std::string& text = line.Node->Text();
        auto it = widths_.find(text);
        if (it == widths_.end())
            it = widths_.emplace(text, metrics.horizontalAdvance(QString::fromStdString(text))).first;
        width = std::max(width, line.X + LineMargin + LeadWidth(*line.Node) + it->second);
    }
    horizontalScrollBar()->setPageStep(viewport()->width());
    // With 700 pixels of content, margin included, in a viewport of 500, the bar runs from 0 to
    // 200; narrower content gives 0 instead of a negative range.
    horizontalScrollBar()->setRange(0, std::max(0, width + LineMargin - viewport()->width()));
}

int ModelControl::LeadWidth(const TextModelNode& line) const {
    if (line.Lead().empty()) return line.LeadTab();
    return line.LeadTab() + QFontMetrics(font()).horizontalAdvance(QString::fromStdString(line.Lead()));
}

void ModelControl::RepaintLine(std::int32_t index) {
    // The index must be that of an existing line, as it is not checked. A line scrolled out of
    // view gives a strip outside the viewport.
    const int y = Lines()[static_cast<std::size_t>(index)].Y - verticalScrollBar()->value();
    viewport()->update(0, y, viewport()->width(), LineHeight());
}

void ModelControl::RepaintAll() {
    relayout_ = true;
    Post();
}

void ModelControl::RequestFlush() { Post(); }

void ModelControl::Post() {
    if (posted_) return;
    posted_ = true;
    // The control is the context: a control gone before the call drops it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before Flush, so a request made during the pass posts another one, and an
            // exception in Flush cannot block later posts. In that case relayout_ also stays set
            // for the next pass.
            posted_ = false;
            Guarded("layout", [this] {
                Flush();
                if (!relayout_) return;
                relayout_ = false;
                UpdateScrollBars();
                viewport()->update();
            });
        },
        Qt::QueuedConnection);
}

void ModelControl::paintEvent(QPaintEvent*) {
    Guarded("paint", [this] {
        QPainter painter(viewport());
        const int dx = horizontalScrollBar()->value(), dy = verticalScrollBar()->value();
        const int top = dy, bottom = dy + viewport()->height();
        for (const Block& b : Blocks()) {
            if (b.Bottom < top || b.Top > bottom || !b.Node->IsHighlighted()) continue;
            painter.fillRect(QRect(b.X - dx, b.Top - dy, viewport()->width() + dx - b.X, b.Bottom - b.Top),
                             ToColor(ModelNodeBrushes::Highlight));
        }
        const QFontMetrics metrics(font());
        const auto& lines = Lines();
        // Stopping at the first line that starts at or below the bottom edge relies on the lines
        // being ordered by Y.
        for (std::size_t i = FirstLineAt(top); i < lines.size() && lines[i].Y < bottom; ++i) {
            const Line& l = lines[i];
            painter.setPen(ToColor(l.Node->Foreground()));
            // drawText takes the baseline as its height, hence the ascent added to the line's top.
            painter.drawText(l.X + LineMargin + LeadWidth(*l.Node) - dx, l.Y + LineMargin - dy + metrics.ascent(),
                             QString::fromStdString(l.Node->Text()));
        }
    });
}

void ModelControl::mousePressEvent(QMouseEvent* event) {
    Guarded("press", [&] {
        if (event->button() == Qt::LeftButton)
            PressAt(static_cast<std::int32_t>(event->position().y()) + verticalScrollBar()->value());
    });
    QAbstractScrollArea::mousePressEvent(event);
}

void ModelControl::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    Guarded("resize", [this] { UpdateScrollBars(); });
}

void ModelControl::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    if (widthsPending_) Guarded("show", [this] { UpdateScrollBars(); });
}

void ModelControl::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) Guarded("font", [this] { Measure(); });
}

}  // namespace Tarnwell::UI::Models
