#pragma once
#include <QFrame>
#include <QPointer>
#include <QSize>

#include "model/events/Event.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace Tarnwell::UI::Utils {

// The common frame of an overlay dialog: a one-pixel black border around a vertical stack of
// the overlay's parts, filled with the main window's background. Overlays never define keys of
// their own: Enter and Escape neither confirm nor cancel them.
class OverlayControl : public QFrame {
public:
    explicit OverlayControl(QWidget* parent = nullptr);

    // Takes the background of the top-level window of any control of the main window.
    void InitBackground(QWidget* anyControl);
    // Fits the overlay into the space the window offers, which may be smaller than the overlay
    // wants: scrolled parts shrink and texts too wide for the window wrap, so that the buttons
    // stay in view.
    virtual void FitWithin(const QSize& available);

protected:
    QVBoxLayout& Stack() const { return *stack_; }
    // A push button that is never a default button.
    static QPushButton* MakeButton(const QString& text);
    static QLabel* MakeText(const QString& text);
    // The size of a scrolled part: the wanted size, or less where the window is smaller.
    QSize CappedScroll(const QSize& wanted, const QSize& available) const;
    // Sizes a scrolled part to show all of its content, at least `least`, within the window.
    // Where the window is too small to show it all, the part scrolls: cut short in height, it
    // takes the width of its vertical scroll bar too, so that it does not also scroll sideways.
    void FitScrollToContent(QScrollArea& scroll, const QSize& least, const QSize& available) const;

private:
    QVBoxLayout* stack_;
};

// The host's popup over the central area: it holds one overlay at a time, sits centred on top
// of everything and follows its parent's resizes. It is a child widget, never a window.
class OverlayPopup final : public QFrame {
public:
    explicit OverlayPopup(QWidget* parent);
    ~OverlayPopup() override;

    QWidget* Child() const { return child_.data(); }
    // The previous child is dropped.
    void SetChild(QWidget* child);
    bool IsOpen() const { return open_; }
    // Opening places the popup in the centre and raises it; closing hides it and raises Closed.
    void SetOpen(bool open);
    void Close() { SetOpen(false); }
    void Place();
    Events::Multicast<Events::EventArgs>& Closed() { return closed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> child_;
    bool open_ = false;
    Events::Multicast<Events::EventArgs> closed_;
};

// A message with an OK button.
class MessageControl : public OverlayControl {
public:
    explicit MessageControl(const QString& message, QWidget* parent = nullptr);
    // A message made the popup's child, on the background of anyControl's form; its OK closes
    // the popup.
    static void ShowIn(OverlayPopup& popup, const QString& message, QWidget* anyControl);
    Events::Multicast<Events::EventArgs>& OKClick() { return okClick_; }
    QPushButton* OKButton() const { return ok_; }

protected:
    virtual void OnOKClick(Events::EventArgs& e) { okClick_.Invoke(e); }

private:
    QPushButton* ok_;
    Events::Multicast<Events::EventArgs> okClick_;
};

// A long message that scrolls inside 800 × 600 (less when the window is smaller), with OK.
class LargeMessageControl : public OverlayControl {
public:
    explicit LargeMessageControl(const QString& message, QWidget* parent = nullptr);
    // fitted: the box takes the size of its text, up to the large size, instead of that size.
    LargeMessageControl(const QString& message, bool fitted, QWidget* parent = nullptr);
    Events::Multicast<Events::EventArgs>& OKClick() { return okClick_; }
    QPushButton* OKButton() const { return ok_; }
    QScrollArea* Scroller() const { return scroll_; }
    void FitWithin(const QSize& available) override;

protected:
    virtual void OnOKClick(Events::EventArgs& e) { okClick_.Invoke(e); }

private:
    // The scrolled part's size: the large size, or the text's up to it.
    QSize Wanted() const;

    QScrollArea* scroll_;
    QPushButton* ok_;
    bool fitted_ = false;
    Events::Multicast<Events::EventArgs> okClick_;
};

// A question with Yes and No.
class YesNoControl : public OverlayControl {
public:
    explicit YesNoControl(const QString& question, QWidget* parent = nullptr);
    Events::Multicast<Events::EventArgs>& YesClick() { return yesClick_; }
    Events::Multicast<Events::EventArgs>& NoClick() { return noClick_; }
    QPushButton* YesButton() const { return yes_; }
    QPushButton* NoButton() const { return no_; }

protected:
    virtual void OnYesClick(Events::EventArgs& e) { yesClick_.Invoke(e); }
    virtual void OnNoClick(Events::EventArgs& e) { noClick_.Invoke(e); }

private:
    QPushButton *yes_, *no_;
    Events::Multicast<Events::EventArgs> yesClick_, noClick_;
};

// A text prompt with OK and Cancel; it opens with its text selected and focused.
class TextPromptControl : public OverlayControl {
public:
    explicit TextPromptControl(const QString& prompt, QWidget* parent = nullptr);
    QLineEdit* AnswerBox() const { return answer_; }
    Events::Multicast<Events::EventArgs>& OKClick() { return okClick_; }
    Events::Multicast<Events::EventArgs>& CancelClick() { return cancelClick_; }
    QPushButton* OKButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    // Selects the whole answer and gives it the keyboard focus.
    void Activate();

protected:
    virtual void OnOKClick(Events::EventArgs& e) { okClick_.Invoke(e); }
    virtual void OnCancelClick(Events::EventArgs& e) { cancelClick_.Invoke(e); }
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* answer_;
    QPushButton *ok_, *cancel_;
    Events::Multicast<Events::EventArgs> okClick_, cancelClick_;
};

}  // namespace Tarnwell::UI::Utils
