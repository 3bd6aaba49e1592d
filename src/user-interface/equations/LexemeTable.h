#pragma once
#include <array>

namespace Tarnwell::UI::Equations {

// One built-in construct: UTF-8 texts; the description is the English source text of the
// "Lexemes" translation context.
struct LexemeRow {
    const char* Text;
    const char* InsertionText;
    int Caret;
    const char* Key;
    const char* Description;
};

// The 170 built-in constructs in the order of the constructs list.
const std::array<LexemeRow, 170>& LexemeRows();

}  // namespace Tarnwell::UI::Equations
