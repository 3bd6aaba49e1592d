/*
 * Builds a grid of push buttons from a constant table and turns each click into an event. The
 * constructor walks the table once, makes a button for each entry and resolves its lexeme up
 * front, so a click only has to choose between the two raising methods. An entry without a lexeme
 * raises the backspace event; the others raise the press event with their lexeme. The buttons are
 * Qt children of the pad, which deletes them.
 */
#include "user-interface/equations/NumericalPad.h"

#include <QGridLayout>
#include <QPushButton>

#include "user-interface/UiGuard.h"
#include "user-interface/equations/Lexemes.h"

namespace Tarnwell::UI::Equations {

namespace {

struct Key {
    const char* caption;
    int row, column, span;
    const char* lexeme;  // null for backspace
};

// In the order the keys join the grid.
constexpr Key Keys[] = {
    {"(", 0, 0, 1, "("},     {")", 0, 1, 1, ")"},     {"\u00ab", 0, 2, 2, nullptr}, {"^", 1, 3, 1, "^"},
    {"7", 1, 0, 1, "7"},     {"8", 1, 1, 1, "8"},     {"9", 1, 2, 1, "9"},          {"*", 2, 3, 1, "*"},
    {"4", 2, 0, 1, "4"},     {"5", 2, 1, 1, "5"},     {"6", 2, 2, 1, "6"},          {"/", 3, 3, 1, "/"},
    {"1", 3, 0, 1, "1"},     {"2", 3, 1, 1, "2"},     {"3", 3, 2, 1, "3"},          {"-", 4, 3, 1, "-"},
    {"0", 4, 0, 2, "0"},     {".", 4, 2, 1, "."},     {"+", 5, 3, 1, "+"},          {"", 5, 0, 2, " "},
    {",", 5, 2, 1, ","},     {"not", 0, 5, 2, "not"}, {"and", 1, 5, 2, "and"},      {"or", 2, 5, 2, "or"},
    {"==", 3, 5, 1, "=="},   {"!=", 3, 6, 1, "!="},   {"<=", 4, 5, 1, "<="},        {"<", 4, 6, 1, "<"},
    {">=", 5, 5, 1, ">="},   {">", 5, 6, 1, ">"},
};

}  // namespace

NumericalPad::NumericalPad(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    for (const Key& key : Keys) {
        QPushButton* button = CreateButton(QString::fromUtf8(key.caption));
        grid->addWidget(button, key.row, key.column, 1, key.span);
        // Resolved once per key and captured by value, so repeated clicks on a key hand out the
        // same pointer.
        Lexeme* lexeme = key.lexeme ? Lexemes::Pad(QString::fromLatin1(key.lexeme)) : nullptr;
        connect(button, &QPushButton::clicked, this, [this, lexeme] {
            Utils::Guarded("NumericalPad.Click", [&] {
                if (lexeme) {
                    LexemeEventArgs e(lexeme);
                    OnLexemePress(e);
                } else {
                    OnBackSpacePress(Events::EventArgs::Empty());
                }
            });
        });
    }
    // Seven columns of one width; the fifth stays empty between arithmetic and logic.
    for (int c = 0; c < 7; ++c) {
        grid->setColumnStretch(c, 1);
        grid->setColumnMinimumWidth(c, 28);
    }
}

QPushButton* NumericalPad::CreateButton(const QString& caption) {
    auto* b = new QPushButton(caption, this);
    // The space key has no caption, so it gets a name by which findChild and style sheets can
    // address it.
    b->setObjectName(caption.isEmpty() ? QStringLiteral("space") : caption);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    b->setMinimumWidth(20);
    // A click leaves the keyboard focus with the widget that has it, so typing can go on there.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QPushButton* NumericalPad::Button(const QString& caption) const {
    // The captions in the table are unique, so the first match is the only one.
    for (auto* b : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (b->text() == caption) return b;
    return nullptr;
}

}  // namespace Tarnwell::UI::Equations
