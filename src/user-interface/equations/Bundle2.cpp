// These sources build as one unit so that their common headers are parsed once.
#include "Lexeme.cpp"
#include "Lexemes.cpp"
#include "NumericalPad.cpp"
