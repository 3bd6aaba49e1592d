/*
 * Puts a plain-text editor on the viewport and turns its text changes, key releases and loss of
 * focus into the control's own events. Place maps the stored bounds to a geometry and scales the
 * font with the zoom. What a handler throws is reported and does not reach Qt. Once Close has
 * cleared the editor pointer, calls leave the editor alone and Text gives an empty string.
 */
#include "Tarnwell.Diagrams.Controls/panel/TextBoxHost.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "Tarnwell.Diagrams.Controls/panel/DiagramPanel.h"
#include "Tarnwell.Diagrams.Controls/panel/OverlayHost.h"
#include "Tarnwell.Diagrams.Controls/panel/PlatformText.h"
#include "platform/Checked.h"

namespace Tarnwell::Diagrams::Controls::Platform {

namespace {

Qt::Alignment ToQtAlignment(Rendering::TextAlignment a) {
    switch (a) {
        case Rendering::TextAlignment::Center: return Qt::AlignHCenter;
        case Rendering::TextAlignment::Right: return Qt::AlignRight;
        default: return Qt::AlignLeft;
    }
}

}  // namespace

// Keys without a counterpart become Other; the key event's arguments carry Qt's own code as well,
// which still tells them apart.
DiagramKey ToDiagramKey(int key) {
    switch (key) {
        case Qt::Key_Escape: return DiagramKey::Escape;
        case Qt::Key_Return:
        case Qt::Key_Enter: return DiagramKey::Enter;
        case Qt::Key_Tab: return DiagramKey::Tab;
        case Qt::Key_Backspace: return DiagramKey::Backspace;
        case Qt::Key_Delete: return DiagramKey::Delete;
        case Qt::Key_Space: return DiagramKey::Space;
        case Qt::Key_Left: return DiagramKey::Left;
        case Qt::Key_Up: return DiagramKey::Up;
        case Qt::Key_Right: return DiagramKey::Right;
        case Qt::Key_Down: return DiagramKey::Down;
        case Qt::Key_Shift: return DiagramKey::Shift;
        case Qt::Key_Control: return DiagramKey::Control;
        case Qt::Key_Alt: return DiagramKey::Alt;
        default: return DiagramKey::Other;
    }
}

KeyModifiers ToKeyModifiers(Qt::KeyboardModifiers m) {
    KeyModifiers out = KeyModifiers::None;
    if (m & Qt::ShiftModifier) out = out | KeyModifiers::Shift;
    if (m & Qt::ControlModifier) out = out | KeyModifiers::Control;
    if (m & Qt::AltModifier) out = out | KeyModifiers::Alt;
    return out;
}

TextBoxHost::TextBoxHost(QWidget& viewport, const TextBoxOptions& options)
    : edit_(new QPlainTextEdit(&viewport)), bounds_(options.Bounds), family_(options.FontFamily), fontSize_(options.FontSize) {
    edit_->setFrameShape(QFrame::NoFrame);
    // Without wrapping, scroll bars or a document margin, lines break only at line feeds and start
    // at the edge of the bounds, as in LayOut.
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit_->document()->setDocumentMargin(0);
    QTextOption option = edit_->document()->defaultTextOption();
    option.setAlignment(ToQtAlignment(options.Alignment));
    edit_->document()->setDefaultTextOption(option);
    // Filled before textChanged is connected, so the initial text raises no event, whereas a later
    // SetText does.
    edit_->setPlainText(QString::fromStdString(options.Text));
    edit_->installEventFilter(this);
    QObject::connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
        try {
            Events::EventArgs e;
            textChanged_.Invoke(e);
        } catch (...) {
            DiagramPanel::Report("text box", std::current_exception());
        }
    });
    edit_->show();
}

TextBoxHost::~TextBoxHost() { Close(); }

std::string TextBoxHost::Text() const { return edit_ ? edit_->toPlainText().toStdString() : std::string(); }

void TextBoxHost::SetText(const std::string& text) {
    if (edit_) edit_->setPlainText(QString::fromStdString(text));
}

void TextBoxHost::SetBounds(const Geometric::Rect& bounds) {
    bounds_ = bounds;
    Place(transform_, offsetX_, offsetY_);
}

void TextBoxHost::SelectAll() {
    if (edit_) edit_->selectAll();
}

void TextBoxHost::Focus() {
    if (edit_) edit_->setFocus(Qt::OtherFocusReason);
}

void TextBoxHost::Close() {
    if (!edit_) return;
    QPlainTextEdit* edit = edit_;
    // Hiding an editor that has the focus takes it away. With the pointer cleared and the filter
    // removed first, closing the box does not raise LostFocus.
    edit_ = nullptr;
    edit->removeEventFilter(this);
    QObject::disconnect(edit, nullptr, this, nullptr);
    edit->hide();
    // The box may be closing from inside one of its own handlers.
    edit->deleteLater();
}

void TextBoxHost::Place(const DiagramTransform& transform, double offsetX, double offsetY) {
    transform_ = transform;
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    if (!edit_) return;
    edit_->setGeometry(ViewportRect(transform, bounds_, offsetX, offsetY));
    // A font size of 12 at scale 1.5 becomes 18 pixels. ToPlatformFont caps the product at 4096
    // and replaces one that is not finite and positive by the default size.
    edit_->setFont(ToPlatformFont(family_, fontSize_ * transform.Scale));
}

bool TextBoxHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_) return false;
    try {
        if (event->type() == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(event);
            DiagramKeyEventArgs args(ToDiagramKey(k->key()), ToKeyModifiers(k->modifiers()), k->isAutoRepeat(), k->key());
            keyUp_.Invoke(args);
            // A handler that marks the release as handled keeps it from the editor.
            return args.Handled;
        }
        if (event->type() == QEvent::FocusOut) {
            Events::EventArgs e;
            lostFocus_.Invoke(e);
        }
    } catch (...) {
        DiagramPanel::Report("text box", std::current_exception());
    }
    // A loss of focus, and a release whose handler threw, still go on to the editor.
    return false;
}

}  // namespace Tarnwell::Diagrams::Controls::Platform
