#pragma once
// The equation box of an editor as a user sees and types it.
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <string>

#include "user-interface/equations/EquationEditor.h"
#include "user-interface/equations/EquationPanel.h"

namespace Tarnwell::UI::Testing {

inline std::string Label(const Equations::EquationEditor& e) { return e.EquationPage().EquationLabel().text().toStdString(); }
inline std::string Text(const Equations::EquationEditor& e) { return e.EquationPage().EquationBox().toPlainText().toStdString(); }

inline void Type(Equations::EquationEditor& e, const QString& text) {
    auto& box = e.EquationPage().EquationBox();
    box.setFocus();
    box.moveCursor(QTextCursor::End);
    QTest::keyClicks(&box, text);
}

}  // namespace Tarnwell::UI::Testing
