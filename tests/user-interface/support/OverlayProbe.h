#pragma once
#include <QLabel>
#include <QString>
#include <QStringList>

namespace Tarnwell::UI::Testing {

// The texts of the labels in the overlay a form shows, one per line, or empty.
template <class Form>
QString OverlayText(Form& form) {
    if (!form.Overlay().IsOpen() || !form.Overlay().Child()) return {};
    QStringList texts;
    for (auto* label : form.Overlay().Child()->template findChildren<QLabel*>()) texts << label->text();
    return texts.join(u'\n');
}

// The overlay a form shows, if it is a C.
template <class C, class Form>
C* OverlayAs(Form& form) {
    return form.Overlay().IsOpen() ? dynamic_cast<C*>(form.Overlay().Child()) : nullptr;
}

}  // namespace Tarnwell::UI::Testing
