// These tests build as one unit so that their common headers are parsed once.
#include "EquationEditorTests.cpp"
#include "LexemeTests.cpp"
