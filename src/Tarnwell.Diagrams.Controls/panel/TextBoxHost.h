#pragma once
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include "Tarnwell.Diagrams.Controls/IDiagramPanel.h"

namespace Tarnwell::Diagrams::Controls::Platform {

// An in-place text box: a plain-text editor on the panel's viewport that lies over a diagram
// rectangle and is scaled by the zoom like the drawing under it.
class TextBoxHost final : public QObject, public ITextBox {
public:
    TextBoxHost(QWidget& viewport, const TextBoxOptions& options);
    ~TextBoxHost() override;

    std::string Text() const override;
    void SetText(const std::string& text) override;
    void SetBounds(const Geometric::Rect& bounds) override;
    void SelectAll() override;
    void Focus() override;
    void Close() override;
    bool IsOpen() const override { return edit_ != nullptr; }
    Events::Multicast<Events::EventArgs>& TextChanged() override { return textChanged_; }
    Events::Multicast<DiagramKeyEventArgs>& KeyUp() override { return keyUp_; }
    Events::Multicast<Events::EventArgs>& LostFocus() override { return lostFocus_; }

    QPlainTextEdit* Editor() const { return edit_; }
    // Puts the box where its rectangle is shown under the transform and scroll offsets.
    void Place(const DiagramTransform& transform, double offsetX, double offsetY);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QPlainTextEdit> edit_;
    Geometric::Rect bounds_;
    std::string family_;
    double fontSize_;
    DiagramTransform transform_;
    double offsetX_ = 0, offsetY_ = 0;
    Events::Multicast<Events::EventArgs> textChanged_, lostFocus_;
    Events::Multicast<DiagramKeyEventArgs> keyUp_;
};

// The platform's keys and modifiers as the control tells them apart.
DiagramKey ToDiagramKey(int key);
KeyModifiers ToKeyModifiers(Qt::KeyboardModifiers modifiers);

}  // namespace Tarnwell::Diagrams::Controls::Platform
