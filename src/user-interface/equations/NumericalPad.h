#pragma once
#include <QWidget>

#include "user-interface/equations/Lexeme.h"

class QPushButton;

namespace Tarnwell::UI::Equations {

// The grid of digit, operator and comparison keys beside the parameter list: a key raises
// LexemePress with its shared lexeme; "«" raises BackSpacePress.
class NumericalPad : public QWidget {
public:
    explicit NumericalPad(QWidget* parent = nullptr);

    Events::Multicast<LexemeEventArgs>& LexemePress() { return lexemePress_; }
    Events::Multicast<Events::EventArgs>& BackSpacePress() { return backSpacePress_; }
    // The key with this caption (the space key has an empty one), or null.
    QPushButton* Button(const QString& caption) const;

protected:
    virtual void OnLexemePress(LexemeEventArgs& e) { lexemePress_.Invoke(e); }
    virtual void OnBackSpacePress(Events::EventArgs& e) { backSpacePress_.Invoke(e); }

private:
    QPushButton* CreateButton(const QString& caption);

    Events::Multicast<LexemeEventArgs> lexemePress_;
    Events::Multicast<Events::EventArgs> backSpacePress_;
};

}  // namespace Tarnwell::UI::Equations
