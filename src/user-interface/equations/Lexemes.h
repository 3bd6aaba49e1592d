#pragma once
#include <QString>
#include <vector>

#include "user-interface/equations/Lexeme.h"

namespace Tarnwell::UI::Equations::Lexemes {

// The shared read-only lexemes, built on first use (after the translator is installed) in the
// order: simple texts, isolated texts, built-ins, completion of the built-ins.

// The pad lexeme with this text ("(", "0", " ", "+", "and", "<=", ...), or null.
Lexeme* Pad(const QString& text);
// The 170 built-in constructs in list order.
const std::vector<LexemePtr>& BuiltIns();
// The built-in with this list text, or null.
Lexeme* BuiltIn(const QString& text);
// The description of a key in the current language; empty for an unknown key.
QString Description(const char* key);

}  // namespace Tarnwell::UI::Equations::Lexemes
