/*
 * Builds the message, question and prompt dialogs and places them in the middle of a host widget.
 * A button click runs through OnClick and Guarded to a virtual method of the dialog, which raises
 * the matching event; the dialog itself closes nothing, so a handler has to do that, as the one in
 * ShowIn does. OverlayPopup owns its current child and calls Place on opening, on a change of
 * child while open and when its parent resizes. Place lets the overlay adapt through FitWithin
 * before it measures and centres it.
 */
#include "user-interface/Overlays.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "user-interface/UiGuard.h"

namespace Tarnwell::UI::Utils {

namespace {

QString Caption(const char* text) { return QCoreApplication::translate("Overlays", text); }

// The buttons of an overlay, centred in a row.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : buttons) row->addWidget(b);
    row->addStretch(1);
    return row;
}

// The callers pass the overlay that raise points into as context: when it is destroyed, Qt ends
// the connection, so raise cannot run on a dead object.
void OnClick(QPushButton* button, QObject* context, std::function<void()> raise) {
    QObject::connect(button, &QPushButton::clicked, context, [raise = std::move(raise)] {
        Guarded("overlay button", raise);
    });
}

}  // namespace

// OverlayControl

OverlayControl::OverlayControl(QWidget* parent) : QFrame(parent), stack_(new QVBoxLayout(this)) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    stack_->setContentsMargins(1, 1, 1, 1);
    stack_->setSpacing(0);
}

void OverlayControl::InitBackground(QWidget* anyControl) {
    if (!anyControl) return;
    QWidget* top = anyControl->window();
    QPalette p = palette();
    p.setColor(QPalette::Window, top->palette().color(QPalette::Window));
    setPalette(p);
    // Without this a child widget paints no background of its own, and what lies beneath would
    // show through.
    setAutoFillBackground(true);
}

void OverlayControl::FitWithin(const QSize& available) {
    // Texts inside a scrolled part scroll instead.
    const int room = std::max(available.width() - 40, 100);
    for (QLabel* label : findChildren<QLabel*>()) {
        bool scrolled = false;
        for (QWidget* w = label->parentWidget(); w && w != this; w = w->parentWidget())
            scrolled = scrolled || qobject_cast<QScrollArea*>(w) != nullptr;
        if (scrolled) continue;
        // An earlier wrap is undone first, so that a label can widen again when the window grows.
        // A text 600 wide wraps at 460 in a window 500 wide and returns to its unwrapped form in
        // one 800 wide, where room is 760.
        label->setWordWrap(false);
        label->setMaximumWidth(QWIDGETSIZE_MAX);
        if (label->sizeHint().width() > room) {
            label->setWordWrap(true);
            label->setMaximumWidth(room);
        }
    }
}

QPushButton* OverlayControl::MakeButton(const QString& text) {
    auto* b = new QPushButton(text);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLabel* OverlayControl::MakeText(const QString& text) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Needs a QScrollArea among the children, and a size hint that still reflects that area's present
// size. With a hint of 810 × 650 around a part of 800 × 600, the rest takes 10 × 50; a window of
// 700 × 500 then leaves 690 × 450. Neither side goes below 40, even if the window is too small for
// that.
QSize OverlayControl::CappedScroll(const QSize& wanted, const QSize& available) const {
    // What the overlay needs besides its scrolled part: the frame, the buttons, the margins.
    QSize chrome = sizeHint() - findChild<QScrollArea*>()->size();
    chrome = chrome.expandedTo(QSize(0, 0));
    int w = std::min(wanted.width(), available.width() - chrome.width());
    int h = std::min(wanted.height(), available.height() - chrome.height());
    return {std::max(w, 40), std::max(h, 40)};
}

void OverlayControl::FitScrollToContent(QScrollArea& scroll, const QSize& least, const QSize& available) const {
    const int frame = 2 * scroll.frameWidth();
    QSize wanted = least;
    if (QWidget* content = scroll.widget()) wanted = wanted.expandedTo(content->sizeHint() + QSize(frame, frame));
    QSize size = CappedScroll(wanted, available);
    if (size.height() < wanted.height()) {
        const int bar = scroll.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &scroll);
        // Only the width of this second result is used. Content wanting 300 × 900, with a bar 16
        // wide, asks for 316 across and gets as much of it as the window allows.
        QSize wider = CappedScroll(QSize(wanted.width() + bar, wanted.height()), available);
        size.setWidth(wider.width());
    }
    scroll.setFixedSize(size);
}

// OverlayPopup

OverlayPopup::OverlayPopup(QWidget* parent) : QFrame(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    hide();
    if (parent) parent->installEventFilter(this);
}

OverlayPopup::~OverlayPopup() {
    if (parentWidget()) parentWidget()->removeEventFilter(this);
}

void OverlayPopup::SetChild(QWidget* child) {
    if (child == child_.data()) return;
    if (child_) {
        // Hidden at once but deleted later, since the call may come from a click on the old
        // child's own button, which must outlive its handler.
        child_->hide();
        child_->deleteLater();
    }
    child_ = child;
    if (child) {
        layout()->addWidget(child);
        child->show();
    }
    if (open_) Place();
}

void OverlayPopup::SetOpen(bool open) {
    if (open == open_) return;
    // Set before the event below, so that a Closed handler sees the popup as closed and a nested
    // Close returns at once.
    open_ = open;
    if (open) {
        show();
        Place();
        raise();
    } else {
        hide();
        closed_.Invoke(Events::EventArgs::Empty());
    }
}

// FitWithin changes label and scroll sizes, and activating the layout brings the size hint up to
// date with them, so both come before measuring. A hint of 300 × 200 in a host of 1000 × 700 puts
// the popup at (350, 250); a larger hint is cut to the host's size, which keeps the position from
// going negative.
void OverlayPopup::Place() {
    QWidget* host = parentWidget();
    if (!host) return;
    if (auto* overlay = dynamic_cast<OverlayControl*>(child_.data())) overlay->FitWithin(host->size());
    if (child_ && child_->layout()) child_->layout()->activate();
    QSize size = (child_ ? child_->sizeHint() : QSize(0, 0)).boundedTo(host->size());
    resize(size);
    move((host->width() - size.width()) / 2, (host->height() - size.height()) / 2);
}

bool OverlayPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && open_)
        Guarded("popup placement", [this] { Place(); });
    return false;
}

// MessageControl

MessageControl::MessageControl(const QString& message, QWidget* parent) : OverlayControl(parent) {
    QLabel* text = MakeText(message);
    text->setAlignment(Qt::AlignHCenter);
    // Room between the text and the frame, as the question has.
    text->setContentsMargins(12, 12, 12, 7);
    Stack().addWidget(text, 0, Qt::AlignHCenter);
    ok_ = MakeButton(Caption("OK"));
    auto* row = ButtonRow({ok_});
    row->setContentsMargins(5, 5, 5, 5);
    Stack().addLayout(row);
    OnClick(ok_, this, [this] { OnOKClick(Events::EventArgs::Empty()); });
}

void MessageControl::ShowIn(OverlayPopup& popup, const QString& message, QWidget* anyControl) {
    auto* box = new MessageControl(message);
    box->InitBackground(anyControl);
    // The handler goes through a QPointer, so it does nothing if the popup is gone.
    QPointer<OverlayPopup> p = &popup;
    box->OKClick() += Events::Handler<Events::EventArgs>([p](Events::EventArgs&) {
        Guarded("MessageControl.OK", [&] {
            if (p) p->Close();
        });
    });
    // The popup now owns the box; opening the popup is left to the caller.
    popup.SetChild(box);
}

// LargeMessageControl

LargeMessageControl::LargeMessageControl(const QString& message, QWidget* parent)
    : LargeMessageControl(message, false, parent) {}

LargeMessageControl::LargeMessageControl(const QString& message, bool fitted, QWidget* parent)
    : OverlayControl(parent), fitted_(fitted) {
    scroll_ = new QScrollArea;
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QLabel* text = MakeText(message);
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text->setContentsMargins(3, 3, 3, 3);
    scroll_->setWidget(text);
    scroll_->setWidgetResizable(true);
    // Has to follow setWidget: without a widget, Wanted returns the large size even for a fitted
    // box.
    scroll_->setFixedSize(Wanted());
    Stack().addWidget(scroll_);
    ok_ = MakeButton(Caption("OK"));
    auto* row = ButtonRow({ok_});
    row->setContentsMargins(5, 5, 5, 5);
    Stack().addLayout(row);
    OnClick(ok_, this, [this] { OnOKClick(Events::EventArgs::Empty()); });
}

// A fitted text of 120 × 20 gives the least size, 200 × 40. One 300 wide and 900 high is cut to
// 600 in height and gets the width of the scroll bar added.
QSize LargeMessageControl::Wanted() const {
    const QSize large(800, 600);
    if (!fitted_ || !scroll_->widget()) return large;
    const int frame = 2 * scroll_->frameWidth();
    QSize text = scroll_->widget()->sizeHint() + QSize(frame, frame);
    // A text taller than the box gets a scroll bar beside it.
    if (text.height() > large.height())
        text.rwidth() += scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    return text.boundedTo(large).expandedTo(QSize(200, 40));
}

void LargeMessageControl::FitWithin(const QSize& available) {
    OverlayControl::FitWithin(available);
    scroll_->setFixedSize(CappedScroll(Wanted(), available));
}

// YesNoControl

YesNoControl::YesNoControl(const QString& question, QWidget* parent) : OverlayControl(parent) {
    QLabel* text = MakeText(question);
    text->setAlignment(Qt::AlignHCenter);
    text->setContentsMargins(15, 15, 15, 15);
    Stack().addWidget(text, 0, Qt::AlignHCenter);
    yes_ = MakeButton(Caption("Yes"));
    no_ = MakeButton(Caption("No"));
    auto* row = ButtonRow({yes_, no_});
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(10);
    Stack().addLayout(row);
    OnClick(yes_, this, [this] { OnYesClick(Events::EventArgs::Empty()); });
    OnClick(no_, this, [this] { OnNoClick(Events::EventArgs::Empty()); });
}

// TextPromptControl

TextPromptControl::TextPromptControl(const QString& prompt, QWidget* parent) : OverlayControl(parent) {
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(15, 15, 15, 15);
    QLabel* text = MakeText(prompt);
    text->setContentsMargins(3, 3, 3, 3);
    inner->addWidget(text);
    answer_ = new QLineEdit;
    answer_->setMinimumWidth(250);
    inner->addWidget(answer_);
    Stack().addLayout(inner);
    ok_ = MakeButton(Caption("OK"));
    cancel_ = MakeButton(Caption("Cancel"));
    auto* row = ButtonRow({ok_, cancel_});
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(10);
    Stack().addLayout(row);
    OnClick(ok_, this, [this] { OnOKClick(Events::EventArgs::Empty()); });
    OnClick(cancel_, this, [this] { OnCancelClick(Events::EventArgs::Empty()); });
}

void TextPromptControl::Activate() {
    answer_->setSelection(0, static_cast<int>(answer_->text().size()));
    answer_->setFocus(Qt::OtherFocusReason);
}

// Qt sends this once the popup around the prompt is visible too, so a prompt placed in a closed
// popup takes the focus when that opens.
void TextPromptControl::showEvent(QShowEvent* event) {
    OverlayControl::showEvent(event);
    Activate();
}

}  // namespace Tarnwell::UI::Utils
